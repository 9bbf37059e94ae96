// The drafting answers of the element edits, and constrained points at the crossing of two elements
// recomputed through them as the elements move.
#include "ElementServicesStand.h"
#include "SegmentArcPointHistory.h"

#include "elements/drafting/Intersection.h"
#include "elements/drafting/IntersectionEdits.h"
#include "foundation/XPlan.h"
#include "hiddenline/EngineAreaSupport.h"
#include "hiddenline/core/EqPers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drafttest;

namespace {

PntC Croisement(std::uint32_t id1, std::uint32_t id2, XPoint3 hint)
{
  PntC c;
  c.Init(eIntersection, &hint, id1, 0, id2, 0, nullptr, 0, 0);
  return c;
}

}  // namespace

TEST(IntersectionEdits, AConstrainedCrossingFollowsTheElementsAndItsHint)
{
  elemtest::TestBase t;
  ElementServicesStand edits;
  const std::uint32_t line = AjouterSegment(t.base, {-2000, 0, 0}, {2000, 0, 0});
  const std::uint32_t circle = AjouterArc(t.base, {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true);
  const std::uint32_t other = AjouterSegment(t.base, {500, -500, 0}, {500, 500, 0});
  XPoint3 p;
  EXPECT_EQ(Croisement(line, other, {}).GetPt(&p, &t.base), 0);
  EXPECT_EQ(p, XPoint3(500, 0, 0));
  // The stored position picks one of the line's two crossings with the circle.
  EXPECT_EQ(Croisement(line, circle, {900, 50, 0}).GetPt(&p, &t.base), 0);
  EXPECT_NEAR(p.x, 1000, 1.5);
  EXPECT_EQ(Croisement(circle, line, {-900, 50, 0}).GetPt(&p, &t.base), 0);
  EXPECT_NEAR(p.x, -1000, 1.5);
  // No crossing: the element's answer is passed on.
  const std::uint32_t parallel = AjouterSegment(t.base, {0, 10, 0}, {5, 10, 0});
  EXPECT_EQ(Croisement(line, parallel, {1, 2, 3}).GetPt(&p, &t.base), -1);
  EXPECT_EQ(p, XPoint3(1, 2, 3));

  // A segment drawn from that crossing moves with the crossing segment.
  const std::uint32_t drawn =
      AjouterAvecHistoire<Segment3>(t.base, {1200, {Croisement(line, other, {}), Libre({500, 800, 0})}, {}});
  ASSERT_EQ(Rejouer(t.base, drawn), 0);
  EXPECT_EQ(elemtest::Get<Segment3>(t.base, drawn)->GetPt1(), XPoint3(500, 0, 0));
  XPoint3 a(700, -500, 0), b(700, 500, 0);
  elemtest::Get<Segment3>(t.base, other)->SetPt1(&a);
  elemtest::Get<Segment3>(t.base, other)->SetPt2(&b);
  ASSERT_EQ(Rejouer(t.base, drawn), 0);
  EXPECT_EQ(elemtest::Get<Segment3>(t.base, drawn)->GetPt1(), XPoint3(700, 0, 0));
  t.base.Unlock();
}

TEST(IntersectionEdits, PairsOfOtherKindsHaveNoCrossing)
{
  Segment3 s;
  PntB point;
  XPoint3 p(4, 5, 6);
  EXPECT_EQ(IntersectionElement(&s, &point, &p), -1);
  EXPECT_EQ(IntersectionElement(&point, &s, &p), -1);
  EXPECT_EQ(p, XPoint3(4, 5, 6));
  // Touching circles give their point but no crossing.
  Cercle c1, c2;
  XPoint3 s1(1000, 0, 0), i1(0, 1000, 0), e1(-1000, 0, 0);
  XPoint3 s2(3000, 0, 0), i2(2000, 1000, 0), e2(1000, 0, 0);
  c1.SetPDep(&s1);
  c1.SetPInter(&i1);
  c1.SetPFin(&e1);
  c2.SetPDep(&s2);
  c2.SetPInter(&i2);
  c2.SetPFin(&e2);
  EXPECT_EQ(IntersectionElement(&c1, &c2, &p), -1);
  EXPECT_NEAR(p.x, 1000, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  // A segment of no length has no direction to cross with.
  Segment3 flat, x;
  XPoint3 o(0, 0, 0), far(10, 0, 0), up(0, 10, 0);
  flat.SetPt1(&o);
  flat.SetPt2(&o);
  x.SetPt1(&far);
  x.SetPt2(&up);
  XPoint3 q(4, 5, 6);
  EXPECT_EQ(IntersectionElement(&flat, &x, &q), -1);
  EXPECT_EQ(q, XPoint3(4, 5, 6));
}

TEST(IntersectionEdits, DraftingEntriesCheckTheKindTheyAreHanded)
{
  Segment3 s;
  Cercle c;
  PntB other;
  XPoint3 a(1, 0, 0), b(3, 0, 0);
  draftingedits::SetSegmentEnds(&s, &a, &b);
  XPoint3 p1(9, 9, 9), p2(9, 9, 9), p3(9, 9, 9);
  draftingedits::GetSegmentEnds(&s, &p1, &p2);
  EXPECT_EQ(p1, a);
  EXPECT_EQ(p2, b);
  EXPECT_EQ(draftingedits::GetDir(&s), XVecteur3(2, 0, 0));
  EXPECT_TRUE(draftingedits::IsCoherentSegment(&s));
  draftingedits::Allonger(&s, {5, 1, 0}, 1);
  EXPECT_EQ(s.GetPt2(), XPoint3(5, 0, 0));

  // Other kinds are left alone and answer nothing.
  XPoint3 q1(9, 9, 9), q2(9, 9, 9);
  draftingedits::GetSegmentEnds(&c, &q1, &q2);
  EXPECT_EQ(q1, XPoint3(9, 9, 9));
  draftingedits::SetSegmentEnds(&other, &a, &b);
  EXPECT_EQ(other.GetPnt(), XPoint3(0, 0, 0));
  EXPECT_TRUE(draftingedits::GetDir(&c).EstVide());
  EXPECT_FALSE(draftingedits::IsCoherentSegment(&other));
  draftingedits::GetArcPoints(&s, &p1, &p2, &p3);
  EXPECT_EQ(p3, XPoint3(9, 9, 9));
  XPoint3 m(0, 1, 0);
  c.SetPDep(&a);
  c.SetPInter(&m);
  c.SetPFin(&b);
  draftingedits::GetArcPoints(&c, &p1, &p2, &p3);
  EXPECT_EQ(p1, a);
  EXPECT_EQ(p2, b);
  EXPECT_EQ(p3, m);
}

TEST(DraftingOccluders, ArcsAndPointsAreHiddenByTheFirstRegionOfAList)
{
  // The square 0 < x, y < 10 as a face occluder whose fronts face outwards.
  const XPlan planes[] = {XPlan(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(10, 0, 0), XVecteur3(1, 0, 0)),
                          XPlan(XPoint3(0, 0, 0), XVecteur3(0, -1, 0)), XPlan(XPoint3(0, 10, 0), XVecteur3(0, 1, 0))};
  EngineArea area(2048);
  EqListe* regions = area.Place<EqListe>();
  regions->Init(2048u, kCA);
  regions->AjouteFixe(kPA);
  regions->AjouteFac(4, planes);

  Cercle inside = Fait({7, 5, 0}, {5, 7, 0}, {3, 5, 0}, true), outside = Fait({57, 5, 0}, {55, 7, 0}, {53, 5, 0}, true);
  // Their boxes are out of date, as a new element's is.
  inside.FlagON(elemflag::kBoxStale);
  outside.FlagON(elemflag::kBoxStale);
  EXPECT_TRUE(inside.IsIn(regions));
  EXPECT_FALSE(outside.IsIn(regions));
  PntB in, out;
  XPoint3 p(5, 5, 0), q(50, 5, 0);
  in.SetPnt(&p);
  out.SetPnt(&q);
  EXPECT_TRUE(in.IsIn(regions));
  EXPECT_FALSE(out.IsIn(regions));
  // A list without a first region hides nothing.
  EngineArea emptyArea(512);
  EqListe* empty = emptyArea.Place<EqListe>();
  empty->Init(512u, kCA);
  EXPECT_FALSE(inside.IsIn(empty));
  EXPECT_FALSE(in.IsIn(empty));
  EXPECT_TRUE(area.GuardsIntact());
}
