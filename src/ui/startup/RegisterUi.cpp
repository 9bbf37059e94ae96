// The one place the palettes, pages and dialogs make themselves known to the layers below.
#include "ui/startup/RegisterUi.h"

#include "ui/dialogs/DialRecords.h"

void RegisterUi()
{
  RegisterRecordAndStyleDialogs();
}
