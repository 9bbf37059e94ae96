// The document's palettes and picture buttons: finding and creating palettes at remembered places,
// keeping the buttons in step with the active tool and the modifier keys, remembering the places,
// and showing a document's palettes only while it is the active one.
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/framework/Input.h"
#include "platform/framework/WindowSystem.h"
#include "shell/PaletteLayout.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"
#include "widgets/BItems.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t kToolPalette = 1001;
constexpr std::uint32_t kToolPaletteLayout = 1017;
constexpr std::uint32_t kCoordPalette = 1002;
constexpr std::int16_t kCoordPaletteTitle = 354;

// Where a palette without a remembered place opens: the tool and coordinate palettes side by side
// above the first document window, every other one at the top left of the screen.
platform::VPoint DefaultPlace(std::uint32_t number)
{
  switch (number) {
    case kToolPalette:
    case kToolPaletteLayout:
      return {40, 40};
    case kCoordPalette:
      return {40, 190};
    default:
      return {0, 0};
  }
}

// Calls visit on every view of every window of the document, depth first.
void ForEachView(const platform::TDocument& doc, const std::function<void(platform::TView&)>& visit)
{
  std::function<void(platform::TView&)> walk = [&](platform::TView& view) {
    visit(view);
    for (const auto& sub : view.GetSubViews())
      walk(*sub);
  };
  for (const auto& window : doc.GetWindows())
    walk(*window);
}

bool IsEmpty(const platform::CLongRect_AC& r)
{
  return r.bottom <= r.top || r.right <= r.left;
}

}  // namespace

void PlaceClearOfOthers(platform::TWindow& palette)
{
  if (platform::gApplication == nullptr)
    return;
  std::vector<ScreenWindow> others;
  for (platform::TWindow* window : platform::gApplication->GetWindowList()) {
    if (window == &palette || !window->IsOpen() || !window->IsShown() || window->IsBorderless() || window->IsModal())
      continue;
    ScreenWindow& other = others.emplace_back(ScreenWindow{window->GetStructureFrame(), window->IsFloating(), {}});
    if (platform::TView* drawing = other.palette ? nullptr : window->FindSubView('VKUV'))
      other.drawing = drawing->LocalToGlobal(drawing->GetExtent());
  }
  const platform::VRect outer = palette.GetStructureFrame();
  if (std::optional<platform::VPoint> place = PalettePlace(outer.Size(), platform::GetDesktopBounds(), others))
    palette.Locate(palette.GetLocation() - outer.TopLeft() + *place, false);
  palette.ForceOnScreen();
}

std::vector<PaletteToReopen> PalettesToReopen(const WindowParam& places)
{
  std::vector<PaletteToReopen> list;
  for (std::size_t i = 0; i < gPalID.size(); ++i) {
    const WindowParam::PalettePlace& place = places.fPalettes[i];
    if (!IsEmpty(place.fRect))
      list.push_back({gPalID[i], {place.fRect.top, place.fRect.left}, place.fMaximised});
  }
  return list;
}

PalKuV* TKuvDoc::GetPal(std::uint32_t number) const
{
  return FindPalette(const_cast<TKuvDoc*>(this), number);
}

PalKuV* TKuvDoc::GetPalTool() const
{
  return GetPal(IsLayout() ? kToolPaletteLayout : kToolPalette);
}

PalKuV* TKuvDoc::CreatePalWin(std::uint32_t number, const platform::CLongRect_AC* rect, bool keepSize)
{
  if (PalKuV* open = GetPal(number)) {
    open->Select();
    return open;
  }
  if (number == 0 || number > 0x7FFF)
    return nullptr;
  PalKuV* palette = CreatePal(PalKuV::kPaletteTemplate, static_cast<std::int16_t>(number), this, {});
  if (palette == nullptr)
    return nullptr;
  palette->InitPalKuV(static_cast<std::int16_t>(number));
  palette->Locate(DefaultPlace(number), false);
  // Only an empty rectangle means that no place is remembered: a palette at the left or top edge of
  // the screen has a 0 in its place and keeps it.
  const bool placed = rect != nullptr && !IsEmpty(*rect);
  if (placed) {
    platform::VRect frame{rect->top, rect->left, rect->bottom, rect->right};
    if (keepSize)
      frame = platform::VRect::FromLocationSize(frame.TopLeft(), palette->GetSize());
    palette->SetFrame(frame, false);
    palette->DesableHide();
  }
  palette->SwapSize();
  palette->SwapSize();
  // Shown first at a free place for its size without a border, not at the screen's corner, where a
  // window manager may choose a place of its own.
  if (!placed)
    PlaceClearOfOthers(*palette);
  palette->Open();
  // Once open, the window's border counts too: a place remembered on a larger screen, or against
  // its edge, comes back wholly on this one.
  if (placed)
    palette->ForceOnScreen();
  else
    PlaceClearOfOthers(*palette);
  palette->Show(true, true);
  MAJPictButton();
  return palette;
}

PalKuV* TKuvDoc::CreatePalTool()
{
  WindowParam* places = fPrefs != nullptr ? fPrefs->fWindowParam : nullptr;
  PalKuV* palette = CreatePalWin(IsLayout() ? kToolPaletteLayout : kToolPalette,
                                 places != nullptr ? &places->fRects[1] : nullptr, false);
  if (palette != nullptr)
    if (platform::TView* snak = palette->FindSubView('SNAK'))
      snak->ViewEnable(false, true);
  return palette;
}

PalKuV* TKuvDoc::CreatePalCoord()
{
  WindowParam* places = fPrefs != nullptr ? fPrefs->fWindowParam : nullptr;
  PalKuV* palette = CreatePalWin(kCoordPalette, places != nullptr ? &places->fRects[3] : nullptr, true);
  if (palette == nullptr)
    return nullptr;
  // The palette builder leaves this palette untitled; its window is named as the Window menu names it.
  palette->SetTitle(GetKuvMessage(kCoordPaletteTitle));
  if (PrefSnap* snap = fPrefs != nullptr ? fPrefs->fPrefSnap : nullptr) {
    const std::pair<std::uint32_t, std::uint8_t> states[] = {
        {'SNAP', snap->fSnap},      {'SNPK', snap->fSnapExtremite}, {'SNPI', snap->fSnapGreen1},
        {'SNPY', snap->fSnapGreen2}, {'SNPX', snap->fXSnap},        {'SNPO', snap->fOSnap},
        {'SNPP', snap->fPSnap},     {'SNPL', snap->fLSnap},         {'SNPZ', snap->fZSnap},
        {'SNPV', snap->fVSnap}};
    for (const auto& [id, on] : states)
      UpdatePictButtonState(id, on != 0);
  }
  return palette;
}

void TKuvDoc::UpdatePalKuV(std::uint32_t number, std::uint32_t control)
{
  if (PalKuV* palette = GetPal(number))
    UpdateValue(palette, control);
}

void TKuvDoc::UpdatePictButtonState(std::uint32_t identifier, bool pressed)
{
  ForEachView(*this, [&](platform::TView& view) {
    if (view.GetIdentifier() != identifier || view.GetStandardSignature() != 'ptbs')
      return;
    static_cast<TPictButton&>(view).SetEnfonce(pressed);
    if (view.IsVisible())
      view.Invalidate();
  });
}

void TKuvDoc::MAJPictButton()
{
  const std::int32_t k = fActive != nullptr ? static_cast<std::int32_t>(fActive->GetCommand()) : 0;
  fShownTool = static_cast<std::uint32_t>(k);
  platform::IdentifierType group = 0;
  bool pressedOne = false;
  ForEachView(*this, [&](platform::TView& view) {
    if (view.GetStandardSignature() != 'pctb')
      return;
    auto* button = dynamic_cast<TPictButton*>(&view);
    if (button == nullptr)
      return;
    if (k != 0 && button->GetPictureRsrcID() == k) {
      button->SetEnfonce(true);
      button->Invalidate();
      pressedOne = true;
      if (platform::TWindow* window = button->GetWindow())
        group = window->GetIdentifier();
    } else if (button->IsEnfonce()) {
      button->SetEnfonce(false);
      button->Invalidate();
    }
  });
  PalKuV* tools = GetPalTool();
  platform::TView* base = tools != nullptr ? tools->FindSubView('base') : nullptr;
  if (!pressedOne || base == nullptr)
    return;
  // The tool palette's button of the sub-palette that holds the tool shows the tool itself.
  std::function<void(platform::TView&)> walk = [&](platform::TView& view) {
    if (auto* button = dynamic_cast<TPictButton*>(&view);
        button != nullptr && button->GetPaletteNumber() != 0
        && static_cast<platform::IdentifierType>(button->GetPaletteNumber()) == group) {
      button->SetPictureRsrcID(static_cast<std::int16_t>(k), true);
      button->SetEnfonce(true);
      button->Invalidate();
    }
    for (const auto& sub : view.GetSubViews())
      walk(*sub);
  };
  walk(*base);
}

bool TKuvDoc::DoSetupPictButton()
{
  const std::uint8_t option = IsKuvOptionKeyDown() ? 1 : 0;
  const std::uint8_t control = platform::IsControlKeyDown() ? 1 : 0;
  bool changed = false;
  ForEachView(*this, [&](platform::TView& view) {
    if (auto* button = dynamic_cast<TPictButton*>(&view)) {
      if (button->GetNormalPicture() != button->GetAlternatePicture())
        changed = button->SetUpPict(option) != 0 || changed;
    } else if (auto* icon = dynamic_cast<BSmallIcon*>(&view)) {
      changed = icon->SetUpIcon(control) != 0 || changed;
    }
  });
  return changed;
}

void TKuvDoc::ActivateFloatWindow(TKuVWin* window)
{
  for (const auto& w : GetWindows())
    if (w->GetStandardSignature() == 'pkuv' && w->IsOpen() && !w->IsShown())
      w->Show(true, true);
  if (window != nullptr) {
    fMainWindow = window;
    TakeHiddenLineDisplayOf(window);
  }
  BecameActif();
}

void TKuvDoc::DisactivateFloatWindow()
{
  for (const auto& w : GetWindows())
    if (w->GetStandardSignature() == 'pkuv' && w->IsShown())
      w->Show(false, false);
}

void TKuvDoc::SetPalPrefsKuv()
{
  WindowParam* places = fPrefs != nullptr ? fPrefs->fWindowParam : nullptr;
  if (places == nullptr)
    return;
  places->Reset();
  auto store = [](platform::TWindow* window, platform::CLongRect_AC& r) {
    if (window == nullptr || !window->IsOpen())
      return false;
    platform::VRect f = window->GetFrame();
    r = {f.top, f.left, f.bottom, f.right};
    return true;
  };
  for (int i = 1; i < WindowParam::kRects; ++i) {
    std::uint32_t id = WindowParam::kRectWindows[i];
    platform::TWindow* window = GetPal(id);
    if (window == nullptr)
      for (const auto& w : GetWindows())
        if (w->GetIdentifier() == id)
          window = w.get();
    store(window, places->fRects[i]);
  }
  for (std::size_t i = 0; i < gPalID.size(); ++i) {
    PalKuV* palette = GetPal(gPalID[i]);
    if (store(palette, places->fPalettes[i].fRect))
      // The flag is the size mode the palette reopens with: 1 collapsed, 0 expanded.
      places->fPalettes[i].fMaximised = palette->GetSize() == palette->GetMinimumSize() ? 1 : 0;
  }
}
