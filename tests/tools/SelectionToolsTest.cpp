// The selection tool and the manipulation tools on a real document: picking, the lasso, dragging
// the selection, the transforms by command, and the gestures that must leave the model alone.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/Attribut.h"
#include "shell/CommandHandlers.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Messages.h"
#include "foundation/TAngle.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"
#include "tools/FoncManipulation.h"
#include "tools/FoncSelect.h"

#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

constexpr double kDeg = kPi / 180.0;

// The tests place points and segments, set the selection flag directly or by clicks, run a gesture
// under a command and read back flags, segment starts and undo levels.
class SelectionToolsTest : public ToolHarness {
protected:
  // The new element is the last one in the base, so the element count is its id. The check is an
  // EXPECT because a fatal assertion cannot be used in a function that returns a value.
  std::uint32_t AddPoint(XPoint3 p)
  {
    Attribut plain;
    plain.Init();
    ElemParam param;
    EXPECT_EQ(Base().AjoutePntB(p, 10.0, plain, param), 1);
    Base().Unlock();
    return Base().GetNbElem();
  }
  // An id with no element counts as not selected.
  bool Selected(std::uint32_t id)
  {
    ElemBase* e = Base().GetElem(id);
    bool s = e != nullptr && e->Is(elemflag::kSelected);
    Base().Unlock();
    return s;
  }
  // Sets the flag on the element itself, so a test can begin with a selection without depending on
  // the picking it may be testing.
  void Select(std::uint32_t id, bool on)
  {
    if (ElemBase* e = Base().GetElem(id))
      e->SetFlag(elemflag::kSelected, on);
    Base().Unlock();
  }
  // Gives only the first end of each live segment, in rising id order. That is enough to follow a
  // move or a turn, and an original comes before its copies.
  std::vector<XPoint3> SegmentEnds()
  {
    std::vector<XPoint3> ends;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == elemtype::kSegment3 && !e->Is(elemflag::kKilled)) {
        auto* s = static_cast<Segment3*>(e);
        ends.push_back(s->GetPt1());
      }
    Base().Unlock();
    return ends;
  }
  SelectParam& Settings() { return *doc->GetPreferences()->fSelectParam; }
  // A whole gesture with the button, from hover to release. Modifiers are not touched here, so the
  // caller sets them before and clears them after.
  void Drag(double x1, double y1, double x2, double y2)
  {
    Move(x1, y1);
    Press(x1, y1);
    Move(x2, y2);
    Release(x2, y2);
  }
};

void ExpectNear(const XPoint3& p, const XPoint3& q, double tol = 1e-6)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

}  // namespace

TEST_F(SelectionToolsTest, LassoByDirectionShiftAndSelection)
{
  // A point (its own inside test answers) and a segment (no inside test of its own: only the box of
  // a right-to-left drag catches it) inside the lasso, and a selected point outside it.
  struct Case {
    const char* name;
    bool leftToRight;
    bool shift;
    bool insideSelected;
    // Expected selection after the drag, in the order the elements are added.
    bool point, segment, outside;
  };
  // The outside point starts selected, so its column shows whether the old selection survives: it
  // is lost without Shift and kept with it. In the fourth row Shift takes out the caught point,
  // while the segment stays selected because a left-to-right drag does not catch it.
  const Case cases[] = {
      {"L>R adds the point", true, false, false, true, false, false},
      {"L>R on the selected point keeps it", true, false, true, true, false, false},
      {"L>R Shift adds", true, true, false, true, false, true},
      {"L>R Shift on the selected takes it out", true, true, true, false, true, true},
      {"R>L catches both by their boxes", false, false, false, true, true, false},
      {"R>L keeps both selected", false, false, true, true, true, false},
      {"R>L Shift adds both", false, true, false, true, true, true},
      {"R>L Shift on both selected takes them out", false, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty base, so no flags or elements carry over.
    Base().Vider();
    std::uint32_t point = AddPoint(XPoint3(50, 50, 0));
    std::uint32_t segment = AddSegment(XPoint3(80, 80, 0), XPoint3(120, 80, 0));
    std::uint32_t outside = AddPoint(XPoint3(300, -150, 0));
    Select(point, c.insideSelected);
    Select(segment, c.insideSelected);
    Select(outside, true);
    ASSERT_EQ(Cmd(9997), kCmdDone);
    platform::input::SetModifiers(c.shift ? platform::kShiftKey : 0);
    if (c.leftToRight)
      Drag(20, 20, 180, 180);
    else
      Drag(180, 180, 20, 20);
    // The modifiers are global input state and would otherwise reach the next case.
    platform::input::SetModifiers(0);
    EXPECT_EQ(Selected(point), c.point);
    EXPECT_EQ(Selected(segment), c.segment);
    EXPECT_EQ(Selected(outside), c.outside);
  }
}

TEST_F(SelectionToolsTest, ClicksPickAndEmptySpaceDeselects)
{
  std::uint32_t a = AddSegment(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  std::uint32_t b = AddSegment(XPoint3(0, 150, 0), XPoint3(200, 150, 0));
  ASSERT_EQ(Cmd(9997), kCmdDone);
  Click(100, 0);
  EXPECT_TRUE(Selected(a));
  Click(100, 150);
  EXPECT_FALSE(Selected(a));
  EXPECT_TRUE(Selected(b));
  // With Shift, the click on the first segment adds it to the second, and the click on empty space
  // leaves both selected. The same empty click without Shift then clears them.
  platform::input::SetModifiers(platform::kShiftKey);
  Click(100, 0);
  Click(300, -180);
  platform::input::SetModifiers(0);
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
  Click(300, -180);
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(Selected(b));
}

TEST_F(SelectionToolsTest, DraggingTheSelectionMovesIt)
{
  std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  Select(s, true);
  ASSERT_EQ(Cmd(9997), kCmdDone);
  const std::uint32_t undo = Base().GetUndoLevels();
  // The press lands on the selected segment, so the drag moves it and draws no lasso. The shift is
  // (250 - 100, 150 - 0) = (150, 150), which takes the start from the origin to (150, 150).
  Drag(100, 0, 250, 150);
  ASSERT_EQ(SegmentEnds().size(), 1u);
  ExpectNear(SegmentEnds()[0], XPoint3(150, 150, 0));
  EXPECT_EQ(Base().GetUndoLevels(), undo + 1);
}

TEST_F(SelectionToolsTest, OptionDraggingTheSelectionLeavesAMovedCopy)
{
  std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  Select(s, true);
  ASSERT_EQ(Cmd(9997), kCmdDone);
  const std::uint32_t undo = Base().GetUndoLevels();
  Move(100, 0);
  Press(100, 0);
  Move(250, 150);
  // Option goes down only after the drag has begun, so its state at the release must be enough to
  // turn the move into a copy.
  platform::input::SetModifiers(platform::kOptionKey);
  Release(250, 150);
  platform::input::SetModifiers(0);
  const std::vector<XPoint3> ends = SegmentEnds();
  ASSERT_EQ(ends.size(), 2u);
  // The original keeps its place and its lower id; the copy follows it in the list.
  ExpectNear(ends[0], XPoint3(0, 0, 0));
  ExpectNear(ends[1], XPoint3(150, 150, 0));
  EXPECT_EQ(Base().GetUndoLevels(), undo + 1);
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(SelectionToolsTest, TurningTheSelectionStepsItsAngle)
{
  // The segment's box is centred on the origin; a sweep of 47 degrees about it turns by 45.
  struct Case {
    bool gridSnap;
    double turned;
  };
  // With grid snap off, the 47 degree sweep is stepped to 45; with it on, the angle is taken as
  // swept.
  for (const Case& c : {Case{false, 45}, Case{true, 47}}) {
    Base().Vider();
    std::uint32_t s = AddSegment(XPoint3(-150, 0, 0), XPoint3(150, 0, 0));
    Select(s, true);
    doc->GetPreferences()->fTrame->fCalage = c.gridSnap ? 1 : 0;
    ASSERT_EQ(Cmd(9996), kCmdDone);
    Drag(100, 0, 200 * std::cos(47 * kDeg), 200 * std::sin(47 * kDeg));
    doc->GetPreferences()->fTrame->fCalage = 0;
    ASSERT_EQ(SegmentEnds().size(), 1u);
    // The start lies 150 from the centre, where 45 and 47 degrees differ by about 3.8 in x and 3.6
    // in y. A tolerance of 2 therefore absorbs the rounding of the clicks and still tells the two
    // angles apart.
    ExpectNear(SegmentEnds()[0], XPoint3(-150 * std::cos(c.turned * kDeg), -150 * std::sin(c.turned * kDeg), 0), 2.0);
  }
}

TEST_F(SelectionToolsTest, RepeatedMoveLeavesARowOfCopies)
{
  std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(50, 0, 0));
  Select(s, true);
  // The count includes the original: 4 gives starts at (0, 0), (50, 30), (100, 60) and (150, 90).
  Settings().fRepeat.Set(4);
  ASSERT_EQ(Cmd(11010), kCmdDone);
  Click(0, 0);
  Click(50, 30);
  std::vector<XPoint3> ends = SegmentEnds();
  ASSERT_EQ(ends.size(), 4u);
  for (int k = 0; k < 4; ++k)
    ExpectNear(ends[k], XPoint3(50.0 * k, 30.0 * k, 0));
}

TEST_F(SelectionToolsTest, ArcCopiesLieOnTheCircle)
{
  // Centre near (0, 0), start near (100, 0), direction 30 degrees, copy count 3: two copies turned
  // by the angle at the centre from the start to the direction, and twice that.
  std::uint32_t s = AddSegment(XPoint3(100, 0, 0), XPoint3(120, 0, 0));
  Select(s, true);
  Settings().fRepeat.Set(3);
  ASSERT_EQ(Cmd(11013), kCmdDone);
  Click(0, 0);
  Click(100, 0);
  // Rounding to whole coordinates gives (173, 100), a direction of about 30.03 degrees and not 30.
  // The expected positions are therefore computed from the points the tool holds, numbered from 1
  // in click order.
  Click(std::round(200 * std::cos(30 * kDeg)), std::round(200 * std::sin(30 * kDeg)));
  XPoint3 c;
  XPoint3 a;
  XPoint3 b;
  Tool()->GetPnt3(&c, 1);
  Tool()->GetPnt3(&a, 2);
  Tool()->GetPnt3(&b, 3);
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double a0 = std::atan2(a.y - c.y, a.x - c.x);
  const double theta = std::atan2(b.y - c.y, b.x - c.x) - a0;
  std::vector<XPoint3> ends = SegmentEnds();
  ASSERT_EQ(ends.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    // Pk is the start point a turned k times by theta about c. The segment's start is shifted by
    // Pk - a, so k = 0 gives no shift and stands for the original.
    const XPoint3 Pk(c.x + r * std::cos(a0 + k * theta), c.y + r * std::sin(a0 + k * theta), 0);
    ExpectNear(ends[k], XPoint3(100 + Pk.x - a.x, Pk.y - a.y, 0), 1e-6);
  }
}

TEST_F(SelectionToolsTest, ScalingAndItsInverse)
{
  struct Case {
    std::int16_t command;
    XPoint3 end;
  };
  // Base point a to b; the segment's start at a + v goes to b + 2v, and with the inverse to b + v/2.
  for (const Case& c : {Case{11005, XPoint3(2, 2, 0)}, Case{11019, XPoint3(0.5, 0.5, 0)}}) {
    Base().Vider();
    std::uint32_t s = AddSegment(XPoint3(100, 40, 0), XPoint3(300, 40, 0));
    Select(s, true);
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    Click(0, 0);
    Click(200, 0);
    XPoint3 a;
    XPoint3 b;
    Tool()->GetPnt3(&a, 1);
    Tool()->GetPnt3(&b, 2);
    ASSERT_EQ(SegmentEnds().size(), 1u);
    // c.end holds the factor: a + v goes to b + factor v.
    ExpectNear(SegmentEnds()[0], XPoint3(b.x + c.end.x * (100 - a.x), b.y + c.end.y * (40 - a.y), 0));
  }
}

TEST_F(SelectionToolsTest, DegenerateTransformsChangeNothingAndSayMessage5)
{
  std::uint32_t s = AddSegment(XPoint3(100, 40, 0), XPoint3(300, 40, 0));
  Select(s, true);
  // The inverse of a zero scale does not exist, so the command has to refuse before it changes the
  // segment or opens an undo step.
  Settings().fScaleX.Set(0.0);
  ASSERT_EQ(Cmd(11019), kCmdDone);
  const EtatBase before = Etat();
  Click(0, 0);
  Click(200, 0);
  ExpectNear(SegmentEnds().at(0), XPoint3(100, 40, 0));
  EXPECT_EQ(Etat().undoLevels, before.undoLevels);
  EXPECT_EQ(Etat().nbElem, before.nbElem);
  EXPECT_TRUE(ShowsMessage(5));
}

TEST_F(SelectionToolsTest, GesturesThatChangeNothingTakeNoUndoStep)
{
  AddSegment(XPoint3(100, 40, 0), XPoint3(300, 40, 0));
  // A move with nothing selected and nothing under the first click.
  ASSERT_EQ(Cmd(11000), kCmdDone);
  const EtatBase before = Etat();
  // Both clicks are far from the only segment, so the move finds nothing to work on.
  Click(300, -150);
  Click(330, -150);
  ExpectNear(SegmentEnds().at(0), XPoint3(100, 40, 0));
  EXPECT_EQ(Etat().undoLevels, before.undoLevels);
  // A double click on the selected element whose dialog changes nothing.
  ASSERT_EQ(Cmd(9997), kCmdDone);
  Click(200, 40);
  ASSERT_TRUE(Selected(1));
  // Taken after the selecting click, so only the double click is measured. The segment is the sole
  // element, hence id 1.
  const EtatBase selected = Etat();
  DblClick(200, 40);
  EXPECT_EQ(Etat().undoLevels, selected.undoLevels);
  EXPECT_TRUE(Selected(1));
}

TEST_F(SelectionToolsTest, ManipulationSelectsTheElementUnderClick1OnlyForItself)
{
  std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  ASSERT_EQ(Cmd(11000), kCmdDone);
  // Nothing is selected beforehand, so the first click both picks the segment and sets the base
  // point. The move is (0, 150), and the temporary selection must be gone afterwards.
  Click(100, 0);
  Click(100, 150);
  ASSERT_EQ(SegmentEnds().size(), 1u);
  ExpectNear(SegmentEnds()[0], XPoint3(0, 150, 0));
  EXPECT_FALSE(Selected(s));
}

TEST_F(SelectionToolsTest, ReplacingTheSelectionToolKeepsOrDropsTheSelection)
{
  std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  Select(s, true);
  ASSERT_EQ(Cmd(9997), kCmdDone);
  ASSERT_EQ(Cmd(11000), kCmdDone);
  EXPECT_TRUE(Selected(s));
  ASSERT_EQ(Cmd(9997), kCmdDone);
  // Going from 9997 to a manipulation tool kept the selection above, because that tool works on
  // it; going to 9998 drops it.
  ASSERT_EQ(Cmd(9998), kCmdDone);
  EXPECT_FALSE(Selected(s));
}

}  // namespace kuvtest
