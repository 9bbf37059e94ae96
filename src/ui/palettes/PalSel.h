// The callback of the selection-criteria palette: the elements that meet the ticked criteria are
// added to the selection ('adds'), taken out of it ('subs') or made the whole selection ('only').
#pragma once

// Receives the button pressed; its identifier says what is done. The document is redrawn after.
void ActionSelectCriteria(void* button);
