// The occluders of an envelope: its shadow and the reverse for the observer, its inward face planes,
// and its coarse occluder for a run.
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersCodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A cube of one metre from the origin, seen from 5 m in front of it along y.
constexpr double m = 100000;
// The eye is at x = z = 0.5 m, so the sight to kBehind runs straight through the cube. The sight
// to kBeside is already at x = 3 m when it reaches y = 0, well clear of it.
XPoint3 const kBehind(0.5 * m, 4 * m, 0.5 * m);
XPoint3 const kBeside(5 * m, 4 * m, 0.5 * m);
XPoint3 const kInside(0.5 * m, 0.5 * m, 0.5 * m);

Envelope Cube()
{
  Envelope box;
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(m, m, m));
  return box;
}

PVec3 Eye() { return Oeil(0.5 * m, -5 * m, 0.5 * m); }

struct Boite {
  const char* name;
  std::function<void(Envelope&)> make;
};

// The order matters: the expected codes of the test on unreal boxes are arrays read with the same
// index.
const Boite kBoites[] = {
    {"empty", [](Envelope& e) { e.InitVide(); }},
    {"new", [](Envelope& e) { e.SetNouvelle(); }},
    {"full", [](Envelope& e) { e.InitPleine(); }},
};

}  // namespace

TEST(EnvelopeMasque, ABoxHidesItsShadowAndItsReverseHidesAllButTheShadow)
{
  struct Case {
    const char* name;
    bool reverse;
    std::int32_t behind, beside;
  };
  const Case cases[] = {{"shadow", false, kCA, kVI}, {"reverse", true, kVI, kCA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListeTest t(16384, c.reverse ? kVI : kCA);
    Envelope const box = Cube();
    // The two calls must answer oppositely at both points, and the list of the reverse is opened
    // with kVI where the shadow's has kCA.
    if (c.reverse)
      box.CreeAntiEquation(*t.list, Eye());
    else
      box.CreeEquation(*t.list, Eye());
    EXPECT_GE(t.Membres(), 1);
    EXPECT_EQ(t.list->ExactVoirP(kBehind), c.behind);
    EXPECT_EQ(t.list->ExactVoirP(kBeside), c.beside);
  }
}

TEST(EnvelopeMasque, ABoxThatIsNotRealHidesNothingOrEverything)
{
  // Empty and new boxes hide nothing and a full one hides everything; the reverse exchanges the
  // two. CreeAntiEq then returns one code for the whole of space and writes no planes, so the
  // default planes must still be empty afterwards.
  const std::int32_t shadow[] = {kVI, kVI, kCA};
  const std::int32_t reverse[] = {kCA, kCA, kVI};
  const std::int32_t planes[] = {kCA, kCA, kVI};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kBoites[i].name);
    Envelope box;
    kBoites[i].make(box);
    ListeTest a;
    box.CreeEquation(*a.list, Eye());
    EXPECT_EQ(a.list->ExactVoirP(kBehind), shadow[i]);
    EXPECT_EQ(a.list->ExactVoirP(kBeside), shadow[i]);
    ListeTest b;
    box.CreeAntiEquation(*b.list, Eye());
    EXPECT_EQ(b.list->ExactVoirP(kBeside), reverse[i]);
    XPlan untouched[6];
    EXPECT_EQ(box.CreeAntiEq(untouched), planes[i]);
    for (XPlan const& p : untouched)
      EXPECT_TRUE(p.EstVide());
  }
}

TEST(EnvelopeMasque, TheInwardFacePlanesOfABoxKeepItsInsideInFrontOfEach)
{
  XPlan planes[6];
  ASSERT_EQ(Cube().CreeAntiEq(planes), kPA);
  int missed = 0;
  for (XPlan const& p : planes) {
    EXPECT_GT(p * kInside, 0.0) << "the inside is in front of every plane";
    // The point is beyond the face x = m but within the cube's extent in y and z, so one plane of
    // the six has it behind.
    missed += p * XPoint3(5 * m, 0.5 * m, 0.5 * m) < 0.0;
  }
  EXPECT_EQ(missed, 1) << "a point off one side of the box is behind that side's plane only";
}

TEST(EnvelopeMasque, ARunsCoarseOccluderOfABoxHidesItsShadowOrAnswersAtOnce)
{
  struct Case {
    const char* name;
    std::function<void(Envelope&)> make;
    std::int32_t anomaly;  // 0: none
    std::int32_t behind, beside;
  };
  // For the flat box, the eye and kBehind are both at z = 0.5 m, so the sight passes above it and
  // both points stay visible. The four rows with a number expect an anomaly as well as an occluder
  // that answers for all of space.
  const Case cases[] = {
      {"a real box", [](Envelope& e) { e = Cube(); }, 0, kCA, kVI},
      {"a flat box, thickened", [](Envelope& e) { e.InitMinMax(XPoint3(0, 0, 0), XPoint3(m, m, 0)); }, 0, kVI, kVI},
      {"empty", [](Envelope& e) { e.InitVide(); }, 249, kVI, kVI},
      {"a point", [](Envelope& e) { e.Init(kInside); }, 250, kVI, kVI},
      {"full", [](Envelope& e) { e.InitPleine(); }, 251, kCA, kCA},
      {"new", [](Envelope& e) { e.SetNouvelle(); }, 534, kVI, kVI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The anomaly report is shared, so it is emptied before each case; otherwise counts from
    // earlier rows would add up and the expected 1 would fail.
    gBilanPers.RAZGenerale();
    MasqueRun run(Eye());
    Envelope box;
    c.make(box);
    box.CalculMasque(run.prm);
    EXPECT_EQ(run.t.Membres(), 1) << "always one occluder";
    if (c.anomaly != 0) {
      EXPECT_EQ(NbAnomalies(c.anomaly, "Envelope"), 1);
    }
    EXPECT_EQ(run.t.list->ExactVoirP(kBehind), c.behind);
    EXPECT_EQ(run.t.list->ExactVoirP(kBeside), c.beside);
  }
  gBilanPers.RAZGenerale();
  // Default parameters hold no list to fill, which must end in a report and not in a write.
  PrmPers withoutList;
  Cube().CalculMasque(withoutList);
  EXPECT_EQ(NbAnomalies(248, "Envelope"), 1);
}
