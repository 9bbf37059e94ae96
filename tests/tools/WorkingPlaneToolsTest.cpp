// The working-plane tools driven through the document in a plan view: the plane each one takes and
// the side its drag gives, for planes that face the viewer and for planes seen edge-on.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "drawing/TDessin.h"

#include <string>

namespace kuvtest {
namespace {

class WorkingPlaneToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    // A 4 m wall 20 cm thick along x, its face 0 on the +y side, shown at 1:1000 so that the
    // whole wall lies in the view.
    XPoint2 centre(0, 0);
    Dessin().SetScale(&centre, 1, 1000, 1);
    wall = AjouteMur(Base(), XPoint3(-200000, 0, 0), XPoint3(200000, 0, 0), 20000, 250000);
    Base().GetElem(wall)->CalculEncombrement();
    Base().Unlock();
    Move(-150000, -150000);
  }
  struct Plan {
    XPoint3 origin;
    XVecteur3 normal;  // of length 1
  };
  Plan PlanDeTravail() const
  {
    Plan p;
    Dessin().GetPlanTravail(p.origin, p.normal);
    p.normal.Normer(1.0);
    return p;
  }
  void PosePlanDeTravail(XPoint3 origin, XVecteur3 normal) { Dessin().SetPlanTravail(origin, normal); }
  // A press at (x1, y1) of the plan, a drag and a release at (x2, y2).
  void Drag(double x1, double y1, double x2, double y2)
  {
    Move(x1, y1);
    Press(x1, y1);
    Move(x2, y2);
    Release(x2, y2);
  }
  // The origin anywhere on the expected plane, within the pixel a click lands in (1000 units).
  void ExpectPlan(const Plan& got, const XPoint3& origin, const XVecteur3& normal, const std::string& what)
  {
    EXPECT_NEAR((got.origin - origin) * normal, 0.0, 500.0) << what;
    EXPECT_NEAR(got.normal.x, normal.x, 1e-9) << what;
    EXPECT_NEAR(got.normal.y, normal.y, 1e-9) << what;
    EXPECT_NEAR(got.normal.z, normal.z, 1e-9) << what;
  }
  std::uint32_t wall = 0;
};

TEST_F(WorkingPlaneToolsTest, FaceAndMidPlanePickedInPlan_TheSideFollowsTheDragOnScreen)
{
  struct Case {
    const char* name;
    std::int16_t command;
    double toY;  // where the drag from the face ends, across the wall
    XPoint3 origin;
    XVecteur3 normal;
  };
  const Case cases[] = {
      {"face 0, dragged out of the wall", 32010, 60000, {0, 10000, 0}, {0, 1, 0}},
      {"face 0, dragged into the wall", 32010, -40000, {0, 10000, 0}, {0, -1, 0}},
      {"mid-plane, dragged to +y", 32011, 60000, {0, 0, 0}, {0, 1, 0}},
      {"mid-plane, dragged to -y", 32011, -40000, {0, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosePlanDeTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
    const EtatBase before = Etat();
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    Drag(50000, 9000, 50000, c.toY);
    ExpectPlan(PlanDeTravail(), c.origin, c.normal, c.name);
    EXPECT_EQ(Tool()->GetCommand(), 9998u) << "the one-shot tool has ended";
    EXPECT_EQ(Etat(), before) << "the model is not touched";
  }
}

TEST_F(WorkingPlaneToolsTest, FacePickedWhereNoElementIs_Message5AndThePlaneStays)
{
  const Plan before = PlanDeTravail();
  ASSERT_EQ(Cmd(32010), kCmdDone);
  Drag(50000, 150000, 50000, 190000);
  // The one-shot tool ends at once, with the alert sound, and the document's own tool takes over.
  EXPECT_FALSE(dialogs->sounds.empty() && dialogs->beeps == 0);
  EXPECT_EQ(Tool()->GetCommand(), 9998u);
  ExpectPlan(PlanDeTravail(), before.origin, before.normal, "unchanged");
}

TEST_F(WorkingPlaneToolsTest, PerpendicularThroughALine_TheReleaseDragChoosesTheSide)
{
  struct Case {
    double toY;
    XVecteur3 normal;
  };
  const Case cases[] = {{50000, {0, 1, 0}}, {-50000, {0, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toY);
    PosePlanDeTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
    ASSERT_EQ(Cmd(32012), kCmdDone);
    Move(-100000, 100000);
    Click(-100000, 100000);
    Drag(100000, 100000, 100000, 100000 + c.toY);
    ExpectPlan(PlanDeTravail(), XPoint3(-100000, 100000, 0), c.normal, "plane through the line");
  }
}

TEST_F(WorkingPlaneToolsTest, ReversingTheSide_ByTheDragForAPlaneFacingTheViewerOrSeenEdgeOn)
{
  struct Case {
    const char* name;
    XVecteur3 start;
    double dx, dy;
    XVecteur3 normal;
  };
  const Case cases[] = {
      {"plan plane, dragged right", {0, 0, 1}, 50000, 0, {0, 0, 1}},
      {"plan plane, dragged down", {0, 0, 1}, 0, -50000, {0, 0, -1}},
      {"plan plane facing away, dragged up", {0, 0, -1}, 0, 50000, {0, 0, 1}},
      {"edge-on plane, dragged to its back", {0, 1, 0}, 0, -50000, {0, -1, 0}},
      {"edge-on plane, dragged to its front", {0, -1, 0}, 0, 50000, {0, 1, 0}},
      {"edge-on plane, dragged along it", {0, 1, 0}, 50000, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosePlanDeTravail(XPoint3(0, 0, 0), c.start);
    ASSERT_EQ(Cmd(32018), kCmdDone);
    Drag(-100000, 150000, -100000 + c.dx, 150000 + c.dy);
    ExpectPlan(PlanDeTravail(), XPoint3(0, 0, 0), c.normal, c.name);
  }
}

TEST_F(WorkingPlaneToolsTest, ThroughAPoint_TheNearestCornerWithTheNormalKeptOrTurnedHorizontal)
{
  XVecteur3 tilted(0, -1, 1);
  tilted.Normer(1.0);
  struct Case {
    std::int16_t command;
    XVecteur3 normal;
  };
  const Case cases[] = {{32251, tilted}, {32239, {0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    PosePlanDeTravail(XPoint3(0, 0, 0), tilted);
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    // Beside the wall's end corner on face 0.
    Move(199000, 9000);
    Click(199000, 9000);
    const Plan got = PlanDeTravail();
    EXPECT_NEAR(got.origin.x, 200000, 1e-6);
    EXPECT_NEAR(got.origin.y, 10000, 1e-6);
    EXPECT_TRUE(got.origin.z == 0 || got.origin.z == 250000) << got.origin.z;
    ExpectPlan(got, got.origin, c.normal, "through the corner");
  }
}

}  // namespace
}  // namespace kuvtest
