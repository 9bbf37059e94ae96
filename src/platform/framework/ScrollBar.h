// The scroll bar control: a value between limits moved by its arrows, its page parts and its thumb.
#pragma once

#include "platform/framework/Controls.h"

namespace platform {

// Parts of a scroll bar, as numbered by the program's scroll handling.
inline constexpr std::int16_t kUpArrowPart = 20;
inline constexpr std::int16_t kDownArrowPart = 21;
inline constexpr std::int16_t kPageUpPart = 22;
inline constexpr std::int16_t kPageDownPart = 23;
inline constexpr std::int16_t kThumbPart = 129;

// A scroll bar; vertical when it is taller than wide. Its tracking calls TrackScrollBar with the part
// under the pointer, repeatedly while the button is held on an arrow or a page part, and once after the
// thumb was dragged (the value then already follows the thumb); the release reports event 6.
class TScrollBar : public TControl {
public:
  TScrollBar();
  TScrollBar(VPoint location, VPoint size);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

  bool IsVertical() const { return GetSize().v >= GetSize().h; }
  // Moves the value by delta (kept between the limits).
  void DeltaValue(std::int32_t delta);
  // The part's move: an arrow by one arrow step, a page part by one page step.
  virtual void TrackScrollBar(std::int16_t part);
  std::int32_t GetArrowStep() const { return fArrowStep; }
  void SetArrowStep(std::int32_t step) { fArrowStep = step; }
  std::int32_t GetPageStep() const { return fPageStep; }
  void SetPageStepSize(std::int32_t step) { fPageStep = step; }

  // The part at a point of the bar (0 outside).
  std::int16_t PartAt(VPoint where) const;
  // The value whose thumb is centred on a point of the bar.
  std::int32_t ValueAtThumb(VPoint where) const;

  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove) override;

protected:
  TScrollBar(const TScrollBar& other) = default;

private:
  // The thumb's extent along the bar, in the bar's coordinates.
  std::pair<std::int32_t, std::int32_t> ThumbSpan() const;

  std::int32_t fArrowStep = 1;
  std::int32_t fPageStep = 10;
  std::int16_t fTrackedPart = 0;
};

}  // namespace platform
