// The dispatcher and the application: the event loop's work, documents, windows and framework commands.
#include "platform/framework/Application.h"

#include "platform/framework/Command.h"
#include "platform/framework/Document.h"
#include "platform/system/Events.h"
#include "platform/system/File.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Modal.h"
#include "platform/framework/PaletteKeyboard.h"
#include "platform/framework/Tracker.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// Runs the program's event work: keys, mouse tracking, drags, idle time and posted commands pass
// through TDispatcher, and TApplication adds documents, windows, menus and error reports. Commands
// wait in a queue, while trackers start at once and are processed as commands when they end.
// Closed windows and documents are parked in lists and destroyed only between commands, outside
// modal states. Because handlers can close things while they run, loops often work on copies and
// test IsAlive before using a pointer. Work started by the timer, the queue or a menu runs under
// RunProtected, which turns exceptions into HandleFailure calls.
TApplication* gApplication = nullptr;

namespace {

constexpr std::int32_t kClickSlop = 4;
// The comparison is strict: a move of 4 still counts as a click, and 5 in either direction starts
// a drag.
constexpr std::int32_t kDragDistance = 4;

void IdleTree(TView& view, std::uint32_t now, const std::function<void(TEventHandler&, std::uint32_t)>& idle)
{
  idle(view, now);
  for (auto& sub : view.GetSubViews())
    IdleTree(*sub, now, idle);
}

}  // namespace

TDispatcher::TDispatcher() = default;

// The timer's callback holds this dispatcher's address, so a timer it started has to be stopped
// before the object goes.
TDispatcher::~TDispatcher()
{
  if (fIdleTimerStarted)
    if (WindowSystem* system = WindowSystem::Get())
      system->StopIdleTimer();
}

// Opening runs protected, so a failure there is handled and the event loop still starts.
void TDispatcher::Run()
{
  DoInitialState();
  RunProtected([this] { OpenInitialDocuments(); });
  RunEventLoop();
}

void TDispatcher::RunEventLoop()
{
  fEventLoopRunning = true;
  if (WindowSystem* system = WindowSystem::Get())
    system->RunEventLoop();
  else
    ProcessPostedCommands();
  fEventLoopRunning = false;
}

void TDispatcher::DoInitialState()
{
  if (WindowSystem* system = WindowSystem::Get()) {
    system->StartIdleTimer([this] { RunProtected([this] { Idle(); }); });
    fIdleTimerStarted = true;
  }
}

void TDispatcher::StopEventLoop()
{
  if (WindowSystem* system = WindowSystem::Get())
    system->QuitEventLoop();
}

// Takes ownership of the raw pointer.
void TDispatcher::PostCommand(TCommand* command)
{
  PostCommand(std::unique_ptr<TCommand>(command));
}

void TDispatcher::PostCommand(std::unique_ptr<TCommand> command)
{
  if (command == nullptr)
    return;
  // A tracker follows the mouse now and cannot wait its turn, so it skips the queue.
  // ProcessCommand sees it only when tracking finishes.
  if (command->IsTracker()) {
    StartTracking(std::unique_ptr<TTracker>(static_cast<TTracker*>(command.release())));
    return;
  }
  fQueue.push_back(std::move(command));
  if (WindowSystem* system = WindowSystem::Get())
    system->WakeUp();
}

bool TDispatcher::ProcessPostedCommands()
{
  bool any = false;
  while (!fQueue.empty()) {
    // The command leaves the queue before it runs, so a nested call cannot run it again. Commands
    // it posts go to the back and are still handled by this loop.
    std::unique_ptr<TCommand> command = std::move(fQueue.front());
    fQueue.pop_front();
    any = true;
    RunProtected([&] { ProcessCommand(std::move(command)); });
  }
  FreeClosedObjects();
  // What the commands changed is the idle work's to follow (other views, buttons).
  if (any)
    if (WindowSystem* system = WindowSystem::Get())
      system->ScheduleIdle(1);
  return any;
}

void TDispatcher::ProcessCommand(std::unique_ptr<TCommand> command)
{
  command->DoIt();
  // DoIt may have closed the document it worked on, so the context is checked before the document
  // is told of the change.
  if (command->CausesChange() && IsAlive(command->GetContext()))
    if (TDocument* document = command->GetContextDocument())
      document->Changed();
  // Only one command is kept for undo, and the new one replaces it. A command that cannot be
  // undone is destroyed on return and leaves the earlier one in place.
  if (command->CanUndo()) {
    fLastCommand = std::move(command);
    fLastCommandUndone = false;
  }
}

void TDispatcher::UndoLastCommand()
{
  if (fLastCommand != nullptr && !fLastCommandUndone) {
    fLastCommand->UndoIt();
    fLastCommandUndone = true;
  }
}

void TDispatcher::RedoLastCommand()
{
  if (fLastCommand != nullptr && fLastCommandUndone) {
    fLastCommand->RedoIt();
    fLastCommandUndone = false;
  }
}

bool TDispatcher::DispatchCommand(CommandNumber command)
{
  TEventHandler* target = GetTarget();
  return target != nullptr && target->DoMenuCommand(command);
}

void TDispatcher::SetupTheMenus()
{
  DisableAllCommands();
  if (TEventHandler* target = GetTarget())
    target->HandleSetupMenus();
}

// Answers whether the native side should still handle the key, and false when it was consumed
// here. The order sets the priority: the raw hook, then a modal window's cancel keys, then command
// keys, then the target.
bool TDispatcher::DispatchKeyDown(TKeyEvent& event)
{
  input::SetModifiers(event.modifiers);
  if (HandleKeyboardEvent(KeyboardEventKind::RawKeyDown, event))
    return false;
  // The cancel keys of a modal dialog are the dialog's whatever control holds the keyboard: a field
  // that refuses Escape as a character it may not type would otherwise leave the dialog up.
  if (TWindow* modal = GetModalWindow(); modal != nullptr && modal->TakeCancelKey(event))
    return false;
  if (event.Has(kCommandKey)) {
    // The target may claim a command key for itself before the menus are searched for it.
    TEventHandler* target = GetTarget();
    if (target != nullptr && target->TakesCommandKey(event))
      target->DoKeyEvent(event);
    else
      DoCommandKeyEvent(event);
    return event.passToNative;
  }
  if (TEventHandler* target = GetTarget())
    target->DoKeyEvent(event);
  return event.passToNative;
}

void TDispatcher::DispatchKeyUp(TKeyEvent& event)
{
  input::SetModifiers(event.modifiers);
  if (HandleKeyboardEvent(KeyboardEventKind::RawKeyUp, event))
    return;
  if (TEventHandler* target = GetTarget())
    target->DoKeyUp(event);
}

void TDispatcher::DoCommandKeyEvent(TKeyEvent& event)
{
  if (TEventHandler* target = GetTarget())
    target->DoKeyEvent(event);
}

// Answering true stops the key from going any further.
bool TDispatcher::HandleKeyboardEvent(KeyboardEventKind, TKeyEvent&)
{
  return false;
}

// Compares each click with the one just before it, not with the first of the series. With a limit
// of 30 ticks, clicks at 100, 120 and 160 in one spot count 1, 2 and then 1 again, since the last
// gap is 40. The unsigned subtraction still gives the right gap when the tick counter wraps.
std::int16_t TDispatcher::CountClicks(const TMouseEvent& event)
{
  std::uint32_t now = event.when != 0 ? event.when : TickCount();
  bool near = std::abs(event.where.v - fLastClickWhere.v) <= kClickSlop
              && std::abs(event.where.h - fLastClickWhere.h) <= kClickSlop;
  if (fClickCount > 0 && now - fLastClickTime <= GetDoubleClickTime() && near)
    ++fClickCount;
  else
    fClickCount = 1;
  fLastClickTime = now;
  fLastClickWhere = event.where;
  return fClickCount;
}

std::uint32_t TDispatcher::GetDoubleClickTime() const
{
  WindowSystem* system = WindowSystem::Get();
  return system != nullptr ? system->GetDoubleClickTicks() : 30;
}

void TDispatcher::StartTracking(std::unique_ptr<TTracker> tracker)
{
  if (fTracker != nullptr) {
    // A tracker whose step opened a dialog is still running below us: it is set aside, never ended.
    if (IsInStep(fTracker.get()))
      fSuspendedTrackers.push_back(std::move(fTracker));
    else
      FinishTracking();
  }
  fTracker = std::move(tracker);
  // The begin step may end or replace this tracker, so the address is only compared with fTracker
  // afterwards and is used only when they match.
  TTracker* running = fTracker.get();
  RunTrackerStep(*running, &TTracker::HandleTrackBegin);
  // If the button was already up when the begin step returned, no release event may follow, so
  // tracking ends here at the last point.
  if (!StillDown() && fTracker.get() == running) {
    running->SetNextPoint(running->GetGlobalNext());
    FinishTracking();
  }
}

void TDispatcher::FinishTracking()
{
  if (fTracker == nullptr)
    return;
  {
    TTracker* running = fTracker.get();
    // The end step runs while fTracker still owns the tracker, so a tracker started from within it
    // finds this one in its step and sets it aside instead of ending it.
    RunTrackerStep(*running, &TTracker::HandleTrackEnd);
  }
  std::unique_ptr<TTracker> tracker = std::move(fTracker);
  // The tracker set aside last resumes first, matching the way the steps are nested.
  if (!fSuspendedTrackers.empty()) {
    fTracker = std::move(fSuspendedTrackers.back());
    fSuspendedTrackers.pop_back();
  }
  // The finished tracker is also a command: its DoIt runs now, and it may become the one kept for
  // undo.
  if (tracker != nullptr)
    ProcessCommand(std::move(tracker));
  // What a control's hit did in a palette (a button taking the keyboard to commit a field) does not
  // keep the keys from the document window.
  GiveKeyboardBackFromPalette();
}

void TDispatcher::RunTrackerStep(TTracker& tracker, void (TTracker::*step)())
{
  struct InStep {
    std::vector<const TTracker*>& list;
    ~InStep() { list.pop_back(); }
  };
  // Steps nest strictly, so popping the last entry always removes this one. The guard does so even
  // when the step throws; otherwise the tracker would look busy from then on and receive no more
  // events.
  fTrackersInStep.push_back(&tracker);
  InStep guard{fTrackersInStep};
  (tracker.*step)();
}

bool TDispatcher::IsInStep(const TTracker* tracker) const
{
  return std::find(fTrackersInStep.begin(), fTrackersInStep.end(), tracker) != fTrackersInStep.end();
}

// Picks up a release that came while a step was running: TrackMouseEvent records the button but
// does not finish a tracker inside its step. The pointer is compared only, since the tracker may
// be gone.
void TDispatcher::FinishIfReleased(const TTracker* tracker)
{
  if (!StillDown() && fTracker.get() == tracker && tracker != nullptr)
    FinishTracking();
}

void TDispatcher::TrackMouseEvent(const TMouseEvent& event)
{
  input::SetMouseLocation(event.where);
  input::SetModifiers(event.modifiers);
  // While a press waits to become a click or a drag, it takes the mouse events and trackers get
  // none. A release without enough movement delivers the delayed click.
  if (fDragWait.view != nullptr) {
    if (event.kind == MouseEventKind::Up) {
      input::SetMouseButton(false);
      // The wait is copied and cleared first, because the view's command may begin another wait.
      DragWait wait = fDragWait;
      fDragWait = {};
      if (IsAlive(wait.view))
        wait.view->DoMouseCommand(wait.where, wait.event);
    } else if (std::abs(event.where.v - fDragWait.event.where.v) > kDragDistance
               || std::abs(event.where.h - fDragWait.event.where.h) > kDragDistance) {
      StartDrag();
    }
    return;
  }
  if (fTracker == nullptr)
    return;
  if (event.kind == MouseEventKind::Up)
    input::SetMouseButton(false);
  // A tracker inside its own step hears nothing more until the step is over.
  if (IsInStep(fTracker.get()))
    return;
  TTracker* running = fTracker.get();
  running->SetNextPoint(event.where);
  if (event.kind == MouseEventKind::Up) {
    FinishTracking();
  } else {
    RunTrackerStep(*running, &TTracker::HandleTrackContinue);
    FinishIfReleased(running);
  }
}

// Keeps a tracker going while the mouse is held still and sends no events.
void TDispatcher::TrackTick()
{
  if (fTracker == nullptr || IsInStep(fTracker.get()) || !StillDown())
    return;
  TTracker* running = fTracker.get();
  running->SetNextPoint(GetMouseLocation());
  RunTrackerStep(*running, &TTracker::HandleTrackContinue);
  FinishIfReleased(running);
}

// Delays the press until the mouse moves or the button comes up. If the button is already up, the
// press is passed on at once as a click.
void TDispatcher::WaitForDrag(TView& view, VPoint where, const TMouseEvent& event)
{
  if (!StillDown()) {
    view.DoMouseCommand(where, const_cast<TMouseEvent&>(event));
    return;
  }
  fDragWait = {&view, where, event};
}

void TDispatcher::StartDrag()
{
  DragWait wait = fDragWait;
  fDragWait = {};
  if (!IsAlive(wait.view))
    return;
  auto session = std::make_unique<DragSession>(wait.view);
  wait.view->DoAddDragContent(*session);
  // Nothing to drag turns the press back into an ordinary mouse command.
  if (session->CountItems() == 0) {
    wait.view->DoMouseCommand(wait.where, wait.event);
    return;
  }
  fDragSession = std::move(session);
  if (std::int16_t cursor = wait.view->GetIsDraggingCursorID())
    SetCursor(cursor);
  if (WindowSystem* system = WindowSystem::Get()) {
    // The session ends when RunDrag returns. Without a window system it stays until EndDrag is
    // called.
    system->RunDrag(*fDragSession);
    EndDrag();
  }
}

void TDispatcher::EndDrag()
{
  fDragSession.reset();
}

void TDispatcher::Idle()
{
  std::uint32_t now = TickCount();
  // Starts at the longest wait; IdleHandler then lowers it for each handler that needs to be
  // called sooner.
  fHandlersNextIdle = kMaxIdleTime;
  TrackTick();
  IdleAll(now);
  ProcessPostedCommands();
  if (WindowSystem* system = WindowSystem::Get())
    system->ScheduleIdle(GetNextIdleTicks());
}

// Tracking, a waiting drag and queued commands need the next tick; otherwise the nearest handler's
// turn decides.
std::uint32_t TDispatcher::GetNextIdleTicks() const
{
  if ((fTracker != nullptr && StillDown()) || fDragWait.view != nullptr || !fQueue.empty())
    return 1;
  return fHandlersNextIdle;
}

// Calls a handler only when its interval has passed, and notes when it is next due. With a
// frequency of 30, last idle at 100 and now at 110, 10 ticks have gone by and 20 remain. A
// frequency of kMaxIdleTime means the handler is not called at all.
void TDispatcher::IdleHandler(TEventHandler& handler, std::uint32_t now)
{
  std::uint32_t frequency = handler.GetIdleFreq();
  if (frequency == kMaxIdleTime)
    return;
  std::uint32_t elapsed = now - handler.GetLastIdle();
  if (elapsed < frequency) {
    // Its turn comes later: the input that brought this call has not reached it yet.
    fHandlersNextIdle = std::min(fHandlersNextIdle, frequency - elapsed);
    return;
  }
  handler.SetLastIdle(now);
  // The lower limit of 1 keeps a handler with frequency 0 from asking for a wait of zero ticks.
  if (handler.DoIdle(IdlePhase::Continue))
    fHandlersNextIdle = std::min(fHandlersNextIdle, std::max<std::uint32_t>(frequency, 1));
}

void TDispatcher::IdleAll(std::uint32_t now)
{
  IdleHandler(*this, now);
}

// bad_alloc derives from std::exception, so it must be caught before it to be reported as lack of
// memory. Anything thrown that is neither a Failure nor a std::exception passes through.
void TDispatcher::RunProtected(const std::function<void()>& work)
{
  try {
    work();
  } catch (const Failure& failure) {
    HandleFailure(failure);
  } catch (const std::bad_alloc&) {
    HandleFailure(Failure(kMemFull));
  } catch (const std::exception&) {
    HandleFailure(Failure(kUnexpectedError));
  }
}

void TDispatcher::HandleFailure(const Failure&) {}

void TDispatcher::EnterModal(TWindow* window)
{
  fModalWindows.push_back(window);
}

void TDispatcher::LeaveModal(TWindow* window)
{
  // Searches from the newest entry, so a window entered twice loses its latest one. A reverse
  // iterator's base points one past its element, hence the step by next before erasing.
  auto it = std::find(fModalWindows.rbegin(), fModalWindows.rend(), window);
  if (it != fModalWindows.rend())
    fModalWindows.erase(std::next(it).base());
}

TApplication::TApplication(std::uint32_t mainFileType, std::uint32_t creator)
    : fMainFileType(mainFileType), fCreator(creator)
{
  gApplication = this;
  RegisterFrameworkClasses();
  // The previous server is remembered so that the destructor can put it back.
  fPreviousDialogServer = SetDialogServer(&fDialogServer);
}

// Owned objects go while gApplication still points here, so their destructors can reach the
// application. The pointer is cleared only if no other application has taken its place.
TApplication::~TApplication()
{
  fWindowsToFree.clear();
  fDocumentsToFree.clear();
  fDocuments.clear();
  fWindows.clear();
  fWindowOrder.clear();
  fActiveWindow = nullptr;
  SetDialogServer(fPreviousDialogServer);
  if (gApplication == this)
    gApplication = nullptr;
}

Signature TApplication::GetStandardSignature() const
{
  return 'appl';
}

// Each file is opened on its own, so one that fails is reported and the next is still tried. The
// list is emptied first, so a second call does not open the files again.
void TApplication::OpenInitialDocuments()
{
  std::vector<std::filesystem::path> files = std::move(fLaunchFiles);
  fLaunchFiles.clear();
  for (const auto& file : files)
    OpenOrReport(cOpen, file);
  // None of the files could be opened: the program starts as it does without files.
  if (fDocuments.empty())
    RunProtected([this] { OpenNew(cNew); });
}

CommandNumber TApplication::KindOfDocument(CommandNumber command, TFile*)
{
  return command;
}

// Answers no document, which OpenNew and OpenOld take as nothing to open.
std::unique_ptr<TDocument> TApplication::DoMakeDocument(CommandNumber, std::unique_ptr<TFile>)
{
  return nullptr;
}

std::unique_ptr<TFile> TApplication::DoMakeFile(CommandNumber)
{
  return std::make_unique<TFile>(fMainFileType, fCreator);
}

void TApplication::OpenNew(CommandNumber command)
{
  std::unique_ptr<TDocument> made = DoMakeDocument(KindOfDocument(command, nullptr), nullptr);
  if (made == nullptr)
    return;
  // The document joins the list before its views exist, so a failure in setup has to close it
  // again; the exception then goes on to the caller.
  TDocument* document = AddDocument(std::move(made));
  if (document->GetTitle().empty())
    document->SetTitle(GetFrameworkText(FrameworkText::Untitled, ++fUntitledCount));
  try {
    document->DoInitialState();
    document->DoMakeViews(false);
    document->DoPostMakeViews(false);
    document->ShowWindows();
  } catch (...) {
    document->Close(false);
    throw;
  }
}

TDocument* TApplication::OpenOld(CommandNumber command, const std::filesystem::path& path)
{
  std::unique_ptr<TFile> file = DoMakeFile(command);
  file->Specify(path);
  if (!file->Exists())
    throw Failure(kFileNotFound);
  // The kind is decided while the file is still held here, because the next call hands it over to
  // the document.
  CommandNumber kind = KindOfDocument(command, file.get());
  std::unique_ptr<TDocument> made = DoMakeDocument(kind, std::move(file));
  if (made == nullptr)
    return nullptr;
  TDocument* document = AddDocument(std::move(made));
  try {
    if (auto* fileBased = dynamic_cast<TFileBasedDocument*>(document))
      fileBased->ReadFile(false);
    document->DoMakeViews(false);
    document->DoPostMakeViews(false);
    document->ShowWindows();
  } catch (...) {
    document->Close(false);
    throw;
  }
  return document;
}

TDocument* TApplication::OpenOrReport(CommandNumber command, const std::filesystem::path& path)
{
  // A file that is already open is brought forward instead of being opened a second time.
  if (TDocument* open = FindOpenDocument(path)) {
    SelectDocument(*open);
    return open;
  }
  try {
    return OpenOld(command, path);
  } catch (const Failure& failure) {
    ReportOpenFailure(path, failure);
  } catch (const std::bad_alloc&) {
    ReportOpenFailure(path, Failure(kMemFull));
  } catch (const std::exception&) {
    ReportOpenFailure(path, Failure(kUnexpectedError));
  }
  return nullptr;
}

TDocument* TApplication::FindOpenDocument(const std::filesystem::path& path) const
{
  for (const auto& document : fDocuments) {
    auto* fileBased = dynamic_cast<TFileBasedDocument*>(document.get());
    if (fileBased == nullptr || fileBased->GetFile() == nullptr || fileBased->GetFile()->GetPath().empty())
      continue;
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths. With the error_code form, a
    // file that can no longer be reached counts as no match and does not throw.
    if (std::filesystem::equivalent(fileBased->GetFile()->GetPath(), path, ec))
      return fileBased;
  }
  return nullptr;
}

void TApplication::SelectDocument(TDocument& document)
{
  for (TWindow* window : fWindowOrder)
    if (window->GetDocument() == &document && !window->IsFloating()) {
      window->Select();
      // Returns at once, since selecting a window can reorder the list being walked.
      return;
    }
}

void TApplication::ChooseDocument(CommandNumber command)
{
  FileDialogParams params;
  params.fileTypes = GetFileTypeList();
  params.allowMultiple = true;
  GetNavSvcsFileParameters(command, params);
  for (const auto& file : GetFileDialogs().ChooseFiles(params))
    OpenOrReport(command, file);
}

std::vector<std::uint32_t> TApplication::GetFileTypeList() const
{
  return {fMainFileType};
}

void TApplication::GetNavSvcsFileParameters(CommandNumber, FileDialogParams&) {}

std::optional<std::filesystem::path> TApplication::ChooseFolderWithNavSvcs(CommandNumber command)
{
  FileDialogParams params;
  GetNavSvcsFileParameters(command, params);
  return GetFileDialogs().ChooseFolder(params);
}

TDocument* TApplication::AddDocument(std::unique_ptr<TDocument> document)
{
  fDocuments.push_back(std::move(document));
  return fDocuments.back().get();
}

// Takes the document out of the open list but keeps it alive, as the call may come from one of its
// own methods. FreeClosedObjects destroys it later. Losing the last document while the event loop
// runs ends the loop.
void TApplication::FreeDocumentLater(TDocument* document)
{
  auto it = std::find_if(fDocuments.begin(), fDocuments.end(), [document](const auto& d) { return d.get() == document; });
  if (it == fDocuments.end())
    return;
  fDocumentsToFree.push_back(std::move(*it));
  fDocuments.erase(it);
  WindowListChanged();
  if (fDocuments.empty() && IsEventLoopRunning())
    StopEventLoop();
}

TWindow* TApplication::AddWindow(std::unique_ptr<TWindow> window)
{
  fWindows.push_back(std::move(window));
  return fWindows.back().get();
}

TWindow* TApplication::GetFrontWindow() const
{
  for (TWindow* window : fWindowOrder)
    if (!window->IsFloating())
      return window;
  return nullptr;
}

TWindow* TApplication::GetWindowByIdentifier(IdentifierType id) const
{
  for (TWindow* window : fWindowOrder)
    if (window->GetIdentifier() == id)
      return window;
  return nullptr;
}

// Keeps the order front to back with floating windows ahead of the others. From F, A, B, bringing
// B forward gives F, B, A. If only floating windows are listed, the search reaches the end and the
// window goes last.
void TApplication::BringToFront(TWindow& window)
{
  std::erase(fWindowOrder, &window);
  auto position = window.IsFloating()
                      ? fWindowOrder.begin()
                      : std::find_if(fWindowOrder.begin(), fWindowOrder.end(), [](TWindow* w) { return !w->IsFloating(); });
  fWindowOrder.insert(position, &window);
  if (!window.IsFloating())
    ActivateFrontWindow();
}

void TApplication::WindowOpened(TWindow& window)
{
  BringToFront(window);
  WindowListChanged();
}

void TApplication::WindowClosed(TWindow& window)
{
  std::erase(fWindowOrder, &window);
  // Cleared before the next window is activated, so the closing window is not sent a deactivation.
  if (fActiveWindow == &window)
    fActiveWindow = nullptr;
  ActivateFrontWindow();
  // A palette or sheet that held the keys when it closed gives them back to the front window, so
  // its menus work without a click in it first.
  if (fActiveWindow != nullptr && (!IsAlive(GetTarget()) || GetTarget() == this))
    ApplicationBecameTarget();
  WindowListChanged();
}

void TApplication::ActivateFrontWindow()
{
  TWindow* front = GetFrontWindow();
  if (front == fActiveWindow)
    return;
  TWindow* old = fActiveWindow;
  // Set before either window is told, so a nested call made from their handlers sees the new state
  // and returns.
  fActiveWindow = front;
  if (old != nullptr && IsAlive(old))
    old->SetActiveState(false, true);
  if (front != nullptr)
    front->SetActiveState(true, true);
  else if (!IsAlive(GetTarget()) || dynamic_cast<TView*>(GetTarget()) != nullptr)
    ReplaceTarget(nullptr);
}

// The window's owner gives it up, either its document or the application's own list, and it is
// then parked until FreeClosedObjects.
void TApplication::FreeWindowLater(TWindow& window)
{
  std::unique_ptr<TWindow> owned;
  if (TDocument* document = window.GetDocument()) {
    owned = document->DeleteWindow(&window);
  } else {
    auto it = std::find_if(fWindows.begin(), fWindows.end(), [&window](const auto& w) { return w.get() == &window; });
    if (it != fWindows.end()) {
      owned = std::move(*it);
      fWindows.erase(it);
    }
  }
  if (owned != nullptr)
    fWindowsToFree.push_back(std::move(owned));
}

void TApplication::FreeClosedObjects()
{
  if (InModalState())
    return;
  // The lists are moved to locals, so objects parked by the destructors land in the emptied
  // members and wait for the next call. The locals are destroyed at return, documents first.
  std::vector<std::unique_ptr<TWindow>> windows = std::move(fWindowsToFree);
  std::vector<std::unique_ptr<TDocument>> documents = std::move(fDocumentsToFree);
  fWindowsToFree.clear();
  fDocumentsToFree.clear();
}

bool TApplication::DoMenuCommand(CommandNumber command)
{
  switch (command) {
    case cAboutApp:
      DoAboutBox();
      return true;
    case cNew:
      OpenNew(cNew);
      return true;
    case cOpen:
      ChooseDocument(cOpen);
      return true;
    case cQuit:
      Quit();
      return true;
    default:
      return TDispatcher::DoMenuCommand(command);
  }
}

void TApplication::DoSetupMenus()
{
  TDispatcher::DoSetupMenus();
  Enable(cAboutApp, !InModalState());
  Enable(cNew, true);
  Enable(cOpen, true);
  Enable(cQuit, !InModalState());
}

bool TApplication::MenuEvent(std::int16_t menu, std::int16_t item)
{
  CommandNumber command = GetMenuBar().GetCommand(menu, item);
  if (command == cNoCommand || !IsCommandEnabled(command))
    return false;
  bool taken = false;
  // A command that throws is reported by RunProtected and leaves taken false, so the event counts
  // as not handled.
  RunProtected([&] { taken = DispatchCommand(command); });
  return taken;
}

void TApplication::DoCommandKeyEvent(TKeyEvent& event)
{
  // The menus are brought up to date first, because MenuEvent refuses a command that is not
  // enabled. A key with no enabled menu item goes on to the target.
  SetupTheMenus();
  char16_t key = event.key != 0 ? static_cast<char16_t>(event.key) : event.GetCharacter();
  std::uint16_t modifiers = event.modifiers & (kCommandKey | kShiftKey | kOptionKey | kControlKey);
  if (auto found = GetMenuBar().FindKey(key, modifiers); found && MenuEvent(found->first, found->second))
    return;
  TDispatcher::DoCommandKeyEvent(event);
}

std::vector<CommandNumber> TDispatcher::GetPostedCommandNumbers() const
{
  std::vector<CommandNumber> numbers;
  for (const auto& command : fQueue)
    numbers.push_back(command->GetCommandNumber());
  return numbers;
}

void TApplication::ApplicationBecameTarget()
{
  if (fActiveWindow != nullptr && IsAlive(fActiveWindow))
    fActiveWindow->BecomeTarget();
}

void TApplication::AboutToLoseControl(bool)
{
  fHiddenOnLosingControl.clear();
  // Works on a copy, since a window that hides or closes may change the order.
  std::vector<TWindow*> windows = fWindowOrder;
  for (TWindow* window : windows) {
    auto* floating = dynamic_cast<TFloatWindow*>(window);
    if (floating == nullptr || !IsAlive(floating) || !floating->IsShown())
      continue;
    floating->AboutToLoseControl();
    // Only windows that hid themselves during this call are recorded, so RegainControl does not
    // bring up one that was hidden before.
    if (IsAlive(floating) && !floating->IsShown())
      fHiddenOnLosingControl.push_back(floating);
  }
}

void TApplication::RegainControl(bool)
{
  for (TWindow* window : fHiddenOnLosingControl)
    if (IsAlive(window) && window->IsOpen())
      window->Show(true, true);
  fHiddenOnLosingControl.clear();
}

bool TApplication::Quit()
{
  std::vector<TDocument*> documents;
  for (auto& d : fDocuments)
    documents.push_back(d.get());
  // Closing takes documents out of fDocuments, hence the copy. The first one that refuses stops
  // the quit; those already closed stay closed.
  for (TDocument* d : documents)
    if (IsAlive(d) && !d->Close(true))
      return false;
  StopEventLoop();
  return true;
}

void TApplication::HandleFailure(const Failure& failure)
{
  // A cancelled action is the user's own choice, so no message is shown.
  if (failure.GetError() == kUserCanceled)
    return;
  // A failure that carries its own message says what went wrong in words; the others give numbers.
  std::string text = failure.GetMessage() != 0 ? GetFrameworkText(FrameworkText::Message, failure.GetMessage()) : "";
  if (text.empty())
    text = GetFrameworkText(FrameworkText::Error, failure.GetMessage(), failure.GetError());
  GetModalRunner().ShowError(text);
}

void TApplication::ReportOpenFailure(const std::filesystem::path& path, const Failure& failure)
{
  if (failure.GetError() == kUserCanceled)
    return;
  GetModalRunner().ShowError(OpenFailureText(path, failure.GetMessage(), failure.GetError()));
}

// The application idles first, then documents, then windows with their views. Lists are copied and
// each object checked, because an idle handler may close documents or windows still to come.
void TApplication::IdleAll(std::uint32_t now)
{
  TDispatcher::IdleAll(now);
  auto idle = [this](TEventHandler& h, std::uint32_t t) { IdleHandler(h, t); };
  std::vector<TDocument*> documents;
  for (auto& d : fDocuments)
    documents.push_back(d.get());
  for (TDocument* d : documents)
    if (IsAlive(d))
      IdleHandler(*d, now);
  std::vector<TWindow*> windows = fWindowOrder;
  for (TWindow* w : windows)
    if (IsAlive(w))
      IdleTree(*w, now, idle);
}

}  // namespace platform
