// Planes: rescaled normals, the dead band of the side tests, intersections, clipping and frames.
#include "foundation/XPlan.h"

#include "AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Checks XPlan, an oriented plane held as an origin and a normal that most of its initialisers
// rescale to length 1000. The tests build planes in several ways, then ask for products,
// distances, sides, intersections, clipped polygons and in-plane frames, and compare the answers
// with values worked out by hand or in long double. The sign of the plane product decides the
// side: '__VI' in front, '__CA' behind, '__PA' on the plane or mixed. Degenerate input is followed
// through gBilanPers, whose rows ReadAnomalyReport returns. That report and the tolerance
// XPlan::fEcart are shared by the whole process, so the fixture resets both before each test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Clears the anomaly report and restores the plane tolerance each test may change.
class Planes : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The old tolerance has to be read before InitEcart overwrites it. The value 0.1 then set is
    // the one the containment and Ecarter tests count on.
    saved_ = XPlan::fEcart;
    XPlan::InitEcart(0.1);
    gBilanPers.RAZGenerale();
  }
  // Writes the field directly because InitEcart replaces a negative value with 1.0, while the
  // restore must give back exactly what was there.
  void TearDown() override { XPlan::fEcart = saved_; }

  // The plane z = 0 facing +z. The normal is given with length 5, so a product of 1000 per unit of
  // height shows that the constructor rescaled it.
  static XPlan Floor() { return XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 5)); }

private:
  double saved_ = 0.0;
};

}  // namespace

TEST_F(Planes, InitialisersRescaleTheNormalTo1000)
{
  XPoint3 const o(1, 2, 3);
  struct Case {
    const char* name;
    XPlan plane;
    XVecteur3 direction;  // expected normal direction
  };
  XPlan byUV;
  byUV.Init(o, XVecteur3(2, 0, 0), XVecteur3(0, 3, 0));
  XPlan byPointsAndVector;
  // (0,0,7) x (0,3,0) = (-21,0,0), so the expected direction is -x. Swapping the factors would
  // turn the plane round.
  byPointsAndVector.Init(o, XPoint3(1, 5, 3), XVecteur3(0, 0, 7));  // v x (b - a)
  XPlan byThree(o, XPoint3(2, 2, 3), XPoint3(1, 3, 3));
  XPlan fromArray;
  // The edges from the first corner are (0,0,1) and (1,0,0), whose cross product is (0,1,0). The
  // order of the corners therefore fixes which way the plane faces.
  XPoint3 const tri[3] = {o, XPoint3(1, 2, 4), XPoint3(2, 2, 3)};
  fromArray.Init(tri);
  Case const cases[] = {
      {"point and normal", XPlan(o, XVecteur3(0, 0.002, 0)), {0, 1, 0}},
      {"two vectors", byUV, {0, 0, 1}},
      {"two points and a vector", byPointsAndVector, {-1, 0, 0}},
      {"three points", byThree, {0, 0, 1}},
      {"array", fromArray, {0, 1, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.plane.GetNormal().Norme(), 1000.0, 1e-9);
    ExpectVec(c.plane.GetNormal(), c.direction * 1000.0);
    // Exact equality is wanted here: the first point given becomes the origin without any
    // rounding.
    EXPECT_EQ(c.plane.GetOrigine(), o);
  }
}

TEST_F(Planes, PlaneProductIsAThousandTimesTheSignedDistance)
{
  XPlan const floor = Floor();
  ExpectVec(floor.GetNormal(), XVecteur3(0, 0, 1000));
  // The normal has length 1000, so a height of 2 gives 1000 * 2 = 2000. Distance and
  // DistanceAlgebrique divide that factor out again.
  EXPECT_DOUBLE_EQ(floor * XPoint3(0, 0, 2), 2000.0);
  EXPECT_DOUBLE_EQ(floor.Distance(XPoint3(7, 8, -2)), 2.0);
  EXPECT_DOUBLE_EQ(floor.DistanceAlgebrique(XPoint3(7, 8, -2)), -2.0);
  EXPECT_EQ(floor.Sens(XPoint3(0, 0, 2)), 1);
  EXPECT_EQ(floor.Voir(XPoint3(0, 0, 2)), '__VI');
  // A vector has no position, so its product ignores the origin and is just normal times vector:
  // 1000 * -3.
  EXPECT_DOUBLE_EQ(floor * XVecteur3(1, 1, -3), -3000.0);
  // A move of at most 2 along each axis changes the product by at most 2000 here.
  EXPECT_DOUBLE_EQ(floor * 2.0, 2000.0);
  // The normal (3,-4,0) becomes (600,-800,0). GetPosDelta adds up absolute values, 600 * 1 + 800 *
  // 1, so opposite signs do not cancel, and the 9 along z counts for nothing because the normal
  // has no z part.
  EXPECT_DOUBLE_EQ(XPlan(XPoint3(), XVecteur3(3, -4, 0)).GetPosDelta(XVecteur3(1, 1, 9)), 600 + 800);

  // An oblique plane checked against the distance computed in long double.
  XPlan const oblique(XPoint3(1, -2, 3), XVecteur3(1, 2, 2));
  XPoint3 const p(10, 20, -30);
  // Works out to (9 + 44 - 66) / 3 = -13/3. The 3 is the length of (1,2,2), so the reference value
  // never uses the rescaled normal.
  long double const d = ((10.0L - 1) * 1 + (20.0L + 2) * 2 + (-30.0L - 3) * 2) / 3.0L;
  EXPECT_NEAR(oblique.DistanceAlgebrique(p), double(d), 1e-12);
  EXPECT_NEAR(oblique * p, double(d * 1000), 1e-9);
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(Planes, SideTestsHaveADeadBandOnTheProduct)
{
  XPlan floor = Floor();
  struct Case {
    double z;
    int16_t sens;
    int32_t voir;
  };
  // Each product is 1000 * z. 0.0009 still counts as on the plane and 0.002 does not, and the band
  // is the same on both sides.
  Case const cases[] = {
      {0.0000005, 0, '__PA'},  // product 0.0005
      {0.000002, 1, '__VI'},
      {-0.000002, -1, '__CA'},
      {-0.0000009, 0, '__PA'},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(floor.Sens(XPoint3(0, 0, c.z)), c.sens) << c.z;
    EXPECT_EQ(floor.Voir(XPoint3(0, 0, c.z)), c.voir) << c.z;
    EXPECT_EQ(floor.Contient(XPoint3(0, 0, c.z)), c.sens == 0) << c.z;
    // The vector overload can share the expected code because this plane passes through (0,0,0),
    // where a point and the vector to it have the same product.
    EXPECT_EQ(floor.Voir(XVecteur3(0, 0, c.z)), c.voir) << c.z;
  }
  // With a unit normal the same dead band is a thousand times wider in distance.
  floor.Normer();
  EXPECT_NEAR(floor.GetNormal().Norme(), 1.0, 1e-15);
  EXPECT_EQ(floor.Sens(XPoint3(0, 0, 0.0009)), 0);
  EXPECT_EQ(floor.Sens(XPoint3(0, 0, 0.0011)), 1);
}

TEST_F(Planes, NearContainmentUsesTheClassTolerance)
{
  XPlan const floor = Floor();
  struct Case {
    double z;
    bool presque;
    bool presqueC;
  };
  // With fEcart at 0.1, ContientPresque accepts distances up to 0.1 and ContientPresqueC up to
  // twice that, both limits included and on either side of the plane. A NaN height is refused by
  // both.
  Case const cases[] = {
      {0.1, true, true},
      {-0.1000001, false, true},
      {0.2, false, true},
      {0.2000001, false, false},
      {kNaN, false, false},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(floor.ContientPresque(XPoint3(5, 5, c.z)), c.presque) << c.z;
    EXPECT_EQ(floor.ContientPresqueC(XPoint3(5, 5, c.z)), c.presqueC) << c.z;
  }
  // Two points within tolerance, then one just outside, then a NaN. The calls below choose a count
  // and a start so that each of them in turn decides the answer.
  XPoint3 const pts[] = {{0, 0, 0.05}, {1, 0, -0.1}, {2, 0, 0.1000001}, {0, 0, kNaN}};
  EXPECT_TRUE(floor.ContientPresque(2, pts));
  EXPECT_FALSE(floor.ContientPresque(3, pts));
  EXPECT_FALSE(floor.ContientPresque(1, pts + 3));
  // With a zero or negative count there is no point to refuse, so the answer is true and the array
  // is not consulted.
  EXPECT_TRUE(floor.ContientPresque(0, pts));
  EXPECT_TRUE(floor.ContientPresque(-1, pts));

  // A negative tolerance falls back to 1.0, neither to 0 nor to the previous 0.1.
  XPlan::InitEcart(-3);
  EXPECT_EQ(XPlan::fEcart, 1.0);
  XPlan::InitEcart(0.25);
  EXPECT_EQ(XPlan::fEcart, 0.25);
}

TEST_F(Planes, DegenerateInitialisersGiveAnEmptyPlaneOrTheFallbacks)
{
  // Both edges run along (1,1,1), so their cross product is zero and the plane has no normal.
  // EstVide reports exactly that state.
  XPlan aligned(XPoint3(0, 0, 0), XPoint3(1, 1, 1), XPoint3(2, 2, 2));
  EXPECT_TRUE(aligned.EstVide());
  EXPECT_TRUE(XPlan().EstVide());

  // Init4 takes the next triple of corners when the first three are aligned.
  XPoint3 const quad[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  XPlan plane;
  // Corners 0, 1 and 2 lie on the x axis. Corners 1, 2 and 3 give (1,0,0) x (1,1,0) = (0,0,1), and
  // the origin moves to corner 1 along with the triple.
  plane.Init4(quad);
  EXPECT_EQ(plane.GetOrigine(), quad[1]);
  ExpectVec(plane.GetNormal(), XVecteur3(0, 0, 1000));
  XPoint3 const twoAligned[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  plane.Init4(twoAligned);
  EXPECT_TRUE(plane.EstVide());
  // Corners 1 and 2 coincide, so the triples 0-1-2 and 1-2-3 both give a zero normal. Starting
  // from corner 2, the edges to corners 3 and 0 give (1,0,0) x (-1,1,0) = (0,0,1), which matches
  // the origin and normal expected below.
  XPoint3 const lastChance[4] = {{0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  plane.Init4(lastChance[0], lastChance[1], lastChance[2], lastChance[3]);
  EXPECT_EQ(plane.GetOrigine(), lastChance[2]);
  ExpectVec(plane.GetNormal(), XVecteur3(0, 0, 1000));

  // Clearing keeps the origin; the empty plane then answers distance 0 and records the anomalies.
  plane.Init();
  EXPECT_TRUE(plane.EstVide());
  EXPECT_EQ(plane.GetOrigine(), lastChance[2]);
  EXPECT_EQ(plane.Distance(XPoint3(1, 2, 3)), 0.0);
  EXPECT_EQ(plane.DistanceAlgebrique(XPoint3(1, 2, 3)), 0.0);
  // A second Distance call on the empty plane. It must raise the occurrence count of the existing
  // row, not add a third row.
  EXPECT_EQ(plane.Distance(XPoint3(4, 2, 3)), 0.0);
  auto const rows = ReadAnomalyReport();
  // ASSERT stops the test here if a row is missing, so the indexing below cannot run past the
  // vector. The two rows also show that building the empty planes above recorded nothing.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].reference, 864);
  EXPECT_EQ(rows[0].line, 1792);
  EXPECT_EQ(rows[0].occurrences, 2);
  EXPECT_EQ(rows[1].reference, 865);
  EXPECT_EQ(rows[1].line, 1804);
  EXPECT_EQ(rows[1].file, "Source/S2/Pers/S/PlanLX");
  EXPECT_EQ(rows[1].className, "XPlan");
}

TEST_F(Planes, FourPointInitialiserIgnoresTheFourthPointAndRecordsItsUse)
{
  XPlan plane;
  // (9,9,9) is well off the plane z = 0, so a fourth point with any influence would tilt the
  // expected normal.
  plane.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0), XPoint3(9, 9, 9));
  ExpectVec(plane.GetNormal(), XVecteur3(0, 0, 1000));
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 438);
  EXPECT_EQ(rows[0].line, 1370);
}

TEST_F(Planes, PointListInitialiserKeepsThePolygonNormalAsItIs)
{
  XPoint3 const square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  XPlan plane;
  // The origin is the middle of the corners, not the first one, and the normal keeps length 4.
  // Products on such a plane are 4 times the distance, so a dead band set on the product reaches
  // 250 times further than on a plane rescaled to 1000.
  plane.Init(square, 4);
  EXPECT_EQ(plane.GetOrigine(), XPoint3(1, 1, 0));
  ExpectVec(plane.GetNormal(), XVecteur3(0, 0, 4));
  EXPECT_DOUBLE_EQ(plane * XPoint3(0, 0, 1), 4.0);
}

TEST_F(Planes, IntersectionOfALineAndThePlane)
{
  XPlan const floor = Floor();
  // The height 5 falls by 1 per step, so five steps of (1,1,-1) lead from (1,2,5) to (6,7,0).
  ExpectPoint(floor.Intersection(XPoint3(1, 2, 5), XVecteur3(1, 1, -1)), XPoint3(6, 7, 0));
  // The direction is (2,0,-2) and the plane is met after two steps, beyond the second point: the
  // two points define a whole line, not a segment.
  ExpectPoint(floor.Intersection(XPoint3(0, 0, 4), XPoint3(2, 0, 2)), XPoint3(4, 0, 0));
  ExpectPoint(floor.IntersectionI(XPoint3(0, 0, 4), XPoint3(2, 0, 2)), XPoint3(4, 0, 0));
  EXPECT_TRUE(ReadAnomalyReport().empty());

  // A line parallel to the plane: the origin, and the anomaly.
  XPlan const shifted(XPoint3(3, 3, 0), XVecteur3(0, 0, 1));
  EXPECT_EQ(shifted.Intersection(XPoint3(0, 0, 5), XVecteur3(1, 0, 0)), XPoint3(3, 3, 0));
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 440);
  EXPECT_EQ(rows[0].line, 2235);
  // The unchecked form answers no number instead.
  EXPECT_TRUE(std::isnan(shifted.IntersectionC(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)).x));
}

TEST_F(Planes, SegmentAndLineCrossings)
{
  XPlan const floor = Floor();
  struct Case {
    XPoint3 a, b;
    bool segment;
    bool line;
    XPoint3 at;
  };
  // IntersecS needs the crossing between the end points, ends included, whereas Intersec extends
  // the line both ways. In the fourth case the heights -1 and 1 put the crossing halfway, at
  // (3,1,0). A line lying in the plane counts as no crossing for either method.
  Case const cases[] = {
      {{0, 0, 1}, {0, 0, 3}, false, true, {0, 0, 0}},
      {{0, 0, -1}, {0, 0, 3}, true, true, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 3}, true, true, {0, 0, 0}},
      {{2, 0, -1}, {4, 2, 1}, true, true, {3, 1, 0}},
      {{0, 0, 1}, {5, 0, 1}, false, false, {}},   // parallel
      {{0, 0, 0}, {5, 0, 0}, false, false, {}},   // in the plane
      {{0, 0, -3}, {0, 0, -1}, false, true, {0, 0, 0}},
  };
  for (Case const& c : cases) {
    XPoint3 out(9, 9, 9);
    EXPECT_EQ(floor.IntersecS(c.a, c.b, out), c.segment);
    // The output point is compared only after a positive answer; what it holds otherwise is not
    // part of the contract tested here.
    if (c.segment)
      ExpectPoint(out, c.at);
    XPoint3 lineOut;
    EXPECT_EQ(floor.Intersec(c.a, c.b, lineOut), c.line);
    if (c.line)
      ExpectPoint(lineOut, c.at);
  }
  // The crossing test of the dead band: a segment ending on the plane does not cross it.
  EXPECT_TRUE(floor.IntersecteS(XPoint3(0, 0, -1), XPoint3(0, 0, 1)));
  // IntersecS accepts this same segment in the table above, so the two methods are not
  // interchangeable when an end touches the plane.
  EXPECT_FALSE(floor.IntersecteS(XPoint3(0, 0, 0), XPoint3(0, 0, 1)));
  EXPECT_FALSE(floor.IntersecteS(XPoint3(0, 0, 2), XPoint3(0, 0, 1)));
}

TEST_F(Planes, ProjetteDropsThePointOrthogonally)
{
  XPlan const oblique(XPoint3(1, 1, 1), XVecteur3(1, 1, 1));
  XPoint3 const p(4, -2, 7);
  // The offsets (3,-3,6) add up to 6, which spread over three equal axes is a step of 2 on each:
  // (4,-2,7) lands on (2,-4,5).
  XPoint3 const q = oblique.Projette(p);
  // Independent: p minus its distance along the unit normal.
  long double const s = ((4.0L - 1) + (-2.0L - 1) + (7.0L - 1)) / 3.0L;
  ExpectPoint(q, XPoint3(double(4 - s), double(-2 - s), double(7 - s)));
  EXPECT_NEAR(oblique.Distance(q), 0.0, 1e-12);
}

TEST_F(Planes, VoirOfSeveralPoints)
{
  XPlan const floor = Floor();
  XPoint3 const front(0, 0, 1);
  XPoint3 const behind(0, 0, -1);
  XPoint3 const on(5, 5, 0);
  struct Case {
    XPoint3 p[4];
    int32_t code;
  };
  // Points on the plane have no vote. The rest must agree on one side; a mixture gives '__PA', and
  // so does having no voter at all.
  Case const cases[] = {
      {{front, on, on, on}, '__VI'},
      {{front, behind, on, on}, '__PA'},
      {{on, on, on, on}, '__PA'},
      {{behind, on, behind, behind}, '__CA'},
      {{front, front, front, behind}, '__PA'},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(floor.Voir(4, c.p), c.code);
    // The overload without a count reads four points, so the array passed to it must hold at least
    // four.
    EXPECT_EQ(floor.Voir(c.p), c.code);
  }
  XPoint3 const two[2] = {front, on};
  EXPECT_EQ(floor.Voir(2, two), '__VI');
  EXPECT_EQ(floor.Voir(0, two), '__PA');
}

TEST_F(Planes, OrientationAndAdjustment)
{
  XPoint3 const above(0, 0, 3);
  XPoint3 const below(0, 0, -3);
  struct Case {
    int16_t s;
    int32_t side;
    bool inverted;
  };
  // The first value is the side the reference is on now, the second the side wanted. The plane
  // turns round only when they disagree: 1 with '__CA' or -1 with '__VI'. A reference on the
  // plane, or a request for '__PA', changes nothing.
  Case const cases[] = {
      {1, '__CA', true}, {1, '__VI', false}, {-1, '__VI', true},
      {-1, '__CA', false}, {0, '__VI', false}, {1, '__PA', false},
  };
  for (Case const& c : cases) {
    XPlan p = Floor();
    p.Orienter(c.s, c.side);
    EXPECT_EQ(p.GetNormal().z < 0, c.inverted) << c.s << " " << c.side;
  }
  // From here each call starts from the orientation the previous one left, so the order matters.
  // The final Inverser undoes the downward turn made by MakeVisi with (0,0,-1).
  XPlan p = Floor();
  p.Orienter(above, '__CA');
  EXPECT_EQ(p.Voir(above), '__CA');
  p.Orienter(XVecteur3(0, 0, 1), '__VI');
  EXPECT_EQ(p.Voir(above), '__VI');
  p.MakeCach(above);
  EXPECT_EQ(p.Voir(above), '__CA');
  p.MakeVisi(above);
  EXPECT_EQ(p.Voir(above), '__VI');
  p.MakeVisi(XVecteur3(0, 0, -1));
  EXPECT_EQ(p.Voir(below), '__VI');
  p.Inverser();
  EXPECT_EQ(p.Voir(above), '__VI');

  // AjusterVI moves the plane onto a point behind it, and leaves it for a point in front.
  XPlan q = Floor();
  EXPECT_EQ(q.AjusterVI(above), 1);
  EXPECT_EQ(q.GetOrigine(), XPoint3());
  // The answer is the side before the move, hence -1 although the point lies on the plane
  // afterwards.
  EXPECT_EQ(q.AjusterVI(below), -1);
  EXPECT_EQ(q.GetOrigine(), below);
  EXPECT_EQ(q.Sens(below), 0);

  // AjusterCA puts a point in front (or on) 0.01 behind the plane.
  XPlan r = Floor();
  EXPECT_EQ(r.AjusterCA(above), 1);
  // The origin is now at height 3.01, so the point at 3 has a product of about -10, well outside
  // the dead band.
  EXPECT_EQ(r.Sens(above), -1);
  ExpectPoint(r.GetOrigine(), XPoint3(0, 0, 3.01));
  EXPECT_EQ(r.AjusterCA(below), -1);
  ExpectPoint(r.GetOrigine(), XPoint3(0, 0, 3.01));

  XPlan e = Floor();
  // EcarterP and EcarterM shift the origin by fEcart along and against the normal: 0.1 once
  // forward and twice back ends at -0.1. Ecarter takes the distance itself, not multiplied by the
  // normal's length, so -2 leads to -2.1.
  e.EcarterP();
  ExpectPoint(e.GetOrigine(), XPoint3(0, 0, 0.1));
  e.EcarterM();
  e.EcarterM();
  ExpectPoint(e.GetOrigine(), XPoint3(0, 0, -0.1));
  e.Ecarter(-2);
  ExpectPoint(e.GetOrigine(), XPoint3(0, 0, -2.1));
}

TEST_F(Planes, OrientedInitialisersLeaveNoCornerBehind)
{
  // A tilted triangle; the fourth corner lies behind its plane.
  XPoint3 const p[4] = {{0, 0, 0}, {10, 0, 1}, {0, 10, 1}, {10, 10, -5}};
  XPoint3 const reference(0, 0, 100);
  for (int32_t side : {'__VI', '__CA'}) {
    XPlan plane;
    // The plane of the first three corners has normal (-10,-10,100) and gives the fourth corner
    // -700, so facing the reference it would leave that corner behind. The plane through corners
    // 0, 1 and 3, with normal (-10,60,100), gives corner 2 a positive 700 and still faces the
    // reference.
    plane.Init(p, reference, side);
    for (XPoint3 const& c : p)
      EXPECT_GE(plane.Sens(c), 0);
    if (side == '__VI') {
      EXPECT_EQ(plane.Voir(reference), '__VI');
    }
  }
  XPlan visible;
  visible.InitVI(p, 4, reference);
  EXPECT_EQ(visible.Voir(reference), '__VI');
  for (XPoint3 const& c : p)
    EXPECT_GE(visible.Sens(c), 0);
}

TEST_F(Planes, ExactParallelAndPerpendicularTests)
{
  XPlan const floor = Floor();
  // Opposite normals count as parallel. There is no tolerance: the 1e-9 tilt in the next check is
  // enough to refuse.
  EXPECT_TRUE(floor.EstParallele(XPlan(XPoint3(4, 4, 4), XVecteur3(0, 0, -2))));
  EXPECT_FALSE(floor.EstParallele(XPlan(XPoint3(4, 4, 4), XVecteur3(0, 1e-9, 1))));
  // Orthogonal here means perpendicular to the plane, that is, parallel to its normal in either
  // direction.
  EXPECT_TRUE(floor.EstOrtho(XVecteur3(0, 0, -3)));
  EXPECT_FALSE(floor.EstOrtho(XVecteur3(1e-9, 0, 1)));
}

TEST_F(Planes, CacherKeepsTheFrontPartOfAPolygon)
{
  XPlan const frontBelowY1(XPoint3(0, 1, 0), XVecteur3(0, -1, 0));
  XPoint3 square[6] = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 2, 0}};
  // Cacher clips in place and answers the new corner count. The last argument is the room in the
  // array, which may exceed the current count because a cut can add a corner.
  ASSERT_EQ(frontBelowY1.Cacher(square, 4, 6), 4);
  XPoint3 const expected[4] = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}};
  for (int i = 0; i < 4; ++i)
    ExpectPoint(square[i], expected[i]);

  // A triangle with one corner cut off becomes a quadrilateral.
  XPlan const frontBelowX1(XPoint3(1, 0, 0), XVecteur3(-1, 0, 0));
  XPoint3 tri[5] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  // The corner (2,0,0) is replaced by two crossings, (1,0,0) and (1,1,0), so three corners become
  // four, in the original order.
  ASSERT_EQ(frontBelowX1.Cacher(tri, 3, 5), 4);
  XPoint3 const cut[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}};
  for (int i = 0; i < 4; ++i)
    ExpectPoint(tri[i], cut[i]);

  // Corners on the plane are kept and add no crossing; a polygon wholly behind vanishes.
  XPoint3 touching[4] = {{1, 0, 0}, {0, 0, 0}, {1, 5, 0}};
  EXPECT_EQ(frontBelowX1.Cacher(touching, 3, 4), 3);
  XPoint3 behind[3] = {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}};
  EXPECT_EQ(frontBelowX1.Cacher(behind, 3, 3), 0);
  EXPECT_EQ(frontBelowX1.Cacher(behind, 0, 3), 0);
}

TEST_F(Planes, CacherRefusesWhatDoesNotFitAndLeavesThePolygonAlone)
{
  // A triangle with one corner cut off needs four points; a square cut across needs four too.
  XPlan const frontBelowX1(XPoint3(1, 0, 0), XVecteur3(-1, 0, 0));
  XPoint3 const triangle[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  XPoint3 const square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  struct Case {
    const char* name;
    XPoint3 const* corners;
    int32_t n;
    int32_t capacity;
    int32_t answer;
  };
  // The room is checked against the result, not the input: the cut triangle fits its three places
  // before clipping but needs four after. A count of zero or less answers 0 even with no room.
  Case const cases[] = {
      {"cut triangle, exact room", triangle, 3, 4, 4},
      {"cut triangle, one short", triangle, 3, 3, XPlan::kCacherRefused},
      {"cut square, exact room", square, 4, 4, 4},
      {"cut square, no room", square, 4, 0, XPlan::kCacherRefused},
      {"empty polygon, no room", triangle, 0, 0, 0},
      {"negative count", triangle, -2, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint3 buffer[8];
    // The value 99 occurs in none of the polygons, so a stray write beyond the corners shows up in
    // the comparison with the copy.
    for (XPoint3& q : buffer)
      q = XPoint3(99, 99, 99);
    for (int32_t i = 0; i < c.n; ++i)
      buffer[i] = c.corners[i];
    XPoint3 before[8];
    std::copy(buffer, buffer + 8, before);
    EXPECT_EQ(frontBelowX1.Cacher(buffer, c.n, c.capacity), c.answer);
    // Nothing is written past the capacity, and nothing at all when refused.
    int32_t const writable = c.answer == XPlan::kCacherRefused ? 0 : c.capacity;
    for (int32_t i = writable; i < 8; ++i)
      ExpectPoint(buffer[i], before[i]);
  }
}

TEST_F(Planes, CacherRefusesPolygonsOfMoreThanTenCorners)
{
  XPoint3 pts[16];
  for (int i = 0; i < 12; ++i)
    pts[i] = XPoint3(std::cos(i * 0.5), std::sin(i * 0.5), 0);
  XPoint3 const before = pts[11];
  // The points lie on the unit circle and the plane faces them from x = 5, so nothing is cut. Room
  // for 16 is given too, which leaves the count of 11 as the reason for the refusal; 10 is
  // accepted.
  XPlan const farAway(XPoint3(5, 0, 0), XVecteur3(-1, 0, 0));
  EXPECT_EQ(farAway.Cacher(pts, 11, 16), XPlan::kCacherRefused);
  ExpectPoint(pts[11], before);
  EXPECT_EQ(farAway.Cacher(pts, 10, 16), 10);
}

TEST_F(Planes, GetVecDirBuildsAFrameInThePlane)
{
  double const s = std::sqrt(0.5);
  struct Case {
    XVecteur3 normal;
    XVecteur3 u, v;        // GetVecDir
    XVecteur3 hu, hv, hw;  // GetVecDirH
  };
  // GetVecDir keeps u horizontal. For the normal (0,0,-1) it turns both u and v, so u x v points
  // up, against the normal. GetVecDirH gives w = u x v, and in each row that w has no negative z,
  // even when the plane faces down.
  Case const cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, -1, 1}, {1, 0, 0}, {0, s, s}, {1, 0, 0}, {0, s, s}, {0, -s, s}},
      {{0, -1, -1}, {1, 0, 0}, {0, -s, s}, {1, 0, 0}, {0, s, -s}, {0, s, s}},
      // Facing down with u towards -x: u is turned round rather than v.
      {{0, 1, -1}, {-1, 0, 0}, {0, s, s}, {1, 0, 0}, {0, s, s}, {0, -s, s}},
  };
  for (Case const& c : cases) {
    XPlan const plane(XPoint3(1, 2, 3), c.normal);
    XVecteur3 u, v, w;
    plane.GetVecDir(u, v);
    ExpectVec(u, c.u, 1e-12);
    ExpectVec(v, c.v, 1e-12);
    plane.GetVecDir(u, v, w);
    // Here w is the plane's own normal, still 1000 long, unlike the unit w of GetVecDirH.
    EXPECT_EQ(w, plane.GetNormal());
    plane.GetVecDirH(u, v, w);
    ExpectVec(u, c.hu, 1e-12);
    ExpectVec(v, c.hv, 1e-12);
    ExpectVec(w, c.hw, 1e-12);
  }
}

TEST_F(Planes, GetVecDirOfAnObliquePlaneIsOrthonormal)
{
  XPlan const plane(XPoint3(), XVecteur3(3, -2, 5));
  XVecteur3 u, v;
  plane.GetVecDir(u, v);
  XVecteur3 const n = plane.GetNormal();
  EXPECT_NEAR(u.Norme(), 1.0, 1e-12);
  EXPECT_NEAR(v.Norme(), 1.0, 1e-12);
  EXPECT_NEAR(u * v, 0.0, 1e-12);
  // The tolerance is 1000 times wider than for u * v because n has length 1000 and magnifies the
  // rounding by as much.
  EXPECT_NEAR(u * n, 0.0, 1e-9);
  EXPECT_NEAR(v * n, 0.0, 1e-9);
  EXPECT_EQ(u.z, 0.0);  // u is the plane's horizontal
}
