// Registration of the dialogs that list records open.
#include "foundation/ListeDialogs.h"

#include "platform/system/Registration.h"

std::int16_t ListeDialogs::EditCoupe(TKuvDoc*, ElemCoupe*)
{
  return 0;
}

std::int16_t ListeDialogs::EditElemD(TKuvDoc*, ElemD*)
{
  return 0;
}

std::int16_t ListeDialogs::EditElemD2(TKuvDoc*, ElemD*)
{
  return 0;
}

ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs)
{
  return platform::Registration<ListeDialogs>::Set(dialogs);
}

ListeDialogs* GetListeDialogs()
{
  return platform::Registration<ListeDialogs>::Get();
}
