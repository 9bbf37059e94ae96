// The stroke font of OpenGL texts, the pattern pixels of textured faces and the depth box of a frame:
// what needs no OpenGL context.
#include "drawing/DisplayLists.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/StrokeFont.h"

#include "foundation/XPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The lowest and highest y of a glyph's strokes.
std::pair<float, float> VerticalExtent(const StrokeGlyph& g)
{
  // The bounds start inverted so that the first point replaces both. A glyph without strokes, such
  // as the space, would return them unchanged, so this suits only glyphs that have points.
  float lo = 1e9f;
  float hi = -1e9f;
  for (const auto& stroke : g.strokes)
    for (const auto& p : stroke) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
  return {lo, hi};
}

}  // namespace

TEST(StrokeFontTest, RomanHoldsThePrintableCharactersOnTheBaselineAtFullHeight)
{
  const StrokeFont& font = StrokeFont::Roman();
  // Codes 32 to 126 inclusive make 95 glyphs; the next two checks probe the codes just outside
  // that range.
  EXPECT_EQ(font.GlyphCount(), 95u);
  EXPECT_EQ(font.Glyph(31), nullptr);
  EXPECT_EQ(font.Glyph(127), nullptr);
  EXPECT_EQ(font.Glyph(0xE9), nullptr) << "bytes past ASCII draw nothing";
  // A fatal check, because the following lines dereference the glyph.
  ASSERT_NE(font.Glyph(' '), nullptr);
  EXPECT_TRUE(font.Glyph(' ')->strokes.empty());
  EXPECT_GT(font.Glyph(' ')->advance, 0.0f);

  struct Row {
    char c;
    float bottom;
    float top;
  };
  // Capitals stand on the baseline; brackets reach the full height and the lowest descender.
  for (const Row& row : {Row{'A', 0.0f, 100.0f}, Row{'H', 0.0f, 100.0f}, Row{'(', -33.33f, 119.05f},
                         Row{'g', -33.33f, 66.67f}}) {
    // The cast keeps a negative char from turning into a huge code where char is signed.
    const StrokeGlyph* g = font.Glyph(static_cast<unsigned char>(row.c));
    ASSERT_NE(g, nullptr) << row.c;
    const auto [lo, hi] = VerticalExtent(*g);
    EXPECT_NEAR(lo, row.bottom, 0.01) << row.c;
    EXPECT_NEAR(hi, row.top, 0.01) << row.c;
  }
  // 'A': two slanted strokes from the apex and the crossbar.
  EXPECT_EQ(font.Glyph('A')->strokes.size(), 3u);
}

TEST(StrokeFontTest, DamagedLinesAreLeftOutAndTheRestIsRead)
{
  // A line holds a character code, an advance, then strokes separated by slashes, each a list of
  // x,y points. One bad field drops the whole line, but not the lines after it.
  const std::string text = "// comment\n"
                           "65 10 0,0 5,10 / 1,1 2,2\n"
                           "66 10 0,0 5\n"       // a point without its y
                           "67 x 0,0\n"           // no advance
                           "68 10 / 0,0\n"       // an empty stroke
                           "300 10 0,0 1,1\n"     // not a printable character
                           "69 12\n"              // no strokes: a space
                           "70 10 0,0 1,1";       // no final newline
  const StrokeFont font = StrokeFont::Parse(text.data(), text.size());
  // Codes 65, 69 and 70 survive, which are 'A', 'E' and 'F'.
  EXPECT_EQ(font.GlyphCount(), 3u);
  ASSERT_NE(font.Glyph('A'), nullptr);
  EXPECT_EQ(font.Glyph('A')->strokes.size(), 2u);
  EXPECT_EQ(font.Glyph('B'), nullptr);
  EXPECT_EQ(font.Glyph('C'), nullptr);
  EXPECT_EQ(font.Glyph('D'), nullptr);
  ASSERT_NE(font.Glyph('E'), nullptr);
  EXPECT_FLOAT_EQ(font.Glyph('E')->advance, 12.0f);
  EXPECT_NE(font.Glyph('F'), nullptr);
  const StrokeFont empty = StrokeFont::Parse("", 0);
  EXPECT_EQ(empty.GlyphCount(), 0u);
}

TEST(PatternTexelsTest, PatternRowsBecomeTextureRowsFromTheBottomWithTheHighBitLeftmost)
{
  // Pattern 12 (brick): rows FF 80 80 80 FF 08 08 08 from the top.
  const ProcDessinGL::Texels texels = ProcDessinGL::PatternTexels(12);
  // Texels are four bytes each, eight to a row, so row 7, column 0 starts at byte (7 * 8 + 0) * 4
  // = 224. A texel that is neither of the two allowed values fails here instead of passing as
  // clear.
  auto set = [&](int textureRow, int column) {
    const std::uint8_t* t = &texels[(textureRow * 8 + column) * 4];
    if (std::equal(t, t + 4, ProcDessinGL::kTexelSet.begin()))
      return true;
    EXPECT_TRUE(std::equal(t, t + 4, ProcDessinGL::kTexelClear.begin())) << textureRow << "," << column;
    return false;
  };
  const std::uint8_t rows[8] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
  // Row r of the pattern lands in texture row 7 - r, and column c reads bit 7 - c. For r = 1, 0x80
  // has only bit 7 set, so texture row 6 is set in column 0 alone.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(set(7 - r, c), ((rows[r] >> (7 - c)) & 1) != 0) << "pattern row " << r << " column " << c;
  // The extra parentheses keep the comma in the array's template arguments from splitting the
  // macro's arguments.
  EXPECT_EQ((ProcDessinGL::kTexelSet), (std::array<std::uint8_t, 4>{17, 17, 17, 127}));
  EXPECT_EQ((ProcDessinGL::kTexelClear), (std::array<std::uint8_t, 4>{238, 238, 238, 127}));
  // Pattern 0 is solid.
  const ProcDessinGL::Texels solid = ProcDessinGL::PatternTexels(0);
  // Looking at the first byte is enough to tell the two texels apart: 17 when set, 238 when clear.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(solid[i * 4], 17);
}

TEST(DepthBoxTest, AToolPointWidensTheBoxOnlyWhenFiniteAndNearIt)
{
  struct Row {
    const char* name;
    XPoint3 point;
    // The box expected after the call, which starts as 0 to 10 on each axis.
    XPoint3 min;
    XPoint3 max;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Every ordered comparison with NaN is false, so a test that only rejects points too far away
  // would let this one through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The starting box is 10 wide on each axis. In the second row -8 lies 8 below it and 19 lies 9
  // above, so both widen it; in the third, 25 lies 15 above and leaves it alone.
  const Row rows[] = {
      {"inside", XPoint3(5, 5, 5), XPoint3(0, 0, 0), XPoint3(10, 10, 10)},
      {"within its size", XPoint3(-8, 5, 19), XPoint3(-8, 0, 0), XPoint3(10, 10, 19)},
      {"beyond its size", XPoint3(25, 5, 5), XPoint3(0, 0, 0), XPoint3(10, 10, 10)},
      {"at 1e20", XPoint3(1e20, 1e20, 1e20), XPoint3(0, 0, 0), XPoint3(10, 10, 10)},
      {"infinite", XPoint3(inf, 5, 5), XPoint3(0, 0, 0), XPoint3(10, 10, 10)},
      {"not a number", XPoint3(nan, 5, 5), XPoint3(0, 0, 0), XPoint3(10, 10, 10)},
  };
  for (const Row& row : rows) {
    // WidenDepthBox changes its first two arguments in place, so each row needs a fresh box.
    XPoint3 min(0, 0, 0);
    XPoint3 max(10, 10, 10);
    WidenDepthBox(min, max, row.point);
    EXPECT_EQ(min, row.min) << row.name;
    EXPECT_EQ(max, row.max) << row.name;
  }
}

TEST(StippleTest, LineTypesPastTheTableDrawSolidAndTypeSixteenDrawsNothing)
{
  // The result is a 16-bit mask: no bit set draws nothing, all bits set draws a solid line. Type
  // 16 is checked beside 17 to pin down where the solid fallback begins.
  EXPECT_EQ(StippleGL(16), 0x0000);
  EXPECT_EQ(StippleGL(17), 0xFFFF);
  EXPECT_EQ(StippleGL(1000), 0xFFFF);
}
