// Points and vectors: arithmetic, rescaling, exact and tolerant tests.
#include "foundation/XPoint.h"

#include "AnomalyReportReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

namespace {

// Checks the point and vector types XPoint2, XPoint3, XVecteur2 and XVecteur3: arithmetic,
// rescaling, tests with and without tolerance, projections and decompositions. Most tests walk a
// table of inputs with expected results, and the projections are compared with formulas evaluated
// in long double. Two pieces of process-wide state are involved, the tolerances in PVX and PVL and
// the anomaly report in gBilanPers. Tests that touch the PVX tolerance or read the report use a
// fixture that saves or clears it, so they do not depend on the order in which they run.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance is absolute and applies to each component, so callers with large values or long
// computations pass a wider one.
void ExpectVec(XVecteur3 const& v, double x, double y, double z, double tol = 1e-12)
{
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// Restores the process-wide point tolerance a test changes.
class PointTolerance : public ::testing::Test {
protected:
  void SetUp() override { saved_ = PVX::epsilon; }
  // Assigns the field directly instead of calling InitEpsilon, which would turn a negative saved
  // value into 0.
  void TearDown() override { PVX::epsilon = saved_; }

private:
  double saved_ = 0.0;
};

}  // namespace

TEST(XPointArithmetic, PointsAndVectorsCombineByType)
{
  XPoint3 const a(1, 2, 3);
  XPoint3 const b(4, 6, 8);
  XVecteur3 const ab = b - a;
  ExpectVec(ab, 3, 4, 5);
  EXPECT_EQ(a + ab, b);
  EXPECT_EQ(b - ab, a);
  // A plain number is added to every coordinate, so it acts as a shift along (1,1,1).
  EXPECT_EQ(a + 1.5, XPoint3(2.5, 3.5, 4.5));
  EXPECT_EQ(a - 1.0, XPoint3(0, 1, 2));

  XPoint2 const p(1, 2);
  XPoint2 const q(4, 6);
  XVecteur2 const pq = q - p;
  EXPECT_EQ(pq.x, 3);
  EXPECT_EQ(pq.y, 4);
  EXPECT_EQ(p + pq, q);
  EXPECT_EQ(q - pq, p);
  EXPECT_EQ(p - 1.0, XPoint2(0, 1));
}

TEST(XPointArithmetic, InitFromOtherTypesCopiesComponents)
{
  XPoint3 p(9, 9, 9);
  // The point starts as (9,9,9) so that the expected z of 0 proves the 2D overload resets z and
  // does not leave the old value.
  p.Init(XPoint2(1, 2));
  EXPECT_EQ(p, XPoint3(1, 2, 0));
  p.Init(XVecteur3(4, 5, 6));
  EXPECT_EQ(p, XPoint3(4, 5, 6));
  p.Init(7.0);
  EXPECT_EQ(p, XPoint3(7, 7, 7));
  p.Init();
  EXPECT_TRUE(p.EstVide());

  XVecteur3 v;
  v.Init(XPoint3(1, -2, 3));
  ExpectVec(v, 1, -2, 3);
}

TEST(XPointArithmetic, CompoundAssignmentsAnswerACopyOfTheNewValue)
{
  // The operators return a value, not a reference, so a second assignment chained onto the result
  // would change a temporary and not the point. Returning a reference would make is_same_v false
  // and stop the build.
  static_assert(std::is_same_v<decltype(std::declval<XPoint3&>() += XVecteur3()), XPoint3>);
  static_assert(std::is_same_v<decltype(std::declval<XPoint3&>() -= XVecteur3()), XPoint3>);
  static_assert(std::is_same_v<decltype(std::declval<XVecteur3&>() += XVecteur3()), XVecteur3>);
  static_assert(std::is_same_v<decltype(std::declval<XVecteur3&>() *= 1.0), XVecteur3>);
  static_assert(std::is_same_v<decltype(std::declval<XVecteur3&>() /= 1.0), XVecteur3>);
  static_assert(std::is_same_v<decltype(std::declval<XPoint2&>() += 1.0), XPoint2>);

  XPoint3 p(1, 1, 1);
  EXPECT_EQ(p += XVecteur3(1, 2, 3), XPoint3(2, 3, 4));
  // The result is a copy, so the object itself has to be checked separately to show it was changed
  // too.
  EXPECT_EQ(p, XPoint3(2, 3, 4));
  EXPECT_EQ(p -= XVecteur3(2, 3, 4), XPoint3());

  XVecteur3 v(2, 4, 6);
  // The steps build on one another: (2,4,6) is halved to (1,2,3), halved again to (0.5,1,1.5),
  // then shifted to (1,1,1.5).
  ExpectVec(v *= 0.5, 1, 2, 3);
  ExpectVec(v /= 2.0, 0.5, 1, 1.5);
  ExpectVec(v += XVecteur3(0.5, 0, 0), 1, 1, 1.5);
  ExpectVec(v, 1, 1, 1.5);

  XPoint2 q(1, 2);
  EXPECT_EQ(q += 3.0, XPoint2(4, 5));
  EXPECT_EQ(q, XPoint2(4, 5));
}

TEST(XVecteur3Products, DotCrossAndScaling)
{
  XVecteur3 const a(1, 2, 3);
  XVecteur3 const b(-4, 5, 0.5);
  EXPECT_DOUBLE_EQ(a * b, 1 * -4 + 2 * 5 + 3 * 0.5);
  // The cross product is perpendicular to both factors and its length is |a||b|sin.
  XVecteur3 const c = a ^ b;
  // Works out to (-14,-12.5,13). The operator is XOR in C++ and binds more loosely than + and *,
  // so a cross product inside a longer expression needs parentheses.
  ExpectVec(c, 2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4);
  EXPECT_NEAR(c * a, 0.0, 1e-12);
  EXPECT_NEAR(c * b, 0.0, 1e-12);
  // The sine is derived from the dot product, which ties the two products together without
  // repeating the cross product formula.
  long double const cosab = (long double)(a * b) / ((long double)a.Norme() * b.Norme());
  EXPECT_NEAR(c.Norme(), a.Norme() * b.Norme() * std::sqrt(1.0L - cosab * cosab), 1e-9);

  ExpectVec(a * 2.0, 2, 4, 6);
  ExpectVec(2.0 * a, 2, 4, 6);
  ExpectVec(a / 2.0, 0.5, 1, 1.5);
  ExpectVec(-a, -1, -2, -3);
  // Adds absolute values, 1 + 2 + 3, so opposite signs do not cancel.
  EXPECT_DOUBLE_EQ(XVecteur3(-1, 2, -3).SomXYZPlus(), 6.0);
}

TEST(XVecteur3Products, DivisionByZeroFollowsFloatingPointRules)
{
  // The operator does not guard against a zero divisor: 1/0 and -1/0 give signed infinities and
  // 0/0 gives NaN. Callers must test the divisor themselves if it can be zero.
  XVecteur3 const v = XVecteur3(1, -1, 0) / 0.0;
  EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
  EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
  EXPECT_TRUE(std::isnan(v.z));
}

TEST(XVecteur3Rescale, NormerCases)
{
  struct Case {
    XVecteur3 in;
    double L;
    XVecteur3 out;
  };
  // A negative length reverses the vector: (3,4,0) has length 5, so -10 scales it by -2. A zero
  // vector stays zero for any length asked, where a plain division by its length would give NaN.
  Case const cases[] = {
    {{3, 4, 0}, 5, {3, 4, 0}},
    {{3, 4, 0}, -10, {-6, -8, 0}},
    {{3, 4, 0}, 0, {0, 0, 0}},
    {{0, 0, 0}, 7, {0, 0, 0}},
    {{0, 0, 0}, 0, {0, 0, 0}},
    {{0, 0, 2}, 1000, {0, 0, 1000}},
    {{1, 1, 1}, 1, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
  };
  for (Case const& c : cases) {
    XVecteur3 v = c.in;
    v.Normer(c.L);
    ExpectVec(v, c.out.x, c.out.y, c.out.z);
  }

  XVecteur3 d(0, 0, 2);
  // Sets the length to 1000, so despite its size of 2 this vector grows.
  d.Diminuer();
  ExpectVec(d, 0, 0, 1000);
}

TEST(XVecteur3Rescale, Normer2DCases)
{
  struct Case {
    XVecteur2 in;
    double L;
    XVecteur2 out;
  };
  Case const cases[] = {
    {{3, 4}, 5, {3, 4}},
    {{3, 4}, -10, {-6, -8}},
    {{3, 4}, 0, {0, 0}},
    {{0, 0}, 7, {0, 0}},
  };
  for (Case const& c : cases) {
    XVecteur2 v = c.in;
    v.Normer(c.L);
    EXPECT_NEAR(v.x, c.out.x, 1e-12);
    EXPECT_NEAR(v.y, c.out.y, 1e-12);
  }
  EXPECT_DOUBLE_EQ(XVecteur2(3, 4).Norme(), 5.0);
}

TEST(XVecteur3Rescale, Clean0ZeroesOnlyNegligibleComponents)
{
  // 5e-7 is cleared and -2e-6 kept, so the size is compared without its sign. The 2D case below
  // places the limit: exactly 1e-6 survives.
  XVecteur3 v(5e-7, -2e-6, 1);
  v.Clean0();
  EXPECT_EQ(v, XVecteur3(0, -2e-6, 1));

  XVecteur2 w(-9e-7, 1e-6);
  w.Clean0();
  EXPECT_EQ(w.x, 0.0);
  EXPECT_EQ(w.y, 1e-6);

  XVecteur3 n(1, 1e-9, 0);
  // The 1e-9 component is removed as well as the length set, so the result can be compared exactly
  // with (2,0,0).
  n.Normer0(2);
  EXPECT_EQ(n, XVecteur3(2, 0, 0));
}

TEST(XVecteur3Rescale, LimiterSoftensTheLargestComponent)
{
  struct Case {
    XVecteur3 in;
    double L;
    XVecteur3 out;
  };
  // The largest component m sets one factor for the whole vector, so the direction is kept: with m
  // = 3001 and L = 1000 it is 1000 / (3001 - 1 + 1000) = 0.25, giving 750.25. With m = 0.5 the
  // vector is left as it is, where the formula would have enlarged it slightly.
  Case const cases[] = {
    {{3001, 0, 0}, 1000, {750.25, 0, 0}},
    {{0.5, 0, 0}, 1000, {0.5, 0, 0}},
    {{0, -3001, 1}, 1000, {0, -750.25, 0.25}},
    {{7, 8, 9}, 0, {0, 0, 0}},
  };
  for (Case const& c : cases) {
    XVecteur3 v = c.in;
    v.Limiter(c.L);
    ExpectVec(v, c.out.x, c.out.y, c.out.z);
  }
  // m·L / (m − 1 + L), checked for a large vector against the closed form.
  XVecteur3 big(2e6, 1e6, 0);
  big.Limiter(1000);
  EXPECT_NEAR(big.x, 2e6 * 1000 / (2e6 - 1 + 1000), 1e-9);
  // The result approaches L from below, here about 999.5, and does not stop at a hard limit.
  EXPECT_LT(big.x, 1000);
}

TEST(XVecteur3Rescale, PrdReduitAppliesAFixedPointFraction)
{
  XVecteur3 v(10, -20, 30);
  // The argument is an integer fraction in which 1048576000 means 1, as the next call shows by
  // changing nothing. 524288000 is half of that, so each component is halved.
  v.PrdReduit(524288000);
  ExpectVec(v, 5, -10, 15);
  v.PrdReduit(1048576000);
  ExpectVec(v, 5, -10, 15);
  v.PrdReduit(0);
  EXPECT_TRUE(v.EstVide());
}

TEST(XVecteur3Tests, ExactTestsHaveNoTolerance)
{
  EXPECT_TRUE(XVecteur3().EstVide());
  EXPECT_FALSE(XVecteur3(0, 0, 1e-300).EstVide());
  EXPECT_TRUE(XVecteur3(1, 0, 0).EstOrtho(XVecteur3(0, 5, 0)));
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstOrtho(XVecteur3(1e-12, 5, 0)));
  EXPECT_TRUE(XVecteur3(1, 2, 3).EstParallele(XVecteur3(-2, -4, -6)));
  // The cross product with a zero vector is zero, so a zero vector counts as parallel to anything.
  // Callers that need a real direction must test EstVide first.
  EXPECT_TRUE(XVecteur3(1, 2, 3).EstParallele(XVecteur3()));
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstParallele(XVecteur3(1, 1e-12, 0)));
  // Comparing a vector with a number compares its length: (3,4,0) has length 5, and the extra 1e-3
  // in the next line makes it about 5.0000001.
  EXPECT_TRUE(XVecteur3(3, 4, 0) == 5.0);
  EXPECT_FALSE(XVecteur3(3, 4, 1e-3) == 5.0);
  EXPECT_FALSE(XPoint3(1, 2, 3) != XPoint3(1, 2, 3));
  EXPECT_TRUE(XPoint3(1, 2, 3) != XPoint3(1, 2, 3.0000001));
}

TEST(XVecteur3Tests, TolerantTestsUseTheirOwnTolerances)
{
  // The limit 1e-9 itself is still accepted.
  EXPECT_TRUE(XVecteur3(1e-9, 0, 0).EstPresqueVide());
  EXPECT_FALSE(XVecteur3(1.1e-9, 0, 0).EstPresqueVide());
  // The limit for orthogonality lies between 9e-7 and 2e-6, much wider than the one for nearly
  // empty vectors.
  EXPECT_TRUE(XVecteur3(1, 0, 0).EstPresqueOrtho(XVecteur3(9e-7, 1, 0)));
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstPresqueOrtho(XVecteur3(2e-6, 1, 0)));
  // A zero vector stays zero when normalised, so it is nearly orthogonal to anything.
  EXPECT_TRUE(XVecteur3().EstPresqueOrtho(XVecteur3(1, 0, 0)));
}

TEST(XVecteur3Tests, AngleIsInZeroToPi)
{
  struct Case {
    XVecteur3 a, b;
    double angle;
  };
  // The lengths of the vectors do not matter, and a zero vector answers 0, not NaN.
  Case const cases[] = {
    {{1, 0, 0}, {0, 1, 0}, std::numbers::pi / 2},
    {{1, 0, 0}, {-3, 0, 0}, std::numbers::pi},
    {{1, 1, 0}, {2, 2, 0}, 0},
    {{1, 0, 0}, {1, 1, 0}, std::numbers::pi / 4},
    {{0, 0, 0}, {1, 1, 0}, 0},
  };
  for (Case const& c : cases)
    EXPECT_NEAR(c.a.Angle(c.b), c.angle, 1e-7);  // acos is ill-conditioned near 0
  // Nearly parallel vectors whose rounded cosine leaves [-1, 1] still give a number.
  XVecteur3 const u(0.1, 0.2, 0.3);
  EXPECT_FALSE(std::isnan(u.Angle(u * 3.0)));
  EXPECT_FALSE(std::isnan(u.Angle(u * -7.0)));
}

TEST(XVecteur3Tests, GetOrthoAndLinearComponent)
{
  // With x = 0 the answer is (0,-z,y), otherwise (y,-x,0). Both have a zero dot product with the
  // source: 2 * -3 + 3 * 2 = 0 here. The result is not rescaled.
  ExpectVec(XVecteur3(0, 2, 3).GetOrtho(), 0, -3, 2);
  ExpectVec(XVecteur3(1, 2, 3).GetOrtho(), 2, -1, 0);
  // The answer is a multiple of the argument, not a length: 6 / 4 = 1.5, and 1.5 * (2,0,0) =
  // (3,0,0). A zero argument answers 0 in place of dividing by zero.
  EXPECT_DOUBLE_EQ(XVecteur3(3, 4, 0).GetComposantLineaire(XVecteur3(2, 0, 0)), 1.5);
  EXPECT_DOUBLE_EQ(XVecteur3(3, 4, 0).GetComposantLineaire(XVecteur3()), 0.0);
}

TEST_F(PointTolerance, EstProcheDeComparesEachCoordinate)
{
  PVX::epsilon = 2.0;
  struct Case {
    XPoint3 a, b;
    bool near;
  };
  // The test is a box, not a sphere: (2,-2,2) is about 3.46 away and still near because no
  // coordinate differs by more than 2.
  Case const cases[] = {
    {{0, 0, 0}, {2, -2, 2}, true},
    {{0, 0, 0}, {2.0001, 0, 0}, false},
    {{0, 0, 0}, {0, 0, -2.0001}, false},
    {{0, 0, 0}, {0, kNaN, 0}, false},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.a.EstProcheDe(c.b), c.near);
    // EstLoinDe is the exact opposite of EstProcheDe, so a NaN coordinate makes a point far as
    // well as not near.
    EXPECT_EQ(c.a.EstLoinDe(c.b), !c.near);
  }
}

TEST(XPoint3Coherence, RejectsCoordinatesBeyondTheLimit)
{
  EXPECT_FALSE(XPoint3(0, 0, 1.5e20).IsCoherent());
  EXPECT_FALSE(XPoint3(-1.5e20, 0, 0).IsCoherent());
  // The limit lies from 1e20 up to but not including 1.5e20. NaN passes in the next check, so
  // IsCoherent cannot be used to detect it.
  EXPECT_TRUE(XPoint3(0, 0, 1e20).IsCoherent());
  EXPECT_TRUE(XPoint3(0, kNaN, 0).IsCoherent());
}

TEST(XPoint2Functions, BoxAndMidpoint)
{
  XPoint2 mini(0, 0);
  XPoint2 maxi(0, 0);
  // Widens the box in place to take in the point. The corners must hold a valid box beforehand;
  // here (0,0) stays inside after both calls.
  XPoint2(5, -3).MAJLasso(mini, maxi);
  EXPECT_EQ(mini, XPoint2(0, -3));
  EXPECT_EQ(maxi, XPoint2(5, 0));
  XPoint2(-1, 4).MAJLasso(mini, maxi);
  EXPECT_EQ(mini, XPoint2(-1, -3));
  EXPECT_EQ(maxi, XPoint2(5, 4));

  EXPECT_EQ(Milieu(XPoint2(0, 0), XPoint2(4, 2)), XPoint2(2, 1));
  XVecteur2 const v = 3.0 * XVecteur2(1, -2);
  EXPECT_EQ(v.x, 3);
  EXPECT_EQ(v.y, -6);
}

TEST_F(PointTolerance, InitEpsilonRefusesNegativeTolerances)
{
  // A negative tolerance becomes 0, unlike XPlan::InitEcart, which falls back to 1.0. Identical
  // points are still near at 0 because the limit is included.
  PVX::InitEpsilon(-3);
  EXPECT_EQ(PVX::GetEpsilon(), 0.0);
  EXPECT_TRUE(XPoint3(1, 2, 3).EstProcheDe(XPoint3(1, 2, 3)));
  EXPECT_FALSE(XPoint3(1, 2, 3).EstProcheDe(XPoint3(1, 2, 3.000001)));
  PVX::InitEpsilon(2.0);
  EXPECT_EQ(PVX::GetEpsilon(), 2.0);

  // The fixture restores only PVX::epsilon, so this second tolerance is saved and put back by
  // hand. The checks in between are EXPECT, which do not leave the function, so the restore is
  // reached even when one fails.
  int32_t const saved = PVL::epsilon;
  PVL::InitEpsilon(-7);
  EXPECT_EQ(PVL::epsilon, 0);
  PVL::InitEpsilon(50);
  EXPECT_EQ(PVL::epsilon, 50);
  PVL::epsilon = saved;
}

TEST(XVecteur3Tests, EstPetitAngleAcceptsDirectionsNearZeroOrPi)
{
  struct Case {
    XVecteur3 a, b;
    double tol;
    bool small;
  };
  // The angle is measured to the nearer of 0 and pi, so (-5,4e-7,0) passes at about 8e-8 from pi.
  // The two diagonal cases bracket pi/4, roughly 0.785.
  Case const cases[] = {
      {{1, 0, 0}, {-3, 0, 0}, 1e-6, true},
      {{1, 0, 0}, {1, 0.001, 0}, 1e-6, false},
      {{1, 0, 0}, {5, 4e-7, 0}, 1e-6, true},
      {{1, 0, 0}, {-5, 4e-7, 0}, 1e-6, true},
      {{1, 0, 0}, {0, 1, 0}, 1e-6, false},
      {{1, 0, 0}, {1, 1, 0}, 0.8, true},   // pi/4 within 0.8 of 0
      {{1, 0, 0}, {1, 1, 0}, 0.7, false},
      {{0, 0, 0}, {1, 2, 3}, 1e-6, true},  // a zero vector has angle 0
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.a.EstPetitAngle(c.b, c.tol), c.small) << c.b.x << "," << c.b.y;
  EXPECT_TRUE(XVecteur3(1, 0, 0).EstPresqueParallele(XVecteur3(-3, 0, 0)));
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstPresqueParallele(XVecteur3(1, 0.001, 0)));
}

TEST(XVecteur3Tests, EstDeMemeSensComparesTheLargestComponent)
{
  struct Case {
    XVecteur3 a, b;
    bool same;
  };
  // The largest component of the first vector, regardless of sign, chooses the axis, and the signs
  // are compared on that axis alone. In the third row y decides: 3 against -0.5. Zero vectors are
  // an exception: the last row answers true although b's x would lie in the dead band.
  Case const cases[] = {
      {{10, 1, 0}, {0.0005, 5, 0}, false},  // b's x lies in the dead band
      {{10, 1, 0}, {0.002, -5, 0}, true},   // only the x components count
      {{-1, 3, 2}, {7, -0.5, 9}, false},    // y decides
      {{1, 2, 3}, {-1, -2, 0.01}, true},    // z decides
      {{2, 2, 1}, {1, -1, 0}, true},        // a tie goes to x
      {{0, 2, 2}, {0, 1, -1}, true},        // a tie between y and z goes to y
      {{0, 0, 0}, {1, 1, 1}, true},
      {{1, 1, 1}, {0, 0, 0}, true},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.a.EstDeMemeSens(c.b), c.same) << c.a.x << "," << c.a.y << "," << c.a.z;
}

TEST(XVecteur3Components, ComponentAlongAVectorMatchesTheProjectionFormula)
{
  struct Case {
    XVecteur3 v, a;
  };
  Case const cases[] = {
      {{3, 4, 5}, {0, 0, 2}},
      {{1, -2, 7}, {3, 1, -1}},
      {{100, 0, 0}, {1, 1, 0}},
  };
  for (Case const& c : cases) {
    XVecteur3 out;
    // This overload writes the projected vector, while the one with a single argument returns just
    // the factor k. For (3,4,5) along (0,0,2), k is 10 / 4 = 2.5 and the vector is (0,0,5).
    c.v.GetComposant(c.a, out);
    long double const k = ((long double)c.v.x * c.a.x + (long double)c.v.y * c.a.y + (long double)c.v.z * c.a.z) /
                          ((long double)c.a.x * c.a.x + (long double)c.a.y * c.a.y + (long double)c.a.z * c.a.z);
    ExpectVec(out, double(k * c.a.x), double(k * c.a.y), double(k * c.a.z), 1e-9);
    EXPECT_NEAR(c.v.GetComposant(c.a), double(k), 1e-9);
  }
  EXPECT_EQ(XVecteur3(1, 2, 3).GetComposant(XVecteur3()), 0.0);
}

TEST(XVecteur3Components, DecompositionAlongTwoDirections)
{
  // v = 2u + 3w with u, w not orthogonal: the parts come back as 2u and 3w.
  XVecteur3 const u(1, 0, 0);
  XVecteur3 const w(1, 1, 0);
  XVecteur3 const v = u * 2.0 + w * 3.0;
  XVecteur3 pu;
  XVecteur3 pv;
  // Here v is (5,3,0). An orthogonal projection on u would give 5, so the expected (2,0,0) shows
  // that the parts are taken parallel to the other direction and add up to v.
  v.GetComposant(u, w, pu, pv);
  ExpectVec(pu, 2, 0, 0, 1e-12);
  ExpectVec(pv, 3, 3, 0, 1e-12);

  // u parallel to v: no plane separates them, pu is u itself.
  XVecteur3 const along(2, 0, 0);
  v.GetComposant(along, XVecteur3(-4, 0, 0), pu, pv);
  ExpectVec(pu, 2, 0, 0);
  // The second part is whatever remains, (5,3,0) - (2,0,0) = (3,3,0), so the two parts still add
  // up to v.
  ExpectVec(pv, v.x - 2, v.y, v.z);
}

// Clears the shared report first, so the row counts below reflect nothing but the test's own
// calls.
class PointAnomalies : public ::testing::Test {
protected:
  void SetUp() override { gBilanPers.RAZGenerale(); }
};

TEST_F(PointAnomalies, PlusProcheDProjectsOnTheLine)
{
  struct Case {
    XPoint3 q, p;
    XVecteur3 v;
    XPoint3 foot;
  };
  // In the second row (q - p) * v = -1 + 1 = 0, so the foot is p itself. The third direction has
  // length 10 and still gives (0,0,5): v need not be a unit vector.
  Case const cases[] = {
      {{3, 4, 5}, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
      {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {1, 1, 0}},
      {{5, 5, 5}, {0, 0, 0}, {0, 0, 10}, {0, 0, 5}},
  };
  for (Case const& c : cases) {
    XPoint3 const r = c.q.PlusProcheD(c.p, c.v);
    EXPECT_NEAR(r.x, c.foot.x, 1e-9);
    EXPECT_NEAR(r.y, c.foot.y, 1e-9);
    EXPECT_NEAR(r.z, c.foot.z, 1e-9);
  }
  XPoint3 const r = XPoint3(2, 7, 1).PlusProcheD(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  EXPECT_NEAR(r.x, 2, 1e-9);
  EXPECT_NEAR(r.y, 0, 1e-9);
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(PointAnomalies, PlusProcheDAlongAZeroDirectionAnswersThePointAndRecords440)
{
  XPoint3 const q(3, 4, 5);
  // Without a direction there is no line to project on, so the point itself comes back, not the
  // line's point (1,1,1). The row carries the class name XPlan and the same reference 440 that
  // XPlan::Intersection records for a parallel line.
  EXPECT_EQ(q.PlusProcheD(XPoint3(1, 1, 1), XVecteur3()), q);
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 440);
  EXPECT_EQ(rows[0].className, "XPlan");
}

TEST(XPoint2Functions, ComponentWiseMinimumAndMaximum)
{
  XPoint2 const a(1, 5);
  XPoint2 const b(3, -2);
  // Each coordinate is chosen on its own, so the result (3,5) is neither of the two inputs.
  // MinLasso and MaxLasso give the same answers as Min and Max.
  EXPECT_EQ(MaxLasso(a, b), XPoint2(3, 5));
  EXPECT_EQ(Max(a, b), XPoint2(3, 5));
  EXPECT_EQ(MinLasso(a, b), XPoint2(1, -2));
  EXPECT_EQ(Min(a, b), XPoint2(1, -2));
}
