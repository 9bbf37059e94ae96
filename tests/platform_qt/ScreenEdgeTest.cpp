// While a document window is maximised, a palette docked along the top of the screen reserves its
// room there, so that the window lies below it with its menu bar in sight; a palette anywhere else
// reserves nothing.
#include "platform/qt/ScreenEdge.h"

#include <gtest/gtest.h>

namespace kuvtest {
namespace {

using platform::qt::TopEdgeReservation;

struct Case {
  const char* what;
  QRect frame;  // with its title bar
  QRect desktop;
  bool reserves;
  std::uint32_t top, startX, endX;
};

TEST(ScreenEdge, APaletteAgainstTheTopReservesDownToItsBottomOverItsWidthAndNothingElse)
{
  const QRect screen(0, 0, 1600, 1000);
  const QRect wide(-1280, 0, 2880, 1024);  // a second monitor left of the first
  const Case cases[] = {
      {"title bar at the very top", QRect(0, 0, 360, 96), screen, true, 96, 0, 359},
      {"below the window manager's border", QRect(764, 4, 260, 158), screen, true, 162, 764, 1023},
      {"at the edge of the docked band", QRect(100, 8, 200, 50), screen, true, 58, 100, 299},
      {"a pixel below the docked band", QRect(100, 9, 200, 50), screen, false, 0, 0, 0},
      {"dragged partly above the screen", QRect(100, -8, 200, 50), screen, true, 42, 100, 299},
      {"dragged further above the screen", QRect(100, -9, 200, 50), screen, false, 0, 0, 0},
      {"in the middle of the screen", QRect(1000, 300, 260, 200), screen, false, 0, 0, 0},
      {"hanging off the left edge", QRect(-50, 0, 200, 60), screen, true, 60, 0, 149},
      {"hanging off the right edge", QRect(1500, 0, 200, 60), screen, true, 60, 1500, 1599},
      {"wholly left of the screen", QRect(-300, 0, 200, 60), screen, false, 0, 0, 0},
      {"as tall as the screen", QRect(0, 0, 200, 1000), screen, false, 0, 0, 0},
      {"on a desktop that starts left of zero", QRect(-1280, 0, 300, 80), wide, true, 80, 0, 299},
      {"on the right monitor of that desktop", QRect(10, 0, 300, 80), wide, true, 80, 1290, 1589},
      {"with no size", QRect(0, 0, 0, 0), screen, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strut = TopEdgeReservation(c.frame, c.desktop);
    ASSERT_EQ(strut.has_value(), c.reserves);
    if (!strut)
      continue;
    const std::array<std::uint32_t, 12> expected{0, 0, c.top, 0, 0, 0, 0, 0, c.startX, c.endX, 0, 0};
    EXPECT_EQ(*strut, expected);
  }
}

}  // namespace
}  // namespace kuvtest
