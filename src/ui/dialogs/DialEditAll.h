// The edit-all dialog over the selection.
#pragma once

#include <cstdint>

class TKuvDoc;

// Runs the edit-all dialog on the document's selection; 1 when confirmed and applied, 0 when nothing
// is selected or the dialog was cancelled.
std::int16_t DialEditAll(TKuvDoc& doc);

void RegisterEditAllDialog();
