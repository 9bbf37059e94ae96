// Pointer input: the snapping pipeline in its order (constraint, element and grid snapping, a tool's
// own plane), the 15-degree rule, presses and releases as clicks, and the mouse tracker.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "foundation/PlanProj.h"
#include "platform/framework/Window.h"
#include "shell/Saisie.h"
#include "shell/TKuVView.h"
#include "shell/TTrackerKuV.h"

#include <cmath>
#include <numbers>

namespace kuvtest {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// A tool whose answers to the pointer-input questions are set by the test, and which logs its clicks.
class ProbeTool : public Fonction {
public:
  explicit ProbeTool(std::uint32_t command, bool repetitive = true) : Fonction(command), fRepetitive(repetitive) {}
  bool EstRepetitive() const override { return fRepetitive; }
  bool ForceContrainte() const override { return forceContrainte; }
  bool AvecCalage() const override { return calage; }
  // Without a plane of its own the tool returns false and leaves both arguments as they were.
  bool UseAutreGreen(XPoint3& origin, XVecteur3& normal) override
  {
    if (!ownPlane)
      return false;
    origin = planeOrigin;
    normal = planeNormal;
    return true;
  }
  bool UseMouseUp() const override { return useMouseUp; }
  void DoMouseDown() override { log.push_back("down"); }
  // A tool with finishOnUp set becomes finished here and not at the press, which lets a test look
  // at it between the two.
  void DoMouseUp() override
  {
    log.push_back("up");
    fini = finishOnUp;
  }
  bool EstFini() const override { return fini; }
  // Lets a test place the last click directly, as the constraint needs a point to measure its
  // angle from.
  void SetClick(const XPoint3& p) { SetLastClickPt(p); }

  bool forceContrainte = false;
  bool calage = false;
  bool ownPlane = false;
  XPoint3 planeOrigin;
  XVecteur3 planeNormal{0, 0, 1};
  bool useMouseUp = false;
  bool finishOnUp = false;
  bool fini = false;
  std::vector<std::string> log;

private:
  bool fRepetitive;
};

class PointerInputTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    // The maker has to be registered before NewDocument, which starts this tool. The document owns
    // the tool; probe just points at it.
    RegisterToolMaker(9998, [this](std::uint32_t c) {
      auto tool = std::make_unique<ProbeTool>(c);
      probe = tool.get();
      return tool;
    });
    doc = NewDocument();
    view = doc->GetDrawingView();
    drawing = view->GetDessin();
    XPoint2 centre(0, 0);
    // At scale 1 a pixel is one model unit, so rounding to a pixel moves a point by half a unit at
    // most.
    drawing->SetScale(&centre, 1, 1, 1);
    grid = doc->GetPreferences()->fTrame;
    // Grid, snapping and angle are off at the start, so a test switches on what it examines.
    grid->fType = Trame::kAucune;
    grid->fCalage = 0;
    grid->fAngle.Set(0.0);
  }
  void TearDown() override
  {
    // The Shift test ends with the key still held; clearing it keeps it out of the tests that
    // follow.
    platform::input::SetModifiers(0);
    ShellFixture::TearDown();
  }

  // The view point showing a user point (one pixel per model unit).
  CLongPoint_AC ViewPointOf(double x, double y)
  {
    double dx = 0;
    double dy = 0;
    drawing->UserToDeviceCoord(x, y, &dx, &dy);
    // The point takes the vertical first, hence dy before dx, and both are rounded to the nearest
    // pixel.
    return CLongPoint_AC{static_cast<std::int32_t>(std::lround(dy)), static_cast<std::int32_t>(std::lround(dx))};
  }
  XPoint3 Point(double x, double y, bool moving = true) { return doc->Saisie(view, ViewPointOf(x, y), moving); }
  // Gives the user point that the rounded pixel really stands for. Exact comparisons must use it
  // and not the x and y asked for.
  XPoint2 User(double x, double y)
  {
    XPoint2 u;
    view->ViewToUserCoord(ViewPointOf(x, y), u);
    return u;
  }
  void AddSegment(XPoint3 a, XPoint3 b)
  {
    BaseDD* base = doc->GetBase();
    // The element is built in place in memory handed out by the base, so it must not be deleted
    // here.
    auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, base, nullptr);
    base->AjouterElement(s, 0, 0);
    base->Unlock();
  }

  TKuvDoc* doc = nullptr;
  TKuVView* view = nullptr;
  TDessin* drawing = nullptr;
  Trame* grid = nullptr;
  ProbeTool* probe = nullptr;
};

// Valid as the angle of the constraint because the last click is at the origin in these tests; z
// is ignored.
double AngleOf(const XPoint3& p)
{
  return std::atan2(p.y, p.x);
}

TEST(AngleConstraint, RoundsToFifteenDegreesFromTheGridAngleHalfwayToEven)
{
  PlanProj plane;
  plane.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  const XPoint3 L(0, 0, 0);
  struct Case {
    const char* name;
    XPoint3 q;
    double g;
    double expected;  // radians
  };
  // The angle is rounded in steps of 15 degrees counted from the grid angle: (31 - 10) / 15 = 1.4
  // gives 1 step, so 10 + 15 = 25. In the halfway cases the pointer is 0.5 or -0.5 step from the
  // grid angle; both round to the even 0 and give the grid angle itself.
  const Case cases[] = {
      {"grid 10, pointer 31", XPoint3(1000 * std::cos(31 * kDeg), 1000 * std::sin(31 * kDeg), 0), 10 * kDeg,
       25 * kDeg},
      {"grid 0, pointer 37", XPoint3(1000 * std::cos(37 * kDeg), 1000 * std::sin(37 * kDeg), 0), 0, 30 * kDeg},
      {"halfway +0.5 step goes to 0", XPoint3(1000, 0, 0), -0.5 * kPasContrainte, -0.5 * kPasContrainte},
      {"halfway -0.5 step goes to 0", XPoint3(1000, 0, 0), 0.5 * kPasContrainte, 0.5 * kPasContrainte},
      {"off the plane", XPoint3(500, 500, 800), 0, 45 * kDeg},
  };
  for (const Case& c : cases) {
    XPoint3 r = ContrainteAngle(L, c.q, plane, c.g);
    EXPECT_NEAR(AngleOf(r), c.expected, 1e-9) << c.name;
    EXPECT_NEAR(r.z, 0.0, 1e-9) << c.name << ": the constrained point lies on the working plane";
    XVecteur3 dir(std::cos(c.expected), std::sin(c.expected), 0);
    XPoint3 onPlane(c.q.x, c.q.y, 0);
    // What remains between the pointer, dropped onto the plane, and the result is perpendicular to
    // the chosen direction, so the dot product must vanish. For 31 degrees against 25 the distance
    // from the click becomes 1000·cos 6°, about 994.5.
    EXPECT_NEAR((onPlane - r) * dir, 0.0, 1e-6) << c.name << ": the foot of the perpendicular from the pointer";
  }
  // With both points equal there is no direction to round, so the point must come back unchanged.
  EXPECT_EQ(ContrainteAngle(XPoint3(5, 6, 0), XPoint3(5, 6, 0), plane, 0), XPoint3(5, 6, 0))
      << "a pointer at the last click keeps that position";
}

TEST_F(PointerInputTest, Shift_InvertsTheToolsConstraint)
{
  struct Case {
    bool force;
    bool shift;
    bool constrained;
  };
  // Constraint and Shift combine as an exclusive or: either one alone constrains, both together
  // cancel out.
  const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    probe->forceContrainte = c.force;
    probe->SetClick(XPoint3(0, 0, 0));
    platform::input::SetModifiers(c.shift ? platform::kShiftKey : 0);
    // The pointer stands at about 31 degrees, so the constrained result at 30 is clearly different
    // from the free one.
    XPoint3 q = Point(100, 60);
    XPoint2 u = User(100, 60);
    if (c.constrained)
      EXPECT_NEAR(AngleOf(q), 30 * kDeg, 1e-9) << c.force << c.shift;
    else
      EXPECT_EQ(q, XPoint3(u.x, u.y, 0)) << c.force << c.shift;
    EXPECT_EQ(probe->LastPt(), q) << "the result is the tool's current point";
    EXPECT_EQ(probe->GetLastPntS().point, q) << "and its click record";
  }
}

TEST_F(PointerInputTest, GridAngle10_PointerAt31DegreesGives25)
{
  grid->fAngle.Set(10 * kDeg);
  probe->forceContrainte = true;
  probe->SetClick(XPoint3(0, 0, 0));
  // Repeats the 25 degree case through the whole pipeline. At 1000 units from the click, rounding
  // to a pixel shifts the angle too little to change the step.
  XPoint3 q = Point(1000 * std::cos(31 * kDeg), 1000 * std::sin(31 * kDeg));
  EXPECT_NEAR(AngleOf(q) / kDeg, 25.0, 1e-9);
}

TEST_F(PointerInputTest, OnTheFlyOff_AMoveSnapsToTheGridOnlyAndAPressToElements)
{
  AddSegment(XPoint3(-300, 200, 0), XPoint3(300, 200, 0));
  grid->fType = Trame::kRectangulaire;
  // With nodes 1000 apart, the pointer at (37, 202) is nearest to node (0, 0) but 2 units from the
  // segment at y = 200, so the result tells which snap was applied.
  grid->fPasX.Set(1000.0);
  grid->fPasY.Set(1000.0);
  grid->fCalage = 1;
  probe->calage = true;
  PrefSnap& snap = *doc->GetPreferences()->fPrefSnap;
  snap.IPrefSnap(PrefSnap::kMaskSnap | PrefSnap::kMaskOSnap);
  struct Case {
    std::uint8_t fly;
    bool moving;
    bool onSegment;
  };
  // The fields are the on-the-fly switch, whether the pointer is moving, and whether the segment
  // wins. The switch matters for moves; a press snaps to elements even with it off.
  for (const Case& c : {Case{0, true, false}, Case{0, false, true}, Case{1, true, true}}) {
    snap.fFly = c.fly;
    XPoint3 q = Point(37, 202, c.moving);
    if (c.onSegment)
      EXPECT_NEAR(q.y, 200.0, 1e-9) << "fly " << int(c.fly) << " moving " << c.moving;
    else
      EXPECT_EQ(q, XPoint3(0, 0, 0)) << "the nearest grid node";
  }
}

TEST_F(PointerInputTest, ToolPlane_IsSwappedInForTheSnapAndRestoredWithTheGridOrigins)
{
  // Origins other than 0 make it visible if the swap resets them and does not put them back.
  grid->fOrigineX.Set(5.0);
  grid->fOrigineY.Set(7.0);
  probe->ownPlane = true;
  // A normal of (0, -1, 1) through the origin gives the plane z = y, so a snap on the ordinary
  // working plane, with z = 0, would fail the check.
  probe->planeNormal = XVecteur3(0, -1, 1);
  XPoint3 before;
  XVecteur3 beforeNormal;
  drawing->GetPlanTravail(before, beforeNormal);
  XPoint2 u = User(100, 60);
  XPoint3 q = Point(100, 60);
  EXPECT_NEAR(q.z, u.y, 1e-9) << "the pointer lands on the tool's plane z = y";
  XPoint3 after;
  XVecteur3 afterNormal;
  drawing->GetPlanTravail(after, afterNormal);
  EXPECT_EQ(after, before);
  EXPECT_EQ(afterNormal, beforeNormal);
  EXPECT_EQ(grid->fOrigineX.Get(), 5.0);
  EXPECT_EQ(grid->fOrigineY.Get(), 7.0);
}

TEST_F(PointerInputTest, PressesAndReleases_ShiftTheClicksAsTheToolAsks)
{
  struct Case {
    const char* name;
    bool useMouseUp;
    XPoint3 release;
    std::vector<std::string> log;
    XPoint3 lastClick;
    XPoint3 previousClick;
  };
  const XPoint3 first(1, 0, 0);
  const XPoint3 press(10, 0, 0);
  const XPoint3 away(20, 0, 0);
  // In the third case the clicks move on twice: the last one goes from 1 to 10 at the press and to
  // 20 at the release, leaving 10 as the previous one. A release at the press point calls the tool
  // without adding a click.
  const Case cases[] = {
      {"release ignored", false, away, {"down"}, press, first},
      {"release at the press point", true, press, {"down", "up"}, press, first},
      {"release elsewhere is a second click", true, away, {"down", "up"}, away, press},
  };
  for (const Case& c : cases) {
    probe->log.clear();
    probe->useMouseUp = c.useMouseUp;
    probe->SetClick(first);
    doc->DoTrackMouseBegin(press);
    doc->DoTrackMouseEnd(c.release);
    EXPECT_EQ(probe->log, c.log) << c.name;
    EXPECT_EQ(probe->LastClickPt(), c.lastClick) << c.name;
    EXPECT_EQ(probe->PrevClickPt(), c.previousClick) << c.name;
  }
}

TEST_F(PointerInputTest, FinishedOneShotTool_HandsBackToTheRepetitiveTool)
{
  ProbeTool* oneShot = nullptr;
  RegisterToolMaker(1610, [&oneShot](std::uint32_t c) {
    auto tool = std::make_unique<ProbeTool>(c, false);
    // The tool finishes in DoMouseUp, so it has to ask for releases or it would not finish at all.
    tool->useMouseUp = true;
    tool->finishOnUp = true;
    oneShot = tool.get();
    return tool;
  });
  Fonction* repetitive = doc->FonctionActive();
  ASSERT_EQ(doc->DoMenuChoice(1610), kCmdDone);
  ASSERT_EQ(doc->FonctionActive(), oneShot);
  doc->DoTrackMouseBegin(XPoint3(1, 2, 0));
  EXPECT_EQ(doc->FonctionActive(), oneShot) << "not finished at the press";
  doc->DoTrackMouseEnd(XPoint3(1, 2, 0));
  // The finished tool is gone from the document at this point, so oneShot must no longer be
  // followed.
  EXPECT_EQ(doc->FonctionActive(), repetitive);
  EXPECT_EQ(doc->GetOneShot(), nullptr);
}

TEST_F(PointerInputTest, Tracker_LeavesTheToolsAloneWhileAModalDialogIsOpen)
{
  view->BecomeTarget();
  platform::VPoint anchor{50, 60};
  platform::TWindow dialog;
  // The second round, without a dialog, shows that the same press does reach the tool; the empty
  // log of the first round is therefore due to the dialog.
  for (bool modal : {true, false}) {
    probe->log.clear();
    if (modal)
      application->EnterModal(&dialog);
    TTrackerKuV tracker(doc, view, nullptr, anchor);
    platform::VPoint a = anchor;
    platform::VPoint p = anchor;
    platform::VPoint n = anchor;
    tracker.TrackMouse(platform::TrackPhase::Begin, a, p, n, false);
    if (modal) {
      // The dialog is left before the checks, so the second round starts without it even if one of
      // them fails.
      application->LeaveModal(&dialog);
      EXPECT_TRUE(probe->log.empty());
    } else {
      EXPECT_EQ(probe->log, std::vector<std::string>{"down"});
      EXPECT_EQ(probe->LastClickPt(), view->GetRetPt()) << "the press is the cross-hair's snapped point";
    }
  }
}

}  // namespace
}  // namespace kuvtest
