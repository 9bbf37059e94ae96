// Frames and planes with a 2-D frame: the horizontal-X rule, plane coordinates both ways, plane
// tests, and the crossing and flattening of faces.
#include "foundation/PlanProj.h"

#include "AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Frames and products here are exact to rounding.
constexpr double kTight = 1e-12;

// Every test starts with an empty anomaly report and the tolerances of a running engine.
class Frames : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Both tolerances are static and outlive the test, so they are saved before the Init calls
    // overwrite them.
    savedEcart_ = XPlan::fEcart;
    savedEpsilon_ = PVX::epsilon;
    XPlan::InitEcart(0.1);
    PVX::InitEpsilon(2.0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override
  {
    // The saved values are assigned directly, which restores them exactly whatever the Init
    // functions compute from their arguments.
    XPlan::fEcart = savedEcart_;
    PVX::epsilon = savedEpsilon_;
  }

  // The normal is handed over at its given length, since several tests check that the frame keeps
  // it unscaled.
  static PlanProj Plane(XPoint3 const& o, XVecteur3 const& n)
  {
    PlanProj p;
    p.Init(o, n);
    return p;
  }

private:
  double savedEcart_ = 0.0;
  double savedEpsilon_ = 0.0;
};

}  // namespace

TEST_F(Frames, XIsHorizontalAndYCompletesARightHandedFrame)
{
  // For a sloping normal, X is (0,0,1) × n and Y is n × X. With n = (1,2,2), X is (-2,1,0) and Y
  // is (-2,-4,5). A vertical normal makes the first product zero, so X is then (1,0,0) facing up
  // and (-1,0,0) facing down. The axes are not unit vectors: a normal of length 2 gives a Y of
  // length 2.
  struct Case {
    const char* name;
    XVecteur3 n;
    XVecteur3 x, y;  // expected, worked out by hand
  };
  Case const cases[] = {
      {"up", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"down", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {"up, long normal", {0, 0, 2}, {1, 0, 0}, {0, 2, 0}},
      {"front elevation", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"side elevation", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"oblique, facing up", {1, 2, 2}, {-2, 1, 0}, {-2, -4, 5}},
      {"oblique, facing down", {0, 3, -4}, {-3, 0, 0}, {0, 12, 9}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PlanProj const p = Plane(XPoint3(5, 6, 7), c.n);
    EXPECT_EQ(p.GetZ(), c.n);
    EXPECT_EQ(p.GetNormal(), c.n);
    ExpectVec(p.GetX(), c.x, kTight);
    ExpectVec(p.GetY(), c.y, kTight);
    // These two are compared exactly, without the tolerance: X has no height at all, and here its
    // integer components cancel, as in -2·1 + 1·2 = 0.
    EXPECT_EQ(p.GetX().z, 0.0);
    EXPECT_EQ(p.GetX() * c.n, 0.0);
    // X × Y runs along the normal.
    XVecteur3 const xy = p.GetX() ^ p.GetY();
    // Being parallel would also accept a left-handed frame; the positive product rules out the
    // opposite direction.
    EXPECT_TRUE(xy.EstParallele(c.n) && xy * c.n > 0.0);
    EXPECT_FALSE(p.EstVide());
  }

  PlanProj const fresh;
  EXPECT_EQ(fresh.GetOrigine(), XPoint3(0, 0, 0));
  EXPECT_EQ(fresh.GetZ(), XVecteur3(0, 0, 1));
  EXPECT_EQ(fresh.GetX(), XVecteur3(1, 0, 0));
  EXPECT_EQ(fresh.GetY(), XVecteur3(0, 1, 0));
}

TEST_F(Frames, PlaneCoordinatesAreDistancesAlongTheUnitAxes)
{
  // The lengths of the expected axes for the normal (1,2,2): X = (-2,1,0) has length √5, Y =
  // (-2,-4,5) has √45, and the normal itself has 3.
  double const r5 = std::sqrt(5.0), r45 = std::sqrt(45.0);
  XVecteur3 const xHat(-2 / r5, 1 / r5, 0), yHat(-2 / r45, -4 / r45, 5 / r45), nHat(1 / 3.0, 2 / 3.0, 2 / 3.0);
  XPoint3 const o(5, 6, 7);
  struct Case {
    const char* name;
    PlanProj plane;
    XPoint3 model;
    XPoint2 coords;
  };
  // The last model point is built from its answer: 3 along X, -4 along Y and 7 along the normal,
  // of which the 7 must vanish. Seen from below, X points to -x, so x = 3 becomes -3.
  Case const cases[] = {
      {"fresh plane drops z", PlanProj(), {3, 4, 5}, {3, 4}},
      {"seen from below", Plane({0, 0, 0}, {0, 0, -1}), {3, 4, 0}, {-3, 4}},
      {"long normal changes nothing", Plane({0, 0, 0}, {0, 0, 2}), {3, 4, 5}, {3, 4}},
      {"front elevation", Plane({0, 0, 0}, {0, -1, 0}), {3, 9, 4}, {3, 4}},
      {"oblique, off the plane", Plane(o, {1, 2, 2}), o + xHat * 3 + yHat * -4 + nHat * 7, {3, -4}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoint2(c.plane.Converti(c.model), c.coords);
    // Back from the plane: the model point without its distance from the plane.
    XPoint3 const back = c.plane.Converti(c.coords);
    ExpectPoint2(c.plane.Converti(back), c.coords);
    EXPECT_NEAR(c.plane.Distance(back), 0.0, 1e-9);
  }
  EXPECT_EQ(PlanProj().Converti(3, 4), XPoint3(3, 4, 0));
  ExpectPoint(Plane(o, {1, 2, 2}).Converti(XPoint2(3, -4)), o + xHat * 3 + yHat * -4);
}

TEST_F(Frames, InitialisersFromPlanesPointsAndCopies)
{
  PlanProj fromPlane;
  fromPlane.Init(XPlan(XPoint3(1, 2, 3), XVecteur3(0, 0, 1)));
  // The XPlan carries its normal at length 1000 although it was given (0,0,1), and the frame takes
  // it over as it is. The coordinates below are unaffected because the axis lengths are divided
  // out.
  EXPECT_DOUBLE_EQ(fromPlane.GetZ().Norme(), 1000.0);
  ExpectPoint2(fromPlane.Converti(XPoint3(4, 6, -9)), XPoint2(3, 4));

  PlanProj fromPoints;
  fromPoints.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 0, 1));  // normal (1,0,0) × (0,0,1)
  EXPECT_EQ(fromPoints.GetZ(), XVecteur3(0, -1, 0));
  ExpectPoint2(fromPoints.Converti(XPoint3(3, 9, 4)), XPoint2(3, 4));

  PlanProj fromVectors;
  fromVectors.Init(XPoint3(1, 1, 1), XVecteur3(0, 2, 0), XVecteur3(0, 0, 3));
  // The normal is the plain product (0,2,0) × (0,0,3), neither brought to unit length nor to 1000.
  EXPECT_EQ(fromVectors.GetZ(), XVecteur3(6, 0, 0));

  PlanProj copy;
  copy.Init(fromPoints);
  EXPECT_EQ(copy.GetOrigine(), fromPoints.GetOrigine());
  EXPECT_EQ(copy.GetX(), fromPoints.GetX());
  EXPECT_EQ(copy.GetY(), fromPoints.GetY());
  XPlan pl;
  copy.GetPlan(pl);
  // The frame's normal is (0,-1,0); GetPlan hands it on at the XPlan length of 1000.
  ExpectVec(pl.GetNormal(), XVecteur3(0, -1000, 0), 1e-9);
}

TEST_F(Frames, ZeroNormalKeepsAFrameThatDoesNotDivideByZero)
{
  // With no normal, X falls back to (1,0,0) and Y is zero. Only x survives a conversion: 10 - 2
  // gives 8, and the way back gives 2 + 5 = 7 in x with the origin's y and z.
  PlanProj const p = Plane(XPoint3(2, 3, 4), XVecteur3(0, 0, 0));
  EXPECT_TRUE(p.EstVide());
  EXPECT_EQ(p.GetX(), XVecteur3(1, 0, 0));
  EXPECT_TRUE(p.GetY().EstVide());
  EXPECT_EQ(p.Converti(XPoint3(10, 20, 30)), XPoint2(8, 0));
  EXPECT_EQ(p.Converti(5, 7), XPoint3(7, 3, 4));
  PlanProj copy;
  copy.Init(p);
  EXPECT_EQ(copy.Converti(XPoint3(10, 20, 30)), XPoint2(8, 0));
}

TEST_F(Frames, DistancesProjectionsAndPlaneTests)
{
  PlanProj const floor = Plane(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  // Distances come out a thousand times the model length, signed by the side of the normal. A
  // vector is measured by its component along the normal, so (3,0,2) gives 2000.
  EXPECT_DOUBLE_EQ(floor.Distance(XPoint3(0, 0, 7)), 7000.0);
  EXPECT_DOUBLE_EQ(floor.Distance(XPoint3(0, 0, -7)), -7000.0);
  EXPECT_DOUBLE_EQ(floor.Distance(XVecteur3(3, 0, 2)), 2000.0);
  // The point slides along the direction until it meets the plane: from height 4, two steps of
  // (1,0,-2) lead to (3,1,0). The overload with two points takes their difference (1,1,-2) as
  // direction.
  EXPECT_EQ(floor.Projette(XPoint3(1, 1, 4), XVecteur3(1, 0, -2)), XPoint3(3, 1, 0));
  EXPECT_EQ(floor.Projette(XPoint3(1, 1, 4), XPoint3(2, 2, 2)), XPoint3(3, 3, 0));
  EXPECT_TRUE(ReadAnomalyReport().empty());

  PlanProj const raised = Plane(XPoint3(0, 0, 5), XVecteur3(0, 0, 1));
  // A direction parallel to the plane meets it nowhere, so the plane's origin is returned and an
  // anomaly is recorded. The report was checked to be empty before this call, which ties the
  // single row to it.
  EXPECT_EQ(raised.Projette(XPoint3(1, 1, 4), XVecteur3(1, 0, 0)), XPoint3(0, 0, 5));
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 440);

  struct Case {
    const char* name;
    PlanProj other;
    bool egal, parallele, ortho;
  };
  // Equality and parallelism ignore the length and the facing of the normal, and equality also
  // ignores where in the plane the origin lies.
  Case const cases[] = {
      {"same plane, other origin", Plane({9, -4, 0}, {0, 0, 3}), true, true, false},
      {"same plane, facing down", Plane({1, 1, 0}, {0, 0, -1}), true, true, false},
      {"parallel, raised", raised, false, true, false},
      {"vertical", Plane({0, 0, 0}, {1, 0, 0}), false, false, true},
      {"oblique through the origin", Plane({0, 0, 0}, {1, 0, 1}), false, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(floor.IsEgal(c.other), c.egal);
    EXPECT_EQ(floor.EstParallele(c.other), c.parallele);
    EXPECT_EQ(floor.EstOrtho(c.other), c.ortho);
  }
  EXPECT_TRUE(floor.Contient(XPoint3(-8, 3, 0)));
  // Containment has no tolerance: a height of 1e-9 is enough to be outside.
  EXPECT_FALSE(floor.Contient(XPoint3(-8, 3, 1e-9)));
}

TEST_F(Frames, TriedreConvertsAlongItsAxesAndExtractsWithThemAsStored)
{
  // Extrait sums the stored axes weighted by the components, so the images of the three unit
  // vectors are the axes themselves. In each row the third axis is the product of the first two:
  // (1,1,0) × (1,0,0) gives (0,0,-1).
  struct Case {
    const char* name;
    Triedre frame;
    XVecteur3 a1, a2, a3;  // images of (1,0,0), (0,1,0), (0,0,1) by Extrait
  };
  Triedre byU;
  byU.Init(XVecteur3(1, 1, 0));
  Triedre vertical;
  vertical.Init(XVecteur3(0, 0, 1));
  Case const cases[] = {
      {"default", Triedre(), {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"first axis off the y-z plane keeps x as second", byU, {1, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {"first axis in the y-z plane takes its orthogonal", vertical, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVec(c.frame.Extrait(XVecteur3(1, 0, 0)), c.a1, kTight);
    ExpectVec(c.frame.Extrait(XVecteur3(0, 1, 0)), c.a2, kTight);
    ExpectVec(c.frame.Extrait(XVecteur3(0, 0, 1)), c.a3, kTight);
  }

  // Axes of length 2 separate the two operations: Extrait multiplies by that length and doubles
  // the point, while Converti divides it out. The first two axes are also exchanged, so (3,5,-7)
  // becomes (5,3,-7).
  Triedre scaled;
  scaled.Init(XVecteur3(0, 2, 0), XVecteur3(2, 0, 0), XVecteur3(0, 0, 2));
  EXPECT_EQ(scaled.Converti(XPoint3(1, 1, 1)), XPoint3(1, 1, 1));
  EXPECT_EQ(scaled.Extrait(XPoint3(1, 1, 1)), XPoint3(2, 2, 2));
  EXPECT_EQ(scaled.Converti(XVecteur3(3, 5, -7)), XVecteur3(5, 3, -7));
  // The 45° frame: components along unit directions, not an inverse of Extrait.
  ExpectVec(byU.Converti(XVecteur3(2, 0, 0)), XVecteur3(std::sqrt(2.0), 2, 0), kTight);
}

TEST_F(Frames, BipointContourOfTrianglesAndQuadrilaterals)
{
  XPlan const floor(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  struct Case {
    const char* name;
    int32_t n;
    XPoint3 pts[4];
    int32_t result;
    XPoint3 a, b;
  };
  // The ends follow the order of the sides: in the quadrilateral across, the second side meets the
  // plane at (4,0,0) before the last one does at (0,0,0). The five-corner row has storage for only
  // four points, so the count must be refused before any point is read.
  Case const cases[] = {
      {"triangle across", 3, {{0, 0, -1}, {0, 0, 1}, {1, 0, 1}}, 1, {0, 0, 0}, {0.5, 0, 0}},
      {"triangle above", 3, {{0, 0, 1}, {0, 0, 2}, {1, 0, 1}}, 0, {}, {}},
      {"triangle in the plane", 3, {{0, 0, 0}, {4, 0, 0}, {1, 5, 0}}, 0, {}, {}},
      {"triangle with one corner on the plane", 3, {{0, 0, 0}, {2, 0, 1}, {2, 0, -1}}, 1, {0, 0, 0}, {2, 0, 0}},
      {"quadrilateral across", 4, {{0, 0, -2}, {4, 0, -2}, {4, 0, 2}, {0, 0, 2}}, 1, {4, 0, 0}, {0, 0, 0}},
      {"quadrilateral touching along an edge", 4, {{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}}, 1, {0, 0, 0},
       {4, 0, 0}},
      {"five corners refused", 5, {}, 0, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint3 out[2];
    ASSERT_EQ(GetBipointContour(floor, out, c.pts, c.n), c.result);
    // The two ends are compared only on success; the refused rows leave their expected points
    // empty.
    if (c.result == 1) {
      ExpectPoint(out[0], c.a);
      ExpectPoint(out[1], c.b);
    }
  }
}

TEST_F(Frames, FaceAplatieFindsTheTwoEndsOfAFlattenedFace)
{
  struct Case {
    const char* name;
    int32_t n;
    XPoint3 pts[5];
    int32_t result;
    XPoint3 a, b;
  };
  // The first end lies furthest back and the second furthest forward along the direction from the
  // first point to the next distinct one. Points 1 apart count as coincident, so the third row
  // skips (1,0,0), takes its direction from (0,50,0) and starts at (0,-50,0).
  Case const cases[] = {
      {"points along x", 4, {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {20, 0, 0}}, 1, {0, 0, 0}, {20, 0, 0}},
      {"end pushed back on the other side", 4, {{0, 0, 0}, {10, 0, 0}, {-15, 0, 0}, {3, 0, 0}}, 1,
       {-15, 0, 0}, {10, 0, 0}},
      {"coincident start skipped", 4, {{0, 0, 0}, {1, 0, 0}, {0, 50, 0}, {0, -50, 0}}, 1, {0, -50, 0},
       {0, 50, 0}},
      {"real triangle", 3, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0, {}, {}},
      {"all coincident", 3, {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}}, 0, {}, {}},
      {"two points", 2, {{0, 0, 0}, {0, 0, 9}}, 1, {0, 0, 0}, {0, 0, 9}},
      {"two close points", 2, {{0, 0, 0}, {0, 0, 1}}, 0, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint3 out[2];
    ASSERT_EQ(GetFaceAplatie(out, c.pts, c.n), c.result);
    if (c.result == 1) {
      ExpectPoint(out[0], c.a);
      ExpectPoint(out[1], c.b);
    }
  }
  // Refusing a real triangle or coincident points is an ordinary answer and records nothing; the
  // single point below does leave a row.
  EXPECT_TRUE(ReadAnomalyReport().empty());

  XPoint3 const single[1] = {{1, 2, 3}};
  XPoint3 out[2];
  EXPECT_EQ(GetFaceAplatie(out, single, 1), 0);
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 860);
  EXPECT_EQ(rows[0].line, 131);
  EXPECT_EQ(rows[0].file, "Source/S2/Pers/S/Plan");
  EXPECT_EQ(rows[0].className, "Fonc. Plan");
}
