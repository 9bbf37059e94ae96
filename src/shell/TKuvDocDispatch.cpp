// The document's command dispatch: auto-save, the handler chain, the tool slots and menu enabling.
#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/GL.h"
#include "platform/system/File.h"
#include "shell/CommandHandlers.h"
#include "shell/ElementCommands.h"
#include "shell/ExportCommand.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <initializer_list>

std::int32_t gOutputFormat = 1;

namespace {

constexpr std::int16_t kCancelCommand = 32767;
constexpr std::int16_t kIdleTool = 9998;
constexpr std::int16_t kTargetViewCommand = 32302;
constexpr std::int16_t kToolPaletteCommand = 31000;
constexpr std::int16_t kCoordPaletteCommand = 32235;
// More than this many ticks between two checks lets an auto-save happen.
constexpr std::uint32_t kAutoSaveTicks = 600;
// The commands whose words on the status line tell of a hidden-line picture: perspective, hidden
// lines, section.
constexpr std::int16_t kFirstRunCommand = 27001;
constexpr std::int16_t kLastRunCommand = 27003;

std::uint32_t gLastAutoSave = 0;

// The commands of the document's own tool table (the others of the tool range go to the handlers).
bool InOwnToolTable(std::int16_t c)
{
  return c == 1401 || c == 1600 || (c >= 1601 && c <= 1608) || (c >= 1610 && c <= 1621) || c == 1800
         || (c >= 1900 && c <= 1905) || c == 1907 || c == 1909 || c == kIdleTool;
}

constexpr HandlerSlot kFamilySlots[] = {HandlerSlot::File,    HandlerSlot::Acc,    HandlerSlot::Edit,
                                        HandlerSlot::Manip,   HandlerSlot::Segment, HandlerSlot::Cercle,
                                        HandlerSlot::Bloc,    HandlerSlot::Texte,  HandlerSlot::Cota};

bool SlotHandles(HandlerSlot slot, std::int16_t command)
{
  CommandHandler* handler = GetCommandHandler(slot);
  return handler != nullptr && handler->Handles(command);
}

}  // namespace

void ResetAutoSaveClock()
{
  gLastAutoSave = 0;
}

bool IsCommandKnown(std::int16_t command, bool layout)
{
  if (command == kCancelCommand || command == kTargetViewCommand || command == kToolPaletteCommand
      || command == kCoordPaletteCommand)
    return true;
  if (command > 30999)
    return IsViewCommandKnown(command, layout) || IsPrintCommandKnown(command) || SlotHandles(HandlerSlot::Etat, command);
  if (InOwnToolTable(command) && FindToolMaker(static_cast<std::uint32_t>(command)) != nullptr)
    return true;
  if (layout ? SlotHandles(HandlerSlot::Acc2D, command)
             : SlotHandles(HandlerSlot::Pers, command) || SlotHandles(HandlerSlot::Plan, command))
    return true;
  return std::any_of(std::begin(kFamilySlots), std::end(kFamilySlots),
                     [command](HandlerSlot slot) { return SlotHandles(slot, command); });
}

bool TKuvDoc::DoMenuCommand(platform::CommandNumber command)
{
  AutoSave();
  if (command == kExportCommand) {
    DoExportCommand(*this);
    return true;
  }
  if (IsFrameworkPrintCommand(command)) {
    DoCmdPrint(*this, static_cast<std::int16_t>(command));
    return true;
  }
  fUnknownCommand = 0;
  std::int16_t answer = 0;
  {
    fDeferUnknown = true;
    struct Restore {
      bool& flag;
      ~Restore() { flag = false; }
    } restore{fDeferUnknown};
    answer = DoMenuChoice(static_cast<std::int16_t>(command & 0xFFFF));
  }
  if (answer == kCmdDone || answer == kCmdLibraryMissing || command < 0)
    return true;
  const std::int32_t unknown = fUnknownCommand;
  if (platform::TFileBasedDocument::DoMenuCommand(command))
    return true;
  if (unknown != 0)
    AfficheCommande(kMsgUnknownCommand, unknown, {});
  return false;
}

void TKuvDoc::AutoSave()
{
  std::uint32_t now = ShellTicks();
  if (now - gLastAutoSave <= kAutoSaveTicks)
    return;
  gLastAutoSave = now;
  // Only a document with a file of its own is saved behind the user's back; the others would ask.
  platform::TFile* file = GetFile();
  if (file == nullptr || file->GetPath().empty() || file->IsStationery())
    return;
  // A file another program changed, or one that can no longer be written where it is, needs the
  // person's answer: the automatic save leaves that to the next Save they ask for.
  if (!CanSaveQuietly())
    return;
  if (IsChanged() && gPref != nullptr && gPref->fAutoSave != 0)
    PostCommand(new TCommandKuV(platform::cSave, this));
}

std::int16_t TKuvDoc::DoMenuChoice(std::int16_t command)
{
  if (command == 0)
    return kCmdDone;
  if (command == kCancelCommand) {
    if (fActive != nullptr && fActive == fOneShot.get()) {
      fOneShot.reset();
      fActive = fRepetitive.get();
      MAJPictButton();
    } else {
      InitFonction(kIdleTool);
    }
    AfficheMessage(GetKuvMessage(175));
    return kCmdDone;
  }
  if (command != 27011 && command != 27014)
    LibereMemoirePers();
  Fonction* before = fActive;
  const std::uint32_t lastWords = fLastWords;
  std::int16_t answer = command > 30999 ? RunChain(command) : InitFonction(command);
  // A command that said its last word (a hidden-line run stopped, what a paste added): the
  // command's name would hide it.
  if (answer == kCmdDone && fLastWords == lastWords) {
    if (fActive == before || fActive == nullptr) {
      AfficheCommande(160, command, PromptOf(static_cast<std::uint32_t>(command), 0));
      if (command >= kFirstRunCommand && command <= kLastRunCommand)
        fMessagesAtRunStatus = fMessagesShown;
    }
    else
      AfficheCommande(160, static_cast<std::int32_t>(fActive->GetCommand()),
                      fActive->GetTexte(fActive->GetCommand(), fActive->GetNbClics()));
  }
  return answer;
}

std::int16_t TKuvDoc::RunChain(std::int16_t command)
{
  std::int16_t answer = IsLayout() ? kCmdNotMine : DoCmdGreen(command);
  if (answer == kCmdNotMine)
    answer = DoCmdPlan(command);
  if (answer == kCmdNotMine)
    answer = DoCmdPrint(*this, command);
  if (answer == kCmdNotMine)
    answer = DoCmdZoom(command);
  if (answer != kCmdNotMine)
    return answer;
  if (CommandHandler* handler = GetCommandHandler(HandlerSlot::Etat)) {
    std::int16_t answer = handler->DoCommand(*this, command);
    if (answer != kCmdNotMine)
      return answer;
  }
  switch (command) {
    case kTargetViewCommand:
      if (TKuVView* view = GetDrawingView())
        view->BecomeTarget();
      return kCmdDone;
    case kToolPaletteCommand:
      CreatePalTool();
      return kCmdDone;
    case kCoordPaletteCommand:
      CreatePalCoord();
      return kCmdDone;
    default:
      break;
  }
  AfficheCommande(161, command, {});
  return kCmdNotMine;
}

std::int16_t TKuvDoc::InitFonction(std::int16_t command)
{
  auto run = [&](HandlerSlot slot, std::int16_t& answer) {
    CommandHandler* handler = GetCommandHandler(slot);
    if (handler == nullptr)
      return false;
    answer = handler->DoCommand(*this, command);
    return answer != kCmdNotMine;
  };
  std::int16_t answer = kCmdNotMine;
  if (IsLayout()) {
    if (run(HandlerSlot::Acc2D, answer))
      return answer;
  } else if (run(HandlerSlot::Pers, answer) || run(HandlerSlot::Plan, answer)) {
    return answer;
  }
  for (HandlerSlot slot : kFamilySlots)
    if (run(slot, answer))
      return answer;
  return OwnTool(command);
}

std::int16_t TKuvDoc::OwnTool(std::int16_t command)
{
  if (!InOwnToolTable(command)) {
    AfficheCommande(161, command, {});
    return kCmdNotMine;
  }
  return StartTool(command, 0);
}

void TKuvDoc::SetNewActiveFonction(std::unique_ptr<Fonction> tool)
{
  std::unique_ptr<Fonction>& slot = tool->EstRepetitive() ? fRepetitive : fOneShot;
  if (slot != nullptr) {
    slot->DoBeforeDelete(static_cast<std::int16_t>(tool->GetCommand()));
    if (fActive == slot.get())
      fActive = nullptr;
    slot.reset();
  }
  slot = std::move(tool);
  fActive = slot.get();
  MAJPictButton();
  // The replaced tool's feedback (a construction's rubber band) gives way at once to the new tool's
  // at the pointer, whatever switched the tool (a palette, a key, a menu, a paste).
  if (TKuVView* view = GetDrawingView())
    view->SendMouseMovedEvent();
}

void TKuvDoc::DoSelPers(std::int32_t command)
{
  switch (command) {
    case 31041:
      DoMenuCommand(31042);
      break;
    case 31042:
      DoMenuCommand(31057);
      break;
    case 31057:
      DoMenuCommand(31041);
      break;
    default:
      break;
  }
}

void TKuvDoc::EnableKnown(platform::CommandNumber command) const
{
  platform::Enable(command, IsCommandKnown(static_cast<std::int16_t>(command), IsLayout()));
}

void TKuvDoc::EnableKnownChecked(platform::CommandNumber command, bool checked) const
{
  platform::EnableCheck(command, IsCommandKnown(static_cast<std::int16_t>(command), IsLayout()), checked);
}

// The menu items that do what the single keys and palette buttons do: the selection edits, the
// vector moves, the hidden-line runs and the new document or drawing from their result, the settings
// pages, the recomputing of the drawing references, and the switches with their state.
void TKuvDoc::SetupMenuItemsOfTheKeys()
{
  for (platform::CommandNumber c : {9991,  9992,  9993,  9994,  9995,  11021, 11022, 11023, 23011, 27002,
                                    27003, 27011, 27013, 27014, 32228, 32100, 32101, 32102, 32103, 32104,
                                    32105, 32106, 32107, 32110, 32111, 32112, 32113, 32117, 32120, 32121, 31035})
    EnableKnown(c);
  PrefSnap* snap = fPrefs != nullptr ? fPrefs->fPrefSnap : nullptr;
  EnableKnownChecked(31025, snap != nullptr && snap->fHist != 0);
  EnableKnownChecked(31026, snap != nullptr && snap->fSnap != 0);
  EnableKnownChecked(31027, fPrefs != nullptr && fPrefs->fTrame != nullptr && fPrefs->fTrame->fCalage != 0);
  PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  const bool hidden = pers != nullptr && pers->fHiddenLineDisplay != 0;
  const bool section = pers != nullptr && pers->fSectionOn != 0;
  EnableKnownChecked(31042, hidden && !section);
  EnableKnownChecked(31041, hidden && section);
  EnableKnownChecked(31057, !hidden);
}

void TKuvDoc::DoSetupMenus()
{
  platform::TFileBasedDocument::DoSetupMenus();
  for (platform::CommandNumber c : {31030, 31031, 10011, 10012, 10013, 10014, 10015, 10016, 10019, 32189, 32199, 319, 320,
                                    103, 104, 106, 110, 318, 335, 336, 337, 338, 333, 334, 32114, 31028, 32108,
                                    32227, 32225, 32229, 23005, 23004, 23007, 23006, 32260, 32242, 31000, 32235, 32230,
                                    31004, 31005, 20007, 10065})
    EnableKnown(c);
  // Paste has something to put in only once a Copy or a Cut filled the clipboard.
  if (gPressePapier != nullptr && gPressePapier->GetTailleData() != 0)
    EnableKnown(105);
  SetupMenuItemsOfTheKeys();
  if (fBase != nullptr && fBase->IsUndoable() != 0)
    EnableKnown(10101);
  if (fBase != nullptr && fBase->IsRedoable() != 0)
    EnableKnown(10102);
  if (platform::OpenGLAvailable()) {
    EnableKnown(32123);
    EnableKnown(32126);
  }
  EnableKnown(32111);
  for (platform::CommandNumber c : {kPageSetupCommand, kPrintCommand, kPrintOneCommand})
    platform::Enable(c, fPrintHandler != nullptr && IsPrintCommandKnown(static_cast<std::int16_t>(c)));
  platform::Enable(kExportCommand, fBase != nullptr);
}
