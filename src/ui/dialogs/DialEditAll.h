// The edit-all dialog over the selection.
#pragma once

#include <cstdint>

class BaseDD;
class TKuvDoc;

// Runs the edit-all dialog (view 1040) on the selection of base, the database of doc; 1 when
// confirmed and applied, 0 when nothing is selected or the dialog was cancelled.
std::int16_t DialEditAll(TKuvDoc* doc, BaseDD& base);

void RegisterEditAllDialog();
