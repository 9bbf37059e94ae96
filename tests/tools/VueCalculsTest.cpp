// The view tools' computations against the examples of their tools.
#include "foundation/TAngle.h"
#include "tools/VueCalculs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void ExpectNear(const XPoint3& p, const XPoint3& q, double tol = 1e-6)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

}  // namespace

TEST(VueCalculs, CamerasRiseAlongTheNormal)
{
  const XPoint3 c1(0, 0, 0);
  const XPoint3 c2(500000, 0, 0);
  // 27000: both 168 000 units above their clicks along the normal, whatever its length.
  CameraVue pers = CameraPersDeuxClics(c1, c2, XVecteur3(0, 0, 1000), 168000, 168000);
  ExpectNear(pers.target, XPoint3(0, 0, 168000));
  ExpectNear(pers.eye, XPoint3(500000, 0, 168000));
  EXPECT_TRUE(pers.EstValide());
  // 27012 dragged to the far side: both below the plane by |c3 − c2|.
  pers = CameraPersTroisClics(c1, c2, XPoint3(500000, 3000, 0), XVecteur3(0, 0, -1));
  ExpectNear(pers.target, XPoint3(0, 0, -3000));
  ExpectNear(pers.eye, XPoint3(500000, 0, -3000));
  // The axonometric camera keeps its target on click 1; a third click on the second gives height 0.
  CameraVue axo = CameraAxo(c1, c2, c2, XVecteur3(0, 0, 1));
  ExpectNear(axo.target, c1);
  ExpectNear(axo.eye, c2);
  EXPECT_TRUE(axo.EstValide());
  EXPECT_FALSE(CameraAxo(c1, c1, c1, XVecteur3(0, 0, 1)).EstValide());
  // Two clicks on one point with equal heights: no camera.
  EXPECT_FALSE(CameraPersDeuxClics(c1, c1, XVecteur3(0, 0, 1), 168000, 168000).EstValide());
}

TEST(VueCalculs, ZoomRectangleTakesTheViewsProportions)
{
  Rect2 r{1, 2, 3, 4};
  // A drag much wider than high on a 400 × 200 area: the width fills, the height follows.
  ASSERT_TRUE(RectangleZoom(&r, XPoint2(0, 0), XPoint2(1000, 10), 400, 200));
  EXPECT_DOUBLE_EQ(r.xmin, 0);
  EXPECT_DOUBLE_EQ(r.xmax, 1000);
  EXPECT_DOUBLE_EQ(r.ymin, 5 - 250);
  EXPECT_DOUBLE_EQ(r.ymax, 5 + 250);
  // A tall drag: the height fills.
  ASSERT_TRUE(RectangleZoom(&r, XPoint2(0, 0), XPoint2(10, 1000), 400, 200));
  EXPECT_DOUBLE_EQ(r.xmax - r.xmin, 2000);
  EXPECT_DOUBLE_EQ(r.ymax - r.ymin, 1000);
  const Rect2 before = r;
  EXPECT_FALSE(RectangleZoom(&r, XPoint2(7, 7), XPoint2(7, 7), 400, 200));
  EXPECT_EQ(r.xmin, before.xmin);
}

TEST(VueCalculs, ZoomFactorScalesInWideArithmetic)
{
  struct Case {
    std::int32_t num, den;
    std::uint32_t k;
    bool ok;
    std::int32_t outNum, outDen;
  };
  const Case cases[] = {
      {1, 2000, 5, true, 1, 400},
      {1, 3, 5, true, 5, 3},
      {7, 10, 1, true, 7, 10},
      {1, 3, 2, true, 2, 3},
      // Past 32 bits the scale is refused instead of wrapping to a negative numerator.
      {1000000000, 3, 5, false, 0, 0},
      {std::numeric_limits<std::int32_t>::max(), 3, 2, false, 0, 0},
      {1, 1, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t n = -1;
    std::int32_t d = -1;
    EXPECT_EQ(EchelleMultipliee(c.num, c.den, c.k, &n, &d), c.ok) << c.num << "/" << c.den << " x" << c.k;
    if (c.ok) {
      EXPECT_EQ(n, c.outNum);
      EXPECT_EQ(d, c.outDen);
    } else {
      EXPECT_EQ(n, -1);
    }
  }
  // A drag of zero height keeps the scale; up by h / (2s) doubles it; far enough down it is not positive.
  EXPECT_DOUBLE_EQ(FacteurZoomContinu(100, 100, 0.5, 600), 1.0);
  EXPECT_DOUBLE_EQ(FacteurZoomContinu(100, 100 + 600, 0.5, 600), 2.0);
  EXPECT_LE(FacteurZoomContinu(100, 100 - 600, 0.5, 600), 0.0);
}

TEST(VueCalculs, GridFromTwoPoints)
{
  struct Case {
    XPoint2 b;
    double degrees;
  };
  const XPoint2 a(100, 200);
  for (const Case& c : {Case{XPoint2(100, 500), 90}, Case{XPoint2(-50, 200), 180}, Case{XPoint2(300, 0), -45}}) {
    XPoint2 origin;
    double angle = 0;
    ASSERT_TRUE(GrilleParDeuxPoints(a, c.b, &origin, &angle));
    EXPECT_EQ(origin.x, a.x);
    EXPECT_EQ(origin.y, a.y);
    EXPECT_NEAR(angle, c.degrees * kPi / 180, 1e-12);
  }
  XPoint2 origin(9, 9);
  double angle = 0.25;
  EXPECT_FALSE(GrilleParDeuxPoints(a, a, &origin, &angle));
  EXPECT_EQ(angle, 0.25);
  EXPECT_EQ(origin.x, 9);
}

TEST(VueCalculs, WalkStepMovesTheEyeAndTurnsTheView)
{
  const ReglagesMarche defaults;
  // Eye at the origin at height 168 000, looking along +x at 1 000 000; clicked towards +y.
  XPoint3 E(0, 0, 168000);
  XPoint3 T(1000000, 0, 168000);
  const XPoint3 Q(0, 800000, 168000);
  ASSERT_TRUE(PasDeMarche(E, T, Q, defaults, false));
  ExpectNear(E, XPoint3(0, 50000, 168000));
  ExpectNear(T, XPoint3(0, 1050000, 168000));
  // Option: the eye stays, only the aim turns.
  E = XPoint3(0, 0, 168000);
  T = XPoint3(1000000, 0, 168000);
  ASSERT_TRUE(PasDeMarche(E, T, Q, defaults, true));
  ExpectNear(E, XPoint3(0, 0, 168000));
  ExpectNear(T, XPoint3(0, 1000000, 168000));
  // Fixed target with Option: nothing moves.
  ReglagesMarche fixed = defaults;
  fixed.fixedTarget = true;
  ASSERT_TRUE(PasDeMarche(E, T, Q, fixed, true));
  ExpectNear(T, XPoint3(0, 1000000, 168000));

  // Looking straight down clicked at the centre: the horizontal step vanishes; a step of 0 too.
  struct Refused {
    const char* what;
    XPoint3 Q;
    double step;
  };
  for (const Refused& r : {Refused{"vertical direction", XPoint3(0, 0, 0), 50000}, Refused{"zero step", Q, 0}}) {
    XPoint3 eye(0, 0, 168000);
    XPoint3 target(0, 0, 0);
    ReglagesMarche s = defaults;
    s.step = r.step;
    if (r.step == 0)
      target = XPoint3(1000000, 0, 168000);
    const XPoint3 eyeBefore = eye;
    const XPoint3 targetBefore = target;
    EXPECT_FALSE(PasDeMarche(eye, target, r.Q, s, false)) << r.what;
    EXPECT_EQ(eye, eyeBefore) << r.what;
    EXPECT_EQ(target, targetBefore) << r.what;
  }
}

TEST(VueCalculs, PlanesThroughPoints)
{
  XPoint3 origin(5, 5, 5);
  XVecteur3 normal(1, 1, 1);
  ASSERT_TRUE(PlanTroisPoints(XPoint3(1000, 0, 0), XPoint3(0, 1000, 0), XPoint3(0, 0, 0), &origin, &normal));
  EXPECT_EQ(origin, XPoint3(0, 0, 0));
  EXPECT_GT(normal.z, 0);
  EXPECT_DOUBLE_EQ(normal.x, 0);
  EXPECT_FALSE(PlanTroisPoints(XPoint3(0, 0, 0), XPoint3(1000, 1000, 0), XPoint3(2000, 2000, 0), &origin, &normal));
  EXPECT_EQ(origin, XPoint3(0, 0, 0));

  // The plane through a line of the plan perpendicular to it faces the viewer (from +y here).
  XVecteur3 n;
  ASSERT_TRUE(NormalePerpendiculaire(XVecteur3(0, 0, 1000), XPoint3(0, 0, 0), XPoint3(100, 0, 0),
                                     XVecteur3(0, 1, 0), &n));
  ExpectNear(XPoint3(0, 0, 0) + n, XPoint3(0, 1, 0));
  ASSERT_TRUE(NormalePerpendiculaire(XVecteur3(0, 0, 1000), XPoint3(0, 0, 0), XPoint3(100, 0, 0),
                                     XVecteur3(0, -1, 0), &n));
  ExpectNear(XPoint3(0, 0, 0) + n, XPoint3(0, -1, 0));
  EXPECT_FALSE(NormalePerpendiculaire(XVecteur3(0, 0, 1000), XPoint3(3, 3, 0), XPoint3(3, 3, 0),
                                      XVecteur3(0, 1, 0), &n));
}
