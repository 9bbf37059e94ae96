// Geometric constructions against hand-computed values and long double formulas: boxes, remainders,
// angles, circle centres, distances to lines and planes, frames, and line and circle crossings.
#include "foundation/Constructions.h"

#include "foundation/XPlan.h"

#include "AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Frames and products here are exact to rounding.
constexpr double kTight = 1e-12;

using Wide = long double;

// Converting the first factor of each product makes the product and the sum long double.
// Converting the finished sum would come too late to save any digits.
Wide Dot(XVecteur3 const& u, XVecteur3 const& v)
{
  return Wide(u.x) * v.x + Wide(u.y) * v.y + Wide(u.z) * v.z;
}

// The unsigned angle between u and v, from the cosine in long double.
double WideAngle(XVecteur3 const& u, XVecteur3 const& v)
{
  // Both vectors need a length, since a zero one would make this 0/0. The cases that use it have
  // two real arms.
  Wide const c = Dot(u, v) / std::sqrt(Dot(u, u) * Dot(v, v));
  return static_cast<double>(std::acos(c));
}

// The circumcentre by barycentric weights, in long double.
XPoint3 Circumcentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  // Squared lengths are enough for the weights, so no square root adds its rounding. A, B and C
  // are the squared sides facing a, b and c.
  auto sq = [](XPoint3 const& p, XPoint3 const& q) { return Dot(p - q, p - q); };
  Wide const A = sq(b, c), B = sq(c, a), C = sq(a, b);
  // For (0,0,0), (2,0,0), (0,2,0) the squared sides are 8, 4 and 4, giving weights 0, 32 and 32.
  // The centre is then the middle of b and c, (1,1,0), as it must be for a right angle at a.
  Wide const wa = A * (B + C - A), wb = B * (C + A - B), wc = C * (A + B - C);
  // Aligned points make this sum zero and the division below meaningless, so pass only true
  // triangles.
  Wide const w = wa + wb + wc;
  return XPoint3(double((wa * a.x + wb * b.x + wc * c.x) / w), double((wa * a.y + wb * b.y + wc * c.y) / w),
                 double((wa * a.z + wb * b.z + wc * c.z) / w));
}

}  // namespace

TEST(ConstructionsBoxes, RectanglesAndBoxesWidenEachBoundOnItsOwn)
{
  Rect2 r;
  // Neither point is the lower corner on both axes, so IRect2 has to sort x and y separately.
  XPoint2 const a(5, 1), b(2, 4);
  r.IRect2(&a, &b);
  EXPECT_EQ(r.xmin, 2);
  EXPECT_EQ(r.ymin, 1);
  EXPECT_EQ(r.xmax, 5);
  EXPECT_EQ(r.ymax, 4);

  struct Inset {
    double dx, dy;
    double xmin, ymin, xmax, ymax;
  };
  // A positive inset moves each side inwards and a negative one outwards: with dy = -2 the range 1
  // to 4 becomes -1 to 6. In the last row xmin would reach 4 while xmax falls to 3, so both end at
  // 3.
  Inset const insets[] = {
      {1, 0.5, 3, 1.5, 4, 3.5},
      {-1, -2, 1, -1, 6, 6},
      {2, 0, 3, 1, 3, 4},  // past the middle: collapses on the upper bound
  };
  for (Inset const& c : insets) {
    Rect2 s = r;
    s.InsetRect2(c.dx, c.dy);
    EXPECT_EQ(s.xmin, c.xmin);
    EXPECT_EQ(s.ymin, c.ymin);
    EXPECT_EQ(s.xmax, c.xmax);
    EXPECT_EQ(s.ymax, c.ymax);
  }

  // A new rectangle already holds the origin rather than being empty. Adding (-3, 7) therefore
  // leaves xmax and ymin at 0; the box below behaves the same way.
  Rect2 grow;
  XPoint2 const p(-3, 7);
  grow.AddPnt2(&p);
  EXPECT_EQ(grow.xmin, -3);
  EXPECT_EQ(grow.xmax, 0);
  EXPECT_EQ(grow.ymin, 0);
  EXPECT_EQ(grow.ymax, 7);

  Parallelepipede box;
  XPoint3 const q(-1, 2, 0);
  box.AddPnt3(&q);
  EXPECT_EQ(box.min, XPoint3(-1, 0, 0));
  EXPECT_EQ(box.max, XPoint3(0, 2, 0));
  // Init drops the bounds gathered so far and sorts each axis of the two corners on its own.
  XPoint3 const c1(4, -2, 9), c2(1, 5, -3);
  box.Init(&c1, &c2);
  EXPECT_EQ(box.min, XPoint3(1, -2, -3));
  EXPECT_EQ(box.max, XPoint3(4, 5, 9));
}

// The quotient is cut towards zero, so -7.5 by 2 leaves -1.5 and not 0.5, and the sign of the
// divisor has no effect.
TEST(ConstructionsNumbers, ModuloKeepsTheSignOfTheDividend)
{
  struct Case {
    double a, b, r;
  };
  Case const cases[] = {{7.5, 2, 1.5}, {-7.5, 2, -1.5}, {7.5, -2, 1.5}, {10, 2.5, 0}, {1.25, 5, 1.25}};
  for (Case const& c : cases)
    EXPECT_DOUBLE_EQ(modulo(c.a, c.b), c.r) << c.a << " mod " << c.b;
  // A zero divisor gives no remainder to take: the dividend comes back.
  EXPECT_EQ(modulo(7.5, 0), 7.5);
  EXPECT_EQ(modulo(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(hypothenuse(3, -4), 5);
}

// The angle turns from BA to BE, positive anticlockwise. In the fourth case BA points at 45
// degrees and BE at 0, which gives -45. A half turn comes out as +pi here, whereas Angle3Pt below
// gives -pi.
TEST(ConstructionsAngles, PlaneAngleAtB)
{
  struct Case {
    XPoint2 a, b, e;
    double angle;
  };
  Case const cases[] = {
      {{1, 0}, {0, 0}, {0, 1}, kPi / 2},
      {{0, 1}, {0, 0}, {1, 0}, -kPi / 2},
      {{1, 0}, {0, 0}, {-1, 0}, kPi},
      {{3, 3}, {2, 2}, {4, 2}, -kPi / 4},
      {{-1, 0}, {0, 0}, {-1, -1}, kPi / 4},
      {{-1, 0}, {0, 0}, {1, -1}, 3 * kPi / 4},
      {{1, 0}, {0, 0}, {-1, -1}, -3 * kPi / 4},
  };
  for (Case const& c : cases) {
    // The value 99 cannot be an answer, so it shows whether the call wrote its result.
    double out = 99;
    ASSERT_EQ(Angle(&c.a, &c.b, &c.e, &out), 0);
    EXPECT_NEAR(out, c.angle, 1e-14) << c.e.x << ", " << c.e.y;
  }
  XPoint2 const a(1, 1), e(3, 0);
  double out = 99;
  // With a and b at one point BA has no direction: the call returns -1 and leaves the output
  // alone.
  EXPECT_EQ(Angle(&a, &a, &e, &out), -1);
  EXPECT_EQ(out, 99);
}

// The result is kept from -pi, included, to pi, excluded. In the third case the two directions lie
// just either side of the half turn, so their plain difference is almost 2 pi and has to come back
// as a small negative angle.
TEST(ConstructionsAngles, DirectionDifferenceInMinusPiToPi)
{
  struct Case {
    XPoint2 p1, p2, p3;
    double angle;
  };
  Case const cases[] = {
      {{1, 0}, {0, 0}, {0, 1}, kPi / 2},
      {{0, 1}, {0, 0}, {1, 0}, -kPi / 2},
      {{-1, -0.0001}, {0, 0}, {-1, 0.0001}, -2 * std::atan(0.0001)},
      {{1, 0}, {0, 0}, {-1, 0}, -kPi},  // π is outside the interval
      {{0, 0}, {0, 0}, {0, 1}, kPi / 2},  // a zero vector points along 0
      {{5, 5}, {5, 5}, {5, 5}, 0},
  };
  for (Case const& c : cases) {
    TAngle const t = Angle3Pt(&c.p1, &c.p2, &c.p3);
    EXPECT_NEAR(t.GetAngleRadian(), c.angle, 1e-12) << c.p1.x << ", " << c.p1.y;
    EXPECT_EQ(t.GetAngleIntervalleMini(), -kPi);
  }
}

// Without a normal, swapping the arms changes nothing, as the first two cases show. The fourth has
// nearly opposite arms, where the cosine hardly moves with the angle and a loss of precision would
// show most.
TEST(ConstructionsAngles, SpaceAngleIsUnsignedAndSignedByANormal)
{
  struct Case {
    XPoint3 a, b, e;
  };
  Case const cases[] = {
      {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
      {{3, 1, 2}, {1, 1, 1}, {0, 4, -2}},
      {{0, 0, 5}, {0, 0, 0}, {0, 0.001, -5}},
      {{100, -20, 7}, {-3, 2, 1}, {-300, 40, 9}},
  };
  for (Case const& c : cases) {
    double const expected = WideAngle(c.a - c.b, c.e - c.b);
    EXPECT_NEAR(Angle3Pt(&c.a, &c.b, &c.e).GetAngleRadian(), expected, 1e-12);
  }

  XPoint3 const x(1, 0, 0), o(0, 0, 0), y(0, 1, 0);
  XVecteur3 const up(0, 0, 1);
  EXPECT_NEAR(Angle3Pt(&x, &o, &y, &up).GetAngleRadian(), kPi / 2, 1e-12);
  // Seen along the normal the angle runs from 0 to 2 pi, so swapping the arms turns pi/2 into 3
  // pi/2 rather than a negative value.
  TAngle const reversed = Angle3Pt(&y, &o, &x, &up);
  EXPECT_NEAR(reversed.GetAngleRadian(), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(reversed.GetAngleIntervalleMini(), 0.0);

  XPoint3 const twice(2, 0, 0), back(-2, 0, 0);
  EXPECT_EQ(Angle3Pt(&x, &o, &twice).GetAngleRadian(), 0.0);
  EXPECT_NEAR(Angle3Pt(&x, &o, &back).GetAngleDegres(), 180.0, 1e-12);
  EXPECT_EQ(Angle3Pt(&x, &x, &twice).GetAngleRadian(), 0.0);  // BA has no length
}

// The cases go from a small right triangle to points half a million units from the origin, where
// subtracting large coordinates costs digits; hence the looser tolerance of 1e-6.
TEST(ConstructionsCircles, CentreThroughThreePoints)
{
  struct Case {
    XPoint3 a, b, e;
  };
  Case const cases[] = {
      {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
      {{1, 2, 3}, {4, -1, 7}, {-2, 5, 0}},
      {{1000, 0, 0}, {0, 0, 1000}, {1, 1, 1}},
      {{5e5, 3e5, 100}, {5e5 + 10, 3e5, 100}, {5e5, 3e5 + 20, 130}},
  };
  for (Case const& c : cases) {
    XPoint3 centre;
    ASSERT_EQ(CentreCercle3Pt(&c.a, &c.b, &c.e, &centre), 1);
    ExpectPoint(centre, Circumcentre(c.a, c.b, c.e), 1e-6);
  }
  XPoint3 centre;
  XPoint3 const a(0, 0, 0), b(2, 0, 0), e(0, 2, 0);
  CentreCercle3Pt(&a, &b, &e, &centre);
  ExpectPoint(centre, XPoint3(1, 1, 0));

  XPoint3 const p(1, 1, 1), q(2, 2, 2), r(5, 5, 5);
  // The centre is set to a known value so the last check can tell that neither refusal, for
  // aligned points or for a repeated one, wrote to it.
  centre = XPoint3(9, 9, 9);
  EXPECT_EQ(CentreCercle3Pt(&p, &q, &r, &centre), 0);
  EXPECT_EQ(CentreCercle3Pt(&p, &p, &r, &centre), 0);
  EXPECT_EQ(centre, XPoint3(9, 9, 9));
}

// The horizontal construction answers the general one's centre, far from the origin and for small
// and nearly flat arcs too, and refuses what the general one refuses.
TEST(ConstructionsCircles, CentreOfThreePointsAtOneHeightIsTheGeneralOne)
{
  struct Case {
    XPoint3 a, b, e;
  };
  // The fourth case is the flat one: a chord of 1e6 that rises by 1 has a radius of about 1.25e11.
  // The third is small, with a radius of about 6, yet lies millions of units from the origin.
  Case const cases[] = {
      {{100000, 0, 0}, {0, 100000, 0}, {70710.7, 70710.7, 0}},
      {{3e7 + 100000, 2e7, 250000}, {3e7, 2e7 + 100000, 250000}, {3e7 + 70710.7, 2e7 + 70710.7, 250000}},
      {{-5e6, 4e6, -12.5}, {-5e6 + 3, 4e6 - 7, -12.5}, {-5e6 + 11, 4e6 + 2, -12.5}},
      {{0, 0, 7}, {1e6, 0, 7}, {5e5, 1, 7}},
      {{12.25, -3.5, 0}, {-8, 40, 0}, {60, 17, 0}},
  };
  for (Case const& c : cases) {
    XPoint3 general;
    ASSERT_EQ(CentreCercle3Pt(&c.a, &c.b, &c.e, &general), 1);
    XPoint3 centre;
    ASSERT_EQ(CentreCercle3PtHorizontal(c.a, c.b, c.e, centre), 1);
    const double radius = (c.a - general).Norme();
    // The tolerance follows the radius because the error of the centre does: about 125 units for
    // the flat arc and 6e-9 for the small one.
    ExpectPoint(centre, general, 1e-9 * radius);
    // The height is compared exactly, so it has to be the points' own height and not a computed
    // value.
    EXPECT_EQ(centre.z, c.a.z);
    // Every point lies on the circle found.
    for (XPoint3 const& p : {c.a, c.b, c.e})
      EXPECT_NEAR((p - centre).Norme(), (c.a - centre).Norme(), 1e-9 * radius);
  }
  // Three aligned points, then a repeat in second place and one in third, since each pair of
  // points can coincide separately.
  XPoint3 const p(1, 1, 4), q(2, 2, 4), r(5, 5, 4);
  XPoint3 centre(9, 9, 9);
  EXPECT_EQ(CentreCercle3PtHorizontal(p, q, r, centre), 0);
  EXPECT_EQ(CentreCercle3PtHorizontal(p, p, r, centre), 0);
  EXPECT_EQ(CentreCercle3PtHorizontal(p, q, p, centre), 0);
  // NaN compares false with everything, so a check such as "area equals zero" would not catch it.
  // It is tried in a horizontal coordinate here and in the height below.
  XPoint3 const nowhere(std::nan(""), 0, 4);
  EXPECT_EQ(CentreCercle3PtHorizontal(p, nowhere, r, centre), 0);
  // Not at one height: a circle of another plane, left to the general construction.
  EXPECT_EQ(CentreCercle3PtHorizontal(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 1), centre), 0);
  XPoint3 const deep(0, 1, std::nan(""));
  EXPECT_EQ(CentreCercle3PtHorizontal(XPoint3(0, 0, 0), XPoint3(1, 0, 0), deep, centre), 0);
  // The centre is not reset between the refused calls, so this one check covers them all.
  EXPECT_EQ(centre, XPoint3(9, 9, 9));
}

TEST(ConstructionsDistances, PointToPlaneAndToLine)
{
  // These three points span the plane z = 0, which makes the distance of p its height, 3. The
  // point q is 4 and 3 away from the x axis, hence 5.
  XPoint3 const o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
  XPoint3 const p(5, 5, 3);
  EXPECT_NEAR(DisPtPlan(&o, &x, &y, &p), 3, 1e-12);
  XPoint3 const q(5, 4, 3);
  EXPECT_NEAR(DisPtDroite(&o, &x, &q), 5, 1e-12);

  struct Case {
    XPoint3 a, b, e, p;
  };
  Case const cases[] = {
      {{1, 2, 3}, {4, -1, 7}, {-2, 5, 0}, {10, 10, 10}},
      {{0, 0, 100}, {300, 0, 100}, {0, 0, 400}, {-20, 77, 5}},
  };
  for (Case const& c : cases) {
    // The normal n is the cross product of two edges, and the distance to the plane is the length
    // of w along it. In the second case w points against n, so the expected 77 also checks that
    // the result has no sign.
    XVecteur3 const u = c.b - c.a, v = c.e - c.a, w = c.p - c.a;
    XVecteur3 const n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    double const toPlane = double(std::fabs(Dot(w, n)) / std::sqrt(Dot(n, n)));
    EXPECT_NEAR(DisPtPlan(&c.a, &c.b, &c.e, &c.p), toPlane, 1e-9);
    // The length of w along the line and the distance to the line are the sides of a right
    // triangle with w as its hypotenuse, so the distance follows by Pythagoras.
    double const along = double(Dot(w, u) / std::sqrt(Dot(u, u)));
    double const toLine = double(std::sqrt(Dot(w, w) - Wide(along) * along));
    EXPECT_NEAR(DisPtDroite(&c.a, &c.b, &c.p), toLine, 1e-9);
  }

  // Degenerate figures: aligned points measure to their line, a repeated point to itself.
  XPoint3 const twoX(2, 0, 0), far(7, 3, 4);
  EXPECT_NEAR(DisPtPlan(&o, &x, &twoX, &far), 5, 1e-12);
  EXPECT_NEAR(DisPtPlan(&o, &o, &x, &far), 5, 1e-12);
  // With all three points equal only the distance between two points is left: far - x is (6, 3,
  // 4).
  EXPECT_NEAR(DisPtPlan(&x, &x, &x, &far), std::sqrt(36.0 + 9 + 16), 1e-12);
  EXPECT_NEAR(DisPtDroite(&x, &x, &far), std::sqrt(61.0), 1e-12);
}

// The z axis follows w at unit length, x stays level and y completes a right-handed frame. A
// vertical w leaves x undetermined, so the world axes come back, even for a w pointing down. The
// fourth case leans by 1e-7 and still counts as vertical.
TEST(ConstructionsFrames, GetRepereKeepsXHorizontal)
{
  double const r2 = std::sqrt(0.5);
  struct Case {
    XVecteur3 w;
    XVecteur3 x, y, z;
  };
  Case const cases[] = {
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 0, -5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{1e-7, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{1, 0, 1}, {0, 1, 0}, {-r2, 0, r2}, {r2, 0, r2}},
  };
  for (Case const& c : cases) {
    XVecteur3 x, y, z;
    GetRepere(c.w, x, y, z);
    ExpectVec(x, c.x, kTight);
    ExpectVec(y, c.y, kTight);
    ExpectVec(z, c.z, kTight);
  }
}

TEST(ConstructionsCrossings, LineThroughAPlaneSaysWhereItMeetsIt)
{
  XPoint3 const a(0, 0, 0), b(1, 0, 0), e(0, 1, 0);
  double pa = 0, pb = 0, pc = 0, pd = 0;
  XPoint3 const raised(0, 0, 2);
  // The coefficients are the plain cross product of the edges, not scaled to unit length: (1,0,0)
  // by (0,0,2) gives (0,-2,0).
  EquationPlan(&a, &b, &raised, &pa, &pb, &pc, &pd);
  EXPECT_EQ(pa, 0);
  EXPECT_EQ(pb, -2);
  EXPECT_EQ(pc, 0);
  EXPECT_EQ(pd, 0);

  struct Case {
    XPoint3 p1, p2;
    int32_t result;
    XPoint3 point;
  };
  // The code places the crossing along p1 to p2: 1 at or before p1, 2 strictly between, 3 at or
  // beyond p2. In the fifth case z falls from 1 to -3, so the crossing is a quarter of the way
  // along, at (3.5, 3.5, 0). The point is given even when it lies outside the two ends.
  Case const cases[] = {
      {{0, 0, 1}, {0, 0, -1}, 2, {0, 0, 0}},
      {{0, 0, 2}, {0, 0, 1}, 3, {0, 0, 0}},
      {{0, 0, -1}, {0, 0, -2}, 1, {0, 0, 0}},
      {{0, 0, 0}, {1, 1, 3}, 1, {0, 0, 0}},
      {{3, 4, 1}, {5, 2, -3}, 2, {3.5, 3.5, 0}},
      {{3, 4, 1}, {3, 4, 0}, 3, {3, 4, 0}},
  };
  for (Case const& c : cases) {
    XPoint3 out;
    ASSERT_EQ(IntersectionDroitePlan(&c.p1, &c.p2, &a, &b, &e, &out), c.result) << c.p1.z << " " << c.p2.z;
    ExpectPoint(out, c.point);
  }
  // A line parallel to the plane returns 0 and leaves the output as it was.
  XPoint3 const h1(0, 0, 1), h2(5, 5, 1);
  XPoint3 out(9, 9, 9);
  EXPECT_EQ(IntersectionDroitePlan(&h1, &h2, &a, &b, &e, &out), 0);
  EXPECT_EQ(out, XPoint3(9, 9, 9));
}

TEST(ConstructionsCrossings, TwoCirclesOfAPlane)
{
  XVecteur3 const up(0, 0, 1);
  XPoint3 out[2];
  // The chord crosses the line of centres at (36 - 64 + 100) / 20 = 3.6, and half its length is
  // sqrt(36 - 12.96) = 4.8. The order of the two points matters to the checks: with the normal up,
  // the one to the right of the direction from first to second centre comes first.
  ASSERT_EQ(IntersectionCercleCercle(XPoint3(0, 0, 0), 6, up, XPoint3(10, 0, 0), 8, out), 2);
  ExpectPoint(out[0], XPoint3(3.6, -4.8, 0));
  ExpectPoint(out[1], XPoint3(3.6, 4.8, 0));
  // Circles can touch in two ways: from outside, where the radii add up to the distance (4 + 6 =
  // 10), and from inside, where they differ by it (10 - 6 = 4).
  ASSERT_EQ(IntersectionCercleCercle(XPoint3(0, 0, 0), 4, up, XPoint3(10, 0, 0), 6, out), 1);
  ExpectPoint(out[0], XPoint3(4, 0, 0));
  ASSERT_EQ(IntersectionCercleCercle(XPoint3(0, 0, 0), 10, up, XPoint3(4, 0, 0), 6, out), 1);
  ExpectPoint(out[0], XPoint3(10, 0, 0));

  struct Miss {
    const char* name;
    XPoint3 c2;
    double r2;
  };
  // The last row is the same circle twice, which has endless common points and is answered with 0
  // like a miss.
  Miss const misses[] = {
      {"too far apart", {20, 0, 0}, 8},
      {"one inside the other", {1, 0, 0}, 2},
      {"same centre", {0, 0, 0}, 6},
  };
  for (Miss const& m : misses)
    EXPECT_EQ(IntersectionCercleCercle(XPoint3(0, 0, 0), 6, up, m.c2, m.r2, out), 0) << m.name;

  // In a tilted plane the two points lie on both circles, symmetric about the line of centres.
  XVecteur3 const n(0, 1, 1);
  // The step between the centres, (6, 3, -3), is at right angles to n, so both circles lie in one
  // plane. The normal is deliberately not of unit length.
  XPoint3 const c1(1, 2, -2), c2(7, 5, -5);
  ASSERT_EQ(IntersectionCercleCercle(c1, 5, n, c2, 4, out), 2);
  for (XPoint3 const& p : out) {
    EXPECT_NEAR(double(std::sqrt(Dot(p - c1, p - c1))), 5, 1e-9);
    EXPECT_NEAR(double(std::sqrt(Dot(p - c2, p - c2))), 4, 1e-9);
    EXPECT_NEAR(double(Dot(p - c1, n)), 0, 1e-9);
  }

  // Within the tolerance of touching but not exactly: one point, never a NaN.
  ASSERT_EQ(IntersectionCercleCercle(XPoint3(0, 0, 0), 4, up, XPoint3(10 + 1e-6, 0, 0), 6, out), 1);
  // The point is 6 back from the second centre, which puts it on the second circle and 1e-6
  // outside the first.
  ExpectPoint(out[0], XPoint3(4 + 1e-6, 0, 0), 1e-9);
}

// The plane versions work in whole units, cutting towards zero: a distance of 2.5 becomes 2. With
// both line points equal, the distance to that point is measured instead.
TEST(ConstructionsCrossings, LineAndCircleInWholeUnits)
{
  XPoint2 const a(0, -10), b(0, 10), e(3, 0);
  EXPECT_EQ(DisPtDroite(&a, &b, &e), 3);
  XPoint2 const f(2.5, 7.9);
  EXPECT_EQ(DisPtDroite(&a, &b, &f), 2);
  EXPECT_EQ(DisPtDroite(&a, &a, &f), 18);  // trunc(√(2.5² + 17.9²))

  struct Case {
    const char* name;
    XPoint2 a, b, e;
    double r;
    int32_t count;
    XPoint2 p0, p1;
  };
  // Crossings are cut towards zero too: the diagonal meets the circle at 7.07, given as 7 and -7.
  // The horizontal lines at 5.5 and 6.5 still count as touching a radius of 5, and the one at 7
  // does not. Vertical lines have no such margin, so x = 6 already misses.
  Case const cases[] = {
      {"vertical line through the circle", {2, 0}, {2, 1}, {0, 0}, 5, 2, {2, 4}, {2, -4}},
      {"vertical tangent", {5, 0}, {5, 1}, {0, 0}, 5, 1, {5, 0}, {}},
      {"vertical line outside", {6, 0}, {6, 1}, {0, 0}, 5, 0, {}, {}},
      {"diagonal through the centre", {-1, -1}, {1, 1}, {0, 0}, 10, 2, {7, 7}, {-7, -7}},
      {"horizontal through an offset circle", {0, 3}, {1, 3}, {10, 0}, 5, 2, {14, 3}, {6, 3}},
      {"horizontal tangent", {-1, 5}, {1, 5}, {0, 0}, 5, 1, {0, 5}, {}},
      {"just past tangent", {-1, 5.5}, {1, 5.5}, {0, 0}, 5, 1, {0, 5}, {}},
      {"one unit past tangent", {-1, 6.5}, {1, 6.5}, {0, 0}, 5, 1, {0, 6}, {}},
      {"clear of the circle", {-1, 7}, {1, 7}, {0, 0}, 5, 0, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint2 out[2];
    ASSERT_EQ(IntersectionCercleDroite(&c.a, &c.b, &c.e, c.r, out), c.count);
    // Only the points announced by the count are compared; the others have no defined expectation.
    if (c.count >= 1) {
      EXPECT_EQ(out[0], c.p0);
    }
    if (c.count == 2) {
      EXPECT_EQ(out[1], c.p1);
    }
  }
}

// The code adds 1 when the point is on the first segment and 10 when it is on the second, so 11
// means both and 0 neither. A crossing outside both segments is still returned. 99 means there is
// no crossing, and the output is then untouched.
TEST(ConstructionsCrossings, IntDroitCodesTheSegmentsThePointLiesOn)
{
  struct Case {
    const char* name;
    XPoint2 a, b, e, f;
    int32_t code;
    XPoint2 point;
  };
  // The two shallow rows show where parallel begins. A slope of 0.005 still meets the axis, at x =
  // -200, while a slope of 0.00001, which would meet it at -100000, is answered with 99.
  Case const cases[] = {
      {"crossing segments", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 11, {5, 0}},
      {"on the first only", {0, 0}, {10, 0}, {5, 1}, {5, 5}, 1, {5, 0}},
      {"on the second only", {0, 0}, {4, 0}, {5, -5}, {5, 5}, 10, {5, 0}},
      {"on neither", {0, 0}, {4, 0}, {5, 1}, {5, 5}, 0, {5, 0}},
      {"within 0.1 of an end", {0, 0}, {4.99, 0}, {5, -5}, {5, 5}, 11, {5, 0}},
      {"oblique", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 11, {2, 2}},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 99, {}},
      {"shallow crossing far away", {0, 0}, {10, 0}, {0, 1}, {10, 1.05}, 0, {-200, 0}},
      {"nearly parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1.0001}, 99, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint2 out(-99, -99);
    ASSERT_EQ(IntDroit(&c.a, &c.b, &c.e, &c.f, &out), c.code);
    if (c.code != 99) {
      EXPECT_NEAR(out.x, c.point.x, 1e-12);
      EXPECT_NEAR(out.y, c.point.y, 1e-12);
    } else {
      EXPECT_EQ(out, XPoint2(-99, -99));
    }
  }
  XPoint2 const a(0, 0), b(10, 0);
  XPoint2 out;
  // This overload takes the second line as coefficients of ax + by = c. That line has no ends, so
  // only the first segment can add to the code.
  EXPECT_EQ(IntDroit(&a, &b, 1, 0, 3, &out), 1);  // the line x = 3
  EXPECT_EQ(out, XPoint2(3, 0));
  EXPECT_EQ(IntDroit(&a, &b, 0, 0, 3, &out), 99);  // no line at all
}
