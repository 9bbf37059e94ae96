// The database's edit-all operation, which opens the dialog the dialogs layer registered.
#include "database/BaseDD.h"
#include "database/EditAllDialog.h"

std::int16_t BaseDD::EditAll(TKuvDoc* doc)
{
  EditAllDialog* dialog = EditAllDialogRegistration::Get();
  return dialog != nullptr ? dialog->EditAll(doc, *this) : 0;
}
