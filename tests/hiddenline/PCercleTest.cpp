// The engine's circle: the circle through three points and where a whole circle meets a plane.
#include "EngineAreaSupport.h"

#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/Envelope.h"

#include "foundation/PointChecks.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The circumcentre by barycentric weights, in long double.
XPoint3 Circumcentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  auto sq = [](XPoint3 const& p, XPoint3 const& q) {
    long double const dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return dx * dx + dy * dy + dz * dz;
  };
  long double const A = sq(b, c), B = sq(c, a), C = sq(a, b);
  // Each weight is the squared side opposite the corner times the sum of the other two squares
  // less itself. For (5,0,0), (0,5,0), (-5,0,0) the squares are 50, 100, 50 and the weights 5000,
  // 0, 5000, which puts the centre at the origin.
  long double const wa = A * (B + C - A), wb = B * (C + A - B), wc = C * (A + B - C);
  // This sum is 16 times the squared area of the triangle, so it is zero for aligned points:
  // callers must pass three points that are not on one line.
  long double const w = wa + wb + wc;
  return XPoint3(double((wa * a.x + wb * b.x + wc * c.x) / w), double((wa * a.y + wb * b.y + wc * c.y) / w),
                 double((wa * a.z + wb * b.z + wc * c.z) / w));
}

}  // namespace

TEST(PCercleCircle, ThroughThreePoints)
{
  struct Case {
    XPoint3 a, b, c;
  };
  Case const cases[] = {
      {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}},
      {{1, 2, 3}, {4, -1, 7}, {-2, 5, 0}},
      {{1000, 0, 0}, {0, 0, 1000}, {1, 1, 1}},
  };
  for (Case const& c : cases) {
    PCercle circle;
    circle.Init(c.a, c.b, c.c);
    XPoint3 const o = Circumcentre(c.a, c.b, c.c);
    ExpectPoint(circle.GetCentre(), o, 1e-7);
    for (XPoint3 const& p : {c.a, c.b, c.c})
      EXPECT_NEAR(Distance(circle.GetCentre(), p), circle.GetRayon(), 1e-7);
    EXPECT_NEAR(circle.GetNormal().Norme(), 1.0, 1e-12);
    EXPECT_NEAR(circle.GetNormal() * (c.b - c.a), 0.0, 1e-9);
  }
}

TEST(PCercleCircle, AlignedPointsGiveAnEmptyCircle)
{
  PCercle circle;
  // All three points lie on the diagonal x = y = z, so no circle exists; the first point is kept
  // as the centre and the normal stays empty.
  circle.Init(XPoint3(1, 1, 1), XPoint3(2, 2, 2), XPoint3(5, 5, 5));
  EXPECT_TRUE(circle.EstVide());
  EXPECT_EQ(circle.GetCentre(), XPoint3(1, 1, 1));
  EXPECT_TRUE(circle.GetNormal().EstVide());
  XPoint3 out[2];
  EXPECT_EQ(circle.CoupeEntier(XPlan(XPoint3(1, 1, 1), XVecteur3(1, 0, 0)), out), 0);

  XPoint3 centre;
  // The static form reports the failure by its result but still writes the first point given. The
  // points are out of order here, so (3,0,0) cannot be mistaken for the lowest or the middle one.
  EXPECT_FALSE(PCercle::GetCentre(XPoint3(3, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), centre));
  EXPECT_EQ(centre, XPoint3(3, 0, 0));
}

TEST(PCercleCircle, CoupeEntierCountsTheMeetingPoints)
{
  PCercle circle;
  circle.Init(XPoint3(5, 0, 0), XPoint3(0, 5, 0), XPoint3(-5, 0, 0));  // normal (0, 0, -1)

  XPoint3 out[2];
  // With radius 5 the plane x = 3 meets the circle at y = ±√(25 - 9) = ±4. The order of the two
  // points is checked as well, -4 first.
  ASSERT_EQ(circle.CoupeEntier(XPlan(XPoint3(3, 0, 0), XVecteur3(1, 0, 0)), out), 2);
  ExpectPoint(out[0], XPoint3(3, -4, 0));
  ExpectPoint(out[1], XPoint3(3, 4, 0));

  PCercle exact;
  // Centre and radius are given directly here, so the tangent plane x = 5 can be expected to yield
  // exactly one point. At x = 5.5 the plane misses, and a plane parallel to the circle gives 0.
  exact.Init(XPoint3(), XVecteur3(0, 0, 1), 5);
  ASSERT_EQ(exact.CoupeEntier(XPlan(XPoint3(5, 0, 0), XVecteur3(1, 0, 0)), out), 1);
  EXPECT_EQ(out[0], XPoint3(5, 0, 0));
  EXPECT_EQ(exact.CoupeEntier(XPlan(XPoint3(5.5, 0, 0), XVecteur3(1, 0, 0)), out), 0);
  EXPECT_EQ(exact.CoupeEntier(XPlan(XPoint3(0, 0, 1), XVecteur3(0, 0, 1)), out), 0);
}

TEST(PCercleCircle, MeetingPointsOfAnObliqueCut)
{
  PCercle circle;
  circle.Init(XPoint3(10, -3, 7), XPoint3(2, 5, 1), XPoint3(-4, 0, 9));
  XPlan const plane(XPoint3(3, 1, 5), XVecteur3(1, 2, -1));
  XPoint3 out[2];
  ASSERT_EQ(circle.CoupeEntier(plane, out), 2);
  XPlan own;
  circle.GetPlan(own);
  // Rather than computing the expected points, the loop checks what defines them: at the radius
  // from the centre, on the cutting plane and on the circle's own plane.
  for (XPoint3 const& p : out) {
    EXPECT_NEAR(Distance(p, circle.GetCentre()), circle.GetRayon(), 1e-7);
    EXPECT_NEAR(plane.Distance(p), 0.0, 1e-7);
    EXPECT_NEAR(own.Distance(p), 0.0, 1e-7);
  }
  // Both results could pass the loop above while being the same point, so they must also lie
  // apart.
  EXPECT_GT(Distance(out[0], out[1]), 1.0);
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// Units in a full turn of a fixed-point angle: k stands for k * 2π / kTurnE radians, and a quarter
// turn is 262144000.
constexpr std::int32_t kTurnE = 1048576000;

// The angle of p in the circle's own frame, by atan2, in [0, 2π).
double Atan2Angle(PCercle const& c, XPoint3 const& p)
{
  XVecteur3 const d = p - c.GetCentre();
  // Both coordinates are divided by the same radius, which leaves the atan2 result unchanged, so p
  // may lie at another distance from the centre.
  double const x = (d * c.GetHoriz()) / c.GetRayon();
  double const y = (d * c.GetVertic()) / c.GetRayon();
  double t = std::atan2(y, x);
  // atan2 answers between -π and π; adding a turn to negative values brings -π/2 to 3π/2, the
  // range GetAngle is held to.
  return t < 0 ? t + 2 * kPi : t;
}

double AngleGap(double a, double b)
{
  // Takes the shorter way round, so angles on either side of 0 count as close: 0.1 and 6.2 differ
  // by 6.1 directly but by only about 0.18 across 0.
  double d = std::fabs(a - b);
  return std::min(d, 2 * kPi - d);
}

}  // namespace

TEST(PCercleAngles, AgreeWithAtan2OnRandomCirclesAndPointsOffTheCircle)
{
  std::srand(7);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  for (int i = 0; i < 2000; ++i) {
    XVecteur3 n(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    // Very short vectors are dropped before normalising, since their direction is poorly defined.
    if (n.Norme() < 0.1)
      continue;
    n.Normer(1.0);
    PCercle c;
    c.Init(XPoint3(uniform(-1e4, 1e4), uniform(-1e4, 1e4), uniform(-1e4, 1e4)), n, uniform(1, 5000));
    double const t = uniform(0, 2 * kPi);
    XPoint3 on = c.GetPoint(t);
    ASSERT_NEAR(Distance(on, c.GetCentre()), c.GetRayon(), 1e-6 * c.GetRayon());
    // Off the circle, in and out of its plane: the angle of the nearest circle point.
    XPoint3 off = c.GetCentre() + (on - c.GetCentre()) * uniform(0.2, 3) + n * uniform(-100, 100);
    for (XPoint3 const& p : {on, off}) {
      double const got = c.GetAngle(p);
      EXPECT_GE(got, 0.0);
      EXPECT_LT(got, 2 * kPi);
      EXPECT_LT(AngleGap(got, Atan2Angle(c, p)), 1e-6) << i;
    }
    std::int32_t const k = c.GetCoeff(on);
    EXPECT_GE(k, 0);
    EXPECT_LE(k, kTurnE);
    // The product k * 2 is done in 32-bit integers and reaches at most 2097152000, which still
    // fits; a larger integer factor before kPi would overflow. AngleGap lets a k equal to kTurnE
    // match an angle near 0.
    EXPECT_LT(AngleGap(k * 2 * kPi / kTurnE, t), 1e-6);
  }
}

TEST(PCercleAngles, AxesAndTruncatedFixedPointAngles)
{
  PCercle c;
  c.Init(XPoint3(1, 2, 3), XVecteur3(0, 0, 1), 10);
  XPoint3 const o = c.GetCentre();
  EXPECT_EQ(c.GetAngle(o + c.GetHoriz()), 0.0);
  EXPECT_EQ(c.GetCoeff(o + c.GetHoriz()), 0);
  EXPECT_NEAR(c.GetAngle(o + c.GetVertic()), kPi / 2, 1e-12);
  EXPECT_NEAR(c.GetAngle(o - c.GetHoriz()), kPi, 1e-12);
  // The conversion truncates instead of rounding, so a quarter turn comes out one unit short,
  // 262143999.
  EXPECT_EQ(PCercle::AngleToCoeff(kPi / 2), kTurnE / 4 - 1);
  EXPECT_EQ(PCercle::AngleToCoeff(kPi), kTurnE / 2 - 1);
  // Input outside the range is clamped: NaN and negative angles give 0, and a huge angle gives the
  // full turn.
  EXPECT_EQ(PCercle::AngleToCoeff(std::nan("")), 0);
  EXPECT_EQ(PCercle::AngleToCoeff(1e300), kTurnE);
  EXPECT_EQ(PCercle::AngleToCoeff(-1.0), 0);
}

TEST(PCercleArcs, LimitsKindsMiddlesAndNearestPoints)
{
  PCercle c;
  c.Init(XPoint3(), XVecteur3(0, 0, 1), 10);
  XPoint3 const at0 = c.GetPoint(0), at90 = c.GetPoint(kPi / 2), at180 = c.GetPoint(kPi),
                at270 = c.GetPoint(3 * kPi / 2);
  PCercle through0 = c;
  // The arguments are start, a point passed through, and end. This arc runs from 270° through 0°
  // to 90°, so the limits are stored in increasing order, 90° then 270°, and the kind kDehors
  // tells that the arc is the part outside them.
  through0.SetCoupe(at270, at0, at90);
  EXPECT_EQ(through0.GetGenre(), PCercle::kDehors);
  EXPECT_EQ(through0.GetDebut(), c.GetCoeff(at90));
  EXPECT_EQ(through0.GetFin(), c.GetCoeff(at270));
  EXPECT_LT(Distance(through0.GetMilieuArc(), at0), 1e-6);
  // In the gap of a kind-2 arc, a point nearer the end limit snaps to it.
  EXPECT_LT(Distance(through0.GetProche(c.GetPoint(1.3 * kPi)), at270), 1e-6);
  EXPECT_LT(Distance(through0.GetProche(c.GetPoint(0.7 * kPi)), at90), 1e-6);

  PCercle upper = c;
  upper.SetCoupe(at90, c.GetPoint(0.75 * kPi), at180);
  EXPECT_EQ(upper.GetGenre(), PCercle::kDedans);
  EXPECT_LT(Distance(upper.GetMilieuArc(), c.GetPoint(0.75 * kPi)), 1e-6);
  EXPECT_LT(Distance(upper.GetProche(c.GetPoint(0.8 * kPi)), c.GetPoint(0.8 * kPi)), 1e-6);
  // Fixed-point angles are compared without going round through 0.
  EXPECT_LT(Distance(upper.GetProche(c.GetPoint(1.99 * kPi)), at180), 1e-6);

  PCercle same = c;
  // Equal start and end mean the whole circle, not an arc of no length.
  same.SetCoupe(at90, at0, at90);
  EXPECT_EQ(same.GetGenre(), PCercle::kEntier);
  EXPECT_LT(Distance(same.GetMilieuArc(), at0), 1e-9);

  PCercle arc;
  // InitArc takes start, end, then the point passed through, unlike SetCoupe, where that point
  // comes second.
  arc.InitArc(at0, at180, at90);
  EXPECT_LT(Distance(arc.GetMilieuArc(), at90), 1e-6) << "the arc passes through its middle point";
  // The point at 270° is equally far from both ends, so this fixes which end is returned on a tie.
  EXPECT_LT(Distance(arc.GetProche(at270), at0), 1e-6);
}

TEST(PCercleArcs, BoxIsTheCubeOfTheRadius)
{
  PCercle c;
  // The circle lies flat in the plane x = 5, yet its box must still run from 3 to 7 along x: the
  // volume depends on centre and radius, not on the normal.
  c.Init(XPoint3(5, 5, 5), XVecteur3(1, 0, 0), 2);
  Envelope const e = c.GetVolume();
  EXPECT_EQ(e.GetRayon(), 2.0);
  ExpectPoint(e.GetMin(), XPoint3(3, 3, 3));
  ExpectPoint(e.GetMax(), XPoint3(7, 7, 7));
}

// The whole circle cut by a plane: each sampled angle is visible exactly where its point is in front.
TEST(PCercleCut, PartitionOfTheWholeCircleMatchesThePointSides)
{
  std::srand(17);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  int crossed = 0;
  for (int i = 0; i < 500; ++i) {
    XVecteur3 n(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    XVecteur3 m(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    if (n.Norme() < 0.1 || m.Norme() < 0.1)
      continue;
    n.Normer(1.0);
    PCercle c;
    c.Init(XPoint3(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100)), n, uniform(10, 100));
    XPlan const plane(c.GetCentre() + XVecteur3(uniform(-80, 80), uniform(-80, 80), uniform(-80, 80)), m);
    CoupSegE cut;
    c.Coupe(plane, cut);
    crossed += cut.VisibleGlobal() == '__PA';
    for (int k = 0; k < 360; ++k) {
      // Samples sit in the middle of each degree, 0.5° to 359.5°, so none falls on angle 0 and the
      // last stays below kTurnE.
      std::int32_t const pos = kTurnE / 360 * k + kTurnE / 720;
      XPoint3 const p = c.GetPointCoeff(pos);
      // Points this close to the plane are skipped, because rounding of the cut's limits could put
      // them on either side.
      if (plane.Distance(p) < 0.05)
        continue;
      EXPECT_EQ(VisibleAt(cut, pos), plane * p > 0) << i << " " << k;
    }
    // Which side the arc lies on agrees with its own samples.
    PCercle arc = c;
    // The arc runs from 0.3 to 2.2 radians through 1.0, which is the same stretch that the 101
    // samples below cover.
    arc.SetCoupe(c.GetPoint(0.3), c.GetPoint(1.0), c.GetPoint(2.2));
    int front = 0, back = 0;
    for (int k = 0; k <= 100; ++k) {
      double const d = plane * arc.GetPoint(0.3 + 1.9 * k / 100);
      // Values between -1 and 1 count for neither side, so a sample near the plane cannot
      // contradict the answer of Voir.
      front += d > 1;
      back += d < -1;
    }
    std::int32_t const side = arc.Voir(plane);
    if (side == '__VI') {
      EXPECT_EQ(back, 0) << i;
    } else if (side == '__CA') {
      EXPECT_EQ(front, 0) << i;
    } else {
      EXPECT_TRUE(front > 0 || back > 0) << i;
    }
  }
  // Requires enough circles that the plane really cuts, as whole circles on one side would test
  // little.
  EXPECT_GT(crossed, 100);
}
