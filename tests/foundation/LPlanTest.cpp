// Integer points, vectors and planes: truncation, wide products and the gcd-reduced normal.
#include "foundation/LPlan.h"

#include "foundation/XPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The two ends of the 32-bit range, where saturation shows. The range is lopsided: the opposite of
// kLowest is 2147483648, one more than kHighest.
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

}  // namespace

TEST(Point3Conversion, TruncatesTowardZeroAndSaturates)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    XPoint3 in;
    Point3 out;
  };
  // Values past the range take the nearer end, and -2147483648.5 is past it only by its fraction.
  // NaN has no nearer end and is expected as kLowest.
  Case const cases[] = {
      {{2.9, -2.9, 0.5}, {2, -2, 0}},
      {{-0.999, 1e-300, 2147483647.9}, {0, 0, kHighest}},
      {{1e20, -1e20, -2147483648.5}, {kHighest, kLowest, kLowest}},
      {{nan, 3, -3}, {kLowest, 3, -3}},
  };
  for (Case const& c : cases) {
    Point3 p;
    p.Init(c.in);
    EXPECT_EQ(p, c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
  }
  // InitCoef gets two coordinates and clears the third, so the old 9 must not survive.
  Point3 q(7, 8, 9);
  q.InitCoef(-4, 5);
  EXPECT_EQ(q, Point3(-4, 5, 0));
  q.Init();
  EXPECT_EQ(q, Point3());
}

TEST(Vecteur3Arithmetic, DifferencesAndOppositesStayInRange)
{
  EXPECT_EQ(Point3(5, -3, 10) - Point3(2, 4, 10), Vecteur3(3, -7, 0));
  // Far points of opposite signs would overflow 32 bits: the difference saturates.
  EXPECT_EQ(Point3(kHighest, kLowest, 0) - Point3(-10, 10, 0), Vecteur3(kHighest, kLowest, 0));
  EXPECT_EQ(-Vecteur3(1, -2, 0), Vecteur3(-1, 2, 0));
  EXPECT_EQ(-Vecteur3(kLowest, kHighest, 0), Vecteur3(kHighest, -kHighest, 0));
}

TEST(Vecteur3Arithmetic, ProductsAreTakenInDoubles)
{
  EXPECT_EQ(Vecteur3(2000000000, 0, 0) * Vecteur3(2000000000, 0, 0), 4e18);
  EXPECT_EQ(Vecteur3(1, 2, 3) * Vecteur3(-4, 5, 6), -4.0 + 10 + 18);
  // The square of kLowest is 2^62, and three times that still fits a double exactly, so no
  // tolerance is needed.
  EXPECT_EQ(Vecteur3(kLowest, kLowest, kLowest) * Vecteur3(kLowest, kLowest, kLowest), 3.0 * 4611686018427387904.0);
}

TEST(Vecteur3Arithmetic, CrossProductIsScaledDownPastTheLimit)
{
  struct Case {
    Vecteur3 a, b, cross;
  };
  // Past the limit the largest component becomes 1073741820 and the others shrink by the same
  // factor, so the direction is kept but not the length. The fourth product is (0, -5e9, 1e10):
  // the second component stays half the third.
  Case const cases[] = {
      {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{100000, 0, 0}, {0, 100000, 0}, {0, 0, 1073741820}},
      {{100000, 0, 0}, {0, 100000, 50000}, {0, -536870910, 1073741820}},
      {{kHighest, kHighest, 0}, {kLowest, kHighest, 0}, {0, 0, 1073741820}},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.a ^ c.b, c.cross);
}

TEST(Vecteur3Arithmetic, DivisionAndReduction)
{
  Vecteur3 v(5, -5, 0);
  EXPECT_EQ(v /= 2, Vecteur3(2, -2, 0));
  EXPECT_EQ(v, Vecteur3(2, -2, 0));
  Vecteur3 lowest(kLowest, 0, 1);
  // Dividing kLowest by -1 would give 2147483648, so the result saturates; a zero divisor leaves
  // the vector as it was.
  EXPECT_EQ(lowest /= -1, Vecteur3(kHighest, 0, -1));
  Vecteur3 byZero(3, 4, 5);
  EXPECT_EQ(byZero /= 0, Vecteur3(3, 4, 5));

  struct Case {
    Vecteur3 in, out;
  };
  // The gcd is taken as positive, so signs survive: (0, 0, -7) is divided by 7, not by -7.
  Case const cases[] = {
      {{6, -9, 12}, {2, -3, 4}},
      {{0, 0, 0}, {0, 0, 0}},
      {{0, 0, -7}, {0, 0, -1}},
      {{7, 11, 13}, {7, 11, 13}},
      {{kLowest, 0, 0}, {kLowest, 0, 0}},  // its gcd has no 32-bit value: left as it is
      {{kLowest, 6, 0}, {-1073741824, 3, 0}},
  };
  for (Case const& c : cases) {
    Vecteur3 r = c.in;
    r.Diminuer();
    EXPECT_EQ(r, c.out);
  }
}

TEST(LPlanSides, NormalIsReducedAndSidesAreExact)
{
  LPlan plane;
  // The raw cross product is (0, 0, 4); dividing by its gcd gives the unit normal expected next.
  plane.Init(Point3(), Vecteur3(2, 0, 0), Vecteur3(0, 2, 0));
  EXPECT_EQ(plane.GetNormal(), Vecteur3(0, 0, 1));
  EXPECT_EQ(plane.Sens(Point3(5, 5, 3)), 1);
  EXPECT_EQ(plane.Sens(Point3(5, 5, 0)), 0);
  EXPECT_EQ(plane.Sens(Point3(5, 5, -1)), -1);

  // Init from two points and a vector: normal v x (b - a).
  LPlan wall;
  wall.Init(Point3(0, 0, 0), Point3(0, 10, 0), Vecteur3(0, 0, 4));
  EXPECT_EQ(wall.GetNormal(), Vecteur3(-1, 0, 0));

  // The product of far points is exact in doubles, with no 32-bit overflow.
  LPlan far;
  far.Init(Point3(kLowest, 0, 0), Vecteur3(0, 1, 0), Vecteur3(0, 0, 1));
  EXPECT_EQ(far * Point3(kHighest, 0, 0), 4294967295.0);

  // A point in front leaves the origin alone; one behind becomes the new origin.
  EXPECT_EQ(plane.AjusterVI(Point3(0, 0, 4)), 1);
  EXPECT_EQ(plane.GetOrigine(), Point3());
  EXPECT_EQ(plane.AjusterVI(Point3(1, 1, -4)), -1);
  EXPECT_EQ(plane.GetOrigine(), Point3(1, 1, -4));
  // MakeVisi turns the normal towards the point, so a second call changes nothing, while Inverser
  // flips it regardless.
  plane.MakeVisi(Point3(0, 0, -10));
  EXPECT_EQ(plane.GetNormal(), Vecteur3(0, 0, -1));
  plane.MakeVisi(Point3(0, 0, -10));
  EXPECT_EQ(plane.GetNormal(), Vecteur3(0, 0, -1));
  plane.Inverser();
  EXPECT_EQ(plane.GetNormal(), Vecteur3(0, 0, 1));
}

TEST(LPlanSides, InitEcartRefusesNegativeValues)
{
  // fEcart is static and shared with other tests, so it is put back at the end.
  int32_t const saved = LPlan::fEcart;
  LPlan::InitEcart(-3);
  EXPECT_EQ(LPlan::fEcart, 1);
  LPlan::InitEcart(30);
  EXPECT_EQ(LPlan::fEcart, 30);
  LPlan::fEcart = saved;
}
