// Section parameters: planes and domains, classification of points and boxes, and the
// occluders of a section.
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"

#include <gtest/gtest.h>

namespace {

class PrmCoupeTest : public ::testing::Test {
protected:
  void SetUp() override { InitPersTolerances(); }
};

XPlan Horizontal(double z)
{
  return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1));
}

Envelope Boite(double z0, double z1)
{
  Envelope e;
  e.InitMinMax(XPoint3(0, 0, z0), XPoint3(10, 10, z1));
  return e;
}

}  // namespace

TEST_F(PrmCoupeTest, SetPlanKeepsFourPlanesAndAValidMainIndex)
{
  XPlan const six[6] = {Horizontal(0), Horizontal(1), Horizontal(2), Horizontal(3), Horizontal(4), Horizontal(5)};
  PrmCoupe c;
  c.SetPlan(six, 6, 1);
  EXPECT_EQ(c.GetNbPlan(), 4);
  EXPECT_EQ(c.GetNbInterPlan(), 5);
  c.SetPlan(six, 2, 3);
  EXPECT_EQ(c.GetIndexPrincipal(), 1);
  XPlan main;
  c.GetPlanPrincipal(main);
  EXPECT_EQ(main.GetOrigine().z, 1);

  c.SetPlan(Horizontal(100), 18000, 50000);
  XPlan p;
  c.GetPlan(p, 2);
  EXPECT_DOUBLE_EQ(p.GetOrigine().z, 50100);
  EXPECT_EQ(c.GetIndexPrincipal(), 1);
}

TEST_F(PrmCoupeTest, InitLeavesThreePlanesButNoSection)
{
  PrmCoupe c;
  c.Init();
  EXPECT_EQ(c.GetNbPlan(), 3);
  EXPECT_EQ(c.GetMode(), PrmCoupe::kSansCoupe);
  XPoint3 const p(5, 5, 5);
  EXPECT_EQ(c.IsAffichable(p), kVI);
  EXPECT_EQ(c.IsOpaque(p), kCA);
  EXPECT_EQ(c.GetNbDomaine(Boite(-10, 90000)), 1);
  // The three-plane form: only the plane at b and the domain beyond it are drawn, that domain opaque.
  c.Init(Horizontal(0), 40, 80);
  EXPECT_FALSE(c.IsUtilePlan(0));
  EXPECT_FALSE(c.IsUtilePlan(1));
  EXPECT_TRUE(c.IsUtilePlan(2));
  for (int k = 0; k < 3; ++k)
    EXPECT_FALSE(c.IsOpaque(k));
  EXPECT_TRUE(c.IsOpaque(3));
}

// Planes at z = 0, 40, 80: domain 0 below 0, 1 between 0 and 40, 2 between 40 and 80, 3 above 80.
TEST_F(PrmCoupeTest, DomainsAndTheirBoundingPlanes)
{
  PrmCoupe c;
  c.Init(Horizontal(0), 40, 80);
  struct Cas {
    double z;
    std::int32_t domain;
  };
  for (Cas const cas : {Cas{-5, 0}, Cas{20, 1}, Cas{60, 2}, Cas{100, 3}}) {
    for (std::int32_t k = 0; k <= 3; ++k) {
      std::int32_t const expected = k == cas.domain ? kCA : kVI;
      EXPECT_EQ(c.IsInInterPlan(XPoint3(1, 1, cas.z), k), expected) << cas.z << " " << k;
      EXPECT_EQ(c.IsInInterPlan(Boite(cas.z - 1, cas.z + 1), k), expected) << cas.z << " " << k;
      XPoint3 const pts[2] = {{0, 0, cas.z - 1}, {5, 5, cas.z + 1}};
      EXPECT_EQ(c.IsInInterPlan(2, pts, k), expected) << cas.z << " " << k;
    }
  }
  XPoint3 const across[2] = {{0, 0, 30}, {0, 0, 50}};
  EXPECT_EQ(c.IsInInterPlan(2, across, 1), kPA);
  EXPECT_EQ(c.IsInInterPlan(2, across, 2), kPA);

  XPlan planes[2];
  EXPECT_EQ(c.GetContourIP(planes, 0), 1);
  EXPECT_EQ(c.GetContourIP(planes, 2), 2);
  EXPECT_LT(planes[0].GetNormal().z, 0);
  EXPECT_EQ(planes[1].GetOrigine().z, 80);
  // Domain n is bounded by plane n − 1 alone, reversed.
  EXPECT_EQ(c.GetContourIP(planes, 3), 1);
  EXPECT_EQ(planes[0].GetOrigine().z, 80);
  EXPECT_LT(planes[0].GetNormal().z, 0);
  EXPECT_EQ(c.GetPlanOpaque(planes, 1), 0);
  EXPECT_EQ(c.GetPlanOpaque(planes, 3), 1);
  EXPECT_EQ(c.GetContourIP(planes, 4), 0);
  EXPECT_EQ(NbAnomalies(788, "PrmCoupe"), 1);
}

TEST_F(PrmCoupeTest, PointsInAPlaneCountOnNeitherSide)
{
  PrmCoupe c;
  c.InitCoupe(Horizontal(0));
  XPoint3 const flat[3] = {{0, 0, 0}, {5, 0, 5e-7}, {0, 5, -5e-7}};
  EXPECT_EQ(c.IsOnPlan(3, flat, 0), kCA);
  XPoint3 const mixed[3] = {{0, 0, 0}, {5, 0, 1}, {0, 5, 0}};
  EXPECT_EQ(c.IsOnPlan(3, mixed, 0), kVI);
  XPoint3 const across[2] = {{0, 0, -1}, {5, 0, 1}};
  EXPECT_EQ(c.IsOnPlan(2, across, 0), kPA);
}

// A cut by the plane z = 0 facing up: domain 1 above it is drawn and opaque, the plane is drawn,
// domain 0 below it is not.
TEST_F(PrmCoupeTest, DisplayOpacityAndDomainCountOfACut)
{
  PrmCoupe c;
  c.InitCoupe(Horizontal(0));
  EXPECT_EQ(c.IsAffichable(XPoint3(0, 0, 10)), kVI);
  EXPECT_EQ(c.IsAffichable(XPoint3(0, 0, -10)), kCA);
  EXPECT_EQ(c.IsAffichable(Boite(-5, 5)), kPA);
  EXPECT_EQ(c.IsOpaque(XPoint3(0, 0, 10)), kCA);
  EXPECT_EQ(c.IsOpaque(XPoint3(0, 0, -10)), kVI);
  XPoint3 const both[2] = {{0, 0, 10}, {0, 0, -10}};
  EXPECT_EQ(c.IsOpaque(both, 2), kPA);
  EXPECT_EQ(c.GetNbDomaine(Boite(-5, 5)), 3);
  EXPECT_EQ(c.GetNbDomaine3D(Boite(-5, 5)), 2);
  EXPECT_EQ(c.GetNbDomaine(Boite(5, 6)), 1);

  // A section draws the plane only: nothing in a domain is displayable.
  c.InitSection(Horizontal(0));
  EXPECT_EQ(c.IsAffichable(XPoint3(0, 0, 10)), kCA);
  EXPECT_EQ(c.IsAffichable(Boite(-5, 5)), kPA);

  // Mode 1: the main plane alone decides; a contour plane hides what lies behind it.
  c.SetMode(PrmCoupe::kPlanPrincipal);
  EXPECT_EQ(c.IsAffichable(XPoint3(0, 0, 10)), kVI);
  XPlan const wall(XPoint3(100, 0, 0), XVecteur3(-1, 0, 0));
  c.SetContour(&wall, 1);
  EXPECT_EQ(c.IsAffichable(XPoint3(200, 0, 10)), kCA);
  EXPECT_EQ(c.IsOpaque(XPoint3(200, 0, 10)), kVI);
  EXPECT_EQ(c.GetNbDomaine(Boite(-5, 5)), 3);
}

TEST_F(PrmCoupeTest, RangeErrorsAreReported)
{
  PrmCoupe c;
  c.InitCoupe(Horizontal(0));
  EXPECT_FALSE(c.IsUtilePlan(1));
  EXPECT_FALSE(c.IsUtileInterPlan(2));
  EXPECT_FALSE(c.IsOpaque(2));
  XPlan planes[2];
  EXPECT_EQ(c.GetPlanOpaque(planes, 2), 0);
  EXPECT_EQ(NbAnomalies(92, "PrmCoupe"), 1);
  EXPECT_EQ(NbAnomalies(93, "PrmCoupe"), 1);
  EXPECT_EQ(NbAnomalies(94, "PrmCoupe"), 1);
  EXPECT_EQ(NbAnomalies(96, "PrmCoupe"), 1);
}

TEST_F(PrmCoupeTest, CopyTakesPlanesOverridesAndContours)
{
  PrmCoupe c;
  c.Init(Horizontal(0), 40, 80);
  XPlan const wall(XPoint3(100, 0, 0), XVecteur3(-1, 0, 0));
  c.SetContour(&wall, 1);
  PrmCoupe d;
  d.Init(c);
  EXPECT_EQ(d.GetMode(), c.GetMode());
  EXPECT_EQ(d.GetNbPlan(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(d.IsUtilePlan(i), c.IsUtilePlan(i));
  for (int k = 0; k <= 3; ++k)
    EXPECT_EQ(d.IsOpaque(k), c.IsOpaque(k));
  EXPECT_EQ(d.IsAffichable(XPoint3(200, 0, 100)), kCA);
}

TEST_F(PrmCoupeTest, SectionOccluders)
{
  PrmCoupe c;
  c.Init(Horizontal(0), 40, 80);
  ListeTest t;
  PrmPers prm;
  prm.SetMasque(t.list);
  // The clip of domain 2 keeps what lies between z = 40 and z = 80.
  c.CreeMasqueInterPlan(prm, 2);
  ASSERT_EQ(t.Membres(), 1);
  EXPECT_EQ(t.list->ExactVoirP(XPoint3(0, 0, 60)), kVI);
  EXPECT_EQ(t.list->ExactVoirP(XPoint3(0, 0, 30)), kCA);
  EXPECT_EQ(t.list->ExactVoirP(XPoint3(0, 0, 90)), kCA);
  // The anti-mask hides the domain itself.
  ListeTest a;
  prm.SetMasque(a.list);
  c.CreeAntiMasqueInterPlan(prm, 2);
  EXPECT_EQ(a.list->ExactVoirP(XPoint3(0, 0, 60)), kCA);
  EXPECT_EQ(a.list->ExactVoirP(XPoint3(0, 0, 30)), kVI);

  // The global mask hides every domain that is not drawn: here all but the last.
  ListeTest g;
  prm.SetMasque(g.list);
  c.CreeMasqueGlobal(prm);
  ASSERT_EQ(g.Membres(), 1);
  EXPECT_EQ(g.list->ExactVoirP(XPoint3(0, 0, -10)), kCA);
  EXPECT_EQ(g.list->ExactVoirP(XPoint3(0, 0, 60)), kCA);
  EXPECT_EQ(g.list->ExactVoirP(XPoint3(0, 0, 100)), kVI);

  PrmCoupe none;
  none.SetPlan(nullptr, 0, 0);
  none.CreeMasqueInterPlan(prm, 0);
  none.CreeAntiMasqueInterPlan(prm, 0);
  EXPECT_EQ(NbAnomalies(97, "PrmCoupe"), 1);
  EXPECT_EQ(NbAnomalies(98, "PrmCoupe"), 1);
}
