// The registration point of the dialog server.
#include "platform/framework/Dialogs.h"

#include "platform/system/Registration.h"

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
