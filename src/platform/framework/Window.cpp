// Windows: opening and closing, activation, modal dialogs, keyboard defaults and pointer routing.
#include "platform/framework/Window.h"

#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/EditText.h"
#include "platform/system/Events.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Modal.h"
#include "platform/framework/PaletteKeyboard.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/WindowSystem.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Climbs from the handler through its superviews, so root counts as inside itself. A null handler,
// or one that is not a view, is in no subtree.
bool IsInSubtree(const TView* root, const TEventHandler* handler)
{
  for (auto* v = dynamic_cast<const TView*>(handler); v != nullptr; v = v->GetSuperView())
    if (v == root)
      return true;
  return false;
}

// Depth first, a view before its subviews. A hidden or disabled view cuts off everything below it,
// even subviews that are themselves shown and enabled.
TView* FirstKeyboardTarget(TView& view)
{
  if (!view.IsShown() || !view.IsViewEnabled())
    return nullptr;
  if (view.IsKeyboardTarget())
    return &view;
  for (auto& sub : view.GetSubViews())
    if (TView* found = FirstKeyboardTarget(*sub))
      return found;
  return nullptr;
}

// Same order and same pruning as FirstKeyboardTarget, so the first entry is the view that function
// would find. This order is the Tab order.
void CollectKeyboardTargets(TView& view, std::vector<TView*>& found)
{
  if (!view.IsShown() || !view.IsViewEnabled())
    return;
  if (view.IsKeyboardTarget())
    found.push_back(&view);
  for (auto& sub : view.GetSubViews())
    CollectKeyboardTargets(*sub, found);
}

// A field entered from the keyboard (its dialog opening on it, or Tab) has its whole text selected,
// so that typing replaces the value it suggests; a click in a field places the caret instead.
void EnterFromKeyboard(TView& view)
{
  // The view may refuse to become the target; its selection is then left as it was.
  if (!view.BecomeTarget())
    return;
  if (auto* field = dynamic_cast<TEditText*>(&view))
    field->SelectAll();
}

}  // namespace

TWindow::TWindow() = default;

TWindow::TWindow(VPoint location, VPoint size) : TView(location, size) {}

// Copies the settings but none of the running state. A clone starts closed, inactive, not modal
// and not yet adapted, with no zoom to return to, and with no target or cursor view pointing into
// the tree of the original.
TWindow::TWindow(const TWindow& other)
    : TView(other),
      fTitle(other.fTitle),
      fFloating(other.fFloating),
      fClosable(other.fClosable),
      fResizable(other.fResizable),
      fClosesDocument(other.fClosesDocument),
      fFreeOnClosing(other.fFreeOnClosing),
      fBorderless(other.fBorderless),
      fAdaptOnOpen(other.fAdaptOnOpen),
      fMinSize(other.fMinSize),
      fMaxSize(other.fMaxSize),
      fDefaultButton(other.fDefaultButton),
      fCancelButton(other.fCancelButton),
      fDismissers(other.fDismissers)
{
}

// A window destroyed while still open is reported here, so that the application hears of its end.
// After Close, fOpen is false and there is no second report.
TWindow::~TWindow()
{
  if (fOpen && gApplication != nullptr)
    gApplication->WindowClosed(*this);
}

std::unique_ptr<TView> TWindow::Clone() const
{
  return std::unique_ptr<TView>(new TWindow(*this));
}

Signature TWindow::GetStandardSignature() const
{
  return 'wind';
}

void TWindow::SetTitle(const std::string& title)
{
  fTitle = title;
  if (WindowPeer* peer = GetWindowPeer())
    peer->TitleChanged();
}

WindowPeer* TWindow::GetWindowPeer() const
{
  // The unchecked cast relies on MakeOwnPeer, which gives a window the peer made by
  // MakeWindowPeer. Callers must expect null, as there is no peer before opening or without a
  // window system.
  return static_cast<WindowPeer*>(GetPeer());
}

void TWindow::MakeOwnPeer()
{
  if (WindowSystem* system = WindowSystem::Get())
    SetPeer(system->MakeWindowPeer(*this));
}

void TWindow::Open()
{
  // Opening an open window just brings it forward; no second peer is made and the application is
  // not told again.
  if (fOpen) {
    Select();
    return;
  }
  fOpen = true;
  // Done before MakePeers, so that the native window is made from the adapted frame.
  if (fAdaptOnOpen && !fAdapted) {
    fAdapted = true;
    AdaptToScreen();
  }
  // The check below needs the peer made here. VPoint takes the vertical part first: with the
  // desktop's top at 0 and a structure frame starting at -22, above is 22 and the window moves
  // down by 22.
  MakePeers();
  // Only once it has a native window does a window know the title bar the window manager adds;
  // one placed at the top of the screen is moved down so that its title bar, by which it is
  // moved, can be reached.
  if (!fBorderless && GetWindowPeer() != nullptr)
    if (int above = GetDesktopBounds().top - GetStructureFrame().top; above > 0)
      Locate(GetLocation() + VPoint{above, 0}, false);
  if (gApplication != nullptr)
    gApplication->WindowOpened(*this);
  Select();
}

void TWindow::Close()
{
  if (!fOpen)
    return;
  // Cleared before anything else is called, so a nested Close returns at once and a Select during
  // the closing does nothing.
  fOpen = false;
  bool wasActive = fActive;
  // The keyboard target is let go while the tree is still whole, but only when it lies in this
  // window; a target elsewhere is kept.
  if (IsInSubtree(this, GetTarget()))
    ReplaceTarget(nullptr);
  ForgetPeers();
  if (wasActive)
    SetActiveState(false, false);
  if (gApplication != nullptr) {
    // The window leaves its document first: whatever the application updates when it hears of the
    // close (the window menu, the other windows' titles) no longer counts it.
    if (fFreeOnClosing)
      gApplication->FreeWindowLater(*this);
    gApplication->WindowClosed(*this);
  }
}

void TWindow::GoAwayByUser()
{
  // A dialog being answered is closed the way its Cancel button closes it.
  if (fModal && !fDismissed && gApplication != nullptr && gApplication->GetModalWindow() == this) {
    // This only records the answer, which is 0 when no cancel button is set. The window is not
    // closed here.
    Dismiss(fCancelButton);
    return;
  }
  TDocument* document = GetDocument();
  // With fClosesDocument false and two document windows, only this one closes; once it is the last
  // (1 <= 1), the document closes instead. A floating window leaves the document alone.
  if (document != nullptr && !fFloating && (fClosesDocument || document->CountDocumentWindows() <= 1)) {
    document->CloseByUser();
    return;
  }
  Close();
}

void TWindow::Select()
{
  if (!fOpen)
    return;
  if (gApplication != nullptr)
    gApplication->BringToFront(*this);
  if (WindowPeer* peer = GetWindowPeer())
    peer->BringToFront(!fFloating);
}

void TWindow::TakeActivation()
{
  if (!fOpen || gApplication == nullptr)
    return;
  if (gApplication->GetFrontWindow() != this)
    gApplication->BringToFront(*this);
  else
    RegainTargetOnReturn(*this);
}

void TWindow::SetActiveState(bool activating, bool)
{
  // Activate runs on a real change only, so repeated reports of the same state have no effect.
  if (fActive == activating)
    return;
  fActive = activating;
  // The target comes back before Activate, so views being activated already find it in place.
  if (activating)
    RegainWindowTarget(*this);
  Activate(activating);
}

VRect TWindow::GetStructureFrame() const
{
  if (WindowPeer* peer = GetWindowPeer())
    return peer->GetStructureFrame();
  return GetFrame();
}

void TWindow::ForceOnScreen()
{
  VRect desk = GetDesktopBounds();
  VRect structure = GetStructureFrame();
  // Locate takes the view's own corner, not that of the title bar. If the structure frame starts
  // at v = -10 and the view at v = 12, the offset is 22; KeepWithin answers 0 and the view goes to
  // 22.
  VPoint offset = GetLocation() - structure.TopLeft();
  Locate(KeepWithin(structure, desk) + offset, false);
}

VPoint KeepWithin(const VRect& frame, const VRect& area)
{
  // In an area from 0 to 100, a frame 30 high at 90 gives min(90, 70) = 70. One 120 high gives at
  // most -20, which the outer max raises to 0; swapping min and max would push its top out of the
  // area.
  return {std::max(area.top, std::min(frame.top, area.bottom - frame.Height())),
          std::max(area.left, std::min(frame.left, area.right - frame.Width()))};
}

void TWindow::Center(bool horizontally, bool vertically, bool forDialog)
{
  // A dialog is placed over the front window's frame. The desktop stands in when there is no other
  // front window, since a window cannot be centred over itself.
  VRect area = GetDesktopBounds();
  if (forDialog && gApplication != nullptr)
    if (TWindow* front = gApplication->GetFrontWindow(); front != nullptr && front != this)
      area = front->GetStructureFrame();
  VRect structure = GetStructureFrame();
  VPoint offset = GetLocation() - structure.TopLeft();
  VPoint location = GetLocation();
  const VPoint corner = forDialog ? DialogPlaceOver(area, structure.Size())
                                  : VPoint{area.top + (area.Height() - structure.Height()) / 2,
                                           area.left + (area.Width() - structure.Width()) / 2};
  // An axis not asked for keeps its present coordinate.
  if (horizontally)
    location.h = corner.h + offset.h;
  if (vertically)
    location.v = corner.v + offset.v;
  Locate(location, false);
}

VPoint DialogPlaceOver(const VRect& over, VPoint size)
{
  // Over a frame with top 100 and height 600, a dialog 300 high starts at 100 + 300 / 3 = 200. A
  // dialog higher than the frame gets a negative share and starts above it.
  return {over.top + (over.Height() - size.v) / 3, over.left + (over.Width() - size.h) / 2};
}

VRect TWindow::GetStandardStateFrame(const VRect&) const
{
  // Answering the whole desktop makes ZoomByUser leave maximising to the window system. An
  // override that answers another frame switches on the framework's own zooming.
  return GetDesktopBounds();
}

namespace {

// A frame the window manager placed differs from the one asked for by a border's width at most.
bool SameFrame(const VRect& a, const VRect& b)
{
  constexpr std::int32_t kBorder = 4;
  return std::abs(a.top - b.top) <= kBorder && std::abs(a.left - b.left) <= kBorder
         && std::abs(a.bottom - b.bottom) <= kBorder && std::abs(a.right - b.right) <= kBorder;
}

}  // namespace

bool TWindow::ZoomByUser(const VRect& userFrame)
{
  const VRect standard = GetStandardStateFrame(userFrame);
  if (standard == GetDesktopBounds()) {
    // The earlier zoom is forgotten, so that its frame is not later mistaken for one to go back
    // from.
    fZoomedFrame.reset();
    return false;
  }
  // The borders and handle the window manager draws beside and below the structure frame fit in the
  // standard state too; reaching past the desktop, the window would be pushed back over the palettes.
  const VRect structure = GetStructureFrame();
  const VRect outer = GetWindowPeer() != nullptr ? GetWindowPeer()->GetOuterFrame() : structure;
  // With the structure's left edge at 100 and the outer one at 96, the target starts 4 further
  // right; the right and bottom edges are pulled in the same way. The top is not adjusted.
  const VRect target{standard.top, standard.left + (structure.left - outer.left),
                     standard.bottom - (outer.bottom - structure.bottom),
                     standard.right - (outer.right - structure.right)};
  // Decided from the frame before maximising, since LeaveMaximised may change the current one.
  const bool back = fZoomedFrame && SameFrame(userFrame, *fZoomedFrame);
  if (WindowPeer* peer = GetWindowPeer())
    peer->LeaveMaximised();
  if (back) {
    // The frame it had, as it had it: the title bar's height plays no part, whatever the window
    // manager draws around a window it has just let go of.
    Locate(fUserFrame.TopLeft(), false);
    Resize(fUserFrame.Size(), true);
    fZoomedFrame.reset();
  } else {
    fUserFrame = userFrame;
    SetStructureFrame(target);
    // Records the frame actually reached rather than target, because the size limits may have
    // changed it and because userFrame is also a frame without the title bar.
    fZoomedFrame = GetFrame();
  }
  return true;
}

void TWindow::SetStructureFrame(const VRect& frame)
{
  const VRect structure = GetStructureFrame();
  // What the title bar and borders add. With 22 for the title bar, a frame 600 high leaves 578 for
  // the view, and the limits apply to that 578.
  const VPoint decoration = structure.Size() - GetSize();
  VPoint size = frame.Size() - decoration;
  // std::clamp needs its lower bound not to exceed the upper one. The inner max ensures this, and
  // the minimum wins when the limits cross.
  size.v = std::clamp(size.v, fMinSize.v, std::max(fMinSize.v, fMaxSize.v));
  size.h = std::clamp(size.h, fMinSize.h, std::max(fMinSize.h, fMaxSize.h));
  Locate(frame.TopLeft() + (GetLocation() - structure.TopLeft()), false);
  Resize(size, true);
}

void TWindow::SetResizeLimits(VPoint minSize, VPoint maxSize)
{
  fMinSize = minSize;
  fMaxSize = maxSize;
  if (ViewPeer* peer = GetPeer())
    peer->FrameChanged();
}

// Both fields are plain pointers, so they must be cleared before the views in the subtree go away.
// The root of the subtree counts too.
void TWindow::ForgetTargetIn(TView* subtree)
{
  if (IsInSubtree(subtree, fWindowTarget))
    fWindowTarget = nullptr;
  if (IsInSubtree(subtree, fCursorView))
    fCursorView = nullptr;
}

TView* TWindow::FindFirstKeyboardTarget() const
{
  // The search starts at the window itself, so a hidden or disabled window answers null.
  return FirstKeyboardTarget(*const_cast<TWindow*>(this));
}

CommandNumber TWindow::PoseModally()
{
  bool wasModal = fModal;
  fModal = true;
  // Remembered before the window opens and takes the keyboard, to be given back after the run.
  TEventHandler* oldTarget = GetTarget();
  // Cleared before the run, so that an answer from an earlier posing is not taken for this one.
  fDismissed = false;
  fDismisser = 0;
  if (gApplication != nullptr)
    gApplication->EnterModal(this);
  // Called on both the normal and the exception path, so the application does not stay in the
  // modal state. An exception skips giving the old target back.
  auto restore = [&] {
    if (gApplication != nullptr)
      gApplication->LeaveModal(this);
    fModal = wasModal;
  };
  try {
    // A dialog its caller has not placed opens over the window it belongs to, where the person
    // is looking, rather than wherever the window manager puts a window without a place.
    if (!IsOpen() && GetLocation() == VPoint{})
      Center(true, true, true);
    Open();
    Select();
    if (TView* first = FindFirstKeyboardTarget())
      EnterFromKeyboard(*first);
    CommandNumber answer = GetModalRunner().RunModal(*this);
    // A recorded dismissal wins; the runner's answer counts only when no control has dismissed the
    // dialog.
    if (!fDismissed)
      Dismiss(static_cast<IdentifierType>(answer));
  } catch (...) {
    restore();
    throw;
  }
  // The old target may have been destroyed during the run, so it is checked before use.
  if (IsAlive(oldTarget) && oldTarget != GetTarget())
    oldTarget->BecomeTarget();
  restore();
  return static_cast<CommandNumber>(fDismisser);
}

bool TWindow::IsDismisser(IdentifierType id) const
{
  // 0 means that no button is set. Without this test, a control with identifier 0 would match an
  // unset default or cancel button.
  return id != 0 && (id == fDefaultButton || id == fCancelButton || fDismissers.contains(id));
}

void TWindow::Dismiss(IdentifierType id)
{
  fDismissed = true;
  fDismisser = id;
}

void TWindow::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // The first dismissing hit stands, as later ones fail the fDismissed test. The event still goes
  // on to TView either way.
  if (fModal && !fDismissed && eventNumber == mButtonHit)
    if (auto* view = dynamic_cast<TView*>(source); view != nullptr && IsDismisser(view->GetIdentifier()))
      Dismiss(view->GetIdentifier());
  TView::DoEvent(eventNumber, source, event);
}

bool TWindow::PressButton(IdentifierType id)
{
  // An unset id, an unknown one or a view that is not a control all end as null, and the false
  // answer lets the caller pass the key on.
  auto* control = dynamic_cast<TControl*>(id != 0 ? FindSubView(id) : nullptr);
  if (control == nullptr || !control->IsVisible() || !control->IsViewEnabled())
    return false;
  control->SimulateHit();
  return true;
}

bool TWindow::TakeCancelKey(const TKeyEvent& event)
{
  char16_t c = event.GetCharacter();
  return (c == kEscapeChar || (c == u'.' && event.Has(kCommandKey))) && PressButton(fCancelButton);
}

void TWindow::DoKeyEvent(TKeyEvent& event)
{
  char16_t c = event.GetCharacter();
  if ((c == kReturnChar || c == kEnterChar) && PressButton(fDefaultButton))
    return;
  if (TakeCancelKey(event))
    return;
  if (c == kTabChar) {
    std::vector<TView*> fields;
    CollectKeyboardTargets(*this, fields);
    if (!fields.empty()) {
      auto it = std::find(fields.begin(), fields.end(), GetTarget());
      std::ptrdiff_t n = static_cast<std::ptrdiff_t>(fields.size());
      // With three fields, Tab on the last gives 2 + 1 = 3, which wraps to 0; Shift-Tab on the
      // first gives 0 + 2 = 2. Adding n - 1 avoids a negative index. When the target is not among
      // the fields, both start at the first.
      std::ptrdiff_t index = it == fields.end() ? 0 : (it - fields.begin()) + (event.Has(kShiftKey) ? n - 1 : 1);
      EnterFromKeyboard(*fields[static_cast<std::size_t>(index % n)]);
      return;
    }
  }
  TView::DoKeyEvent(event);
}

bool TWindow::DoMenuCommand(CommandNumber command)
{
  if (command == cClose && fClosable) {
    GoAwayByUser();
    return true;
  }
  return TView::DoMenuCommand(command);
}

void TWindow::DoSetupMenus()
{
  // The inherited setup runs first, so that the settings below have the last word.
  TView::DoSetupMenus();
  if (fModal) {
    Enable(cQuit, false);
    return;
  }
  Enable(cClose, fClosable);
}

bool TWindow::HandleMouseEvent(TMouseEvent& event)
{
  input::SetMouseLocation(event.where);
  input::SetModifiers(event.modifiers);
  switch (event.kind) {
    case MouseEventKind::Down: {
      // A press outside the modal window is used up with a beep, before it can select a window or
      // count as a click.
      if (gApplication != nullptr && gApplication->InModalState() && gApplication->GetModalWindow() != this) {
        Beep();
        return true;
      }
      if (!fFloating && gApplication != nullptr && gApplication->GetFrontWindow() != this)
        Select();
      if (gApplication != nullptr)
        event.clickCount = gApplication->CountClicks(event);
      HandleMouseDown(GlobalToLocal(event.where), event);
      // Handling the press may have destroyed this window, so it is checked before being touched
      // again.
      if (fFloating && IsAlive(this))
        GiveKeyboardBackAfterClick(*this, event.where);
      return true;
    }
    case MouseEventKind::Moved: {
      TView* setter = nullptr;
      // Goes from the view under the pointer outwards, and the first view that handles the cursor
      // wins. Each view gets the point in its own coordinates.
      for (TView* view = FindViewAt(GlobalToLocal(event.where)); view != nullptr && setter == nullptr; view = view->GetSuperView())
        if (view->HandleCursor(view->GlobalToLocal(event.where)))
          setter = view;
      // The previous view is told before the new one is stored, because PointerLeft clears
      // fCursorView.
      if (setter != fCursorView)
        PointerLeft();
      fCursorView = setter;
      if (setter == nullptr)
        SetCursor(0);
      return true;
    }
    default:
      return false;
  }
}

void TWindow::HandleMouseDown(VPoint where, TMouseEvent& event)
{
  TView* view = FindViewAt(where);
  // The climb goes on past enabled views, so the outermost disabled one decides. If C lies in B
  // and B in a disabled A directly in the window, a press on C goes to the window itself.
  for (TView* v = view; v != nullptr && v != this; v = v->GetSuperView())
    if (!v->IsViewEnabled())
      view = v->GetSuperView();
  // The window handles its own press here; passing it to view->HandleMouseDown would call this
  // method again without end.
  if (view == nullptr || view == this) {
    DoMouseCommand(where, event);
    return;
  }
  view->HandleMouseDown(view->GlobalToLocal(event.where), event);
}

bool TWindow::HandleWindowEvent(WindowEventKind)
{
  return false;
}

void TWindow::SendMouseMovedEvent()
{
  if (!fOpen)
    return;
  TMouseEvent moved;
  moved.kind = MouseEventKind::Moved;
  moved.where = GetMouseLocation();
  moved.modifiers = CurrentModifiers();
  moved.when = TickCount();
  HandleMouseEvent(moved);
}

void TWindow::PointerLeft()
{
  TView* left = fCursorView;
  // Cleared before the call, so that nothing run by DoUnsetCursor finds the old view still
  // recorded. The view may be gone already, hence the check.
  fCursorView = nullptr;
  if (IsAlive(left))
    left->DoUnsetCursor();
}

void TWindow::ReadFields(const ViewDescription& d)
{
  TView::ReadFields(d);
  if (auto title = d.GetText("title"))
    fTitle = *title;
  // A flag is set either way: its absence also overwrites what the constructor or an earlier
  // setter chose. The numbers, points and title change only when the description gives them.
  fClosable = !d.HasFlag("noclose");
  fResizable = d.HasFlag("resizable");
  fModal = d.HasFlag("modal");
  fBorderless = d.HasFlag("borderless");
  // fFloating comes from the constructor, so a floating window does not close its document even
  // without "keepdoc".
  fClosesDocument = !d.HasFlag("keepdoc") && !fFloating;
  fFreeOnClosing = !d.HasFlag("nofree");
  fAdaptOnOpen = d.HasFlag("adapt");
  if (auto id = d.GetNumber("default"))
    fDefaultButton = static_cast<IdentifierType>(*id);
  if (auto id = d.GetNumber("cancel"))
    fCancelButton = static_cast<IdentifierType>(*id);
  if (auto p = d.GetPoint("minsize"))
    fMinSize = *p;
  if (auto p = d.GetPoint("maxsize"))
    fMaxSize = *p;
}

TFloatWindow::TFloatWindow()
{
  SetFloating(true);
  SetClosesDocument(false);
}

TFloatWindow::TFloatWindow(VPoint location, VPoint size) : TWindow(location, size)
{
  SetFloating(true);
  SetClosesDocument(false);
}

std::unique_ptr<TView> TFloatWindow::Clone() const
{
  return std::unique_ptr<TView>(new TFloatWindow(*this));
}

Signature TFloatWindow::GetStandardSignature() const
{
  return 'flwn';
}

TCloseWindowCommand::TCloseWindowCommand(TWindow* window)
    : TCommand(cClose, window, false, false, nullptr), fWindow(window)
{
}

void TCloseWindowCommand::DoIt()
{
  // The window may have been freed between posting and running. Close is called directly, so the
  // document stays open even when this was its last window.
  if (TEventHandler::IsAlive(fWindow))
    fWindow->Close();
}

}  // namespace platform
