// The database's edit-all operation, which opens the dialog the dialogs layer registered.
#include "database/EditAllDialog.h"

std::int16_t EditAll(BaseDD& base, TKuvDoc* doc)
{
  EditAllDialog* dialog = EditAllDialogRegistration::Get();
  return dialog != nullptr ? dialog->EditAll(doc, base) : 0;
}
