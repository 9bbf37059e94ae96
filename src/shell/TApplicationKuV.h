// The application object: which document a file or a command makes, the open dialog, the launch
// and quit steps, the menus, command keys, window menu and About box.
#pragma once

#include "platform/framework/Application.h"
#include "platform/framework/FrameworkDialogServer.h"

#include <array>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TKuvDoc;

// The framework's dialog services, with the status line of the document whose drawing view is the
// target: its main window's, whichever window the view is in.
class ShellDialogServer : public platform::FrameworkDialogServer {
public:
  void ShowStatusText(std::string_view text) override;
};

// The application of the program ('bapp').
class TApplicationKuV : public platform::TApplication {
public:
  TApplicationKuV();
  ~TApplicationKuV() override;

  platform::Signature GetStandardSignature() const override { return 'bapp'; }
  void Run() override;
  void DoInitialState() override;

  // Documents named after --print on the command line: each is opened, printed and closed, and the
  // program quits afterwards when no other document was named.
  void SetPrintFiles(std::vector<std::filesystem::path> files) { fPrintFiles = std::move(files); }
  void OpenInitialDocuments() override;
  // How many of those documents could not be opened or printed.
  int GetPrintFailures() const { return fPrintFailures; }

  platform::CommandNumber KindOfDocument(platform::CommandNumber command, platform::TFile* file) override;
  std::unique_ptr<platform::TDocument> DoMakeDocument(platform::CommandNumber command,
                                                      std::unique_ptr<platform::TFile> file) override;
  std::unique_ptr<platform::TFile> DoMakeFile(platform::CommandNumber command) override;
  void OpenNew(platform::CommandNumber command) override;
  std::vector<std::uint32_t> GetFileTypeList() const override;
  void GetNavSvcsFileParameters(platform::CommandNumber command, platform::FileDialogParams& params) override;

  bool DoMenuCommand(platform::CommandNumber command) override;
  // Passes the target to the drawing view of the active window's document, else to that window.
  void ApplicationBecameTarget() override;
  void DoSetupMenus() override;
  bool MenuEvent(std::int16_t menu, std::int16_t item) override;
  void DoCommandKeyEvent(platform::TKeyEvent& event) override;
  bool HandleKeyboardEvent(platform::KeyboardEventKind kind, platform::TKeyEvent& event) override;
  void DoAboutBox() override;

  bool DoubleClick() const { return GetClickCount() == 2; }
  // The window (a document window or a palette) of a command in the window menu; null when none.
  platform::TWindow* GetWindowMenuEntry(platform::CommandNumber command) const;
  // Whether the launch step failed, and the general message that names the failed step.
  std::int16_t GetLaunchFailure() const { return fLaunchFailure; }

  // The window menu and the document windows' titles follow the windows and documents at once.
  void WindowListChanged() override;

private:
  void RebuildWindowMenu();

  std::vector<platform::TWindow*> fOpenWin;
  std::vector<std::string> fOpenWinTitles;
  std::vector<std::filesystem::path> fPrintFiles;
  int fPrintFailures = 0;
  std::int16_t fLaunchFailure = 0;
  ShellDialogServer fDialogServer;
  platform::DialogServer* fFrameworkDialogServer = nullptr;
};

extern TApplicationKuV* gApplicationKuV;

// The (menu, item) a Command-key combination with Shift, Option or Control reaches: the item that
// shows the letter with Control and Option, else with Shift, else with Option, else with Control
// (Command-Option-Z is also Redo); nothing when no item of those rows shows the letter.
std::optional<std::pair<std::int16_t, std::int16_t>> CommandKeyMenuItem(char16_t key, std::uint16_t modifiers);

// The save-a-copy file type and creator for an output format.
std::pair<std::uint32_t, std::uint32_t> SaveCopyType(std::int32_t outputFormat);

// The standard arrangement of a document's windows: the tool palette, the drawing window and the
// palettes 1015 and 1068 at fixed places, every other window closed.
void ArrangeDocumentWindows(platform::TDocument& doc);

// The window-menu title of a document's n-th drawing window (n from 1) when it has count of them.
std::string WindowMenuTitle(const std::string& title, int n, int count);

// The About box's date: the year and the day of the year ("2026-348").
std::string AboutDate(int year, int month, int day);
// That date for the program's own file; empty when it cannot be read.
std::string ApplicationFileDate();

// Process-wide steps once at launch and once at quit. The launch answers 0, or the number of the
// general message that names the step that failed (the later steps are skipped).
std::int16_t TKuvDoc_AtLaunch();

// One launch step: its work, non-zero when it failed, and the general message naming it (0 for a
// step that cannot fail).
struct LaunchStep {
  std::int16_t failure;
  std::function<std::int16_t()> run;
};
// Runs the steps in order up to the first that fails; 0, or that step's message.
std::int16_t RunLaunchSteps(const std::vector<LaunchStep>& steps);
std::int16_t TKuvDoc_AtExit();

// The keyboard shortcut entries: each a length byte and at most two characters.
using ShortcutKey = std::array<unsigned char, 3>;
enum class Shortcut : std::uint8_t;
inline constexpr std::size_t kShortcutCount = 70;
extern std::array<ShortcutKey, kShortcutCount> gShortcutKeys;
// Fills every entry with its one character (the one entry that has none stays empty).
void FillShortcutKeys();

// Builds the menu bar from the menu resource; 0, or the line of the resource at fault.
int LoadMenuBar();
