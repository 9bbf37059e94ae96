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

// A group of box faces hides what the ray cast says the boxes hide, through its occluder and
// through its mask for a run that hides interior parts, with the eye far away or inside a box.
TEST_F(VolGroupeTest, GroupOfBoxFacesAgreesWithTheRayCast)
{
  oracle::Generator gen(11);
  int checked = 0;
  for (int trial = 0; trial < 16; ++trial) {
    oracle::Scene scene;
    XPoint3 inside;
    for (int b = 0; b < 2; ++b) {
      auto const [a, v, c] = gen.BoxEdges();
      XPoint3 const o(gen.U(-60, 60), gen.U(-60, 60), gen.U(-60, 60));
      gen.Box(scene, o, a, v, c);
      inside = o + (a + v + c) * 0.5;
    }
    PVec3 const eye = trial % 4 == 3 ? Oeil(inside.x, inside.y, inside.z) : gen.Observer(trial % 3 != 0);
    GroupeTest g;
    for (oracle::Polygon const& f : scene.faces)
      g.group->AjouteFac4(f.data());
    ListeTest t;
    g.group->CalculEqV(*t.list, eye);
    MasqueRun run(eye);
    g.group->CalculMasque(run.prm);
    for (int k = 0; k < 300; ++k) {
      XPoint3 const p(gen.U(-150, 150), gen.U(-150, 150), gen.U(-150, 150));
      oracle::Seen const seen = oracle::Cast(scene, eye, p, 0.3L);
      if (seen == oracle::Seen::Unsure)
        continue;
      std::int32_t const expected = seen == oracle::Seen::Hidden ? kCA : kVI;
      EXPECT_EQ(t.list->ExactVoirP(p), expected) << trial << " " << k;
      EXPECT_EQ(run.t.list->ExactVoirP(p), expected) << trial << " " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 2500);
}

// The group's list opens with its box's own shadow (or, reversed, all but that shadow): the coarse
// member answers the list's complement for every point the box does not hide, as the ray cast through
// the box's faces says, and leaves the members to answer for every point behind the box. A cut wholly
// beside the shadow asks no member.
TEST_F(VolGroupeTest, CoarseMemberIsTheShadowOfTheGroupsBox)
{
  GroupeTest g;
  g.group->AjouteFac4(kQuad);
  g.group->AjouteFac3(kTri);
  oracle::Scene box;
  oracle::Generator gen(5);
  gen.Box(box, XPoint3(0, 0, 0), XVecteur3(100, 0, 0), XVecteur3(0, 100, 0), XVecteur3(0, 0, 50));
  int beside = 0;
  int behind = 0;
  for (bool reversed : {false, true}) {
    for (PVec3 const& eye : {Oeil(300, -200, 250), Oeil(30, 30, 400), Direction(0.6, -0.5, 0.7)}) {
      ListeTest t(16384, reversed ? kVI : kCA);
      if (reversed)
        g.group->CalculAntiEq(*t.list, eye);
      else
        g.group->CalculEqV(*t.list, eye);
      auto const* nested = dynamic_cast<EqListe const*>(t.list->GetFirst());
      ASSERT_NE(nested, nullptr);
      std::int32_t const complement = nested->GetComplement();
      EqPers const* global = nested->GetGlobal();
      for (int k = 0; k < 400; ++k) {
        XPoint3 const p(gen.U(-200, 300), gen.U(-200, 300), gen.U(-150, 120));
        oracle::Seen const seen = oracle::Cast(box, eye, p, 1.0L);
        if (seen == oracle::Seen::Unsure)
          continue;
        if (seen == oracle::Seen::Visible) {
          EXPECT_EQ(global->VoirP(p), complement) << k;
          ++beside;
        } else {
          EXPECT_NE(global->VoirP(p), complement) << k;
          ++behind;
        }
      }
      XPoint3 const far[2] = {XPoint3(500, 50, -100), XPoint3(600, 80, -100)};
      CoupSegE cut;
      nested->Couper(far, cut);
      EXPECT_EQ(cut.VisibleGlobal(), complement);
    }
  }
  EXPECT_GT(beside, 1000);
  EXPECT_GT(behind, 100);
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
