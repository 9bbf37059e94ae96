// The callbacks most tool palettes share: the layer pop-up's element settings, the style pop-ups
// (add, edit, delete when unused), the style-use counters that guard deletion, the text-style sample,
// and the refresh of a document's open palette.
#pragma once

#include "platform/framework/EventHandler.h"
#include "platform/graphics/Text.h"

#include <cstdint>

class BaseDD;
class BPopMenu;
class ElemListe;
class PreferenceDoc;
class TKuvDoc;

namespace platform {
class TView;
}

// The document of the program a palette control belongs to; null for another kind.
TKuvDoc* ControlDocument(platform::TView* control);
// Shows again the bound controls with that identifier (every bound control for 0) of the document's
// open palette of that number; nothing when the palette is not open.
void RefreshPalette(TKuvDoc* doc, std::uint32_t palette, platform::IdentifierType id);

// A pop-up whose fixed first item was chosen has stored "no record" in its field; this puts back the
// record its menu marked as the current one when it opened, so that opening a dialog or a cancelled
// add never leaves the field without its record. Nothing when no record was marked.
void RestoreMarkedRecord(BPopMenu& popup);

// Layer pop-up: its first item opens the element settings dialog of the record the pop-up carries
// as user pointer, then the pop-up shows its value again. Receives the pop-up.
void ActionEditDestination(void* popup);

// Style pop-ups of dimension, text and hatch styles: the new-item adds a style through the list's
// dialog and chooses it; with Option a style opens its dialog; with Option and Shift a style that
// nothing uses is deleted after confirmation (question 233), a used one is refused (message 234).
// The text-style pop-up also redraws the text sample. Each receives the pop-up.
void ActionAddStyleCotation(void* popup);
void ActionAddStyleTexte(void* popup);
void ActionAddHachure(void* popup);

// What a use counter receives: the style identifier sought and the count it adds to.
struct StyleUse {
  std::uint32_t id;
  std::uint32_t* count;
};
// Visitors for Liste::DoToAll over the elements of a database (or, for CompterStyleTexteCotation,
// over the dimension styles), each adding one per use of the sought style.
// A dimension (type's low byte 12) of that dimension style.
void CompterStyleCotation(ElemListe* record, void* use);
// An outline or a room (type's low byte 11) whose brush is that hatch style.
void CompterStyleHachure(ElemListe* record, void* use);
// A text of that text style, or a dimension whose dimension style names that text style.
void CompterStyleTexte(ElemListe* record, void* use);
// A dimension style whose text style is that one.
void CompterStyleTexteCotation(ElemListe* record, void* use);

// The uses that forbid deleting a style from the database. Hatch styles also count the hatched cut
// planes of the named sections and of the document's current section settings (prefs may be null).
std::uint32_t CountDimensionStyleUses(BaseDD& base, std::uint32_t id);
std::uint32_t CountTextStyleUses(BaseDD& base, std::uint32_t id);
std::uint32_t CountHatchStyleUses(BaseDD& base, PreferenceDoc* prefs, std::uint32_t id);

// The look of the text palette's sample: the font and faces of the text style chosen in the text
// settings (the default font when that style does not exist), at the sample size, in colour 0.
platform::TextStyle TextSampleStyle(TKuvDoc& doc);
// Redraws the text sample of the window of the control: its 'text' value field stops editing and is
// redrawn; nothing when the window has no such field.
void DrawTextSample(void* control);

// The value controls of the selection criteria tick their criterion's box when they change
// ('coul' → 'bcou', 'lmnu' → 'bcal', 'refe' → 'bref', 'tsty' → 'btxt', 'csty' → 'bcot', 'hsty' →
// 'bbrs', 'txtr' → 'btxr', 'epai' → 'bepa', 'tran' → 'btra'). Receives the value control.
void ActionAutoCheck(void* control);
// A layer-preset pop-up on its first item or the separator means no preset: its value becomes 0.
void ActionSelectReglageCalque(void* popup);

// Redraws the document's views at a redraw level (2 the active view and the others not in hidden-line
// display, 3 the active view, 4 the active view's working plane), through the bound controls' services.
void RedrawDocument(TKuvDoc* doc, std::int16_t level);

// Gives the shared pop-ups of the tool palettes these callbacks; once, at start-up.
void RegisterPaletteCallbacks();
