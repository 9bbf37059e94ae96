// The registration point of the dialog server.
#include "platform/Dialogs.h"

#include "platform/Registration.h"

namespace platform {

DialogServer* SetDialogServer(DialogServer* server)
{
  return Registration<DialogServer>::Set(server);
}

DialogServer* RegisteredDialogServer()
{
  return Registration<DialogServer>::Get();
}

}  // namespace platform
