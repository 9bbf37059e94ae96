// Angles stay inside their half-open interval whatever they are set to.
#include "foundation/TAngle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Enough for the rounding of a few sums of multiples of pi; the cases with many turns or with
// degrees use the wider 1e-9.
constexpr double kTol = 1e-12;
}

TEST(TAngle, ConstructionNormalisesIntoTheInterval)
{
  // A row is the angle given, the lower end of its interval and the angle expected in [lowerEnd,
  // lowerEnd + 2pi). For example -pi - 0.5 lies below -pi, so one turn is added and pi - 0.5 comes
  // out, while pi itself is the excluded upper end of [-pi, pi) and becomes -pi.
  struct Case {
    double angle, lowerEnd, expected;
  } cases[] = {
      {7, 0, 7 - k2Pi},
      {-1, 0, k2Pi - 1},
      {k2Pi, 0, 0},
      {2 * k2Pi, 0, 0},
      {0, 0, 0},
      {kPi, 0, kPi},
      {3 * kPi / 2, -kPi, -kPi / 2},
      {kPi, -kPi, -kPi},
      {-kPi, -kPi, -kPi},
      {-kPi - 0.5, -kPi, kPi - 0.5},
      {1000 * k2Pi + 1, 0, 1},
      {-1000 * k2Pi - 1, -kPi, -1},
      {1e6, 0, std::fmod(1e6, k2Pi)},
      {5, kPi, 5},
      {1, kPi, 1 + k2Pi},
  };
  for (const Case& c : cases) {
    TAngle a(c.angle, c.lowerEnd);
    EXPECT_NEAR(a.GetAngleRadian(), c.expected, 1e-9) << c.angle << " in [" << c.lowerEnd << ", +2pi)";
    EXPECT_EQ(a.GetAngleIntervalleMini(), c.lowerEnd);
  }
}

TEST(TAngle, NeverKeepsTheUpperEndEvenThroughRounding)
{
  const double lowerEnds[] = {0, -kPi, kPi, 0.3};
  // An offset of -1e-17 from 0 is a tiny negative angle. Adding a turn to it rounds to exactly
  // 2pi, the excluded end, so adding turns alone is not enough to keep the interval half-open.
  const double offsets[] = {-1e-17, -1e-16, 1e-17, -4e-16};
  for (double lo : lowerEnds) {
    for (double off : offsets) {
      for (double base : {lo, lo + k2Pi, lo - k2Pi, lo + 5 * k2Pi}) {
        TAngle a(base + off, lo);
        EXPECT_GE(a.GetAngleRadian(), lo) << base + off;
        EXPECT_LT(a.GetAngleRadian(), lo + k2Pi) << base + off;
      }
    }
  }
}

TEST(TAngle, SettersKeepOrMoveTheInterval)
{
  TAngle a;
  EXPECT_EQ(a.GetAngleRadian(), 0);
  EXPECT_EQ(a.GetAngleIntervalleMini(), 0);

  a.SetAngleRadian(3 * kPi / 2);
  // Moving the interval brings the stored angle along: 3pi/2 is outside [-pi, pi) and becomes
  // -pi/2.
  a.SetAngleIntervalleMini(-kPi);
  EXPECT_NEAR(a.GetAngleRadian(), -kPi / 2, kTol);

  TAngle d;
  d.SetAngleDegres(-90);
  EXPECT_NEAR(d.GetAngleRadian(), 3 * kPi / 2, kTol);
  EXPECT_NEAR(d.GetAngleDegres(), 270, 1e-9);

  TAngle e;
  EXPECT_NEAR((e = -kPi / 2).GetAngleRadian(), 3 * kPi / 2, kTol);
  e.SetAngleRadian(kPi, -kPi);
  EXPECT_EQ(e.GetAngleRadian(), -kPi);
}

TEST(TAngle, SetAnglePenteTakesVerticalComponentFirst)
{
  struct Case {
    double dy, dx, lowerEnd, expected;
  } cases[] = {
      {1, 0, 0, kPi / 2}, {0, -1, 0, kPi}, {-1, 0, 0, 3 * kPi / 2}, {-1, 0, -kPi, -kPi / 2}, {1, 1, 0, kPi / 4},
  };
  for (const Case& c : cases) {
    TAngle a(0, c.lowerEnd);
    // No angle here can be -99, so the value shows whether the output was written.
    double out = -99;
    EXPECT_EQ(a.SetAnglePente(c.dy, c.dx, &out), 1);
    EXPECT_NEAR(a.GetAngleRadian(), c.expected, kTol) << c.dy << ", " << c.dx;
    EXPECT_EQ(out, a.GetAngleRadian());
    EXPECT_EQ(a.SetAnglePente(c.dy, c.dx, nullptr), 1);
  }

  // With both components zero there is no direction: the call answers 0 and leaves the angle and
  // the output alone.
  TAngle z(1, 0);
  double out = -99;
  EXPECT_EQ(z.SetAnglePente(0, 0, &out), 0);
  EXPECT_EQ(z.GetAngleRadian(), 1);
  EXPECT_EQ(out, -99);
}

TEST(TAngle, ArithmeticResultsLiveInZeroToTwoPi)
{
  // Both are held as -pi/2, so their plain sum is -pi. The result comes out as pi because it does
  // not take over the interval of its operands.
  TAngle a(3 * kPi / 2, -kPi);
  TAngle b(3 * kPi / 2, -kPi);
  ASSERT_NEAR(a.GetAngleRadian(), -kPi / 2, kTol);
  TAngle sum = a + b;
  EXPECT_NEAR(sum.GetAngleRadian(), kPi, kTol);
  EXPECT_EQ(sum.GetAngleIntervalleMini(), 0);
  TAngle diff = a - b;
  EXPECT_EQ(diff.GetAngleRadian(), 0);
  EXPECT_EQ(diff.GetAngleIntervalleMini(), 0);
  TAngle opposite = -a;
  EXPECT_NEAR(opposite.GetAngleRadian(), kPi / 2, kTol);
  EXPECT_EQ(opposite.GetAngleIntervalleMini(), 0);
}

TEST(TAngle, ComparisonUsesTheFirstOperandsInterval)
{
  TAngle a, b;
  a.SetAngleDegres(350);
  b.SetAngleDegres(10);
  // The order is that of the values inside the interval, not of the shorter turn between the
  // directions.
  EXPECT_TRUE(a > b);
  EXPECT_FALSE(a < b);
  EXPECT_TRUE(b < a);

  // The same direction in two intervals is neither greater nor smaller.
  TAngle c(3 * kPi / 2, 0);
  TAngle d(-kPi / 2, -kPi);
  EXPECT_FALSE(c > d);
  EXPECT_FALSE(d > c);

  // 10° in [-pi, pi) against 350° in [0, 2pi): each is compared with the other read in its own
  // interval (-10° for the first, 10° for the second), so each is greater than the other.
  TAngle e(kPi / 18, -kPi);
  TAngle f(35 * kPi / 18, 0);
  EXPECT_TRUE(e > f);
  EXPECT_TRUE(f > e);
  // This holds only with e read in the interval of f, as 10° < 350°; in its own interval the test
  // would be 10° < -10°. So e < f answers as f > e does, and e is both greater and smaller than f.
  EXPECT_TRUE(e < f);
}
