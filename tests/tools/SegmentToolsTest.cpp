// The segment tools driven through the document: parallel copies and fixed lengths, chains joined
// at their corners, perpendiculars, junctions, moved ends and the trim, each one undo step.
#include "ToolHarness.h"

#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/PntC.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "hiddenline/core/Attribut.h"
#include "platform/framework/Input.h"
#include "tools/FoncSegment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

// End points copied by value, so they stay usable after the base is unlocked and after an undo.
struct Seg {
  XPoint3 a, b;
};

// The tests set the segment preferences, start a tool by its command number, click in the model
// and compare the live segments with expected ends. Undo levels and junction records are compared
// as well, since a gesture has to come back with a single undo.
class SegmentToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fSegParam;
  }
  // A click snapped to point index of element id.
  void ClickOnPoint(std::uint32_t id, std::int32_t index, XPoint3 p)
  {
    PntC on;
    on.Init(ePointElement, &p, id, index, 0, 0, nullptr, 0, 0);
    Fonction* tool = Tool();
    // The snap and the current point must be in place before the mouse events, because the tool
    // handles the click during them.
    tool->SetLastPntS(XPoint2(p.x, p.y), on, &Base(), Dessin().GetProj());
    tool->SetCurPt(p);
    doc->DoTrackMouseBegin(p);
    doc->DoTrackMouseEnd(p);
  }
  // Live segments in rising id order, so older ones come first and back() is the newest. Tests
  // rely on this order when they index the result; killed segments are left out, which is how an
  // undone or replaced segment disappears from the list.
  std::vector<Seg> Segments()
  {
    std::vector<Seg> out;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == elemtype::kSegment3 && !e->Is(elemflag::kKilled)) {
        auto* s = static_cast<Segment3*>(e);
        out.push_back({s->GetPt1(), s->GetPt2()});
      }
    Base().Unlock();
    return out;
  }
  // Reads one segment by id with no check of existence or type, so the id must come from
  // AddSegment and still name a segment.
  Seg SegmentN(std::uint32_t id)
  {
    auto* s = static_cast<Segment3*>(Base().GetElem(id));
    Seg out{s->GetPt1(), s->GetPt2()};
    Base().Unlock();
    return out;
  }
  // Counts the live action records. The tests use it for L junctions: one record for a joined
  // corner, none after the undo or when histories are off.
  std::size_t Actions()
  {
    std::size_t n = 0;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == elemtype::kAction && !e->Is(elemflag::kKilled))
        ++n;
    Base().Unlock();
    return n;
  }
  // Compares axis by axis, so tol bounds each coordinate and not the distance. Returning an
  // AssertionResult lets a failing EXPECT_TRUE print both points.
  static ::testing::AssertionResult Near(const XPoint3& got, const XPoint3& want, double tol = 1e-4)
  {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
  }
  SegParam* settings = nullptr;
};

TEST_F(SegmentToolsTest, ParallelCopies_AcrossTheClickedLineByCountAndSide)
{
  GardeHistoriques(true);
  settings->fStep.Set(10000);
  struct Case {
    std::int16_t command;
    std::uint32_t count;
    std::int32_t side;
    std::vector<double> ys;  // offsets of the copies across the line, sorted
  };
  // With a step of 10000, side 2 centres the set on the clicked line: three copies lie at -10000,
  // 0 and 10000, two at -5000 and 5000. Side 1 starts on the line and goes to positive y, side 3
  // goes to negative y. Command 1207 yields a single segment in both of its cases, though the
  // counts are 3 and 5.
  const Case cases[] = {
      {1200, 3, 2, {-10000, 0, 10000}}, {1200, 2, 2, {-5000, 5000}}, {1200, 2, 1, {0, 10000}},
      {1200, 2, 3, {-10000, 0}},        {1207, 3, 2, {0}},           {1207, 5, 1, {10000}},
      {1200, 1, 3, {0}},
  };
  for (const Case& c : cases) {
    settings->fCount.Set(c.count);
    settings->fSegmentType = c.side;
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    // Taken after the command, so the difference checked below comes from the two clicks alone.
    const EtatBase before = Etat();
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(100000, 0, 0));
    std::vector<Seg> made = Segments();
    // Fatal on purpose: the loop below indexes c.ys by the number of segments made.
    ASSERT_EQ(made.size(), c.ys.size()) << c.command << " count " << c.count << " side " << c.side;
    std::vector<double> ys;
    for (const Seg& s : made) {
      EXPECT_NEAR(s.a.x, 0, 1e-6);
      EXPECT_NEAR(s.b.x, 100000, 1e-6);
      EXPECT_NEAR(s.a.y, s.b.y, 1e-6);
      ys.push_back(s.a.y);
    }
    // The order in which the copies are created is not part of the test, so the offsets are sorted
    // to match the table.
    std::sort(ys.begin(), ys.end());
    for (std::size_t k = 0; k < ys.size(); ++k)
      EXPECT_NEAR(ys[k], c.ys[k], 1e-6) << c.command << " count " << c.count << " side " << c.side;
    EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1) << "one undo step for the set";
    // Also clears the way for the next case, which counts all live segments.
    Base().Undo(doc);
    EXPECT_TRUE(Segments().empty());
  }
}

TEST_F(SegmentToolsTest, CountZeroAndCoincidentClicks_NothingAndMessage5)
{
  settings->fCount.Set(0u);
  ASSERT_EQ(Cmd(1200), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  EXPECT_TRUE(Segments().empty());
  EXPECT_TRUE(ShowsMessage(5));
  settings->fCount.Set(1u);
  // Wipes the message of the first half; otherwise the second check for message 5 could pass on
  // the old text.
  doc->AfficheMessage("");
  ClickAt(XPoint3(500, 500, 0));
  ClickAt(XPoint3(500, 500, 0));
  EXPECT_TRUE(Segments().empty());
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Tool()->GetNbClics(), 0) << "the tool starts over";
}

TEST_F(SegmentToolsTest, FixedLength_FromTheFirstClickOrCentred)
{
  settings->fCount.Set(1u);
  // The clicks are 300000 apart. Command 1205 keeps the first 100000 from the first click; 1206
  // centres the length, leaving (300000 - 100000) / 2 = 100000 free at either end, so it runs from
  // 100000 to 200000.
  settings->fLength.Set(100000);
  ASSERT_EQ(Cmd(1205), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(300000, 0, 0));
  ASSERT_EQ(Cmd(1206), kCmdDone);
  ClickAt(XPoint3(0, 1000, 0));
  ClickAt(XPoint3(300000, 1000, 0));
  const std::vector<Seg> made = Segments();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(Near(made[0].a, XPoint3(0, 0, 0)));
  EXPECT_TRUE(Near(made[0].b, XPoint3(100000, 0, 0)));
  EXPECT_TRUE(Near(made[1].a, XPoint3(100000, 1000, 0)));
  EXPECT_TRUE(Near(made[1].b, XPoint3(200000, 1000, 0)));
}

TEST_F(SegmentToolsTest, Chain_SegmentsMeetAtTheCornersJoinedByLJunctions)
{
  GardeHistoriques(true);
  settings->fCount.Set(1u);
  doc->GetPreferences()->fRaccordParam->fSrac = 1;
  ASSERT_EQ(Cmd(1201), kCmdDone);
  Click(0, 0);
  Click(100, 0);
  Click(100, 80);
  // The repeated point ends the chain. Three distinct points give two segments and one shared
  // corner, hence one junction record.
  Click(100, 80);
  std::vector<Seg> made = Segments();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(Near(made[0].a, At(0, 0)));
  EXPECT_TRUE(Near(made[0].b, At(100, 0)));
  EXPECT_TRUE(Near(made[1].a, At(100, 0)));
  EXPECT_TRUE(Near(made[1].b, At(100, 80)));
  EXPECT_EQ(Actions(), 1u) << "one L junction record";
  Base().Undo(doc);
  EXPECT_TRUE(Segments().empty()) << "one undo removes the chain";

  // Three collinear points, committed by choosing another tool.
  ASSERT_EQ(Cmd(1201), kCmdDone);
  Click(0, 50);
  Click(60, 50);
  Click(120, 50);
  // No point was repeated, so the chain is still open here and changing the command has to build
  // it. The first chain was undone, so the two segments found are the new ones.
  ASSERT_EQ(Cmd(1200), kCmdDone);
  made = Segments();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(Near(made[0].b, At(60, 50)));
  EXPECT_TRUE(Near(made[1].a, At(60, 50)));

  // A double click after a single point builds nothing.
  ASSERT_EQ(Cmd(1201), kCmdDone);
  Click(-50, -50);
  Click(-50, -50);
  Click(-50, -50);
  // Still the two segments of the collinear chain.
  EXPECT_EQ(Segments().size(), 2u);
}

TEST_F(SegmentToolsTest, PerpendicularAndParallel_ToThePickedSegmentFromTheSecondClick)
{
  const std::uint32_t ref = AddSegment(XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  struct Case {
    std::int16_t command;
    XPoint3 end;
  };
  // The reference lies along x and the new segment starts at (500, 100). For the last click at
  // (800, 300), the perpendicular keeps x = 500 and takes y = 300, while the parallel keeps y =
  // 100 and takes x = 800.
  for (const Case& c : {Case{1202, XPoint3(500, 300, 0)}, Case{1203, XPoint3(800, 100, 0)}}) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    ClickAt(XPoint3(400, 1, 0));
    ASSERT_EQ(Tool()->GetNbClicsMax(), 3) << "picked segment " << ref;
    ClickAt(XPoint3(500, 100, 0));
    ClickAt(XPoint3(800, 300, 0));
    const Seg made = Segments().back();
    EXPECT_TRUE(Near(made.a, XPoint3(500, 100, 0))) << c.command;
    EXPECT_TRUE(Near(made.b, c.end)) << c.command;
    EXPECT_EQ(Tool()->GetNbClics(), 1) << "the pick stays for the next pair";
  }
  // Command 1203 is still active with its pick, so these two clicks are the start and end of
  // another segment. The three segments counted are the reference and the two from the loop.
  ClickAt(XPoint3(1, 1, 0));
  ClickAt(XPoint3(1, 1, 0));
  EXPECT_EQ(Segments().size(), 3u) << "coincident ends are skipped without a message";
}

TEST_F(SegmentToolsTest, LJunction_BothEndsToTheCornerOneUndoAndNoRecordWithoutHistories)
{
  for (bool keep : {true, false}) {
    GardeHistoriques(keep);
    // The first segment lies on y = 0 and the second on x = 150, so their lines meet at (150, 0),
    // outside both. The junction lengthens the first by 50 and the second by 10.
    const std::uint32_t first = AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
    const std::uint32_t second = AddSegment(XPoint3(150, 10, 0), XPoint3(150, 100, 0));
    ASSERT_EQ(Cmd(1211), kCmdDone);
    const EtatBase before = Etat();
    ClickAt(XPoint3(90, 0, 0));
    ClickAt(XPoint3(150, 20, 0));
    EXPECT_TRUE(Near(SegmentN(first).b, XPoint3(150, 0, 0)));
    EXPECT_TRUE(Near(SegmentN(second).a, XPoint3(150, 0, 0)));
    EXPECT_EQ(Actions(), keep ? 1u : 0u);
    EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
    Base().Undo(doc);
    EXPECT_TRUE(Near(SegmentN(first).b, XPoint3(100, 0, 0))) << "one undo takes the junction back";
    EXPECT_TRUE(Near(SegmentN(second).a, XPoint3(150, 10, 0)));
    EXPECT_EQ(Actions(), 0u);
    // The same segment twice: nothing, no message, no undo step.
    const EtatBase undone = Etat();
    // After the undo the first segment again spans 0 to 100, so both clicks fall on it.
    ClickAt(XPoint3(90, 0, 0));
    ClickAt(XPoint3(50, 0, 0));
    EXPECT_EQ(Etat().undoLevels, undone.undoLevels);
    EXPECT_TRUE(Near(SegmentN(first).b, XPoint3(100, 0, 0)));
    EXPECT_FALSE(ShowsMessage(5));
    // One undo for each AddSegment above, so the next pass does not meet these segments.
    Base().Undo(doc);
    Base().Undo(doc);
  }
}

TEST_F(SegmentToolsTest, MovedEnds_AlongTheLineOrToThePointOneUndo)
{
  GardeHistoriques(true);
  const std::uint32_t s = AddSegment(XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  struct Case {
    std::int16_t command;
    XPoint3 to;
    XPoint3 end;
  };
  // Both cases aim at (1500, 400): 1212 keeps the segment's direction and drops the target onto
  // its line at (1500, 0), while 1213 takes the target itself and so turns the segment.
  for (const Case& c : {Case{1212, XPoint3(1500, 400, 0), XPoint3(1500, 0, 0)},
                        Case{1213, XPoint3(1500, 400, 0), XPoint3(1500, 400, 0)}}) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    const EtatBase before = Etat();
    // The pick at x = 950 is nearer to the second end, so that end moves and the first must stay
    // at the origin.
    ClickAt(XPoint3(950, 1, 0));
    // A mouse move between the clicks must neither fix the end nor add an undo step of its own.
    Move(1400, 300);
    ClickAt(c.to);
    EXPECT_TRUE(Near(SegmentN(s).b, c.end)) << c.command;
    EXPECT_TRUE(Near(SegmentN(s).a, XPoint3(0, 0, 0))) << c.command;
    EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1) << c.command;
    Base().Undo(doc);
    EXPECT_TRUE(Near(SegmentN(s).b, XPoint3(1000, 0, 0))) << c.command << ": one undo takes the move back";
  }
  ClickAt(XPoint3(5000, 5000, 0));
  EXPECT_TRUE(ShowsMessage(158)) << "nothing under the pick";
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);
}

TEST_F(SegmentToolsTest, Trim_TheCrossedSegmentBecomesTwoPiecesJoinedToTheClickedEnds)
{
  GardeHistoriques(true);
  const std::uint32_t crossed = AddSegment(XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  const std::uint32_t left = AddSegment(XPoint3(300, 500, 0), XPoint3(300, 0, 0));
  const std::uint32_t right = AddSegment(XPoint3(700, 500, 0), XPoint3(700, 0, 0));
  ASSERT_EQ(Cmd(1215), kCmdDone);
  std::uint32_t mode = 0;
  EXPECT_TRUE(Tool()->AvecSnapSpecial(&mode));
  EXPECT_EQ(mode, 0x42u);
  const EtatBase before = Etat();
  // Both clicked ends touch the crossed segment, at x = 300 and x = 700. The stretch between them
  // goes, leaving 0 to 300 and 1000 back to 700, each piece written from the old outer end to the
  // clicked point.
  ClickOnPoint(left, 1, XPoint3(300, 0, 0));
  ClickOnPoint(right, 1, XPoint3(700, 0, 0));
  std::vector<Seg> made = Segments();
  ASSERT_EQ(made.size(), 4u) << "the crossed segment " << crossed << " is replaced by two pieces";
  // The crossed segment is killed, so indices 0 and 1 are left and right and the new pieces
  // follow. After the undo it is live again with the lowest id and returns to index 0.
  EXPECT_TRUE(Near(made[2].a, XPoint3(0, 0, 0)));
  EXPECT_TRUE(Near(made[2].b, XPoint3(300, 0, 0)));
  EXPECT_TRUE(Near(made[3].a, XPoint3(1000, 0, 0)));
  EXPECT_TRUE(Near(made[3].b, XPoint3(700, 0, 0)));
  EXPECT_EQ(Actions(), 2u) << "two L junction records";
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
  Base().Undo(doc);
  made = Segments();
  ASSERT_EQ(made.size(), 3u) << "one undo brings the crossed segment back";
  EXPECT_TRUE(Near(made[0].b, XPoint3(1000, 0, 0)));
  EXPECT_EQ(Actions(), 0u);

  ClickOnPoint(left, 1, XPoint3(300, 0, 0));
  // The same position was accepted above; what differs is that no snapped element point comes with
  // this click.
  ClickAt(XPoint3(700, 0, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "a click on no segment point";
}

}  // namespace
}  // namespace kuvtest
