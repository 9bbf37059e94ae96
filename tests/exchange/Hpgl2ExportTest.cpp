// The HPGL/2 writer: header, pens, runs of segments, labels and windows, typed from its commands.
#include "ExportSupport.h"

#include "conversion/PersTrace.h"
#include "drawing/ColorMaps.h"
#include "drawing/Projection.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/ProcExport.h"
#include "exchange/export/ProcExportHPGL2.h"
#include "elements/TexteDoubles.h"
#include "elements/drafting/ContourEngine.h"
#include "hiddenline/EngineObjectSupport.h"
#include "hiddenline/PartitionSupport.h"
#include "hiddenline/core/PersFac.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <regex>

namespace {

using exporttest::AddScripted;
using exporttest::ExportBase;
using exporttest::ScriptedElem;
using exporttest::WriteToText;

// A scale of 0.4 plots one plotter unit per model unit.
HPGL2Settings UnitScale()
{
  HPGL2Settings s;
  s.scale = 0.4;
  return s;
}

// The header the visitor writes for a window of w x h plotter units and offsets (0, 0).
std::string Header(long w, long h)
{
  std::string text = "BP\nIW0,0," + std::to_string(w) + "," + std::to_string(h) + "\nPU0,0\nNP256\nCR0,65535,0,65535,0,65535\n";
  for (int i = 0; i < 256; ++i) {
    platform::RGBColor16 c;
    HVIndex2Color(std::uint32_t(i), &c);
    text += "PC" + std::to_string(i) + "," + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
            std::to_string(c.blue) + "\n";
  }
  return text + "CS0\nCA7\n";
}

// What the visitor writes between its header and its trailer for the body's calls.
std::string Plot(const std::function<void(ProcExportHPGL2&)>& body, HPGL2Settings settings = UnitScale())
{
  const std::string text = WriteToText("plot.hpgl2", [&](TKuvFile* file) {
    ProcExportHPGL2 visitor(file, {0, 0}, {0, 0}, nullptr, settings);
    body(visitor);
    visitor.Finish();
    return visitor.GetError();
  });
  const std::string header = Header(0, 0);
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.substr(text.size() - 2), ";\n");
  return text.substr(header.size(), text.size() - header.size() - 2);
}

struct Seg {
  XPoint3 a, b;
};

struct Arc {
  XPoint3 start, end, middle;
};

// The arcs plotted as arcs against the chords of the points ArcPoints fits them with, plotted as
// segments: empty when the two plots are the same byte for byte, else where they first differ.
std::string ArcsAgainstTheirChords(std::vector<Arc> const& arcs, XPoint2 p1, Projection* projection,
                                   HPGL2Settings const& settings)
{
  const auto plot = [&](bool asArcs) {
    return WriteToText("arcs.hpgl2", [&](TKuvFile* file) {
      ProcExportHPGL2 visitor(file, p1, {0, 0}, projection, settings);
      std::vector<XPoint3> points;
      for (const Arc& arc : arcs) {
        if (asArcs) {
          visitor.ActionArc(arc.start, arc.end, arc.middle);
          continue;
        }
        ArcPoints(arc.start, arc.end, arc.middle, points);
        for (std::size_t k = 1; k < points.size(); ++k)
          visitor.ActionSeg(points[k - 1], points[k]);
      }
      visitor.Finish();
      return visitor.GetError();
    });
  };
  const std::string fromArcs = plot(true), fromChords = plot(false);
  if (fromArcs == fromChords)
    return "";
  const auto at = std::mismatch(fromArcs.begin(), fromArcs.end(), fromChords.begin(), fromChords.end()).first;
  const auto offset = static_cast<std::size_t>(at - fromArcs.begin());
  return "line " + std::to_string(std::count(fromArcs.begin(), at, '\n')) + ": \"" + fromArcs.substr(offset, 30) +
         "\" where the chords give \"" + fromChords.substr(offset, 30) + "\"";
}

TEST(Hpgl2Plot, HeaderGivesThePensOfTheColourTableWithSixteenBitComponents)
{
  const std::string text = WriteToText("header.hpgl2", [](TKuvFile* file) {
    ProcExportHPGL2 visitor(file, {0, 0}, {0, 0}, nullptr, HPGL2Settings());
    return std::int16_t(0);
  });
  EXPECT_EQ(text, Header(0, 0) + ";\n");
  EXPECT_NE(text.find("\nPC0,65535,65535,65535\nPC1,65535,65535,52428\n"), std::string::npos);
  EXPECT_EQ(text.find("PD"), std::string::npos) << "the header draws nothing";
}

TEST(Hpgl2Plot, SegmentsJoinIntoRunsTurnedToContinueAndSkipZeroLengths)
{
  struct Case {
    const char* name;
    std::vector<Seg> segs;
    std::string expected;
  };
  const Case cases[] = {
      {"continuing", {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {20, 0, 0}}}, "PU0,0PD10,0\nPD20,0\n"},
      {"reversed", {{{0, 0, 0}, {10, 0, 0}}, {{20, 0, 0}, {10, 0, 0}}}, "PU0,0PD10,0\nPD20,0\n"},
      {"zero length between",
       {{{0, 0, 0}, {10, 0, 0}}, {{5.2, 5, 0}, {5.4, 5, 0}}, {{10, 0, 0}, {20, 0, 0}}},
       "PU0,0PD10,0\nPD20,0\n"},
      {"gap", {{{0, 0, 0}, {10, 0, 0}}, {{30, 0, 0}, {40, 0, 0}}}, "PU0,0PD10,0\nPU30,0PD40,0\n"},
      {"rounded", {{{0.4, -0.4, 0}, {9.6, 0, 0}}}, "PU0,0PD10,0\n"},
      {"drawn back after a gap", {{{0, 0, 0}, {10, 0, 0}}, {{30, 0, 0}, {40, 0, 0}}, {{50, 0, 0}, {40, 0, 0}}},
       "PU0,0PD10,0\nPU30,0PD40,0\nPD50,0\n"},
      // From (-2^30, -2^30) the squared distances of the next two ends are 2^62 + 1 and 2^62, one
      // and the same in reals: the pen takes the first end, as the reals have always chosen.
      {"ends kilometres apart, as near in reals",
       {{{-1073741824, -1073741819, 0}, {-1073741824, -1073741824, 0}},
        {{1073741824, -1073741823, 0}, {1073741824, -1073741824, 0}}},
       "PU-1073741824,-1073741819PD-1073741824,-1073741824\nPU1073741824,-1073741823PD1073741824,-1073741824\n"},
      {"ends kilometres apart, nearer in reals",
       {{{-1073741824, -1073741819, 0}, {-1073741824, -1073741824, 0}},
        {{1073741824, -1073740000, 0}, {1073741824, -1073741824, 0}}},
       "PU-1073741824,-1073741819PD-1073741824,-1073741824\nPU1073741824,-1073741824PD1073741824,-1073740000\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Plot([&](ProcExportHPGL2& v) {
                for (const Seg& s : c.segs)
                  v.ActionSeg(s.a, s.b);
              }),
              c.expected)
        << c.name;
}

TEST(Hpgl2Plot, PenWidthAndLineTypeAreWrittenOnlyWhenTheyChange)
{
  const std::string body = Plot([](ProcExportHPGL2& v) {
    v.ActionPlume(0, 0, 0xFFFFFF, 0);
    v.ActionPlume(0, 0, 0xFFFFFF, 7);
    v.ActionPlume(0, 0, 0xFFFFCC, 0);
    v.ActionPlume(5, 7, 0xFFFFCC, 0);
    v.ActionPlume(16, 2, 0xFEFFCD, 0);
    v.ActionPlume(3, 2, 0xFEFFCD, 0);
  });
  EXPECT_EQ(body, "SP0\nPW0.13\nLT\n"
                  "SP1\n"
                  "PW0.50\nLT2,20.00,1\n"  // width index 7 takes the widest pen
                  "PW0.25\n"               // line type 16 has no command; the nearest pen is still 1
                  "LT4,20.00,1\n");
}

TEST(Hpgl2Plot, AColourMetAgainAfterManyOthersKeepsItsNearestPen)
{
  // More colours than the writer keeps at hand, asked twice in turn, each followed by a segment of
  // its own: each pen written is the nearest entry of the colour table, and one equal to the pen
  // before is not written again.
  std::vector<std::uint32_t> colours;
  for (std::uint32_t i = 0; i < 40; ++i)
    colours.push_back((i * 0x3F1D27u + 0x102030u) & 0xFFFFFF);
  std::string expected;
  std::string lastPen;
  int x = 0;
  for (int round = 0; round < 2; ++round)
    for (const std::uint32_t c : colours) {
      platform::RGBColor16 rgb{std::uint16_t(((c >> 16) & 0xFF) * 257), std::uint16_t(((c >> 8) & 0xFF) * 257),
                               std::uint16_t((c & 0xFF) * 257)};
      const std::string pen = "SP" + std::to_string(HVColor2Index(&rgb, 8)) + "\n";
      if (pen != lastPen)
        expected += pen;
      if (lastPen.empty())
        expected += "PW0.13\nLT\n";
      lastPen = pen;
      expected += "PU" + std::to_string(x) + ",0PD" + std::to_string(x + 10) + ",0\n";
      x += 100;
    }
  const std::string body = Plot([&](ProcExportHPGL2& v) {
    double at = 0;
    for (int round = 0; round < 2; ++round)
      for (const std::uint32_t c : colours) {
        v.ActionPlume(0, 0, c, 0);
        // Each segment ahead of the last one's end: it starts a run of its own, unturned.
        v.ActionSeg({at, 0, 0}, {at + 10, 0, 0});
        at += 100;
      }
  });
  EXPECT_EQ(body, expected);
}

TEST(Hpgl2Plot, SegmentsOffThePaperAreSkippedOrCutAtThePlottersRange)
{
  // At the unit scale one plotter unit is one model unit; the plotter takes up to 2^30 either way.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double limit = 1073741824.0;
  struct Case {
    const char* name;
    Seg seg;
    std::string expected;
  };
  const Case cases[] = {
      {"an end not a number", {{0, 0, 0}, {nan, 10, 0}}, ""},
      {"an infinite end", {{0, 0, 0}, {10, inf, 0}}, ""},
      {"an infinite start", {{-inf, 0, 0}, {10, 0, 0}}, ""},
      {"wholly beyond the range", {{2 * limit, 0, 0}, {3 * limit, 5, 0}}, ""},
      {"crossing the right edge", {{0, 0, 0}, {2 * limit, 0, 0}}, "PU0,0PD1073741824,0\n"},
      {"crossing both edges", {{-4 * limit, 100, 0}, {4 * limit, 100, 0}}, "PU-1073741824,100PD1073741824,100\n"},
      {"crossing the top at a slant", {{0, 0, 0}, {limit, 2 * limit, 0}}, "PU0,0PD536870912,1073741824\n"},
      {"on the edge itself", {{limit, 0, 0}, {limit, 10, 0}}, "PU1073741824,0PD1073741824,10\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Plot([&](ProcExportHPGL2& v) { v.ActionSeg(c.seg.a, c.seg.b); }), c.expected) << c.name;
  // Ends far beyond the range are cut at its edge on their side, also where adding 1.5 * 2^52 (which
  // rounds the ends in range) leaves the binade of the sum or gives 0 or less.
  for (const double x : {0x1p51 - 1, 0x1p51, 0x1p52, 0x1.8p52, 0x1p53, 0x1p63, 1e300, -0x1p51, -0x1p52,
                         -0x1.8p52, -0x1.8p52 + limit, -0x1.8p52 - 1, -0x1p53, -1e300})
    EXPECT_EQ(Plot([&](ProcExportHPGL2& v) { v.ActionSeg({0, 7, 0}, {x, 7, 0}); }),
              std::string("PU0,7PD") + (x > 0 ? "1073741824" : "-1073741824") + ",7\n")
        << x;
  // Arcs and circles through such points write nothing either.
  EXPECT_EQ(Plot([&](ProcExportHPGL2& v) {
              v.ActionArc({1000, 0, 0}, {0, nan, 0}, {707, 707, 0});
              v.ActionCer({inf, 0, 0}, {0, 1000, 0}, {-1000, 0, 0});
            }),
            "");
}

TEST(Hpgl2Plot, EndsRoundToTheNearestUnitHalvesToEvenUpToTheRangesEdge)
{
  // At the unit scale a model coordinate is the plotter coordinate before rounding. Each end is
  // reached from the origin; an end that rounds beyond 2^30 is cut at the edge, where the slant of
  // the segment leaves its y at 1000.
  const double limit = 1073741824.0;
  struct Case {
    double x;
    const char* written;
  };
  const Case cases[] = {
      {2.5, "2"},
      {3.5, "4"},
      {-2.5, "-2"},
      {-3.5, "-4"},
      {0.49999999999999994, "0"},
      {-0.5, "0"},
      {7.25, "7"},
      {-7.75, "-8"},
      {123456.5, "123456"},
      {limit - 0.5, "1073741824"},
      {limit + 0.5, "1073741824"},
      {-limit - 0.5, "-1073741824"},
      {std::nextafter(limit + 0.5, 2 * limit), "1073741824"},
      {limit + 1.5, "1073741824"},
  };
  for (const Case& c : cases) {
    const std::string body = Plot([&](ProcExportHPGL2& v) { v.ActionSeg({0, 0, 0}, {c.x, 1000, 0}); });
    EXPECT_EQ(body, std::string("PU0,0PD") + c.written + ",1000\n") << c.x;
  }
}

TEST(Hpgl2Plot, CoordinatesOfEveryLengthAndSignAreWrittenInFull)
{
  // Each length of number on either side of its bounds, then numbers of every size drawn at random,
  // each the far end of a run out from the origin and back, negated in y.
  std::vector<std::int64_t> values = {1,        9,         10,        99,         100,        999,      1000,
                                      9999,     10000,     99999,     100000,     999999,     1000000,  9999999,
                                      10000000, 99999999,  100000000, 123456789,  999999999,  1000000000,
                                      1073741823, 1073741824};
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 2000; ++i)
    values.push_back(static_cast<std::int64_t>(random() >> (34 + i % 30)) + 1);
  std::string expected;
  const std::string body = Plot([&](ProcExportHPGL2& v) {
    for (const std::int64_t value : values) {
      const auto x = static_cast<double>(value);
      v.ActionSeg({0, 0, 0}, {x, -x, 0});
      v.ActionSeg({x, -x, 0}, {0, 0, 0});
      expected += (expected.empty() ? "PU0,0PD" : "PD") + std::to_string(value) + "," + std::to_string(-value) +
                  "\nPD0,0\n";
    }
  });
  EXPECT_EQ(body, expected);
}

// Segments between points drawn from thousands of x and y values, more than the writer keeps the
// texts of, each met again and again: ends that meet the pen, ends seen before and new ones, in
// every kind of move. The plot follows the rule of the runs: a segment with an end where the pen
// stopped goes on to its other end (nothing when both are there), any other is drawn from its end
// nearer that stop (the origin before the pen moves), by squared distances in reals.
TEST(Hpgl2Plot, RunsOverThousandsOfCoordinatesWriteEachAsItsOwnNumber)
{
  struct Point {
    std::int64_t x = 0, y = 0;
    bool operator==(Point const&) const = default;
  };
  std::mt19937 random(20261217);
  std::vector<std::int64_t> xs, ys;
  for (int i = 0; i < 6000; ++i) {
    xs.push_back(static_cast<std::int64_t>(random() % 2000000000) - 1000000000);
    ys.push_back(static_cast<std::int64_t>(random() % 40000) - 20000);
  }
  const auto pick = [&] { return Point{xs[random() % xs.size()], ys[random() % ys.size()]}; };
  const auto text = [](Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
  const auto squared = [](Point p, Point q) {
    const auto dx = static_cast<double>(p.x - q.x), dy = static_cast<double>(p.y - q.y);
    return dx * dx + dy * dy;
  };
  std::string expected;
  Point stop;
  bool moved = false;
  const std::string body = Plot([&](ProcExportHPGL2& v) {
    for (int i = 0; i < 20000; ++i) {
      Point a = pick(), b = pick();
      // A quarter go on from the stop, a quarter come back to it, one in twenty is a point.
      if (const auto kind = random() % 20; moved && kind < 5)
        a = stop;
      else if (moved && kind < 10)
        b = stop;
      else if (kind == 10)
        b = a;
      v.ActionSeg({double(a.x), double(a.y), 0}, {double(b.x), double(b.y), 0});
      if (moved && (a == stop || b == stop)) {
        const Point to = a == stop ? b : a;
        if (!(to == stop))
          expected += "PD" + text(to) + "\n";
        stop = to;
      } else if (!(a == b)) {
        const Point from = moved ? stop : Point{};
        const bool forward = squared(a, from) <= squared(b, from);
        expected += "PU" + text(forward ? a : b) + "PD" + text(forward ? b : a) + "\n";
        stop = forward ? b : a;
        moved = true;
      }
    }
  });
  EXPECT_EQ(body, expected);
}

// The end a pen-up move starts from, at the edges of the rule by squared distances in reals: exact
// ties, distances whose squares the reals round to a tie where the whole numbers differ, ends at
// both edges of the plotter's range, negative places, and the origin before the pen moves.
TEST(Hpgl2Plot, APenUpMoveStartsFromTheEndNearerTheStopBySquaresInReals)
{
  const double half = 536870912.0, edge = 1073741824.0;  // 2^29 and 2^30
  struct Case {
    const char* name;
    bool moved;
    XPoint3 stop, a, b;
    std::string expected;  // after the move to the stop
  };
  const Case cases[] = {
      {"an exact tie keeps the order given", true, {10, 10, 0}, {13, 14, 0}, {10, 15, 0}, "PU13,14PD10,15\n"},
      {"the second end nearer by a unit", true, {10, 10, 0}, {14, 14, 0}, {10, 15, 0}, "PU10,15PD14,14\n"},
      {"a tie on negative places", true, {-1000, -2000, 0}, {-1003, -2004, 0}, {-997, -1996, 0},
       "PU-1003,-2004PD-997,-1996\n"},
      {"squares of 2^60 + 1 and 2^60 tie in reals", true, {-half, 0, 0}, {half, 1, 0}, {half, 0, 0},
       "PU536870912,1PD536870912,0\n"},
      {"squares of 2^60 and 2^60 + 1 tie in reals", true, {-half, 0, 0}, {half, 0, 0}, {half, 1, 0},
       "PU536870912,0PD536870912,1\n"},
      {"across the whole range, nearer by a unit in 2^31", true, {-edge, -edge, 0}, {edge, edge, 0},
       {edge - 1, edge, 0}, "PU1073741823,1073741824PD1073741824,1073741824\n"},
      {"before the pen moves, a tie from the origin", false, {}, {3, 4, 0}, {-4, -3, 0}, "PU3,4PD-4,-3\n"},
      {"before the pen moves, the second end nearer the origin", false, {}, {5, 0, 0}, {0, -4, 0}, "PU0,-4PD5,0\n"},
  };
  for (const Case& c : cases) {
    const std::string body = Plot([&](ProcExportHPGL2& v) {
      if (c.moved)
        v.ActionSeg({0, 0, 0}, c.stop);
      v.ActionSeg(c.a, c.b);
    });
    const std::string toStop =
        c.moved ? "PU0,0PD" + std::to_string(std::int64_t(c.stop.x)) + "," + std::to_string(std::int64_t(c.stop.y)) + "\n"
                : "";
    EXPECT_EQ(body, toStop + c.expected) << c.name;
  }
}

TEST(Hpgl2Plot, WindowsStayWithinThePlottersRange)
{
  const auto write = [](XPoint2 p1, XPoint2 p2, XPoint3 min, XPoint3 max) {
    return WriteToText("window.hpgl2", [&](TKuvFile* file) {
      ProcExportHPGL2 visitor(file, p1, p2, nullptr, UnitScale());
      visitor.WriteWindow(min, max);
      visitor.Finish();
      return visitor.GetError();
    });
  };
  const std::string header = write({-1e300, 0}, {1e300, std::nan("")}, {0, 0, 0}, {0, 0, 0});
  EXPECT_NE(header.find("\nIW0,0,1073741824,0\n"), std::string::npos) << header.substr(0, 40);
  const std::string symbol = write({0, 0}, {0, 0}, {-1e20, 0, 0}, {1e20, 5, 0});
  EXPECT_NE(symbol.find("\nIW-1073741824,0,1073741824,5\n"), std::string::npos);
}

TEST(Hpgl2Plot, LineTypeTable)
{
  const std::pair<std::uint32_t, const char*> table[] = {
      {0, "LT\n"},          {1, "LT2,20.00,1\n"}, {2, "LT2,10.00,1\n"}, {3, "LT4,20.00,1\n"},
      {4, "LT7,20.00,1\n"}, {5, "LT2,20.00,1\n"}, {6, "LT4,20.00,1\n"}, {7, "LT7,20.00,1\n"},
      {8, "LT7,20.00,1\n"}, {9, "LT4,20.00,1\n"}, {10, "LT7,20.00,1\n"}, {11, "LT7,20.00,1\n"},
      {12, "LT4,20.00,1\n"}, {13, "LT7,20.00,1\n"}, {14, "LT7,20.00,1\n"}, {15, "LT7,20.00,1\n"},
      {16, ""}};
  for (const auto& [type, command] : table)
    EXPECT_EQ(Plot([&](ProcExportHPGL2& v) { v.ActionPlume(type, 0, 0xFFFFFF, 0); }),
              std::string("SP0\nPW0.13\n") + command)
        << type;
}

TEST(Hpgl2Plot, PenWidthCommandsOfEveryLengthAreWrittenInFull)
{
  // Commands of 7, 16 and 17 characters and a long one, each after a pen that needs no command.
  const std::pair<double, const char*> widths[] = {{0.13, "PW0.13\n"},
                                                   {1234567890.5, "PW1234567890.50\n"},
                                                   {12345678901.5, "PW12345678901.50\n"},
                                                   {1e20, "PW100000000000000000000.00\n"}};
  HPGL2Settings settings = UnitScale();
  std::string expected = "SP0\nPW0.13\nLT\n";
  for (int i = 0; i < 4; ++i) {
    settings.penWidths[i + 1] = widths[i].first;
    expected += std::string(widths[i].second) + "LT2,20.00,1\n" + "PW0.13\nLT\n";
  }
  EXPECT_EQ(Plot(
                [](ProcExportHPGL2& v) {
                  v.ActionPlume(0, 0, 0xFFFFFF, 0);
                  for (std::uint32_t width = 1; width <= 4; ++width) {
                    v.ActionPlume(1, width, 0xFFFFFF, 0);
                    v.ActionPlume(0, 0, 0xFFFFFF, 0);
                  }
                },
                settings),
            expected);
}

TEST(Hpgl2Plot, PlotScaleSetsPaperUnitsAndFallsBackToOneHundred)
{
  const auto plot = [](double scale) {
    HPGL2Settings s;
    s.scale = scale;
    return Plot([](ProcExportHPGL2& v) { v.ActionSeg({0, 0, 0}, {100000, 25000, 0}); }, s);
  };
  EXPECT_EQ(plot(100), "PU0,0PD400,100\n");
  EXPECT_EQ(plot(50), "PU0,0PD800,200\n");
  for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(plot(bad), plot(100)) << bad;
}

TEST(Hpgl2Plot, LabelsCarryHeightDirectionAndOneTerminator)
{
  const std::string body = Plot([](ProcExportHPGL2& v) {
    v.ActionTxt({0, 0, 0}, {0, 1000, 0}, {500, 0, 0}, 1, 0, "AB\x03" "C");
    v.ActionTxt({5, 5, 0}, {0, 0, 0}, {500, 0, 0}, 1, 0, "none");
    v.ActionTxt({5, 5, 0}, {0, 100, 0}, {0, 0, 0}, 1, 0, "none");
  });
  EXPECT_EQ(body, "PU0,0\nSI1.2500,2.5000\nDI1.0000,0.0000\nLBABC\x03\n");
}

// Letters beyond ASCII plot from Roman-8's upper half, shifted out and back in around each, or as
// their nearest ASCII letter where Roman-8 has none; none is left blank.
TEST(Hpgl2Plot, LabelLettersBeyondAsciiPlotInRoman8OrTheirNearestAscii)
{
  struct Case {
    const char* name;
    const char* text;  // the program's single-byte set
    std::string label;
  };
  const Case cases[] = {
      {"accented and Nordic letters", "Caf\x8E \xAF\xBF", "Caf\x0E" "E\x0F \x0ER\x0F\x0EV\x0F"},
      {"German and French capitals", "\x80\x85\x86\xA7\xCB", "\x0E" "X\x0F\x0EZ\x0F\x0E[\x0F\x0E^\x0F\x0E!\x0F"},
      {"quotes and dashes Roman-8 lacks", "\xD2x\xD3 \xD0 \xC9", "\"x\" - ."},
      {"shifts inside the text are left out", "a\x0E" "b\x0F" "c", "abc"},
  };
  for (const Case& c : cases) {
    const std::string body =
        Plot([&](ProcExportHPGL2& v) { v.ActionTxt({0, 0, 0}, {0, 1000, 0}, {500, 0, 0}, 1, 0, c.text); });
    EXPECT_EQ(body, "PU0,0\nSI1.2500,2.5000\nDI1.0000,0.0000\nLB" + c.label + "\x03\n") << c.name;
  }
}

// Labels in a row that share their height and direction, change them, or have none: each gets the
// size and direction of its own height, and one that cannot be drawn leaves the next unchanged.
TEST(Hpgl2Plot, LabelsInARowEachGetTheSizeAndDirectionOfTheirOwnHeight)
{
  const double inf = std::numeric_limits<double>::infinity();
  const std::string body = Plot([&](ProcExportHPGL2& v) {
    v.ActionTxt({0, 0, 0}, {0, 1000, 0}, {500, 0, 0}, 1, 0, "A");
    v.ActionTxt({10, 0, 0}, {0, 1000, 0}, {500, 0, 0}, 1, 0, "B");
    v.ActionTxt({20, 0, 0}, {-1000, 0, 0}, {0, 500, 0}, 1, 0, "C");
    v.ActionTxt({30, 0, 0}, {0, 0, 0}, {500, 0, 0}, 1, 0, "none");
    v.ActionTxt({40, 0, 0}, {0, inf, 0}, {500, 0, 0}, 1, 0, "none");
    v.ActionTxt({50, 0, 0}, {0, 1000, 0}, {500, 0, 0}, 1, 0, "D\x03" "E");
    v.ActionTxt({60, 0, 0}, {0, 0, 0}, {500, 0, 0}, 1, 0, "none");
    v.ActionTxt({60, 0, 0}, {0, 0, 0}, {500, 0, 0}, 1, 0, "none");
    v.ActionTxt({70, 0, 0}, {-1000, 0, 0}, {0, 500, 0}, 1, 0, "F");
  });
  const std::string upright = "SI1.2500,2.5000\nDI1.0000,0.0000\n", turned = "SI1.2500,2.5000\nDI0.0000,1.0000\n";
  EXPECT_EQ(body, "PU0,0\n" + upright + "LBA\x03\n" + "PU10,0\n" + upright + "LBB\x03\n" + "PU20,0\n" + turned +
                      "LBC\x03\n" + "PU50,0\n" + upright + "LBDE\x03\n" + "PU70,0\n" + turned + "LBF\x03\n");
}

TEST(Hpgl2Plot, LabelsThatCannotBeDrawnAreSkippedAndTinyOnesNeverGetSizeZero)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* name;
    XPoint3 origin;
    XVecteur3 height, width;
    double scale;
    std::string expected;
  };
  const Case cases[] = {
      {"infinite height", {0, 0, 0}, {0, inf, 0}, {500, 0, 0}, 100, ""},
      {"height not a number", {0, 0, 0}, {nan, 100, 0}, {500, 0, 0}, 100, ""},
      {"width not a number", {0, 0, 0}, {0, 100, 0}, {nan, 0, 0}, 100, ""},
      {"origin not a number", {nan, 0, 0}, {0, 100, 0}, {500, 0, 0}, 100, ""},
      {"origin beyond the plotter's range", {3e14, 0, 0}, {0, 100, 0}, {500, 0, 0}, 100, ""},
      // 1 mm at 1:100 is 0.001 cm on paper, which two decimals wrote as 0.
      {"one millimetre at 1:100", {0, 0, 0}, {0, 100, 0}, {50, 0, 0}, 100, "PU0,0\nSI0.0005,0.0010\nDI1.0000,0.0000\nLBx\x03\n"},
      {"one millimetre at 1:500", {0, 0, 0}, {0, 100, 0}, {50, 0, 0}, 500, "PU0,0\nSI0.0001,0.0002\nDI1.0000,0.0000\nLBx\x03\n"},
      {"a hundredth of a millimetre", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 500, "PU0,0\nSI0.0001,0.0001\nDI1.0000,0.0000\nLBx\x03\n"},
      {"turned a quarter", {0, 0, 0}, {-100000, 0, 0}, {0, -1000, 0}, 100, "PU0,0\nSI0.5000,1.0000\nDI0.0000,1.0000\nLBx\x03\n"},
      // At 1:0.4 a model unit is a plotter unit: places round to the nearest, halves to even, and
      // stand on the range's edge (2^30 either side) but not past it.
      {"halves rounded to even", {2.5, -3.5, 0}, {0, 100, 0}, {500, 0, 0}, 0.4, "PU2,-4\nSI0.1250,0.2500\nDI1.0000,0.0000\nLBx\x03\n"},
      {"on the range's edge", {1073741824, -1073741824, 0}, {0, 100, 0}, {500, 0, 0}, 0.4,
       "PU1073741824,-1073741824\nSI0.1250,0.2500\nDI1.0000,0.0000\nLBx\x03\n"},
      {"a half past the edge, rounded onto it", {1073741824.5, -1073741824.5, 0}, {0, 100, 0}, {500, 0, 0}, 0.4,
       "PU1073741824,-1073741824\nSI0.1250,0.2500\nDI1.0000,0.0000\nLBx\x03\n"},
      {"a unit past the edge", {1073741825, 0, 0}, {0, 100, 0}, {500, 0, 0}, 0.4, ""},
      {"a unit past the other edge", {0, -1073741825, 0}, {0, 100, 0}, {500, 0, 0}, 0.4, ""},
  };
  for (const Case& c : cases) {
    HPGL2Settings settings;
    settings.scale = c.scale;
    EXPECT_EQ(Plot([&](ProcExportHPGL2& v) { v.ActionTxt(c.origin, c.height, c.width, 1, 0, "x"); }, settings), c.expected)
        << c.name;
  }
}

// Size and direction lines of 47, 48 and 49 characters and a long one, each label followed by one
// of the common size: each is written in full, and nothing of a longer one is left after a shorter.
TEST(Hpgl2Plot, SizeAndDirectionLinesOfEveryLengthAreWrittenInFull)
{
  const std::pair<double, std::string> heights[] = {
      {4.8e10, "SI60000000.0000,120000000.0000\n"},
      {1.6e11, "SI200000000.0000,400000000.0000\n"},
      {6.4e11, "SI800000000.0000,1600000000.0000\n"},
      {4e20, "SI500000000000000000.0000,1000000000000000000.0000\n"},
  };
  std::string expected;
  const std::string body = Plot([&](ProcExportHPGL2& v) {
    for (auto const& [height, size] : heights) {
      v.ActionTxt({0, 0, 0}, {0, height, 0}, {500, 0, 0}, 1, 0, "big");
      v.ActionTxt({0, 0, 0}, {0, 400, 0}, {500, 0, 0}, 1, 0, "small");
      expected += "PU0,0\n" + size + "DI1.0000,0.0000\nLBbig\x03\nPU0,0\nSI0.5000,1.0000\nDI1.0000,0.0000\nLBsmall\x03\n";
    }
  });
  EXPECT_EQ(body, expected);
}

TEST(Hpgl2Plot, LabelsAreProjectedAsTheViewShowsThem)
{
  // The front elevation: x to the right, z upwards.
  ProjectionAxo front;
  front.Init(XPoint3{0, -1000, 0}, XPoint3{0, 0, 0});
  struct Case {
    const char* name;
    XVecteur3 height;
    std::string expected;
  };
  const Case cases[] = {
      {"a wall text stands upright", {0, 0, 100000}, "SI0.5000,1.0000\nDI1.0000,0.0000\n"},
      {"a floor text is seen edge on", {0, 100000, 0}, ""},
      {"a floor text turned half-way shows its x part", {100000, 100000, 0}, "SI0.5000,1.0000\nDI0.0000,-1.0000\n"},
  };
  for (const Case& c : cases) {
    const std::string text = WriteToText("projected.hpgl2", [&](TKuvFile* file) {
      ProcExportHPGL2 visitor(file, {0, 0}, {0, 0}, &front, HPGL2Settings());
      visitor.ActionTxt({0, 0, 0}, c.height, {1000, 0, 0}, 1, 0, "x");
      visitor.Finish();
      return visitor.GetError();
    });
    const std::size_t si = text.find("SI");
    EXPECT_EQ(si == std::string::npos ? "" : text.substr(si, text.find("LB") - si), c.expected) << c.name;
  }
}

TEST(Hpgl2Plot, ArcsAndCirclesAreChordsOfTenDegrees)
{
  const double r = 1000.0, m = r * std::sqrt(0.5);
  const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  const std::string quarter = Plot([=](ProcExportHPGL2& v) { v.ActionArc({r, 0, 0}, {0, r, 0}, {m, m, 0}); });
  EXPECT_EQ(lines(quarter), 9);
  EXPECT_EQ(quarter.substr(0, 2), "PU");
  EXPECT_EQ(std::count(quarter.begin(), quarter.end(), 'U'), 1) << quarter;
  const std::string circle = Plot([=](ProcExportHPGL2& v) { v.ActionCer({r, 0, 0}, {0, r, 0}, {-r, 0, 0}); });
  EXPECT_EQ(lines(circle), 36) << "the closing chord joins two equal points and is not written";
  const std::string small = Plot([=](ProcExportHPGL2& v) {
    v.ActionArc({r, 0, 0}, {r * std::cos(0.0349), r * std::sin(0.0349), 0}, {r * std::cos(0.017), r * std::sin(0.017), 0});
  });
  EXPECT_EQ(small, "PU999,35PD1000,0\n");
}

// Arcs are plotted straight from their circle where the view allows it: every arc must still come
// out as the chords of the points ArcPoints fits, byte for byte, also where a coordinate falls on a
// half plotter unit, the three points are nearly aligned or the arc's normal lies near a bound of
// ArcPoints' axes.
TEST(Hpgl2Plot, ArcsPlotExactlyAsTheChordsOfTheirFittedPoints)
{
  std::mt19937_64 random(47);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  // An arc of the circle of centre c and radius r in the plane of the unit vectors u and v, from
  // angle a0 over sweep, its middle point at the fraction f of the sweep.
  const auto arcOf = [](XPoint3 c, double r, XVecteur3 u, XVecteur3 v, double a0, double sweep, double f) {
    const auto at = [&](double a) { return c + u * (r * std::cos(a)) + v * (r * std::sin(a)); };
    return Arc{at(a0), at(a0 + sweep), at(a0 + f * sweep)};
  };
  const double pi = std::numbers::pi;
  const XVecteur3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  struct Family {
    const char* name;
    std::function<Arc()> make;
  };
  const Family families[] = {
      {"plan arcs either way round",
       [&] {
         const double sweep = uniform(0.01, 2 * pi - 0.01) * (uniform(0, 1) < 0.5 ? 1 : -1);
         return arcOf({uniform(-1e6, 1e6), uniform(-1e6, 1e6), 0}, uniform(1, 5e5), x, y, uniform(-pi, pi), sweep,
                      uniform(0.05, 0.95));
       }},
      {"quarter and half arcs on round coordinates, many on half units",
       [&] {
         const double r = 125.0 * std::floor(uniform(1, 400)), cx = 12.5 * std::floor(uniform(-4e3, 4e3));
         const double cy = 12.5 * std::floor(uniform(-4e3, 4e3));
         const double turn = pi / 2 * std::floor(uniform(0, 4));
         const double sweep = pi / 2 * std::floor(uniform(1, 4)) * (uniform(0, 1) < 0.5 ? 1 : -1);
         return arcOf({cx, cy, 0}, r, x, y, turn, sweep, 0.5);
       }},
      {"arcs with sweeps of a half step",
       [&] {
         const double sweep = pi / 36 * (2 * std::floor(uniform(0, 30)) + 1);
         return arcOf({uniform(-1e5, 1e5), uniform(-1e5, 1e5), 0}, uniform(100, 1e5), x, y, uniform(-pi, pi), sweep, 0.3);
       }},
      {"tilted and upright arcs",
       [&] {
         XVecteur3 n(uniform(-1, 1), uniform(-1, 1), uniform(0, 1) < 0.3 ? 0.0 : uniform(-1, 1));
         n.Normer(1.0);
         XVecteur3 u = n ^ (std::fabs(n.z) < 0.9 ? z : x);
         u.Normer(1.0);
         const XVecteur3 v = n ^ u;
         return arcOf({uniform(-1e6, 1e6), uniform(-1e6, 1e6), uniform(-1e5, 1e5)}, uniform(10, 1e5), u, v,
                      uniform(-pi, pi), uniform(0.1, 6), uniform(0.1, 0.9));
       }},
      {"normals near the vertical and near the horizontal",
       [&] {
         const double lean = std::pow(10.0, uniform(-12, -5)) * (uniform(0, 1) < 0.5 ? 1 : -1);
         XVecteur3 n = uniform(0, 1) < 0.5 ? XVecteur3(lean, 0, uniform(0, 1) < 0.5 ? 1 : -1) : XVecteur3(1, 0, lean);
         n.Normer(1.0);
         XVecteur3 u = n ^ y;
         u.Normer(1.0);
         const XVecteur3 v = n ^ u;
         return arcOf({uniform(-1e5, 1e5), uniform(-1e5, 1e5), 0}, uniform(100, 1e5), u, v, uniform(-pi, pi),
                      uniform(0.1, 6), 0.5);
       }},
      {"arcs out to the plotter's range and far beyond it",
       [&] {
         const auto far = [&] { return std::pow(10.0, uniform(6, 17)) * (uniform(0, 1) < 0.5 ? 1 : -1); };
         return arcOf({far(), far(), 0}, std::pow(10.0, uniform(2, 10)), x, y, uniform(-pi, pi), uniform(0.1, 6),
                      uniform(0.1, 0.9));
       }},
      {"nearly aligned points and nearly closed arcs",
       [&] {
         const double sweep = uniform(0, 1) < 0.5 ? std::pow(10.0, uniform(-6, -1)) : 2 * pi - std::pow(10.0, uniform(-6, -1));
         return arcOf({uniform(-1e5, 1e5), uniform(-1e5, 1e5), 0}, uniform(1e3, 1e7), x, y, uniform(-pi, pi), sweep, 0.5);
       }},
  };
  ProjZ turned;
  turned.SetDepRot(0.3, {12345.5, -678.25});
  ProjZ plain;
  const struct {
    const char* name;
    Projection* projection;
    double scale;
  } views[] = {{"no projection, one unit a model unit", nullptr, 0.4},
               {"no projection, at 1:100", nullptr, 100.0},
               {"plan turned and shifted", &turned, 50.0},
               {"plain plan at 1:1", &plain, 1.0}};
  for (const auto& view : views)
    for (const Family& family : families) {
      std::vector<Arc> arcs(400);
      for (Arc& arc : arcs)
        arc = family.make();
      HPGL2Settings settings;
      settings.scale = view.scale;
      EXPECT_EQ(ArcsAgainstTheirChords(arcs, {-3e5, 2e5}, view.projection, settings), "")
          << family.name << ", " << view.name;
    }
}

// An arc's circle, sweep and steps are worked out once for each shape, from its two chords alone, and
// used again wherever the same chords come back: the chords of a shape repeated across the plan, at
// places of every magnitude and out to the plotter's range, and of more shapes than are kept, must
// still be those of the points ArcPoints fits for each arc, byte for byte.
TEST(Hpgl2Plot, RepeatedArcShapesPlotAsTheChordsOfTheirFittedPointsWhereverTheyStand)
{
  const double pi = std::numbers::pi;
  struct Shape {
    const char* name;
    double radius, start, sweep, middle;  // the middle point at that fraction of the sweep
  };
  const Shape shapes[] = {
      {"door swing", 90000, 0, pi / 2, 0.5},
      {"door swing the other way", 90000, pi / 2, -pi / 2, 0.5},
      {"second quadrant", 12345.5, pi / 2, pi / 2, 0.3},
      {"third quadrant", 12345.5, pi, pi / 2, 0.7},
      {"fourth quadrant", 12345.5, 3 * pi / 2, pi / 2, 0.5},
      {"across the axes", 5000, -pi / 4, pi, 0.5},
      {"half circle", 250000, 0, pi, 0.5},
      {"nearly a full circle", 40000, 0.1, 2 * pi - 0.02, 0.5},
      {"nearly a full circle the other way", 40000, 0.1, -(2 * pi - 0.02), 0.5},
      {"a step and a half", 70000, 0.2, 1.5 * pi / 18, 0.5},
      {"tiny sweep", 1e6, 0.3, 1e-4, 0.5},
      {"tiny sweep the other way", 1e6, 0.3, -1e-4, 0.5},
      {"tiny arc", 3, 1.0, 2.0, 0.4},
      {"huge arc", 3e8, -0.5, 0.8, 0.6},
      {"middle near the start", 20000, 0, 3.0, 0.06},
      {"middle near the end", 20000, 0, 3.0, 0.94},
  };
  // Whole, halved and odd places, of every magnitude, and near the plotter's range (2^30 at this scale).
  const double edge = 1073741824.0;
  const XPoint3 places[] = {{0, 0, 0},         {600000, 400000, 0},     {-1234567.5, 7654321.25, 0},
                            {5.9e7, -3.96e7, 0}, {edge - 3e5, edge - 3e5, 0}, {-edge + 1e5, 1e5, 0},
                            {edge - 90000, 0, 0}};
  std::vector<Arc> arcs;
  const auto add = [&](Shape const& s, XPoint3 const& at) {
    const auto point = [&](double a) { return XPoint3(at.x + s.radius * std::cos(a), at.y + s.radius * std::sin(a), 0); };
    arcs.push_back({point(s.start), point(s.start + s.sweep), point(s.start + s.middle * s.sweep)});
  };
  // Each shape at every place, then the whole table again.
  for (int round = 0; round < 2; ++round)
    for (const XPoint3& at : places)
      for (const Shape& s : shapes)
        add(s, at);
  // Arcs that share their first chord and not their second, and the other way round, one after the
  // other and again.
  for (int round = 0; round < 2; ++round)
    for (const XPoint3& other : {XPoint3(-1000, 0, 0), XPoint3(-700, -700, 0), XPoint3(-1000, 50, 0), XPoint3(0, -1000, 0)}) {
      arcs.push_back({{1000, 0, 0}, other, {0, 1000, 0}});
      arcs.push_back({other, {1000, 0, 0}, {0, -1000 + other.x / 10, 0}});
    }
  // More shapes than are kept, each met twice with others between.
  std::mt19937_64 random(11);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  std::vector<Shape> many;
  for (int i = 0; i < 600; ++i)
    many.push_back({"random", std::floor(uniform(100, 3e5)), uniform(-pi, pi), uniform(0.05, 6.2) * (i % 2 ? 1 : -1), 0.5});
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < many.size(); ++i)
      add(many[i], {600000.0 * double(i % 100), 400000.0 * double(i / 100 + round), 0});
  for (const auto& [view, scale] : {std::pair{"1:0.4", 0.4}, std::pair{"1:100", 100.0}}) {
    HPGL2Settings settings;
    settings.scale = scale;
    EXPECT_EQ(ArcsAgainstTheirChords(arcs, {0, 0}, nullptr, settings), "") << view;
  }
}

// The points of an arc plotted from its circle come from the centre and offsets kept for the shape
// of its two chords, and whether they lie safely off a half is told by a bound on their coordinates
// from the middle point and the radius: a shape met again at places where the start and the end lie
// far from the middle point (a half or nearly full circle around the origin), on either side of the
// axes, tiny and huge, near the plotter's range and at the scales that put its points on half units,
// seen with and without a projection, must still plot as the chords of the points ArcPoints fits.
TEST(Hpgl2Plot, ArcsFromTheirShapesOffsetsPlotAsTheirFittedChordsAtEveryPlaceAndScale)
{
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    XPoint3 centre;
    double radius, start, sweep;
  };
  const double edge = 1073741824.0;
  const Case cases[] = {
      {"half circle whose middle point lies at the origin", {0, -5e5, 0}, 5e5, pi, -pi},
      {"nearly full circle around the origin", {0, 0, 0}, 7.5e5, -pi / 2 + 0.01, 2 * pi - 0.02},
      {"door swing on negative coordinates", {-6e5, -4e5, 0}, 9e4, pi, pi / 2},
      {"door swing the other way, mixed signs", {6e5, -4e5, 0}, 9e4, pi / 2, -pi / 2},
      {"quarter on half units", {12.5, -37.5, 0}, 125, 0, pi / 2},
      {"tiny arc far out", {-3.3e8, 2.1e8, 0}, 2.5, 0.3, 2.0},
      {"tiny arc at the origin", {0, 0, 0}, 0.75, -0.2, 4.0},
      {"huge arc", {1e7, -1e7, 0}, 4e8, -0.4, 0.9},
      {"just inside the range's edge", {edge - 2e5, -edge + 2e5, 0}, 1e5, 0, pi},
      {"crossing the range's edge", {edge - 5e4, 0, 0}, 1e5, -pi / 2, pi},
      {"wholly beyond the range", {4 * edge, -4 * edge, 0}, 1e5, 0, pi},
  };
  std::vector<Arc> arcs;
  // Every case with the middle point at the middle of the sweep and off it, and each again where
  // its shape was met before.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases)
      for (const double middle : {0.5, 0.2}) {
        const auto point = [&](double a) {
          return XPoint3(c.centre.x + c.radius * std::cos(a), c.centre.y + c.radius * std::sin(a), 0);
        };
        arcs.push_back({point(c.start), point(c.start + c.sweep), point(c.start + middle * c.sweep)});
      }
  // The same shapes moved by whole and half units, so that their chords are the same bit for bit
  // where their places differ.
  const std::size_t cased = arcs.size();
  for (const XVecteur3 shift : {XVecteur3(0.5, -0.5, 0), XVecteur3(-1024, 2048, 0), XVecteur3(0.25, 0.75, 0)})
    for (std::size_t i = 0; i < cased; ++i)
      arcs.push_back({arcs[i].start + shift, arcs[i].end + shift, arcs[i].middle + shift});
  ProjZ turned;
  turned.SetDepRot(0.7, {-250.5, 99.25});
  for (const double scale : {0.4, 0.8, 100.0, 1e-4})
    for (Projection* projection : {static_cast<Projection*>(nullptr), static_cast<Projection*>(&turned)}) {
      HPGL2Settings settings;
      settings.scale = scale;
      EXPECT_EQ(ArcsAgainstTheirChords(arcs, {-1.5, 2.5}, projection, settings), "")
          << "scale " << scale << (projection ? ", turned" : ", no projection");
    }
}

// An arc with a point that is not a number or is infinite writes nothing, also when an arc of the
// same place or shape was plotted before and after it, in every coordinate of every point.
TEST(Hpgl2Plot, ArcsWithAPointNotFiniteWriteNothingBetweenOthers)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Arc good{{1000, 0, 0}, {0, 1000, 0}, {1000 * std::sqrt(0.5), 1000 * std::sqrt(0.5), 0}};
  const std::string expected = Plot([&](ProcExportHPGL2& v) {
    v.ActionArc(good.start, good.end, good.middle);
    v.ActionArc(good.start, good.end, good.middle);
  });
  for (const double bad : {nan, inf, -inf})
    for (int point = 0; point < 3; ++point)
      for (int axis = 0; axis < 3; ++axis) {
        Arc arc = good;
        XPoint3& p = point == 0 ? arc.start : point == 1 ? arc.end : arc.middle;
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = bad;
        EXPECT_EQ(Plot([&](ProcExportHPGL2& v) {
                    v.ActionArc(good.start, good.end, good.middle);
                    v.ActionArc(arc.start, arc.end, arc.middle);
                    v.ActionArc(good.start, good.end, good.middle);
                  }),
                  expected)
            << bad << " in point " << point << ", axis " << axis;
      }
  // Every point at the same infinity: the chords are not numbers.
  EXPECT_EQ(Plot([&](ProcExportHPGL2& v) {
              v.ActionArc(good.start, good.end, good.middle);
              v.ActionArc({inf, 0, 0}, {inf, 0, 0}, {inf, 0, 0});
              v.ActionArc(good.start, good.end, good.middle);
            }),
            expected);
}

TEST(Hpgl2Plot, ASectionsCutFacesArePlottedWithTheirHatchAsTheViewShowsThem)
{
  // A wall cut by the section plane leaves a face of 1 m by 1 m in the plane z = 0; a scale of 0.4
  // plots it over 0 to 100 000 plotter units. Part of it may lie behind something: then only the
  // visible half, below its diagonal, is hatched.
  constexpr double m = 100000;
  RegisterContourEngine();
  texttest::BaseAvecStyles source;
  ASSERT_NE(source.t.base.GetListeHachure(), nullptr);
  source.t.base.GetListeHachure()->Unlock();
  XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(m, 0, 0), XPoint3(m, m, 0), XPoint3(0, m, 0)};
  struct Case {
    const char* name;
    std::uint32_t style;  // 1: lines 10 cm apart; 2: a filling pattern, plotted as lines too
    bool half;
  };
  const Case cases[] = {{"line hatching", 1, false}, {"pattern", 2, false}, {"half hidden", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stores stores;
    ObjetsTest scratch(1 << 16, 1 << 16);
    scratch.group->AjouteFaceT(square, Plain(), PTexte());
    auto* cut = static_cast<PersFace*>(scratch.group->GetFirst());
    cut->SetTypeFace(kFaceHachuree);
    PHachure hatch;
    hatch.Init(c.style, &source.t.base);
    cut->SetHachure(hatch);
    AvecPlace<CoupFac, 4> seen(64);
    if (c.half)
      seen->InitDemi(2);
    else
      seen->Init(kVI);
    ObjetsTest result(1 << 20, 1 << 20);
    result.group->AjouteFace(*cut, *seen);

    const std::string text = Plot([&](ProcExportHPGL2& visitor) { ExploseResultat(*result.group, visitor); });
    const std::regex point("P([UD])(-?[0-9]+),(-?[0-9]+)");
    int drawn = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), point), end; it != end; ++it) {
      const long x = std::stol((*it)[2]), y = std::stol((*it)[3]);
      EXPECT_TRUE(x >= 0 && x <= m && y >= 0 && y <= m) << it->str() << ": within the face";
      if (c.half) {
        EXPECT_LE(x + y, m + 1) << it->str() << ": within the visible half";
      }
      drawn += (*it)[1] == "D";
    }
    EXPECT_GE(drawn, c.half ? 5 : 10) << "hatch lines across the face";
  }
}

class Hpgl2File : public ExportBase {};

TEST_F(Hpgl2File, WindowInPaperUnitsOffsetsAndSymbolWindows)
{
  const auto seg = [](ProcAction& p) { p.ActionSeg({100000, 100000, 0}, {200000, 100000, 0}); };
  AddScripted(base, elemtype::kSegment3, seg, [](ScriptedElem& e) { e.max = {250000, 125000, 0}; });
  AddScripted(base, elemtype::kAccessoire2D, seg, [](ScriptedElem& e) {
    e.min = {100000, 100000, 0};
    e.max = {200000, 150000, 0};
  });
  base.GetAnnexParam().fReserve1 = 12.7;
  base.GetAnnexParam().fReserve2 = -3.9;
  HPGL2Settings settings;
  settings.offsetX = 12.7;
  settings.offsetY = -3.9;
  std::int16_t answer = -1;
  const std::string text = WriteToText("file.hpgl2", [&](TKuvFile* file) { return WriteHPGL2(base, file, nullptr, settings); }, &answer);
  EXPECT_EQ(answer, 0);
  std::string header = Header(1000, 600);
  header.replace(header.find("PU0,0\n"), 6, "PU12,-3\n");
  ASSERT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.substr(header.size()), "PU400,400PD800,400\nIW400,400,800,600\nPD400,400\nIW\n;\n");
}

TEST_F(Hpgl2File, AViewFromTheSideSpansWhatItDrawsFromTheOrigin)
{
  // A wall face 4 m long and 2.5 m high in the plane y = 0 and a floor line running away from it.
  AddScripted(base, elemtype::kSegment3, [](ProcAction& p) {
    const XPoint3 corners[] = {{0, 0, 0}, {400000, 0, 0}, {400000, 0, 250000}, {0, 0, 250000}};
    for (int i = 0; i < 4; ++i)
      p.ActionSeg(corners[i], corners[(i + 1) % 4]);
    p.ActionSeg({0, 0, 0}, {0, 300000, 0});
  }, [](ScriptedElem& e) {
    e.min = {0, 0, 0};
    e.max = {400000, 300000, 250000};
  });
  struct Case {
    const char* name;
    XPoint3 observer;
    long width, height;  // plotter units at 1:100
  };
  const Case cases[] = {
      {"front elevation", {0, -1000, 0}, 1600, 1000},
      {"side elevation", {1000, 0, 0}, 1200, 1000},
      // The box's two corners project to the same side of the drawing here.
      {"diagonal elevation", {-1000, -1000, 0}, 1980, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectionAxo view;
    view.Init(c.observer, XPoint3{0, 0, 0});
    const std::string text =
        WriteToText("side.hpgl2", [&](TKuvFile* file) { return WriteHPGL2(base, file, &view, HPGL2Settings()); });
    EXPECT_NE(text.find("\nIW0,0," + std::to_string(c.width) + "," + std::to_string(c.height) + "\n"), std::string::npos)
        << text.substr(0, 40);
    // Every pen position lies inside the window.
    const std::regex point("P[UD](-?[0-9]+),(-?[0-9]+)");
    int points = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), point), end; it != end; ++it, ++points) {
      const long x = std::stol((*it)[1]), y = std::stol((*it)[2]);
      EXPECT_TRUE(x >= 0 && x <= c.width && y >= 0 && y <= c.height) << it->str();
    }
    EXPECT_GT(points, 4);
  }
}

TEST_F(Hpgl2File, KilledElementsAndPartsOfOthersAreNotPlotted)
{
  const auto seg = [](ProcAction& p) { p.ActionSeg({0, 0, 0}, {100000, 0, 0}); };
  const std::uint32_t father = AddScripted(base, elemtype::kBloc, {});
  AddScripted(base, elemtype::kOuv, seg, [&](ScriptedElem& e) { e.SetIDPere(father); });
  AddScripted(base, elemtype::kSegment3, seg, [](ScriptedElem& e) {
    e.FlagOFF(elemflag::kNotErased);
    e.FlagON(elemflag::kKilled);
  });
  const std::string text = WriteToText("killed.hpgl2", [&](TKuvFile* file) { return WriteHPGL2File(base, file, nullptr); });
  EXPECT_EQ(text.find("PD"), std::string::npos);
}

TEST_F(Hpgl2File, TextIsTheSameUnderACommaLocale)
{
  AddScripted(base, elemtype::kTexte, [](ProcAction& p) {
    p.ActionPlume(1, 3, 0x336699, 0);
    p.ActionSeg({0, 0, 0}, {12345, 678, 0});
    p.ActionTxt({10, 10, 0}, {0, 2500, 0}, {1000, 0, 0}, 1, 0, "x");
  });
  const auto write = [&] {
    return WriteToText("locale.hpgl2", [&](TKuvFile* file) { return WriteHPGL2File(base, file, nullptr); });
  };
  const std::string point = write();
  exporttest::CommaNumbers comma;
  if (!exporttest::CommaNumbers::Active())
    GTEST_SKIP() << "no comma locale could be had";
  EXPECT_EQ(write(), point);
  EXPECT_NE(point.find("PW0.35\n"), std::string::npos);
}

}  // namespace
