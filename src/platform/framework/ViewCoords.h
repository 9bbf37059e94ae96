// Points and rectangles of views and windows: 32-bit pixel coordinates, vertical first.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// A point in view, window or screen pixels; v grows downwards, h to the right.
struct VPoint {
  std::int32_t v = 0;
  std::int32_t h = 0;

  friend constexpr bool operator==(VPoint, VPoint) = default;
  constexpr VPoint operator+(VPoint o) const { return {v + o.v, h + o.h}; }
  constexpr VPoint operator-(VPoint o) const { return {v - o.v, h - o.h}; }
};

// A rectangle by its four edges; bottom and right lie just outside it.
struct VRect {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;

  static constexpr VRect FromLocationSize(VPoint location, VPoint size)
  {
    return {location.v, location.h, location.v + size.v, location.h + size.h};
  }

  friend constexpr bool operator==(const VRect&, const VRect&) = default;
  constexpr std::int32_t Height() const { return bottom - top; }
  constexpr std::int32_t Width() const { return right - left; }
  constexpr VPoint TopLeft() const { return {top, left}; }
  constexpr VPoint BotRight() const { return {bottom, right}; }
  constexpr VPoint Size() const { return {Height(), Width()}; }
  constexpr bool IsEmpty() const { return bottom <= top || right <= left; }
  constexpr bool Contains(VPoint p) const { return p.v >= top && p.v < bottom && p.h >= left && p.h < right; }
  constexpr VRect Offset(VPoint d) const { return {top + d.v, left + d.h, bottom + d.v, right + d.h}; }
  constexpr VRect Inset(std::int32_t dv, std::int32_t dh) const { return {top + dv, left + dh, bottom - dv, right - dh}; }
  constexpr VRect Intersection(const VRect& o) const
  {
    VRect r{std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom), std::min(right, o.right)};
    return r.IsEmpty() ? VRect{} : r;
  }
  constexpr bool Intersects(const VRect& o) const { return !Intersection(o).IsEmpty(); }
};

}  // namespace platform
