// Registration of the name dialog that list records open.
#include "foundation/ListeDialogs.h"

#include "platform/system/Registration.h"

ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs)
{
  return platform::Registration<ListeDialogs>::Set(dialogs);
}

ListeDialogs* GetListeDialogs()
{
  return platform::Registration<ListeDialogs>::Get();
}
