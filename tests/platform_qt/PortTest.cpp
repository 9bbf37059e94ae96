// Drawing through the port of an off-screen image, checked pixel by pixel: dashes, fills, write
// modes, clips, transforms, arcs and wild coordinates.
#include "platform/graphics/Port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

using platform::OffscreenImage;
using platform::PackedColor;
using platform::Port;
using platform::PortRect;
using platform::WriteMode;

// Packed as 0xRRGGBB with no alpha byte. The tests compare these directly with what PixelAt
// returns, so both must keep the same byte order.
constexpr PackedColor kWhite = 0xFFFFFF;
constexpr PackedColor kBlack = 0x000000;
constexpr PackedColor kRed = 0xFF0000;
constexpr PackedColor kGreen = 0x00FF00;
constexpr PackedColor kBlue = 0x0000FF;

// Each test gets its own 200 by 100 image and draws through that image's port. Several tests look
// for blank pixels without filling first, so a new opaque image has to start white.
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    image_ = platform::CreateOffscreenImage(200, 100);
    // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
    // image.
    ASSERT_NE(image_, nullptr);
  }

  Port& port() { return image_->GetPort(); }
  PackedColor At(int x, int y) const { return image_->PixelAt(x, y); }
  // Any colour but white counts, including the paler pixels along a soft edge. The tests therefore
  // sample away from edges, and drawing in white would read as blank.
  bool Painted(int x, int y) const { return At(x, y) != kWhite; }

  // Strokes with the width, dash, colour and write mode the test has set. Callers pass y values
  // ending in .5 to centre a one-unit line on a pixel row: 50.5 covers 50 to 51, which is row 50
  // alone.
  void StrokeLine(double x0, double y0, double x1, double y1)
  {
    port().BeginPath();
    port().MoveTo(x0, y0);
    port().LineTo(x1, y1);
    port().StrokePath();
  }

  // Builds the square as a path instead of calling FillRect, so it exercises FillPath and passes
  // through the current transform. With whole-number arguments it covers pixels x to x + side - 1.
  void FillSquare(double x, double y, double side)
  {
    port().BeginPath();
    port().MoveTo(x, y);
    port().LineTo(x + side, y);
    port().LineTo(x + side, y + side);
    port().LineTo(x, y + side);
    port().ClosePath();
    port().FillPath();
  }

  // Owns the port as well: the reference from port() is good only while this image lives.
  std::unique_ptr<OffscreenImage> image_;
};

TEST_F(PortTest, DashedLine_HasGapsWhereThePatternSaysWithPhase)
{
  struct Case {
    double phase;
    int x;
    bool painted;
  };
  // Pattern 10 painted, 10 blank from x = 10; a phase of 5 starts half-way into the first dash.
  const std::vector<Case> cases = {
      {0, 12, true}, {0, 18, true},  {0, 22, false}, {0, 28, false}, {0, 33, true},  {0, 47, false},
      {5, 12, true}, {5, 17, false}, {5, 23, false}, {5, 27, true},  {5, 33, true},  {5, 37, false},
  };
  // The place in the pattern is (x - 10 + phase) mod 20, and it is painted below 10. With phase 5,
  // x 17 gives 12, a gap, and x 27 gives 22 - 20 = 2, the next dash.
  const double pattern[] = {10.0, 10.0};
  for (const Case& c : cases) {
    // The cases share one row, so dashes left from phase 0 would show up in the gaps of phase 5.
    image_->Fill(kWhite);
    port().SetLineDash(c.phase, pattern);
    StrokeLine(10.0, 50.5, 110.0, 50.5);
    EXPECT_EQ(Painted(c.x, 50), c.painted) << "phase " << c.phase << " x " << c.x;
  }
}

TEST_F(PortTest, DashedLine_OddListRepeatsAndEmptyListIsSolid)
{
  // An odd list (5) means 5 painted, 5 blank; a list adding up to nothing draws solid.
  const double odd[] = {5.0};
  // The dashes run 0 to 5 and 10 to 15 with a gap from 5 to 10, so x 2 and 12 are painted and x 7
  // is blank.
  port().SetLineDash(0.0, odd);
  StrokeLine(0.0, 20.5, 100.0, 20.5);
  EXPECT_TRUE(Painted(2, 20));
  EXPECT_FALSE(Painted(7, 20));
  EXPECT_TRUE(Painted(12, 20));

  const double zeros[] = {0.0, 0.0};
  // The zero list also has to replace the odd one: x 7, a gap a moment ago, must now be painted.
  port().SetLineDash(0.0, zeros);
  StrokeLine(0.0, 40.5, 100.0, 40.5);
  for (int x : {2, 7, 12, 50, 98})
    EXPECT_TRUE(Painted(x, 40)) << x;
}

TEST_F(PortTest, LineWidth_StrokesThatManyPixels)
{
  // Centred on y 50, a width of 5 spans 47.5 to 52.5. Rows 48 and 51 are wholly covered, while
  // rows 47 and 52 are only half covered and are left unchecked.
  port().SetLineWidth(5.0);
  StrokeLine(20.0, 50.0, 180.0, 50.0);
  EXPECT_TRUE(Painted(100, 48));
  EXPECT_TRUE(Painted(100, 51));
  EXPECT_FALSE(Painted(100, 45));
  EXPECT_FALSE(Painted(100, 54));
}

TEST_F(PortTest, FillPath_IsNonZeroWinding)
{
  // Two squares turning the same way: the inner one stays filled under the non-zero rule.
  port().SetFillColor(kBlue);
  port().BeginPath();
  // The outer square spans x 20 to 80 and y 10 to 70, the inner one x 35 to 65 and y 25 to 55. At
  // (50, 40) the winding count is 2, which an even-odd fill would leave as a hole.
  for (auto [x, side] : {std::pair{20.0, 60.0}, std::pair{35.0, 30.0}}) {
    port().MoveTo(x, x - 10.0);
    port().LineTo(x + side, x - 10.0);
    port().LineTo(x + side, x - 10.0 + side);
    port().LineTo(x, x - 10.0 + side);
    port().ClosePath();
  }
  port().FillPath();
  EXPECT_EQ(At(50, 40), kBlue);  // inside both
  EXPECT_EQ(At(25, 15), kBlue);  // inside the outer one only
  EXPECT_EQ(At(90, 40), kWhite);
  EXPECT_EQ(At(10, 40), kWhite);
}

TEST_F(PortTest, XorDrawnTwice_RestoresTheImage)
{
  port().SetFillColor(kRed);
  FillSquare(30.0, 20.0, 40.0);
  // The image is smaller than 1000 on both sides and ScaledToFit does not enlarge, so this is a
  // copy at the same size, to compare with after the second pass.
  const auto before = image_->ScaledToFit(1000);

  port().SetWriteMode(WriteMode::Xor);
  // Black is the telling choice: a bitwise exclusive or with 0x000000 would change nothing, so the
  // inversions checked below must come from the mode itself.
  port().SetStrokeColor(kBlack);
  port().SetFillColor(kBlack);
  // The square and the line do not overlap, so each pass inverts a pixel at most once and the
  // second pass undoes the first.
  for (int pass = 0; pass < 2; ++pass) {
    FillSquare(50.0, 40.0, 40.0);
    StrokeLine(0.0, 10.5, 200.0, 10.5);
    if (pass == 0) {
      // Whatever the colour, exclusive or inverts what lies below.
      EXPECT_EQ(At(80, 70), 0x000000u);  // white became black
      EXPECT_EQ(At(60, 50), 0x00FFFFu);  // red became cyan
      EXPECT_EQ(At(100, 10), 0x000000u);
    }
  }
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(At(x, y), before->PixelAt(x, y)) << x << "," << y;
}

TEST_F(PortTest, EraseMode_PaintsTheBackgroundColour)
{
  // The fill and stroke colours are red so that a port ignoring the erase mode would show red
  // where green is expected.
  port().SetBackgroundColor(kGreen);
  port().SetFillColor(kRed);
  port().SetStrokeColor(kRed);
  port().SetWriteMode(WriteMode::Erase);
  FillSquare(10.0, 10.0, 20.0);
  StrokeLine(50.0, 50.5, 150.0, 50.5);
  port().FillRect(PortRect{160.0, 10.0, 190.0, 30.0});
  EXPECT_EQ(At(20, 20), kGreen);
  EXPECT_EQ(At(100, 50), kGreen);
  EXPECT_EQ(At(175, 20), kGreen);

  // EraseRect paints the background whatever the write mode.
  port().SetWriteMode(WriteMode::Xor);
  // This strip is still white, so a rectangle drawn in the current exclusive-or mode would leave
  // black at (100, 90).
  port().EraseRect(PortRect{0.0, 80.0, 200.0, 100.0});
  EXPECT_EQ(At(100, 90), kGreen);
}

TEST_F(PortTest, Clip_LimitsTheFillAndRestoreLiftsIt)
{
  // Clips only narrow within this test; this saved state is what lets Restore below lift both of
  // them together.
  port().Save();
  port().ClipToRect(PortRect{0.0, 0.0, 100.0, 100.0});
  port().SetFillColor(kBlue);
  port().FillRect(PortRect{0.0, 0.0, 200.0, 100.0});
  EXPECT_EQ(At(50, 50), kBlue);
  EXPECT_EQ(At(150, 50), kWhite);

  // A triangular clip path inside the rectangle: both clips hold at once.
  port().BeginPath();
  port().MoveTo(0.0, 0.0);
  port().LineTo(200.0, 0.0);
  port().LineTo(0.0, 100.0);
  port().ClosePath();
  // The triangle holds the points where x / 200 + y / 100 is below 1. (90, 90) gives 1.35 and
  // keeps its blue; (120, 10) gives 0.7, so only the earlier rectangle keeps it white.
  port().ClipToPath();
  port().SetFillColor(kRed);
  port().FillRect(PortRect{0.0, 0.0, 200.0, 100.0});
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(90, 90), kBlue);   // beyond the diagonal
  EXPECT_EQ(At(120, 10), kWhite);  // outside the rectangle
  port().Restore();

  port().SetFillColor(kGreen);
  port().FillRect(PortRect{0.0, 0.0, 200.0, 100.0});
  EXPECT_EQ(At(150, 50), kGreen);
}

TEST_F(PortTest, Transforms_MoveTheShape)
{
  struct Case {
    const char* name;
    std::function<void(Port&)> transform;
    int insideX, insideY;
    int outsideX, outsideY;
  };
  const std::vector<Case> cases = {
      {"translate", [](Port& p) { p.Translate(50.0, 20.0); }, 55, 25, 5, 5},
      {"scale", [](Port& p) { p.Scale(3.0, 2.0); }, 25, 15, 35, 5},
      // A quarter turn about (100, 50): x along the square becomes y on screen.
      {"rotate",
       [](Port& p) {
         // Translating first makes (100, 50) the centre of the turn. A point (x, y) then lands at
         // (100 - y, 50 + x), so the square covers x 90 to 100 and y 50 to 60. Without the turn it
         // would cover (105, 55), the point expected blank.
         p.Translate(100.0, 50.0);
         p.Rotate(std::numbers::pi / 2.0);
       },
       95, 55, 105, 55},
  };
  for (const Case& c : cases) {
    image_->Fill(kWhite);
    port().Save();
    c.transform(port());
    port().SetFillColor(kBlack);
    FillSquare(0.0, 0.0, 10.0);
    // Without this the transforms would pile up from case to case.
    port().Restore();
    EXPECT_TRUE(Painted(c.insideX, c.insideY)) << c.name;
    EXPECT_FALSE(Painted(c.outsideX, c.outsideY)) << c.name;
  }
}

TEST_F(PortTest, Restore_BringsBackColourAndWidth)
{
  port().SetFillColor(kRed);
  port().SetLineWidth(1.0);
  port().Save();
  port().SetFillColor(kBlue);
  port().SetLineWidth(9.0);
  port().Restore();
  port().Restore();  // unbalanced: ignored
  FillSquare(10.0, 10.0, 10.0);
  StrokeLine(50.0, 50.0, 150.0, 50.0);
  EXPECT_EQ(At(15, 15), kRed);
  // The saved width of 1 stays near y 50, whereas a width of 9 would span 45.5 to 54.5 and reach
  // into row 45.
  EXPECT_FALSE(Painted(100, 45));
}

TEST_F(PortTest, Arc_TurnsTheAskedWay)
{
  // From angle 0 to pi: clockwise on screen passes below the centre (y grows downwards).
  struct Case {
    bool clockwise;
    int paintedY, blankY;
  };
  // The radius of 30 puts the bottom of the circle at y 80 and the top at y 20. Checking both
  // shows that only the asked half was drawn.
  for (const Case& c : {Case{true, 80, 20}, Case{false, 20, 80}}) {
    image_->Fill(kWhite);
    port().SetLineWidth(3.0);
    port().BeginPath();
    port().AddArc(100.0, 50.0, 30.0, 0.0, std::numbers::pi, c.clockwise);
    port().StrokePath();
    EXPECT_TRUE(Painted(100, c.paintedY)) << c.clockwise;
    EXPECT_FALSE(Painted(100, c.blankY)) << c.clockwise;
  }

  // A full turn filled covers the disc; the arc joins a current point with a line.
  image_->Fill(kWhite);
  port().BeginPath();
  // Both ends of a full turn lie at the same point, so the sweep must not be reduced to nothing.
  // With radius 20, x 115 is inside the disc and x 125 is outside.
  port().AddArc(100.0, 50.0, 20.0, 0.0, 2.0 * std::numbers::pi, false);
  port().FillPath();
  EXPECT_TRUE(Painted(100, 50));
  EXPECT_TRUE(Painted(115, 50));
  EXPECT_FALSE(Painted(125, 50));
  port().SetLineWidth(1.0);
  port().BeginPath();
  port().MoveTo(10.0, 10.5);
  // The arc starts at angle pi, at (95, 10.5), and its circle spans only x 95 to 105. Ink at (50,
  // 10) can therefore only be the joining line from (10, 10.5).
  port().AddArc(100.0, 10.5, 5.0, std::numbers::pi, std::numbers::pi, false);
  port().StrokePath();
  EXPECT_TRUE(Painted(50, 10));
}

TEST_F(PortTest, LineToWithoutCurrentPoint_OnlyMoves)
{
  port().BeginPath();
  EXPECT_FALSE(port().HasCurrentPoint());
  // With no current point there is nothing to draw from, so this call only sets the start. The
  // stroke then begins at x 10 and leaves x 5 white.
  port().LineTo(10.0, 10.5);
  EXPECT_TRUE(port().HasCurrentPoint());
  port().LineTo(100.0, 10.5);
  port().StrokePath();
  EXPECT_FALSE(port().HasCurrentPoint());  // stroking consumes the path
  EXPECT_TRUE(Painted(50, 10));
  EXPECT_FALSE(Painted(5, 10));
}

TEST_F(PortTest, WildCoordinates_AreClippedNotHanging)
{
  // Far beyond the device range, dashed: the rasteriser sees at most the clipped line.
  const double dashes[] = {1.0, 1.0};
  port().SetLineDash(0.0, dashes);
  // Unclipped, this line would break into about 1e15 dashes and the call would not finish in any
  // useful time. Row 30 itself is not checked; returning is the test.
  StrokeLine(-1.0e15, 30.5, 1.0e15, 30.5);
  // An empty list returns to solid lines; otherwise the pixel checked on row 60 could fall in a
  // gap.
  port().SetLineDash(0.0, {});
  StrokeLine(-1.0e300, 60.5, 1.0e300, 60.5);
  EXPECT_TRUE(Painted(100, 60));

  port().BeginPath();
  // No pixel of this path is checked: not-a-number, infinite and enormous values only have to come
  // through without a crash or a hang.
  port().MoveTo(std::nan(""), 10.0);
  port().LineTo(10.0, std::numeric_limits<double>::infinity());
  port().AddArc(0.0, 0.0, 1.0e200, 0.0, 1.0e300, true);
  port().StrokePath();

  // A clip this large must still hold the whole image. Were it to collapse when brought into the
  // device's range, the blue fill below would vanish.
  port().ClipToRect(PortRect{-1.0e300, -1.0e300, 1.0e300, 1.0e300});
  port().SetFillColor(kBlue);
  port().FillRect(PortRect{-1.0e300, 70.0, 1.0e300, 1.0e300});
  EXPECT_EQ(At(199, 99), kBlue);
  EXPECT_EQ(At(150, 70), kBlue);
  EXPECT_EQ(At(150, 69), kWhite);
  port().FillRect(PortRect{std::nan(""), 0.0, 1.0e300, std::nan("")});
}

TEST_F(PortTest, ClearRect_MakesTransparentImagesTransparent)
{
  auto overlay = platform::CreateOffscreenImage(50, 50, true);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->AlphaAt(10, 10), 0.0);
  Port& p = overlay->GetPort();
  p.SetFillColor(kRed, 1.0);
  p.FillRect(PortRect{0.0, 0.0, 50.0, 50.0});
  EXPECT_EQ(overlay->AlphaAt(10, 10), 1.0);
  // Clearing sets the alpha to 0, which painting with a transparent colour could not do over
  // opaque red. Only the left half is cleared, so x 40 keeps its colour.
  p.ClearRect(PortRect{0.0, 0.0, 25.0, 50.0});
  EXPECT_EQ(overlay->AlphaAt(10, 10), 0.0);
  EXPECT_EQ(overlay->PixelAt(40, 10), kRed);
}

// A hairline within a rectangle under a pixel touches at most the pixels one beyond it: only when all
// of them are inked can it be left out, and a port that transforms or writes otherwise must say no.
TEST_F(PortTest, InkedUnderPixel_OnlyWhereEveryPixelALineCouldTouchIsInked)
{
  image_->Fill(kWhite);
  port().SetBackgroundColor(kWhite);
  port().SetFillColor(kRed);
  port().FillRect({10, 10, 20, 20});
  struct Case {
    PortRect rect;
    bool inked;
    const char* what;
  };
  // The square inks pixels 10 to 19. Every pixel from one before the rectangle to one after it
  // must be inked: 14.2 to 14.8 needs 13 to 15, while 10.2 to 10.8 needs 9 to 11, and 9 is white.
  const Case cases[] = {
      {{14.2, 14.2, 14.8, 14.9}, true, "inside the inked square"},
      {{14.9, 14.9, 15.1, 15.1}, true, "across a pixel corner, the square around still inked"},
      {{10.2, 14.2, 10.8, 14.8}, false, "on the square's edge: the pixel to the left is white"},
      {{14.2, 18.5, 14.8, 18.9}, true, "the last row but one"},
      {{14.2, 19.1, 14.8, 19.4}, false, "on the last row: the row below is white"},
      {{12.0, 12.0, 13.0, 12.5}, false, "one pixel wide is not under a pixel"},
      {{14.8, 14.8, 14.2, 14.2}, true, "corners given the other way round"},
      {{-0.5, 14.2, -0.2, 14.8}, false, "beyond the image"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(port().InkedUnderPixel(c.rect), c.inked) << c.what;
  // Inked means other than the background colour, whatever that is.
  port().SetBackgroundColor(kRed);
  EXPECT_FALSE(port().InkedUnderPixel({14.2, 14.2, 14.8, 14.8})) << "red is the background now";
  // With white back as the background this rectangle counts as inked again, so the next refusal is
  // due to the write mode alone.
  port().SetBackgroundColor(kWhite);
  port().SetWriteMode(WriteMode::Xor);
  EXPECT_FALSE(port().InkedUnderPixel({14.2, 14.2, 14.8, 14.8})) << "an exclusive or could clear a pixel";
  // Left in exclusive or, the port would refuse both scaled rectangles and the second check would
  // fail.
  port().SetWriteMode(WriteMode::Copy);
  // Scaled by 4, the same rectangle spans two pixels and more.
  port().Save();
  port().Scale(4.0, 4.0);
  // Scaled, 3.5 to 3.8 becomes 14 to 15.2, which is 1.2 pixels wide; 3.6 to 3.7 becomes 14.4 to
  // 14.8 and stays under one pixel.
  EXPECT_FALSE(port().InkedUnderPixel({3.5, 3.5, 3.8, 3.8})) << "under a unit, but not under a pixel";
  EXPECT_TRUE(port().InkedUnderPixel({3.6, 3.6, 3.7, 3.7})) << "under a pixel once scaled";
  port().Restore();
}

TEST(OffscreenImage, SizesAndScaledCopies)
{
  // Empty, negative and huge sizes yield null instead of an image. The last asks for 2 to the 40th
  // pixels, a count that does not fit in 32 bits.
  EXPECT_EQ(platform::CreateOffscreenImage(0, 10), nullptr);
  EXPECT_EQ(platform::CreateOffscreenImage(10, -1), nullptr);
  EXPECT_EQ(platform::CreateOffscreenImage(1 << 20, 1 << 20), nullptr);

  struct Case {
    int w, h, maxSide, wantW, wantH;
  };
  // The longer side is brought down to maxSide and the other follows, rounded down: 90 by 400
  // gives 90 * 150 / 400 = 33.75, hence 33. An image that already fits keeps its size.
  for (const Case& c : {Case{600, 300, 150, 150, 75}, Case{100, 80, 150, 100, 80}, Case{90, 400, 150, 33, 150}}) {
    auto image = platform::CreateOffscreenImage(c.w, c.h);
    ASSERT_NE(image, nullptr);
    auto scaled = image->ScaledToFit(c.maxSide);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(scaled->Height(), c.wantH) << c.w << "x" << c.h;
  }
}

// Mixes most of the port's features in one picture for a person to look at. The test itself checks
// only that the PNG is written and not empty.
TEST(OffscreenImage, SampleDrawingSavedForInspection)
{
  auto image = platform::CreateOffscreenImage(320, 200);
  ASSERT_NE(image, nullptr);
  Port& p = image->GetPort();
  p.SetFillColor(0xCCE0FF);
  p.BeginPath();
  p.MoveTo(20, 20);
  p.LineTo(150, 30);
  p.LineTo(120, 150);
  p.ClosePath();
  p.FillPath();
  const double dashes[] = {25, 5, 3, 5};
  p.SetLineDash(0, dashes);
  p.SetStrokeColor(0xBB0000);
  p.SetLineWidth(2);
  p.BeginPath();
  p.MoveTo(10, 180);
  p.LineTo(310, 180);
  p.StrokePath();
  p.SetLineDash(0, {});
  p.SetStrokeColor(0x0000BB);
  p.BeginPath();
  p.AddArc(240, 80, 50, 0, 1.5 * std::numbers::pi, false);
  p.StrokePath();
  p.Save();
  p.Translate(240, 80);
  p.Rotate(std::numbers::pi / 6);
  p.SetFillColor(0x00BB00);
  p.FillRect(PortRect{-20, -5, 20, 5});
  // Ends the turn and shift, so the last rectangle stands upright in image coordinates.
  p.Restore();
  p.SetWriteMode(WriteMode::Xor);
  p.FillRect(PortRect{100, 100, 200, 140});

  const std::filesystem::path folder = KUV_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(image->SavePNG(folder / "port-sample.png"));
  EXPECT_TRUE(std::filesystem::file_size(folder / "port-sample.png") > 0);
}

}  // namespace
