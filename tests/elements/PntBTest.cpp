// Point elements: the replays of the point commands, capture radius, box, colour, explosion and
// transform.
#include "SegmentArcPointHistory.h"

#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drafttest;

namespace {

struct PntBElement : ::testing::Test {
  elemtest::TestBase t;
  // The point is looked up again by id at each use. The tests unlock the base between steps, so
  // they keep ids and not pointers.
  PntB* Pnt(std::uint32_t id) { return elemtest::Get<PntB>(t.base, id); }
};

}  // namespace

TEST_F(PntBElement, TwoClickCommandsPlaceThePointAlongTheClicks)
{
  const XPoint3 a(0, 0, 0), b(1000, 0, 0);
  struct Case {
    std::uint32_t fonction;
    std::vector<PntC> points;
    std::vector<double> params;
    XPoint3 where;
  };
  // The first parameter is the capture radius, read back through GetForce. The second places the
  // point between clicks 1000 apart: 1901 takes a distance of 250, 1902 a percentage, 25 of 1000,
  // and 1903 a count, 1000 / 4. All three end at x 250.
  const Case cases[] = {
      {1900, {Libre({5, 6, 7})}, {20}, {5, 6, 7}},
      {1901, {Libre(a), Libre(b)}, {20, 250}, {250, 0, 0}},
      {1902, {Libre(a), Libre(b)}, {20, 25}, {250, 0, 0}},
      {1903, {Libre(a), Libre(b)}, {20, 4}, {250, 0, 0}},
      // Coinciding clicks leave the point on the first.
      {1902, {Libre(b), Libre(b)}, {20, 25}, b},
  };
  for (Case const& k : cases) {
    std::uint32_t id = AjouterAvecHistoire<PntB>(t.base, {k.fonction, k.points, k.params});
    EXPECT_EQ(Rejouer(t.base, id), 0) << k.fonction;
    ExpectPoint(Pnt(id)->GetPnt(), k.where, std::to_string(k.fonction));
    EXPECT_EQ(Pnt(id)->GetForce(), 20.0);
    t.base.Unlock();
  }
}

TEST_F(PntBElement, PointsAlongAPickedSegmentOrArc)
{
  const std::uint32_t seg = AjouterSegment(t.base, {100, 0, 0}, {100, 1000, 0});
  // The point at 45 degrees on a circle of radius 1000 has both coordinates at 1000 / sqrt(2),
  // about 707.1. It is the arc's middle point and also the place expected at 50 per cent.
  const double r2 = 1000 / std::sqrt(2.0);
  const std::uint32_t quarter = AjouterArc(t.base, {1000, 0, 0}, {r2, r2, 0}, {0, 1000, 0});
  const std::uint32_t circle = AjouterArc(t.base, {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true);
  struct Case {
    std::uint32_t element;
    double k;
    XPoint3 where;
  };
  const Case cases[] = {
      {seg, 0, {100, 0, 0}}, {seg, 100, {100, 1000, 0}}, {seg, 30, {100, 300, 0}}, {quarter, 50, {r2, r2, 0}},
  };
  for (Case const& k : cases) {
    // The constrained point carries only the element's id, its own position being left at the
    // default, so the result must come from the element and the percentage. On the segment from y
    // 0 to y 1000, 30 per cent gives y 300.
    std::uint32_t id = AjouterAvecHistoire<PntB>(t.base, {1908, {Sur(k.element, {})}, {10, k.k}});
    EXPECT_EQ(Rejouer(t.base, id), 0) << k.element << " " << k.k;
    ExpectPoint(Pnt(id)->GetPnt(), k.where, std::to_string(k.k));
    t.base.Unlock();
  }
  // On a whole circle 25 per cent is a quarter turn from the interval's start.
  std::uint32_t at0 = AjouterAvecHistoire<PntB>(t.base, {1908, {Sur(circle, {})}, {10, 0}});
  std::uint32_t at25 = AjouterAvecHistoire<PntB>(t.base, {1908, {Sur(circle, {})}, {10, 25}});
  ASSERT_EQ(Rejouer(t.base, at0), 0);
  ASSERT_EQ(Rejouer(t.base, at25), 0);
  const XPoint3 p0 = Pnt(at0)->GetPnt(), p25 = Pnt(at25)->GetPnt();
  // Where the circle's interval starts is not assumed: the two points are compared with each
  // other. A zero dot product means a quarter turn between them, and the sign of the cross product
  // below tells its direction.
  EXPECT_NEAR(p0.x * p25.x + p0.y * p25.y, 0.0, 1e-6);
  EXPECT_NEAR(std::hypot(p25.x, p25.y), 1000, 1e-6);
  // Counter-clockwise about the circle's normal (0, 0, 1): the quarter turn is to the left.
  EXPECT_GT(p0.x * p25.y - p0.y * p25.x, 0.0);
  t.base.Unlock();
}

TEST_F(PntBElement, RefusedCommandsLeaveThePositionWhereItWas)
{
  const XPoint3 old(9, 9, 9);
  const std::uint32_t other = elemtest::Add<PntB>(t.base);
  const std::uint32_t segment = AjouterSegment(t.base, {100, 0, 0}, {100, 1000, 0});
  struct Case {
    const char* name;
    Recette recette;
  };
  // The cases fall into wrong commands or elements, counts below one, and NaN in a click or a
  // parameter. Id 99 is free because the few elements this test adds never reach it.
  const Case cases[] = {
      {"not a point command", {1904, {Libre({1, 1, 1})}, {1}}},
      {"no element named", {1908, {Libre({1, 1, 1})}, {1, 50}}},
      {"a missing element", {1908, {Sur(99, {})}, {1, 50}}},
      {"an element that is neither segment nor arc", {1908, {Sur(other, {})}, {1, 50}}},
      {"no constrained point", {1908, {}, {1, 50}}},
      // A count below one would send the point to infinity or behind the first click.
      {"a count of zero", {1903, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1, 0}}},
      {"a negative count", {1903, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1, -2}}},
      {"a count that is not a number", {1903, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1, NAN}}},
      {"no count at all", {1903, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1}}},
      // Values that are not numbers place nothing.
      {"one click that is not a number", {1900, {Libre({NAN, 0, 0})}, {1}}},
      {"a distance that is not a number", {1901, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1, NAN}}},
      {"a percentage that is not a number", {1902, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {1, NAN}}},
      {"a second click that is not a number", {1902, {Libre({0, 0, 0}), Libre({NAN, 0, 0})}, {1, 50}}},
      {"a percentage along a segment that is not a number", {1908, {Sur(segment, {})}, {1, NAN}}},
  };
  for (Case const& k : cases) {
    // SetPnt takes a pointer to a non-const point, hence the cast. The position (9, 9, 9) differs
    // from the default and from the clicks used here, so a refused replay that still wrote
    // something would show.
    std::uint32_t id = AjouterAvecHistoire<PntB>(t.base, k.recette, [&](PntB& p) { p.SetPnt(const_cast<XPoint3*>(&old)); });
    EXPECT_EQ(Rejouer(t.base, id), -1) << k.name;
    EXPECT_EQ(Pnt(id)->GetPnt(), old) << k.name;
    t.base.Unlock();
  }
  // A short history still answers non-zero.
  std::uint32_t shortHistory = AjouterAvecHistoire<PntB>(t.base, {1902, {Libre({0, 0, 0})}, {1, 50}});
  // For missing points only a non-zero answer is required, not -1 as above, and the position is
  // not checked.
  EXPECT_NE(Rejouer(t.base, shortHistory), 0);
}

TEST(PntB, CaptureRadiusBoxAndIndexes)
{
  PntB p;
  XPoint3 at(100, 200, 300);
  p.SetPnt(&at);
  XPoint3 q(130, 200, 340);
  // The offset is (30, 0, 40), hence a distance of 50. Once the capture radius is set to 50 the
  // same point answers 0, so the limit itself counts as inside.
  EXPECT_EQ(p.DistPtElem(&q), 50.0);
  XPoint3 exact = at;
  EXPECT_EQ(p.DistPtElem(&exact), 0.0);
  p.SetForce(50);
  EXPECT_EQ(p.DistPtElem(&q), 0.0);
  XPoint3 farther(100, 200, 351);
  // Outside the radius the full distance to the centre comes back, 51, and not the 1 left over
  // beyond the radius.
  EXPECT_EQ(p.DistPtElem(&farther), 51.0);
  XPoint3 min, max;
  EXPECT_EQ(p.GetEncombrement(&min, &max), 1);
  EXPECT_EQ(min, XPoint3(50, 150, 250));
  EXPECT_EQ(max, XPoint3(150, 250, 350));
  XPoint3 out(1, 1, 1);
  // A point has the single index 0. Any caller that ignores the -1 for index 1 keeps its old
  // value, since the output is left untouched.
  EXPECT_EQ(p.GetPt(&out, 1), -1);
  EXPECT_EQ(out, XPoint3(1, 1, 1));
  EXPECT_EQ(p.GetPt(&out, 0), 0);
  EXPECT_EQ(out, at);
  EXPECT_EQ(p.CoinProche(&q), 0);
  EXPECT_FALSE(p.IsIn(nullptr));
}

TEST_F(PntBElement, ExplosionIsAThreeStrokeCrossInTheOwnColour)
{
  std::uint32_t id = elemtest::Add<PntB>(t.base, [](PntB& p) {
    XPoint3 at(10, 20, 30);
    p.SetPnt(&at);
    p.SetForce(5);
    p.SetCouleur(0xFF0000);
    p.FlagON(elemflag::kSelected);
  });
  Enregistreur proc;
  // The point is selected, so its display colour would differ from its own. Asking the recorder
  // for own colours is what makes the pen come out as 0xFF0000.
  proc.SetOwnColours(true);
  EXPECT_EQ(Pnt(id)->DoExplosion(proc), 0);
  ASSERT_EQ(proc.plumes.size(), 1u);
  EXPECT_EQ(proc.plumes[0], (std::vector<std::uint32_t>{0, 0, 0xFF0000}));
  ASSERT_EQ(proc.segs.size(), 3u);
  // The strokes run through the centre along x, y and z and reach the capture radius of 5 on both
  // sides, so the first goes from x 5 to x 15.
  EXPECT_EQ(proc.segs[0], (std::vector<XPoint3>{{5, 20, 30}, {15, 20, 30}}));
  EXPECT_EQ(proc.segs[1], (std::vector<XPoint3>{{10, 15, 30}, {10, 25, 30}}));
  EXPECT_EQ(proc.segs[2], (std::vector<XPoint3>{{10, 20, 25}, {10, 20, 35}}));
  // On screen a selected point takes the selection colour, not its own.
  EXPECT_NE(Pnt(id)->GetCouleur(0), 0xFF0000u);
  EXPECT_EQ(Pnt(id)->GetCouleur(1), 0xFF0000u);
  // A point that is not displayable sends nothing.
  Pnt(id)->FlagOFF(elemflag::kLayerVisible);
  Enregistreur hidden;
  // A hidden point is not an error: the answer is still 0, and the fresh recorder stays empty.
  EXPECT_EQ(Pnt(id)->DoExplosion(hidden), 0);
  EXPECT_TRUE(hidden.plumes.empty());
  EXPECT_TRUE(hidden.segs.empty());
  t.base.Unlock();
}

TEST_F(PntBElement, TransformAndProjectedCopy)
{
  TMatrice4 shift;
  shift.SetTranslate(0, 0, 10);
  std::uint32_t plain = elemtest::Add<PntB>(t.base);
  EXPECT_EQ(Pnt(plain)->ModifierElem(&shift, 0), 1);
  EXPECT_EQ(Pnt(plain)->GetPnt(), XPoint3(0, 0, 10));
  std::uint32_t kept = AjouterAvecHistoire<PntB>(t.base, {1900, {Libre({1, 2, 3})}, {0}});
  EXPECT_EQ(Pnt(kept)->ModifierElem(&shift, 0), 1);
  // A point with a history has only its history moved. It was never replayed, so it still sits at
  // the origin, and the replay then gives the click (1, 2, 3) shifted to (1, 2, 13). The plain
  // point above has no history and moves at once.
  EXPECT_EQ(Pnt(kept)->GetPnt(), XPoint3(0, 0, 0));
  EXPECT_EQ(Rejouer(t.base, kept), 0);
  EXPECT_EQ(Pnt(kept)->GetPnt(), XPoint3(1, 2, 13));
  TMatrice4 flatten;
  flatten.InitScale(1, 1, 0);
  t.base.SetMatrice(&flatten, nullptr);
  t.base.SetUseMatrice(1);
  // While the base's matrix is in use, reading the position gives the projected point, with z
  // scaled to 0. The stored point needs no replay for that.
  EXPECT_EQ(Pnt(kept)->GetPnt(), XPoint3(1, 2, 0));
  XPoint3 min, max;
  Pnt(kept)->GetEncombrement(&min, &max);
  // The history gave a radius of 0, so the box adds nothing around the point and its lowest z is
  // exactly the projected 0.
  EXPECT_EQ(min.z, 0.0);
  t.base.SetUseMatrice(0);
  t.base.Unlock();
}
