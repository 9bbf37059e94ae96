// The exporters' number formatting against the C++ library's conversion, and their line writer.
#include "ExportSupport.h"

#include "exchange/export/ExportText.h"
#include "exchange/export/ExportWriters.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using exporttest::AddScripted;
using exporttest::ExportBase;
using exporttest::WriteToText;

std::string Library(double value, int decimals)
{
  // Large enough for the longest value: 309 digits before the point, a sign, the point and 12
  // decimals make 323. to_chars adds no closing zero, so the string is built from the start and
  // the returned end.
  char text[400];
  return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr};
}

// AppendFixed adds to what the string already holds, so each call starts from an empty one.
std::string Fixed(double value, int decimals)
{
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

TEST(ExportNumbers, FixedIsTheCorrectlyRoundedDecimalLikeTheLibrary)
{
  // Exact halves (1/128 has seven decimals), values whose scaled double rounds across a half,
  // signs of zero, the edge of exactly held integers and values far beyond it.
  const double values[] = {0.0,       -0.0,       -1e-9,      1e-9,       0.5,        -0.5,      1.5,
                           2.5,       1.0 / 128,  -1.0 / 128, 0.0000005,  -0.0000005, 0.9999995, 999999.9999995,
                           0.3125,    1.00000049, 123.4565,   0x1p52,     0x1p53,     -0x1p53,   9007199254.7409921,
                           1e15,      -1e22,      1e300,      5e-324,     0.1,        0.7,       4095 / 65535.0};
  // Each value meets each count of decimals, so ties fall where they may: 1/128 is exactly
  // 0.0078125, which at six decimals goes to the even digit, 0.007812.
  for (double v : values)
    for (int d = 0; d <= 12; ++d)
      EXPECT_EQ(Fixed(v, d), Library(v, d)) << v << " with " << d << " decimals";
  // A fixed seed repeats the same numbers on each run, so a failure can be reproduced.
  std::mt19937_64 random(31);
  for (int i = 0; i < 200000; ++i) {
    // The exponent runs from -30 to 49, giving magnitudes from 2^-31 to just under 2^49.
    const double magnitude = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random), int(random() % 80) - 30);
    const double v = random() % 2 ? magnitude : -magnitude;
    const int d = int(random() % 10);
    // Stops at the first difference instead of reporting up to 200000 of them.
    ASSERT_EQ(Fixed(v, d), Library(v, d)) << v << " with " << d << " decimals";
  }
}

TEST(ExportNumbers, NumbersThatAreNotFiniteAreWrittenAsZero)
{
  // The expected texts are spelled out because the library would write "nan" or "inf". Minus
  // infinity loses its sign, and with no decimals there is no point either.
  EXPECT_EQ(Fixed(std::numeric_limits<double>::quiet_NaN(), 6), "0.000000");
  EXPECT_EQ(Fixed(-std::numeric_limits<double>::infinity(), 2), "0.00");
  EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity(), 0), "0");
}

TEST(ExportLines, LinesAreWrittenInOrderAcrossPiecesAndFlushAnswersTheWriteCodes)
{
  std::string expected;
  const std::string text = WriteToText("lines.txt", [&](TKuvFile* file) {
    ExportLine line(file);
    for (int i = 0; i < 5000; ++i) {
      // Eighths end within three decimals, so no rounding enters this comparison.
      line.Text("line ").Long(i).Text(" ").Fixed(i / 8.0, 3).Text("\n");
      expected += "line " + std::to_string(i) + " " + Library(i / 8.0, 3) + "\n";
      line.Write();
    }
    // A text longer than a piece goes out whole.
    const std::string wide(3 * ExportLine::kPiece + 7, 'w');
    line.Text(wide);
    expected += wide;
    line.Write();
    return line.Flush();
  });
  // The wide text fills only three pieces and a little more, so this also makes sure the short
  // lines filled at least one.
  EXPECT_GT(expected.size(), 4 * ExportLine::kPiece);
  EXPECT_EQ(text, expected);

  TKuvFile closed;
  std::int32_t one = 1;
  // The file was never specified or opened. Its direct refusal gives the code that the line writer
  // must pass on, which Write does not report and Flush does.
  const std::int16_t refused = closed.Write("x", &one);
  ASSERT_NE(refused, 0);
  ExportLine line(&closed);
  line.Text("x");
  line.Write();
  EXPECT_EQ(line.Flush(), refused);
  EXPECT_EQ(line.Flush(), refused) << "the codes are kept";
}

TEST(ExportLines, WholeNumbersAreWrittenInDecimal)
{
  // The smallest 64-bit number has no positive counterpart in its type, so a conversion that
  // simply negates its input would overflow on it.
  const std::int64_t listed[] = {0, 7, -1, 9, 10, -10, 99, 100, 101, 999, 1000, 12345, -654321, 1234567890,
                                 9999999999, 10000000000, -99999999999, 999999999999999999, 1000000000000000000,
                                 std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  // Either side of every power of ten, where the count of digits changes, and numbers whose halves
  // of four digits start or end with zeros.
  std::vector<std::int64_t> values(std::begin(listed), std::end(listed));
  // The loop leaves from inside after 10^18, because one more multiplication by ten would
  // overflow.
  for (std::int64_t power = 1;; power *= 10) {
    for (std::int64_t v : {power - 1, power, power + 1})
      values.insert(values.end(), {v, -v});
    if (power == 1000000000000000000)
      break;
  }
  // For example 10000001 splits into 1000 and 0001, and 99990000 into 9999 and 0000; the zeros
  // inside must not be dropped.
  values.insert(values.end(), {10000001, 99990000, 10009999, 1000000001, 20000, 40000000});
  std::string expected;
  const std::string text = WriteToText("whole.txt", [&](TKuvFile* file) {
    ExportLine line(file);
    for (std::int64_t v : values) {
      line.Long(v).Text(",");
      expected += std::to_string(v) + ",";
    }
    return line.Flush();
  });
  EXPECT_EQ(text, expected);
  std::string appended;
  // The appending function must give the same text as the line writer did for the same values.
  for (std::int64_t v : values) {
    AppendLong(appended, v);
    appended += ",";
  }
  EXPECT_EQ(appended, expected);
}

// Gives these tests a suite name of their own over the shared database fixture.
class VrmlLongExport : public ExportBase {};

TEST_F(VrmlLongExport, ShapesWrittenInPiecesComeBeforeTheClosingBrackets)
{
  constexpr int kSegments = 2000;
  AddScripted(base, elemtype::kSegment3, [](ProcAction& p) {
    for (int i = 0; i < kSegments; ++i)
      p.ActionSeg({i * 1000.0, 0, 0}, {i * 1000.0, 500, 0});
  });
  // Starts at -1 so that the 0 has to come from the writer.
  std::int16_t answer = -1;
  const std::string text =
      WriteToText("long.wrl", [&](TKuvFile* file) { return WriteVRMLFile(base, file, nullptr); }, &answer);
  EXPECT_EQ(answer, 0);
  ASSERT_GT(text.size(), 4 * ExportLine::kPiece);
  EXPECT_EQ(text.substr(text.size() - 3), "\n]}");
  std::size_t at = 0;
  for (int i = 0; i < kSegments; ++i) {
    // Coordinates are divided by 100000: segment 5 lies at 5000 and is written as 0.050000, and
    // the height of 500 becomes 0.005000.
    const std::string x = Library(i * 1000.0 / 100000.0, 6);
    const std::string point = "point [" + x + " 0.000000 0.000000," + x +
                              " 0.005000 0.000000]";
    // Each search starts at the previous match, so the segments must appear in order and none may
    // be missing.
    at = text.find(point, at);
    ASSERT_NE(at, std::string::npos) << "segment " << i;
  }
}

}  // namespace
