// The table of property dialogs by view number.
#include "database/PropertyDialogs.h"

#include <map>

namespace {

// Keeps the view-number-to-dialog table that registration, lookup and running share. The table is
// a function-local static, built on first use, so a registration made during static initialisation
// still finds it ready.
std::map<std::int16_t, PropertyDialog>& Dialogs()
{
  static std::map<std::int16_t, PropertyDialog> dialogs;
  return dialogs;
}

}  // namespace

PropertyDialog RegisterPropertyDialog(std::int16_t view, PropertyDialog dialog)
{
  auto& dialogs = Dialogs();
  // Looked up before the table changes, since the erase or assignment loses the old entry.
  const PropertyDialog previous = FindPropertyDialog(view);
  if (dialog == nullptr)
    dialogs.erase(view);
  else
    dialogs[view] = dialog;
  return previous;
}

PropertyDialog FindPropertyDialog(std::int16_t view)
{
  const auto& dialogs = Dialogs();
  const auto found = dialogs.find(view);
  return found == dialogs.end() ? nullptr : found->second;
}

std::int16_t RunPropertyDialog(std::int16_t view, TKuvDoc* doc, ElemListe& record)
{
  const PropertyDialog dialog = FindPropertyDialog(view);
  return dialog == nullptr ? 0 : dialog(doc, record);
}
