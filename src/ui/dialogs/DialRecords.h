// The dialogs of list records: names, layers, layer presets, units, section definitions and library
// entries, and the registration of every dialog this folder's record and style dialogs answer for.
#pragma once

#include <cstdint>

class ElemBddListe;
class ElemCoupe;
class ElemListe;
class ElemUnite;
class TKuvDoc;

namespace platform {
class TView;
}

// The name dialog (view 1042) of a named record, a layer or a layer preset; non-zero on OK (for a
// layer only with a name that is not empty).
std::int16_t DialName(ElemListe& record);
// The unit dialog (view 1027); the display unit of lengths is the same afterwards whatever the answer.
std::int16_t DialUnite(ElemUnite& record);
// The section-definition dialog (view 1075).
std::int16_t DialCoupe(TKuvDoc* doc, ElemCoupe& record);
// The library entry question (view 1058): the command that closed it; the path kind changes only on
// 'okok', 'repl', 'upda' and 'open'.
std::uint32_t DialQuestionBddListe(TKuvDoc* doc, ElemBddListe& entry);

// Shows only the rows of the cut planes in use in a section window, after its 'nbpl' pop-up.
void ShowPlaneRows(void* control);

// The text a static text of the window shows, set without redraw; nothing when it is missing.
void SetStaticText(platform::TView* root, std::uint32_t id, const char* text);

// Makes the record, style, edit-all, element-settings and perspective dialogs known to the layers
// that open them.
void RegisterRecordAndStyleDialogs();
