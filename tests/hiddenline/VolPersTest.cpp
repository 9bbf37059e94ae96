// Volume groups: room checks, sub-groups, side tests, and the occluders and masks of their members.
#include "PartitionSupport.h"
#include "VisibilityOracle.h"
#include "VolumeSupport.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolClip.h"
#include "hiddenline/core/VolFac.h"

#include <gtest/gtest.h>

namespace {

class VolGroupeTest : public ::testing::Test {
protected:
  void SetUp() override { InitPersTolerances(); }
};

XPoint3 const kTri[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
XPoint3 const kQuad[4] = {{0, 0, 50}, {100, 0, 50}, {100, 100, 50}, {0, 100, 50}};

}  // namespace

TEST_F(VolGroupeTest, AppendsWhileTheBudgetHoldsAndCountsSizes)
{
  GroupeTest g(128 + 100 + 124);
  VolGroupe& group = *g.group;
  EXPECT_TRUE(group.EstVide());
  EXPECT_EQ(group.GetTaille(), 128u);
  group.AjouteFac4(kQuad);
  group.AjouteFac3(kTri);
  EXPECT_EQ(group.GetNb(), 2);
  EXPECT_EQ(group.GetTaille(), 128u + 124 + 100);
  EXPECT_EQ(group.GetTailleMasque(), 32 + Faclip::EvalueTaille(11) + Faclip::EvalueTaille(5) + Faclip::EvalueTaille(4));
  Envelope const box = group.GetVolume();
  EXPECT_EQ(box.GetMin().z, 0);
  EXPECT_EQ(box.GetMax().z, 50);

  // Exactly 100 bytes left take a triangle; 99 do not, and the group stays as it was.
  GroupeTest exact(128 + 100);
  exact.group->AjouteFac3(kTri);
  EXPECT_EQ(exact.group->GetNb(), 1);
  GroupeTest shortOne(128 + 99);
  shortOne.group->AjouteFac3(kTri);
  EXPECT_EQ(shortOne.group->GetNb(), 0);
  EXPECT_EQ(shortOne.group->GetTaille(), 128u);
  EXPECT_EQ(NbAnomalies(330, "VolGroupe"), 1);
  GroupeTest noQuad(128 + 123);
  noQuad.group->AjouteFac4(kQuad);
  EXPECT_EQ(NbAnomalies(332, "VolGroupe"), 1);
  EXPECT_TRUE(g.area.GuardsIntact() && exact.area.GuardsIntact() && shortOne.area.GuardsIntact());
}

TEST_F(VolGroupeTest, SubGroupCountsOnlyOnceCommitted)
{
  GroupeTest g;
  VolGroupe& group = *g.group;
  VolGroupe* sub = group.GetSGroupe();
  ASSERT_NE(sub, nullptr);
  sub->AjouteFac3(kTri);
  EXPECT_EQ(group.GetNb(), 0);
  EXPECT_EQ(group.GetTaille(), 128u);
  // Never committed: the next object placed overwrites it.
  group.AjouteFac4(kQuad);
  EXPECT_EQ(group.GetNb(), 1);
  EXPECT_EQ(group.GetTaille(), 128u + 124);

  sub = group.GetSGroupe();
  sub->AjouteFac3(kTri);
  sub->AjouteFac3(kTri);
  group.AjouteLeSuivant();
  EXPECT_EQ(group.GetNb(), 2);
  EXPECT_EQ(group.GetTaille(), 128u + 124 + 128 + 200);
  // Committing with nothing placed counts nothing.
  group.AjouteLeSuivant();
  EXPECT_EQ(group.GetNb(), 2);
  EXPECT_EQ(NbAnomalies(329, "VolGroupe"), 1);

  GroupeTest tight(128 + 127);
  EXPECT_EQ(tight.group->GetSGroupe(), nullptr);
  EXPECT_EQ(NbAnomalies(328, "VolGroupe"), 1);
}

TEST_F(VolGroupeTest, SideTestAsksMembersOnlyWhenTheEnvelopeIsAcross)
{
  GroupeTest g;
  XPoint3 const low[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  XPoint3 const high[3] = {{90, 90, 10}, {100, 90, 10}, {90, 100, 10}};
  g.group->AjouteFac3(low);
  g.group->AjouteFac3(high);
  // The plane x + y = 100 passes between the two triangles, across the envelope.
  XPlan const between(XPoint3(50, 50, 0), XVecteur3(1, 1, 0));
  EXPECT_EQ(g.group->Voir(between), kPA);
  XPlan const below(XPoint3(0, 0, -5), XVecteur3(0, 0, 1));
  EXPECT_EQ(g.group->Voir(below), kVI);
  XPlan reversed = below;
  reversed.Inverser();
  EXPECT_EQ(g.group->Voir(reversed), kCA);
}

TEST_F(VolGroupeTest, OccludersOfNoneOneAndManyMembers)
{
  PVec3 const eye = Oeil(30, 30, 400);
  GroupeTest empty;
  ListeTest t0;
  empty.group->CalculEqV(*t0.list, eye);
  EXPECT_EQ(t0.Membres(), 0);

  GroupeTest one;
  one.group->AjouteFac4(kQuad);
  ListeTest t1;
  one.group->CalculEqV(*t1.list, eye);
  ASSERT_EQ(t1.Membres(), 1);
  EXPECT_NE(dynamic_cast<Faclip const*>(t1.list->GetFirst()), nullptr);

  GroupeTest two;
  two.group->AjouteFac4(kQuad);
  two.group->AjouteFac3(kTri);
  ListeTest t2;
  two.group->CalculEqV(*t2.list, eye);
  ASSERT_EQ(t2.Membres(), 1);
  auto const* nested = dynamic_cast<EqListe const*>(t2.list->GetFirst());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetVue(), kCA);
  EXPECT_EQ(nested->GetNb(), 3);
  ListeTest a2(16384, kVI);
  two.group->CalculAntiEq(*a2.list, eye);
  EXPECT_EQ(dynamic_cast<EqListe const*>(a2.list->GetFirst())->GetVue(), kVI);
}

// A group of box faces hides what the ray cast says the boxes hide.
TEST_F(VolGroupeTest, GroupOfBoxFacesAgreesWithTheRayCast)
{
  oracle::Generator gen(11);
  int checked = 0;
  for (int trial = 0; trial < 12; ++trial) {
    oracle::Scene scene;
    for (int b = 0; b < 2; ++b) {
      XVecteur3 a(gen.U(-1, 1), gen.U(-1, 1), gen.U(-1, 1));
      a.Normer(gen.U(20, 60));
      XVecteur3 v = a.GetOrtho();
      v.Normer(gen.U(20, 60));
      XVecteur3 c = a ^ v;
      c.Normer(gen.U(20, 60));
      gen.Box(scene, XPoint3(gen.U(-60, 60), gen.U(-60, 60), gen.U(-60, 60)), a, v, c);
    }
    PVec3 const eye = gen.Observer(trial % 3 != 0);
    GroupeTest g;
    for (oracle::Polygon const& f : scene.faces)
      g.group->AjouteFac4(f.data());
    ListeTest t;
    g.group->CalculEqV(*t.list, eye);
    for (int k = 0; k < 300; ++k) {
      XPoint3 const p(gen.U(-150, 150), gen.U(-150, 150), gen.U(-150, 150));
      oracle::Seen const seen = oracle::Cast(scene, eye, p, 0.2L);
      if (seen == oracle::Seen::Unsure)
        continue;
      EXPECT_EQ(t.list->ExactVoirP(p), seen == oracle::Seen::Hidden ? kCA : kVI) << trial << " " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000);
}

TEST_F(VolGroupeTest, RunMaskOpensASubListWithTheRunsHidingCode)
{
  for (bool cacheInt : {true, false}) {
    GroupeTest g;
    g.group->AjouteFac4(kQuad);
    g.group->AjouteFac3(kTri);
    MasqueRun run(Oeil(30, 30, 400), cacheInt);
    ListeTest& t = run.t;
    PrmPers& prm = run.prm;
    g.group->CalculMasque(prm);
    ASSERT_EQ(t.Membres(), 1);
    auto const* nested = dynamic_cast<EqListe const*>(t.list->GetFirst());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetVue(), cacheInt ? kCA : kVI);
    EXPECT_EQ(nested->GetNb(), 3);
  }
  // One member: its own mask, no sub-list.
  GroupeTest one;
  one.group->AjouteFac4(kQuad);
  MasqueRun run(Oeil(30, 30, 400));
  ListeTest& t = run.t;
  PrmPers& prm = run.prm;
  one.group->CalculMasque(prm);
  ASSERT_EQ(t.Membres(), 1);
  EXPECT_NE(dynamic_cast<Faclip const*>(t.list->GetFirst()), nullptr);
}

TEST_F(VolGroupeTest, SectionMaskSkipsAGroupOutsideTheDomain)
{
  GroupeTest g;
  g.group->AjouteFac4(kQuad);
  g.group->AjouteFac3(kTri);
  MasqueRun run(Oeil(30, 30, 400));
  ListeTest& t = run.t;
  PrmPers& prm = run.prm;
  // Domain 1 lies above z = 80; the group lies below it.
  prm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, 80), XVecteur3(0, 0, 1)));
  g.group->CalculMasqueInterCoupe(prm, 1);
  EXPECT_EQ(t.Membres(), 0);
  // Above z = -10 it is inside, and each member adds its own mask to the run's list directly.
  prm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, -10), XVecteur3(0, 0, 1)));
  g.group->CalculMasqueInterCoupe(prm, 1);
  EXPECT_EQ(t.Membres(), 2);
}

TEST_F(VolGroupeTest, AuxiliaryGroupTakesItsRegion)
{
  EngineArea area(10000);
  VolPers::InitAuxil(static_cast<char*>(area.Start()), 10000);
  ASSERT_NE(VolPers::fAuxil, nullptr);
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 10000u);
  EXPECT_TRUE(VolPers::fAuxil->EstVide());
  VolPers::fAuxil->AjouteFac3(kTri);
  VolPers::fAuxil->Init();
  EXPECT_TRUE(VolPers::fAuxil->EstVide());
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 10000u);
  VolPers::InitAuxil(nullptr, 0);
  EXPECT_EQ(VolPers::fAuxil, nullptr);
}
