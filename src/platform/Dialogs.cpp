// The registration point of the dialog server.
#include "platform/Dialogs.h"

namespace platform {

namespace {
DialogServer* gDialogServer = nullptr;
}

DialogServer* SetDialogServer(DialogServer* server)
{
  DialogServer* previous = gDialogServer;
  gDialogServer = server;
  return previous;
}

DialogServer* RegisteredDialogServer()
{
  return gDialogServer;
}

}  // namespace platform
