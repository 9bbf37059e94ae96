// Run parameters: estimates, buffer layout, sub-containers, the conical clip and the special forms.
#include "EngineAreaSupport.h"
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolPers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class PrmPersTest : public ::testing::Test {
protected:
  // Tolerances are set before each test, so that none relies on another having run first.
  void SetUp() override { InitPersTolerances(); }
};

// A run buffer sized as the run parameters ask.
struct Buffer {
  // The area is allocated in bytes, whereas SetPlace takes the size in units of the estimates;
  // kOctetsParTaille converts one to the other.
  explicit Buffer(PrmPers const& prm) : area(prm.GetOctetsPlace()) {}
  EngineArea area;
};

// Run parameters laid out in a buffer with room for some objects, occluders and volumes.
struct RunTest {
  // The comma expression completes and adjusts the estimates before the buffer reads them. It
  // relies on prm being declared before buffer, since members are built in declaration order;
  // swapping the two would use prm before its constructor has run.
  RunTest() : buffer((prm.MAJTailles(4000, 4000, 4000), prm.AjusteTailles(), prm))
  {
    prm.SetPlace(buffer.area.Start(), prm.GetTaillePlace());
  }
  PrmPers prm;
  Buffer buffer;
};

}  // namespace

TEST_F(PrmPersTest, EstimatesStartAdjustAndSizeTheBuffer)
{
  PrmPers prm;
  EXPECT_EQ(prm.GetTailleObjet(), 368u);
  EXPECT_EQ(prm.GetTailleVolume(), 128u);
  EXPECT_EQ(prm.GetTailleMasque(), 64u);
  // The object estimate of 368 is far too small to be useful, so adjusting raises it to a floor of
  // 100000, which is also the value returned.
  EXPECT_EQ(prm.AjusteTailles(), 100000u);
  // The total is the adjusted object size, the volume and mask sizes, and a further 100000: 200192
  // in all.
  EXPECT_EQ(prm.GetTaillePlace(), 100000u + 128 + 64 + 100000);

  prm.RAZTailles();
  // Added to the initial 368 this gives exactly 200000, above the floor, and adjusting then
  // enlarges it by a fifth to 240000.
  prm.MAJTaiObj(200000 - 368);
  EXPECT_EQ(prm.AjusteTailles(), 240000u);

  // Volumes: the largest without accumulation, the sum with it.
  prm.RAZTailles();
  prm.SetAccumuleVolume(false);
  prm.MAJTailles(1000, 10, 20);
  prm.MAJTailles(3000, 10, 20);
  // A smaller request after the largest must not lower the volume estimate, which stays at 3000.
  // Masks and objects add up whatever the volume mode: 64 + 3 × 10 = 94 and 368 + 3 × 20 = 428.
  prm.MAJTailles(2000, 10, 20);
  EXPECT_EQ(prm.GetTailleVolume(), 3000u);
  EXPECT_EQ(prm.GetTailleMasque(), 94u);
  EXPECT_EQ(prm.GetTailleObjet(), 428u);
  prm.RAZTailles();
  prm.SetAccumuleVolume(true);
  prm.MAJTailles(1000, 0, 0);
  prm.MAJTailles(3000, 0, 0);
  // With accumulation the initial 128 counts too: 128 + 1000 + 3000 = 4128.
  EXPECT_EQ(prm.GetTailleVolume(), 128u + 4000);

  // A run too large for 32 bits keeps its true size.
  prm.MAJTailles(0, 0, 3'000'000'000u);
  // Each request fits in 32 bits but their sum of 6,000,000,000 does not; a 32-bit total would
  // wrap to about 1.7 thousand million.
  prm.MAJTailles(0, 0, 3'000'000'000u);
  EXPECT_GT(prm.AjusteTailles(), 7'000'000'000u);
  EXPECT_GT(prm.GetTaillePlace(), 7'000'000'000u);
}

TEST_F(PrmPersTest, SetPlaceLaysOutTheThreeContainers)
{
  PrmPers prm;
  // Neither size is a multiple of 8, so the rounding down shows: the volume gets 5000 of 5003, and
  // the mask list 2064 of 64 + 2001 = 2065.
  prm.MAJTailles(5003, 2001, 0);
  prm.AjusteTailles();
  Buffer buffer(prm);
  prm.SetPlace(buffer.area.Start(), prm.GetTaillePlace());
  ASSERT_NE(prm.GetObjet(), nullptr);
  ASSERT_NE(prm.GetMasque(), nullptr);
  ASSERT_NE(prm.GetVolume(), nullptr);
  EXPECT_EQ(prm.GetObjet()->GetTailleMax(), 100000u);
  EXPECT_EQ(prm.GetMasque()->GetTailleMax(), (64u + 2001) / 8 * 8);
  // Without accumulation the volume estimate is the largest one given.
  EXPECT_EQ(prm.GetVolume()->GetTailleMax(), 5003u / 8 * 8);
  // The mask list starts with a fixed '__PA' member and hides with '__CA'.
  EXPECT_EQ(prm.GetMasque()->GetVue(), kCA);
  EXPECT_EQ(prm.GetMasque()->GetNb(), 1);
  // This is the room in use, not the capacity: 376 in all, as no object or volume has been added
  // yet.
  EXPECT_EQ(prm.GetTailleActuelle(), 184u + 64 + 128);

  // Filling each container to its capacity stays inside the buffer.
  XPoint3 const tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The room must be asked for before each addition. The figures 100, 32 and 116 are what one
  // triangle, one fixed mask and one point need.
  while (!prm.GetVolume()->IsNotTailleDispo(100))
    prm.GetVolume()->AjouteFac3(tri);
  while (!prm.GetMasque()->IsNotTailleDispo(32))
    prm.GetMasque()->AjouteFixe(kCA);
  while (!prm.GetObjet()->IsNotTailleDispo(116))
    prm.GetObjet()->AjoutePnt(XPoint3(1, 2, 3), Attribut());
  // Of the 5000 available 128 are taken from the start, and the remaining 4872 hold 48 triangles
  // of 100.
  EXPECT_EQ(prm.GetVolume()->GetNb(), static_cast<std::int32_t>((5003 / 8 * 8 - 128) / 100));
  EXPECT_TRUE(buffer.area.GuardsIntact());

  // A buffer smaller than the estimates: an anomaly, and a third for each.
  PrmPers small;
  EngineArea area(30000 * PrmPers::kOctetsParTaille);
  small.SetPlace(area.Start(), 30000);
  EXPECT_EQ(NbAnomalies(100, "PrmPers"), 1);
  EXPECT_EQ(small.GetObjet()->GetTailleMax(), 10000u);
  EXPECT_EQ(small.GetVolume()->GetTailleMax(), 10000u);
}

TEST_F(PrmPersTest, DefaultsAndCopies)
{
  PrmPers prm;
  EXPECT_TRUE(prm.IsSeg() && prm.IsCer() && prm.IsPnt());
  EXPECT_FALSE(prm.IsFac());
  EXPECT_FALSE(prm.IsRien());
  EXPECT_TRUE(prm.IsCacheInt());
  EXPECT_EQ(prm.GetCacheInt(), kCA);
  EXPECT_EQ(prm.GetCacheExt(), kVI);
  EXPECT_TRUE(prm.GetObs().IsNul());
  EXPECT_FALSE(prm.ExistePlanCoupe());
  EXPECT_TRUE(prm.IsCacheSansCoupe());

  prm.GetFiltre().fSeg = prm.GetFiltre().fCer = prm.GetFiltre().fPnt = 0;
  // Faces are off by default, so clearing the three other kinds leaves nothing to draw.
  EXPECT_TRUE(prm.IsRien());

  // A copy for a sub-container keeps its own hide mode: it never hides by section.
  prm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  prm.SetModeCache(1);
  EXPECT_TRUE(prm.IsCacheCoupe());
  prm.SetObs(Oeil(1, 2, 3));
  PrmPers copy;
  copy.Init(prm);
  // The plane is copied but the mode is not, so the copy knows a section exists without hiding by
  // it.
  EXPECT_FALSE(copy.IsCacheCoupe());
  EXPECT_TRUE(copy.ExistePlanCoupe());
  EXPECT_EQ(copy.GetObs().GetPoint().z, 3);
  EXPECT_TRUE(copy.IsRien());
  prm.UnSetCoupe();
  EXPECT_TRUE(prm.IsCacheSansCoupe());
}

TEST_F(PrmPersTest, SubContainersCommitWhatIsNotEmpty)
{
  RunTest run;
  PrmPers& prm = run.prm;

  PrmPers sub;
  // The child is opened on the parent's container and filled through sub, but it is the parent
  // that commits it.
  ASSERT_EQ(sub.InitSousObjet(prm), 1);
  sub.GetObjet()->AjoutePnt(XPoint3(1, 1, 1), Attribut());
  prm.AjouteSousObjet();
  EXPECT_EQ(prm.GetObjet()->GetNb(), 1);
  // Nothing is added this time, so the commit is dropped and the count stays at 1.
  ASSERT_EQ(sub.InitSousObjet(prm), 1);
  prm.AjouteSousObjet();
  EXPECT_EQ(prm.GetObjet()->GetNb(), 1);

  ASSERT_EQ(sub.InitSousVolume(prm), 1);
  prm.AjouteSousVolume();
  EXPECT_EQ(prm.GetVolume()->GetNb(), 0);
  ASSERT_EQ(sub.InitSousVolume(prm), 1);
  XPoint3 const tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  sub.GetVolume()->AjouteFac3(tri);
  prm.AjouteSousVolume();
  EXPECT_EQ(prm.GetVolume()->GetNb(), 1);

  ASSERT_EQ(sub.InitSousMasque(prm, kVI), 1);
  EXPECT_EQ(sub.GetMasque()->GetVue(), kVI);
  sub.GetMasque()->AjouteFixe(kPA);
  sub.GetMasque()->AjouteFixe(kCA);
  prm.AjouteSousMasque();
  // The sub-list counts as one member although it holds two: the parent's fixed first mask plus
  // the list makes 2.
  EXPECT_EQ(prm.GetMasque()->GetNb(), 2);

  ASSERT_EQ(sub.InitSousObjMasque(prm, kCA), 1);
  EXPECT_NE(sub.GetObjet(), prm.GetObjet());
  EXPECT_NE(sub.GetMasque(), prm.GetMasque());

  // This record never received a buffer, so it has no containers. Each call must report one
  // anomaly and return, with 0 from the four that open a sub-container.
  PrmPers bare;
  EXPECT_EQ(sub.InitSousObjet(bare), 0);
  EXPECT_EQ(sub.InitSousMasque(bare, kCA), 0);
  EXPECT_EQ(sub.InitSousVolume(bare), 0);
  EXPECT_EQ(sub.InitSousObjMasque(bare, kCA), 0);
  bare.CalculVisible();
  bare.AjouteSousObjet();
  for (auto [code, n] : {std::pair{114, 1}, {101, 1}, {110, 1}, {106, 1}, {122, 1}, {116, 1}})
    EXPECT_EQ(NbAnomalies(code, "PrmPers"), n) << code;
}

TEST_F(PrmPersTest, VisibilityPassCutsTheObjectsByTheMasks)
{
  RunTest run;
  PrmPers& prm = run.prm;
  prm.GetObjet()->AjoutePnt(XPoint3(0, 0, -10), Attribut());
  prm.GetObjet()->AjoutePnt(XPoint3(0, 0, 10), Attribut());
  // The square lies between the eye at z = 500 and the point at z = -10; the point at z = 10 is in
  // front of it.
  XPoint3 const square[4] = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  prm.GetVolume()->AjouteFac4(square);
  prm.SetObs(Oeil(0, 0, 500));
  prm.SetModes(1, 2, 1, 2);
  // Masks are built from the volumes first, then applied to the objects. Without this step the
  // list would hold only its fixed member and the square would hide nothing.
  prm.CalculMasque();
  EXPECT_EQ(prm.GetMasque()->GetNb(), 2);
  prm.CalculVisible();
  PersObj* below = prm.GetObjet()->GetFirst();
  PersObj* above = prm.GetObjet()->GetNext(below);
  EXPECT_EQ(below->VisibleGlobal(), kCA);
  EXPECT_EQ(above->VisibleGlobal(), kVI);
}

TEST_F(PrmPersTest, ConicalClipIsTheViewingPyramid)
{
  PrmPers prm;
  prm.InitClipConique();
  ASSERT_NE(prm.GetClipConique(), nullptr);
  // Without a viewpoint the list has one member; the pyramid below adds a single one to it.
  EXPECT_EQ(prm.GetClipConique()->GetNb(), 1);

  // 90 degrees: at the target the pyramid reaches as far across as the target is far away.
  prm.InitClipConique(XPoint3(0, -1000, 0), XPoint3(0, 0, 0), M_PI / 2);
  EqListe const& cone = *prm.GetClipConique();
  EXPECT_EQ(cone.GetNb(), 2);
  // This point is about 1273 from the axis, beyond the reach of 1000, yet visible: the section is
  // a square, not a circle.
  EXPECT_EQ(cone.ExactVoirP(XPoint3(900, 0, 900)), kVI);
  EXPECT_EQ(cone.ExactVoirP(XPoint3(1100, 0, 0)), kCA);
  EXPECT_EQ(cone.ExactVoirP(XPoint3(0, 0, -1100)), kCA);
  // The pyramid keeps widening past the target: 2000 from the eye it reaches 2000 across, so 1900
  // is inside.
  EXPECT_EQ(cone.ExactVoirP(XPoint3(1900, 1000, 0)), kVI);

  // Straight down: the fixed axes.
  prm.InitClipConique(XPoint3(0, 0, 1000), XPoint3(0, 0, 0), M_PI / 2);
  EqListe const& down = *prm.GetClipConique();
  EXPECT_EQ(down.ExactVoirP(XPoint3(900, -900, 0)), kVI);
  EXPECT_EQ(down.ExactVoirP(XPoint3(1100, 0, 0)), kCA);
  EXPECT_EQ(down.ExactVoirP(XPoint3(0, 1100, 0)), kCA);

  // The conical clip is the record's own and a copy does not take it.
  PrmPers copy;
  copy.Init(prm);
  EXPECT_EQ(copy.GetClipConique(), nullptr);
}

TEST_F(PrmPersTest, SpecialForms)
{
  ListeTest t;
  PrmPers base;
  base.SetObs(Oeil(1, 1, 1));
  // The base has an eye and modes of its own, so the values checked below show what each form
  // replaces.
  base.SetModes(1, 1, 2, 1);
  PrmPers a;
  PrmPers b;
  a.InitSp2(base, t.list);
  b.InitSp5(base, t.list);
  for (PrmPers const* p : {&a, &b}) {
    EXPECT_TRUE(p->GetObs().IsNul());
    EXPECT_FALSE(p->IsCacheInt());
    EXPECT_TRUE(p->IsFaceExt());
    EXPECT_TRUE(p->IsSFaceInt());
    // The caller's list is used itself, not a copy of it, and the first form below adds a member
    // to it.
    EXPECT_EQ(p->GetMasque(), t.list);
  }
  std::int32_t const before = t.list->GetNb();
  a.InitSp1(base, t.list);
  EXPECT_EQ(t.list->GetNb(), before + 1);
  // The record is reused without a reset, so each form must overwrite what the previous one left.
  a.InitSp4(base, t.list);
  EXPECT_TRUE(a.IsCacheInt());
  EXPECT_TRUE(a.IsSFaceExt());

  GroupeTest g;
  a.InitSp7(g.group, t.list, Oeil(5, 5, 5));
  EXPECT_EQ(a.GetVolume(), g.group);
  EXPECT_EQ(a.GetObs().GetPoint().x, 5);
  EXPECT_TRUE(a.IsCacheInt() && a.IsFaceInt() && a.IsBordExt() && a.IsSFaceInt() && a.IsSBordExt());
  EXPECT_EQ(a.GetClip(), nullptr);
  a.InitSp6(g.group, t.list);
  EXPECT_TRUE(a.GetObs().IsNul());
  EXPECT_FALSE(a.IsCacheInt());
}

TEST_F(PrmPersTest, ClippingGreyRenderingAndOverridesOfTheObjects)
{
  RunTest run;
  PrmPers& prm = run.prm;
  Attribut a;
  a.Init();
  a.SetCouleur(0x112233);
  prm.GetObjet()->AjoutePnt(XPoint3(-10, 0, 0), a);
  prm.GetObjet()->AjoutePnt(XPoint3(10, 0, 0), a);

  // The view's clip hides x > 0.
  ListeTest clip;
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0));
  clip.list->AjouteFac(1, &plane);
  prm.SetClip(clip.list);
  prm.AppliqueClipping();
  // Clipping changes visibility and removes no object, so these two pointers also serve for the
  // grey checks.
  PersObj* left = prm.GetObjet()->GetFirst();
  PersObj* right = prm.GetObjet()->GetNext(left);
  EXPECT_EQ(left->VisibleGlobal(), kVI);
  EXPECT_EQ(right->VisibleGlobal(), kCA);

  // Grey rendering only once an element said the eye is inside matter.
  prm.SetGrisaille(0x808080);
  prm.AppliqueGrisaille();
  // The grey is set but the eye is not yet in matter, so the colour is unchanged.
  EXPECT_EQ(left->GetAttribut().GetCouleurSeg(), 0x112233u);
  prm.SetObsInStone();
  prm.AppliqueGrisaille();
  EXPECT_EQ(left->GetAttribut().GetCouleurSeg(), 0x808080u);
  EXPECT_EQ(left->GetAttribut().GetCouleurFac(), 0x808080u);

  // The visible part of a scratch group goes to the destination.
  PrmPers scratch;
  scratch.Init(prm);
  EngineArea area(8192);
  PersGroupe* dest = area.Place<PersGroupe>();
  dest->Init(4096);
  scratch.CalculVisibleOnce(clip.list, dest);
  // Of the two points only the one at x = -10 passes the clip, so one object arrives.
  EXPECT_EQ(dest->GetNb(), 1);

  PrmPers bare;
  bare.SetClip(clip.list);
  bare.AppliqueClipping();
  // The grey pass does its work only with the eye in matter, so the flag is needed for it to reach
  // the absent object group.
  bare.SetObsInStone();
  bare.AppliqueGrisaille();
  ModifAttribut m;
  m.Init();
  bare.ModifierObjet(m);
  bare.ModifierSeg(m);
  bare.CalculVisibleOnce(dest);
  for (auto [code, n] : {std::pair{0, 1}, {113, 1}, {117, 1}, {790, 1}, {118, 1}})
    EXPECT_EQ(NbAnomalies(code, "PrmPers"), n) << code;
}
