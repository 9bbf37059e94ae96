// The view tree: identifiers, frames, size determiners, peers and the default behaviour of views.
#include "platform/framework/View.h"

#include "platform/framework/Application.h"
#include "platform/framework/Document.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/graphics/Port.h"

#include <algorithm>
#include <deque>

namespace platform {

namespace {

// Holds the tree of views: a view owns its subviews, points back to its superview and keeps its
// location relative to it. Changes of frame, visibility or state are recorded in the view first
// and then passed to its peer, the window system's counterpart, if there is one. Peers are made
// from the top down, as a view's peer is built on that of its superview. A backed view collects
// its invalid area and draws it into an offscreen image, which the peer then shows. Work that must
// not run during painting is queued until the outermost PaintScope ends.
TView* gFocusedView = nullptr;
// The number of PaintScopes now open; scopes nest, and work is held back while this is above zero.
int gPaintDepth = 0;
std::deque<std::function<void()>> gAfterPaint;

// An empty rectangle adds nothing. Without these tests, joining an empty area at the origin with
// {10, 20, 30, 40} would stretch the result to {0, 0, 30, 40}.
VRect UnionOf(const VRect& a, const VRect& b)
{
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

// An unknown word counts as a fixed size.
SizeDeterminer DeterminerFromWord(const std::string& word)
{
  if (word == "super")
    return SizeDeterminer::SuperView;
  if (word == "rel")
    return SizeDeterminer::RelSuperView;
  return SizeDeterminer::Fixed;
}

// Climbs from the handler towards the top, so the root itself counts as inside; null or a handler
// that isn't a view gives false.
bool IsInSubtree(const TView* root, const TEventHandler* handler)
{
  for (auto* v = dynamic_cast<const TView*>(handler); v != nullptr; v = v->GetSuperView())
    if (v == root)
      return true;
  return false;
}

}  // namespace

TView::TView() = default;

TView::TView(VPoint location, VPoint size) : fLocation(location), fSize(size) {}

// The copy takes no superview, subviews, peer or backing image from the original. If the original
// is backed, the whole extent starts out invalid, so the first update draws the copy's own image.
TView::TView(const TView& other)
    : TEventHandler(other),
      fIdentifier(other.fIdentifier),
      fReference(other.fReference),
      fHelpID(other.fHelpID),
      fDocument(other.fDocument),
      fLocation(other.fLocation),
      fSize(other.fSize),
      fHDeterminer(other.fHDeterminer),
      fVDeterminer(other.fVDeterminer),
      fShown(other.fShown),
      fEnabled(other.fEnabled),
      fDraggable(other.fDraggable),
      fDroppable(other.fDroppable),
      fBacked(other.fBacked),
      fInvalidArea(other.fBacked ? GetExtent() : VRect{})
{
}

TView::~TView()
{
  ForgetPeers();
  // These checks climb from the focused view and the target through their superviews, so they must
  // run before the subviews are cut loose below.
  if (gFocusedView != nullptr && IsInSubtree(this, gFocusedView))
    gFocusedView = nullptr;
  if (IsInSubtree(this, GetTarget()))
    ReplaceTarget(nullptr);
  if (TWindow* window = GetWindow(); window != nullptr && window != this)
    window->ForgetTargetIn(this);
  // A subview may outlast this loop only until the list is cleared; with the link cut, its own
  // destructor doesn't climb into this half-destroyed view.
  for (auto& sub : fSubViews)
    sub->fSuperView = nullptr;
  fSubViews.clear();
}

std::unique_ptr<TView> TView::Clone() const
{
  return std::unique_ptr<TView>(new TView(*this));
}

Signature TView::GetStandardSignature() const
{
  return 'view';
}

// The new view goes on top of its siblings. Its superview must be set before MakePeers, which
// looks there for the parent peer; if this view has no peer yet, the subtree gets its peers when
// MakePeers runs from above.
TView* TView::AddSubView(std::unique_ptr<TView> view)
{
  TView* added = view.get();
  added->fSuperView = this;
  fSubViews.push_back(std::move(view));
  if (fPeer != nullptr)
    added->MakePeers();
  return added;
}

// Only a direct subview can be removed; another view gives null. The caller becomes the owner, so
// dropping the result destroys the view.
std::unique_ptr<TView> TView::RemoveSubView(TView* view)
{
  auto it = std::find_if(fSubViews.begin(), fSubViews.end(), [view](const auto& p) { return p.get() == view; });
  if (it == fSubViews.end())
    return nullptr;
  // A target inside the removed subtree passes to the window, or to none, and the window forgets
  // its remembered target there, so that the keyboard doesn't return to a view that has left.
  if (IsInSubtree(view, GetTarget()))
    ReplaceTarget(GetWindow() != nullptr ? static_cast<TEventHandler*>(GetWindow()) : nullptr);
  if (TWindow* window = GetWindow())
    window->ForgetTargetIn(view);
  view->ForgetPeers();
  std::unique_ptr<TView> removed = std::move(*it);
  fSubViews.erase(it);
  removed->fSuperView = nullptr;
  Invalidate();
  return removed;
}

// Depth first, with this view tested before its subviews; if an identifier occurs twice, the first
// one met wins.
TView* TView::FindSubView(IdentifierType id)
{
  if (fIdentifier == id)
    return this;
  for (auto& sub : fSubViews)
    if (TView* found = sub->FindSubView(id))
      return found;
  return nullptr;
}

TView* TView::FindViewAt(VPoint where)
{
  // Searched from last to first, since later subviews lie on top. A point at v 30, h 40 reaches a
  // subview located at 10, 10 as 20, 30. Where no shown subview contains the point, this view is
  // the answer, even if the point is outside it.
  for (auto it = fSubViews.rbegin(); it != fSubViews.rend(); ++it) {
    TView* sub = it->get();
    if (sub->IsShown() && sub->GetFrame().Contains(where))
      return sub->FindViewAt(where - sub->GetLocation());
  }
  return this;
}

TWindow* TView::GetWindow() const
{
  const TView* root = this;
  while (root->fSuperView != nullptr)
    root = root->fSuperView;
  // The root is asked for its own answer; a plain view at the root gives null, which also ends the
  // recursion.
  return root == this ? nullptr : root->GetWindow();
}

TDocument* TView::GetDocument() const
{
  if (fDocument != nullptr)
    return fDocument;
  return fSuperView != nullptr ? fSuperView->GetDocument() : nullptr;
}

// Unhandled events climb the superviews; the topmost view passes them to its document if it has
// one, else to the application.
TEventHandler* TView::GetNextHandler() const
{
  if (fSuperView != nullptr)
    return fSuperView;
  if (TDocument* document = GetDocument())
    return document;
  return gApplication;
}

void TView::SetFrame(const VRect& frame, bool invalidate)
{
  Locate(frame.TopLeft(), invalidate);
  Resize(frame.Size(), invalidate);
}

void TView::Resize(VPoint size, bool invalidate)
{
  if (size == fSize)
    return;
  // The delta must be taken before the size is overwritten, and the new size must be in place
  // before the subviews are told, because they read it from here.
  VPoint delta = size - fSize;
  fSize = size;
  if (fPeer != nullptr)
    fPeer->FrameChanged();
  for (auto& sub : fSubViews)
    sub->SuperViewResized(delta, invalidate);
  if (invalidate)
    Invalidate();
}

// Subviews need no notice, as their locations are relative to this view.
void TView::Locate(VPoint location, bool invalidate)
{
  if (location == fLocation)
    return;
  fLocation = location;
  if (fPeer != nullptr)
    fPeer->FrameChanged();
  if (invalidate)
    Invalidate();
}

void TView::SetSizeDeterminers(SizeDeterminer h, SizeDeterminer v)
{
  fHDeterminer = h;
  fVDeterminer = v;
}

// Each axis follows its own determiner. When the superview widens from 200 to 260, a view 50 wide
// becomes 260 with SuperView, 110 with RelSuperView and stays at 50 when fixed. Negative results
// are cut to 0.
void TView::SuperViewResized(VPoint delta, bool invalidate)
{
  VPoint size = fSize;
  VPoint superSize = fSuperView != nullptr ? fSuperView->GetSize() : fSize;
  if (fHDeterminer == SizeDeterminer::SuperView)
    size.h = superSize.h;
  else if (fHDeterminer == SizeDeterminer::RelSuperView)
    size.h += delta.h;
  if (fVDeterminer == SizeDeterminer::SuperView)
    size.v = superSize.v;
  else if (fVDeterminer == SizeDeterminer::RelSuperView)
    size.v += delta.v;
  Resize({std::max(size.v, 0), std::max(size.h, 0)}, invalidate);
}

VPoint TView::LocalToGlobal(VPoint where) const
{
  // The location of the topmost view is added too. A view at 5, 5 inside one at 10, 20 under a
  // root at 100, 100 has its origin at 115, 125; GlobalToLocal subtracts the same chain.
  for (const TView* v = this; v != nullptr; v = v->fSuperView)
    where = where + v->fLocation;
  return where;
}

VPoint TView::GlobalToLocal(VPoint where) const
{
  for (const TView* v = this; v != nullptr; v = v->fSuperView)
    where = where - v->fLocation;
  return where;
}

VRect TView::LocalToGlobal(const VRect& r) const
{
  return r.Offset(LocalToGlobal(VPoint{}));
}

// A view whose own flag is set is still not visible when one of its superviews is hidden.
bool TView::IsVisible() const
{
  for (const TView* v = this; v != nullptr; v = v->fSuperView)
    if (!v->fShown)
      return false;
  return true;
}

void TView::Show(bool state, bool redraw)
{
  if (state == fShown)
    return;
  fShown = state;
  if (fPeer != nullptr)
    fPeer->ShownChanged();
  // The superview is invalidated, since it must repaint the place that a hidden view leaves.
  if (redraw && fSuperView != nullptr)
    fSuperView->InvalidateRect(GetFrame());
}

void TView::ViewEnable(bool state, bool redraw)
{
  if (state == fEnabled)
    return;
  fEnabled = state;
  if (fPeer != nullptr)
    fPeer->EnabledChanged();
  if (redraw)
    Invalidate();
}

void TView::Activate(bool activating)
{
  for (auto& sub : fSubViews)
    sub->Activate(activating);
}

void TView::Draw(Port&, const VRect&) {}

void TView::InvalidateRect(const VRect& area)
{
  // Areas add up into one enclosing rectangle, cut to the extent, until DrawBackingImage uses it.
  if (fBacked)
    fInvalidArea = UnionOf(fInvalidArea, area.Intersection(GetExtent()));
  if (fPeer != nullptr)
    fPeer->Invalidate(area);
}

void TView::Update()
{
  if (fBacked)
    DrawBackingImage();
  else if (fPeer != nullptr)
    fPeer->UpdateNow();
}

// The old image is dropped even if the state is unchanged; the next one is made when
// GetBackingImage is first asked for it.
void TView::SetBackingImage(bool state)
{
  fBacked = state;
  fBackingImage.reset();
  fInvalidArea = state ? GetExtent() : VRect{};
}

OffscreenImage* TView::GetBackingImage()
{
  if (!fBacked)
    return nullptr;
  const double ratio = ScreenPixelRatio();
  // The image is kept only while size and pixel ratio still match, so a resize or a move to a
  // screen of another density replaces it. Pointers to the earlier image must not be kept across
  // such a change.
  if (fBackingImage != nullptr && fBackingImage->Width() == fSize.h && fBackingImage->Height() == fSize.v
      && fBackingImage->PixelRatio() == ratio)
    return fBackingImage.get();
  fBackingImage = CreateOffscreenImage(fSize.h, fSize.v, false, ratio);
  // A new image has none of the old content, so the whole extent must be drawn again.
  fInvalidArea = GetExtent();
  if (fBackingImage != nullptr)
    fBackingImage->GetPort().SetFlushHandler([this] { FlushBackingImage(); });
  return fBackingImage.get();
}

void TView::DrawBackingImage()
{
  // Must come before the invalid area is read, as making a new image enlarges that area to the
  // full extent.
  OffscreenImage* image = GetBackingImage();
  if (image == nullptr || fInvalidArea.IsEmpty())
    return;
  const VRect area = fInvalidArea;
  // Cleared before Draw runs, so that an area invalidated during the drawing is kept for the next
  // update.
  fInvalidArea = {};
  Port& port = image->GetPort();
  port.Save();
  port.ClipToRect({static_cast<double>(area.left), static_cast<double>(area.top), static_cast<double>(area.right),
                   static_cast<double>(area.bottom)});
  Draw(port, area);
  port.Restore();
  FlushBackingImage();
}

void TView::FlushBackingImage(std::span<const VRect> areas)
{
  if (fPeer != nullptr && fBackingImage != nullptr)
    fPeer->ShowBackingImage(areas);
}

bool TView::Focus()
{
  gFocusedView = this;
  return true;
}

bool TView::IsFocused() const
{
  return gFocusedView == this;
}

TView* TView::GetFocusedView()
{
  return gFocusedView;
}

void TView::HandleMouseDown(VPoint where, TMouseEvent& event)
{
  // A press that may start a drag is left to the application to decide; other presses go straight
  // to DoMouseCommand.
  if (fDraggable && gApplication != nullptr && WillDrag(where)) {
    gApplication->WaitForDrag(*this, where, event);
    return;
  }
  DoMouseCommand(where, event);
}

void TView::DoMouseCommand(VPoint, TMouseEvent&) {}

bool TView::HandleCursor(VPoint where)
{
  if (fDraggable && GetWillDragCursorID() != 0 && WillDrag(where)) {
    SetCursor(GetWillDragCursorID());
    return true;
  }
  return DoSetCursor(where);
}

bool TView::DoSetCursor(VPoint)
{
  return false;
}

bool TView::BecomeTarget()
{
  // If the base refuses, neither the window's remembered target nor the keyboard focus changes.
  // Otherwise the window notes this view, so that RegainWindowTarget can return the keyboard to it
  // later.
  if (!TEventHandler::BecomeTarget())
    return false;
  if (TWindow* window = GetWindow())
    window->SetWindowTarget(this);
  if (fPeer != nullptr)
    fPeer->TakeKeyboardFocus();
  return true;
}

bool TView::WillDrag(VPoint)
{
  return false;
}

void TView::DoAddDragContent(DragSession&) {}

bool TView::WillAcceptDrop(const DragSession&)
{
  return false;
}

TDragTracker* TView::DoMakeDragTracker(DragSession&, VPoint)
{
  return nullptr;
}

TCommand* TView::DoMakeDragDropCommand(DragSession&)
{
  return nullptr;
}

// Numbers, points and sizing words missing from the description leave the present values alone,
// but the four flags are always set from it: without "hidden" the view is shown.
void TView::ReadFields(const ViewDescription& d)
{
  if (auto id = d.GetNumber("id"))
    fIdentifier = static_cast<IdentifierType>(*id);
  if (auto p = d.GetPoint("loc"))
    fLocation = *p;
  if (auto p = d.GetPoint("size"))
    fSize = {std::max(p->v, 0), std::max(p->h, 0)};
  if (auto ref = d.GetNumber("ref"))
    fReference = static_cast<std::int32_t>(*ref);
  if (auto help = d.GetNumber("help"))
    fHelpID = static_cast<std::int32_t>(*help);
  if (auto h = d.GetText("hsize"))
    fHDeterminer = DeterminerFromWord(*h);
  if (auto v = d.GetText("vsize"))
    fVDeterminer = DeterminerFromWord(*v);
  fShown = !d.HasFlag("hidden");
  fEnabled = !d.HasFlag("disabled");
  fDraggable = d.HasFlag("draggable");
  fDroppable = d.HasFlag("droppable");
}

void TView::DoPostCreate(TDocument*) {}

void TView::StateChanged()
{
  if (fPeer != nullptr)
    fPeer->StateChanged();
}

void TView::SetPeer(std::unique_ptr<ViewPeer> peer)
{
  fPeer = std::move(peer);
}

// Without a window system or a peer in the superview nothing is made, so a topmost view must get
// its peer in another way, such as SetPeer.
void TView::MakeOwnPeer()
{
  WindowSystem* system = WindowSystem::Get();
  if (system != nullptr && fSuperView != nullptr && fSuperView->fPeer != nullptr)
    fPeer = system->MakeViewPeer(*this, *fSuperView->fPeer);
}

// An existing peer is kept and the subviews are still visited, so a repeated call fills in those
// that are missing. Without a peer here the subviews can't have theirs made, and the descent
// stops.
void TView::MakePeers()
{
  if (fPeer == nullptr)
    MakeOwnPeer();
  if (fPeer == nullptr)
    return;
  for (auto& sub : fSubViews)
    sub->MakePeers();
}

// Subviews go first, so that their peers are released before the one they were built on.
void TView::ForgetPeers()
{
  for (auto& sub : fSubViews)
    sub->ForgetPeers();
  fPeer.reset();
}

PaintScope::PaintScope()
{
  ++gPaintDepth;
}

PaintScope::~PaintScope()
{
  if (--gPaintDepth > 0)
    return;
  // Work run here may itself defer more work; it runs in this same round. A window system hands it
  // to its loop, so that it never runs inside the toolkit's own paint handling.
  WindowSystem* system = WindowSystem::Get();
  while (!gAfterPaint.empty()) {
    // The work is taken off the queue before it runs; if it opens a PaintScope of its own, that
    // scope's end finds only the remaining work and doesn't run this one twice.
    std::function<void()> work = std::move(gAfterPaint.front());
    gAfterPaint.pop_front();
    if (system != nullptr)
      system->RunSoon(std::move(work));
    else
      work();
  }
}

bool PaintScope::IsPainting()
{
  return gPaintDepth > 0;
}

// Outside painting the work is done before this returns; during painting it waits its turn in the
// queue, so whatever it refers to must live until then.
void RunOutsidePaint(std::function<void()> work)
{
  if (gPaintDepth > 0)
    gAfterPaint.push_back(std::move(work));
  else
    work();
}

}  // namespace platform
