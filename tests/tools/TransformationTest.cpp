// The selection transforms against points computed by hand, and the gestures they refuse.
#include "foundation/PlanProj.h"
#include "foundation/TAngle.h"
#include "tools/Transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds matrices from a command number and up to three points, applies them to sample points and
// compares the results with values worked out by hand. Fixture supplies the horizontal working
// plane and the turn step; a test sets further context fields before the call that reads them.
// Refused gestures are checked through the returned result and an untouched matrix. The last two
// tests cover the number of instances per command and the reference points of copies along an arc,
// which need no matrix.
constexpr double kDeg = kPi / 180.0;

XPoint3 Apply(const TMatrice4& m, XPoint3 p)
{
  m.Transforme(&p, 1);
  return p;
}

void ExpectNear(const XPoint3& p, const XPoint3& q, double tol = 1e-6)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

// The plan view's working plane: z = 0, X along x, Y along y.
struct Fixture {
  PlanProj plan;
  TransformContext context;
  Fixture()
  {
    plan.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1000));
    context.plane = &plan;
    context.rotationStep = 5 * kDeg;
  }
};

}  // namespace

TEST(Transformation, MovesScalesAndMirrorsLandWhereComputed)
{
  Fixture f;
  const XPoint3 a(100, 200, 0);
  const XPoint3 b(400, -100, 50);
  const XVecteur3 v(30, 40, 10);
  struct Case {
    std::uint32_t command;
    XPoint3 in;
    XPoint3 out;
  };
  // b - a is (300, -300, 50), so a + v = (130, 240, 10) moves to (430, -60, 60). Scaled by 2 it
  // lands on (460, -20, 70), by the inverse on (415, -80, 55). The factor is not set here: these
  // rows rely on the default scale in TransformContext.
  const Case cases[] = {
      {9997, a + v, b + v},
      {316, a + v, b + v},
      {11000, a + v, b + v},
      {11010, XPoint3(0, 0, 0), XPoint3(300, -300, 50)},
      // Scaling by 2 about a, a landing on b: a + v goes to b + 2v; its inverse to b + v/2.
      {11005, a + v, b + v * 2.0},
      {11017, a, b},
      {11019, a + v, b + v * 0.5},
      {11020, a + v, b + v * 0.5},
  };
  for (const Case& c : cases) {
    TMatrice4 m;
    ASSERT_EQ(TransformationParCommande(m, c.command, &a, &b, nullptr, f.context), TransformResult::Built)
        << c.command;
    ExpectNear(Apply(m, c.in), c.out);
  }
  // The mirror line runs from (0, 0) to (100, 100): x and y swap, heights stay.
  const XPoint3 m1(0, 0, 0);
  const XPoint3 m2(100, 100, 0);
  for (std::uint32_t command : {11003u, 11016u}) {
    TMatrice4 m;
    ASSERT_EQ(TransformationParCommande(m, command, &m1, &m2, nullptr, f.context), TransformResult::Built);
    // The point is off the line and has its own height, which must survive: the mirror plane holds
    // the line and stands upright.
    ExpectNear(Apply(m, XPoint3(10, 0, 7)), XPoint3(0, 10, 7));
  }
}

TEST(Transformation, TurnsAboutTheirCentres)
{
  Fixture f;
  // 11001: centre c, from a to b, a quarter turn counter-clockwise.
  const XPoint3 c(1000, 1000, 0);
  const XPoint3 a(2000, 1000, 0);
  // b is 2000 from c but a is 1000 from it: b gives just the direction of the turn, and a keeps
  // its own radius, ending at (1000, 2000).
  const XPoint3 b(1000, 3000, 0);
  TMatrice4 m;
  ASSERT_EQ(TransformationParCommande(m, 11001, &a, &b, &c, f.context), TransformResult::Built);
  ExpectNear(Apply(m, a), XPoint3(1000, 2000, 0));
  // 11002: a half-turn about a.
  ASSERT_EQ(TransformationParCommande(m, 11002, &a, nullptr, nullptr, f.context), TransformResult::Built);
  ExpectNear(Apply(m, XPoint3(2100, 1050, 9)), XPoint3(1900, 950, 9));
  // The preset turn of 11007 and 11008.
  ASSERT_EQ(TransformationRotation(m, c, 30 * kDeg, f.context), TransformResult::Built);
  ExpectNear(Apply(m, a), XPoint3(1000 + 1000 * std::cos(30 * kDeg), 1000 + 1000 * std::sin(30 * kDeg), 0));
}

TEST(Transformation, SelectionTurnIsSteppedUnlessTheGridSnaps)
{
  Fixture f;
  f.context.boxCentre = XPoint3(0, 0, 0);
  f.context.firstClick = XPoint3(1000, 0, 0);
  // 47 degrees is not a multiple of the 5-degree step, so the two modes give different answers: 45
  // when stepped, 47 when the grid snaps. The turn starts from firstClick, at angle 0 about
  // boxCentre.
  const XPoint3 b(1000 * std::cos(47 * kDeg), 1000 * std::sin(47 * kDeg), 0);
  const XPoint3 probe(500, 0, 0);
  struct Case {
    bool gridSnap;
    double expected;
  };
  for (const Case& c : {Case{false, 45}, Case{true, 47}}) {
    f.context.gridSnap = c.gridSnap;
    TMatrice4 m;
    ASSERT_EQ(TransformationParCommande(m, 9996, nullptr, &b, nullptr, f.context), TransformResult::Built);
    ExpectNear(Apply(m, probe), XPoint3(500 * std::cos(c.expected * kDeg), 500 * std::sin(c.expected * kDeg), 0));
  }
}

TEST(Transformation, DegenerateGesturesAreRefusedAndLeaveTheMatrix)
{
  Fixture f;
  const XPoint3 a(100, 100, 0);
  // Differs from a in height alone, so the line between them has no direction within the working
  // plane.
  const XPoint3 above(100, 100, 500);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const XPoint3 bad(nan, 0, 0);
  struct Case {
    const char* what;
    std::uint32_t command;
    const XPoint3* a;
    const XPoint3* b;
    double scale;
  };
  // 1e-320 is a subnormal double: it is not zero, but its inverse, about 1e320, overflows to
  // infinity.
  const Case cases[] = {
      {"mirror on one point", 11003, &a, &a, 2},
      {"mirror line along the normal", 11016, &a, &above, 2},
      {"zero scale", 11005, &a, &above, 0},
      {"infinite scale", 11017, &a, &above, std::numeric_limits<double>::infinity()},
      {"inverse of zero", 11019, &a, &above, 0},
      {"inverse past the doubles", 11020, &a, &above, 1e-320},
      {"non-finite point", 11000, &a, &bad, 2},
  };
  for (const Case& c : cases) {
    f.context.scale[0] = c.scale;
    TMatrice4 m;
    // A translation is neither zero nor the identity, so a matrix cleared or reset before the
    // refusal would be noticed.
    m.SetTranslate(1, 2, 3);
    const TMatrice4 before = m;
    EXPECT_EQ(TransformationParCommande(m, c.command, c.a, c.b, nullptr, f.context), TransformResult::Degenerate)
        << c.what;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(m.m[i][j], before.m[i][j]) << c.what;
  }
  TMatrice4 m;
  EXPECT_EQ(TransformationParCommande(m, 4242, &a, &a, nullptr, f.context), TransformResult::NotMine);
}

TEST(Transformation, InstanceCountsByCommand)
{
  for (std::uint32_t command : {11000u, 11001u, 11002u, 11003u, 11005u, 11007u, 11019u})
    EXPECT_EQ(NombreInstances(command, true, 4), 1u) << command;
  for (std::uint32_t command : {316u, 9996u, 9997u, 11015u, 11016u})
    EXPECT_EQ(NombreInstances(command, true, 4), 2u) << command;
  for (std::uint32_t command : {11006u, 11008u, 11010u, 11012u, 11017u, 11020u})
    EXPECT_EQ(NombreInstances(command, true, 4), 4u) << command;
  // With the flag off, the requested 4 has no effect: the same command yields one instance.
  EXPECT_EQ(NombreInstances(11010, false, 4), 1u);
}

TEST(Transformation, ArcPointsLieOnTheCircleThroughA)
{
  // θ = 30 degrees at c from a to b; the copies' reference points at 30 and 60 degrees from a.
  const XPoint3 c(0, 0, 100);
  const XPoint3 a(1000, 0, 100);
  const XPoint3 b(2000 * std::cos(30 * kDeg), 2000 * std::sin(30 * kDeg), 100);
  ArcDeTranslation arc;
  ASSERT_TRUE(InitArcDeTranslation(arc, a, b, c));
  EXPECT_NEAR(arc.theta, 30 * kDeg, 1e-12);
  ExpectNear(arc.Point(0), a);
  ExpectNear(arc.Point(1), XPoint3(1000 * std::cos(30 * kDeg), 1000 * std::sin(30 * kDeg), 100));
  ExpectNear(arc.Point(2), XPoint3(1000 * std::cos(60 * kDeg), 1000 * std::sin(60 * kDeg), 100));
  // Clockwise seen from above, the circle goes the other way.
  const XPoint3 below(1000, -1000, 100);
  ASSERT_TRUE(InitArcDeTranslation(arc, a, below, c));
  ExpectNear(arc.Point(2), XPoint3(0, -1000, 100));

  struct Refused {
    const char* what;
    XPoint3 a, b, c;
  };
  // These have no usable radius or angle: a on the centre gives radius zero, alignment gives angle
  // zero, a half-turn leaves the sense of travel undecided, and b on the centre gives no
  // direction.
  for (const Refused& r : {Refused{"a on the centre", c, b, c}, Refused{"aligned", a, XPoint3(3000, 0, 100), c},
                           Refused{"b opposite", a, XPoint3(-500, 0, 100), c}, Refused{"b on the centre", a, c, c}})
    EXPECT_FALSE(InitArcDeTranslation(arc, r.a, r.b, r.c)) << r.what;
}
