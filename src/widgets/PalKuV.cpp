// The palette window's two sizes, its screen rules, its creation and the open-palette command.
#include "widgets/PalKuV.h"

#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Failure.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Registration.h"
#include "widgets/BoundValue.h"
#include "widgets/WidgetHost.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr Signature kPictButton = 'pctb';
constexpr Signature kStateButton = 'ptbs';
constexpr Signature kTriangle = 'bdit';
constexpr Signature kPalette = 'pkuv';
constexpr IdentifierType kFocusIntoPalettesFlag = 'pafo';
// The extra margin below and right of a control that is not a picture button.
constexpr std::int32_t kControlMargin = 4;

WidgetHost* Host()
{
  return Registration<WidgetHost>::Get();
}

// The first enabled, shown edit field of the window, depth first; null when none.
TView* FirstEditField(const TWindow& window)
{
  TView* first = window.FindFirstKeyboardTarget();
  if (first == nullptr)
    return nullptr;
  Signature s = first->GetStandardSignature();
  return s == 'bevl' || s == 'edit' ? first : nullptr;
}

// The size of a box around the subviews of root that take, leaving the same margin below and right
// as above and left of it: the box starts at the first one's frame, and each later one adds its
// margin below and right. 0 x 0 when root has none.
template <class Take, class Margin>
VPoint EnclosingSize(const TView& root, Take take, Margin margin)
{
  bool any = false;
  VRect box;
  for (const auto& sub : root.GetSubViews()) {
    if (!take(*sub))
      continue;
    VRect f = sub->GetFrame();
    std::int32_t extra = any ? margin(*sub) : 0;
    box = any ? VRect{std::min(box.top, f.top), std::min(box.left, f.left), std::max(box.bottom, f.bottom + extra),
                      std::max(box.right, f.right + extra)}
              : f;
    any = true;
  }
  return any ? VPoint{box.bottom + box.top, box.right + box.left} : VPoint{};
}

// The collapsed size: the picture buttons, shown or not.
VPoint ButtonRowSize(const TView& root)
{
  return EnclosingSize(
      root, [](const TView& v) { return v.GetStandardSignature() == kPictButton; }, [](const TView&) { return 0; });
}

// The expanded size: the shown controls, other controls than picture buttons counting 4 more below
// and right.
VPoint ControlsSize(const TView& root)
{
  return EnclosingSize(
      root, [](const TView& v) { return v.IsShown(); },
      [](const TView& v) {
        Signature s = v.GetStandardSignature();
        return s == kPictButton || s == kStateButton ? 0 : kControlMargin;
      });
}

}  // namespace

PalKuV::PalKuV() = default;

std::unique_ptr<TView> PalKuV::Clone() const
{
  return std::unique_ptr<TView>(new PalKuV(*this));
}

Signature PalKuV::GetStandardSignature() const
{
  return kPalette;
}

TView* PalKuV::GetRootView() const
{
  return GetSubViews().empty() ? nullptr : GetSubViews().front().get();
}

void PalKuV::IPalKuV(bool minimum)
{
  VPoint minSize;
  VPoint maxSize;
  if (TView* root = GetRootView()) {
    minSize = ButtonRowSize(*root);
    maxSize = ControlsSize(*root);
  }
  if (minSize.v == 0 || minSize.h == 0)
    minSize = maxSize;
  fMinHeight = minSize.v;
  fMinWidth = minSize.h;
  fMaxHeight = maxSize.v;
  fMaxWidth = maxSize.h;
  SetResizeLimits(minSize, maxSize);

  VPoint previous = GetSize();
  VPoint size = minimum ? minSize : maxSize;
  // One unit taller first, so that the window system really resizes and redraws the window.
  Resize(VPoint{size.v + 1, size.h}, true);
  Resize(size, true);
  DesableHide();
  VRect below{previous.v, 0, size.v, size.h};
  if (!below.IsEmpty())
    InvalidateRect(below);
  VRect right{0, previous.h, size.v, size.h};
  if (!right.IsEmpty())
    InvalidateRect(right);
}

void PalKuV::DesableHide()
{
  TView* root = GetRootView();
  if (root == nullptr)
    return;
  VRect extent = GetExtent();
  for (const auto& sub : root->GetSubViews()) {
    bool reachable = sub->GetFrame().Offset(root->GetLocation()).Intersects(extent);
    if (reachable != sub->IsViewEnabled())
      sub->ViewEnable(reachable, true);
  }
}

void PalKuV::ResizeTo(VPoint size)
{
  CloseTriangles();
  Resize(size, IsOpen() && IsShown());
  DesableHide();
}

void PalKuV::MinSize()
{
  if (GetSize() == GetMinimumSize())
    return;
  ResizeTo(GetMinimumSize());
}

void PalKuV::MaxSize()
{
  if (GetSize() == GetMaximumSize())
    return;
  ResizeTo(GetMaximumSize());
  WidgetHost* host = Host();
  if (host == nullptr || !host->GetApplicationFlag(kFocusIntoPalettesFlag))
    return;
  if (TView* field = FirstEditField(*this)) {
    field->BecomeTarget();
    if (auto* text = dynamic_cast<TEditText*>(field))
      text->SelectAll();
  }
}

void PalKuV::SwapSize()
{
  if (GetSize() != GetMinimumSize())
    MinSize();
  else
    MaxSize();
}

void PalKuV::CloseTriangles()
{
  TView* base = FindSubView('base');
  if (base == nullptr)
    return;
  for (const auto& sub : base->GetSubViews())
    if (sub->GetStandardSignature() == kTriangle)
      if (auto* triangle = dynamic_cast<TDisclosureTriangle*>(sub.get()); triangle != nullptr && triangle->IsDisclosed())
        triangle->SetDisclosed(false, true);
}

void PalKuV::Zoom(std::int16_t part)
{
  if (part != 7 && part != 8)
    return;
  SwapSize();
  TView* field = FirstEditField(*this);
  if (field != nullptr && field->IsTarget())
    return;
  TView* drawing = nullptr;
  if (TDocument* doc = GetDocument()) {
    if (WidgetHost* host = Host())
      drawing = host->GetDrawingView(doc);
  } else if (gApplication != nullptr) {
    TWindow* active = gApplication->GetActiveWindow();
    if (active != nullptr && active->GetStandardSignature() == 'bwin')
      drawing = active->FindSubView('VKUV');
  }
  if (drawing != nullptr)
    drawing->BecomeTarget();
}

bool PalKuV::HandleZoomEvent()
{
  if (IsPreferenceWindow(GetIdentifier()))
    return false;
  SwapSize();
  return true;
}

VRect PalKuV::MoveBounds(VPoint paletteSize, const VRect& desktop)
{
  return {desktop.top, desktop.left - (paletteSize.h * 9) / 10, desktop.bottom + (paletteSize.v * 9) / 10,
          desktop.right + (paletteSize.h * 9) / 10};
}

VRect PalKuV::GetDynamicMoveBounds() const
{
  return MoveBounds(GetSize(), GetDesktopBounds());
}

VPoint PalKuV::AdaptedLocation(const VRect& frame, const VRect& screen)
{
  if (frame.right < kLayoutWidth - kRightEdgeMargin)
    return frame.TopLeft();
  auto clamp16 = [](std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -32768, 32767)); };
  return {clamp16(frame.top), clamp16(std::int64_t(frame.left) + screen.Width() - kLayoutWidth)};
}

void PalKuV::AdaptToScreen()
{
  SetAdapted(true);
  Locate(AdaptedLocation(GetFrame(), GetMainScreenBounds()), false);
}

void PalKuV::SetResizeLimits(VPoint, VPoint)
{
  TFloatWindow::SetResizeLimits(GetMinimumSize(), GetMaximumSize());
}

void PalKuV::SetTitle(const std::string& title)
{
  if (title != GetTitle())
    TFloatWindow::SetTitle(title);
}

void PalKuV::Update()
{
  DesableHide();
  TFloatWindow::Update();
}

void PalKuV::Activate(bool activating)
{
  Invalidate();
  TFloatWindow::Activate(activating);
}

void PalKuV::AboutToLoseControl()
{
  Show(false, false);
}

void PalKuV::InitPalKuV(std::int16_t number)
{
  if (PaletteBuilder* builder = Registration<PaletteBuilder>::Get())
    builder->InitPalKuV(*this, number);
}

PalKuV* CreatePal(std::int16_t templateId, std::int16_t number, TDocument* document, VPoint location)
{
  TWindow* window = TViewServer::NewTemplateWindow(templateId, document);
  if (window == nullptr)
    return nullptr;
  auto* palette = dynamic_cast<PalKuV*>(window);
  if (palette == nullptr) {
    if (gApplication != nullptr)
      gApplication->FreeWindowLater(*window);
    return nullptr;
  }
  palette->SetTitle("");
  if (TViewServer::DoCreateViews(document, palette, number, VPoint{}) == nullptr) {
    DiscardPalette(palette);
    return nullptr;
  }
  palette->SetIdentifier(static_cast<IdentifierType>(number));
  palette->IPalKuV(true);
  palette->Locate(location, false);
  if (document != nullptr)
    if (WidgetHost* host = Host()) {
      host->DoSetupPictButton(document);
      host->MAJPictButton(document);
    }
  return palette;
}

PalKuV* FindPalette(TDocument* document, std::uint32_t number)
{
  auto match = [number](TWindow* window) {
    return window->GetStandardSignature() == kPalette && window->GetIdentifier() == number
               ? dynamic_cast<PalKuV*>(window)
               : nullptr;
  };
  if (document != nullptr) {
    for (const auto& window : document->GetWindows())
      if (PalKuV* palette = match(window.get()))
        return palette;
  } else if (gApplication != nullptr) {
    for (TWindow* window : gApplication->GetWindowList())
      if (PalKuV* palette = window->GetDocument() == nullptr ? match(window) : nullptr)
        return palette;
  }
  return nullptr;
}

void DiscardPalette(PalKuV* palette)
{
  if (palette == nullptr || !TEventHandler::IsAlive(palette))
    return;
  if (palette->IsOpen()) {
    palette->SetFreeOnClosing(true);
    palette->Close();
    return;
  }
  if (gApplication != nullptr) {
    gApplication->FreeWindowLater(*palette);
    return;
  }
  if (TDocument* document = palette->GetDocument())
    document->DeleteWindow(palette);
}

void InitUPalKuV()
{
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  RegisterClass<PalKuV>("PalKuV");
  RegisterSignature("PalKuV", kPalette);
}

TCmdOpenPalette::TCmdOpenPalette(CommandNumber command, TDocument* doc, std::uint32_t paletteNumber, VPoint location,
                                 std::int16_t sizeMode)
    : TCommand(command, doc, false, false, nullptr),
      fDocument(doc),
      fPaletteNumber(paletteNumber),
      fLocation(location),
      fSizeMode(sizeMode)
{
}

TCmdOpenPalette::TCmdOpenPalette(CommandNumber command, TDocument* doc, std::uint32_t paletteNumber,
                                 std::int16_t sizeMode)
    : TCommand(command, doc, false, false, nullptr), fDocument(doc), fPaletteNumber(paletteNumber), fSizeMode(sizeMode)
{
}

void TCmdOpenPalette::DoIt()
{
  if (fDocument != nullptr && !TEventHandler::IsAlive(fDocument))
    return;
  PalKuV* palette = FindPalette(fDocument, fPaletteNumber);
  const bool made = palette == nullptr;
  if (palette != nullptr) {
    palette->Show(true, true);
    palette->Invalidate();
    palette->Select();
  } else {
    // Palette numbers are 'View' resource numbers; nothing else names a palette to make.
    if (fPaletteNumber == 0 || fPaletteNumber > 0x7FFF)
      return;
    auto number = static_cast<std::int16_t>(fPaletteNumber);
    palette = CreatePal(PalKuV::kPaletteTemplate, number, fDocument, fLocation.value_or(VPoint{}));
    if (palette == nullptr)
      throw Failure(TViewServer::GetLastError() != kNoError ? TViewServer::GetLastError() : kNoSuchResource);
    palette->InitPalKuV(number);
    // One with no place of its own is shown first at a free place for the size it opens with, not at
    // the screen's corner, where a window manager may choose a place of its own for it.
    if (!fLocation)
      if (WidgetHost* host = Host())
        host->PlaceNewPalette(*palette);
    palette->Open();
    // A place remembered on a larger screen must not leave the palette out of reach.
    palette->ForceOnScreen();
  }
  switch (fSizeMode) {
    case kExpand:
      palette->MaxSize();
      break;
    case kCollapse:
      palette->MinSize();
      break;
    case kExpandWithOption:
      if (IsKuvOptionKeyDown())
        palette->MaxSize();
      break;
    case kSwap:
      palette->SwapSize();
      break;
    default:
      break;
  }
  // Placed again at the size it shows, so that the place found is free for the whole of it.
  if (made && !fLocation)
    if (WidgetHost* host = Host())
      host->PlaceNewPalette(*palette);
}
