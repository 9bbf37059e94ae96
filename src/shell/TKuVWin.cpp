// The document window: pointer and wheel routing, status line, activation and layout on resize.
#include "shell/TKuVWin.h"

#include "drawing/TDessin.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/WindowSystem.h"
#include "shell/PaletteLayout.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr RGBColor kStatusAlert{65535, 48059, 48059};
constexpr RGBColor kStatusNormal{65535, 65535, 43690};

std::int32_t Clamp32(double v)
{
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), 1.0, static_cast<double>(INT32_MAX)));
}

}  // namespace

std::pair<std::int32_t, std::int32_t> WheelScale(std::int32_t a, std::int32_t b, bool zoomIn)
{
  double r = static_cast<double>(a) / b;
  r = zoomIn ? r * 110 / 100 : r * 90 / 100;
  // A tiny ratio would overflow the 32-bit pair: both numbers stay within 1 and 2^31 - 1.
  if (r > 10)
    return {Clamp32(r), 1};
  if (r > 1)
    return {Clamp32(r * 10), 10};
  if (r > 0.1)
    return {10, Clamp32(10 / r)};
  return {1, Clamp32(1 / r)};
}

platform::VRect StaggeredFrame(platform::VRect frame, const std::vector<platform::VPoint>& taken,
                               platform::VRect screen)
{
  constexpr platform::VPoint kStep{22, 22};
  const platform::VPoint size{frame.Height(), frame.Width()};
  const auto isTaken = [&](platform::VPoint at) { return std::find(taken.begin(), taken.end(), at) != taken.end(); };
  platform::VPoint at = frame.TopLeft();
  for (std::size_t n = 0; n < taken.size() && isTaken(at); ++n) {
    at = at + kStep;
    if (at.v + size.v / 4 > screen.bottom || at.h + size.h / 4 > screen.right) {
      at = frame.TopLeft();
      break;
    }
  }
  platform::VPoint limited{std::min(size.v, std::max(screen.bottom - at.v, size.v / 4)),
                           std::min(size.h, std::max(screen.right - at.h, size.h / 4))};
  return platform::VRect::FromLocationSize(at, limited);
}

platform::VRect ZoomedFrame(platform::VRect desk, std::int32_t band, const std::vector<platform::VRect>& palettes,
                            std::optional<platform::VRect> tools)
{
  // The window manager may place a palette a border's width off the desk's edge.
  constexpr std::int32_t kSlack = 4;
  // Room below the palettes for a palette of a document opened meanwhile to take its place among them
  // with its gap: measured before the window manager frames it, a palette counts a title bar of the
  // style's height, up to another gap's worth taller than the one it gets.
  constexpr std::int32_t kBelow = 2 * kPaletteGap;
  platform::VRect frame = desk;
  for (bool moved = true; moved;) {
    moved = false;
    for (const platform::VRect& palette : palettes)
      if (palette.top < frame.top + band && palette.bottom > frame.top && palette.left < frame.right
          && palette.right > frame.left) {
        frame.top = palette.bottom + kBelow;
        moved = true;
      }
  }
  if (tools && tools->left <= desk.left + kSlack && tools->bottom > frame.top && tools->top < frame.bottom)
    frame.left = std::max(frame.left, tools->right + kPaletteGap);
  // Palettes stacked far down the screen, each reaching into the band below the one above: a window
  // squeezed under them all, or pushed off the bottom, is of no use; it fills the desk instead.
  if (frame.Height() < desk.Height() / 2 || frame.Width() < desk.Width() / 2)
    return desk;
  return frame;
}

TKuVWin::TKuVWin() = default;

void TKuVWin::Open()
{
  const bool opening = !IsOpen();
  platform::TWindow::Open();
  // Staggered once the window knows its place on the desktop (it may have been moved down from
  // under the top edge), as the other windows do.
  if (!opening || platform::gApplication == nullptr)
    return;
  std::vector<platform::VPoint> taken;
  for (const auto& document : platform::gApplication->GetDocuments())
    for (const auto& window : document->GetWindows())
      if (window.get() != this && window->IsOpen() && window->GetIdentifier() == 'WIND')
        taken.push_back(window->GetLocation());
  const platform::VRect frame = StaggeredFrame(GetFrame(), taken, platform::GetMainScreenBounds());
  if (frame.TopLeft() != GetLocation())
    Locate(frame.TopLeft(), true);
  if (frame.Height() != GetFrame().Height() || frame.Width() != GetFrame().Width())
    Resize({frame.Height(), frame.Width()}, true);
}

std::unique_ptr<platform::TView> TKuVWin::Clone() const
{
  return std::unique_ptr<platform::TView>(new TKuVWin(*this));
}

void TKuVWin::DoPostCreate(platform::TDocument* document)
{
  platform::TWindow::DoPostCreate(document);
  // Closing one of several drawing windows leaves the document open.
  SetClosesDocument(false);
}

void TKuVWin::GoAwayByUser()
{
  platform::TDocument* document = GetDocument();
  int drawingWindows = 0;
  if (document != nullptr)
    for (const auto& window : document->GetWindows())
      if (window->IsOpen() && dynamic_cast<TKuVWin*>(window.get()) != nullptr)
        ++drawingWindows;
  if (drawingWindows <= 1 && document != nullptr) {
    document->CloseByUser();
    return;
  }
  Close();
}

void TKuVWin::Close()
{
  if (TKuvDoc* doc = GetKuvDoc(); doc != nullptr && IsOpen())
    doc->ForgetDrawingWindow(*this);
  platform::TWindow::Close();
}

TKuVView* TKuVWin::GetDrawingView() const
{
  return dynamic_cast<TKuVView*>(const_cast<TKuVWin*>(this)->FindSubView('VKUV'));
}

TKuvDoc* TKuVWin::GetKuvDoc() const
{
  return dynamic_cast<TKuvDoc*>(GetDocument());
}

bool TKuVWin::HandleMouseEvent(platform::TMouseEvent& event)
{
  TKuVView* view = GetDrawingView();
  if (platform::gApplication != nullptr && platform::gApplication->InModalState()
      && platform::gApplication->GetModalWindow() != this) {
    if (view != nullptr)
      view->KillOverlayWindow();
    return true;
  }
  if (TKuvDoc* doc = GetKuvDoc())
    doc->AutoSave();
  switch (event.kind) {
    case platform::MouseEventKind::Down:
      if (view != nullptr)
        view->ResetOverlayWindow();
      break;
    case platform::MouseEventKind::Moved:
      // The cross-hair follows the pointer in the active document window, also while a palette's
      // field has the keyboard, and goes with it when it leaves the view.
      if (view != nullptr && IsActive()) {
        platform::VPoint local = view->GlobalToLocal(event.where);
        view->DoReticule(CLongPoint_AC{local.v, local.h}, false);
      }
      break;
    case platform::MouseEventKind::Wheel:
      WheelZoom(event.wheelDelta);
      return true;
    default:
      break;
  }
  return platform::TWindow::HandleMouseEvent(event);
}

void TKuVWin::WheelZoom(std::int32_t delta)
{
  TKuVView* view = GetDrawingView();
  TKuvDoc* doc = GetKuvDoc();
  if (view == nullptr || view->PeekDessin() == nullptr)
    return;
  TDessin* drawing = view->PeekDessin();
  XPoint2 M = drawing->GetOrigin();
  XPoint2 L = M;
  if (doc != nullptr && doc->FonctionActive() != nullptr)
    L = doc->FonctionActive()->GetLastPntP();
  bool in = delta >= 0;
  double f = in ? 10.0 / 100 : 10.0 / -100;
  M.x += (L.x - M.x) * f;
  M.y += (L.y - M.y) * f;
  auto [a, b] = WheelScale(drawing->GetNumerator(), drawing->GetDenominator(), in);
  drawing->SetScale(&M, a, b, 0);
  view->UpdateScrolls();
  view->InvalidateAll(1, 0);
  view->Update();
  view->SendMouseMovedEvent();
}

bool TKuVWin::HandleWindowEvent(platform::WindowEventKind kind)
{
  switch (kind) {
    case platform::WindowEventKind::Showing:
      if (TKuVView* view = GetDrawingView())
        view->SetRedrawArea();
      return true;
    case platform::WindowEventKind::Collapsed:
      if (TKuvDoc* doc = GetKuvDoc())
        doc->DisactivateFloatWindow();
      return platform::TWindow::HandleWindowEvent(kind);
    case platform::WindowEventKind::Expanded:
      Activate(true);
      return platform::TWindow::HandleWindowEvent(kind);
  }
  return platform::TWindow::HandleWindowEvent(kind);
}

void TKuVWin::SetActiveState(bool activating, bool redraw)
{
  if (activating == IsActive())
    return;
  platform::TWindow::SetActiveState(activating, redraw);
  if (activating) {
    if (TKuVView* view = GetDrawingView())
      view->BecomeTarget();
  } else if (platform::gApplication != nullptr) {
    // Keys and commands go to the application until another window becomes active.
    platform::gApplication->BecomeTarget();
  }
}

void TKuVWin::Activate(bool activating)
{
  platform::TWindow::Activate(activating);
  TKuvDoc* doc = GetKuvDoc();
  if (doc == nullptr || platform::gApplication == nullptr)
    return;
  if (activating) {
    doc->ActivateFloatWindow(this);
    return;
  }
  // Another window of the same document leaves the palettes alone.
  platform::TWindow* front = platform::gApplication->GetFrontWindow();
  if (front != nullptr && front->GetDocument() != doc)
    doc->DisactivateFloatWindow();
}

void TKuVWin::AdaptToScreen()
{
  // The window is laid out for the screen it opens on; it is not scaled from an older screen size.
  SetAdapted(true);
}

platform::VRect TKuVWin::GetStandardStateFrame(const platform::VRect& userFrame) const
{
  const platform::VRect desk = platform::TWindow::GetStandardStateFrame(userFrame);
  std::vector<platform::VRect> palettes;
  if (platform::gApplication != nullptr)
    for (platform::TWindow* window : platform::gApplication->GetWindowList())
      if (window->IsFloating() && window->IsOpen() && window->IsShown() && !window->IsBorderless())
        palettes.push_back(window->GetStructureFrame());
  std::optional<platform::VRect> tools;
  if (TKuvDoc* doc = GetKuvDoc())
    if (platform::TWindow* palette = doc->GetPalTool();
        palette != nullptr && palette->IsOpen() && palette->IsShown())
      tools = palette->GetStructureFrame();
  return ZoomedFrame(desk, GetLocation().v - GetStructureFrame().top, palettes, tools);
}

void TKuVWin::AfficheMessage(std::string_view text)
{
  auto* status = dynamic_cast<platform::TStaticText*>(FindSubView('mess'));
  if (status == nullptr)
    return;
  status->SetText(std::string(text.substr(0, std::min(text.size(), kStatusLineMax))), true);
  status->Update();
}

void TKuVWin::SetCouleurMessage(bool alert)
{
  if (auto* status = dynamic_cast<platform::TStaticText*>(FindSubView('mess')))
    status->SetBackground(alert ? kStatusAlert : kStatusNormal, true);
}

TKuVWinView::TKuVWinView() = default;

std::unique_ptr<platform::TView> TKuVWinView::Clone() const
{
  return std::unique_ptr<platform::TView>(new TKuVWinView(*this));
}

void TKuVWinView::Resize(platform::VPoint size, bool invalidate)
{
  platform::VPoint old = GetSize();
  platform::TView::Resize(size, invalidate);
  Adjust({GetSize().v - old.v, GetSize().h - old.h});
}

void TKuVWinView::Adjust(platform::VPoint delta)
{
  if (delta.v == 0 && delta.h == 0)
    return;
  auto grow = [this](platform::IdentifierType id, std::int32_t dv, std::int32_t dh) {
    if (platform::TView* v = FindSubView(id))
      v->Resize({v->GetSize().v + dv, v->GetSize().h + dh}, true);
  };
  auto move = [this](platform::IdentifierType id, std::int32_t dv, std::int32_t dh) {
    if (platform::TView* v = FindSubView(id))
      v->Locate({v->GetLocation().v + dv, v->GetLocation().h + dh}, true);
  };
  grow('VKUV', delta.v, delta.h);
  // The status line runs along the bottom edge, so it goes down with it.
  grow('mess', 0, delta.h);
  move('mess', delta.v, 0);
  grow('hsrl', 0, delta.h);
  move('hsrl', delta.v, 0);
  grow('vsrl', delta.v, 0);
  move('vsrl', 0, delta.h);
  grow('coor', 0, delta.h);
  move('coor', delta.v, 0);
  for (platform::IdentifierType id : {'HIST', 'SNAP', 'GRID', 'GRDO', 'LAYR', 'DRWG', 'PERS', 'PIPE'})
    move(id, delta.v, 0);
}
