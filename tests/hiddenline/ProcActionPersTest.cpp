// Element visitors that feed the engine: segments and arcs into groups, the room they would take,
// facet partitions from concave outlines, and the nearest point.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"

#include "drawing/ProcActionPers.h"
#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ProcActionPers, SegmentsCirclesAndArcsBecomeEngineObjects)
{
  // The anomaly counts are cleared first, because the checks below expect exactly one of each
  // code.
  gBilanPers.RAZGenerale();
  ObjetsTest g;
  ProcActionCerPers v;
  v.SetAttribut(Couleur(7));
  v.SetBuffer(g.group);
  // The three points lie on a circle of radius 50 about the origin, with a and c diametrically
  // opposite.
  XPoint3 const a(50, 0, 0), b(0, 50, 0), c(-50, 0, 0);
  v.ActionSeg(a, c);
  v.ActionCer(a, b, c);
  // The two ends come first and the point passed through last: the arc runs from a to c by way of
  // b.
  v.ActionArc(a, c, b);
  ASSERT_EQ(g.group->GetNb(), 3);
  PersObj* o = g.group->GetFirst();
  EXPECT_EQ(o->GetType(), PersObj::kSegment);
  o = g.group->GetNext(o);
  auto* circle = static_cast<PersCer*>(o);
  EXPECT_EQ(circle->GetType(), PersObj::kArc);
  // Circles and arcs share one class and one type code; being full is what tells them apart.
  EXPECT_TRUE(circle->EstPlein());
  EXPECT_NEAR(circle->GetCercle().GetRayon(), 50, 1e-9);
  EXPECT_EQ(circle->GetAttribut().GetCouleurSeg(), 7u);
  auto* arc = static_cast<PersCer*>(g.group->GetNext(o));
  ASSERT_EQ(arc->GetNbSousElement(), 1);
  EXPECT_NEAR(Distance(arc->GetDebutSousElement(0), a), 0, 1e-4);
  EXPECT_NEAR(Distance(arc->GetFinSousElement(0), c), 0, 1e-4);
  EXPECT_NEAR(arc->GetMillieuSousElement(0).y, 50, 1e-3) << "half a turn through b";

  // No group is set on these visitors, so each call has nowhere to store its object and reports an
  // anomaly instead.
  ProcActionCerPers lost;
  lost.ActionSeg(a, c);
  lost.ActionCer(a, b, c);
  lost.ActionArc(a, c, b);
  ProcActionSegPers lostSeg;
  lostSeg.ActionSeg(a, c);
  for (std::int32_t code : {793, 794, 795})
    EXPECT_EQ(NbAnomalies(code, "ProcActionCerPers"), 1) << code;
  EXPECT_EQ(NbAnomalies(792, "ProcActionSegPers"), 1);
}

TEST(ProcActionPers, CountersGiveTheRoomTheObjectsWouldTake)
{
  ProcActionNbCerPers arcs;
  arcs.RAZ();
  // Only the number of calls matters to the counters, so one default point serves even for circles
  // that could not be built.
  XPoint3 const p;
  arcs.ActionSeg(p, p);
  arcs.ActionSeg(p, p);
  arcs.ActionCer(p, p, p);
  arcs.ActionArc(p, p, p);
  // A full circle takes as much room as an arc: 2 × 160 + 2 × 228 = 776.
  EXPECT_EQ(arcs.GetTailleNecessaire(), 2u * 160u + 2u * 228u);
  ProcActionNbSegPers segs;
  segs.RAZ();
  for (int i = 0; i < 5; ++i)
    segs.ActionSeg(p, p);
  EXPECT_EQ(segs.GetTailleNecessaire(), 5u * 160u);
  arcs.RAZ();
  EXPECT_EQ(arcs.GetTailleNecessaire(), 0u);
}

TEST(ProcActionPers, AConcaveOutlineSentEdgeByEdgeLeavesExactlyItsInside)
{
  std::vector<char> store(1 << 20);
  // The partitions take their overflow room from this store through a static setting, which the
  // last line of the test clears before the vector is freed.
  CoupFac::InitSurplu(store.data(), store.size());
  std::vector<XPoint3> const l = {XPoint3(0, 0, 0),   XPoint3(100, 0, 0),  XPoint3(100, 30, 0),
                                  XPoint3(30, 30, 0), XPoint3(30, 100, 0), XPoint3(0, 100, 0)};
  EngineArea area(1 << 14);
  auto* fac = area.Place<PersFac>();
  fac->SetTaille(1 << 14);
  XPoint3 const box[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
  // The facet starts as the bounding square of the outline, which must contain every edge sent
  // later.
  fac->InitRectangle(box);
  ProcActionConcave v;
  v.Init(fac);
  // Init hides the whole facet; the edges then bring back the inside.
  EXPECT_EQ(fac->VisibleGlobal(), kCA);
  // The modulo closes the outline: the last edge runs from (0, 100) back to (0, 0).
  for (std::size_t i = 0; i < l.size(); ++i)
    v.ActionSeg(l[i], l[(i + 1) % l.size()]);
  v.Termine();
  // The L is the square of 10000 less a notch of 70 × 70 = 4900, which leaves 5100.
  EXPECT_NEAR(fac->GetAire(), 10000 - 4900, 1);
  EXPECT_TRUE(area.GuardsIntact());
  CoupFac::InitSurplu(nullptr, 0);
}

TEST(ProcActionPers, TheNearestPointKeepsTheFirstOfEqualDistances)
{
  gBilanPers.RAZGenerale();
  ProcActionPointProche v;
  v.Init(XPoint3(0, 0, 0));
  // With no candidate yet, the reference point itself is returned and an anomaly recorded.
  EXPECT_EQ(v.GetPointProche(), XPoint3(0, 0, 0));
  EXPECT_EQ(NbAnomalies(812, "ProcActionPointProche"), 1);
  v.ActionPoint(XPoint3(10, 0, 0));
  v.ActionPoint(XPoint3(0, 10, 0));
  EXPECT_EQ(v.GetPointProche(), XPoint3(10, 0, 0));
  // The nearest point lies inside the segment, 3 away; its ends are about 5.8 away.
  v.ActionSeg(XPoint3(-5, 3, 0), XPoint3(5, 3, 0));
  EXPECT_EQ(v.GetPointProche(), XPoint3(0, 3, 0));
}
