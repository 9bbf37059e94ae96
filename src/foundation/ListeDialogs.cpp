// Registration of the dialogs that list records open.
#include "foundation/ListeDialogs.h"

namespace {

ListeDialogs* gListeDialogs = nullptr;

}  // namespace

std::int16_t ListeDialogs::EditRecord(TKuvDoc*, ElemListe*, std::int16_t)
{
  return 0;
}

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
