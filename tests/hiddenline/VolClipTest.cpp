// The clip volume: its window occluder against exact half-spaces, its degenerate forms, and its
// masks for a run and a section domain.
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolClip.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class VolClipTest : public ::testing::Test {
protected:
  // The report keeps a bounded number of places: each test counts its own anomalies.
  void SetUp() override
  {
    InitPersTolerances();
    gBilanPers.RAZGenerale();
  }
};

// The window: a square at z = 0 from (-100, -100) to (100, 100).
void Fenetre(VolClip& clip)
{
  XPoint3 const corners[4] = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  clip.Init(corners, 4);
}

// Exactly inside the pyramid from the eye through the window (or the prism along the direction).
bool DansFenetre(PVec3 const& eye, XPoint3 const& p, double margin)
{
  XVecteur3 const d = eye.IsPoint() ? eye.GetPoint() - p : eye.GetVecteur();
  if (d.z == 0)
    return false;
  double const t = -p.z / d.z;
  double const x = p.x + t * d.x;
  double const y = p.y + t * d.y;
  return std::abs(x) < 100 - margin && std::abs(y) < 100 - margin;
}

}  // namespace

TEST_F(VolClipTest, WindowOccluderKeepsWhatIsSeenThroughThePolygon)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(-400, 400);
  for (PVec3 const& eye : {Oeil(20, -30, 500), Direction(0.1, 0.2, 1)}) {
    VolClip clip;
    Fenetre(clip);
    ListeTest eq;
    ListeTest anti(16384, kVI);
    clip.CalculEqV(*eq.list, eye);
    clip.CalculAntiEq(*anti.list, eye);
    ASSERT_EQ(eq.Membres(), 1);
    for (int k = 0; k < 2000; ++k) {
      XPoint3 const p(u(random), u(random), u(random) / 2);
      if (eye.IsPoint() && p.z > 450)
        continue;
      bool const inside = DansFenetre(eye, p, 0.5);
      if (!inside && DansFenetre(eye, p, -0.5))
        continue;
      EXPECT_EQ(eq.list->ExactVoirP(p), inside ? kVI : kCA);
      EXPECT_EQ(anti.list->GetFirst()->ExactVoirP(p), inside ? kCA : kVI);
    }
  }
}

TEST_F(VolClipTest, InitKeepsFourPointsAndSetsEveryBorder)
{
  XPoint3 const six[6] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 5}, {6, 6, 6}};
  VolClip clip;
  clip.Init(six, 6);
  EXPECT_EQ(clip.GetNb(), 4);
  EXPECT_EQ(clip.GetTaille(), 128u);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(clip.GetBord(i));
  clip.SetBord(4);
  EXPECT_EQ(NbAnomalies(361, "VolClip"), 1);
  EXPECT_TRUE(clip.GetVolume().EstPleine());
}

TEST_F(VolClipTest, DegenerateWindowsHideEverything)
{
  struct Cas {
    XPoint3 p[4];
    std::int32_t anomaly;
  };
  Cas const cases[] = {
      {{{0, 0, 0}, {100, 0, 0}, {101, 1, 0}, {0, 100, 0}}, 537},  // one collapsed edge
      {{{0, 0, 0}, {100, 0, 0}, {1, 1, 0}, {0, 100, 0}}, 535},    // points 0 and 2 near
      {{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {101, 1, 0}}, 536},  // points 1 and 3 near
  };
  for (Cas const& c : cases) {
    InitPersTolerances();
    VolClip clip;
    clip.Init(c.p, 4);
    EXPECT_TRUE(clip.EstVide());
    EXPECT_EQ(NbAnomalies(c.anomaly, "VolClip"), 1);
    ListeTest t;
    clip.CalculEqV(*t.list, Oeil(0, 0, 100));
    ASSERT_EQ(t.Membres(), 1);
    EXPECT_EQ(t.list->ExactVoirP(XPoint3(50, 50, -50)), kCA);
  }
  VolClip unset;
  EXPECT_TRUE(unset.EstVide());
  EXPECT_EQ(NbAnomalies(359, "VolClip"), 1);
}

TEST_F(VolClipTest, NoObserverOrNoBorderAddsNothing)
{
  VolClip clip;
  Fenetre(clip);
  ListeTest none;
  clip.CalculEqV(*none.list, PVec3());
  EXPECT_EQ(none.Membres(), 0);

  clip.ClearBords();
  ListeTest bare;
  clip.CalculEqV(*bare.list, Oeil(0, 0, 100));
  EXPECT_EQ(bare.Membres(), 0);

  PrmPers prm;
  prm.SetMasque(bare.list);
  prm.SetObs(Oeil(0, 0, 100));
  clip.CalculMasque(prm);
  EXPECT_EQ(bare.Membres(), 0);
  EXPECT_EQ(NbAnomalies(370, "VolClip"), 1);
}

TEST_F(VolClipTest, ShortListHidesEverything)
{
  VolClip clip;
  Fenetre(clip);
  ListeTest t(64 + 255);
  clip.CalculEqV(*t.list, Oeil(0, 0, 100));
  EXPECT_EQ(NbAnomalies(364, "VolClip"), 1);
  EXPECT_EQ(t.list->ExactVoirP(XPoint3(0, 0, -10)), kCA);
}

TEST_F(VolClipTest, RunMaskHidesOutsideTheWindowAndEverythingEdgeOn)
{
  VolClip clip;
  Fenetre(clip);
  for (bool cacheInt : {true, false}) {
    MasqueRun run(Oeil(0, 0, 300), cacheInt);
    ListeTest& t = run.t;
    PrmPers& prm = run.prm;
    clip.CalculMasque(prm);
    ASSERT_EQ(t.Membres(), 1);
    EqPers const* mask = t.list->GetFirst();
    EXPECT_EQ(mask->ExactVoirP(XPoint3(0, 0, -100)), cacheInt ? kVI : kCA);
    EXPECT_EQ(mask->ExactVoirP(XPoint3(500, 0, -100)), cacheInt ? kCA : kVI);
  }
  // The eye in the window's plane sees it edge-on.
  MasqueRun run(Oeil(500, 0, 0));
  ListeTest& t = run.t;
  PrmPers& prm = run.prm;
  clip.CalculMasque(prm);
  ASSERT_EQ(t.Membres(), 1);
  EXPECT_EQ(t.list->ExactVoirP(XPoint3(0, 0, -100)), kCA);
}

// A window once made of four points, then of three: its plane is that of the three real points,
// so an eye in that plane sees it edge-on whatever the fourth slot still holds.
TEST_F(VolClipTest, RunMaskCentresOnTheRealPoints)
{
  VolClip clip;
  XPoint3 const four[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {5000, 5000, 9000}};
  clip.Init(four, 4);
  XPoint3 const three[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  clip.Init(three, 3);
  MasqueRun run(Oeil(-300, -300, 0));
  ListeTest& t = run.t;
  PrmPers& prm = run.prm;
  clip.CalculMasque(prm);
  ASSERT_EQ(t.Membres(), 1);
  EXPECT_EQ(dynamic_cast<EqFixe const*>(t.list->GetFirst())->GetCode(), kCA);
}

// Section domain 1 above the plane z = -50 is opaque: the window's mask, then the domain's limit.
TEST_F(VolClipTest, SectionMaskAddsTheDomainLimitOnlyForAnOpaqueDomain)
{
  VolClip clip;
  Fenetre(clip);
  for (std::int32_t domain : {0, 1}) {
    MasqueRun run(Oeil(0, 0, 300));
    ListeTest& t = run.t;
    PrmPers& prm = run.prm;
    prm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, -50), XVecteur3(0, 0, 1)));
    clip.CalculMasqueInterCoupe(prm, domain);
    EXPECT_EQ(t.Membres(), domain == 1 ? 2 : 0);
  }
}
