// View, zoom and working-plane commands as case tables of their examples.
#include "ShellFixture.h"

#include "database/Photo.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "shell/TKuVView.h"

#include <cmath>
#include <numbers>

namespace kuvtest {
namespace {

// Sends numbered zoom, view and plane commands to a document and compares the state of its drawing
// with values worked out by hand. SetUp makes a new document for each test and keeps its drawing,
// through which the helpers set a scale, view or plane and read it back. Commands enter through
// the document and results are read from the drawing, so the tests cover both the answer code and
// the effect. Turns and tilts are steps of 15 degrees, with sine about 0.2588 and cosine about
// 0.9659.
const double kS15 = std::sin(std::numbers::pi / 12);
const double kC15 = std::cos(std::numbers::pi / 12);

class ViewCommandsTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    doc = NewDocument();
    drawing = doc->GetDessin();
  }
  void SetScale(std::int32_t n, std::int32_t d)
  {
    XPoint2 centre(0, 0);
    drawing->SetScale(&centre, n, d, 1);
  }
  std::pair<std::int32_t, std::int32_t> Scale() const { return {drawing->GetNumerator(), drawing->GetDenominator()}; }
  // A parallel view (saved view 1) looking from eye at target.
  void ParallelView(XPoint3 eye, XPoint3 target)
  {
    // Photo takes the target before the eye, the reverse of this helper's parameters. The view
    // must be stored before 32201 makes it current. A failed ASSERT here leaves only the helper,
    // and the calling test goes on.
    drawing->SetPhoto(1, Photo(target, eye, 1, 5000, XPoint2(0, 0)));
    ASSERT_EQ(doc->DoCmdPlan(32201), kCmdDone);
  }
  Photo Current() const
  {
    Photo p;
    drawing->GetCurrentPhoto(&p);
    return p;
  }
  void Plane(XPoint3& origin, XVecteur3& normal) const { drawing->GetPlanTravail(origin, normal); }
  void SetPlane(XPoint3 origin, XVecteur3 normal) { drawing->SetPlanTravail(origin, normal); }

  TKuvDoc* doc = nullptr;
  TDessin* drawing = nullptr;
};

void ExpectNear(const XPoint3& a, const XPoint3& b, const char* what)
{
  // Failures are reported at these lines whichever test called, so the text in what is needed to
  // tell the calls apart.
  EXPECT_NEAR(a.x, b.x, 1e-6) << what;
  EXPECT_NEAR(a.y, b.y, 1e-6) << what;
  EXPECT_NEAR(a.z, b.z, 1e-6) << what;
}

void ExpectNear(const XVecteur3& a, const XVecteur3& b, const char* what)
{
  ExpectNear(XPoint3(a.x, a.y, a.z), XPoint3(b.x, b.y, b.z), what);
}

TEST_F(ViewCommandsTest, ZoomSteps_HalveOrDoubleTheScaleIntegers)
{
  struct Case {
    std::int32_t n, d;
    std::int16_t command;
    std::int32_t n2, d2;
  };
  // Scales stay in whole numbers and are not reduced. Enlarging 1:50 halves the even denominator
  // to give 1:25, but 1:25 has to double its numerator to 2:25. 31019 reduces by five: 3 does not
  // divide, so 3:50 becomes 3:250, while 10:50 becomes 2:50 and not 1:25.
  const Case cases[] = {
      {1, 50, 31009, 1, 25}, {1, 25, 31009, 2, 25},  {2, 25, 31010, 1, 25},  {1, 25, 31010, 1, 50},
      {2, 25, 31018, 1, 25}, {3, 50, 31019, 3, 250}, {10, 50, 31019, 2, 50},
  };
  for (const Case& c : cases) {
    SetScale(c.n, c.d);
    EXPECT_EQ(doc->DoCmdZoom(c.command), kCmdDone);
    EXPECT_EQ(Scale(), std::make_pair(c.n2, c.d2)) << c.n << ":" << c.d << " " << c.command;
  }
}

TEST_F(ViewCommandsTest, SmallestScale_IsClampedTo32Bits)
{
  SetScale(1, 50);
  EXPECT_EQ(doc->DoCmdZoom(31020), kCmdDone);
  EXPECT_EQ(Scale(), std::make_pair(1, 2147483647));
  EXPECT_EQ(doc->DoCmdZoom(31021), kCmdNotMine);
}

TEST_F(ViewCommandsTest, Recentre_WithOptionAloneKeepsTheCentreAndTheScale)
{
  SetScale(1, 50);
  XPoint2 centre(123, 456);
  // Moves the centre off the origin, so a command that reset it to zero would be noticed.
  drawing->SetScale(&centre, 1, 50, 1);
  platform::input::SetModifiers(platform::kOptionKey);
  EXPECT_EQ(doc->DoCmdZoom(31008), kCmdDone);
  // The modifier state lives outside the document, so it is cleared before it can affect later
  // commands.
  platform::input::SetModifiers(0);
  EXPECT_EQ(drawing->GetOrigin().x, 123);
  EXPECT_EQ(drawing->GetOrigin().y, 456);
  EXPECT_EQ(Scale(), std::make_pair(1, 50));
}

TEST_F(ViewCommandsTest, ObserverMoves_InAParallelViewAlongPlusY)
{
  const XPoint3 eye(0, -1000, 100000);
  const XPoint3 target(0, 0, 100000);
  struct Case {
    std::int16_t command;
    XVecteur3 shift;
  };
  for (const Case& c : {Case{32232, XVecteur3(50000, 0, 0)}, Case{32233, XVecteur3(0, 0, 50000)},
                        Case{32231, XVecteur3(-50000, 0, 0)}}) {
    // Set again for each case, so every shift is measured from the same starting view and none add
    // up.
    ParallelView(eye, target);
    EXPECT_EQ(doc->DoCmdPlan(c.command), kCmdDone);
    // Eye and target must move by the same vector, which keeps the viewing direction and the
    // distance of 1000 between them.
    ExpectNear(Current().fTarget, target + c.shift, "target");
    ExpectNear(Current().fEye, eye + c.shift, "observer");
  }
  ParallelView(eye, target);
  doc->DoCmdPlan(32215);
  doc->DoCmdPlan(32216);
  ExpectNear(Current().fTarget, target, "32215 then 32216 restores the target");
  ExpectNear(Current().fEye, eye, "and the observer");
}

TEST_F(ViewCommandsTest, ObserverTurns_FifteenDegreesAndRefusedOverTheVertical)
{
  const XPoint3 target(0, 0, 100000);
  ParallelView(XPoint3(0, -1000, 100000), target);
  // Called directly because its answer tells a turn (1) from a refusal (0), whereas DoCmdPlan
  // answers kCmdDone even when the turn is refused.
  EXPECT_EQ(doc->ChangeDirObs(32212, drawing), 1);
  // The eye circles the target at radius 1000, from (0, -1000) to about (258.8, -965.9), at
  // unchanged height.
  ExpectNear(Current().fEye, XPoint3(1000 * kS15, -1000 * kC15, 100000), "32212 turns counter-clockwise");

  // The eye stands 80 degrees above the target's horizontal, so one more step of 15 would reach 95
  // and pass the vertical at 90.
  const double e = 80 * std::numbers::pi / 180;
  const XPoint3 high(0, -1000 * std::cos(e), 100000 + 1000 * std::sin(e));
  ParallelView(high, target);
  EXPECT_EQ(doc->ChangeDirObs(32213, drawing), 0) << "the turn would pass over the vertical";
  ExpectNear(Current().fEye, high, "nothing changes");
  EXPECT_EQ(doc->DoCmdPlan(3001), kCmdDone) << "3001 is 32213 and always answers 0";
  ExpectNear(Current().fEye, high, "still refused");
}

TEST_F(ViewCommandsTest, HorizontalView_TakesTheScaleAndCentreOfSavedView5)
{
  // View 5 looks along (-3, -3, -3), unlike the direction expected below, so only its scale of
  // 3:700 can be seen to carry over into view 1.
  drawing->SetPhoto(5, Photo(XPoint3(1, 2, 3), XPoint3(4, 5, 6), 3, 700, XPoint2(11, 12)));
  EXPECT_EQ(doc->DoCmdPlan(32337), kCmdDone);
  Photo v;
  drawing->GetPhoto(1, &v);
  ExpectNear(v.fTarget - v.fEye, XVecteur3(1000, -1000, 0), "looks along (1, -1, 0)");
  EXPECT_EQ(v.fNumerator, 3);
  EXPECT_EQ(v.fDenominator, 700);
  EXPECT_EQ(drawing->GetIndexPhoto(), 1u);
}

TEST_F(ViewCommandsTest, Reaim_InPlanViewIsTheRecentreAndLeavesTheSavedViews)
{
  ASSERT_EQ(doc->DoCmdPlan(32200), kCmdDone);
  Photo before[TDessin::kNbPhotos];
  for (std::uint32_t i = 0; i < TDessin::kNbPhotos; ++i)
    drawing->GetPhoto(i, &before[i]);
  // Both commands have run before the loop below, so the comparison with the earlier copies covers
  // the two of them.
  EXPECT_EQ(doc->DoCmdPlan(32244), doc->DoCmdZoom(31008));
  for (std::uint32_t i = 0; i < TDessin::kNbPhotos; ++i) {
    Photo after;
    drawing->GetPhoto(i, &after);
    // Compared exactly, without a tolerance, since views left alone must keep identical
    // coordinates.
    EXPECT_EQ(after.fEye, before[i].fEye) << i;
    EXPECT_EQ(after.fTarget, before[i].fTarget) << i;
  }
}

TEST_F(ViewCommandsTest, LayoutDocument_TakesOnlyThePaletteRefresh)
{
  TKuvDoc* layout = NewDocument(11);
  ASSERT_TRUE(layout->IsLayout());
  EXPECT_EQ(layout->DoCmdPlan(32200), kCmdNotMine);
  EXPECT_EQ(layout->DoCmdPlan(32243), kCmdDone);
  EXPECT_EQ(doc->DoCmdPlan(32346), kCmdNotMine);
}

TEST_F(ViewCommandsTest, WorkingPlaneSteps_AndTilts)
{
  // Normals are stored with length 1000000, so the expected vectors are scaled to match.
  const XVecteur3 up(0, 0, 1000000);
  struct Step {
    std::int16_t command;
    XPoint3 origin;
    XVecteur3 normal;
  };
  struct Case {
    const char* name;
    XPoint3 startOrigin;
    XVecteur3 startNormal;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"32220 from any plane", XPoint3(5, 6, 7), XVecteur3(1, 2, 3), {{32220, XPoint3(0, 0, 0), up}}},
      {"step forward and back",
       XPoint3(0, 0, 0),
       up,
       {{32223, XPoint3(0, 0, 10000), up}, {32238, XPoint3(0, 0, 0), up}}},
      {"tilt about x and back",
       XPoint3(0, 0, 0),
       up,
       {{32222, XPoint3(0, 0, 0), XVecteur3(0, 1000000 * kS15, 1000000 * kC15)}, {32241, XPoint3(0, 0, 0), up}}},
  };
  for (const Case& c : cases) {
    // The plane is set once per case and the steps then run on from each other, so the second step
    // has to undo the first.
    SetPlane(c.startOrigin, c.startNormal);
    for (const Step& s : c.steps) {
      EXPECT_EQ(doc->DoCmdGreen(s.command), kCmdDone) << c.name;
      XPoint3 o;
      XVecteur3 n;
      Plane(o, n);
      ExpectNear(o, s.origin, c.name);
      ExpectNear(n, s.normal, c.name);
    }
  }
  SetPlane(XPoint3(0, 0, 0), XVecteur3(0, 1, 1));
  doc->DoCmdGreen(32221);
  XPoint3 o;
  XVecteur3 n;
  Plane(o, n);
  // This is cos n + sin (z x n) for n = (0, 1, 1). The part along the axis is multiplied by the
  // cosine too, giving z = kC15 where a pure rotation would keep 1, and the result is then brought
  // back to length 1000000.
  XVecteur3 expected(-kS15, kC15, kC15);
  expected.Normer(1000000);
  ExpectNear(n, expected, "a normal not perpendicular to the axis");
  EXPECT_EQ(doc->DoCmdGreen(32008), kCmdNotMine);
}

TEST_F(ViewCommandsTest, TurningThePlaneOverTwice_RestoresThePlaneAndTheGrid)
{
  // A reference to the document's own grid, so the values set here are the ones the command
  // changes.
  Trame& grid = *doc->GetPreferences()->fTrame;
  grid.fOrigineX.Set(300.0);
  grid.fAngle.Set(0.5);
  SetPlane(XPoint3(1, 2, 3), XVecteur3(0, 0, 1000000));
  doc->DoCmdGreen(32015);
  XPoint3 o;
  XVecteur3 n;
  Plane(o, n);
  ExpectNear(n, XVecteur3(0, 0, -1000000), "turned over");
  EXPECT_EQ(grid.fOrigineX.Get(), -300.0);
  doc->DoCmdGreen(32015);
  Plane(o, n);
  ExpectNear(o, XPoint3(1, 2, 3), "origin");
  ExpectNear(n, XVecteur3(0, 0, 1000000), "normal");
  EXPECT_EQ(grid.fOrigineX.Get(), 300.0);
  EXPECT_NEAR(grid.fAngle.Get(), 0.5, 1e-12);
  // The old plane is the one in force before the latest command, here the result of the first
  // turn.
  ExpectNear(drawing->GetOldGreen().GetNormal(), XVecteur3(0, 0, -1000000),
             "the old plane holds the turned-over plane");
}

}  // namespace
}  // namespace kuvtest
