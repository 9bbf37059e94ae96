// The drawing view's scroll bars.
#include "shell/TKuVScrollBar.h"

#include "drawing/TDessin.h"
#include "platform/framework/Window.h"
#include "shell/TKuVView.h"

// Turns scroll bar movements into a new centre for the drawing: a tracked part changes the bar's
// value, then ApplyValue converts that value from pixels to model units and makes it the drawing's
// origin, at an unchanged scale.
TKuVScrollBar::TKuVScrollBar() = default;

std::unique_ptr<platform::TView> TKuVScrollBar::Clone() const
{
  return std::unique_ptr<platform::TView>(new TKuVScrollBar(*this));
}

void TKuVScrollBar::SetPageStep(std::int32_t step)
{
  // The bar keeps its values in 32 bits: the step needs no scaling to a 16-bit control.
  fPageStep = step;
  SetPageStepSize(step);
  SetArrowStep(step / 8);
}

void TKuVScrollBar::TrackScrollBar(std::int16_t part)
{
  switch (part) {
    case platform::kUpArrowPart:
      // With the default step of 1000 an arrow moves 125; a step below 8 divides to 0.
      DeltaValue(-fPageStep / 8);
      break;
    case platform::kDownArrowPart:
      DeltaValue(fPageStep / 8);
      break;
    case platform::kPageUpPart:
      DeltaValue(-fPageStep);
      break;
    case platform::kPageDownPart:
      DeltaValue(fPageStep);
      break;
    default:
      break;
  }
  ApplyValue();
}

void TKuVScrollBar::ApplyValue()
{
  platform::TWindow* window = GetWindow();
  auto* view = window != nullptr ? dynamic_cast<TKuVView*>(window->FindSubView('VKUV')) : nullptr;
  if (view == nullptr || view->PeekDessin() == nullptr)
    return;
  TDessin* drawing = view->PeekDessin();
  std::int64_t v = GetValue();
  std::int64_t n = drawing->GetNumerator();
  std::int64_t d = drawing->GetDenominator();
  if (n == 0)
    return;
  XPoint2 origin = drawing->GetOrigin();
  // Reverses ComputeScrolls: at 1/5000 a value of 100 gives x = 500000, or y = -500000 on the
  // vertical bar, which grows downwards. The other coordinate is kept.
  if (GetIdentifier() == 'hsrl')
    origin.x = static_cast<double>(v * d / n);
  else
    origin.y = static_cast<double>(-v * d / n);
  drawing->SetScale(&origin, drawing->GetNumerator(), drawing->GetDenominator(), 1);
  // The area flag makes the next Draw trace the model again when the view is not showing display
  // lists.
  view->InvalidateAll(1, 0);
  Invalidate();
}

void TKuVScrollBar::DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event)
{
  platform::TScrollBar::DoMouseCommand(where, event);
  Invalidate();
}
