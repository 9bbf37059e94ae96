// The arithmetic of printing: model units per printer dot, the scale pair of a page and the grid of
// sheets centred on the print origin.
#include "shell/TKuVPrint.h"

#include <gtest/gtest.h>

namespace {

// The pair is divisor first, then the factor times that divisor with its fraction cut off: at
// scale 100 and 720 dpi one dot is 100 * 2540 / 720 = 352.777... model units, kept as 1000 and
// 352777.
TEST(PrintGrid, ScalePairMakesOnePrinterDotThePrintScalesModelUnits)
{
  struct Case {
    double scale;
    int dpi;
    std::pair<std::int32_t, std::int32_t> pair;
  };
  const Case cases[] = {{100, 720, {1000, 352777}}, {1, 300, {100000, 846666}}, {10, 300, {10000, 846666}},
                        {1, 254, {10000, 100000}}, {100, 254, {1000, 1000000}}};
  for (const Case& c : cases)
    EXPECT_EQ(PrintScalePair(ModelUnitsPerDot(c.scale, c.dpi)), c.pair) << c.scale << " at " << c.dpi << " dpi";
}

TEST(PrintGrid, SheetsAreCentredOnTheOriginAndPagesGoAlongRowsFromTheTop)
{
  PrintGrid grid;
  grid.across = 3;
  grid.down = 2;
  grid.pageWidth = 1001;
  grid.pageHeight = 600;
  grid.px = 2.0;
  grid.py = 3.0;
  grid.origin = {100, 200};
  EXPECT_EQ(grid.PageCount(), 6);
  // (1 - 3) * 1001 / 2 = -1001 dots; (3 - 3) = 0; (5 - 3) * 1001 / 2 = 1001.
  EXPECT_EQ(grid.PageCentre(1, 1), (XPoint2{100 - 2002, 200 - 900}));
  EXPECT_EQ(grid.PageCentre(2, 2), (XPoint2{100, 200 + 900}));
  EXPECT_EQ(grid.PageCentre(3, 1), (XPoint2{100 + 2002, 200 - 900}));
  // 1001 / 2 is cut to 500 dots before px turns it into 1000 units; 600 / 2 * 3.0 gives 900.
  EXPECT_EQ(grid.PageHalfSize(), (XPoint2{1000, 900})) << "half a sheet is truncated to whole dots";
  // Row 2 has the larger y and so lies on top: pages 1 to 3 run along it, pages 4 to 6 along row
  // 1.
  const std::pair<int, int> sheets[] = {{1, 2}, {2, 2}, {3, 2}, {1, 1}, {2, 1}, {3, 1}};
  for (int page = 1; page <= 6; ++page)
    EXPECT_EQ(grid.SheetOfPage(page), sheets[page - 1]) << page;
}

}  // namespace
