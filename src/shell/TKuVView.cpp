// The drawing view: redraw policy, cross-hair, scroll bars, menus, clicks and cursors.
#include "shell/TKuVView.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "drawing/DrawGL.h"
#include "drawing/DrawPort.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Window.h"
#include "platform/system/Events.h"
#include "shell/TKuVScrollBar.h"
#include "shell/TKuvDoc.h"
#include "shell/TTrackerKuV.h"

#include <algorithm>
#include <cmath>

bool TKuVView::gAfficheDureeTracer = false;

namespace {

constexpr double kLimiteBase = 1e20;
// A snapped point farther than this from the origin is not taken as the cross-hair point.
constexpr double kLimiteReticule = 2e20;

TKuVView* gOverlayView = nullptr;

// Rounded to the nearest integer, kept within the 32-bit range.
std::int32_t Round(double v)
{
  return static_cast<std::int32_t>(std::clamp(std::rint(v), -2147483647.0, 2147483647.0));
}

ScrollSetting Bar(double p, std::int32_t span, std::int32_t pageSpan, double value)
{
  ScrollSetting s;
  s.minimum = std::clamp(Round(-kLimiteBase / p + span * 0.5), -32767, 0);
  s.maximum = std::clamp(Round(kLimiteBase / p - span * 0.5), 0, 32767);
  s.value = Round(value);
  s.pageStep = pageSpan / 10 * 9;
  if (s.maximum < s.pageStep)
    s.pageStep = s.maximum / 2;
  return s;
}

// Whether a shown floating window (a palette) covers the global point: the pointer is then over the
// palette, not over the drawing.
bool UnderFloatingWindow(platform::VPoint global)
{
  if (platform::gApplication == nullptr)
    return false;
  for (platform::TWindow* window : platform::gApplication->GetWindowList())
    if (window->IsFloating() && window->IsOpen() && window->IsShown() && window->GetStructureFrame().Contains(global))
      return true;
  return false;
}

// In an OpenGL mode the view shows the frame of the display lists, except while it shows a hidden-line
// result: the result is drawn into the view's picture, which a frame of the lists would cover.
bool ShowsDisplayLists(TDessin& drawing)
{
  return drawing.UseOpenGL() != 0 && drawing.IsPers() == 0;
}

}  // namespace

void ComputeScrolls(double p, std::int32_t H, std::int32_t W, const XPoint2& M, ScrollSetting& vertical,
                    ScrollSetting& horizontal)
{
  // The bar grows downwards while y grows upwards.
  vertical = Bar(p, H, H, -(M.y / p));
  // The horizontal page step follows the width, as the bar pages across it.
  horizontal = Bar(p, W, W, M.x / p);
}

TKuVView* GetOverlayView()
{
  return gOverlayView;
}

TKuVView::TKuVView() : fDessin(std::make_shared<TDessin>()), fSurface(fDessin, &fDessin->GetSurface())
{
  SetBackingImage(true);
  fDessin->ITDessinDevice(this, 1, 1);
  KillOverlayWindow();
}

TKuVView::TKuVView(std::shared_ptr<TDessin> drawing)
    : fDessin(std::move(drawing)), fSurface(fDessin, &fDessin->GetSurface())
{
}

TKuVView::TKuVView(const TKuVView& other) = default;

TKuVView::~TKuVView()
{
  if (gOverlayView == this)
    KillOverlayWindow();
}

std::unique_ptr<platform::TView> TKuVView::Clone() const
{
  return std::unique_ptr<platform::TView>(new TKuVView(*this));
}

TKuvDoc* TKuVView::GetKuvDoc() const
{
  return dynamic_cast<TKuvDoc*>(GetDocument());
}

TDessin* TKuVView::GetDessin()
{
  if (GetWindow() != nullptr)
    GetDrawPort(*fSurface, this);
  else
    KuvPrintf("TKuVView::GetDessin: the view has no window");
  return fDessin.get();
}

void TKuVView::DoKeyEvent(platform::TKeyEvent& event)
{
  if (event.text == u"q")
    return;
  platform::TView::DoKeyEvent(event);
}

void TKuVView::DoSetupMenus()
{
  platform::TView::DoSetupMenus();
  TKuvDoc* doc = GetKuvDoc();
  bool layout = doc != nullptr && doc->IsLayout();
  auto enable = [layout](platform::CommandNumber c) {
    platform::Enable(c, IsCommandKnown(static_cast<std::int16_t>(c), layout));
  };
  if (platform::gApplication != nullptr && platform::gApplication->InModalState())
    platform::Enable(platform::cQuit, false);
  for (platform::CommandNumber c : {31011, 31022, 31012, 31013, 31014, 31015, 31016, 31017, 31018, 31019, 31020, 31007,
                                    31008, 31009, 31010, 31044})
    enable(c);
  if (!layout)
    for (platform::CommandNumber c : {32200, 32201, 32202, 32203, 32204, 32205, 32206, 32252, 32253, 32207, 27001, 27000,
                                      32210, 32336, 32337, 32338, 32339, 32340, 32341, 32342, 32343, 32344, 32345, 32013})
      enable(c);
  enable(2100);
}

void TKuVView::BecameTarget()
{
  platform::TView::BecameTarget();
  ResetOverlayWindow();
}

void TKuVView::ResignedTarget()
{
  platform::TView::ResignedTarget();
  SendMouseMovedEvent();
}

void TKuVView::DoPostCreate(platform::TDocument* document)
{
  SetDraggable(true);
  SetDroppable(true);
  platform::TView::DoPostCreate(document);
}

void TKuVView::Activate(bool)
{
  KillOverlayWindow();
}

void TKuVView::Resize(platform::VPoint size, bool invalidate)
{
  platform::TView::Resize(size, invalidate);
  SetDrawArea(false);
}

void TKuVView::Draw(platform::Port&, const platform::VRect&)
{
  std::uint32_t start = platform::TickCount();
  TDessin* drawing = GetDessin();
  TKuvDoc* doc = GetKuvDoc();
  // A view other than the one worked in is not drawn step by step as the model changes: when it
  // paints after a change it draws the model again.
  bool stale = doc != nullptr && doc->GetDrawingView() != this && fModelShown != doc->GetModelStamp();
  if (fRedrawAll != 0 || stale || (fRedrawArea != 0 && !ShowsDisplayLists(*drawing))) {
    ++fModelDraws;
    if (doc != nullptr) {
      doc->Tracer(this);
      fModelShown = doc->GetModelStamp();
    }
  }
  Flush();
  fRedrawAll = 0;
  fRedrawArea = 0;
  if (gAfficheDureeTracer)
    WriteTiming(start);
}

void TKuVView::WriteTiming(std::uint32_t start)
{
  static std::uint32_t nbTracer = 0;
  static std::uint32_t oldtick = 0;
  std::uint32_t t1 = platform::TickCount();
  if (nbTracer == 0)
    oldtick = t1;
  ++nbTracer;
  std::uint32_t t2 = platform::TickCount();
  std::uint32_t ticks = t2 - start;
  PrintMessage(" (%3d) %d ticks %d ticks = %.3f secs", nbTracer, t1 - oldtick, ticks, ticks / 60.0);
  oldtick = t1;
}

void TKuVView::Flush()
{
  ++fFlushes;
  if (ShowsDisplayLists(*fDessin)) {
    TKuvDoc* doc = GetKuvDoc();
    DrawingPass* pass = DrawingPassRegistration::Get();
    if (pass != nullptr && doc != nullptr && doc->GetBase() != nullptr)
      pass->FlushGL(*doc->GetBase(), *fDessin);
    return;
  }
  FlushPixMap(*fDessin, 1);
}

void TKuVView::BeginDrawing(bool full)
{
  ::BeginDrawing(*fDessin, *fSurface, full ? 1 : 0);
}

void TKuVView::EndDrawing()
{
  ::EndDrawing(*fDessin, *fSurface);
}

void TKuVView::DoMouseCommand(platform::VPoint where, platform::TMouseEvent&)
{
  // The click that takes the keyboard back from a palette's field is a click as well. A palette's
  // field that cannot take its text says so, keeps its old value and lets go; only a field that
  // refuses to let go keeps the keyboard, and then the click is dropped.
  if (!IsTarget() && !BecomeTarget())
    return;
  fClickViewPt = fRetViewPt;
  fClickHold = 1;
  TKuvDoc* doc = GetKuvDoc();
  if (doc == nullptr)
    return;
  if (platform::StillDown()) {
    if (platform::gApplication != nullptr)
      platform::gApplication->PostCommand(new TTrackerKuV(doc, this, nullptr, where));
    return;
  }
  // A quick click: the press and the release at the clicked point, snapped as a press is. The
  // cross-hair may not have followed the pointer here (the window was in the background).
  DoReticule(CLongPoint_AC{where.v, where.h}, true);
  XPoint3 point = fRetPt;
  ClearRetPending();
  doc->DoTrackMouse(point, platform::TrackPhase::Begin);
  doc->DoTrackMouse(point, platform::TrackPhase::End);
}

void TKuVView::DoAddDragContent(platform::DragSession& session)
{
  session.AddItem(1);
  session.AddFlavour(1, kKuvDragFlavour);
}

platform::TDragTracker* TKuVView::DoMakeDragTracker(platform::DragSession&, platform::VPoint where)
{
  return new TDragTrackerKuV(GetKuvDoc(), platform::cNoCommand, this, where);
}

bool TKuVView::DoSetCursor(platform::VPoint where)
{
  platform::TWindow* window = GetWindow();
  if (window == nullptr || !window->IsActive())
    return false;
  return platform::TView::DoSetCursor(where);
}

void TKuVView::DoUnsetCursor()
{
  if (TKuvDoc* doc = GetKuvDoc())
    if (Fonction* tool = doc->FonctionActive())
      tool->RAZReticule();
  platform::TView::DoUnsetCursor();
}

std::int16_t TKuVView::DragCursor(std::int16_t selecting, std::int16_t turning) const
{
  TKuvDoc* doc = GetKuvDoc();
  Fonction* tool = doc != nullptr ? doc->FonctionActive() : nullptr;
  if (tool == nullptr)
    return 1000;
  return tool->GetCommand() == 9997 ? selecting : tool->GetCommand() == 9996 ? turning : 1000;
}

std::int16_t TKuVView::GetWillDragCursorID() const
{
  return DragCursor(1001, 1003);
}

std::int16_t TKuVView::GetIsDraggingCursorID() const
{
  return DragCursor(1002, 1004);
}

bool TKuVView::WillAcceptDrop(const platform::DragSession& session)
{
  return session.CountItems() == 1 && session.ItemHasFlavour(0, kKuvDragFlavour);
}

void TKuVView::ViewToUserCoord(const CLongPoint_AC& viewPoint, XPoint2& user)
{
  DevPointReel device{static_cast<double>(viewPoint.h), static_cast<double>(viewPoint.v)};
  fDessin->DeviceToUserCoord(&device, &user, 1);
}

XPoint3 TKuVView::Saisie(const CLongPoint_AC& viewPoint, bool moving)
{
  if (TKuvDoc* doc = GetKuvDoc())
    return doc->Saisie(this, viewPoint, moving);
  XPoint2 user;
  ViewToUserCoord(viewPoint, user);
  return XPoint3(user.x, user.y, 0.0);
}

void TKuVView::InvalidateAll(int area, int all)
{
  Invalidate();
  fRedrawArea = area != 0 ? 1 : 0;
  fRedrawAll = all != 0 ? 1 : 0;
}

void TKuVView::InvalidateAll()
{
  Invalidate();
}

void TKuVView::SetDrawingMode(std::int32_t mode)
{
  fDessin->SetDrawingMode(mode);
}

void TKuVView::SetDrawArea(bool fromPreferences)
{
  if (GetWindow() != nullptr)
    GetDrawPort(*fSurface, this);
  platform::VPoint size = GetSize();
  ::SetDrawArea(*fDessin, *fSurface, static_cast<std::int16_t>(size.h), static_cast<std::int16_t>(size.v));
  Focus();
  if (fromPreferences) {
    TKuvDoc* doc = GetKuvDoc();
    PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
    XPoint2 centre(0, 0);
    std::int32_t n = prefs != nullptr ? prefs->fEchelleNumerateur : 1;
    std::int32_t d = prefs != nullptr ? prefs->fEchelleDenominateur : 5000;
    fDessin->SetScale(&centre, n, d, 1);
  } else if (size.h > 0 && size.v > 0) {
    XPoint2 centre = fDessin->GetOrigin();
    fDessin->SetScale(&centre, fDessin->GetNumerator(), fDessin->GetDenominator(), 1);
  }
  UpdateScrolls();
  fRedrawArea = 1;
}

void TKuVView::UpdateScrolls()
{
  platform::TView* window = GetSuperView();
  if (window == nullptr)
    return;
  auto* vertical = dynamic_cast<TKuVScrollBar*>(window->FindSubView('vsrl'));
  auto* horizontal = dynamic_cast<TKuVScrollBar*>(window->FindSubView('hsrl'));
  if (vertical == nullptr || horizontal == nullptr || fDessin->GetNumerator() == 0)
    return;
  double p = static_cast<double>(fDessin->GetDenominator()) / fDessin->GetNumerator();
  ScrollSetting v;
  ScrollSetting h;
  ComputeScrolls(p, GetSize().v, GetSize().h, fDessin->GetOrigin(), v, h);
  vertical->SetPageStep(v.pageStep);
  vertical->SetValues(v.value, v.minimum, v.maximum, true);
  horizontal->SetPageStep(h.pageStep);
  horizontal->SetValues(h.value, h.minimum, h.maximum, true);
  Focus();
}

void TKuVView::DoReticule(const CLongPoint_AC& viewPoint, bool noDraw)
{
  TKuvDoc* doc = GetKuvDoc();
  Fonction* tool = doc != nullptr ? doc->FonctionActive() : nullptr;
  CLongPoint_AC P = viewPoint;
  if (fClickHold != 0 && tool != nullptr) {
    if (tool->EqualViewPoint(fClickViewPt, P))
      P = fClickViewPt;
    else
      fClickHold = 0;
  }
  platform::VPoint local{P.v, P.h};
  bool inside = GetExtent().Contains(local) && !UnderFloatingWindow(LocalToGlobal(local));
  fOptionDown = IsKuvOptionKeyDown() ? 1 : 0;
  fShiftDown = platform::IsShiftKeyDown() ? 1 : 0;
  const OpenGLModeOff plain(*fDessin, fDessin->UseOpenGL() != 0 && !ShowsDisplayLists(*fDessin));
  std::uint32_t lineType = fDessin->GetLineType();
  std::int32_t width = fDessin->GetWidth();
  std::uint32_t colour = fDessin->GetColor();
  fDessin->SelectPen(0, 0, 0);
  std::int16_t oldMode = fDessin->SetWrMode(TDessinDevice::kModeXor);
  const bool openGL = fDessin->UseOpenGL() != 0;
  if (fRetShown != 0) {
    fRetShown = 0;
    fRetPending = 1;
    if (!inside) {
      if (openGL)
        DrawReticule(fRetPt);
      KillOverlayWindow();
    }
  }
  if (inside) {
    XPoint3 point = Saisie(P, !noDraw);
    if (std::fabs(point.x) > kLimiteReticule || std::fabs(point.y) > kLimiteReticule
        || std::fabs(point.z) > kLimiteReticule) {
      fRetPending = 0;
    } else {
      fRetViewPt = P;
      fRetPt = point;
      fRetPending = 1;
      if (tool != nullptr) {
        XPoint2 user;
        ViewToUserCoord(P, user);
        tool->SetLastPntP(user);
      }
    }
    if (!noDraw) {
      if (gOverlayView != this)
        ResetOverlayWindow();
      if (gOverlayView == this) {
        // With OpenGL the tool's lines in space go into the feedback list, and its flat figures (a
        // zoom's rectangle, a snap marker) into the overlay above the lists' frame.
        fRetShown = 1;
        SetReticuleContext(*fDessin, *fSurface, this);
        DrawReticule(fRetPt);
        FlushReticuleContext(*fSurface);
      } else if (openGL) {
        fRetShown = 1;
        DrawReticule(fRetPt);
      }
      if (tool != nullptr)
        tool->ShowCoord(&fRetPt);
    }
  }
  fDessin->SetWrMode(oldMode);
  fDessin->SelectPen(lineType, static_cast<std::uint32_t>(width), colour);
}

void TKuVView::DrawReticule(XPoint3& point)
{
  TKuvDoc* doc = GetKuvDoc();
  Fonction* tool = doc != nullptr ? doc->FonctionActive() : nullptr;
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr)
    return;
  const auto draw = [&] {
    if (tool == nullptr)
      return;
    fDessin->SelectBrush(0, 0);
    tool->SetView(this);
    std::uint32_t colour = gPref != nullptr ? static_cast<std::uint32_t>(gPref->fCouleurReticule) : 0;
    fDessin->SelectPen(0, 0, colour);
    tool->Reticule(point);
    tool->Reticule2(point);
  };
  if (fDessin->UseOpenGL() == 0) {
    draw();
    return;
  }
  // In an OpenGL mode the feedback is a display list of the database, replayed with the scene.
  base->CompileReticuleGL(fDessin.get(), [&] {
    if (fRetShown != 0)
      draw();
  });
  if (tool == nullptr || tool->AutoFlush())
    if (DrawingPass* pass = DrawingPassRegistration::Get())
      pass->FlushFeedbackGL(*base, *fDessin);
}

void TKuVView::ResetOverlayWindow()
{
  KillOverlayWindow();
  platform::TWindow* window = GetWindow();
  if (window == nullptr || !window->IsActive())
    return;
  gOverlayView = this;
  fRetShown = 0;
}

void TKuVView::KillOverlayWindow()
{
  if (gOverlayView != nullptr) {
    TKuVView* owner = gOverlayView;
    gOverlayView = nullptr;
    if (owner->fSurface->overlay != nullptr)
      UnsetReticuleContext(*owner->fDessin, *owner->fSurface);
    owner->fRetShown = 0;
  }
  fRetShown = 0;
}

void TKuVView::SendMouseMovedEvent()
{
  if (platform::TWindow* window = GetWindow(); window != nullptr && window->GetWindowPeer() != nullptr)
    window->SendMouseMovedEvent();
}
