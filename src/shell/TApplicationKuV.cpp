// The application object: documents, open dialog, start-up and quit order, menus and command keys.
#include "shell/TApplicationKuV.h"

#include "drawing/TDessinDevice.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Controls.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ViewServer.h"
#include "platform/system/FileName.h"
#include "platform/system/Folders.h"
#include "shell/ApplicationPages.h"
#include "shell/Fonction.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

// Connects the framework's application loop to the program's documents, windows and menus. Run
// sets up the drawing system, menu bar and document services, opens the first documents, runs the
// event loop and then shuts down in a fixed order. DoMenuCommand receives command numbers and
// answers them itself, hands them to the active document or leaves them to the framework; key
// combinations are first turned into a menu item by CommandKeyMenuItem. The window menu is
// mirrored in fOpenWin and fOpenWinTitles, where an entry's index plus kFirstWindowEntry is its
// command number.
TApplicationKuV* gApplicationKuV = nullptr;

namespace {

// Used both as a menu command and as the document kind that DoMakeDocument tests, so the two uses
// must keep the same number.
constexpr platform::CommandNumber kNewLayout = 11;
// The window entries take the numbers 32261 to 32767, which leaves room for 507 windows.
constexpr platform::CommandNumber kFirstWindowEntry = 32261;
constexpr platform::CommandNumber kLastWindowEntry = 32767;
constexpr std::int16_t kWindowMenu = 5;
// Stands for whichever application page was opened last; DoMenuCommand replaces it with that
// page's own number.
constexpr platform::CommandNumber kLastPreferencePage = 32198;
constexpr platform::CommandNumber kShortCutSheet = 31053;
// The application preference pages: import, libraries, colours, DWG/DXF.
constexpr platform::CommandNumber kApplicationPages[] = {32115, 32116, 32119, 32122};

bool IsApplicationPage(platform::CommandNumber command)
{
  return std::find(std::begin(kApplicationPages), std::end(kApplicationPages), command) != std::end(kApplicationPages);
}

// The default case serves 32122, so the caller must first check the number with IsApplicationPage;
// another number would open the DWG/DXF page too.
void OpenApplicationPage(ApplicationPages& pages, platform::CommandNumber command)
{
  switch (command) {
    case 32115:
      pages.SelectPalPrefImport();
      break;
    case 32116:
      pages.SelectPalPrefLib();
      break;
    case 32119:
      pages.SelectPalPrefCoul();
      break;
    default:
      pages.SelectPalPrefDWGDXF();
      break;
  }
}
constexpr std::int16_t kAboutView = 1059;

// Starts at the colour page, so reopening the last page works before one has been chosen.
// DoMenuCommand updates it each time a page opens.
std::int32_t gLastPreferenceAppCommandNumber = 32119;

// The four-character commands of the standard menu items, answered without action.
constexpr platform::CommandNumber kStandardCommands[] = {
    'abou', 'ahlp', 'bfrt', 'clea', 'clos', 'copy', 'cut ', 'frnt', 'maxa', 'maxi', 'mina', 'mini', 'new ', 'not!', 'ok  ',
    'open', 'page', 'past', 'pref', 'prnt', 'redo', 'rvrt', 'sall', 'save', 'svas', 'swin', 'undo', 'wldv', 'wlst', 'zoom'};

// The menu item that shows this letter with Command and exactly these other modifiers: the menu
// bar's own lookup of its keys.
std::optional<std::pair<std::int16_t, std::int16_t>> ItemShowing(char key, std::uint16_t modifiers)
{
  return platform::GetMenuBar().FindKey(static_cast<unsigned char>(key), platform::kCommandKey | modifiers);
}

}  // namespace

std::optional<std::pair<std::int16_t, std::int16_t>> CommandKeyMenuItem(char16_t key, std::uint16_t modifiers)
{
  // Keys beyond ASCII match no row. The test also keeps the narrowing to unsigned char below from
  // turning a wide character into an unrelated letter.
  if (key > 0x7F)
    return std::nullopt;
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  bool shift = (modifiers & platform::kShiftKey) != 0;
  bool option = (modifiers & platform::kOptionKey) != 0;
  bool control = (modifiers & platform::kControlKey) != 0;
  // The rows are the menus' own items, read from the menu bar, so a combination always runs the
  // item that shows it; a row without the letter leaves the key to the next one.
  if (control && option)
    if (auto found = ItemShowing(c, platform::kControlKey | platform::kOptionKey))
      return found;
  // Shift is tried before Option, so with both held an item shown with Shift wins and the Option
  // row is read only when there is none.
  if (shift)
    if (auto found = ItemShowing(c, platform::kShiftKey))
      return found;
  if (option) {
    if (auto found = ItemShowing(c, platform::kOptionKey))
      return found;
    // Command-Option-Z, the original Redo, stays a second way to the item Command-Shift-Z shows.
    if (c == 'z')
      if (auto found = ItemShowing(c, platform::kShiftKey))
        return found;
  }
  if (control)
    if (auto found = ItemShowing(c, platform::kControlKey))
      return found;
  // Reached with Command alone as well, since no modifier row was tried; DoCommandKeyEvent then
  // gives the key to the framework.
  return std::nullopt;
}

// Gives the type first and the creator second. Format 5, for example, gives 'JPEG' with a blank
// creator, and a format without a case of its own gets the program's own pair.
std::pair<std::uint32_t, std::uint32_t> SaveCopyType(std::int32_t outputFormat)
{
  switch (outputFormat) {
    case 2:
      return {0, 0};
    case 3:
    case 7:
    case 8:
    case 11:
      return {'TEXT', '    '};
    case 4:
    case 6:
      return {'PICT', '    '};
    case 5:
      return {'JPEG', '    '};
    default:
      return {'KF01', 'KUV1'};
  }
}

void ArrangeDocumentWindows(platform::TDocument& doc)
{
  // The windows are gathered before the loop acts on them, because closing one may change the list
  // the document holds.
  std::vector<platform::TWindow*> windows;
  for (const auto& w : doc.GetWindows())
    windows.push_back(w.get());
  for (platform::TWindow* w : windows) {
    switch (w->GetIdentifier()) {
      case 1001:
        w->Locate({35, 5}, true);
        break;
      case 'WIND':
        w->SetFrame({43, 72, 473, 633}, true);
        break;
      case 1015:
        w->Locate({73, 473}, true);
        break;
      case 1068:
        w->Locate({420, 473}, true);
        break;
      default:
        w->Close();
        break;
    }
  }
}

// With two windows on a document titled Plan the titles are "Plan:1" and "Plan:2"; with one
// window, or a count of 0, the title stays "Plan".
std::string WindowMenuTitle(const std::string& title, int n, int count)
{
  if (count <= 1)
    return title;
  return title + ":" + std::to_string(n);
}

void ShellDialogServer::ShowStatusText(std::string_view text)
{
  // The cast gives null when there is no target or the target is another kind of handler, and the
  // text is then dropped.
  auto* view = dynamic_cast<TKuVView*>(platform::TEventHandler::GetTarget());
  TKuvDoc* doc = view != nullptr ? view->GetKuvDoc() : nullptr;
  if (doc != nullptr)
    doc->AfficheMessage(text);
}

TApplicationKuV::TApplicationKuV() : platform::TApplication('KF01', 'KUV1')
{
  gApplicationKuV = this;
  // The server that was in place is kept so that the destructor can put it back.
  fFrameworkDialogServer = platform::SetDialogServer(&fDialogServer);
}

TApplicationKuV::~TApplicationKuV()
{
  // Must happen here, while fDialogServer still exists: it is a member and is destroyed right
  // after this body, so the framework would otherwise keep a pointer to a dead object.
  platform::SetDialogServer(fFrameworkDialogServer);
  if (gApplicationKuV == this)
    gApplicationKuV = nullptr;
}

void TApplicationKuV::Run()
{
  DoInitialState();
  // After a failed launch step no document is opened and no event is handled, but the two quit
  // steps below still run.
  if (fLaunchFailure == 0) {
    RunProtected([this] { OpenInitialDocuments(); });
    RunEventLoop();
  }
  // The document services end before the drawing system is released, the reverse of the order in
  // which DoInitialState starts them.
  TKuvDoc_AtExit();
  TDessinDevice::ReleaseDessinSystem();
}

void TApplicationKuV::DoInitialState()
{
  platform::TApplication::DoInitialState();
  // Paths kept relative to the application (library entries of the starter library and of kind 0)
  // are found from the program's folder. The current folder is left as it is, so that documents
  // named on the command line relative to it still open.
  if (!platform::gTFN_Application.IsValid()) {
    // A failed read of the link is reported through the error code, not by an exception; the
    // application path then stays unset and start-up goes on.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
      platform::gTFN_Application.IFileNameFromFile(program, false, 0);
  }
  // The colour maps come first: preferences and documents read colours through them.
  TDessinDevice::InitDessinSystem();
  LoadMenuBar();
  // The result is kept because Run reads it after this method to decide whether to enter the event
  // loop; a value other than 0 is also the number of the message shown.
  fLaunchFailure = TKuvDoc_AtLaunch();
  if (fLaunchFailure != 0)
    Alerte(fLaunchFailure);
}

// The command passes through unchanged, whatever the file is. The choice between a drawing and a
// layout is made later, in DoMakeDocument.
platform::CommandNumber TApplicationKuV::KindOfDocument(platform::CommandNumber command, platform::TFile*)
{
  return command;
}

std::unique_ptr<platform::TDocument> TApplicationKuV::DoMakeDocument(platform::CommandNumber command,
                                                                     std::unique_ptr<platform::TFile> file)
{
  // The command alone decides here, even when no file comes with it.
  if (command == kNewLayout)
    return std::make_unique<TKuvDocLayout>(std::move(file), 'KUV1');
  // A layout file is known by its first word, not by its name or type. The path must be read
  // before the file is moved into the document on the next line.
  if (file != nullptr && ReadFirstWord(file->GetPath().string()) == 'KFLY')
    return std::make_unique<TKuvDocLayout>(std::move(file), 'KUV1');
  return std::make_unique<TKuvDoc>(std::move(file), 'KUV1');
}

std::unique_ptr<platform::TFile> TApplicationKuV::DoMakeFile(platform::CommandNumber command)
{
  // A saved copy takes its type from the output format chosen at that moment, while other files
  // get the application's main type and creator.
  if (command == platform::cSaveCopy) {
    auto [type, creator] = SaveCopyType(gOutputFormat);
    return std::make_unique<TKuvFile>(type, creator);
  }
  return std::make_unique<TKuvFile>(GetMainFileType(), GetCreator());
}

void TApplicationKuV::OpenNew(platform::CommandNumber command)
{
  // New with Shift held offers existing files instead, and several can be chosen at once. Each is
  // opened with the Open command, so it goes through the same path as an ordinary opening.
  if (command == platform::cNew && platform::IsShiftKeyDown()) {
    platform::FileDialogParams params;
    params.fileTypes = GetFileTypeList();
    params.allowMultiple = true;
    GetNavSvcsFileParameters(platform::cNew, params);
    std::vector<std::filesystem::path> files = platform::GetFileDialogs().ChooseFiles(params);
    if (!files.empty()) {
      for (const auto& file : files)
        OpenOrReport(platform::cOpen, file);
      return;
    }
  }
  // Also reached when the file dialog was cancelled, so Shift-New without a choice still makes a
  // new document.
  platform::TApplication::OpenNew(command);
}

std::vector<std::uint32_t> TApplicationKuV::GetFileTypeList() const
{
  return {GetMainFileType(), 'KFLY', 'KRCD', 'KRCH', 'TEXT', 'BINA', 'BIN ', '----', 'DRAV'};
}

void TApplicationKuV::GetNavSvcsFileParameters(platform::CommandNumber command, platform::FileDialogParams& params)
{
  // The framework fills in its parameters first, so that the prompts below replace its own.
  platform::TApplication::GetNavSvcsFileParameters(command, params);
  switch (command) {
    case platform::cOpen:
      params.prompt = GetKuvMessage(128);
      break;
    case 1000:
      params.prompt = GetKuvMessage(129);
      break;
    case 1001:
      params.prompt = GetKuvMessage(130);
      break;
    default:
      break;
  }
}

platform::TWindow* TApplicationKuV::GetWindowMenuEntry(platform::CommandNumber command) const
{
  // A command below the first entry wraps to a huge index here; the comparison of the command
  // itself on the next line rejects it before the index is used.
  std::size_t i = static_cast<std::size_t>(command - kFirstWindowEntry);
  if (command < kFirstWindowEntry || i >= fOpenWin.size())
    return nullptr;
  return fOpenWin[i];
}

bool TApplicationKuV::DoMenuCommand(platform::CommandNumber command)
{
  // Done before the other tests, so that the replaced number is handled as if its own page had
  // been chosen.
  if (command == kLastPreferencePage)
    command = gLastPreferenceAppCommandNumber;
  if (platform::TWindow* window = GetWindowMenuEntry(command)) {
    // fOpenWin holds plain pointers that do not own their windows, so an entry can outlive its
    // window. Such a command counts as handled and does nothing.
    if (!IsAlive(window))
      return true;
    window->Select();
    // Option held while choosing a window also puts all windows of its document in the standard
    // arrangement.
    if (IsKuvOptionKeyDown() && window->GetDocument() != nullptr)
      ArrangeDocumentWindows(*window->GetDocument());
    return true;
  }
  if (IsApplicationPage(command)) {
    ApplicationPages* pages = ApplicationPagesRegistration::Get();
    if (pages == nullptr)
      return platform::TApplication::DoMenuCommand(command);
    // Remembered only once the pages are known to exist, so a command passed on to the framework
    // does not change the last page.
    gLastPreferenceAppCommandNumber = command;
    OpenApplicationPage(*pages, command);
    platform::TWindow* active = GetActiveWindow();
    if (auto* doc = active != nullptr ? dynamic_cast<TKuvDoc*>(active->GetDocument()) : nullptr)
      doc->AfficheCommande(160, static_cast<std::int32_t>(command), PromptOf(command, 0));
    return true;
  }
  if (command == kShortCutSheet) {
    ApplicationPages* pages = ApplicationPagesRegistration::Get();
    if (pages == nullptr)
      return platform::TApplication::DoMenuCommand(command);
    pages->DialShortCut();
    return true;
  }
  // These two belong to the document of the active window; without such a document the answer is
  // false.
  if (command == 31004 || command == 31005) {
    platform::TWindow* active = GetActiveWindow();
    auto* doc = active != nullptr ? dynamic_cast<TKuvDoc*>(active->GetDocument()) : nullptr;
    return doc != nullptr && doc->DoMenuCommand(command);
  }
  if (command == kNewLayout) {
    OpenNew(kNewLayout);
    return true;
  }
  // The numbers above are tested first, and the framework sees only what is left after this list
  // and the three commands below.
  if (std::find(std::begin(kStandardCommands), std::end(kStandardCommands), command) != std::end(kStandardCommands))
    return true;
  if (command == 'hide' || command == 'hido' || command == 'shal')
    return false;
  return platform::TApplication::DoMenuCommand(command);
}

void TApplicationKuV::ApplicationBecameTarget()
{
  platform::TWindow* active = GetActiveWindow();
  // A window that is no longer alive must not be given the target, and without an active window
  // the target stays where it is.
  if (active == nullptr || !IsAlive(active))
    return;
  auto* doc = dynamic_cast<TKuvDoc*>(active->GetDocument());
  // The drawing view is preferred so that keys reach the drawing; other documents, and those
  // without a drawing view, fall through to the window itself.
  if (TKuVView* view = doc != nullptr ? doc->GetDrawingView() : nullptr) {
    view->BecomeTarget();
    return;
  }
  active->BecomeTarget();
}

void TApplicationKuV::RebuildWindowMenu()
{
  struct Entry {
    platform::TWindow* window;
    std::string title;
  };
  std::vector<Entry> entries;
  for (const auto& doc : GetDocuments()) {
    auto* kuv = dynamic_cast<TKuvDoc*>(doc.get());
    // A document that is not a TKuvDoc gets a count of 0, so its windows carry the plain title
    // without a number.
    int count = kuv != nullptr ? kuv->GetNbKuVWin() : 0;
    int n = 0;
    for (const auto& window : doc->GetWindows())
      if (window->GetIdentifier() == 'WIND' && entries.size() <= static_cast<std::size_t>(kLastWindowEntry - kFirstWindowEntry))
        entries.push_back({window.get(), WindowMenuTitle(doc->GetTitle(), ++n, count)});
  }
  // A window is titled as its entry at once, whether or not a menu was opened since.
  for (const Entry& entry : entries)
    if (entry.window->GetTitle() != entry.title)
      entry.window->SetTitle(entry.title);
  // The menu is rebuilt only when its entries change: a rebuild while a menu is being opened would
  // show the user the entries of the menu as it was.
  std::vector<std::string> titles;
  std::vector<platform::TWindow*> windows;
  for (const Entry& entry : entries) {
    titles.push_back(entry.title);
    windows.push_back(entry.window);
  }
  if (windows == fOpenWin && titles == fOpenWinTitles)
    return;
  platform::TMenuBar& bar = platform::GetMenuBar();
  // The old entries are removed by the old count, so this must come before fOpenWin is replaced;
  // otherwise surplus entries would stay in the menu or numbers never inserted would be deleted.
  for (platform::CommandNumber c = kFirstWindowEntry; c < kFirstWindowEntry + static_cast<platform::CommandNumber>(fOpenWin.size()); ++c)
    bar.DeleteCommand(c);
  fOpenWin = std::move(windows);
  fOpenWinTitles = std::move(titles);
  for (std::size_t i = 0; i < fOpenWin.size(); ++i) {
    platform::MenuItem item;
    item.text = fOpenWinTitles[i];
    // Keeps the rule GetWindowMenuEntry relies on: the third window, at index 2, gets command
    // 32263.
    item.command = kFirstWindowEntry + static_cast<platform::CommandNumber>(i);
    bar.InsertItem(kWindowMenu, 32767, item);
  }
}

void TApplicationKuV::WindowListChanged()
{
  RebuildWindowMenu();
}

void TApplicationKuV::DoSetupMenus()
{
  platform::TApplication::DoSetupMenus();
  platform::Enable(platform::cQuit, !InModalState());
  // Must precede the loop below, which enables one command for each window now in the list.
  RebuildWindowMenu();
  for (std::size_t i = 0; i < fOpenWin.size(); ++i)
    platform::Enable(kFirstWindowEntry + static_cast<platform::CommandNumber>(i), true);
  platform::Enable(kNewLayout, true);
  // The preference pages and the shortcut sheet are offered only when an object that can show them
  // is registered; DoMenuCommand makes the same test.
  const bool pages = ApplicationPagesRegistration::Get() != nullptr;
  platform::Enable(kLastPreferencePage, pages);
  platform::Enable(kShortCutSheet, pages);
  for (platform::CommandNumber page : kApplicationPages)
    platform::Enable(page, pages);
}

bool TApplicationKuV::MenuEvent(std::int16_t menu, std::int16_t item)
{
  // Items of the menus 1000 to 2015 are refused here and do not reach the framework's handling,
  // including when a key combination leads to them.
  if (menu >= 1000 && menu <= 2015)
    return false;
  return platform::TApplication::MenuEvent(menu, item);
}

void TApplicationKuV::DoCommandKeyEvent(platform::TKeyEvent& event)
{
  // The menus are brought up to date first, because the lookup reads the menu bar and the item
  // found is run from it.
  SetupTheMenus();
  char16_t key = event.key != 0 ? static_cast<char16_t>(event.key) : event.GetCharacter();
  if (auto found = CommandKeyMenuItem(key, event.modifiers)) {
    // An item that was found ends the search whatever MenuEvent answers, so the framework does not
    // see the key a second time.
    MenuEvent(found->first, found->second);
    return;
  }
  platform::TApplication::DoCommandKeyEvent(event);
}

bool TApplicationKuV::HandleKeyboardEvent(platform::KeyboardEventKind kind, platform::TKeyEvent&)
{
  // A key or modifier change can alter what the pointer means without the mouse moving, so the
  // active drawing view is sent a mouse move to respond to the new state.
  if (kind == platform::KeyboardEventKind::RawKeyDown || kind == platform::KeyboardEventKind::ModifiersChanged) {
    platform::TWindow* active = GetActiveWindow();
    auto* doc = active != nullptr ? dynamic_cast<TKuvDoc*>(active->GetDocument()) : nullptr;
    if (doc != nullptr && doc->GetDrawingView() != nullptr)
      doc->GetDrawingView()->SendMouseMovedEvent();
  }
  // The event is not claimed, even when the view was notified.
  return false;
}

// Adds the day to the days of the months before it: 10 March 2025 gives 10 + 59, so "2025-69". The
// day is not padded with zeros, and a month outside 1 to 12 gives an empty text.
std::string AboutDate(int year, int month, int day)
{
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12)
    return {};
  return std::to_string(year) + "-" + std::to_string(day + kDaysBefore[month - 1]);
}

std::string ApplicationFileDate()
{
  struct stat info {};
  if (stat("/proc/self/exe", &info) != 0)
    return {};
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  // The C library counts years from 1900 and months from 0, while AboutDate expects the full year
  // and months from 1.
  return AboutDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void TApplicationKuV::DoAboutBox()
{
  platform::TWindow* window = platform::TViewServer::NewTemplateWindow(kAboutView, nullptr);
  if (window == nullptr)
    return;
  // Each text is optional: when the template lacks the view, or it is not a static text, the box
  // still opens without that line.
  if (auto* version = dynamic_cast<platform::TStaticText*>(window->FindSubView('vers')))
    version->SetText(GetKuvMessage(131), false);
  if (auto* date = dynamic_cast<platform::TStaticText*>(window->FindSubView('date')))
    date->SetText(ApplicationFileDate(), false);
  // Returns once the box is dismissed, so the window is closed only after the user has finished
  // with it.
  window->PoseModally();
  window->Close();
}
