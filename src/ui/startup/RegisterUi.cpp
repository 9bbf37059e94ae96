// The one place the palettes, pages and dialogs make themselves known to the layers below.
#include "ui/startup/RegisterUi.h"

#include "ui/dialogs/DialAttr.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/dialogs/DialDraft.h"
#include "ui/dialogs/DialRecords.h"
#include "ui/dialogs/ElementCommandsUi.h"
#include "ui/pages/Pages.h"
#include "ui/palettes/PalCallbacks.h"
#include "ui/palettes/PaletteTable.h"

void RegisterUi()
{
  RegisterPaletteTable();
  RegisterPaletteCallbacks();
  RegisterPreferencePages();
  RegisterElementDialogs();
  RegisterDraftDialogs();
  RegisterRecordAndStyleDialogs();
  RegisterAttrDialogs();
  RegisterElementCommandServices();
}
