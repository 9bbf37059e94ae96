// Text layout: breaking at a width and at line ends, measurement by style, and drawing with rotation,
// slant and full justification, checked on the pixels of an off-screen image.
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

using platform::TextLayout;
using platform::TextPlacement;
using platform::TextStyle;

TextStyle Style(double size)
{
  TextStyle style;
  style.size = size;
  return style;
}

std::unique_ptr<TextLayout> Layout(std::u16string_view text, const TextStyle& style)
{
  auto layout = platform::CreateTextLayout(text, style);
  EXPECT_NE(layout, nullptr);
  return layout;
}

// The smallest rectangle holding every pixel that is not white; empty when none.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

Ink InkOf(const platform::OffscreenImage& image, int fromY = 0, int toY = 1 << 30)
{
  Ink ink;
  for (int y = std::max(fromY, 0); y < std::min(toY, image.Height()); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.PixelAt(x, y) != 0xFFFFFF) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST(TextLayout, BreaksAtSpacesWithinTheWidth)
{
  auto layout = Layout(u"aaaa bbbb cccc dddd eeee", Style(20.0));
  const double width = layout->MeasureWidth(0, 10) + 1.0;  // "aaaa bbbb " fits, one more word does not
  const std::vector<std::uint32_t> breaks = layout->BreakLines(width);
  EXPECT_EQ(breaks, (std::vector<std::uint32_t>{10, 20}));
  // Every line, trailing spaces aside, fits.
  std::uint32_t start = 0;
  for (std::uint32_t end : {10u, 20u, 24u}) {
    EXPECT_LE(layout->MeasureWidth(start, end - start - (end < 24 ? 1 : 0)), width);
    start = end;
  }
  EXPECT_EQ(layout->Breaks(), breaks);
}

TEST(TextLayout, BreaksAfterLineEnds)
{
  struct Case {
    std::u16string text;
    std::vector<std::uint32_t> breaks;
  };
  const std::vector<Case> cases = {
      {u"ab\rc\r\rde", {3, 5, 6}},  // an empty line between two carriage returns
      {u"ab\ncd", {3}},
      {u"ab\r\ncd", {4}},  // the pair ends one line
      {u"ab\r", {}},       // a final line end opens no line
      {u"", {}},
      {u"one line only", {}},
  };
  for (const Case& c : cases) {
    auto layout = Layout(c.text, Style(20.0));
    EXPECT_EQ(layout->BreakLines(0.0), c.breaks) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(TextLayout, WordLongerThanTheWidthIsCutInside)
{
  auto layout = Layout(u"abcdefghijklmnop", Style(20.0));
  const double width = layout->MeasureWidth(0, 5) + 0.5;
  const auto& breaks = layout->BreakLines(width);
  ASSERT_FALSE(breaks.empty());
  EXPECT_GE(breaks.front(), 4u);
  EXPECT_LE(breaks.front(), 5u);
}

TEST(TextLayout, WidthFollowsSizeAndFace)
{
  const std::u16string text = u"Measured text";
  auto plain = Layout(text, Style(20.0));
  const double w20 = plain->MeasureWidth(0, static_cast<std::uint32_t>(text.size()));
  ASSERT_GT(w20, 0.0);

  TextStyle big = Style(40.0);
  plain->SetStyle(big);
  EXPECT_NEAR(plain->MeasureWidth(0, static_cast<std::uint32_t>(text.size())), 2.0 * w20, 0.02 * w20);

  struct Case {
    const char* name;
    void (*set)(TextStyle&);
    bool wider;
  };
  const std::vector<Case> cases = {
      {"bold", [](TextStyle& s) { s.bold = true; }, true},
      {"extended", [](TextStyle& s) { s.extended = true; }, true},
      {"condensed", [](TextStyle& s) { s.condensed = true; }, false},
  };
  for (const Case& c : cases) {
    TextStyle style = Style(20.0);
    c.set(style);
    const double w = Layout(text, style)->MeasureWidth(0, static_cast<std::uint32_t>(text.size()));
    if (c.wider)
      EXPECT_GT(w, w20 * 1.03) << c.name;
    else
      EXPECT_LT(w, w20 * 0.97) << c.name;
  }
}

TEST(TextLayout, MeasureKeepsTrailingSpacesAndDropsLineEnds)
{
  auto layout = Layout(u"ab  \rab", Style(20.0));
  const double ab = layout->MeasureWidth(0, 2);
  EXPECT_GT(layout->MeasureWidth(0, 4), ab);
  EXPECT_DOUBLE_EQ(layout->MeasureWidth(0, 5), layout->MeasureWidth(0, 4));
  EXPECT_DOUBLE_EQ(layout->MeasureWidth(5, 2), ab);
  EXPECT_EQ(layout->MeasureWidth(4, 1), 0.0);
  EXPECT_EQ(layout->MeasureWidth(7, 100), 0.0);  // past the end
}

TEST(FontNames, InstalledListIsSortedUniqueAndUsable)
{
  const std::vector<std::string> names = platform::InstalledFontNames();
  ASSERT_FALSE(names.empty());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

  // An unknown name falls back to the default font rather than measuring nothing.
  TextStyle unknown = Style(20.0);
  unknown.fontName = "No Such Font Family";
  EXPECT_GT(Layout(u"abc", unknown)->MeasureWidth(0, 3), 0.0);
}

// Each name keeps its own font however names follow each other: measuring with one family, an
// unknown one and another family in turn gives each the width it gave the first time.
TEST(FontNames, EachNameKeepsItsFontAcrossAlternatingStyles)
{
  const std::u16string text = u"iiiiWWWW";
  auto widthIn = [&](const std::string& name) {
    TextStyle style = Style(20.0);
    style.fontName = name;
    return Layout(text, style)->MeasureWidth(0, std::uint32_t(text.size()));
  };
  const std::vector<std::string> names = platform::InstalledFontNames();
  ASSERT_FALSE(names.empty());
  const std::string first = names.front();
  const double firstWidth = widthIn(first);
  const auto other = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return widthIn(n) != firstWidth; });
  if (other == names.end())
    GTEST_SKIP() << "every installed family measures alike";
  const double otherWidth = widthIn(*other);
  const double unknownWidth = widthIn("No Such Font Family");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(widthIn(first), firstWidth) << first;
    EXPECT_EQ(widthIn("No Such Font Family"), unknownWidth);
    EXPECT_EQ(widthIn(*other), otherWidth) << *other;
  }
}

TEST(FontNames, NumbersAreStable)
{
  EXPECT_EQ(platform::FontNumber(""), 0);
  // Stored in documents: the same name must give the same number on every run and machine.
  EXPECT_EQ(platform::FontNumber("Times"), 1);
  EXPECT_EQ(platform::FontNumber("Helvetica"), 31993);
  for (const std::string& name : platform::InstalledFontNames()) {
    const std::int16_t n = platform::FontNumber(name);
    EXPECT_GE(n, 1) << name;
  }
}

class TextDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    image_ = platform::CreateOffscreenImage(300, 200);
    ASSERT_NE(image_, nullptr);
  }

  Ink Draw(std::u16string_view text, const TextPlacement& placement, double size = 30.0)
  {
    image_->Fill(0xFFFFFF);
    auto layout = Layout(text, Style(size));
    layout->Draw(image_->GetPort(), 0, static_cast<std::uint32_t>(text.size()), placement);
    return InkOf(*image_);
  }

  std::unique_ptr<platform::OffscreenImage> image_;
};

TEST_F(TextDrawTest, UprightTextSitsOnItsBaseline)
{
  const std::u16string text = u"Hello";
  const double width = Layout(text, Style(30.0))->MeasureWidth(0, 5);
  TextPlacement at;
  at.origin = {20.0, 100.0};
  const Ink ink = Draw(text, at);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 20 + static_cast<int>(width) + 1);
  EXPECT_LE(ink.bottom, 100);             // no descender in "Hello"
  EXPECT_GE(ink.top, 100 - 30);           // capitals are shorter than the size
  EXPECT_LE(ink.top, 100 - 15);
}

TEST_F(TextDrawTest, RotationTurnsTheBaseline)
{
  const std::u16string text = u"Hello";
  const double width = Layout(text, Style(30.0))->MeasureWidth(0, 5);
  TextPlacement down;
  down.origin = {150.0, 20.0};
  down.baselineAngle = std::numbers::pi / 2.0;  // clockwise on screen: the text runs downwards
  const Ink ink = Draw(text, down);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.top, 20);
  EXPECT_GT(ink.bottom, 20 + static_cast<int>(width) - 10);
  // The letters stand to the right of a downward baseline (their tops point towards +x).
  EXPECT_GE(ink.left, 148);
  EXPECT_LE(ink.right, 150 + 30);
}

TEST_F(TextDrawTest, SlantLeansTheLetters)
{
  auto meanX = [this](int fromY, int toY) {
    double sum = 0.0;
    int n = 0;
    for (int y = fromY; y < toY; ++y)
      for (int x = 0; x < image_->Width(); ++x)
        if (image_->PixelAt(x, y) != 0xFFFFFF) {
          sum += x;
          ++n;
        }
    return n ? sum / n : 0.0;
  };
  TextPlacement at;
  at.origin = {100.0, 150.0};
  Draw(u"l", at, 80.0);
  const double uprightLean = meanX(100, 110) - meanX(140, 150);
  at.slant = -0.5;  // the tops move forward along the baseline
  Draw(u"l", at, 80.0);
  const double slantedLean = meanX(100, 110) - meanX(140, 150);
  EXPECT_NEAR(uprightLean, 0.0, 2.0);
  EXPECT_GT(slantedLean, 20.0);
}

TEST_F(TextDrawTest, JustificationFillsTheWidth)
{
  TextPlacement at;
  at.origin = {10.0, 100.0};
  const Ink natural = Draw(u"a b c", at, 20.0);
  at.justifiedWidth = 250.0;
  const Ink justified = Draw(u"a b c", at, 20.0);
  EXPECT_LT(natural.right, 10 + 100);
  EXPECT_GT(justified.right, 10 + 235);
  EXPECT_LE(justified.right, 10 + 251);
  EXPECT_EQ(justified.left, natural.left);
}

TEST_F(TextDrawTest, DrawsInTheStyleColourOrTheBackgroundWhenErasing)
{
  TextStyle red = Style(40.0);
  red.color = 0xFF0000;
  auto layout = Layout(u"IIII", red);
  TextPlacement at;
  at.origin = {20.0, 100.0};
  layout->Draw(image_->GetPort(), 0, 4, at);
  const Ink ink = InkOf(*image_);
  ASSERT_FALSE(ink.Empty());
  bool sawRed = false;
  for (int x = ink.left; x <= ink.right; ++x)
    sawRed = sawRed || image_->PixelAt(x, (ink.top + ink.bottom) / 2) == 0xFF0000;
  EXPECT_TRUE(sawRed);

  platform::Port& port = image_->GetPort();
  port.SetBackgroundColor(0xFFFFFF);
  port.SetWriteMode(platform::WriteMode::Erase);
  layout->Draw(port, 0, 4, at);
  EXPECT_TRUE(InkOf(*image_).Empty());
}

// Columns [from, to) of rows [top, bottom) hold a pixel that is not white.
bool InkInColumns(const platform::OffscreenImage& image, int from, int to, int top, int bottom)
{
  for (int y = std::max(top, 0); y < std::min(bottom, image.Height()); ++y)
    for (int x = std::max(from, 0); x < std::min(to, image.Width()); ++x)
      if (image.PixelAt(x, y) != 0xFFFFFF)
        return true;
  return false;
}

// Drawn small without smoothing (as a plan at a small scale draws its texts), a letter whose strokes
// are thinner than a pixel must still leave pixels: no letter of a line may go missing, at whatever
// fraction of a pixel the line starts.
TEST_F(TextDrawTest, SmallLettersWithoutSmoothingAllLeaveInk)
{
  // Thin letters, two spaces apart so that each one's pixels are its own.
  const std::u16string text = u"l  i  l  j  I  !  l  t  f";
  for (const double size : {3.0, 4.0, 5.5, 7.0, 8.0, 9.0, 10.5, 12.0, 16.0}) {
    auto layout = Layout(text, Style(size));
    for (const double fraction : {0.0, 0.25, 0.5, 0.75}) {
      image_->Fill(0xFFFFFF);
      TextPlacement at;
      at.origin = {10.0 + fraction, 100.0 + fraction};
      layout->Draw(image_->GetPort(), 0, static_cast<std::uint32_t>(text.size()), at);
      for (std::uint32_t i = 0; i < text.size(); ++i) {
        if (text[i] == u' ')
          continue;
        const double left = at.origin.x + layout->MeasureWidth(0, i);
        const double right = at.origin.x + layout->MeasureWidth(0, i + 1);
        EXPECT_TRUE(InkInColumns(*image_, static_cast<int>(std::floor(left)), static_cast<int>(std::ceil(right)) + 1,
                                 static_cast<int>(at.origin.y - size) - 1, static_cast<int>(at.origin.y + size / 2) + 2))
            << "letter " << i << " of size " << size << " starting at +" << fraction << " px is missing";
      }
    }
  }
}

// The pixels that make small letters whole are still inverted once each: a text drawn twice by
// inversion, upright or turned, leaves nothing behind.
TEST_F(TextDrawTest, SmallTextInvertedTwiceLeavesNothing)
{
  for (const double angle : {0.0, 0.4}) {
    image_->Fill(0xFFFFFF);
    auto layout = Layout(u"Kitchen Table", Style(6.0));
    TextPlacement at;
    at.origin = {20.3, 100.6};
    at.baselineAngle = angle;
    at.slant = angle / 2.0;
    platform::Port& port = image_->GetPort();
    port.SetWriteMode(platform::WriteMode::Xor);
    layout->Draw(port, 0, 13, at);
    EXPECT_FALSE(InkOf(*image_).Empty()) << angle;
    layout->Draw(port, 0, 13, at);
    EXPECT_TRUE(InkOf(*image_).Empty()) << angle;
    port.SetWriteMode(platform::WriteMode::Copy);
  }
}

TEST_F(TextDrawTest, HugeTextAndFarOriginsFinish)
{
  TextPlacement far;
  far.origin = {1.0e12, -1.0e12};
  Draw(u"Far away", far, 30.0);
  TextPlacement near;
  near.origin = {0.0, 150.0};
  const Ink ink = Draw(u"W", near, 1.0e5);  // one letter far larger than the port
  EXPECT_FALSE(ink.Empty());
}

TEST_F(TextDrawTest, SampleSavedForInspection)
{
  image_->Fill(0xFFFFFF);
  TextStyle style = Style(22.0);
  style.color = 0x0000BB;
  auto layout = Layout(u"Plan du rez-de-chaussée\rÉchelle 1:50", style);
  const auto& breaks = layout->BreakLines(0.0);
  ASSERT_EQ(breaks.size(), 1u);
  TextPlacement at;
  at.origin = {10.0, 40.0};
  layout->Draw(image_->GetPort(), 0, breaks[0], at);
  at.origin = {10.0, 70.0};
  at.slant = -0.3;
  layout->Draw(image_->GetPort(), breaks[0], static_cast<std::uint32_t>(layout->Text().size()) - breaks[0], at);
  style.underline = true;
  style.bold = true;
  layout->SetStyle(style);
  at = TextPlacement{};
  at.origin = {40.0, 190.0};
  at.baselineAngle = -std::numbers::pi / 8.0;
  at.justifiedWidth = 250.0;
  layout->Draw(image_->GetPort(), 0, breaks[0], at);

  const std::filesystem::path folder = KUV_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(image_->SavePNG(folder / "text-sample.png"));
}

}  // namespace
