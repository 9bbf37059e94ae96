// The dispatcher (event loop, posted commands, target, clicks, tracking, idle) and the application
// (documents, windows, menus, open and new, quit).
#pragma once

#include "platform/framework/EventHandler.h"
#include "platform/framework/FrameworkDialogServer.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Failure;
class TCommand;
class TTracker;
class TView;
class TWindow;
class TDocument;
class TFile;
class DragSession;
struct FileDialogParams;

// Kinds of raw keyboard events the application may look at before they are dispatched.
enum class KeyboardEventKind : std::int16_t { RawKeyDown = 1, RawKeyUp = 3, ModifiersChanged = 4 };

// The event loop's side of the application: posted commands, the target, key and command dispatch,
// click counting, mouse tracking, drag detection and idle time.
class TDispatcher : public TEventHandler {
public:
  TDispatcher();
  ~TDispatcher() override;
  TDispatcher(const TDispatcher&) = delete;

  // Calls DoInitialState, then runs the event loop until Quit.
  virtual void Run();
  // Starts the idle timer.
  virtual void DoInitialState();
  // Opens the documents the program starts with (after DoInitialState).
  virtual void OpenInitialDocuments() {}
  // Ends the event loop.
  void StopEventLoop();
  // Whether the event loop runs (from Run until it ends).
  bool IsEventLoopRunning() const { return fEventLoopRunning; }

  // Posted commands run from the loop in the order posted; a tracker starts tracking at once.
  void PostCommand(TCommand* command);
  void PostCommand(std::unique_ptr<TCommand> command);
  // Runs every posted command (also those posted meanwhile); true when some ran.
  bool ProcessPostedCommands();
  std::size_t CountPostedCommands() const { return fQueue.size(); }
  // The numbers of the commands waiting, in the order they will run.
  std::vector<CommandNumber> GetPostedCommandNumbers() const;
  // Runs one command now (DoIt, change count, undo slot).
  void ProcessCommand(std::unique_ptr<TCommand> command);
  // The last undoable command, kept for undo and redo.
  TCommand* GetLastCommand() const { return fLastCommand.get(); }
  void UndoLastCommand();
  void RedoLastCommand();

  // Sends a menu command down the target chain; true when taken.
  bool DispatchCommand(CommandNumber command);
  // Disables every command, then lets the target chain enable its own.
  void SetupTheMenus();
  // A key pressed: to the command keys with Command held, else to the target. True when the platform's
  // own text control should take the key.
  bool DispatchKeyDown(TKeyEvent& event);
  void DispatchKeyUp(TKeyEvent& event);
  virtual void DoCommandKeyEvent(TKeyEvent& event);
  // Looks at every raw key event first; true when handled.
  virtual bool HandleKeyboardEvent(KeyboardEventKind kind, TKeyEvent& event);

  // Click counting: a press within the double-click time and a few pixels of the last one counts on.
  std::int16_t CountClicks(const TMouseEvent& event);
  std::int16_t GetClickCount() const { return fClickCount; }
  std::uint32_t GetLastClickTime() const { return fLastClickTime; }
  void SetLastClickTime(std::uint32_t ticks) { fLastClickTime = ticks; }
  std::uint32_t GetDoubleClickTime() const;

  // Mouse tracking, driven by the window system (or a test) with global points.
  // Not while the only tracker is inside one of its own steps (a dialog it opened takes the pointer).
  bool IsTracking() const { return (fTracker != nullptr && !IsInStep(fTracker.get())) || fDragWait.view != nullptr; }
  void TrackMouseEvent(const TMouseEvent& event);
  // A tracking step without a pointer move (auto-repeat while the button is held).
  void TrackTick();
  // A press on a draggable view: a move past the drag distance starts a drag, a release clicks.
  void WaitForDrag(TView& view, VPoint where, const TMouseEvent& event);
  DragSession* GetDragSession() const { return fDragSession.get(); }
  // Ends a drag session (after the drop or the abandon).
  void EndDrag();

  // Called from the idle timer: idles the handlers whose idle frequency has passed, frees closed
  // objects, then asks the timer for the next call only when something waits for one.
  virtual void Idle();
  // Ticks until the next idle call is wanted, as the last Idle left things: one while a tracking or
  // a drag goes on or commands wait; a handler whose turn had not come yet waits for its turn; one
  // whose idle work did something comes back at its frequency; kMaxIdleTime when nothing waits, so
  // that only input brings the next call.
  std::uint32_t GetNextIdleTicks() const;

  // Runs work from the window system, turning an escaped failure into an error alert.
  void RunProtected(const std::function<void()>& work);
  virtual void HandleFailure(const Failure& failure);

  // Modal dialogs.
  virtual bool InModalState() const { return !fModalWindows.empty(); }
  TWindow* GetModalWindow() const { return fModalWindows.empty() ? nullptr : fModalWindows.back(); }
  void EnterModal(TWindow* window);
  void LeaveModal(TWindow* window);

protected:
  // Runs the event loop until StopEventLoop (without a window system: the posted commands).
  void RunEventLoop();
  // Idles one handler when its time has come.
  void IdleHandler(TEventHandler& handler, std::uint32_t now);
  virtual void IdleAll(std::uint32_t now);
  virtual void FreeClosedObjects() {}

private:
  struct DragWait {
    TView* view = nullptr;
    VPoint where;
    TMouseEvent event;
  };

  void StartTracking(std::unique_ptr<TTracker> tracker);
  void FinishTracking();
  // Runs one step of a tracker, marked as in progress while it runs.
  void RunTrackerStep(TTracker& tracker, void (TTracker::*step)());
  bool IsInStep(const TTracker* tracker) const;
  // After a step that ran a modal loop: a release that came meanwhile ends the tracking now.
  void FinishIfReleased(const TTracker* tracker);
  void StartDrag();

  std::deque<std::unique_ptr<TCommand>> fQueue;
  std::unique_ptr<TCommand> fLastCommand;
  bool fLastCommandUndone = false;
  std::unique_ptr<TTracker> fTracker;
  // Trackers set aside while a step of theirs runs a modal loop whose controls track on their own;
  // each comes back when the tracking that set it aside ends.
  std::vector<std::unique_ptr<TTracker>> fSuspendedTrackers;
  // The trackers whose step is running, innermost last.
  std::vector<const TTracker*> fTrackersInStep;
  DragWait fDragWait;
  std::unique_ptr<DragSession> fDragSession;
  std::int16_t fClickCount = 1;
  std::uint32_t fLastClickTime = 0;
  VPoint fLastClickWhere;
  std::vector<TWindow*> fModalWindows;
  bool fIdleTimerStarted = false;
  // The soonest call any handler asked for during the current Idle.
  std::uint32_t fHandlersNextIdle = kMaxIdleTime;
  bool fEventLoopRunning = false;
};

// The application: its documents and windows, the framework commands (open 20, new 41, quit 36), the menus.
class TApplication : public TDispatcher {
public:
  TApplication(std::uint32_t mainFileType, std::uint32_t creator);
  ~TApplication() override;

  virtual Signature GetStandardSignature() const;
  std::uint32_t GetMainFileType() const { return fMainFileType; }
  std::uint32_t GetCreator() const { return fCreator; }

  // Files named on the command line: opened at start-up; none makes a new document (command 41).
  void SetLaunchFiles(std::vector<std::filesystem::path> files) { fLaunchFiles = std::move(files); }
  bool HasLaunchFiles() const { return !fLaunchFiles.empty(); }
  void OpenInitialDocuments() override;

  // Documents.
  virtual CommandNumber KindOfDocument(CommandNumber command, TFile* file);
  virtual std::unique_ptr<TDocument> DoMakeDocument(CommandNumber command, std::unique_ptr<TFile> file);
  virtual std::unique_ptr<TFile> DoMakeFile(CommandNumber command);
  // A new document: made, initial state, views, then its windows opened.
  virtual void OpenNew(CommandNumber command);
  // A document read from a file; a read failure frees it and goes up as a Failure.
  virtual TDocument* OpenOld(CommandNumber command, const std::filesystem::path& path);
  // OpenOld for a file the user named: a failure is shown in one alert that names the file and the
  // reason; null then. A file a document already holds is not read again: that document's window
  // comes to the front, so that two windows never save over each other's changes.
  TDocument* OpenOrReport(CommandNumber command, const std::filesystem::path& path);
  // The document kept in that file, however its path is spelled (links, relative parts); null when
  // no open document holds it.
  TDocument* FindOpenDocument(const std::filesystem::path& path) const;
  // Brings the document's front window to the front.
  void SelectDocument(TDocument& document);
  // The open dialog, then each chosen file opened.
  virtual void ChooseDocument(CommandNumber command);
  // The file types offered by the open dialog.
  virtual std::vector<std::uint32_t> GetFileTypeList() const;
  // Fills the parameters of the open and folder dialogs for a command (prompt, default folder ...).
  virtual void GetNavSvcsFileParameters(CommandNumber command, FileDialogParams& params);
  // The choose-folder dialog; nothing when cancelled.
  std::optional<std::filesystem::path> ChooseFolderWithNavSvcs(CommandNumber command);
  TDocument* AddDocument(std::unique_ptr<TDocument> document);
  const std::vector<std::unique_ptr<TDocument>>& GetDocuments() const { return fDocuments; }
  // Takes the document out of the application and frees it once the current event is over. The
  // last document gone while the event loop runs ends the program: it never runs without a window.
  void FreeDocumentLater(TDocument* document);

  // Windows without a document belong to the application.
  TWindow* AddWindow(std::unique_ptr<TWindow> window);
  // Open windows, front first (floating windows before the others).
  const std::vector<TWindow*>& GetWindowList() const { return fWindowOrder; }
  // The front window that does not float; null when none is open.
  TWindow* GetFrontWindow() const;
  TWindow* GetActiveWindow() const { return fActiveWindow; }
  // The first open window with that identifier, front to back; null when none.
  TWindow* GetWindowByIdentifier(IdentifierType id) const;
  void WindowOpened(TWindow& window);
  void WindowClosed(TWindow& window);
  // Called after a window opened or closed, or a document changed its title.
  virtual void WindowListChanged() {}
  void BringToFront(TWindow& window);
  void FreeWindowLater(TWindow& window);

  // Menus.
  bool DoMenuCommand(CommandNumber command) override;
  void DoSetupMenus() override;
  // A menu item chosen: its command goes to the target when enabled.
  virtual bool MenuEvent(std::int16_t menu, std::int16_t item);
  void DoCommandKeyEvent(TKeyEvent& event) override;
  virtual void DoAboutBox() {}

  // The program is about to give the user to another program or a system dialog: the floating windows
  // are told (AboutToLoseControl); those that hid themselves come back with RegainControl.
  virtual void AboutToLoseControl(bool convertClipboard);
  virtual void RegainControl(bool convertClipboard);
  // The application came to the foreground and became the target: by default the active window
  // (when there is one) becomes the target again.
  virtual void ApplicationBecameTarget();

  // Closes every document (asking to save), then ends the loop; false when the user cancelled.
  virtual bool Quit();

  void HandleFailure(const Failure& failure) override;
  // The alert of a file that could not be opened, naming it and the reason.
  virtual void ReportOpenFailure(const std::filesystem::path& path, const Failure& failure);

protected:
  void IdleAll(std::uint32_t now) override;
  void FreeClosedObjects() override;

private:
  void ActivateFrontWindow();

  std::uint32_t fMainFileType;
  std::uint32_t fCreator;
  std::vector<std::filesystem::path> fLaunchFiles;
  std::vector<std::unique_ptr<TDocument>> fDocuments;
  std::vector<std::unique_ptr<TWindow>> fWindows;
  std::vector<TWindow*> fWindowOrder;
  TWindow* fActiveWindow = nullptr;
  std::vector<std::unique_ptr<TDocument>> fDocumentsToFree;
  std::vector<std::unique_ptr<TWindow>> fWindowsToFree;
  std::int32_t fUntitledCount = 0;
  std::vector<TWindow*> fHiddenOnLosingControl;
  FrameworkDialogServer fDialogServer;
  DialogServer* fPreviousDialogServer = nullptr;
};

// The one application object (null before it is made).
extern TApplication* gApplication;

}  // namespace platform
