// The table of tool palettes (identifier, builder, title), the pop-up kinds most palettes share, and
// the palette builder the widget kit runs.
#pragma once

#include "platform/framework/EventHandler.h"
#include "widgets/BoundValue.h"

#include <cstdint>
#include <span>

class EValue;
class ElemParam;
class PalKuV;
class PreferenceDoc;
class TKuvDoc;

namespace platform {
class TView;
}

// One tool palette: its identifier (the number of the 'View' resource holding its controls), the
// member that binds its controls (null when it has none) and the general message of its title.
struct PaletteRow {
  std::int16_t id;
  void (PalKuV::*builder)();
  std::int16_t titleMessage;
};

inline constexpr std::int16_t kFirstPalette = 1001;
inline constexpr std::int16_t kLastPalette = 1077;

// Every row, by increasing identifier.
std::span<const PaletteRow> PaletteTable();
// The row of that identifier; null when the table has none.
const PaletteRow* FindPaletteRow(std::int16_t id);

// Runs the builder of the row and sets the title; a number outside 1001 to 1077 or without a row
// leaves the palette as it is, title included.
void BuildPalette(PalKuV& palette, std::int16_t number);

// Makes the table the palette builder of the widget kit, and the bound controls the palettes are
// made of creatable from view descriptions.
void RegisterPaletteTable();

// The callbacks of the shared pop-ups and of the text-style sample. The shared palette callbacks fill
// them when they register; until then those controls bind without a callback.
struct SharedPaletteActions {
  BAction editDestination = nullptr;
  BAction addStyleCotation = nullptr;
  BAction addStyleTexte = nullptr;
  BAction addHachure = nullptr;
  BAction drawTextSample = nullptr;
};
extern SharedPaletteActions gSharedPaletteActions;

// The document and the settings a palette's builder edits; null when the palette has no document
// of the program.
TKuvDoc* PaletteDocument(const PalKuV& palette);
PreferenceDoc* PalettePreferences(const PalKuV& palette);

// The shared pop-up kinds, bound in the palette (or any view holding the control).
// 1: the layer pop-up 'lmnu' of an element palette, on the record's layer, first item general
//    message 205, the record as user pointer, callback editDestination.
void BindLayerPopup(platform::TView* palette, TKuvDoc& doc, ElemParam& record);
// The junction palettes' layer pop-up 'lmnu': no first item, no callback.
void BindJunctionLayerPopup(platform::TView* palette, TKuvDoc& doc, ElemParam& record);
// 2: dimension styles, not sorted, first item the new-item, callback addStyleCotation.
void BindDimensionStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field);
// 3: text styles, sorted, first item the new-item, callback addStyleTexte.
void BindTextStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field);
// 4: hatch styles, not sorted, first item the new-item, callback addHachure.
void BindHatchStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field);
