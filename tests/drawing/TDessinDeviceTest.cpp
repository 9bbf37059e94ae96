// The drawing device on a recording port: line types, pens handed only when changed, printing
// pens and widths, write modes, patterns, and the device primitives.
#include "drawing/TDessinDevice.h"

#include "RecordingPort.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/DrawingHost.h"
#include "foundation/Fontes.h"
#include "platform/framework/View.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Values = std::vector<double>;

// Answers one preference record for every view.
class PreferencesHost : public DrawingHost {
public:
  // Borrowed from the fixture. Null stands for a view that has no document, and every view gets
  // the same answer.
  PreferenceDoc* prefs = nullptr;
  PreferenceDoc* GetPreferences(platform::TView*) override { return prefs; }
};

// The device reads process-wide state: the drawing system, the registered host and gPref. The
// fixture points these at its own members for the length of one test and puts the earlier host and
// gPref back afterwards, so a test can change prefs_ or app_ freely.
class DeviceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    // Set returns the host that was registered before, which TearDown needs in order to restore
    // it.
    previousHost_ = DrawingHostRegistration::Set(&host_);
    ASSERT_EQ(prefs_.InitPreference(nullptr), 0);
    ASSERT_EQ(app_.InitPreference(), 0);
    previousApp_ = gPref;
    gPref = &app_;
  }
  void TearDown() override
  {
    // gPref and the registration point at members of this fixture, so both must be restored here,
    // before the members are destroyed.
    gPref = previousApp_;
    DrawingHostRegistration::Set(previousHost_);
    TDessinDevice::ReleaseDessinSystem();
  }

  // A device on the recording port; a printer device when asked, a view's drawing otherwise.
  void Init(TDessinDevice& device, bool printer = false, bool withDocument = true)
  {
    // The host answers for all views, so this choice also changes what a device set up earlier in
    // the same test would get from a new lookup.
    host_.prefs = withDocument ? &prefs_ : nullptr;
    // A fatal assertion in a helper leaves the helper, not the test that called it, so a failure
    // here is reported while the test body still runs on.
    ASSERT_EQ(device.ITDessinDevice(&view_, printer ? 0 : 1, 0), 0);
    device.SetPrinter(printer);
    device.SetCurrentCGContext(&port_);
    // The tests that depend on position use this 400 by 300 rectangle. DrawPoint is checked
    // against its edges.
    device.SetDeviceRect(DevRectReel{0, 0, 400, 300});
  }

  RecordingPort port_;
  platform::TView view_;
  PreferencesHost host_;
  PreferenceDoc prefs_;
  PreferenceApp app_;
  PreferenceApp* previousApp_ = nullptr;
  DrawingHost* previousHost_ = nullptr;
};

TEST_F(DeviceTest, LineTypesHandTheirDashLengthsAndKeepTheirBitPatterns)
{
  // The dashes are the alternating drawn and skipped lengths handed to the port, and an empty list
  // is a solid line. The bits are the separate 32-bit form that GetPatternLine returns for the
  // same type.
  struct Case {
    std::uint32_t type;
    Values dashes;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {0, {}, 0xFFFFFFFF},
      {1, {10, 10}, 0x00FF00FF},
      {2, {5, 5}, 0x0F0F0F0F},
      {3, {25, 5, 3, 5}, 0x8C7F8C7F},
      {4, {25, 5, 3, 5, 3, 5}, 0xCCCFCCCF},
      {5, {50, 50}, 0x0000FFFF},
      {6, {75, 5, 3, 5}, 0xFFFFFFCC},
      {7, {75, 5, 3, 5, 3, 5}, 0xFFFFFCCC},
      {8, {75, 5, 3, 5, 3, 5, 3, 5}, 0xFFFFCCCC},
      {9, {75, 5, 75, 5, 3, 5}, 0xFFF9FFCC},
      {10, {75, 5, 75, 5, 3, 5, 3, 5}, 0xFFCFFCCC},
      {11, {75, 5, 75, 5, 3, 5, 3, 5, 3, 5}, 0xFF3FCCCC},
      {12, {75, 5, 25, 5}, 0xFFFFFCFC},
      {13, {75, 5, 25, 5, 25, 5}, 0xFFFCFCFC},
      {14, {5, 75}, 0xF0000000},
      {15, {75, 5}, 0x0FFFFFFF},
      // Type 16 and above draw solid lines on the port, though their bit pattern is empty.
      {16, {}, 0x00000000},
      {17, {}, 0x00000000},
      {250, {}, 0x00000000},
  };
  // One device runs through all the cases, so each ResetPen follows a change of type. Types 16, 17
  // and 250 are all solid, yet each must still cause one SetLineDash: a change is judged by the
  // type number, not by the resulting lengths.
  TDessinDevice device;
  Init(device);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(device.GetPatternLine(c.type), c.bits);
    port_.Clear();
    device.SelectPen(c.type, 0, 0);
    device.ResetPen();
    const auto dash = port_.Named("SetLineDash");
    ASSERT_EQ(dash.size(), 1u);
    // The recorded call carries a 0 before the lengths, so type 1 is expected as 0, 10, 10 and a
    // solid line as a single 0.
    Values expected{0.0};
    expected.insert(expected.end(), c.dashes.begin(), c.dashes.end());
    EXPECT_EQ(dash[0].values, expected);
  }
}

TEST_F(DeviceTest, ResetPenHandsOnlyChangedValuesAndEverythingAfterAContextChange)
{
  TDessinDevice device;
  Init(device);
  device.SelectPen(1, 2, 0x123456);
  // Nothing has been handed to this port yet, so the first ResetPen sends the whole state.
  device.ResetPen();
  EXPECT_EQ(port_.Named("SetLineDash").size(), 1u);
  EXPECT_EQ(port_.Named("SetLineWidth").size(), 1u);
  EXPECT_EQ(port_.Named("SetStrokeColor").size(), 1u);
  EXPECT_EQ(port_.Named("SetFillPattern").size(), 1u);
  EXPECT_EQ(port_.Named("SetWriteMode").size(), 1u);

  port_.Clear();
  // Selecting the same values again must not mark the pen as changed, and neither must a second
  // ResetPen.
  device.SelectPen(1, 2, 0x123456);
  device.ResetPen();
  device.ResetPen();
  EXPECT_TRUE(port_.calls.empty());

  // The pen colour serves both strokes and fills, so changing it alone gives exactly two calls,
  // stroke first. Dash, width, pattern and mode stay silent.
  device.SelectPen(1, 2, 0x654321);
  device.ResetPen();
  ASSERT_EQ(port_.calls.size(), 2u);
  EXPECT_EQ(port_.calls[0].name, "SetStrokeColor");
  EXPECT_EQ(port_.calls[1].name, "SetFillColor");

  RecordingPort other;
  // A new port knows none of the values handed to the previous one. What the device remembers as
  // sent must be dropped here, or the new port would draw with its own defaults.
  device.SetCurrentCGContext(&other);
  device.ResetPen();
  for (const char* name : {"SetLineDash", "SetLineWidth", "SetStrokeColor", "SetFillColor", "SetFillPattern",
                           "SetWriteMode"})
    EXPECT_EQ(other.Named(name).size(), 1u) << name;
}

TEST_F(DeviceTest, LineWidthsOnScreenAndOnThePrinter)
{
  // Gives the pens widths of 0.1, 0.2, 0.3 millimetres and so on, so each expected width
  // identifies the pen it came from.
  for (int i = 0; i < PrintingParam::kPens; ++i)
    prefs_.fPrintingParam->fPenWidths[i] = EReel(0.1 * (i + 1));
  struct Case {
    bool printer;
    bool withDocument;
    std::uint32_t width;
    double expected;
  };
  // On screen the width is the pen number plus one, so pen 4 gives 5. On a printer the document's
  // millimetres become points: pen 2 is 0.3 mm, or 0.3 * 72 / 25.4, about 0.85. A printer without
  // a document uses a quarter point per step, so pen 3 gives 4 * 0.25 = 1.
  const Case cases[] = {
      {false, true, 0, 1.0},
      {false, true, 4, 5.0},
      {true, true, 0, 0.1 * 72 / 25.4},
      {true, true, 2, 0.3 * 72 / 25.4},
      {true, true, 4, 0.5 * 72 / 25.4},
      // A pen number beyond the five printing widths takes the fifth.
      {true, true, 7, 0.5 * 72 / 25.4},
      {true, false, 3, 4 * 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.printer << c.withDocument << c.width);
    TDessinDevice device;
    Init(device, c.printer, c.withDocument);
    port_.Clear();
    device.SelectPen(0, c.width, 0);
    device.ResetPen();
    const auto widths = port_.Named("SetLineWidth");
    ASSERT_EQ(widths.size(), 1u);
    // A product such as 0.1 * 3 is not exactly 0.3 in binary, so the widths are compared within a
    // tolerance.
    EXPECT_NEAR(widths[0].values[0], c.expected, 1e-12);
  }
  EXPECT_EQ(kPointsParMillimetre, 2.834645669291339);
}

TEST_F(DeviceTest, SelectPenTakesTheDocumentsPrintingPens)
{
  PrintingParam& printing = *prefs_.fPrintingParam;
  printing.fColourByPen = 1;
  printing.fWidthsKept = 1;
  for (int i = 0; i < PrintingParam::kPens; ++i)
    printing.fPenColours[i] = EULong(0x100 + i);
  // The selection and work plane colours come from the application preferences, and SelectPen must
  // let them through even when colours are chosen by pen.
  const std::uint32_t selection = app_.fCouleurSelection;
  const std::uint32_t plane = app_.fCouleurPlanTravail;
  struct Case {
    std::uint32_t colour;
    std::uint32_t width;
    std::uint32_t expectedColour;
  };
  // Any other colour is replaced by the one for the pen number: width 1 gives 0x101, and width 7,
  // past the last pen, gives the fifth colour, 0x104. The width itself is not clamped, so GetWidth
  // still reports 7.
  const Case cases[] = {{selection, 2, selection}, {plane, 3, plane}, {0xABCDEF, 7, 0x104}, {0xABCDEF, 1, 0x101}};
  TDessinDevice device;
  Init(device);
  for (const Case& c : cases) {
    device.SelectPen(0, c.width, c.colour);
    EXPECT_EQ(device.GetColor(), c.expectedColour) << c.colour;
    EXPECT_EQ(device.GetWidth(), std::int32_t(c.width));
  }

  // When widths are not kept, a view's device falls back to width 0 whatever pen was asked for.
  printing.fWidthsKept = 0;
  device.SelectPen(0, 3, 0xABCDEF);
  EXPECT_EQ(device.GetWidth(), 0);

  // A printer device ignores both switches at this stage: width 3 and the caller's colour are
  // stored as given, although fWidthsKept is still 0 and fColourByPen still 1.
  TDessinDevice printer;
  Init(printer, true);
  printer.SelectPen(0, 3, 0xABCDEF);
  EXPECT_EQ(printer.GetWidth(), 3);
  EXPECT_EQ(printer.GetColor(), 0xABCDEFu);
}

TEST_F(DeviceTest, EraseModeDrawsInTheBackgroundColour)
{
  TDessinDevice device;
  Init(device);
  EXPECT_EQ(device.SetWrMode(TDessinDevice::kModeErase), TDessinDevice::kModeCopy);
  device.SelectPen(0, 0, 0x112233);
  // With no background colour set, erasing uses entry 15 of the colour table instead of the
  // requested 0x112233.
  EXPECT_EQ(device.GetColor(), ColorFromClut(15));
  const std::uint32_t background = 0x445566;
  device.SetBackgroundColorPtr(&background);
  // The pen is selected again after the background changes, so that the erase colour is taken from
  // the new background. The port sees an ordinary copy in that colour, not a special mode.
  device.SelectPen(0, 0, 0x112233);
  device.ResetPen();
  EXPECT_EQ(port_.Named("SetStrokeColor").back().values[0], double(background));
  EXPECT_EQ(port_.Named("SetWriteMode").back().values[0], double(int(platform::WriteMode::Copy)));
}

TEST_F(DeviceTest, WriteModesReachThePort)
{
  struct Case {
    std::int16_t mode;
    platform::WriteMode expected;
  };
  const Case cases[] = {{0, platform::WriteMode::Xor},
                        {1, platform::WriteMode::Copy},
                        {2, platform::WriteMode::Copy},
                        {3, platform::WriteMode::Xor}};
  TDessinDevice device;
  Init(device);
  // A new device starts in mode 1, which is what the first SetWrMode must return.
  std::int16_t previous = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(device.SetWrMode(c.mode), previous);
    previous = c.mode;
    port_.Clear();
    device.ResetPen();
    // Going from mode 1 to mode 2 still hands one SetWriteMode, although both are Copy on the
    // port: the device compares its own modes, not the port's.
    ASSERT_EQ(port_.Named("SetWriteMode").size(), 1u) << c.mode;
    EXPECT_EQ(port_.Named("SetWriteMode")[0].values[0], double(int(c.expected)));
  }
}

TEST_F(DeviceTest, BrushesTakeTheirPatternsFromThePatternList)
{
  struct Case {
    std::uint32_t number;
    Values rows;
  };
  const Case cases[] = {
      {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {2, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
      {6, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}},
      // A number the list does not hold fills solid.
      {4000, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  TDessinDevice device;
  Init(device);
  for (const Case& c : cases) {
    device.SelectBrush(c.number, 0x00FF00);
    device.ResetPen();
    ASSERT_FALSE(port_.Named("SetFillPattern").empty());
    // The port is not cleared between cases, so the last recorded call is the one that belongs to
    // this brush.
    EXPECT_EQ(port_.Named("SetFillPattern").back().values, c.rows) << c.number;
  }
  // SelectPen goes back to pattern 0.
  device.SelectPen(0, 0, 0);
  EXPECT_EQ(device.GetPattern(), 0u);
}

TEST_F(DeviceTest, RectanglesAreFilledAndErasedWhereTheyAre)
{
  TDessinDevice device;
  Init(device);
  const std::uint32_t background = 0x0000FF;
  device.SetBackgroundColorPtr(&background);
  DevRectReel r{30, 40, 130, 90};
  device.FillRectRc(&r);
  device.EraseRectRc(&r);
  ASSERT_EQ(port_.Named("FillRect").size(), 1u);
  // The four values are the rectangle's corners, passed on unchanged and not turned into a width
  // and height.
  EXPECT_EQ(port_.Named("FillRect")[0].values, (Values{30, 40, 130, 90}));
  ASSERT_EQ(port_.Named("EraseRect").size(), 1u);
  EXPECT_EQ(port_.Named("EraseRect")[0].values, (Values{30, 40, 130, 90}));
  EXPECT_EQ(port_.Named("SetBackgroundColor").back().values[0], double(background));
  // A null pointer brings back the default background, entry 15 of the colour table. SetBColor
  // below reaches the port at once, with no ApplyBackGroundColor call.
  device.SetBackgroundColorPtr(nullptr);
  device.ApplyBackGroundColor();
  EXPECT_EQ(port_.Named("SetBackgroundColor").back().values[0], double(ColorFromClut(15)));
  device.SetBColor(0x010203);
  EXPECT_EQ(port_.Named("SetBackgroundColor").back().values[0], double(0x010203));
  // Erasing leaves the fill colour of the pen as it was handed.
  port_.Clear();
  // The pen colour has not changed since the first fill, so no SetFillColor may appear, even with
  // an erase and two background changes in between.
  device.FillRectRc(&r);
  EXPECT_TRUE(port_.Named("SetFillColor").empty());
}

TEST_F(DeviceTest, LinesPointsAndArcs)
{
  TDessinDevice device;
  Init(device);
  device.StartPath();
  device.MoveToRc(10, 20);
  device.LineToRc(30, 40);
  device.LineToRc(50, 20);
  device.EndPath();
  ASSERT_EQ(port_.strokes.size(), 1u);
  // Each segment is recorded as start and end, and the second starts where the first LineToRc
  // ended. Both belong to one stroke because they lie between StartPath and EndPath.
  EXPECT_EQ(port_.strokes[0], (std::vector<Values>{{10, 20, 30, 40}, {30, 40, 50, 20}}));

  // Points strictly inside the device rectangle only.
  port_.Clear();
  device.StartPath();
  // The first four points lie exactly on the edges, x = 0, x = 400, y = 0 and y = 300, and are
  // dropped. The fifth is drawn as a segment of zero length.
  for (auto [x, y] : {std::pair{0.0, 50.0}, {400.0, 50.0}, {50.0, 0.0}, {50.0, 300.0}, {50.0, 60.0}})
    device.DrawPoint(x, y);
  device.EndPath();
  EXPECT_EQ(port_.strokes[0], (std::vector<Values>{{50, 60, 50, 60}}));

  DevRectReel bounds{0, 0, 10, 10};
  double angles[2] = {0, 1};
  port_.Clear();
  // With both point arguments null, the call returns -1 and adds no arc to the path.
  EXPECT_EQ(device.DrawArcRc(&bounds, nullptr, nullptr, angles), -1);
  EXPECT_TRUE(port_.Named("AddArc").empty());
  device.DrawArcRc(DevPointReel{100, 50}, 20, 0.5, 1.5);
  ASSERT_EQ(port_.Named("AddArc").size(), 1u);
  // Counter-clockwise on the screen: the port's angles turn the other way.
  EXPECT_EQ(port_.Named("AddArc")[0].values, (Values{100, 50, 20, -0.5, -1.5, 0}));
}

TEST_F(DeviceTest, RepeatedSegmentsAreSkippedWhenAsked)
{
  TDessinDevice device;
  Init(device);
  DevPointReel a{1, 2};
  DevPointReel b{3, 4};
  // Together with the ends these give a-b, b-a, a-a and a-b. With skipping on, one segment
  // remains: the reversed one, the zero-length one and the repeat all go. With it off, all four
  // are drawn.
  DevPointReel starts[] = {a, b, a, a};
  DevPointReel ends[] = {b, a, a, b};
  for (auto [skip, expected] : {std::pair{1, 1u}, {0, 4u}}) {
    port_.Clear();
    device.StartPath();
    device.DrawSegRc(starts, ends, 4, static_cast<std::uint8_t>(skip));
    device.EndPath();
    EXPECT_EQ(port_.strokes[0].size(), expected) << skip;
  }
}

TEST_F(DeviceTest, PolylinesAndPolygonFills)
{
  TDessinDevice device;
  Init(device);
  DevPointReel points[] = {{0, 0}, {10, 0}, {10, 10}};
  // DrawPLineRc needs no StartPath or EndPath from the caller. Three points make two segments, and
  // the line is left open.
  device.DrawPLineRc(points, 3);
  ASSERT_EQ(port_.strokes.size(), 1u);
  EXPECT_EQ(port_.strokes[0], (std::vector<Values>{{0, 0, 10, 0}, {10, 0, 10, 10}}));

  double xy[] = {0, 0, 10, 0, 10, 10};
  // The coordinates are a flat list of x, y pairs, so the count of 3 means points and the array
  // holds six doubles.
  device.FillAreaRc(3, xy);
  ASSERT_EQ(port_.fills.size(), 1u);
  EXPECT_EQ(port_.fills[0], (std::vector<Values>{{0, 0, 10, 0, 10, 10}}));
  // The port has not been cleared, so a count of one also shows that the polyline above did not
  // close its path.
  EXPECT_EQ(port_.Named("ClosePath").size(), 1u);
}

TEST_F(DeviceTest, FillBuffersGrowOnlyWhenTooSmall)
{
  EXPECT_EQ(GetNBPointsMaxContour(), 4000);
  TMemo* before = gBuffer0ForArea;
  EXPECT_EQ(AllouerBuffersFillArea(1000), 0);
  // A request that fits must keep the same buffer object, not replace it with one of equal size.
  EXPECT_EQ(gBuffer0ForArea, before);
  // The capacity becomes twice the request, so 3000 points give 6000. The first two buffers then
  // take 8 bytes per point, 48000, and the third takes 16, 96000.
  EXPECT_EQ(AllouerBuffersFillArea(3000), 0);
  EXPECT_EQ(GetNBPointsMaxContour(), 6000);
  std::uint32_t sizes[3] = {};
  gBuffer0ForArea->GetSize(&sizes[0]);
  gBuffer1ForArea->GetSize(&sizes[1]);
  gBuffer2ForArea->GetSize(&sizes[2]);
  EXPECT_EQ(sizes[0], 48000u);
  EXPECT_EQ(sizes[1], 48000u);
  EXPECT_EQ(sizes[2], 96000u);
  LibererBuffersFillArea();
  EXPECT_EQ(GetNBPointsMaxContour(), 0);
  EXPECT_EQ(gBuffer1ForArea, nullptr);
}

TEST_F(DeviceTest, NothingIsDrawnWithoutAPort)
{
  TDessinDevice device;
  Init(device);
  // The port is detached after a normal Init, so everything but the port is in place. The calls
  // below must all be harmless and leave the old port untouched.
  device.SetCurrentCGContext(nullptr);
  port_.Clear();
  device.SelectPen(1, 1, 0xFF);
  device.ResetPen();
  device.MoveToRc(0, 0);
  device.LineToRc(5, 5);
  DevRectReel r{0, 0, 5, 5};
  device.FillRectRc(&r);
  device.EraseRectRc(&r);
  EXPECT_TRUE(port_.calls.empty());
}

// Runs without the fixture, so neither InitDessinSystem nor a preferences host has been set up by
// this test.
TEST(DeviceConstruction, Defaults)
{
  TDessinDevice device;
  EXPECT_EQ(device.SetWrMode(0), 1);
  EXPECT_EQ(device.GetLineType(), 0u);
  EXPECT_EQ(device.GetPatternLine(1), 0u);  // no table before the initialiser
  EXPECT_EQ(device.UseOpenGL(), 0);
  // A null view is accepted, and the device then has no preference record.
  EXPECT_EQ(device.ITDessinDevice(nullptr, 0, 0), 0);
  EXPECT_EQ(device.GetFactorX(), 1.0);
  EXPECT_EQ(device.GetFactorY(), 1.0);
  EXPECT_EQ(device.GetPenOptions(), 16);
  EXPECT_EQ(device.GetPreference(), nullptr);
  RGBColor rgb;
  // Each 8-bit component is widened to 16 bits by repeating its byte, so 0x12 becomes 0x1212 and
  // full intensity would map to 0xFFFF. Red is the high byte of the packed colour.
  TDessinDevice::AdaptRgb(0x12AB05, &rgb, 0);
  EXPECT_EQ(rgb.red, 0x1212);
  EXPECT_EQ(rgb.green, 0xABAB);
  EXPECT_EQ(rgb.blue, 0x0505);
}

}  // namespace
