// The sorted list of a database's dimension styles and its default styles.
#pragma once

#include "foundation/ListeTrier.h"

#include <cstdint>

class StyleCotation;

// The dimension styles of one database ('COTA'), addressed by 1-based identifier; deleted styles
// stay as holes so that the identifiers dimensions hold never move.
class SCotListe : public ListeTrier {
public:
  static constexpr std::uint32_t kType = 'COTA';
  static constexpr std::uint32_t kTailleBloc = 10;

  SCotListe() = default;
  ~SCotListe() override;

  // With search, the identifier of the first style that is not deleted with the same terminator
  // kinds, extension value, flags and text style (names not compared); otherwise, or when there
  // is none, a new style. 0 when memory is short.
  std::uint32_t AddStyleCotation(std::uint8_t search, const char* name, std::uint32_t textStyle, std::int16_t ext1,
                                 std::int16_t ext2, double extVal, std::uint16_t flags);
  // The identifier of the first style that is not deleted and has style's name, whatever its
  // values, else of a copy of style appended; 0 for no style or when memory is short.
  std::uint32_t AddElem(StyleCotation* style);
  // The style of identifier id when it exists and is not deleted, else null; the list stays locked.
  StyleCotation* GetStyle(std::uint32_t id);
  // Adds the nine default styles of a new database, identifiers 1 to 9.
  void AddStylesDefaut();
  // Replaces the styles by those of the chunk; the list is left as it was when a record fails.
  std::int16_t ReadListe(TKuvFile* file) override;
};
