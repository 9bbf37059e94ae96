// The sorted list of a database's hatch styles and its default styles.
#pragma once

#include "foundation/ListeTrier.h"
#include "foundation/XPoint.h"

#include <cstdint>

class StyleHachure;
class TKuvDoc;

// The values of a hatch style that AddStyleHachure searches for and builds from.
struct ValeursHachure {
  std::uint8_t kind = 1;
  double angle = 0.0;
  double step = 0.0;
  double offset = 0.0;
  std::int16_t texture = 0;
  std::int16_t thickness = 0;
  std::uint32_t colour = 0;
  std::uint32_t brush = 0;
  const char* text = "";
  std::uint32_t value = 1;
  double values[6] = {50000.0, 50000.0, 0.0, 0.0, 50000.0, 50000.0};
  std::uint32_t nbSegments = 0;
  XPoint2 const* points = nullptr;
};

// The hatch styles of one database ('HACH'), addressed by 1-based identifier; deleted styles stay as
// holes so that the brush numbers outlines hold never move.
class SHachureListe : public ListeTrier {
public:
  static constexpr std::uint32_t kType = 'HACH';
  static constexpr std::uint32_t kTailleBloc = 10;

  SHachureListe() = default;
  ~SHachureListe() override;

  // With search, the identifier of the first style with the same values (name and segments not
  // compared); otherwise, or when there is none, a new style named name. 0 when memory is short.
  std::uint32_t AddStyleHachure(std::uint8_t search, const char* name, ValeursHachure const& v);
  // The identifier of the first style that is not deleted and has style's name, whatever its
  // values, else of a copy of style appended; 0 for no style or when memory is short.
  std::uint32_t AddElem(StyleHachure const* style);
  // The style of identifier id when it exists and is not deleted, else null; the list stays locked.
  StyleHachure* GetStyle(std::uint32_t id);
  // Adds the three default styles of a new database, identifiers 1 to 3.
  void AddStylesDefaut();
  // The new-style command: a default style through the style dialog, stored in the first deleted
  // slot or appended; its identifier, 0 when cancelled or when the name is taken (question 222).
  std::uint32_t DialAdd(TKuvDoc* doc);
  using ListeTrier::DialAdd;
  // A chunk of records replaces the styles; one of no record leaves the defaults in place.
  std::int16_t ReadListe(TKuvFile* file) override;
};
