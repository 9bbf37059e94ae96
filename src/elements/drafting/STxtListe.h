// The sorted list of a database's text styles, its default styles and the start-up registration
// through which the database makes it.
#pragma once

#include "foundation/ListeTrier.h"

#include <cstdint>

class StyleTexte;

// The text styles of one database ('TEXT'), addressed by 1-based identifier; deleted styles stay as
// holes so that the identifiers texts hold never move.
class STxtListe : public ListeTrier {
public:
  static constexpr std::uint32_t kType = 'TEXT';
  static constexpr std::uint32_t kTailleBloc = 10;
  // The default styles' sizes in inches: n × 2540 high, n × 3175 apart.
  static constexpr long kTaillesDefaut[] = {1, 2, 3, 5, 8, 10, 16, 20};

  STxtListe() = default;
  ~STxtListe() override;

  // With search, the identifier of the first style with the same font for the given platform and
  // the same values (names not compared); otherwise, or when there is none, a new style. 0 when
  // memory is short.
  std::uint32_t AddStyleTexte(std::uint8_t search, const char* name, double height, double pitch, double ratio,
                              std::int16_t face, std::int16_t attach, std::int16_t frame, const char* mac,
                              const char* dos);
  // The identifier of the first style that is not deleted and equals style (name included), else of
  // a copy of it appended; 0 when memory is short.
  std::uint32_t AddElem(StyleTexte& style);
  // The style of identifier id when it exists and is not deleted, else null; the list stays locked.
  StyleTexte* GetStyle(std::uint32_t id);
  // Adds the eight default styles of a new database.
  void AddStylesDefaut();
  // A chunk of no record leaves the styles as they are, so that a new database's defaults survive.
  std::int16_t ReadListe(TKuvFile* file) override;
};

// Lets the database give every new database its text, dimension and hatch styles; called once at
// start-up, after which documents read their "STX1", "SCO1" and "HAC1" chunks into those lists.
void RegisterStyleLists();
