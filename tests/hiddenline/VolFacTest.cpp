// Face volumes: their occluders against the ray-cast oracle, their degenerate forms, their run and
// section masks, and the prism over a face.
#include "PartitionSupport.h"
#include "VisibilityOracle.h"
#include "VolumeSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolFac.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class VolFacTest : public ::testing::Test {
protected:
  void SetUp() override { InitPersTolerances(); }
};

Faclip const* Membre(ListeTest const& t, std::int32_t i)
{
  EqPers const* m = t.list->GetFirst();
  for (std::int32_t k = 0; m && k < i; ++k)
    m = t.list->GetNext(m);
  return dynamic_cast<Faclip const*>(m);
}

// A random planar convex face of 3 or 4 corners around a centre.
oracle::Polygon Face(oracle::Generator& g, int corners)
{
  XPoint3 const centre(g.U(-50, 50), g.U(-50, 50), g.U(-50, 50));
  XVecteur3 a(g.U(-1, 1), g.U(-1, 1), g.U(-1, 1));
  a.Normer(1);
  XVecteur3 b = a.GetOrtho();
  b.Normer(1);
  oracle::Polygon f;
  double const r = g.U(20, 60);
  double const start = g.U(0, 6.28);
  for (int i = 0; i < corners; ++i) {
    double const t = start + i * 6.283185307179586 / corners + g.U(-0.3, 0.3);
    f.push_back(centre + a * (r * std::cos(t)) + b * (r * std::sin(t)));
  }
  return f;
}

}  // namespace

// Over random faces and observers, a point is hidden by the face's occluder exactly where a ray to
// the eye meets the face, and the complementary occluder keeps exactly those points visible.
TEST_F(VolFacTest, OccludersAgreeWithTheRayCast)
{
  oracle::Generator g(7);
  int checked = 0;
  for (int trial = 0; trial < 60; ++trial) {
    int const corners = 3 + trial % 2;
    oracle::Scene scene;
    scene.faces.push_back(Face(g, corners));
    PVec3 const eye = g.Observer(trial % 4 != 0);
    ListeTest eq;
    ListeTest anti(16384, kVI);
    if (corners == 3) {
      VolFac3 f;
      f.Init(scene.faces[0].data());
      f.CalculEqV(*eq.list, eye);
      f.CalculAntiEq(*anti.list, eye);
    } else {
      VolFac4 f;
      f.Init(scene.faces[0].data());
      f.CalculEqV(*eq.list, eye);
      f.CalculAntiEq(*anti.list, eye);
    }
    ASSERT_EQ(eq.Membres(), 1);
    ASSERT_EQ(anti.Membres(), 1);
    for (int k = 0; k < 200; ++k) {
      XPoint3 const p(g.U(-150, 150), g.U(-150, 150), g.U(-150, 150));
      oracle::Seen const seen = oracle::Cast(scene, eye, p, 0.2L);
      if (seen == oracle::Seen::Unsure)
        continue;
      bool const hidden = seen == oracle::Seen::Hidden;
      EXPECT_EQ(eq.list->ExactVoirP(p), hidden ? kCA : kVI) << trial << " " << k;
      EXPECT_EQ(anti.list->GetFirst()->ExactVoirP(p), hidden ? kVI : kCA) << trial << " " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 5000);
}

TEST_F(VolFacTest, DegenerateFacesAddWhatTheyStandFor)
{
  PVec3 const eye = Oeil(50, 50, 500);
  XPoint3 const square[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};

  // A triangle whose first and last corners are equal adds nothing.
  ListeTest flat;
  VolFac3 t;
  t.Init(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 0));
  t.CalculEqV(*flat.list, eye);
  EXPECT_EQ(flat.Membres(), 0);
  EXPECT_EQ(NbAnomalies(337, "VolFac3"), 1);

  // Two corners within 2.0 on every axis: the triangle of the first of them and the two others.
  XPoint3 const near[4] = {{0, 0, 0}, {100, 0, 0}, {101.5, 1.5, 1}, {0, 100, 0}};
  ListeTest three;
  VolFac4 q;
  q.Init(near);
  q.CalculEqV(*three.list, eye);
  ASSERT_EQ(three.Membres(), 1);
  EXPECT_EQ(Membre(three, 0)->GetNb(), 4);

  // A quadrilateral that is not planar adds one occluder per triangle.
  XPoint3 const twisted[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 30}, {0, 100, 0}};
  ListeTest two;
  q.Init(twisted);
  q.CalculEqV(*two.list, eye);
  EXPECT_EQ(two.Membres(), 2);

  // Without an observer, only the face plane moved back: what lies just behind the face is hidden,
  // the face itself is not.
  ListeTest none;
  q.Init(square);
  q.CalculEqV(*none.list, PVec3());
  ASSERT_EQ(none.Membres(), 1);
  EXPECT_EQ(Membre(none, 0)->GetNb(), 1);
  EXPECT_EQ(none.list->ExactVoirP(XPoint3(50, 50, 0)), kVI);

  PrmPers prm;
  prm.SetMasque(none.list);
  q.CalculMasque(prm);
  EXPECT_EQ(none.Membres(), 1);
}

TEST_F(VolFacTest, PointsOnTheFaceAreNotHiddenByItsOwnOccluder)
{
  XPoint3 const square[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  VolFac4 q;
  q.Init(square);
  for (PVec3 const& eye : {Oeil(30, 40, 300), Direction(0.2, 0.1, 1)}) {
    ListeTest t;
    q.CalculEqV(*t.list, eye);
    for (XPoint3 const& p : {XPoint3(50, 50, 0), XPoint3(1, 99, 0), XPoint3(50, 50, -0.05)})
      EXPECT_EQ(t.list->ExactVoirP(p), kVI);
    EXPECT_EQ(t.list->ExactVoirP(XPoint3(50, 50, -1)), kCA);
  }
}

TEST_F(VolFacTest, SideTestCountsPointsOnThePlaneForNeitherSide)
{
  XPoint3 const square[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  VolFac4 q;
  q.Init(square);
  EXPECT_EQ(q.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1))), kVI);
  EXPECT_EQ(q.Voir(XPlan(XPoint3(0, 0, 5), XVecteur3(0, 0, 1))), kCA);
  EXPECT_EQ(q.Voir(XPlan(XPoint3(50, 0, 0), XVecteur3(1, 0, 0))), kPA);
  EXPECT_EQ(q.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0))), kVI);
}

// The prism answers whether a point lies over the face; a quadrilateral that is not planar is
// covered over both of its triangles.
TEST_F(VolFacTest, PrismCoversTheWholeFace)
{
  XPoint3 const flat[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  XPoint3 const twisted[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 20}, {0, 100, 0}};
  for (XPoint3 const* corners : {flat, twisted}) {
    EngineArea area(4096);
    Faclip* prism = area.Place<Faclip>();
    prism->SetTaille(4096);
    VolFac4 q;
    q.Init(corners);
    q.CalculEqC(*prism);
    ASSERT_GT(prism->GetNb(), 0);
    // Over the triangle 0, 1, 2 and over the triangle 2, 3, 0.
    EXPECT_EQ(prism->VoirP(XPoint3(80, 20, 15)), kVI);
    EXPECT_EQ(prism->VoirP(XPoint3(20, 80, -15)), kVI);
    EXPECT_EQ(prism->VoirP(XPoint3(150, 50, 0)), kCA);
    EXPECT_EQ(prism->VoirP(XPoint3(50, -10, 0)), kCA);
    EXPECT_TRUE(area.GuardsIntact());
  }
  EngineArea area(4096);
  Faclip* prism = area.Place<Faclip>();
  prism->SetTaille(4096);
  VolFac3 t;
  t.Init(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0));
  t.CalculEqC(*prism);
  EXPECT_EQ(prism->VoirP(XPoint3(20, 20, 40)), kVI);
  EXPECT_EQ(prism->VoirP(XPoint3(80, 80, 0)), kCA);
}

// The run's mask of a face hides its shadow pyramid when the run hides interior parts, and
// keeps only what is seen through the face otherwise.
TEST_F(VolFacTest, RunMaskFollowsTheHidingSense)
{
  XPoint3 const square[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  VolFac4 q;
  q.Init(square);
  for (bool cacheInt : {true, false}) {
    MasqueRun run(Oeil(50, 50, 300), cacheInt);
    ListeTest& t = run.t;
    PrmPers& prm = run.prm;
    q.CalculMasque(prm);
    ASSERT_EQ(t.Membres(), 1);
    EqPers const* mask = t.list->GetFirst();
    std::int32_t const inside = cacheInt ? kCA : kVI;
    std::int32_t const outside = cacheInt ? kVI : kCA;
    EXPECT_EQ(mask->ExactVoirP(XPoint3(50, 50, -100)), inside);
    EXPECT_EQ(mask->ExactVoirP(XPoint3(50, 50, 100)), outside);
    EXPECT_EQ(mask->ExactVoirP(XPoint3(300, 50, -100)), outside);
  }
}

// One cut plane at z = 50: domain 0 below it is not drawn, domain 1 above it is opaque. Three
// planes at z = 0, 40 and 80 with the middle domains made opaque give a domain bounded twice.
TEST_F(VolFacTest, SectionMaskKeepsOnlyThePartInsideTheDomain)
{
  PVec3 const eye = Oeil(500, 50, 50);
  auto mask = [&](PrmCoupe const& coupe, std::int32_t domain, double z0, double z1) {
    MasqueRun run(eye);
    ListeTest& t = run.t;
    PrmPers& prm = run.prm;
    prm.GetCoupe().Init(coupe);
    XPoint3 const face[4] = {{0, 0, z0}, {0, 100, z0}, {0, 100, z1}, {0, 0, z1}};
    VolFac4 q;
    q.Init(face);
    q.CalculMasqueInterCoupe(prm, domain);
    Faclip const* m = Membre(t, 0);
    return t.Membres() == 0 ? -1 : m->GetNb();
  };
  PrmCoupe one;
  one.InitCoupe(XPlan(XPoint3(0, 0, 50), XVecteur3(0, 0, 1)));
  EXPECT_EQ(mask(one, 1, 0, 40), -1);
  EXPECT_EQ(mask(one, 1, 60, 90), 5);
  EXPECT_EQ(mask(one, 1, 10, 90), 6);
  // A domain that is not opaque keeps the plain mask.
  EXPECT_EQ(mask(one, 0, 0, 40), 5);

  PrmCoupe three;
  three.Init(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), 40, 80);
  three.AttributInter(2).TextureVariable();
  three.SetOpaque(2, true);
  EXPECT_EQ(mask(three, 2, 50, 100), 6);
  EXPECT_EQ(mask(three, 2, 30, 90), 7);
  EXPECT_EQ(mask(three, 2, 90, 100), -1);
}
