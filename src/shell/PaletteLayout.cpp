// Finding a free place for a palette among the windows already on the screen.
#include "shell/PaletteLayout.h"

#include <algorithm>
#include <vector>

namespace {

bool Clear(const platform::VRect& place, const platform::VRect& area, std::span<const platform::VRect> taken,
           std::int32_t gap)
{
  if (place.top < area.top || place.left < area.left || place.bottom > area.bottom || place.right > area.right)
    return false;
  return std::none_of(taken.begin(), taken.end(), [&](const platform::VRect& t) {
    return !t.IsEmpty() && place.Intersects(t.Inset(-gap, -gap));
  });
}

}  // namespace

std::optional<platform::VPoint> FreePlace(platform::VPoint size, const platform::VRect& area,
                                          std::span<const platform::VRect> taken, std::int32_t gap)
{
  if (size.v <= 0 || size.h <= 0)
    return std::nullopt;
  // A free place, pushed up and left as far as it goes, touches the area's edge or a neighbour's
  // on each of those two sides: the candidates are the corners those edges make.
  std::vector<std::int32_t> tops{area.top};
  std::vector<std::int32_t> lefts{area.left};
  for (const platform::VRect& t : taken) {
    if (t.IsEmpty())
      continue;
    tops.push_back(t.bottom + gap);
    lefts.push_back(t.right + gap);
  }
  std::sort(tops.begin(), tops.end());
  std::sort(lefts.begin(), lefts.end());
  for (std::int32_t top : tops)
    for (std::int32_t left : lefts) {
      const platform::VPoint corner{top, left};
      if (Clear(platform::VRect::FromLocationSize(corner, size), area, taken, gap))
        return corner;
    }
  return std::nullopt;
}

std::optional<platform::VPoint> PalettePlace(platform::VPoint size, const platform::VRect& desk,
                                             std::span<const ScreenWindow> others)
{
  std::vector<platform::VRect> windows;
  std::vector<platform::VRect> mustStayVisible;
  for (const ScreenWindow& w : others) {
    windows.push_back(w.frame);
    if (w.palette)
      mustStayVisible.push_back(w.frame);
    else if (!w.drawing.IsEmpty())
      mustStayVisible.push_back({w.frame.top, w.frame.left, w.drawing.bottom, w.frame.right});
  }
  if (std::optional<platform::VPoint> place = FreePlace(size, desk, windows))
    return place;
  return FreePlace(size, desk, mustStayVisible);
}
