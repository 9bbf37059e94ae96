// The edit-all dialog over a database's selection, supplied by the dialogs layer once it runs.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class TKuvDoc;

// The edit-all dialog: shows the first selected element's attributes, applies the ticked changes to
// the selection on OK. Until one is registered nothing is edited.
class EditAllDialog {
public:
  virtual ~EditAllDialog() = default;
  // 1 when confirmed and applied; 0 when nothing is selected or the user cancelled.
  virtual std::int16_t EditAll(TKuvDoc* doc, BaseDD& base) = 0;
};
using EditAllDialogRegistration = platform::Registration<EditAllDialog>;

// The database's edit-all operation: the registered dialog over base's selection; 1 when confirmed
// and applied, 0 when nothing is selected, the user cancelled or no dialog is registered.
std::int16_t EditAll(BaseDD& base, TKuvDoc* doc);
