// Run parameters made from a document's perspective and section settings and a view's projection.
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PrmPers.h"

#include <gtest/gtest.h>

namespace {

// A parallel view from the south looking north at the origin, working plane horizontal at z = 0.
ProjectionAxo VueDuSud()
{
  ProjectionAxo projection;
  // The vector points from the target towards the viewer: (0, -1, 0) puts the viewer in the south,
  // so the gaze runs along +y.
  projection.Init(XVecteur3(0, -1, 0), XPoint3(0, 0, 0));
  // Section offsets are measured from this plane along its normal, so with +z as normal an offset
  // of 250 means z = 250.
  projection.InitTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  return projection;
}

}  // namespace

TEST(PrmPersDocument, PlainRunTakesTheSwitchesAndAStandardSectionThatDoesNotHide)
{
  ProjectionAxo projection = VueDuSud();
  PersParam settings;
  settings.fSegments = 1;
  settings.fNewDrawingSwitch1 = 0;
  settings.fFaces = 1;
  settings.fOneColour = 1;
  // The three bytes differ, so a swapped or lost channel would change the value read back below.
  settings.fColour = EULong(0x112233);
  settings.fSelc = 1;
  CoupeParam section;
  EqFixe clip;
  clip.Init(kPA);
  PrmPers prm;
  prm.Init(nullptr, &projection, &clip, &settings, &section);
  EXPECT_TRUE(prm.IsSeg());
  EXPECT_FALSE(prm.IsCer());
  EXPECT_TRUE(prm.IsFac());
  EXPECT_TRUE(prm.IsOnlySelect());
  EXPECT_TRUE(prm.IsCouleurSegFixe());
  EXPECT_EQ(prm.GetCouleurSegFixe(), 0x112233u);
  // Addresses are compared: the parameters keep the caller's pointer, so the clip must outlive
  // them.
  EXPECT_EQ(prm.GetClip(), &clip);
  // A parallel projection has no eye point, so the observer is held as a direction.
  EXPECT_TRUE(prm.GetObs().IsVecteur());
  EXPECT_FALSE(prm.IsCacheCoupe()) << "the section mode switch is off";
  EXPECT_EQ(prm.GetCoupe().GetNbPlan(), 3) << "the standard section through the working plane";
}

TEST(PrmPersDocument, SectionRunTakesThePlanesDomainsAndOverridesOfTheSettings)
{
  ProjectionAxo projection = VueDuSud();
  PersParam settings;
  settings.fSectionOn = 1;
  CoupeParam section;
  // Two planes split space into three domains, 0 below, 1 between and 2 above, which is why three
  // domain modes are set.
  section.fPlaneCount = EShort(2);
  section.fPlans[0].fOffset = ELBDD(0.0);
  section.fPlans[1].fOffset = ELBDD(250.0);
  section.fPlans[1].fCutLines = 0;
  section.fDomaines[0].fMode = CoupeParam::kModeNone;
  section.fDomaines[1].fMode = CoupeParam::kModeOpaque;
  section.fDomaines[2].fMode = CoupeParam::kModeOverride;
  PrmPers prm;
  prm.Init(nullptr, &projection, nullptr, &settings, &section);
  EXPECT_TRUE(prm.IsCacheCoupe());
  PrmCoupe const& coupe = prm.GetCoupe();
  ASSERT_EQ(coupe.GetNbPlan(), 2);
  EXPECT_EQ(coupe.GetMode(), PrmCoupe::kDomaines);
  XPlan p0, p1;
  coupe.GetPlan(p0, 0);
  coupe.GetPlan(p1, 1);
  EXPECT_NEAR(p0 * XPoint3(0, 0, 0), 0, 1e-6) << "plane 0 is the working plane";
  EXPECT_NEAR(p1 * XPoint3(0, 0, 250), 0, 1e-6) << "plane 1 lies 250 along its normal";
  // A zero distance would also hold for a reversed plane; the positive value at z = 250 fixes the
  // normal as pointing up.
  EXPECT_GT(p0 * XPoint3(0, 0, 250), 0);
  EXPECT_FALSE(coupe.IsOpaque(0));
  EXPECT_TRUE(coupe.IsOpaque(1));
  // Only the opaque mode makes a domain opaque; an override leaves it transparent.
  EXPECT_FALSE(coupe.IsOpaque(2));
  ModifAttribut hidden;
  coupe.GetAttributPlan(hidden, 1);
  EXPECT_TRUE(hidden.CacheTout()) << "a plane without cut lines draws nothing";
  ModifAttribut none;
  coupe.GetAttributInter(none, 0);
  EXPECT_TRUE(none.CacheTout()) << "a domain of the first mode is not drawn";
}
