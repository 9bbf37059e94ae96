// Point-set functions: normals, centroids, boxes, cuts and the four-corner face tests.
#include "foundation/PointSet.h"

#include "foundation/XPlan.h"

#include "AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Frames and products here are exact to rounding.
constexpr double kTight = 1e-12;

// Each test starts with an empty anomaly report and the tolerances the running engine uses.
class PointSets : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The tolerances are static and shared with the other tests of the process, so they are saved
    // before the Init calls change them.
    savedEcart_ = XPlan::fEcart;
    savedEpsilon_ = PVX::epsilon;
    XPlan::InitEcart(0.1);
    PVX::InitEpsilon(2.0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override
  {
    XPlan::fEcart = savedEcart_;
    PVX::epsilon = savedEpsilon_;
  }

  // The report must hold exactly one row, so a test that provokes a second anomaly has to clear it
  // first. A failed ASSERT leaves only this helper, not the calling test.
  static void ExpectOnlyAnomaly(int32_t reference, int32_t line, int32_t occurrences = 1)
  {
    auto const rows = ReadAnomalyReport();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reference, reference);
    EXPECT_EQ(rows[0].line, line);
    EXPECT_EQ(rows[0].occurrences, occurrences);
    EXPECT_EQ(rows[0].file, "Source/S2/Pers/S/PtVecBDD");
    EXPECT_EQ(rows[0].className, "Fonc. Pnt3");
  }

private:
  double savedEcart_ = 0.0;
  double savedEpsilon_ = 0.0;
};

using Quad = std::array<XPoint3, 4>;

Quad const kSquare = {XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0)};
// The middle corners are exchanged, so the sides a-b and c-d are the diagonals of the square and
// cross at (0.5, 0.5).
Quad const kBowTie = {XPoint3(0, 0, 0), XPoint3(1, 1, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0)};
// Corner d = (3,1) lies on the same side of the diagonal a-c as b = (4,0), which makes the face
// concave at d.
Quad const kDart = {XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(4, 4, 0), XPoint3(3, 1, 0)};

}  // namespace

TEST_F(PointSets, DistancesAndSwaps)
{
  EXPECT_DOUBLE_EQ(Distance(XPoint3(0, 0, 0), XPoint3(3, 4, 12)), 13.0);
  EXPECT_DOUBLE_EQ(Distance(XPoint2(1, 1), XPoint2(4, 5)), 5.0);
  XPoint3 a(1, 2, 3);
  XPoint3 b(4, 5, 6);
  Swap(a, b);
  EXPECT_EQ(a, XPoint3(4, 5, 6));
  EXPECT_EQ(b, XPoint3(1, 2, 3));
  XVecteur3 u(1, 0, 0);
  XVecteur3 v(0, 1, 0);
  Swap(u, v);
  EXPECT_EQ(u, XVecteur3(0, 1, 0));
  EXPECT_TRUE(EstOrtho(u, v));
  EXPECT_FALSE(EstParallele(u, v));
  // After the swap u is (0,1,0), so the product is 1e-7: not zero, but small enough for the
  // tolerant test.
  EXPECT_TRUE(EstPresqueOrtho(u, XVecteur3(1, 1e-7, 0)));
  EXPECT_FALSE(EstDeMemeSens(u, -u));
}

TEST_F(PointSets, NormalsOfTrianglesQuadrilateralsAndPolygons)
{
  EXPECT_EQ(GetNormal(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0)), XVecteur3(0, 0, 1));
  XPoint3 const square2[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  // The four-corner normal has twice the area as its length, as the product of the diagonals
  // (2,2,0) × (-2,2,0) does: 8 for a square of side 2. GetNormal3 uses three corners and gives 4.
  EXPECT_EQ(GetNormal(square2), XVecteur3(0, 0, 8));
  EXPECT_EQ(GetNormal(square2[0], square2[1], square2[2], square2[3]), XVecteur3(0, 0, 8));
  EXPECT_EQ(GetNormal3(square2), XVecteur3(0, 0, 4));

  // The first three corners are in line and span no plane, so the normal has to come from a later
  // corner: (1,0,0) × (2,1,0) gives (0,0,1).
  XPoint3 const firstAligned[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  EXPECT_EQ(GetNormal(firstAligned, 4), XVecteur3(0, 0, 1));
  // Clockwise seen from above: the normal points down.
  XPoint3 const clockwise[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  EXPECT_EQ(GetNormal(clockwise, 3), XVecteur3(0, 0, -1));
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(PointSets, DegeneratePolygonNormalsRecordTheirAnomaly)
{
  // Four points in line and a count of two both give a zero normal, but under different
  // references, so a caller's mistake in the count can be told from a degenerate shape.
  XPoint3 const line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  EXPECT_TRUE(GetNormal(line, 4).EstVide());
  ExpectOnlyAnomaly(891, 453);

  gBilanPers.RAZGenerale();
  EXPECT_TRUE(GetNormal(line, 2).EstVide());
  ExpectOnlyAnomaly(890, 444);
}

TEST_F(PointSets, MidpointsAndCentroids)
{
  ExpectPoint(Milieu(XPoint3(0, 0, 0), XPoint3(4, -2, 6)), XPoint3(2, -1, 3), kTight);
  ExpectPoint(Milieu(XPoint3(0, 0, 0), XPoint3(3, 0, 0), XPoint3(0, 3, 0)), XPoint3(1, 1, 0), kTight);
  XPoint3 const four[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 8}, {0, 4, 0}};
  ExpectPoint(Milieu(four), XPoint3(2, 2, 2), kTight);
  ExpectPoint(Milieu(four[0], four[1], four[2], four[3]), XPoint3(2, 2, 2), kTight);
  XPoint3 const tri[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
  ExpectPoint(Milieu(tri, 3), XPoint3(1, 1, 0), kTight);
  // One point is a valid set, and its centroid is that point exactly.
  EXPECT_EQ(Milieu(tri, 1), tri[0]);

  // Far from the origin the centroid is taken relative to the first point, so it stays exact.
  XPoint3 const far[3] = {{1e15, 1e15, 0}, {1e15 + 3, 1e15, 0}, {1e15, 1e15 + 3, 0}};
  // 1e15 + 1 is representable in a double, which is why a tolerance of zero can be asked for.
  ExpectPoint(Milieu(far, 3), XPoint3(1e15 + 1, 1e15 + 1, 0), 0.0);
  EXPECT_TRUE(ReadAnomalyReport().empty());

  // An empty set has no centroid: the default point comes back and the anomaly is recorded.
  EXPECT_EQ(Milieu(tri, 0), XPoint3());
  ExpectOnlyAnomaly(885, 203);
}

TEST_F(PointSets, BoxesOfPointSets)
{
  // Each coordinate takes its extreme separately, so a box corner need not be one of the points:
  // (-1,2,0) takes x from the third point, y from the second and z from the first.
  XPoint3 const p[3] = {{1, 5, 0}, {4, 2, 7}, {-1, 3, 2}};
  EXPECT_EQ(MinLasso(p, 3), XPoint3(-1, 2, 0));
  EXPECT_EQ(MaxLasso(p, 3), XPoint3(4, 5, 7));
  EXPECT_EQ(Min(p, 3), XPoint3(-1, 2, 0));
  EXPECT_EQ(Max(p, 3), XPoint3(4, 5, 7));
  EXPECT_EQ(Min(p, 1), p[0]);
  EXPECT_EQ(MinLasso(p[0], p[1], p[2]), XPoint3(-1, 2, 0));
  EXPECT_EQ(MaxLasso(p[0], p[1], p[2]), XPoint3(4, 5, 7));
  EXPECT_EQ(Min(p[0], p[1], p[2]), XPoint3(-1, 2, 0));
  EXPECT_EQ(Max(p[0], p[1], p[2]), XPoint3(4, 5, 7));
  EXPECT_EQ(Min(p[0], p[1], p[2], XPoint3(0, 0, -9)), XPoint3(-1, 0, -9));
  EXPECT_EQ(Max(p[0], p[1], p[2], XPoint3(9, 0, 0)), XPoint3(9, 5, 7));
  EXPECT_EQ(Min(p[0], p[1]), XPoint3(1, 2, 0));
  EXPECT_EQ(Max(p[0], p[1]), XPoint3(4, 5, 7));
  EXPECT_TRUE(ReadAnomalyReport().empty());

  // The type of f picks the overload taking an array and a count; without it the names Min and Max
  // would be ambiguous in the table.
  struct Case {
    XPoint3 (*f)(XPoint3 const*, int32_t);
    int32_t reference;
    int32_t line;
  };
  Case const cases[] = {{Min, 886, 260}, {Max, 887, 313}, {MinLasso, 888, 370}, {MaxLasso, 889, 427}};
  for (Case const& c : cases) {
    // Clearing inside the loop keeps each function's row apart. The array is valid, so the zero
    // count alone causes the anomaly.
    gBilanPers.RAZGenerale();
    EXPECT_EQ(c.f(p, 0), XPoint3());
    ExpectOnlyAnomaly(c.reference, c.line);
  }
}

TEST_F(PointSets, PlaneCutAndAlignment)
{
  XPoint3 const square2[4] = {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}};
  XPlan plane;
  GetPlan(plane, square2, 4);
  // The plane's origin is the centroid of the corners, not the first one, and its normal is
  // brought to length 1000 whatever the size of the face.
  EXPECT_EQ(plane.GetOrigine(), XPoint3(1, 1, 5));
  EXPECT_NEAR(plane.GetNormal().z, 1000.0, 1e-9);

  // The position is a fixed-point fraction with 1048576000 as the whole, the scale Coeff uses:
  // 524288000 is the midpoint, 0 the first point and the whole the second.
  ExpectPoint(Coupe(XPoint3(0, 0, 0), XPoint3(10, 20, 30), 524288000), XPoint3(5, 10, 15), kTight);
  ExpectPoint(Coupe(XPoint3(1, 1, 1), XPoint3(10, 20, 30), 1048576000), XPoint3(10, 20, 30), kTight);
  ExpectPoint(Coupe(XPoint3(1, 1, 1), XPoint3(10, 20, 30), 0), XPoint3(1, 1, 1), kTight);

  EXPECT_TRUE(IsAligne(XPoint3(0, 0, 0), XPoint3(1, 1, 1), XPoint3(2, 2, 2)));
  EXPECT_FALSE(IsAligne(XPoint3(0, 0, 0), XPoint3(1, 1, 1), XPoint3(2, 2, 2.001)));
  // Two coincident points are in line with any third, since they give no direction to compare.
  EXPECT_TRUE(IsAligne(XPoint3(0, 0, 0), XPoint3(0, 0, 0), XPoint3(2, 7, 2)));
  // At a distance of 2000 an offset of 0.0001 still passes and 0.01 does not.
  EXPECT_TRUE(IsPresqueAligne(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(2000, 0.0001, 0)));
  EXPECT_FALSE(IsPresqueAligne(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(2000, 0.01, 0)));
}

TEST_F(PointSets, BowTiesAndConcaveCorners)
{
  struct Case {
    const char* name;
    Quad q;
    bool papillon;
    int16_t concave;
  };
  // LigneConcave answers -1 for a bow tie and 0 when no corner points inwards; an inner corner d
  // gives 1 and an inner corner a gives 2. A corner lying on the diagonal, such as (1,1,0) between
  // (0,0,0) and (2,2,0), is not counted as inner.
  Case const cases[] = {
      {"square", kSquare, false, 0},
      {"bow tie", kBowTie, true, -1},
      {"dart, inner corner d", kDart, false, 1},
      {"dart rotated, inner corner a", {kDart[3], kDart[0], kDart[1], kDart[2]}, false, 2},
      {"corner on a diagonal", {XPoint3(0, 0, 0), XPoint3(2, 0, 0), XPoint3(2, 2, 0), XPoint3(1, 1, 0)}, false, 0},
      // The first three corners give no plane: the face is still judged in its own plane.
      {"first corner doubled", {XPoint3(0, 0, 0), XPoint3(0, 0, 0), XPoint3(2, 0, 0), XPoint3(0, 2, 0)}, false, 0},
      {"first three corners in line", {XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), XPoint3(1, 2, 0)}, false, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EstPapillon(c.q[0], c.q[1], c.q[2], c.q[3]), c.papillon);
    EXPECT_EQ(LigneConcave(c.q[0], c.q[1], c.q[2], c.q[3]), c.concave);
  }
  // The report is not cleared between the cases, so this single row stands for the whole table.
  // Its class name differs from the one ExpectOnlyAnomaly checks, hence the separate comparisons.
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 893);
  EXPECT_EQ(rows[0].line, 536);
  EXPECT_EQ(rows[0].className, "Fonc. groupe XPnt3");
}

TEST_F(PointSets, CoherentQuadrilaterals)
{
  Quad const bigSquare = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
  // A corner raised by 0.05 stays within the tolerance set in SetUp, while the row with a corner
  // raised by 10 does not.
  Quad slightlyRaised = bigSquare;
  slightlyRaised[2].z = 0.05;
  Quad oneCollapsed = bigSquare;
  oneCollapsed[3] = bigSquare[2];
  Quad twoCollapsed = bigSquare;
  twoCollapsed[1] = bigSquare[0];
  twoCollapsed[3] = bigSquare[2];
  struct Case {
    const char* name;
    Quad q;
    int32_t nearSides;
    bool coplanar;
    bool coherent;
  };
  // Coherence needs more than flatness: the dart is coplanar but concave. One collapsed side
  // leaves a usable triangle, whereas two leave only the line from (0,0,0) to (100,100,0), which
  // is still coplanar but no longer a face.
  Case const cases[] = {
      {"square", bigSquare, 0, true, true},
      {"raised corner", {bigSquare[0], bigSquare[1], XPoint3(100, 100, 10), bigSquare[3]}, 0, false, false},
      {"within the plane tolerance", slightlyRaised, 0, true, true},
      {"dart", kDart, 0, true, false},
      {"one corner on the next", oneCollapsed, 1, true, true},
      {"second corner on the first", {bigSquare[0], bigSquare[0], bigSquare[2], bigSquare[3]}, 1, true, true},
      {"third corner on the second", {bigSquare[0], bigSquare[1], bigSquare[1], bigSquare[3]}, 1, true, true},
      {"two sides collapsed", twoCollapsed, 2, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetNombreProche(c.q.data()), c.nearSides);
    EXPECT_EQ(IsPresqueCoplanaire(c.q.data()), c.coplanar);
    EXPECT_EQ(IsCoherent(c.q.data()), c.coherent);
  }
  // Three aligned corners give no plane, which counts as coplanar.
  EXPECT_TRUE(EstPresqueCoplanaire(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), XPoint3(5, 5, 5)));
  // The fourth point is 0.2 off the plane z = 0 of the first three, beyond the tolerance that let
  // 0.05 pass.
  EXPECT_FALSE(EstPresqueCoplanaire(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0), XPoint3(5, 5, 0.2)));
}
