// Property dialogs of elements and list records, found by the number of their view.
#pragma once

#include <cstdint>

class ElemListe;
class TKuvDoc;

// A property dialog: shows record, writes the edited values back when the user confirms and answers
// non-zero then; any other close leaves record untouched and answers 0. The record is of the class
// the dialog was registered for: an element's or record's Edit passes itself under its own view.
using PropertyDialog = std::int16_t (*)(TKuvDoc* doc, ElemListe& record);

// Makes dialog the one shown for view (null withdraws it); answers the previous one. The dialogs
// layer registers every dialog at start-up.
PropertyDialog RegisterPropertyDialog(std::int16_t view, PropertyDialog dialog);
PropertyDialog FindPropertyDialog(std::int16_t view);

// Runs the dialog registered for view on record; 0 (not confirmed, nothing changed) when none is.
std::int16_t RunPropertyDialog(std::int16_t view, TKuvDoc* doc, ElemListe& record);
