// Arcs: the replays of the arc commands, angular parameters, nearest points, the working-plane slab
// test, the explosion, the transform, and the arcs tangent to two elements.
#include "SegmentArcPointHistory.h"

#include "elements/drafting/Intersection.h"
#include "foundation/PointSet.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drafttest;

namespace {

// Checks arcs held as a start, an intermediate and an end point plus a full-circle flag. The
// fixture tests add arcs to a database, mostly with a command history, and replay it before
// reading the points. The others build arcs straight from three points and query their geometry,
// drawing parameters and tangent constructions. Expected values come from simple figures, mostly
// circles of radius 1000 around the origin, so that each can be worked out by hand.
constexpr double kPiTest = 3.141592653589793;
// About 707.107, both coordinates of the point at 45 degrees on a circle of radius 1000.
const double kR2 = 1000 / std::sqrt(2.0);

// Tests keep ids and fetch the arc again through Arc at each use, rather than holding a pointer
// across a replay.
struct CercleElement : ::testing::Test {
  elemtest::TestBase t;
  Cercle* Arc(std::uint32_t id) { return elemtest::Get<Cercle>(t.base, id); }
};

}  // namespace

TEST_F(CercleElement, CommandsBuildTheirThreePointsAndFullCircleFlag)
{
  const XVecteur3 up(0, 0, 1);
  const XPoint3 o(0, 0, 0);
  // The three expected points follow the order of travel, so a wrong direction shows in the
  // intermediate point even where both ends are right.
  struct Case {
    const char* name;
    Recette recette;
    XPoint3 s, i, e;
    bool full;
  };
  // Angles are in degrees. 30 to 390, or 45 to 45, is a whole turn and gives the same three points
  // as 1300. For 1312 the intermediate point follows the sum of the two radius vectors, not the
  // bisector: (1000, 500) scaled to length 1000 is (894.43, 447.21). In the three-quarter case the
  // arc goes the long way round, so that direction is reversed. 1313 is the same figure with its
  // radius set to 2000.
  const Case cases[] = {
      {"1300 circle", {1300, {Vecteur(up), Libre(o)}, {1000}}, {0, -1000, 0}, {1000, 0, 0}, {0, 1000, 0}, true},
      {"1300 looking down", {1300, {Vecteur({0, 0, -1}), Libre(o)}, {1000}}, {0, -1000, 0}, {-1000, 0, 0},
       {0, 1000, 0}, true},
      {"1308 quarter", {1308, {Vecteur(up), Libre(o)}, {1000, 0, 90}}, {1000, 0, 0}, {kR2, kR2, 0}, {0, 1000, 0}, false},
      {"1308 whole turn apart", {1308, {Vecteur(up), Libre(o)}, {1000, 30, 390}}, {0, -1000, 0}, {1000, 0, 0},
       {0, 1000, 0}, true},
      {"1308 equal angles", {1308, {Vecteur(up), Libre(o)}, {1000, 45, 45}}, {0, -1000, 0}, {1000, 0, 0},
       {0, 1000, 0}, true},
      {"1311 radius from a point", {1311, {Vecteur(up), Libre(o), Libre({0, 1000, 0})}, {0, 90}}, {1000, 0, 0},
       {kR2, kR2, 0}, {0, 1000, 0}, false},
      {"1301 diameter", {1301, {Vecteur(up), Libre(o), Libre({2000, 0, 0})}, {}}, o, {1000, 1000, 0}, {2000, 0, 0},
       true},
      {"1303 centre and start", {1303, {Vecteur(up), Libre(o), Libre({1000, 0, 0})}, {}}, {1000, 0, 0},
       {0, -1000, 0}, {-1000, 0, 0}, true},
      {"1306 as 1303", {1306, {Vecteur(up), Libre(o), Libre({1000, 0, 0})}, {}}, {1000, 0, 0}, {0, -1000, 0},
       {-1000, 0, 0}, true},
      {"1302 three points", {1302, {Libre({1, 0, 0}), Libre({0, 1, 0}), Libre({-1, 0, 0})}, {}}, {1, 0, 0},
       {0, 1, 0}, {-1, 0, 0}, true},
      {"1307 three points", {1307, {Libre({1, 0, 0}), Libre({0, 1, 0}), Libre({-1, 0, 0})}, {}}, {1, 0, 0},
       {0, 1, 0}, {-1, 0, 0}, false},
      {"1312 quarter", {1312, {Libre(o), Libre({0, 500, 0}), Libre({1000, 0, 0}), Vecteur(up)}, {}}, {1000, 0, 0},
       {894.4271909999159, 447.21359549995793, 0}, {0, 1000, 0}, false},
      {"1312 three quarters", {1312, {Libre(o), Libre({1000, 0, 0}), Libre({0, 1000, 0}), Vecteur(up)}, {}},
       {0, 1000, 0}, {-kR2, -kR2, 0}, {1000, 0, 0}, false},
      {"1313 radius moved",
       {1313, {Libre(o), Libre({0, 500, 0}), Libre({1000, 0, 0}), Vecteur(up)}, {2000}},
       {2000, 0, 0},
       {1788.8543819998317, 894.4271909999159, 0},
       {0, 2000, 0},
       false},
  };
  // The replay is asserted, so the points are read only after a command that succeeded. 1302 and
  // 1307 yield the same points here and differ in the full-circle flag.
  for (Case const& k : cases) {
    std::uint32_t id = AjouterAvecHistoire<Cercle>(t.base, k.recette);
    ASSERT_EQ(Rejouer(t.base, id), 0) << k.name;
    XPoint3 p;
    ExpectPoint(*Arc(id)->GetPDep(&p), k.s, std::string(k.name) + " start");
    ExpectPoint(*Arc(id)->GetPInter(&p), k.i, std::string(k.name) + " intermediate");
    ExpectPoint(*Arc(id)->GetPFin(&p), k.e, std::string(k.name) + " end");
    EXPECT_EQ(Arc(id)->EstPlein(), k.full) << k.name;
    t.base.Unlock();
  }
}

// The commands accepted run from 1300 to 1313, and the first two cases sit just outside each end.
TEST_F(CercleElement, FailingCommandsAnswerMinusOne)
{
  const XPoint3 a(1, 2, 3);
  struct Case {
    const char* name;
    Recette recette;
    // True where the replay must give up before changing the arc. For the other cases the start
    // point is simply not checked.
    bool untouched;
  };
  // No element has the ids 77 and 78 in this database, so the tangent commands have nothing to
  // touch.
  const Case cases[] = {
      {"not an arc command", {1299, {}, {}}, true},
      {"past the last command", {1314, {}, {}}, true},
      {"intermediate on the start", {1307, {Libre({1, 0, 0}), Libre({1, 0, 0}), Libre({-1, 0, 0})}, {}}, false},
      {"zero radius", {1300, {Vecteur({0, 0, 1}), Libre({})}, {0}}, false},
      {"tangent to no element", {1304, {Vecteur({0, 0, 1}), Sur(77, {}), Libre({5, 0, 0})}, {}}, true},
      {"tangent to two, one missing", {1305, {Vecteur({0, 0, 1}), Sur(77, {}), Sur(78, {}), Libre({})}, {}}, true},
  };
  for (Case const& k : cases) {
    // The start is seeded with (1, 2, 3), a point none of the commands would produce, so any write
    // to it shows.
    std::uint32_t id = AjouterAvecHistoire<Cercle>(t.base, k.recette, [&](Cercle& c) { c.SetPDep(&a); });
    EXPECT_EQ(Rejouer(t.base, id), -1) << k.name;
    if (k.untouched) {
      XPoint3 p;
      EXPECT_EQ(*Arc(id)->GetPDep(&p), a) << k.name;
    }
    t.base.Unlock();
  }
  // A history too short for its command reports the missing parameter.
  std::uint32_t shortHistory = AjouterAvecHistoire<Cercle>(t.base, {1300, {Vecteur({0, 0, 1}), Libre({})}, {}});
  EXPECT_NE(Rejouer(t.base, shortHistory), 0);
}

TEST_F(CercleElement, ArcTangentToASegmentThroughAnEndPoint)
{
  // The pick (500, 10, 0) drops onto the line at (500, 0, 0). The centre stands above that foot at
  // equal distance from the end (1500, 1000, 0), which puts it at (500, 1000, 0) with radius 1000.
  const std::uint32_t seg = AjouterSegment(t.base, {0, 0, 0}, {2000, 0, 0});
  for (std::uint32_t command : {1304u, 1309u}) {
    std::uint32_t id = AjouterAvecHistoire<Cercle>(
        t.base, {command, {Vecteur({0, 0, 1}), Sur(seg, {500, 10, 0}), Libre({1500, 1000, 0})}, {}});
    ASSERT_EQ(Rejouer(t.base, id), 0) << command;
    Cercle* c = Arc(id);
    XPoint3 p;
    ExpectPoint(*c->GetPDep(&p), {500, 0, 0}, "start moved onto the segment");
    ExpectPoint(*c->GetPFin(&p), {1500, 1000, 0}, "end");
    ExpectPoint(c->GetCentre(), {500, 1000, 0}, "centre");
    // The shorter arc is the quarter turning through the lower right of the centre, so its middle
    // is the centre plus 707.107 in x and minus 707.107 in y.
    ExpectPoint(*c->GetPInter(&p), {500 + kR2, 1000 - kR2, 0}, "intermediate on the shorter arc");
    EXPECT_EQ(c->EstPlein(), command == 1304);
    t.base.Unlock();
  }
}

TEST_F(CercleElement, FilletReplayAndItsSideChoice)
{
  const std::uint32_t a = AjouterSegment(t.base, {0, 0, 0}, {1000, 0, 0});
  const std::uint32_t b = AjouterSegment(t.base, {0, 0, 0}, {0, 1000, 0});
  // The pick (300, 50, 0) is 50 from the first segment and 300 from the second. Its foot lies 300
  // from the shared corner, so the other contact is at 300 too and the circle has centre (300,
  // 300, 0) and radius 300. Its points on the diagonal are at about 87.9 towards the corner and
  // 512.1 away from it.
  const double inner = 300 - 300 / std::sqrt(2.0), outer = 300 + 300 / std::sqrt(2.0);
  struct Case {
    std::uint32_t command;
    XPoint3 sidePick;
    XPoint3 intermediate;
    bool full;
  };
  // The second segment named first changes nothing: the nearer one to the pick leads.
  for (bool swapped : {false, true}) {
    // Without a side pick, 1305 takes the arc facing the corner. For 1310, (10, 10) picks that
    // same arc and (600, 600) the one beyond the centre.
    for (Case const& k : {Case{1305, {}, {inner, inner, 0}, true}, Case{1310, {10, 10, 0}, {inner, inner, 0}, false},
                          Case{1310, {600, 600, 0}, {outer, outer, 0}, false}}) {
      std::vector<PntC> points = {Vecteur({0, 0, 1}), Sur(swapped ? b : a, {}), Sur(swapped ? a : b, {}),
                                  Libre({300, 50, 0})};
      // 1305 takes four points; the fifth, which chooses the side, belongs to 1310 alone.
      if (k.command == 1310)
        points.push_back(Libre(k.sidePick));
      std::uint32_t id = AjouterAvecHistoire<Cercle>(t.base, {k.command, points, {}});
      ASSERT_EQ(Rejouer(t.base, id), 0) << k.command;
      Cercle* c = Arc(id);
      XPoint3 p;
      ExpectPoint(*c->GetPDep(&p), {300, 0, 0}, "tangency near the pick");
      ExpectPoint(*c->GetPFin(&p), {0, 300, 0}, "tangency on the other segment");
      ExpectPoint(*c->GetPInter(&p), k.intermediate, "intermediate");
      EXPECT_EQ(c->EstPlein(), k.full);
      t.base.Unlock();
    }
  }
}

TEST(Cercle, Angle3VecAndTheAngularInterval)
{
  const XVecteur3 U(1, 0, 0), V(0, 1, 0);
  EXPECT_DOUBLE_EQ(Angle3Vec(U, V, U), 0.0);
  EXPECT_DOUBLE_EQ(Angle3Vec(U, V, V), kPiTest / 2);
  // The opposite direction gives -pi, not +pi, so the range is closed at the low end.
  EXPECT_DOUBLE_EQ(Angle3Vec(U, V, -U), -kPiTest);
  EXPECT_DOUBLE_EQ(Angle3Vec(U, V, -V), -kPiTest / 2);

  struct Case {
    Cercle arc;
    double span;
    std::uint32_t n;
  };
  // Four degrees, in radians. The two longer kinds of arc divide into steps of 10 degrees, 90 / 9
  // and 270 / 27, and this one is shorter than half a step.
  const double d4 = 4 * kPiTest / 180;
  Case cases[] = {
      {Fait({1000, 0, 0}, {kR2, kR2, 0}, {0, 1000, 0}), kPiTest / 2, 9},
      {Fait({0, 1000, 0}, {kR2, kR2, 0}, {1000, 0, 0}), kPiTest / 2, 9},
      {Fait({1000, 0, 0}, {0, 1000, 0}, {0, -1000, 0}), 3 * kPiTest / 2, 27},
      // Under five degrees there is still one step, never an infinite one.
      {Fait({1000, 0, 0}, {1000 * std::cos(d4 / 2), 1000 * std::sin(d4 / 2), 0}, {1000 * std::cos(d4), 1000 * std::sin(d4), 0}),
       d4, 1},
  };
  for (Case& k : cases) {
    double a1 = 0, a2 = 0, step = 0;
    std::uint32_t n = 0;
    XPoint3 O;
    XVecteur3 u, v;
    k.arc.GetParam(a1, a2, step, n, O, u, v);
    EXPECT_NEAR(a2 - a1, k.span, 1e-9);
    EXPECT_EQ(n, k.n);
    EXPECT_NEAR(step * n, k.span, 1e-9);
    // The frame vectors carry the radius in their length, so O + u cos a + v sin a lies on the
    // circle without further scaling.
    EXPECT_NEAR(u.Norme(), 1000, 1e-9);
    // The interval runs along the arc: its middle lies on the side of the intermediate point.
    const double mid = (a1 + a2) / 2;
    XPoint3 inter;
    k.arc.GetPInter(&inter);
    const XPoint3 onArc = O + u * std::cos(mid) + v * std::sin(mid);
    // Two points of this circle less than 1000 times the square root of 2 apart are less than 90
    // degrees apart. For the quarter arc, an interval running the wrong way round would put the
    // middle at 225 degrees, 2000 away from the intermediate point at 45.
    EXPECT_LT(Distance(onArc, inter), 1000 * std::sqrt(2.0)) << k.span;
  }
  // An arc drawn from end to start gives the same interval: the same ends, in the same order.
  const auto ends = [](Cercle& arc) {
    double a1 = 0, a2 = 0, step = 0;
    std::uint32_t n = 0;
    XPoint3 O;
    XVecteur3 u, v;
    arc.GetParam(a1, a2, step, n, O, u, v);
    return std::vector<XPoint3>{O + u * std::cos(a1) + v * std::sin(a1), O + u * std::cos(a2) + v * std::sin(a2)};
  };
  // The second case is the first with its start and end exchanged.
  const auto forward = ends(cases[0].arc), backward = ends(cases[1].arc);
  ExpectPoint(forward[0], backward[0], "low end");
  ExpectPoint(forward[1], backward[1], "high end");
}

TEST(Cercle, GeometryOfTheThreePoints)
{
  Cercle c = Fait({1000, 0, 0}, {kR2, kR2, 0}, {0, 1000, 0});
  ExpectPoint(c.GetCentre(), {0, 0, 0}, "centre");
  EXPECT_NEAR(c.GetRayon(), 1000, 1e-9);
  ExpectPoint(XPoint3() + c.GetNormal(0), {0, 0, 1}, "counter-clockwise normal");
  XPlan plane;
  c.GetPlan(plane, 0);
  // GetPlan faces the other way from GetNormal for the same argument 0: here the plane's normal
  // points down and the arc's points up.
  EXPECT_LT(plane.GetNormal().z, 0.0);
  EXPECT_TRUE(c.IsPlan());
  // The centre picks the point of the circle towards the start.
  XPoint3 p = c.GetCentre();
  ExpectPoint(*c.PointProche(&p), {1000, 0, 0}, "nearest to the centre");
  XPoint3 q(0, -50, 300);
  // The arc covers the first quadrant, yet the answer is at 270 degrees: the nearest point is
  // taken on the whole circle, after dropping the height of 300.
  ExpectPoint(*c.PointProche(&q), {0, -1000, 0}, "nearest, outside the arc's range");
  XPoint3 above(0, 0, 500);
  // The height counts here. From 500 above the centre the circle is sqrt(1000² + 500²), about
  // 1118, away.
  EXPECT_NEAR(c.DistPtElem(&above), std::hypot(1000.0, 500.0), 1e-6);
  XPoint3 far(1e8, 0, 0);
  // Index 1 stands for the start and index 3 for the end.
  EXPECT_EQ(c.CoinProche(&far), 1);
  XPoint3 nearEnd(10, 990, 0);
  EXPECT_EQ(c.CoinProche(&nearEnd), 3);
  ExpectPoint(XPoint3() + c.VecteurNormal({}, &q), {0, -1000, 0}, "radial vector");
  // A recognisable value, so that the refused index 4 can be shown to leave the output alone.
  XPoint3 out(7, 7, 7);
  EXPECT_EQ(c.GetPt(&out, 4), -1);
  EXPECT_EQ(out, XPoint3(7, 7, 7));
  EXPECT_EQ(c.GetPt(&out, 0), 0);
  ExpectPoint(out, {0, 0, 0}, "index 0 is the centre");
  // What the drawing reads.
  EXPECT_EQ(c.GetPt(ArcTrace::kDebut), XPoint3(1000, 0, 0));
  EXPECT_EQ(c.GetPt(ArcTrace::kFin), XPoint3(0, 1000, 0));
  EXPECT_EQ(c.GetPt(ArcTrace::kIntermediaire), XPoint3(kR2, kR2, 0));
  EXPECT_FALSE(c.EstPlein());
  // Aligned points have no circle, and nothing fails on them.
  Cercle line = Fait({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(line.GetCentre(), XPoint3(0, 0, 0));
  EXPECT_TRUE(line.GetNormal(0).EstVide());
  EXPECT_EQ(line.CalculEncombrement(), 1);
}

// Start and end may coincide, but the intermediate point must differ from both. Coordinates as
// large as 1e21, or not a number, are refused.
TEST(Cercle, Coherence)
{
  EXPECT_TRUE(Fait({1, 0, 0}, {0, 1, 0}, {1, 0, 0}).IsCoherent());
  EXPECT_FALSE(Fait({1, 0, 0}, {1, 0, 0}, {0, 1, 0}).IsCoherent());
  EXPECT_FALSE(Fait({1, 0, 0}, {0, 1, 0}, {0, 1, 0}).IsCoherent());
  EXPECT_FALSE(Fait({1e21, 0, 0}, {0, 1, 0}, {-1, 0, 0}).IsCoherent());
  EXPECT_FALSE(Fait({NAN, 0, 0}, {0, 1, 0}, {-1, 0, 0}).IsCoherent());
}

TEST(Cercle, WorkingPlaneSlab)
{
  elemtest::DessinDouble drawing;
  struct Case {
    const char* name;
    Cercle arc;
    std::int32_t cut;
  };
  // A height of 0.5 counts as in the slab and 5 does not, on either side. The last case is a full
  // circle with its centre at z = 1200 and radius 1000, so even its lowest point, which is none of
  // the three stored ones, stays at z = 200 above the plane.
  Case cases[] = {
      {"wholly above", Fait({1000, 0, 5}, {0, 1000, 5}, {-1000, 0, 5}), 0},
      {"wholly below", Fait({1000, 0, -5}, {0, 1000, -5}, {-1000, 0, -5}), 0},
      {"standing across the plane", Fait({1000, 0, 0}, {0, 0, 1000}, {-1000, 0, 0}), 1},
      {"lying within the slab", Fait({1000, 0, 0.5}, {0, 1000, 0.5}, {-1000, 0, 0.5}), 1},
      {"a circle above, standing", Fait({1000, 0, 1200}, {0, 0, 2200}, {-1000, 0, 1200}, true), 0},
  };
  for (Case& k : cases)
    EXPECT_EQ(k.arc.CoupeGreen(nullptr), k.cut) << k.name;
  EXPECT_FALSE(cases[0].arc.IsIn(nullptr));
}

TEST_F(CercleElement, ExplosionSendsACircleOrAnArcStartEndIntermediate)
{
  for (bool full : {false, true}) {
    std::uint32_t id = AjouterArc(t.base, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, full);
    Arc(id)->SetTexture(4);
    Enregistreur proc;
    EXPECT_EQ(Arc(id)->DoExplosion(proc), 0);
    ASSERT_EQ(proc.plumes.size(), 1u);
    EXPECT_EQ(proc.plumes[0][0], 4u);
    // One list must receive the shape and the other stay empty, so a circle sent as an arc, or
    // sent twice, would fail.
    const auto& sent = full ? proc.cercles : proc.arcs;
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ((full ? proc.arcs : proc.cercles).size(), 0u);
    // The end is sent before the intermediate point, unlike the order in which Fait and AjouterArc
    // take them.
    EXPECT_EQ(sent[0], (std::vector<XPoint3>{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
    t.base.Unlock();
  }
}

TEST_F(CercleElement, TransformAndProjectedCopy)
{
  TMatrice4 shift;
  shift.SetTranslate(0, 0, 10);
  std::uint32_t plain = AjouterArc(t.base, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  // An arc without history has its points moved at once.
  EXPECT_EQ(Arc(plain)->ModifierElem(&shift, 0), 1);
  EXPECT_EQ(Arc(plain)->GetCentre().z, 10.0);
  // The points are set by hand because adding a history does not replay it, and the check after
  // the transform needs known starting values.
  std::uint32_t kept = AjouterAvecHistoire<Cercle>(
      t.base, {1302, {Libre({1, 0, 0}), Libre({0, 1, 0}), Libre({-1, 0, 0})}, {}},
      [](Cercle& c) {
        XPoint3 s(1, 0, 0), i(0, 1, 0), e(-1, 0, 0);
        c.SetPDep(&s);
        c.SetPInter(&i);
        c.SetPFin(&e);
      });
  // With a history the transform goes to the history's points. The arc still reads z = 0 until the
  // replay rebuilds it at z = 10.
  EXPECT_EQ(Arc(kept)->ModifierElem(&shift, 0), 1);
  XPoint3 p;
  EXPECT_EQ(Arc(kept)->GetPDep(&p)->z, 0.0);
  EXPECT_EQ(Rejouer(t.base, kept), 0);
  EXPECT_EQ(Arc(kept)->GetPDep(&p)->z, 10.0);

  TMatrice4 flatten;
  // A zero scale in z flattens what is read while the matrix is in use. The stored point is not
  // changed: z is 10 again once the matrix is switched off.
  flatten.InitScale(1, 1, 0);
  t.base.SetMatrice(&flatten, nullptr);
  t.base.SetUseMatrice(1);
  EXPECT_EQ(Arc(kept)->GetPDep(&p)->z, 0.0);
  EXPECT_EQ(Arc(kept)->GetCentre().z, 0.0);
  t.base.SetUseMatrice(0);
  EXPECT_EQ(Arc(kept)->GetPDep(&p)->z, 10.0);
  t.base.Unlock();
}

namespace {

// What an arc built by a tangent construction is: its centre, radius and two ends.
struct Fillet {
  XPoint3 O, start, end;
  double R;
  explicit Fillet(Cercle const& arc) : O(arc.GetCentre()), R(arc.GetRayon())
  {
    arc.GetPDep(&start);
    arc.GetPFin(&end);
  }
  // Tangent to the line: the centre lies R from it, and one end on it.
  void ExpectTangentToLine(Segment3 const& s, XPoint3 const& onLine) const
  {
    // The distance is taken to the unbounded line through the segment's ends, so a contact beyond
    // either end is accepted.
    XDroite line;
    line.Init(s.GetPt1(), s.GetPt2());
    EXPECT_NEAR(line.Distance(O), R, 1e-6);
    EXPECT_NEAR(line.Distance(onLine), 0, 1e-6);
  }
  // Tangent to the circle of centre c and radius r, one end on it.
  void ExpectTangentToCircle(XPoint3 const& c, double r, XPoint3 const& onCircle) const
  {
    EXPECT_NEAR(Distance(onCircle, c), r, 1e-6);
    // Circles touch from outside when their centres are R + r apart and from inside at |R - r|.
    // With R = 500 and r = 1000 that means 1500 or 500. Either is accepted, since the side depends
    // on the pick.
    const double d = Distance(O, c);
    EXPECT_TRUE(std::fabs(d - (R + r)) < 1e-6 || std::fabs(d - std::fabs(R - r)) < 1e-6) << d << " " << R;
  }
};

}  // namespace

TEST(CercleTangentes, ArcsTouchBothElementsAtTheirEnds)
{
  struct SegCase {
    XPoint3 a, b, q;
  };
  // Radius 1000 around the origin. Each case works on its own copy of this arc.
  const Cercle unit = Fait({1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true);
  // Arc nearer to the pick, then a segment: the arc starts on the circle and ends on the line.
  for (SegCase const& k : {SegCase{{-3000, 2000, 0}, {3000, 2000, 0}, {300, 1100, 0}},
                           SegCase{{2000, -3000, 0}, {2500, 3000, 0}, {1100, 100, 0}},
                           SegCase{{-3000, 1500, 0}, {3000, 1400, 0}, {0, 800, 0}}}) {
    Cercle first = unit, arc;
    Segment3 s = Seg(k.a, k.b);
    ASSERT_EQ(arc.TangCerSeg(k.q, first, s), 0);
    const Fillet f(arc);
    f.ExpectTangentToLine(s, f.end);
    f.ExpectTangentToCircle({0, 0, 0}, 1000, f.start);
  }
  // Segment nearer to the pick, then an arc: the arc starts on the circle and ends on the line.
  for (SegCase const& k : {SegCase{{-3000, 2000, 0}, {3000, 2000, 0}, {300, 1900, 0}},
                           SegCase{{-3000, 500, 0}, {3000, 500, 0}, {2000, 520, 0}}}) {
    Cercle other = unit, arc;
    Segment3 s = Seg(k.a, k.b);
    // The segment is passed first because it leads, but the resulting arc still starts on the
    // circle, as the two checks below require. In the second case the line y = 500 cuts through
    // the circle.
    ASSERT_EQ(arc.TangSegCer(k.q, s, other), 0);
    const Fillet f(arc);
    f.ExpectTangentToLine(s, f.end);
    f.ExpectTangentToCircle({0, 0, 0}, 1000, f.start);
  }
  // Two arcs.
  for (XPoint3 q : {XPoint3{1300, 900, 0}, XPoint3{900, -300, 0}}) {
    Cercle c1 = unit, arc;
    // Centre (2500, 0, 0) and radius 1000, which leaves a gap of 500 between the two circles.
    Cercle c2 = Fait({3500, 0, 0}, {2500, 1000, 0}, {1500, 0, 0}, true);
    ASSERT_EQ(arc.TangCerCer(q, c1, c2), 0);
    const Fillet f(arc);
    f.ExpectTangentToCircle({0, 0, 0}, 1000, f.start);
    // With two arcs the start lies on the first one passed and the end on the second.
    f.ExpectTangentToCircle({2500, 0, 0}, 1000, f.end);
  }
}

TEST(CercleTangentes, ParallelSegmentsGiveAHalfCircleThroughTheFeetOfThePick)
{
  // Two 10 m lines 6 m apart, picked 4 m along, 2 m off the first. Lines running the same way turn
  // along their common direction; lines running opposite ways turn at the end nearer the pick.
  struct Case {
    const char* name;
    bool firstForward, secondForward;
    XPoint3 pick;
    // The foot's x plus or minus the radius of 300000: from 400000 that gives 700000 or 100000,
    // and from 700000 it gives 1000000. With opposite directions the sign depends on which side of
    // the middle, 500000, the pick falls.
    double turnX;
  } const cases[] = {
      {"both forward", true, true, {400000, 200000, 0}, 700000},
      {"both backward", false, false, {400000, 200000, 0}, 100000},
      {"first forward, second backward, pick before the middle", true, false, {400000, 200000, 0}, 100000},
      {"first backward, second forward, pick before the middle", false, true, {400000, 200000, 0}, 100000},
      {"first forward, second backward, pick past the middle", true, false, {700000, 200000, 0}, 1000000},
      {"first backward, second forward, pick past the middle", false, true, {700000, 200000, 0}, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XPoint3 a1(0, 0, 0), b1(1000000, 0, 0), a2(0, 600000, 0), b2(1000000, 600000, 0);
    // Exchanging the ends keeps the same line and changes its direction alone.
    Segment3 s1 = c.firstForward ? Seg(a1, b1) : Seg(b1, a1);
    Segment3 s2 = c.secondForward ? Seg(a2, b2) : Seg(b2, a2);
    Cercle arc;
    ASSERT_EQ(arc.TangSegSeg(c.pick, s1, s2), 0);
    XPoint3 p;
    ExpectPoint(*arc.GetPDep(&p), {c.pick.x, 0, 0}, "foot on the first");
    ExpectPoint(*arc.GetPFin(&p), {c.pick.x, 600000, 0}, "foot on the second");
    ExpectPoint(*arc.GetPInter(&p), {c.turnX, 300000, 0}, "the half circle's middle");
    EXPECT_NEAR(arc.GetRayon(), 300000, 1e-6);
    ExpectPoint(arc.GetCentre(), {c.pick.x, 300000, 0}, "centre between the feet");
  }
}

TEST(Cercle, DegenerateAndOverflowedArcsAnswerEveryQueryWithoutFailing)
{
  elemtest::DessinDouble drawing;
  const double inf = INFINITY;
  // In turn: aligned points, three equal points, a coordinate that is not a number, an infinite
  // one, and finite coordinates whose squares overflow to infinity.
  Cercle cases[] = {
      Fait({0, 0, 0}, {1, 0, 0}, {2, 0, 0}),
      Fait({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true),
      Fait({NAN, 0, 0}, {0, 1, 0}, {-1, 0, 0}),
      Fait({inf, 0, 0}, {0, 1, 0}, {-1, 0, 0}, true),
      Fait({1e300, 0, 0}, {0, 1e300, 0}, {-1e300, 0, 0}),
  };
  Segment3 s = Seg({-5, 1, 0}, {5, 1, 0});
  for (Cercle& c : cases) {
    double a1 = 0, a2 = 0, step = 0;
    std::uint32_t n = 0;
    XPoint3 O, p(1, 2, 3);
    XVecteur3 U, V;
    c.GetParam(a1, a2, step, n, O, U, V);
    // Even an arc without a usable circle reports at least one step, so a caller dividing by n or
    // looping over it stays finite. The other calls have no expected value and need only return.
    EXPECT_GE(n, 1u);
    c.CalculEncombrement();
    c.CoupeGreen(nullptr);
    c.PointProche(&p);
    c.DistPtElem(&p);
    c.CoinProche(&p);
    IntersectionElement(&c, &s, &p);
    // The arc is also paired with itself, here and in the last tangent call, which gives two
    // coincident circles with the same centre.
    IntersectionElement(&c, &c, &p);
    Cercle fillet;
    fillet.TangCerSeg({1, 1, 0}, c, s);
    fillet.TangSegCer({1, 1, 0}, s, c);
    fillet.TangCerCer({1, 1, 0}, c, c);
  }
}
