// Scroll bars: parts, stepping and thumb dragging.
#include "platform/framework/ScrollBar.h"

#include "platform/framework/Tracker.h"

#include <algorithm>

namespace platform {

// Divides the bar into two arrows, two page areas and a thumb, and turns presses and drags on them
// into changes of the control's value. A press fixes the tracked part through PartAt, and
// TrackMouse then works on that part until the release. Arrows and page areas step through
// TrackScrollBar and DeltaValue, while a dragged thumb sets the value from ValueAtThumb. ThumbSpan
// does the opposite conversion, from value to place, and both must use the same geometry for the
// thumb to stay under the pointer.
TScrollBar::TScrollBar()
{
  SetEventNumber(mScrollBarHit);
}

TScrollBar::TScrollBar(VPoint location, VPoint size) : TControl(location, size)
{
  SetEventNumber(mScrollBarHit);
}

std::unique_ptr<TView> TScrollBar::Clone() const
{
  return std::unique_ptr<TView>(new TScrollBar(*this));
}

Signature TScrollBar::GetStandardSignature() const
{
  return 'sbar';
}

void TScrollBar::DeltaValue(std::int32_t delta)
{
  // The sum is made in 64 bits, so a large step near the end of the 32-bit range is clamped to the
  // limits instead of overflowing.
  std::int64_t value = static_cast<std::int64_t>(GetValue()) + delta;
  SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, GetMinimum(), GetMaximum())), true);
}

void TScrollBar::TrackScrollBar(std::int16_t part)
{
  switch (part) {
    case kUpArrowPart:
      DeltaValue(-fArrowStep);
      break;
    case kDownArrowPart:
      DeltaValue(fArrowStep);
      break;
    case kPageUpPart:
      DeltaValue(-fPageStep);
      break;
    case kPageDownPart:
      DeltaValue(fPageStep);
      break;
    // The thumb part moves nothing here, since TrackMouse has already set the value during the
    // drag; an override can still act on the call.
    default:
      break;
  }
}

std::pair<std::int32_t, std::int32_t> TScrollBar::ThumbSpan() const
{
  std::int32_t length = IsVertical() ? GetSize().v : GetSize().h;
  // The arrows and the thumb are as long as the bar is thick. A bar 16 wide and 116 high has a
  // track of 84 and a thumb of 16, which leaves 68 to travel; value 50 in 0 to 100 gives offset 34
  // and the span 50 to 66.
  std::int32_t arrow = IsVertical() ? GetSize().h : GetSize().v;
  std::int32_t track = std::max(0, length - 2 * arrow);
  std::int32_t thumb = std::min(track, arrow);
  std::int64_t range = static_cast<std::int64_t>(GetMaximum()) - GetMinimum();
  // With equal limits the thumb rests at the start of the track, which also avoids a division by
  // zero.
  std::int64_t offset = range > 0 ? (static_cast<std::int64_t>(GetValue()) - GetMinimum()) * (track - thumb) / range : 0;
  std::int32_t start = arrow + static_cast<std::int32_t>(offset);
  return {start, start + thumb};
}

std::int16_t TScrollBar::PartAt(VPoint where) const
{
  if (!GetExtent().Contains(where))
    return 0;
  std::int32_t along = IsVertical() ? where.v : where.h;
  std::int32_t length = IsVertical() ? GetSize().v : GetSize().h;
  std::int32_t arrow = IsVertical() ? GetSize().h : GetSize().v;
  if (along < arrow)
    return kUpArrowPart;
  if (along >= length - arrow)
    return kDownArrowPart;
  auto [start, end] = ThumbSpan();
  if (along < start)
    return kPageUpPart;
  if (along >= end)
    return kPageDownPart;
  return kThumbPart;
}

std::int32_t TScrollBar::ValueAtThumb(VPoint where) const
{
  std::int32_t length = IsVertical() ? GetSize().v : GetSize().h;
  std::int32_t arrow = IsVertical() ? GetSize().h : GetSize().v;
  std::int32_t track = std::max(0, length - 2 * arrow);
  std::int32_t thumb = std::min(track, arrow);
  // At least 1, because it is the divisor below and a short bar may leave the thumb no room to
  // travel.
  std::int32_t free = std::max(1, track - thumb);
  std::int32_t along = (IsVertical() ? where.v : where.h) - arrow - thumb / 2;
  std::int64_t range = static_cast<std::int64_t>(GetMaximum()) - GetMinimum();
  // Adding half the divisor rounds to the nearest value for ranges that aren't negative. In a bar
  // 16 by 116 with limits 0 to 100, a pointer at 58 lies 34 along the free 68, giving (3400 + 34)
  // / 68 = 50.
  std::int64_t value = GetMinimum() + (range * std::clamp(along, 0, free) + free / 2) / free;
  return static_cast<std::int32_t>(value);
}

void TScrollBar::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  fTrackedPart = PartAt(where);
  if (fTrackedPart != 0)
    TControl::DoMouseCommand(where, event);
}

void TScrollBar::TrackMouse(TrackPhase phase, VPoint&, VPoint&, VPoint& next, bool mouseDidMove)
{
  if (fTrackedPart == kThumbPart) {
    // A press on the thumb without a move keeps the value, which would otherwise jump to centre
    // the thumb on the pointer.
    if (mouseDidMove)
      SetValue(ValueAtThumb(next), true);
    if (phase == TrackPhase::End)
      TrackScrollBar(kThumbPart);
    return;
  }
  // Steps are made only while the pointer is over the part first pressed, so paging stops once the
  // thumb arrives under the pointer. The release adds no step of its own.
  if (phase != TrackPhase::End && PartAt(next) == fTrackedPart)
    TrackScrollBar(fTrackedPart);
}

}  // namespace platform
