// Segments, points, groups, arcs and dimensions in hidden-line runs, and their pick-volume answers.
#include "EngineAreaSupport.h"
#include "ObjetsRunSupport.h"
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "database/ElementDoubles.h"
#include "database/Groupe.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/XDroite.h"
#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/Viseur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace elemtest;

namespace {

XPlan Horizontal(double z) { return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }

class PersKindsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  std::uint32_t Segment(XPoint3 a, XPoint3 b, std::uint32_t colour = 0x123456)
  {
    return Add<Segment3>(t.base, [&](Segment3& s) {
      s.SetPt1(&a);
      s.SetPt2(&b);
      s.SetCouleur(colour);
    });
  }
  std::uint32_t Point(XPoint3 p, std::uint32_t colour = 0x654321)
  {
    return Add<PntB>(t.base, [&](PntB& e) {
      e.SetPnt(&p);
      e.SetCouleur(colour);
    });
  }
  template <class K>
  K* E(std::uint32_t id)
  {
    return Get<K>(t.base, id);
  }

  TestBase t;
};

constexpr std::uint32_t kOwn = 0x123456;
constexpr std::uint32_t kPlane = 0xFF0000;
constexpr std::uint32_t kBelow = 0x0000FF;
constexpr std::uint32_t kAbove = 0x00FF00;

// A cut by z = 0 whose plane and two domains each fix their own colour; the domain above is drawn,
// the one below is not.
void CutWithColours(PrmPers& prm)
{
  PrmCoupe& c = prm.GetCoupe();
  c.InitCoupe(Horizontal(0));
  c.AttributPlan(0).SetCouleurFixe(kPlane);
  c.AttributInter(0).SetCouleurFixe(kBelow);
  c.AttributInter(1).SetCouleurFixe(kAbove);
}

}  // namespace

TEST_F(PersKindsTest, ASegmentGivesOneEngineSegmentOnlyWhenTheRunWantsSegments)
{
  std::uint32_t const id = Segment({0, 0, 0}, {100, 0, 0});
  for (bool wanted : {true, false}) {
    ObjetsRun run;
    run.prm.GetFiltre().fSeg = wanted ? 1 : 0;
    run.prm.GetFiltre().fFac = 1;
    Segment3* s = E<Segment3>(id);
    EXPECT_EQ(s->GetTailleObj(run.prm), wanted ? PersSeg::EvalueTaille() : 0u);
    s->CreeObj(run.prm);
    EXPECT_EQ(run.Objets().size(), wanted ? 1u : 0u);
    EXPECT_EQ(s->GetTailleMasque(), 0u);
    EXPECT_FALSE(s->IsMasqueCoupe(run.prm));
  }
}

TEST_F(PersKindsTest, ASegmentMeetsAFenceWithinHalfAMillimetreOfItsClosestApproach)
{
  Segment3* s = E<Segment3>(Segment({0, 0, 0}, {1000, 0, 0}));
  struct Row {
    char const* name;
    XPoint3 a, b;
    std::int32_t count;
    double t;
  };
  Row const rows[] = {
      {"crossing", {500, -100, 0}, {500, 100, 0}, 1, 100.0},
      {"skew by 30", {500, -100, 30}, {500, 100, 30}, 1, std::sqrt(100.0 * 100.0 + 30.0 * 30.0)},
      {"skew by 80", {500, -100, 80}, {500, 100, 80}, 0, 0.0},
  };
  for (Row r : rows) {
    SCOPED_TRACE(r.name);
    double t[2] = {-1, -1};
    EXPECT_EQ(s->InterBip(r.a, r.b, t, 2), r.count);
    if (r.count) {
      EXPECT_NEAR(t[0], r.t, 1e-6);
    }
  }
  XPoint3 a(500, -100, 0);
  XPoint3 b(500, 100, 0);
  EXPECT_EQ(s->InterBip(a, b, nullptr, 0), 0);
  EXPECT_EQ(NbAnomalies(170, "Segment3"), 1);
  // A line query that gives no room for its value gets none written.
  XDroite line;
  line.Init(a, b);
  double guard = -7.0;
  EXPECT_EQ(s->InterBip2(line, &guard, 0), 0);
  EXPECT_EQ(guard, -7.0);
  double t[1] = {0};
  ASSERT_EQ(s->InterDroite(a, b, t, 1), 1);
  EXPECT_NEAR(line.GetPoint(t[0]).y, 0.0, 1e-6);
}

TEST_F(PersKindsTest, ASectionDrawsSegmentsAndPointsOnItsPlaneAndInItsDrawnDomain)
{
  struct Row {
    char const* name;
    double z;
    std::vector<std::uint32_t> segments;
    std::vector<std::uint32_t> points;
  };
  // A segment on the plane shows there with its own colour (the domains, pushed back from the plane
  // by its tolerance, hold none of it); one inside a domain shows in it with the domain's colour. A
  // point shows once, with the plane's or the drawn domain's colour, and not in the hidden domain.
  Row const rows[] = {
      {"on the plane", 0.0, {kOwn}, {kPlane}},
      {"above", 10.0, {kAbove}, {kAbove}},
      {"below", -10.0, {}, {}},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    std::uint32_t const seg = Segment({0, 0, r.z}, {100, 0, r.z}, kOwn);
    std::uint32_t const pnt = Point({5, 5, r.z}, kOwn);
    ObjetsRun run;
    run.prm.GetFiltre().fSeg = 1;
    run.prm.GetFiltre().fPnt = 1;
    CutWithColours(run.prm);
    E<Segment3>(seg)->CreeObjCoupe(run.prm);
    std::vector<std::uint32_t> colours;
    for (auto const& [kind, colour] : run.Objets())
      colours.push_back(colour);
    EXPECT_EQ(colours, r.segments);
    ObjetsRun points;
    points.prm.GetFiltre().fPnt = 1;
    CutWithColours(points.prm);
    E<PntB>(pnt)->CreeObjCoupe(points.prm);
    colours.clear();
    for (auto const& [kind, colour] : points.Objets())
      colours.push_back(colour);
    EXPECT_EQ(colours, r.points);
  }
}

TEST_F(PersKindsTest, AGroupHeadsAFamilyFromTwoMembersAndAnEmptyGroupIsVisible)
{
  std::uint32_t const g = Add<Groupe>(t.base);
  EXPECT_FALSE(E<Groupe>(g)->IsChefDeFamille());
  ListeTest masks;
  EXPECT_EQ(E<Groupe>(g)->ExactVisibleGlobal(*masks.list), kVI);
  EXPECT_EQ(NbAnomalies(528, "Groupe"), 1);
  for (int members = 1; members <= 2; ++members) {
    std::uint32_t const s = Segment({0, 0, double(members)}, {10, 0, double(members)});
    E<Segment3>(s)->SetIDPere(g);
    E<Groupe>(g)->MiseAJourFamille(1);
    t.base.Unlock();
    EXPECT_EQ(E<Groupe>(g)->IsChefDeFamille(), members == 2) << members;
  }
  EXPECT_EQ(E<Groupe>(g)->ExactVisibleGlobal(*masks.list), kPA);
  EXPECT_EQ(E<Groupe>(g)->GetTailleSeg(), PersGroupe::EvalueTaille());
  EXPECT_EQ(E<Groupe>(g)->GetTailleVolume(), 0u);
}

TEST_F(PersKindsTest, AnArcsPartitionKeepsThePartHoldingItsIntermediatePoint)
{
  struct Row {
    char const* name;
    double start, middle, end;  // degrees on the circle of radius 100 around the origin
    bool whole;
    std::int32_t code;          // global visibility of the partition
    double visibleAt, hiddenAt;  // degrees
  };
  Row const rows[] = {
      {"whole circle", 0, 90, 180, true, kVI, 45, -1},
      {"from 30 to 150 through 90", 30, 90, 150, false, kPA, 90, 200},
      {"from 300 to 60 through 0", 300, 0, 60, false, kPA, 10, 180},
      {"zero sweep", 40, 90, 40, false, kCA, -1, 40},
  };
  auto at = [](double deg) {
    double const r = deg * M_PI / 180.0;
    return XPoint3(100 * std::cos(r), 100 * std::sin(r), 0);
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    gBilanPers.RAZGenerale();
    std::uint32_t const id = Add<Cercle>(t.base, [&](Cercle& c) {
      XPoint3 p = at(r.start);
      c.SetPDep(&p);
      p = at(r.middle);
      c.SetPInter(&p);
      p = at(r.end);
      c.SetPFin(&p);
      if (r.whole)
        c.SetFlag(Cercle::kCerclePlein, true);
    });
    EngineArea area(4096);
    PersCer* cer = area.Place<PersCer>();
    cer->Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 100.0);
    PartitionAvecPlace partition(16);
    E<Cercle>(id)->GetCoup(*cer, *partition);
    EXPECT_EQ(partition->VisibleGlobal(), r.code);
    if (r.visibleAt >= 0) {
      EXPECT_TRUE(VisibleAt(*partition, cer->GetPos(at(r.visibleAt))));
    }
    if (r.hiddenAt >= 0) {
      EXPECT_FALSE(VisibleAt(*partition, cer->GetPos(at(r.hiddenAt))));
    }
    EXPECT_EQ(NbAnomalies(200, "Cercle"), r.code == kCA ? 1 : 0);
  }
}

TEST_F(PersKindsTest, APointSightStandsOnAFixedAxisWhereverItsTarget)
{
  // The same cube around targets far from and at the origin: a point 1.5 off along x, y and z
  // is inside each, one 2.5 off is outside, whatever way the target lies from the origin.
  RegisterEngineServices();
  for (XPoint3 target : {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(700, -700, 300)}) {
    Viseur v;
    v.Init();
    v.SetPonctuel(target, 2.0);
    v.CalculMasque();
    ASSERT_TRUE(v.IsReady());
    EXPECT_TRUE(v.IsInSight(target + XVecteur3(1.5, 1.5, 1.5)));
    EXPECT_TRUE(v.IsInSight(target + XVecteur3(-1.5, 1.5, -1.5)));
    EXPECT_FALSE(v.IsInSight(target + XVecteur3(2.5, 0, 0)));
    EXPECT_FALSE(v.IsInSight(target + XVecteur3(0, 0, 2.5)));
  }
}

TEST_F(PersKindsTest, ALineOfSightWithoutDirectionIsNotReadyAndReportsIt)
{
  RegisterEngineServices();
  Viseur v;
  v.Init();
  v.SetConique(XPoint3(4, 4, 4), XPoint3(4, 4, 4), 1.0);
  v.CalculMasque();
  EXPECT_FALSE(v.IsReady());
  EXPECT_EQ(NbAnomalies(446, "Viseur"), 1);
  XPoint3 const near = v.GetPointProche(XPoint3(9, 0, 0), XPoint3(9, 9, 0));
  EXPECT_TRUE(std::isfinite(near.x) && std::isfinite(near.y) && std::isfinite(near.z));
}

TEST_F(PersKindsTest, SegmentsAndArcsAnswerTheSightByTheirOwnShape)
{
  RegisterEngineServices();
  Viseur v;
  v.Init();
  v.SetAxoInfinie(XPoint3(50, 0, 1000), XPoint3(50, 0, 0), 2.0);
  v.CalculMasque();
  ASSERT_TRUE(v.IsReady());
  // A segment under the sight: in sight, nearest point under it, depth from the first point.
  Segment3* s = E<Segment3>(Segment({0, 0, 10}, {100, 0, 10}));
  EXPECT_TRUE(s->IsInSight(v));
  XPoint3 const p = s->GetPointProche(v);
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_NEAR(s->DistanceOeil(v), 990, 1e-9);
  EXPECT_NEAR(s->DistanceLat(v), 0, 1e-9);
  // One beside it is not in sight, and its lateral distance is its offset.
  Segment3* off = E<Segment3>(Segment({0, 30, 10}, {100, 30, 10}));
  EXPECT_FALSE(off->IsInSight(v));
  EXPECT_NEAR(off->DistanceLat(v), 30, 1e-9);
  // A quarter arc of radius 50 around (0, 0, 0) from (50, 0) to (0, 50): its end lies under the
  // sight; the rest of its circle far from it does not matter.
  std::uint32_t const arc = Add<Cercle>(t.base, [](Cercle& c) {
    XPoint3 a(50, 0, 0);
    XPoint3 m(50 * std::cos(M_PI / 4), 50 * std::sin(M_PI / 4), 0);
    XPoint3 b(0, 50, 0);
    c.SetPDep(&a);
    c.SetPInter(&m);
    c.SetPFin(&b);
  });
  EXPECT_TRUE(E<Cercle>(arc)->IsInSight(v));
  EXPECT_NEAR(E<Cercle>(arc)->DistanceOeil(v), 1000, 1e-6);
}
