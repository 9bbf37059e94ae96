// Where palettes without a remembered place open: inside the screen, clear of the windows already
// there, as high and then as far left as possible.
#include "shell/PaletteLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace kuvtest {
namespace {

using platform::VPoint;
using platform::VRect;

// The screen of the walks, less nothing: 1600 × 1000 pixels.
constexpr VRect kScreen{0, 0, 1000, 1600};
// A document window as it opens (frame, menu bar and title bar included).
constexpr VRect kDocument{125, 40, 652, 760};

TEST(PaletteLayout, TakesTheHighestThenLeftmostFreePlace)
{
  struct Case {
    const char* what;
    // Sizes and points put the vertical first, so {92, 360} is 92 high and 360 wide; rectangles
    // run top, left, bottom, right.
    VPoint size;
    std::vector<VRect> taken;
    std::optional<VPoint> place;
  };
  // The places follow from a gap of 4, left to its default by the call. A palette 92 high ends
  // above 125 - 4 = 121 and fits over the document; one 138 high does not and goes beside it, at
  // 760 + 4 = 764. In the last case 852 - 750 = 102 is free, and a gap on both sides leaves 94,
  // too little for 100.
  const Case cases[] = {
      {"an empty screen: its top-left corner", {100, 200}, {}, VPoint{0, 0}},
      {"room above the document window", {92, 360}, {kDocument}, VPoint{0, 0}},
      {"too tall for the room above: beside the window, at the screen's top", {138, 256}, {kDocument}, VPoint{0, 764}},
      {"beside the first palette on the same row",
       {92, 300},
       {kDocument, VRect{0, 0, 92, 360}},
       VPoint{0, 364}},
      {"under a palette that fills the row",
       {100, 200},
       {VRect{0, 0, 92, 1600}},
       VPoint{96, 0}},
      {"wider than the screen", {50, 1601}, {}, std::nullopt},
      {"the screen full", {10, 10}, {VRect{0, 0, 1000, 1600}}, std::nullopt},
      {"a gap too narrow between two windows",
       {100, 100},
       {VRect{0, 0, 1000, 750}, VRect{0, 852, 1000, 1600}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FreePlace(c.size, kScreen, c.taken), c.place);
  }
}

TEST(PaletteLayout, KeepsTheGapAndTheScreenOfAnyScreen)
{
  // Top is 30 and left -200, and the gap is passed as 6. A height of 60 ends at 90, within 100 - 6
  // = 94. A height of 80 ends at 110, and beside the window 406 + 700 passes the right edge at
  // 900, so the place is 300 + 6 = 306 down.
  const VRect offset{30, -200, 700, 900};
  const std::vector<VRect> taken{{100, -200, 300, 400}};
  std::optional<VPoint> place = FreePlace({60, 120}, offset, taken, 6);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(*place, (VPoint{30, -200})) << "a screen whose origin is not 0, 0";
  place = FreePlace({80, 700}, offset, taken, 6);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(*place, (VPoint{306, -200})) << "too wide to pass the window: under it, the gap between";
}

TEST(PaletteLayout, ANewPaletteKeepsClearOfPalettesAndOfEveryDocumentsMenuBar)
{
  // The document window as it opens, its drawing under the title and menu bars and above its status line.
  const ScreenWindow document{kDocument, false, VRect{200, 44, 620, 744}};
  // A document window filling the screen but for a strip at its top: only its menu bar lies there.
  const ScreenWindow wide{VRect{0, 0, 1000, 1600}, false, VRect{90, 0, 960, 1600}};
  // The empty third rectangle marks a window without a drawing, which a palette may cover as a
  // fallback.
  const ScreenWindow settings{VRect{0, 800, 1000, 1600}, false, VRect{}};
  struct Case {
    const char* what;
    VPoint size;
    std::vector<ScreenWindow> others;
    std::optional<VPoint> place;
  };
  // A place clear of every window wins; covering is a fallback. Nothing 700 wide fits between 764
  // and the settings at 800, so that palette covers them. In the last case a height of 60 would
  // fit above the drawing's top at 90, but that strip is the menu bar, and below it 964 + 60
  // passes 1000.
  const Case cases[] = {
      {"room beside the document: clear of every window", {300, 256}, {document}, VPoint{0, 764}},
      {"beside another palette, not on it",
       {300, 256},
       {document, {VRect{0, 764, 300, 1020}, true, {}}},
       VPoint{0, 1024}},
      {"a settings window may be covered when nothing else is free, a document's menu bar not",
       {400, 700},
       {document, settings},
       VPoint{0, 764}},
      {"only the status line under the drawing is left: the palette goes over it",
       {120, 700},
       {{VRect{0, 0, 1000, 1600}, false, VRect{90, 0, 870, 1600}}},
       VPoint{874, 0}},
      {"no place but on the menu bar: none", {60, 300}, {wide}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PalettePlace(c.size, kScreen, c.others), c.place);
  }
}

// The plain statement of the rule that the search is compared with: inside the area, and not
// touching a taken rectangle grown by the gap on its four sides.
bool Clear(const VRect& r, const VRect& area, const std::vector<VRect>& taken, std::int32_t gap)
{
  if (r.top < area.top || r.left < area.left || r.bottom > area.bottom || r.right > area.right)
    return false;
  for (const VRect& t : taken)
    if (r.Intersects(t.Inset(-gap, -gap)))
      return false;
  return true;
}

TEST(PaletteLayout, AgreesWithTryingEveryPlaceOnSmallScreens)
{
  // The fixed seed makes a failing round repeat. Windows may start at -10, so some hang over the
  // edge of the area or lie wholly outside it, and a count of 0 covers the empty screen.
  std::mt19937 random(7);
  const VRect area{0, 0, 60, 90};
  auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    std::vector<VRect> taken;
    const int count = number(0, 5);
    for (int i = 0; i < count; ++i) {
      const VPoint at{number(-10, 55), number(-10, 85)};
      taken.push_back(VRect::FromLocationSize(at, {number(1, 30), number(1, 40)}));
    }
    const VPoint size{number(1, 40), number(1, 60)};
    const std::int32_t gap = number(0, 3);
    std::optional<VPoint> expected;
    // Rows are the outer loop, so the first hit is the highest place and, within its row, the
    // leftmost. Testing expected in both conditions ends both loops there.
    for (std::int32_t v = area.top; v <= area.bottom && !expected; ++v)
      for (std::int32_t h = area.left; h <= area.right && !expected; ++h)
        if (Clear(VRect::FromLocationSize({v, h}, size), area, taken, gap))
          expected = VPoint{v, h};
    SCOPED_TRACE(round);
    EXPECT_EQ(FreePlace(size, area, taken, gap), expected);
  }
}

}  // namespace
}  // namespace kuvtest
