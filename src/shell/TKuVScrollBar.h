// The scroll bar of a drawing view, which moves the drawing's centre instead of scrolling a view.
#pragma once

#include "platform/framework/ScrollBar.h"

#include <cstdint>

// A scroll bar whose identifier tells its direction: 'hsrl' horizontal, 'vsrl' vertical.
class TKuVScrollBar : public platform::TScrollBar {
public:
  TKuVScrollBar();
  std::unique_ptr<platform::TView> Clone() const override;

  // The page step, in drawing-view pixels; an arrow moves an eighth of it.
  void SetPageStep(std::int32_t step);
  std::int32_t GetKuvPageStep() const { return fPageStep; }
  void TrackScrollBar(std::int16_t part) override;
  // Applies the bar's value to the drawing of the window's drawing view and redraws it.
  void ApplyValue();
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;

protected:
  TKuVScrollBar(const TKuVScrollBar& other) = default;

private:
  std::int32_t fPageStep = 1000;
};
