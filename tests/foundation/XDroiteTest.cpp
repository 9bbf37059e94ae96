// Lines, rays and segments: parameters, nearest points, bounds, crossings and shortening by a plane.
#include "foundation/XDroite.h"

#include "foundation/XPlan.h"

#include "AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every test starts with an empty anomaly report and the plane tolerance of a running engine.
class Lines : public ::testing::Test {
protected:
  // fEcart is static and shared by all planes, so its value is saved here and restored in
  // TearDown; otherwise the 0.1 would leak into other tests.
  void SetUp() override
  {
    saved_ = XPlan::fEcart;
    XPlan::InitEcart(0.1);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { XPlan::fEcart = saved_; }

  // Bounded at both ends, with parameter 0 at a and 1 at b.
  static XDroite Segment(XPoint3 const& a, XPoint3 const& b)
  {
    XDroite s;
    s.InitFini(a, b);
    return s;
  }
  // Bounded at a only; b gives the direction and does not limit the line.
  static XDroite Ray(XPoint3 const& a, XPoint3 const& b)
  {
    XDroite s;
    s.InitFiniInfini(a, b);
    return s;
  }
  static XPlan FacingUp() { return XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)); }

private:
  double saved_ = 0.0;
};

}  // namespace

// Init from a point and a direction, or from two points, scales the direction to length 1000.
// GetCoef counts in that length and GetPosition in plain units, so the point 10 units along has
// coefficient 0.01 and position 10.
TEST_F(Lines, PointAndDirectionGiveParametersInThousandsOfUnits)
{
  XDroiteInfinie line;
  line.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 5));
  EXPECT_EQ(line.GetDir(), XVecteur3(0, 0, 1000));
  EXPECT_DOUBLE_EQ(line.GetCoef(XPoint3(0, 0, 10)), 0.01);
  EXPECT_DOUBLE_EQ(line.GetPosition(XPoint3(0, 0, 10)), 10.0);
  EXPECT_DOUBLE_EQ(line.GetPosition(XPoint3(0, 0, -10)), -10.0);
  EXPECT_EQ(line.GetPointPosition(-3), XPoint3(0, 0, -3));
  ExpectPoint(line.GetPoint(0.25), XPoint3(0, 0, 250));

  XDroiteInfinie fromPoints;
  fromPoints.Init(XPoint3(1, 1, 1), XPoint3(4, 5, 1));
  // Adding the vector to the origin makes it a point that ExpectPoint can compare. The difference
  // (3, 4, 0) has length 5, so it is multiplied by 200.
  ExpectPoint(XPoint3() + fromPoints.GetDir(), XPoint3(600, 800, 0));
  EXPECT_NEAR(fromPoints.GetPosition(XPoint3(4, 5, 1)), 5.0, 1e-12);
  EXPECT_NEAR(fromPoints.GetCoef(XPoint3(-2, -3, 1)), -0.005, 1e-15);
  // (5, 2, 7) − P0 = (4, 1, 6) runs 3.2 along the unit direction (0.6, 0.8, 0).
  ExpectPoint(fromPoints.PlusProche(XPoint3(5, 2, 7)), XPoint3(2.92, 3.56, 1));
  // Pythagoras: the offset (4, 1, 6) has squared length 16 + 1 + 36 = 53, and the 3.2 along the
  // line is taken off.
  EXPECT_NEAR(fromPoints.Distance(XPoint3(5, 2, 7)), std::sqrt(53.0 - 3.2 * 3.2), 1e-12);
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

// The foot of the perpendicular is moved to the nearest bound when it falls outside, and Distance
// is measured to that point. For (20, 5, 0) the segment's answer is its end at 10, so the distance
// is the root of 100 + 25.
TEST_F(Lines, SegmentsAndRaysKeepToTheirBounds)
{
  XDroite const segment = Segment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  XDroite const ray = Ray(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  XDroite infinite;
  infinite.Init(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  struct Case {
    const char* name;
    XDroite const& line;
    XPoint3 q;
    XPoint3 nearest;
  };
  Case const nearest[] = {
      {"segment beyond its end", segment, {20, 5, 0}, {10, 0, 0}},
      {"segment before its start", segment, {-4, 3, 0}, {0, 0, 0}},
      {"segment inside", segment, {3, 7, -1}, {3, 0, 0}},
      {"ray beyond b", ray, {20, 5, 0}, {20, 0, 0}},
      {"ray before a", ray, {-4, 3, 0}, {0, 0, 0}},
      {"infinite line", infinite, {-4, 3, 0}, {-4, 0, 0}},
  };
  for (Case const& c : nearest) {
    SCOPED_TRACE(c.name);
    ExpectPoint(c.line.PlusProche(c.q), c.nearest);
    EXPECT_NEAR(c.line.Distance(c.q), (c.nearest - c.q).Norme(), 1e-9);
  }
  EXPECT_DOUBLE_EQ(segment.Distance(XPoint3(20, 5, 0)), std::sqrt(125.0));

  struct Inside {
    XDroite const& line;
    XPoint3 q;
    bool contained;
  };
  // Both ends belong to the segment. Contient has hardly any tolerance sideways: a point 0.000001
  // off the line is already outside.
  Inside const inside[] = {
      {segment, {5, 0, 0}, true},   {segment, {15, 0, 0}, false}, {segment, {5, 0.000001, 0}, false},
      {segment, {0, 0, 0}, true},   {segment, {10, 0, 0}, true},  {ray, {15, 0, 0}, true},
      {ray, {-1, 0, 0}, false},     {infinite, {-1e6, 0, 0}, true},
  };
  for (Inside const& c : inside)
    EXPECT_EQ(c.line.Contient(c.q), c.contained) << c.q.x << ", " << c.q.y;

  EXPECT_EQ(segment.GetCentre(), XPoint3(5, 0, 0));
  EXPECT_EQ(segment.GetExtremG(), XPoint3(0, 0, 0));
  EXPECT_EQ(segment.GetExtremD(), XPoint3(10, 0, 0));
  // The ray has no upper end to return: GetExtremD gives its start, and GetCentre gives the second
  // point it was built from.
  EXPECT_EQ(ray.GetExtremD(), XPoint3(0, 0, 0));
  EXPECT_EQ(ray.GetCentre(), XPoint3(10, 0, 0));
  EXPECT_EQ(infinite.GetCentre(), XPoint3(0, 0, 0));
  EXPECT_FALSE(segment.EstVide());
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

// The front is the side the normal points to. A line running with the normal has its lower bound
// raised to the crossing, one running against it has its upper bound lowered. A bound only ever
// moves inwards.
TEST_F(Lines, RaccourciKeepsThePartInFrontOfThePlane)
{
  XPlan const up = FacingUp();
  XPlan const down(XPoint3(0, 0, 0), XVecteur3(0, 0, -1));
  struct Case {
    const char* name;
    XDroite line;
    XPlan plane;
    XPoint3 left, right;  // GetExtremG and GetExtremD afterwards
  };
  Case const cases[] = {
      {"rising segment, plane facing up", Segment({0, 0, -5}, {0, 0, 5}), up, {0, 0, 0}, {0, 0, 5}},
      {"rising segment, plane facing down", Segment({0, 0, -5}, {0, 0, 5}), down, {0, 0, -5}, {0, 0, 0}},
      {"falling segment, plane facing up", Segment({0, 0, 5}, {0, 0, -5}), up, {0, 0, 5}, {0, 0, 0}},
      {"segment wholly in front keeps its ends", Segment({0, 0, 1}, {0, 0, 5}), up, {0, 0, 1}, {0, 0, 5}},
      {"ray falling through the plane gets an end", Ray({0, 0, 4}, {0, 0, 2}), up, {0, 0, 4}, {0, 0, 0}},
      // Crossing beyond the upper end: the segment is not stretched to the plane.
      {"falling segment wholly in front keeps its ends", Segment({0, 0, 5}, {0, 0, 1}), up, {0, 0, 5}, {0, 0, 1}},
      // Not parallel, yet inside the side test's dead band: no side to keep.
      {"direction inside the dead band changes nothing", Segment({0, 0, -1e-7}, {1, 0, 1e-7}), up, {0, 0, -1e-7},
       {1, 0, 1e-7}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Raccourci changes the line itself, so it works on a copy and the table row stays as written.
    XDroite line = c.line;
    line.Raccourci(c.plane);
    EXPECT_FALSE(line.EstVide());
    ExpectPoint(line.GetExtremG(), c.left);
    ExpectPoint(line.GetExtremD(), c.right);
  }

  // A parallel line has no crossing to cut at, so it is kept or emptied as a whole according to
  // its side. Once emptied it no longer contains even its own point.
  XDroite below;
  below.Init(XPoint3(0, 0, -1), XVecteur3(1, 0, 0));
  below.Raccourci(up);
  EXPECT_TRUE(below.EstVide());
  EXPECT_FALSE(below.Contient(XPoint3(0, 0, -1)));

  XDroite above;
  above.Init(XPoint3(0, 0, 1), XVecteur3(1, 0, 0));
  above.Raccourci(up);
  EXPECT_FALSE(above.EstVide());
  EXPECT_TRUE(above.Contient(XPoint3(-1e6, 0, 1)));

  // Wholly behind: the lower bound passes the upper one.
  XDroite behind = Segment({0, 0, -5}, {0, 0, -1});
  // The segment climbs from -5 to -1 and meets the plane at parameter 5 / 4 = 1.25, past its upper
  // bound of 1.
  behind.Raccourci(up);
  EXPECT_TRUE(behind.EstVide());
}

// The two calls differ on failure: Intersecte may still store the parameter of a crossing outside
// the bounds, 7 / 5 = 1.4 here, while Intersection leaves the point alone.
TEST_F(Lines, PlaneCrossingOfABoundedLineTestsItsBounds)
{
  XPlan const plane(XPoint3(0, 0, 7), XVecteur3(0, 0, 1));
  XDroite const segment = Segment({0, 0, 0}, {0, 0, 10});
  double t = -1.0;
  XPoint3 out;
  EXPECT_TRUE(segment.Intersecte(plane, t));
  EXPECT_DOUBLE_EQ(t, 0.7);
  ASSERT_TRUE(segment.Intersection(plane, out));
  ExpectPoint(out, XPoint3(0, 0, 7));

  XDroite const short_ = Segment({0, 0, 0}, {0, 0, 5});
  EXPECT_FALSE(short_.Intersecte(plane, t));
  EXPECT_DOUBLE_EQ(t, 1.4);  // written although out of bounds
  out = XPoint3(9, 9, 9);
  EXPECT_FALSE(short_.Intersection(plane, out));
  EXPECT_EQ(out, XPoint3(9, 9, 9));

  // Within 1e-7 radian of parallel: only the infinite line's exact test answers.
  XDroite grazing;
  grazing.Init(XPoint3(0, 0, 0), XVecteur3(1, 0, 1e-7));
  t = -1.0;
  EXPECT_FALSE(grazing.Intersecte(plane, t));
  EXPECT_DOUBLE_EQ(t, -1.0);
  // The qualified call skips the bounded line's stricter test. Climbing 7 at a slope of 1e-7 takes
  // 7e7 units along x, hence the wide tolerance on x.
  ASSERT_TRUE(grazing.XDroiteInfinie::Intersection(plane, out));
  EXPECT_NEAR(out.z, 7.0, 1e-6);
  EXPECT_NEAR(out.x, 7e7, 1.0);

  XDroiteInfinie flat;
  flat.Init(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  EXPECT_TRUE(flat.EstParallele(plane));
  EXPECT_FALSE(flat.Intersecte(plane, t));
}

// The crossing is used if it lies within the bounds, otherwise the nearer end. All points of a
// parallel segment are equally far from the plane, so its centre is given.
TEST_F(Lines, NearestPointToAPlane)
{
  XPlan const plane(XPoint3(0, 0, 7), XVecteur3(0, 0, 1));
  struct Case {
    const char* name;
    XDroite line;
    XPoint3 expected;
  };
  XDroite parallel = Segment({0, 0, 0}, {10, 0, 0});
  Case const cases[] = {
      {"crossing inside", Segment({0, 0, 0}, {0, 0, 10}), {0, 0, 7}},
      {"crossing past the upper end", Segment({0, 0, 0}, {0, 0, 5}), {0, 0, 5}},
      {"crossing before the lower end", Segment({0, 0, 9}, {0, 0, 12}), {0, 0, 9}},
      {"parallel segment gives its centre", parallel, {5, 0, 0}},
      {"ray crossing beyond b", Ray({0, 0, 0}, {0, 0, 1}), {0, 0, 7}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoint(c.line.PlusProche(plane), c.expected);
  }
}

// Only the bounds of the first line count; the second is treated as endless. Skew lines also
// report a meeting: the second passes 4 above the first, and the answer is the point of the first
// nearest to it.
TEST_F(Lines, MeetingPointOfTwoLinesIsMeasuredOnTheFirst)
{
  struct Case {
    const char* name;
    XDroite first, second;
    bool meets;
    XPoint3 point;
  };
  Case const cases[] = {
      {"crossing segments", Segment({0, 0, 0}, {10, 0, 0}), Segment({5, -5, 0}, {5, 5, 0}), true, {5, 0, 0}},
      {"first too short", Segment({0, 0, 0}, {4, 0, 0}), Segment({5, -5, 0}, {5, 5, 0}), false, {}},
      {"second too short is not tested", Segment({0, 0, 0}, {10, 0, 0}), Segment({5, 1, 0}, {5, 5, 0}), true,
       {5, 0, 0}},
      {"skew lines give the nearest point of the first", Segment({0, 0, 0}, {10, 0, 0}),
       Segment({3, -5, 4}, {3, 5, 4}), true, {3, 0, 0}},
      {"parallel lines", Segment({0, 0, 0}, {10, 0, 0}), Segment({0, 1, 0}, {-10, 1, 0}), false, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint3 out(9, 9, 9);
    ASSERT_EQ(c.first.Intersection(c.second, out), c.meets);
    if (c.meets)
      ExpectPoint(out, c.point);
  }
  // The parameter runs from 0 to 1 along the first segment, so x = 5 of 10 gives 0.5. The last
  // pair runs in opposite directions and still counts as parallel.
  double t = 0.0;
  ASSERT_TRUE(cases[0].first.Intersecte(cases[0].second, t));
  EXPECT_NEAR(t, 0.5, 1e-12);
  EXPECT_TRUE(cases[4].first.EstParallele(cases[4].second));
}

TEST_F(Lines, MeetingLineOfTwoPlanes)
{
  XDroiteInfinie line;
  // The planes are z = 0 and x = 0, so they meet in the y axis. The point expected is the first
  // plane's (3, 4, 0) brought onto that axis, and the direction is the first normal crossed with
  // the second.
  line.Init(XPlan(XPoint3(3, 4, 0), XVecteur3(0, 0, 1)), XPlan(XPoint3(0, 0, 7), XVecteur3(1, 0, 0)));
  ExpectPoint(line.GetPoint(), XPoint3(0, 4, 0));
  ExpectPoint(XPoint3() + line.GetDir(), XPoint3(0, 1000, 0));

  // Oblique planes: the line lies in both, across both normals.
  XPlan const p1(XPoint3(1, -2, 3), XVecteur3(1, 2, 2));
  XPlan const p2(XPoint3(-4, 0, 5), XVecteur3(3, -1, 0.5));
  XDroite oblique;
  oblique.Init(p1, p2);
  for (double t : {-2.0, 0.0, 3.5}) {
    XPoint3 const p = oblique.GetPoint(t);
    EXPECT_NEAR(p1.DistanceAlgebrique(p), 0.0, 1e-9);
    EXPECT_NEAR(p2.DistanceAlgebrique(p), 0.0, 1e-9);
  }
  EXPECT_NEAR(oblique.GetDir().Norme(), 1000.0, 1e-9);

  XDroite parallel;
  // Opposite normals of different length still make parallel planes, which leave an empty line.
  // The plane with a zero normal below ends the same way.
  parallel.Init(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), XPlan(XPoint3(0, 0, 5), XVecteur3(0, 0, -3)));
  EXPECT_TRUE(parallel.EstVide());
  EXPECT_EQ(parallel.GetPoint(), XPoint3(0, 0, 0));
  XDroite withEmpty;
  withEmpty.Init(XPlan(XPoint3(1, 1, 1), XVecteur3(0, 0, 1)), XPlan(XPoint3(2, 2, 2), XVecteur3()));
  EXPECT_TRUE(withEmpty.EstVide());
}

// Two equal points give a line without direction, where dividing by its length is impossible.
// GetCoef and GetPosition answer 0 and record an anomaly; the two GetPosition calls share one row
// with a count of 2.
TEST_F(Lines, ZeroDirectionRecordsItsAnomaliesAndStaysAtItsPoint)
{
  XDroite point = Segment({2, 3, 4}, {2, 3, 4});
  EXPECT_TRUE(point.EstVide());
  EXPECT_EQ(point.GetCoef(XPoint3(5, 5, 5)), 0.0);
  EXPECT_EQ(point.GetPosition(XPoint3(5, 5, 5)), 0.0);
  EXPECT_EQ(point.GetPosition(XPoint3(6, 6, 6)), 0.0);
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].reference, 3);
  EXPECT_EQ(rows[0].line, 969);
  EXPECT_EQ(rows[0].occurrences, 1);
  EXPECT_EQ(rows[1].reference, 4);
  EXPECT_EQ(rows[1].line, 980);
  EXPECT_EQ(rows[1].occurrences, 2);
  for (AnomalyRow const& row : rows) {
    EXPECT_EQ(row.file, "Source/S2/Pers/S/Droite");
    EXPECT_EQ(row.className, "XDroiteInfinie");
  }

  // A line without direction is its point: far points are neither on it nor at distance 0.
  EXPECT_EQ(point.GetPoint(7.0), XPoint3(2, 3, 4));
  EXPECT_EQ(point.GetPointPosition(7.0), XPoint3(2, 3, 4));
  EXPECT_EQ(point.GetCentre(), XPoint3(2, 3, 4));
  EXPECT_EQ(point.PlusProche(XPoint3(2, 3, 10)), XPoint3(2, 3, 4));
  EXPECT_DOUBLE_EQ(point.Distance(XPoint3(2, 3, 10)), 6.0);
  // The qualified call checks that the infinite line gives the distance to the point too: from y =
  // 3 to y = 7 is 4.
  EXPECT_DOUBLE_EQ(point.XDroiteInfinie::Distance(XPoint3(2, 7, 4)), 4.0);
  EXPECT_FALSE(point.Contient(XPoint3(2, 3, 10)));
  EXPECT_TRUE(point.Contient(XPoint3(2, 3, 4)));

  // A default line is empty and meets neither a plane nor another line.
  XDroite empty;
  EXPECT_TRUE(empty.EstVide());
  double t = 0.0;
  EXPECT_FALSE(empty.Intersecte(FacingUp(), t));
  EXPECT_FALSE(empty.Intersecte(Segment({0, 0, 0}, {1, 0, 0}), t));
}
