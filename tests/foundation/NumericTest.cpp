// The arithmetic helpers: dead bands, divisors, duplicate-free sorts, fixed point, rounding, colours.
#include "foundation/Numeric.h"
#include "platform/graphics/Color.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
}

TEST(Numeric, OverloadsResolveForIntegerLiteralsAndMixedWidths)
{
  const std::int16_t s = 7;
  EXPECT_EQ(Min(3, -2), -2);
  EXPECT_EQ(Min(3u, 4000000000u), 3u);
  EXPECT_EQ(Min(4, 9, -1), -1);
  EXPECT_EQ(Min(2.5, -1.0, 3.0, 0.0), -1.0);
  EXPECT_EQ(Max(s, std::int16_t{-3}), 7);
  // A short and an int are mixed in both orders, which a template with one type for both arguments
  // could not deduce.
  EXPECT_EQ(Max(s, 9), 9);
  EXPECT_EQ(Max(12, s), 12);
  EXPECT_EQ(Max(4000000000u, 3u), 4000000000u);
  EXPECT_EQ(Max(1.0, 5.0, -2.0), 5.0);
  // 32768 does not fit in 16 bits, so the lowest value comes back as itself; the 32-bit overload
  // does the same at its own lower end.
  EXPECT_EQ(Abs(std::int16_t{-32768}), -32768);
  EXPECT_EQ(Abs(-5), 5);
  EXPECT_EQ(Abs(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Abs(-2.25), 2.25);
}

TEST(Numeric, SigneHasDeadBandOfOneThousandth)
{
  struct Case {
    double x;
    int sign;
  } cases[] = {{0.001, 0}, {0.0011, 1}, {-0.001, 0}, {-0.0011, -1}, {0.0, 0}, {-1e9, -1}, {1e9, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Signe(c.x), c.sign) << c.x;
}

TEST(Numeric, PairAndPgcd)
{
  EXPECT_EQ(Pair(3), 1);
  EXPECT_EQ(Pair(4), 0);
  // An odd number gives 1 whatever its sign, although -3 % 2 is -1 in C++.
  EXPECT_EQ(Pair(-3), 1);
  EXPECT_EQ(Pair(std::numeric_limits<std::int32_t>::min()), 0);

  // The result carries no sign: -8 and -12 give 4. A zero argument leaves the magnitude of the
  // other one.
  struct Case {
    std::int32_t a, b, gcd;
  } cases[] = {{-12, 18, 6}, {0, -5, 5}, {7, 0, 7}, {0, 0, 0}, {17, 5, 1}, {-8, -12, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(PGCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
  EXPECT_EQ(PGCD(6, -9, 12), 3);
  EXPECT_EQ(PGCD(0, 0, -4), 4);
}

TEST(Numeric, ProduitEnCroixDoesNotOverflow)
{
  EXPECT_EQ(ProduitEnCroix(2000000000, 2, 1, 1), 3999999999.0);
  // The product is -(2^62 - 2^31), far outside 32 bits; its 31 significant bits fit a double, so
  // the comparison can be exact.
  EXPECT_EQ(ProduitEnCroix(-2147483647 - 1, 2147483647, 0, 0), -4611686016279904256.0);
}

TEST(Numeric, SortsDropDuplicates)
{
  // In the rows marked true a value close above a kept one is dropped, and the lowest of the group
  // stays: 0.4 goes because it is 0.8 above -0.4, while 3.5 stays, 1.1 above 2.4.
  struct Case {
    bool proche;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {false, {3, 1, 3, 2, 1}, {1, 2, 3}},
      {false, {5, 5, 5, 5}, {5}},
      {false, {0.5, -1, 0.25, 2}, {-1, 0.25, 0.5, 2}},
      {false, {4}, {4}},
      {false, {}, {}},
      {true, {2.4, 1.6, 2.0, 5.5}, {1.6, 5.5}},
      {true, {2.5, 3.5, 2.4}, {2.4, 3.5}},
      {true, {9.2, 0.4, -0.4, 3.0}, {-0.4, 3.0, 9.2}},
  };
  for (const Case& c : cases) {
    // The sorts work in place, so each row is copied; only the first count elements are the
    // result, and the tail is cut off before comparing.
    std::vector<double> values = c.in;
    std::int32_t n = static_cast<std::int32_t>(values.size());
    std::int32_t count = c.proche ? TriSansProche(n, values.data()) : TriSansDouble(n, values.data());
    ASSERT_EQ(count, static_cast<std::int32_t>(c.out.size())) << (c.proche ? "proche " : "double ") << n;
    values.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(values, c.out);
  }
}

TEST(Numeric, CoeffRoundsAndCapsPositiveFractionsOnly)
{
  // The whole is 1048576000, so 1/2 gives 524288000 and 3/2 stops at the whole. 2/3 is
  // 699050666.67 and rounds up to 699050667, while -2 is below minus one whole and is not capped.
  struct Case {
    double a, b;
    std::int32_t coeff;
  } cases[] = {
      {1, 2, 524288000}, {3, 2, 1048576000}, {1, 3, 349525333}, {-1, 3, -349525333}, {2, 3, 699050667},
      {0, 5, 0},         {-2, 1, -2097152000},
      // Beyond the 32-bit range a negative fraction stops at its end; a zero divisor gives the cap or
      // that end, and 0 / 0 gives 0.
      {-3, 1, kInt32Min}, {1, 0, 1048576000}, {-1, 0, kInt32Min}, {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Coeff(c.a, c.b), c.coeff) << c.a << " / " << c.b;
}

TEST(Numeric, ArronditRoundsHalvesAwayFromZero)
{
  struct Case {
    double x;
    std::int32_t n;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {0.5, 1}, {1e12, 2147483647}, {-1e12, kInt32Min},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases)
    EXPECT_EQ(arrondit(c.x), c.n) << c.x;
}

TEST(Numeric, TruncationTowardZeroSticksToTheLimits)
{
  // NaN gives the lower limit here, whereas arrondit turns it into 0.
  struct Case {
    double x;
    std::int32_t n;
  } cases[] = {{2.9, 2},           {-2.9, -2},
               {2147483646.5, 2147483646}, {1e12, 2147483647},
               {-1e12, kInt32Min},  {-2147483648.0, kInt32Min},
               {std::numeric_limits<double>::quiet_NaN(), kInt32Min}};
  for (const Case& c : cases)
    EXPECT_EQ(TruncatedToInt32(c.x), c.n) << c.x;
}

TEST(Numeric, ScaleAsQuotient)
{
  // Small values become one over a rounded inverse (-0.3 gives -1/3), larger ones a rounded
  // integer over 1. Beyond 999999999 the numerator stops there with its sign and the result is 34.
  struct Case {
    double x;
    std::int32_t num, den;
    std::int16_t result;
  } cases[] = {
      {0.25, 1, 4, 0},  {-0.3, -1, 3, 0},       {2.6, 3, 1, 0},   {5e-10, 0, 1, 0},
      {1e10, 999999999, 1, 34}, {-1e10, -999999999, 1, 34}, {999999999, 999999999, 1, 0}, {1.0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // No row expects -7, so an output left unwritten shows up as a failure.
    std::int32_t num = -7, den = -7;
    EXPECT_EQ(convertirReelQuotientLong(c.x, &num, &den), c.result) << c.x;
    EXPECT_EQ(num, c.num) << c.x;
    EXPECT_EQ(den, c.den) << c.x;
  }
}

TEST(Numeric, ColourConversionsKeepHighBytes)
{
  RGBColor c{0xFFFF, 0x8000, 0x00FF};
  EXPECT_EQ(RGBColor2BColor(c), 0xFF8000u);
  // Each byte is repeated in both halves of its 16-bit channel: 0x80 becomes 0x8080, not the
  // 0x8000 it came from, and 0xFF reaches the full 0xFFFF.
  RGBColor back = BColor2RGBColor(0xFF8000);
  EXPECT_EQ(back.red, 0xFFFF);
  EXPECT_EQ(back.green, 0x8080);
  EXPECT_EQ(back.blue, 0);
  RGBColor ignoresTopByte = BColor2RGBColor(0xAB123456);
  EXPECT_EQ(ignoresTopByte.red, 0x1212);
  EXPECT_EQ(ignoresTopByte.green, 0x3434);
  EXPECT_EQ(ignoresTopByte.blue, 0x5656);
  EXPECT_EQ(RGBColor2BColor(ignoresTopByte), 0x123456u);
  EXPECT_EQ(RGBColor2BColor(platform::RGBColor16{0x12FF, 0x3400, 0x56AB}), 0x123456u);
}
