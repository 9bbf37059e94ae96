// The two-dimensional layer on a recording port: mapping, scale changes and their refusals, clipping,
// lines, arcs, markers, polygon fills and the zoom frame.
#include "drawing/TDessin2D.h"

#include "RecordingPort.h"
#include "foundation/Fontes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

namespace {

using Values = std::vector<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A drawing area of 200 x 100 pixels showing origin (10, 20) at 2 pixels a unit.
class Dessin2DTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    ASSERT_EQ(d_.ITDessinDevice(nullptr, 0, 0), 0);
    d_.SetDeviceRect(DevRectReel{0, 0, 200, 100});
    XPoint2 origin(10, 20);
    ASSERT_EQ(d_.SetScale(&origin, 2, 1, 0), 0);
    d_.SetCurrentCGContext(&port_);
  }
  void TearDown() override { TDessinDevice::ReleaseDessinSystem(); }

  RecordingPort port_;
  TDessin2D d_;
};

TEST_F(Dessin2DTest, MappingBothWays)
{
  struct Case {
    double x, y, dx, dy;
  };
  const Case cases[] = {{10, 20, 100, 50}, {0, 0, 80, 90}, {60, 45, 200, 0}, {-40, -5, 0, 100}};
  for (const Case& c : cases) {
    double dx = 0, dy = 0;
    EXPECT_EQ(d_.UserToDeviceCoord(c.x, c.y, &dx, &dy), 0);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
    double x = 0, y = 0;
    d_.DeviceToUserCoord(c.dx, c.dy, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  EXPECT_EQ(d_.GetPixelTaille(), 0.5);
  EXPECT_EQ(d_.GetUserRect().xmin, -40);
  EXPECT_EQ(d_.GetUserRect().xmax, 60);
  EXPECT_EQ(d_.GetUserRect().ymin, -5);
  EXPECT_EQ(d_.GetUserRect().ymax, 45);
}

TEST_F(Dessin2DTest, PointsBeyondTheDeviceRangeDoNotMapButOutputsAreWritten)
{
  // x maps to 100 + 2 * 8200 = 16500, past the limit; y is still written.
  double dx = -1, dy = -1;
  EXPECT_EQ(d_.UserToDeviceCoord(8210, 20, &dx, &dy), 1);
  EXPECT_EQ(dx, 16500);
  EXPECT_EQ(dy, 50);
  EXPECT_EQ(d_.UserToDeviceCoord(10 + 8142, 20, &dx, &dy), 0);  // exactly 16384
  XPoint2 user[3] = {{10, 20}, {10, 9000}, {0, 0}};
  DevPointReel device[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
  EXPECT_EQ(d_.UserToDeviceCoord(user, device, 3), 1);
  EXPECT_EQ(device[0].x, 100);
  EXPECT_EQ(device[2].x, -1);  // not reached
  // User coordinates are clamped to ±1e20.
  double x = 0, y = 0;
  d_.DeviceToUserCoord(1e300, -1e300, &x, &y);
  EXPECT_EQ(x, 1e20);
  EXPECT_EQ(y, 1e20);
}

TEST_F(Dessin2DTest, SetScaleRefusals)
{
  struct Case {
    double x, y;
    std::int32_t n, d;
    std::int16_t expected;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 1},       {0, 0, 1, 0, 1},     {0, 0, -1, 1, 1},     {kNaN, 0, 1, 1, 1},
      {0, kInf, 1, 1, 1},    {-kInf, 0, 1, 1, 1}, {1.1e20, 0, 1, 1, 1}, {0, -1.1e20, 1, 1, 1},
      {1e20, 0, 1, 1000000000, 0},
      // 1000 pixels a unit: a pixel is a thousandth of a unit, refused; a little less is accepted.
      {0, 0, 1000, 1, 1},    {0, 0, 999, 1, 0},
      // A scale so small that both extents pass ±1e20.
      {0, 0, 1, 2000000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.n << "/" << c.d);
    XPoint2 origin(10, 20);
    ASSERT_EQ(d_.SetScale(&origin, 2, 1, 0), 0);
    XPoint2 asked(c.x, c.y);
    EXPECT_EQ(d_.SetScale(&asked, c.n, c.d, 1), c.expected);
    if (c.expected == 1) {
      EXPECT_EQ(d_.GetOrigin().x, 10);
      EXPECT_EQ(d_.GetNumerator(), 2);
    }
  }
  EXPECT_EQ(d_.SetScale(nullptr, 1, 1, 0), 1);
  // Both extents beyond ±1e20.
  d_.SetDeviceRect(DevRectReel{0, 0, 200, 200});
  XPoint2 far(0, 0);
  EXPECT_EQ(d_.SetScale(&far, 1, 2000000000, 0), 0);
  XPoint2 farther(1e20, 1e20);
  EXPECT_EQ(d_.SetScale(&farther, 1, 2000000000, 0), 1);

  // A drawing area without width accepts any valid scale and changes nothing.
  d_.SetDeviceRect(DevRectReel{0, 0, 0, 100});
  XPoint2 other(5, 5);
  EXPECT_EQ(d_.SetScale(&other, 3, 1, 0), 0);
  EXPECT_EQ(d_.GetNumerator(), 1);
  EXPECT_EQ(d_.GetOrigin().x, 0);
}

TEST_F(Dessin2DTest, SetOldScaleTwiceComesBack)
{
  XPoint2 second(100, 200);
  ASSERT_EQ(d_.SetScale(&second, 1, 4, 1), 0);
  EXPECT_EQ(d_.SetOldScale(), 0);
  EXPECT_EQ(d_.GetOrigin().x, 10);
  EXPECT_EQ(d_.GetNumerator(), 2);
  EXPECT_EQ(d_.GetDenominator(), 1);
  EXPECT_EQ(d_.SetOldScale(), 0);
  EXPECT_EQ(d_.GetOrigin().x, 100);
  EXPECT_EQ(d_.GetOrigin().y, 200);
  EXPECT_EQ(d_.GetNumerator(), 1);
  EXPECT_EQ(d_.GetDenominator(), 4);
  EXPECT_EQ(d_.GetClipRect().xmax, d_.GetUserRect().xmax);
}

TEST_F(Dessin2DTest, OtherScaleForms)
{
  XPoint2 origin(0, 0);
  EXPECT_EQ(d_.SetScale(&origin, 0.25, 0), 0);
  EXPECT_EQ(d_.GetNumerator(), 1);
  EXPECT_EQ(d_.GetDenominator(), 4);
  EXPECT_EQ(d_.SetScale(&origin, 2e9, 0), 1);
  XPoint2 moved(7, 8);
  EXPECT_EQ(d_.SetScale(&moved, 0), 0);
  EXPECT_EQ(d_.GetDenominator(), 4);
  EXPECT_EQ(d_.GetOrigin().y, 8);

  // Framing: a 50 x 10 rectangle in a 200 x 100 area is decided by its width, corners either way.
  struct Case {
    XPoint2 a, b;
  };
  for (const Case& c : {Case{{0, 0}, {50, 10}}, Case{{50, 10}, {0, 0}}}) {
    XPoint2 a = c.a;
    XPoint2 b = c.b;
    EXPECT_EQ(d_.SetScale(&a, &b, 0), 0);
    EXPECT_EQ(d_.GetNumerator(), 4);
    EXPECT_EQ(d_.GetDenominator(), 1);
    EXPECT_EQ(d_.GetOrigin().x, 25);
    EXPECT_EQ(d_.GetOrigin().y, 5);
  }
  XPoint2 same(1, 1);
  EXPECT_EQ(d_.SetScale(&same, &same, 0), 1);
}

TEST_F(Dessin2DTest, ClipSegmentOutcodes)
{
  // The clip rectangle is (-40, -5) to (60, 45).
  struct Case {
    XPoint2 a, b;
    std::int16_t expected;
    XPoint2 outA, outB;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, 0, {0, 0}, {10, 10}},
      {{-40, -5}, {60, 45}, 0, {-40, -5}, {60, 45}},  // on the edges is inside
      {{-50, 0}, {-45, 10}, 1, {-50, 0}, {-45, 10}},
      {{0, 50}, {10, 60}, 1, {0, 50}, {10, 60}},
      {{-60, 10}, {80, 10}, -1, {-40, 10}, {60, 10}},
      {{0, -25}, {0, 65}, -1, {0, -5}, {0, 45}},
      {{-50, -15}, {70, 55}, -1, {-50 + 120.0 / 7, -5}, {-50 + 720.0 / 7, 45}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    XPoint2 in[2] = {c.a, c.b};
    XPoint2 out[2];
    EXPECT_EQ(d_.ClipSegment(in, out), c.expected);
    EXPECT_NEAR(out[0].x, c.outA.x, 1e-9);
    EXPECT_NEAR(out[0].y, c.outA.y, 1e-9);
    EXPECT_NEAR(out[1].x, c.outB.x, 1e-9);
    EXPECT_NEAR(out[1].y, c.outB.y, 1e-9);
  }
}

TEST_F(Dessin2DTest, LinesOutsideAreSkippedAndCrossingLinesDrawnWhole)
{
  d_.StartPath();
  d_.MoveTo2(-100, 0, 1);
  d_.LineTo2(-50, 10);   // wholly left: a move
  d_.LineTo2(100, 10);   // crosses: drawn whole
  d_.EndPath();
  ASSERT_EQ(port_.strokes.size(), 1u);
  // (-50, 10) maps to (-20, 70); (100, 10) to (280, 70).
  EXPECT_EQ(port_.strokes[0].back(), (Values{-20, 70, 280, 70}));
  EXPECT_EQ(d_.GetPenPosition().x, 100);

  // A point that does not map draws nothing, yet the pen moves.
  port_.Clear();
  d_.LineTo2(1e6, 10);
  EXPECT_TRUE(port_.Named("LineTo").empty());
  EXPECT_EQ(d_.GetPenPosition().x, 1e6);

  // Unforced moves to the pen position do nothing.
  port_.Clear();
  d_.MoveTo2(1e6, 10, 0);
  EXPECT_TRUE(port_.calls.empty());
}

// Whether two stroked paths have the same runs, point for point within a thousandth of a pixel.
bool SameRuns(const std::vector<Values>& got, const std::vector<Values>& expected)
{
  if (got.size() != expected.size())
    return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].size() != expected[i].size())
      return false;
    for (std::size_t j = 0; j < got[i].size(); ++j)
      if (std::fabs(got[i][j] - expected[i][j]) > 1e-3)
        return false;
  }
  return true;
}

std::string Describe(const std::vector<Values>& runs)
{
  std::string text;
  for (const Values& run : runs) {
    text += "{";
    for (double v : run)
      text += " " + std::to_string(v);
    text += " }";
  }
  return text;
}

TEST_F(Dessin2DTest, LinesWithAnEndBeyondTheDeviceRangeAreCutToTheDrawingArea)
{
  // The drawing area shows x from -40 to 60 and y from -5 to 45; a screen port takes ±16384 pixels,
  // a printed page ±4194304.
  struct Case {
    const char* what;
    double limit;
    XPoint2 from, to;
    std::vector<Values> stroke;
  };
  const double screen = platform::kPortCoordinateLimit;
  const double page = 4194304.0;
  const Case cases[] = {
      {"far end to the right", screen, {0, 0}, {1e6, 0}, {{80, 90, 200, 90}}},
      {"far end above", screen, {0, 20}, {0, 1e5}, {{80, 50, 80, 0}}},
      {"both ends far away, crossing", screen, {-1e6, 20}, {1e6, 20}, {{0, 50, 200, 50}}},
      {"diagonal entering below and leaving above", screen, {-1e6, -1e6}, {1e6, 1e6}, {{70, 100, 170, 0}}},
      {"ends within range: drawn whole", screen, {0, 0}, {100, 0}, {{80, 90, 280, 90}}},
      {"a page takes the far end whole", page, {0, 0}, {1e6, 0}, {{80, 90, 2000080, 90}}},
      {"beyond even a page's range", page, {0, 0}, {1e7, 0}, {{80, 90, 200, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    port_.Clear();
    port_.limit = c.limit;
    d_.StartPath();
    d_.MoveTo2(c.from.x, c.from.y, 1);
    d_.LineTo2(c.to.x, c.to.y);
    d_.EndPath();
    ASSERT_EQ(port_.strokes.size(), 1u);
    EXPECT_TRUE(SameRuns(port_.strokes[0], c.stroke)) << Describe(port_.strokes[0]);
    EXPECT_EQ(d_.GetPenPosition().x, c.to.x) << "the pen goes to the real end";
  }
}

// StrokeLine2 decides once whether the clip rectangle maps within the port's range; each change of
// range, scale, device rectangle, clip rectangle or port is followed here by lines drawn through it
// and through the path of their one line, which must stroke the same points and leave the pen at
// the same place.
TEST_F(Dessin2DTest, AStrokedLineIsThePathOfItsOneLineWhateverChangedBeforeIt)
{
  struct Case {
    const char* what;
    std::function<void()> change;
    XPoint2 from, to;
  };
  RecordingPort other;
  XPoint2 origin(10, 20);
  const Case cases[] = {
      {"within the clip rectangle", [] {}, {0, 0}, {50, 40}},
      {"a range the rectangle overflows", [&] { port_.limit = 150; }, {0, 0}, {50, 40}},
      {"the screen's range again", [&] { port_.limit = platform::kPortCoordinateLimit; }, {0, 0}, {50, 40}},
      {"on the clip rectangle's corners", [] {}, {-40, -5}, {60, 45}},
      {"a smaller clip rectangle", [&] { d_.SetClipRect(Rect2{-10, -5, 20, 45}); }, {0, 0}, {50, 40}},
      {"a clip rectangle beyond the range", [&] { d_.SetClipRect(Rect2{-1e6, -1e6, 1e6, 1e6}); }, {0, 0}, {9000, 0}},
      {"within that rectangle and the range", [] {}, {0, 0}, {100, 30}},
      {"a new scale", [&] { ASSERT_EQ(d_.SetScale(&origin, 500, 1, 0), 0); }, {10, 20}, {10.1, 20.05}},
      {"a wider device rectangle", [&] { d_.SetDeviceRect(DevRectReel{0, 0, 40000, 100}); }, {10, 20}, {10.1, 20}},
      {"a clip rectangle with no number", [&] { d_.SetClipRect(Rect2{kNaN, -5, 60, 45}); }, {0, 0}, {5, 4}},
      {"a sound rectangle again", [&] { ASSERT_EQ(d_.SetScale(&origin, 2, 1, 0), 0); }, {0, 0}, {5, 4}},
      {"an end with no number", [] {}, {0, 0}, {kNaN, 4}},
      {"an infinite end", [] {}, {kInf, 0}, {5, 4}},
      {"another port", [&] { d_.SetCurrentCGContext(&other); }, {0, 0}, {50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    RecordingPort& port = d_.GetCurrentCGContext() == &other ? other : port_;
    port.Clear();
    d_.StrokeLine2(std::array<XPoint2, 2>{c.from, c.to}.data());
    const auto stroked = port.strokes;
    const XPoint2 pen = d_.GetPenPosition();
    port.Clear();
    d_.StartPath();
    d_.MoveTo2(c.from.x, c.from.y, 1);
    d_.LineTo2(c.to.x, c.to.y);
    d_.EndPath();
    // The same numbers exactly, a coordinate that is not a number matching one that is not either.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    ASSERT_EQ(stroked.size(), port.strokes.size());
    for (std::size_t i = 0; i < stroked.size(); ++i) {
      ASSERT_EQ(stroked[i].size(), port.strokes[i].size());
      for (std::size_t j = 0; j < stroked[i].size(); ++j)
        EXPECT_TRUE(std::equal(stroked[i][j].begin(), stroked[i][j].end(), port.strokes[i][j].begin(),
                               port.strokes[i][j].end(), same))
            << Describe(stroked[i]) << " against " << Describe(port.strokes[i]);
    }
    EXPECT_TRUE(same(pen.x, d_.GetPenPosition().x) && same(pen.y, d_.GetPenPosition().y));
  }
  d_.SetCurrentCGContext(&port_);
}

TEST_F(Dessin2DTest, APathComingBackFromBeyondTheDeviceRangeRestartsWhereItReenters)
{
  d_.StartPath();
  d_.MoveTo2(0, 0, 1);
  d_.LineTo2(1e6, 0);  // cut at the right edge (60, 0)
  d_.LineTo2(0, 10);   // comes back in at (60, 9.9994)
  d_.LineTo2(0, 0);    // wholly inside: joins the run
  d_.EndPath();
  ASSERT_EQ(port_.strokes.size(), 1u);
  const std::vector<Values> expected{{80, 90, 200, 90}, {200, 70.0012, 80, 70, 80, 90}};
  EXPECT_TRUE(SameRuns(port_.strokes[0], expected)) << Describe(port_.strokes[0]);

  // A move to a point the device cannot take leaves the path behind: the next line starts afresh.
  port_.Clear();
  d_.StartPath();
  d_.MoveTo2(1e6, 10, 1);
  d_.LineTo2(0, 10);
  d_.EndPath();
  ASSERT_EQ(port_.strokes.size(), 1u);
  EXPECT_TRUE(SameRuns(port_.strokes[0], {{200, 70, 80, 70}})) << Describe(port_.strokes[0]);
}

TEST_F(Dessin2DTest, TheDeviceRangeIsThePortsOwn)
{
  // 100 + 2 × 8200 = 16500 pixels: beyond a screen, well within a printed page.
  double dx = 0, dy = 0;
  EXPECT_EQ(d_.UserToDeviceCoord(8210, 20, &dx, &dy), 1);
  port_.limit = 4194304.0;
  EXPECT_EQ(d_.GetDeviceLimit(), 4194304.0);
  EXPECT_EQ(d_.UserToDeviceCoord(8210, 20, &dx, &dy), 0);
  EXPECT_EQ(dx, 16500);
  EXPECT_EQ(d_.UserToDeviceCoord(2100000, 20, &dx, &dy), 1);
  d_.SetCurrentCGContext(nullptr);
  EXPECT_EQ(d_.GetDeviceLimit(), kLimiteDevice) << "without a port, a screen's range";
}

TEST_F(Dessin2DTest, RectanglesAreClosedOutlines)
{
  Rect2 r{0, 0, 10, 5};
  d_.StartPath();
  d_.DrawRect(&r);
  d_.EndPath();
  ASSERT_EQ(port_.strokes.size(), 1u);
  EXPECT_EQ(port_.strokes[0], (std::vector<Values>{{80, 90, 100, 90, 100, 80, 80, 80, 80, 90}}));
}

TEST(DefArc, Geometry)
{
  struct Case {
    XPoint2 centre, start, end;
    double radius, startAngle, endAngle;
    XPoint2 outEnd;
  };
  const Case cases[] = {
      {{0, 0}, {2, 0}, {0, 5}, 2, 0, kPi / 2, {0, 2}},
      {{1, 1}, {1, 3}, {3, 1}, 2, kPi / 2 - 2 * kPi, 0, {3, 1}},
      {{0, 0}, {0, -3}, {0, -3}, 3, 0, 2 * kPi, {3, 0}},
  };
  for (const Case& c : cases) {
    XPoint2 centre = c.centre, start = c.start, end = c.end, outStart(-9, -9), outEnd(-9, -9);
    double a0 = 0, a1 = 0, r = 0;
    TDessin2D::DefArc(&centre, &start, &end, &outStart, &outEnd, &a0, &a1, &r);
    EXPECT_DOUBLE_EQ(r, c.radius);
    EXPECT_NEAR(a0, c.startAngle, 1e-12);
    EXPECT_NEAR(a1, c.endAngle, 1e-12);
    EXPECT_NEAR(outEnd.x, c.outEnd.x, 1e-12);
    EXPECT_NEAR(outEnd.y, c.outEnd.y, 1e-12);
    if (c.start.x == c.end.x && c.start.y == c.end.y) {
      EXPECT_EQ(outStart.x, c.centre.x + c.radius);
      EXPECT_EQ(outStart.y, c.centre.y);
    } else {
      EXPECT_EQ(outStart.x, c.start.x);
    }
  }
  // A start on the centre leaves the points alone.
  XPoint2 centre(0, 0), start(0, 0), end(1, 1), outStart(-9, -9), outEnd(-9, -9);
  double a0 = 0, a1 = 0, r = -1;
  TDessin2D::DefArc(&centre, &start, &end, &outStart, &outEnd, &a0, &a1, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(outStart.x, -9);
  EXPECT_EQ(outEnd.x, -9);
}

TEST_F(Dessin2DTest, ArcStepsHaveAOneDegreeFloorAndAtMost36Steps)
{
  struct Case {
    double sweep, radius, expected;
  };
  const Case cases[] = {
      {kPi / 2, 0, 0.0},                // one chord
      {2 * kPi, 1e6, 2 * kPi / 36},     // capped
      {kPi / 2, 10, kPi / 2 / 7},       // 31 px of arc: a step of 0.2157 rad, 7 steps
      {0.05, 1e6, 0.05 / 3},            // the one-degree floor: 0.05 / 0.01745 = 2.86 -> 3 steps
      {0.0, 100, 0.0},
      {-1.0, 100, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sweep << " " << c.radius);
    EXPECT_NEAR(d_.ArcInc(c.sweep, c.radius), c.expected, 1e-12);
  }
}

TEST_F(Dessin2DTest, MarkersByKind)
{
  // (10, 20) maps to the device point (100, 50).
  const XPoint2 p(10, 20);
  struct Case {
    int kind;
    std::vector<Values> stroke;
  };
  const Case cases[] = {
      {1, {{98, 50, 102, 50}, {100, 48, 100, 52}}},
      {2, {{98, 48, 102, 52}, {98, 52, 102, 48}}},
      {3, {{98, 50, 102, 50}, {100, 48, 100, 52}, {98, 48, 102, 52}, {98, 52, 102, 48}}},
      {4, {{100, 50, 100, 50}}},
      {5, {{98, 50, 100, 52}, {100, 52, 102, 50}, {102, 50, 100, 48}, {100, 48, 98, 50}}},
      {6, {{98, 52, 102, 52}, {102, 52, 102, 48}, {102, 48, 98, 48}, {98, 48, 98, 52}}},
      {8, {}},
  };
  d_.SetDeviceRect(DevRectReel{0, 0, 200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    d_.SelectPen(3, 2, 0x123456);
    d_.SelectBrush(5, 0x123456);
    port_.Clear();
    d_.StartPath();
    d_.DrawMarker(&p, c.kind, 0xFF0000);
    d_.EndPath();
    ASSERT_EQ(port_.strokes.size(), 1u);
    EXPECT_EQ(port_.strokes[0], c.stroke);
    EXPECT_EQ(d_.GetLineType(), 3u);
    EXPECT_EQ(d_.GetWidth(), 2);
    EXPECT_EQ(d_.GetColor(), 0x123456u);
    EXPECT_EQ(d_.GetPattern(), 0u);
  }
  port_.Clear();
  d_.DrawMarker(&p, 7, 0xFF0000);
  ASSERT_EQ(port_.fills.size(), 1u);
  EXPECT_EQ(port_.fills[0], (std::vector<Values>{{99, 51, 101, 51, 101, 49, 99, 49}}));

  // On the clip rectangle's edge a marker is drawn; just outside it is not.
  for (auto [x, drawn] : {std::pair{60.0, true}, {60.001, false}}) {
    port_.Clear();
    const XPoint2 q(x, 0);
    d_.DrawMarker(&q, 1, 0);
    EXPECT_EQ(!port_.Named("LineTo").empty(), drawn) << x;
  }
}

TEST_F(Dessin2DTest, TheStrokeAfterAMarkerHasItsOwnPenAgain)
{
  // A marker draws with a pen of its own and puts the element's pen back: the next stroke hands
  // that pen to the port again, and the one after it hands nothing.
  d_.SelectPen(1, 2, 0x123456);
  const XPoint2 line[2] = {XPoint2(0, 0), XPoint2(20, 10)};
  d_.StrokeLine2(line);
  const XPoint2 p(10, 20);
  d_.StartPath();
  d_.DrawMarker(&p, 1, 0xFF0000);
  d_.EndPath();
  port_.Clear();
  d_.StrokeLine2(line);
  const auto pen = [&](const char* name) {
    const auto calls = port_.Named(name);
    return calls.empty() ? Values{} : calls.back().values;
  };
  EXPECT_EQ(pen("SetStrokeColor"), (Values{double(0x123456), 1.0}));
  EXPECT_EQ(pen("SetLineDash"), (Values{0.0, 10, 10}));
  EXPECT_EQ(pen("SetLineWidth"), (Values{3.0}));
  port_.Clear();
  d_.StrokeLine2(line);
  for (const char* name : {"SetStrokeColor", "SetLineDash", "SetLineWidth"})
    EXPECT_TRUE(port_.Named(name).empty()) << name;
}

TEST_F(Dessin2DTest, FillAreaGrowsTheBufferForLargePolygons)
{
  for (std::int32_t n : {3, 4000, 9001}) {
    SCOPED_TRACE(n);
    std::vector<XPoint2> points;
    for (std::int32_t i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      points.emplace_back(10 + 20 * std::cos(a), 20 + 20 * std::sin(a));
    }
    port_.Clear();
    d_.FillArea(points.data(), n);
    ASSERT_EQ(port_.fills.size(), 1u);
    EXPECT_EQ(port_.fills[0][0].size(), std::size_t(2 * n));
    EXPECT_EQ(port_.fills[0][0][0], 140);
    EXPECT_EQ(points[0].x, 30);  // the caller's points are not mapped in place
  }
  EXPECT_GE(GetNBPointsMaxContour(), 9001);

  // Wholly outside the clip rectangle: nothing.
  port_.Clear();
  XPoint2 far[3] = {{100, 100}, {110, 100}, {110, 110}};
  d_.FillArea(far, 3);
  EXPECT_TRUE(port_.fills.empty());
}

TEST_F(Dessin2DTest, ZoomRectDrawsSeventeenFramesInXorAndRemovesEachSixStepsLater)
{
  d_.SetDeviceRect(DevRectReel{0, 0, 2000, 2000});
  XPoint2 origin(0, 0);
  ASSERT_EQ(d_.SetScale(&origin, 1, 1, 0), 0);
  for (std::uint8_t zoomIn : {1, 0}) {
    SCOPED_TRACE(int(zoomIn));
    Rect2 from{0, 0, 136, 136};
    Rect2 to{-136, -272, 272, 408};
    d_.SetWrMode(TDessinDevice::kModeCopy);
    d_.ResetPen();
    port_.Clear();
    d_.ZoomRect(&from, &to, zoomIn);
    ASSERT_EQ(port_.Named("SetWriteMode").size(), 1u);
    EXPECT_EQ(port_.Named("SetWriteMode")[0].values[0], double(int(platform::WriteMode::Xor)));
    EXPECT_EQ(d_.GetColor(), ColorFromClut(0));
    // Frame i's left edge is at -t_i, t_i = floor(k i / 2).
    std::vector<int> order;
    for (const auto& stroke : port_.strokes) {
      ASSERT_EQ(stroke.size(), 1u);
      order.push_back(static_cast<int>(1000 - stroke[0][0]));
    }
    std::vector<int> expected;
    auto t = [&](int i) { return (zoomIn ? i + 1 : 33 - i) * i / 2; };
    for (int i = 0; i < 23; ++i) {
      if (i < 17)
        expected.push_back(t(i));
      if (i >= 6)
        expected.push_back(t(i - 6));
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(order.size(), 34u);
    EXPECT_EQ(t(16), 136);  // the last frame is the target
  }
}

TEST_F(Dessin2DTest, TextStyleIsCopiedWhole)
{
  StyleTexte style;
  style.IStyleTexte("Titles", 5000, 6000, 0.8, 3, 5, 2, "Helvetica", "Arial");
  d_.SetStyleTexte(style);
  StyleTexte back;
  d_.GetStyleTexte(back);
  EXPECT_EQ(back != style, 0);
  EXPECT_EQ(back.GetHauteurTexte(), 5000);
}

}  // namespace
