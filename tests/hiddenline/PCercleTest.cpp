// The engine's circle: the circle through three points and where a whole circle meets a plane.
#include "hiddenline/core/PCercle.h"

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
  long double const wa = A * (B + C - A), wb = B * (C + A - B), wc = C * (A + B - C);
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
  circle.Init(XPoint3(1, 1, 1), XPoint3(2, 2, 2), XPoint3(5, 5, 5));
  EXPECT_TRUE(circle.EstVide());
  EXPECT_EQ(circle.GetCentre(), XPoint3(1, 1, 1));
  EXPECT_TRUE(circle.GetNormal().EstVide());
  XPoint3 out[2];
  EXPECT_EQ(circle.CoupeEntier(XPlan(XPoint3(1, 1, 1), XVecteur3(1, 0, 0)), out), 0);

  XPoint3 centre;
  EXPECT_FALSE(PCercle::GetCentre(XPoint3(3, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), centre));
  EXPECT_EQ(centre, XPoint3(3, 0, 0));
}

TEST(PCercleCircle, CoupeEntierCountsTheMeetingPoints)
{
  PCercle circle;
  circle.Init(XPoint3(5, 0, 0), XPoint3(0, 5, 0), XPoint3(-5, 0, 0));  // normal (0, 0, -1)

  XPoint3 out[2];
  ASSERT_EQ(circle.CoupeEntier(XPlan(XPoint3(3, 0, 0), XVecteur3(1, 0, 0)), out), 2);
  ExpectPoint(out[0], XPoint3(3, -4, 0));
  ExpectPoint(out[1], XPoint3(3, 4, 0));

  PCercle exact;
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
  for (XPoint3 const& p : out) {
    EXPECT_NEAR(Distance(p, circle.GetCentre()), circle.GetRayon(), 1e-7);
    EXPECT_NEAR(plane.Distance(p), 0.0, 1e-7);
    EXPECT_NEAR(own.Distance(p), 0.0, 1e-7);
  }
  EXPECT_GT(Distance(out[0], out[1]), 1.0);
}
