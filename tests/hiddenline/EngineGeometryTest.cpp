// The engine's observer, point pairs and envelopes, and the plane operations that take them.
#include "foundation/PointChecks.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/BipO.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/XPlanObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Which Init overload is called decides the kind of observer: a point gives an eye at a place, a
// vector a viewing direction, and no argument no observer. These helpers return the object by
// value so that it can stand in a case table.
PVec3 Eye(XPoint3 const& p)
{
  PVec3 w;
  w.Init(p);
  return w;
}

PVec3 Direction(XVecteur3 const& v)
{
  PVec3 w;
  w.Init(v);
  return w;
}

PVec3 NoObserver()
{
  PVec3 w;
  w.Init();
  return w;
}

BipO Pair(XPoint3 const& a, XPoint3 const& b)
{
  BipO p;
  p.Init(a, b);
  return p;
}

// Normal +z, so a point with z > 0 is in front of this plane and one with z < 0 behind it; the
// observer table takes its signs from that.
XPlan const kFloor(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));

}  // namespace

TEST(PVec3Observer, KindsAndViewingVectors)
{
  PVec3 const eye = Eye(XPoint3(1, 2, 30));
  EXPECT_TRUE(eye.IsPoint());
  EXPECT_FALSE(eye.IsVecteur());
  EXPECT_EQ(eye.GetXPoint(), XPoint3(1, 2, 30));
  EXPECT_EQ(eye.GetPoint(), XPoint3(1, 2, 30));
  // The viewing vector runs from the point asked about to the eye: (1, 2, 30) - (1, 0, 0) = (0, 2,
  // 30).
  ExpectVec(eye.GetVecteur(XPoint3(1, 0, 0)), XVecteur3(0, 2, 30));

  PVec3 const dir = Direction(XVecteur3(0, -1, 2));
  EXPECT_TRUE(dir.IsVecteur());
  EXPECT_EQ(dir.GetXVecteur(), XVecteur3(0, -1, 2));
  EXPECT_EQ(dir.GetVecteur(), XVecteur3(0, -1, 2));
  // A direction has no place, so the vector is the same wherever it is asked from, and exact
  // equality can be expected.
  EXPECT_EQ(dir.GetVecteur(XPoint3(100, 100, 100)), XVecteur3(0, -1, 2));

  PVec3 const none = NoObserver();
  EXPECT_TRUE(none.IsNul());
  EXPECT_FALSE(none.IsPoint() || none.IsVecteur());
  EXPECT_TRUE(none.GetVecteur(XPoint3(5, 5, 5)).EstVide());

  PVec3 copy;
  copy.Init(eye);
  EXPECT_TRUE(copy.IsPoint());
  EXPECT_EQ(copy.GetXPoint(), eye.GetXPoint());
}

TEST(PVec3Observer, PlaneSidesOfObservers)
{
  struct Case {
    const char* name;
    PVec3 w;
    int16_t sens;
    int32_t voir;
  };
  // An eye counts by the side it stands on, a direction by its dot product with the normal (0, 0,
  // 1): (0, 1, 1) gives 1, (0, 0, -1) gives -1 and (1, 0, 0) gives 0. No observer answers like one
  // lying in the plane.
  Case const cases[] = {
      {"eye above", Eye(XPoint3(0, 0, 10)), 1, '__VI'},
      {"eye below", Eye(XPoint3(0, 0, -10)), -1, '__CA'},
      {"eye in the plane", Eye(XPoint3(50, 0, 0)), 0, '__PA'},
      {"looking down", Direction(XVecteur3(0, 0, -1)), -1, '__CA'},
      {"looking up", Direction(XVecteur3(0, 1, 1)), 1, '__VI'},
      {"looking along", Direction(XVecteur3(1, 0, 0)), 0, '__PA'},
      {"no observer", NoObserver(), 0, '__PA'},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sens(kFloor, c.w), c.sens);
    EXPECT_EQ(Voir(kFloor, c.w), c.voir);
    // MakeVisi and MakeCach change the plane in place, hence the copy of kFloor. The checks
    // exclude the opposite code instead of asking for the wanted one, because three rows lie in
    // the plane and answer '__PA' whichever way it is turned.
    XPlan p = kFloor;
    MakeVisi(p, c.w);
    EXPECT_NE(Voir(p, c.w), '__CA');
    MakeCach(p, c.w);
    EXPECT_NE(Voir(p, c.w), '__VI');
  }
}

TEST(PVec3Observer, PlaneThroughTwoPointsContainsTheLineOfSight)
{
  XPoint3 const a(0, 0, 0);
  XPoint3 const b(10, 0, 0);
  PVec3 const eye = Eye(XPoint3(3, 0, 100));
  XPlan plane;
  Init(plane, a, b, eye);
  // The pair (10, 0, 0) crossed with the sight from a to the eye, (3, 0, 100), is (0, -1000, 0).
  // The order of the product fixes the sign: exchanging a and b would turn the plane round.
  ExpectVec(plane.GetNormal(), XVecteur3(0, -1000, 0));
  EXPECT_EQ(Voir(plane, eye), '__PA');

  PVec3 const dir = Direction(XVecteur3(1, 1, 1));
  // With a direction the plane is spanned by the pair and the direction itself, so the direction
  // must answer '__PA' and b must still lie on the plane.
  Init(plane, a, b, dir);
  EXPECT_EQ(Voir(plane, dir), '__PA');
  EXPECT_EQ(plane.Sens(b), 0);
}

TEST(PVec3Observer, OrientedSilhouettePlane)
{
  XPoint3 const a(0, 0, 0);
  XPoint3 const b(10, 0, 5);
  PVec3 const eye = Eye(XPoint3(5, -50, 2));
  XPoint3 const r1(5, 20, 0);
  XPoint3 const r2(6, 30, 1);
  // Both references are on one side of the plane through a, b and the eye: the raw normal (250, 5,
  // -500) gives 1350 for r1 and 1150 for r2. One orientation can therefore suit both, and asking
  // for each code in turn makes one of the two passes need the reversed plane. In either
  // orientation a and b must not fall behind.
  for (int32_t side : {'__VI', '__CA'}) {
    XPlan plane;
    Init(plane, a, b, eye, r1, r2, side);
    EXPECT_EQ(plane.Voir(r1), side);
    EXPECT_EQ(plane.Voir(r2), side);
    EXPECT_GE(plane.Sens(a), 0);
    EXPECT_GE(plane.Sens(b), 0);
  }
}

TEST(BipOPairs, PlaneOperationsReadStartThenEnd)
{
  BipO const jamb = Pair(XPoint3(0, 0, 0), XPoint3(0, 0, 10));
  EXPECT_EQ(jamb.GetDeb(), XPoint3(0, 0, 0));
  EXPECT_EQ(jamb.GetFin(), XPoint3(0, 0, 10));
  EXPECT_TRUE(jamb.EstUtile());
  EXPECT_TRUE(jamb.EstTableau());
  EXPECT_FALSE(BipO().EstUtile());

  // The plane of two pairs: through the first start, spanned by the first pair and the second start.
  XPlan plane;
  Init(plane, jamb, Pair(XPoint3(5, 0, 0), XPoint3(5, 0, 10)));
  // (0, 0, 10) crossed with (5, 0, 0) is (0, 50, 0), expected here brought to length 1000. Only
  // the direction of the product matters, not the length of the pairs.
  ExpectVec(plane.GetNormal(), XVecteur3(0, 1000, 0));

  // The plane is y = 0 facing +y: front has both points at y > 0, while astride has y = -1 and y =
  // 2, so no orientation alone puts both its points on one side.
  BipO const front = Pair(XPoint3(0, 3, 0), XPoint3(0, 4, 0));
  BipO const astride = Pair(XPoint3(0, -1, 0), XPoint3(0, 2, 0));
  XPlan p = plane;
  // The three calls work on the same plane one after another, so each starts from the side the one
  // before left: hidden, then visible, then hidden again.
  Orienter(p, front, '__CA');
  EXPECT_EQ(p.Voir(front.GetDeb()), '__CA');
  MakeVisi(p, front);
  EXPECT_EQ(p.Voir(front.GetFin()), '__VI');
  MakeCach(p, front);
  EXPECT_EQ(p.Voir(front.GetDeb()), '__CA');

  // Adjusting to a pair that straddles the plane leaves both of its points not behind.
  XPlan v = plane;
  AjusterVI(v, astride);
  EXPECT_GE(v.Sens(astride.GetDeb()), 0);
  EXPECT_GE(v.Sens(astride.GetFin()), 0);
  XPlan c = plane;
  AjusterCA(c, astride);
  // Here both points must be strictly behind, -1, whereas the adjustment to visible also accepts a
  // point on the plane, 0.
  EXPECT_EQ(c.Sens(astride.GetFin()), -1);
  EXPECT_EQ(c.Sens(astride.GetDeb()), -1);
}

TEST(EnvelopeBox, StatesAndRadius)
{
  Envelope fresh;
  EXPECT_TRUE(fresh.EstNouvelle());
  // A new, a full and a one-point envelope share the radius 0 and only the empty one has -1, so
  // the state must be asked with the Est... methods and not read from the radius.
  EXPECT_EQ(fresh.GetRayon(), 0.0);
  Envelope e;
  e.InitVide();
  EXPECT_TRUE(e.EstVide());
  EXPECT_EQ(e.GetRayon(), -1.0);
  e.InitPleine();
  EXPECT_FALSE(e.EstVide() || e.EstNouvelle());
  EXPECT_EQ(e.GetRayon(), 0.0);

  e.InitMinMax(XPoint3(-1, 2, 0), XPoint3(3, 6, 2));
  EXPECT_EQ(e.GetCentre(), XPoint3(1, 4, 1));
  // The radius is half the diagonal: spans of 4, 4 and 2 give sqrt(36) / 2 = 3.
  EXPECT_DOUBLE_EQ(e.GetRayon(), std::sqrt(16.0 + 16.0 + 4.0) / 2);
  e.InitMinMax(XPoint3(7, 7, 7), XPoint3(7, 7, 7));
  EXPECT_EQ(e.GetRayon(), 0.0);
  e.Init();
  EXPECT_TRUE(e.EstNouvelle());
}

// The radius is measured only when asked; a box must still be real or not, and answer a plane, as if
// it had been measured when made.
TEST(EnvelopeBox, RadiusMeasuredLateAnswersAsMeasuredEarly)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  struct Case {
    char const* name;
    XPoint3 min, max;
    bool real;
    double radius;
  };
  // Being real depends on finite corners, not on the radius. In the last row both corners are
  // finite, yet the span of 2e308 exceeds the largest double and the radius becomes infinite.
  // Boxes that are not real report a radius of 0.
  Case const cases[] = {
    {"ordinary box", {0, 0, 0}, {6, 8, 0}, true, 5.0},
    {"point", {2, 2, 2}, {2, 2, 2}, true, 0.0},
    {"not a number in a corner", {0, nan, 0}, {1, 1, 1}, false, 0.0},
    {"not a number in both corners", {nan, 0, 0}, {nan, 1, 1}, false, 0.0},
    {"unbounded corner", {0, 0, 0}, {inf, 1, 1}, false, 0.0},
    {"span past the largest number", {-1e308, 0, 0}, {1e308, 1, 1}, true, inf},
  };
  XPlan const across(XPoint3(0.5, 0, 0), XVecteur3(1, 0, 0));
  XPlan const far(XPoint3(1000, 0, 0), XVecteur3(1, 0, 0));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Envelope e;
    e.InitMinMax(c.min, c.max);
    // Copied before the radius has been asked for, so the copy and the original each have to come
    // to the same value by themselves.
    Envelope const copy = e;
    EXPECT_EQ(e.EstReelle(), c.real);
    EXPECT_EQ(copy.GetRayon(), c.radius);
    EXPECT_EQ(e.GetRayon(), c.radius);
    // A box that is not real answers hidden even for the plane x = 0.5, which cuts the ordinary
    // unit box further down and gives '__PA' there.
    if (!c.real) {
      EXPECT_EQ(e.VisibleGlobal(across), '__CA');
      EXPECT_EQ(e.VisibleGlobal(far), '__CA');
    }
  }
  Envelope box;
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  EXPECT_EQ(box.VisibleGlobal(across), '__PA');
  EXPECT_EQ(box.VisibleGlobal(far), '__CA');
  EXPECT_DOUBLE_EQ(box.GetRayon(), std::sqrt(3.0) / 2);
}

TEST(EnvelopeBox, WideningFromEachState)
{
  Envelope box;
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(2, 2, 2));
  Envelope empty, full, fresh;
  empty.InitVide();
  full.InitPleine();
  struct Case {
    char const* name;
    Envelope start;
    Envelope added;
    bool full;
    XPoint3 min, max;
  };
  Envelope other;
  // The corners come in no particular order: (5, -1, 1) and (4, 1, 3) are sorted axis by axis into
  // min (4, -1, 1) and max (5, 1, 3).
  other.Init(XPoint3(5, -1, 1), XPoint3(4, 1, 3));
  // Empty and new add nothing and take over the box added to them; full absorbs whatever it meets.
  // The corners of a full result are not compared, so those rows leave them at their defaults.
  Case const cases[] = {
    {"empty added to a box", box, empty, false, {0, 0, 0}, {2, 2, 2}},
    {"new added to a box", box, fresh, false, {0, 0, 0}, {2, 2, 2}},
    {"full added to a box", box, full, true, {}, {}},
    {"box added to empty", empty, other, false, {4, -1, 1}, {5, 1, 3}},
    {"box added to new", fresh, other, false, {4, -1, 1}, {5, 1, 3}},
    {"box added to full", full, other, true, {}, {}},
    {"two boxes", box, other, false, {0, -1, 0}, {5, 2, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Envelope e = c.start;
    e.Ajoute(c.added);
    EXPECT_EQ(e.EstPleine(), c.full);
    if (!c.full) {
      EXPECT_EQ(e.GetMin(), c.min);
      EXPECT_EQ(e.GetMax(), c.max);
    }
  }
  Envelope point;
  point.Ajoute(XPoint3(3, 4, 5));
  EXPECT_EQ(point.GetRayon(), 0.0);
  EXPECT_EQ(point.GetCentre(), XPoint3(3, 4, 5));
  full.Ajoute(XPoint3(1, 1, 1));
  EXPECT_TRUE(full.EstPleine());
  Envelope cube;
  cube.Init(XPoint3(1, 1, 1), 2.0);
  // Made from a centre and a radius, the envelope keeps the radius it was given, 2, although its
  // corners at 1 + 2 = 3 are about 3.46 from the centre.
  EXPECT_EQ(cube.GetRayon(), 2.0);
  EXPECT_EQ(cube.GetMax(), XPoint3(3, 3, 3));
}

TEST(EnvelopeBox, GonfleThickensOnlyFlatAxes)
{
  Envelope flat;
  flat.InitMinMax(XPoint3(0, 0, 5), XPoint3(10, 20, 5));
  flat.Gonfle();
  // The flat axis grows by 1000 each way, 5 - 1000 and 5 + 1000, while x and y keep their extent.
  // The radius must follow: the half spans 5, 10 and 1000 give sqrt(25 + 100 + 1e6).
  EXPECT_EQ(flat.GetMin().z, -995.0);
  EXPECT_EQ(flat.GetMax().z, 1005.0);
  EXPECT_DOUBLE_EQ(flat.GetRayon(), std::sqrt(25.0 + 100.0 + 1e6));
  Envelope thick;
  thick.InitMinMax(XPoint3(0, 0, 0), XPoint3(1, 2, 3));
  Envelope before = thick;
  thick.Gonfle();
  EXPECT_EQ(thick.GetRayon(), before.GetRayon());
  EXPECT_EQ(thick.GetMin(), before.GetMin());
  Envelope empty;
  empty.InitVide();
  empty.Gonfle();
  EXPECT_TRUE(empty.EstVide());
}

// The side answer against a brute-force check of the eight corners: a box wholly in front or
// behind may still be answered '__PA' near the plane, never the wrong side.
TEST(EnvelopeBox, VisibleGlobalNeverGivesTheWrongSide)
{
  // A fixed seed repeats the same sequence with a given library, so the index printed on failure
  // leads back to the same box and plane.
  std::srand(3);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  for (int i = 0; i < 3000; ++i) {
    XPoint3 a(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
    XPoint3 b(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
    Envelope e;
    e.Init(a, b);
    XVecteur3 n(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    // A null normal defines no plane.
    if (n.EstVide())
      continue;
    XPlan plane(XPoint3(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100)), n);
    XPoint3 bottom[4], top[4];
    e.GetBasHaut(bottom, top);
    int front = 0, back = 0;
    for (int k = 0; k < 4; ++k)
      for (XPoint3 const& p : {bottom[k], top[k]}) {
        double const d = plane * p;
        front += d > 0;
        back += d < 0;
      }
    int32_t const got = e.VisibleGlobal(plane);
    if (got == '__VI') {
      EXPECT_EQ(back, 0) << i;
    } else if (got == '__CA') {
      EXPECT_EQ(front, 0) << i;
    }
    // '__VI' is demanded only if the sphere round the box clears the plane too. Nearer than that
    // the answer may stay '__PA' even with all eight corners in front.
    if (front == 8 && plane * e.GetCentre() > plane * e.GetRayon()) {
      EXPECT_EQ(got, '__VI') << i;
    }
  }
  Envelope e;
  e.InitMinMax(XPoint3(-1, -1, -1), XPoint3(1, 1, 1));
  EXPECT_EQ(e.VisibleGlobal(XPlan(XPoint3(), XVecteur3(0, 0, 1))), '__PA') << "centre in the plane";
  Envelope empty, full;
  empty.InitVide();
  full.InitPleine();
  XPlan any(XPoint3(), XVecteur3(1, 0, 0));
  EXPECT_EQ(empty.VisibleGlobal(any), '__CA');
  EXPECT_EQ(full.VisibleGlobal(any), '__PA');
  EXPECT_EQ(full.VisibleCentral(any), '__PA');
}

TEST(PVec3Observer, DistanceAndIntegerCopy)
{
  PVec3 eye = Eye(XPoint3(3, 4, 0));
  EXPECT_DOUBLE_EQ(eye.Distance(XPoint3()), 5.0);
  EXPECT_EQ(Direction(XVecteur3(1, 0, 0)).Distance(XPoint3(100, 0, 0)), 0.0);
  PVec3 far = Eye(XPoint3(-2.7, 1e12, std::nan("")));
  // Conversion to integers drops the fraction towards zero (-2.7 gives -2), stops at the largest
  // value for 1e12, and turns a coordinate that is not a number into INT32_MIN.
  EXPECT_EQ(far.GetPoint3(), Point3(-2, INT32_MAX, INT32_MIN));
  far.SetNul();
  EXPECT_TRUE(far.IsNul());
}
