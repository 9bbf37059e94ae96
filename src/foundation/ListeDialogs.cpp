// Registration of the dialogs that list records open.
#include "foundation/ListeDialogs.h"

namespace {

ListeDialogs* gListeDialogs = nullptr;

}  // namespace

ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs)
{
  ListeDialogs* previous = gListeDialogs;
  gListeDialogs = dialogs;
  return previous;
}

ListeDialogs* GetListeDialogs()
{
  return gListeDialogs;
}
