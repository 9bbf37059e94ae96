// The outline editing tools driven through the document: vertices added, moved and deleted in the
// first run, outlines cut at a vertex or between two, and a room's label placed again.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Texte.h"
#include "foundation/Messages.h"
#include "tools/FoncContourEdit.h"

#include <new>
#include <vector>

namespace kuvtest {
namespace {

// Drives the outline tools by command number and clicks. The helpers look each element up by id
// and unlock the base after reading it, so a test can check for leftover locks and compare plain
// values.
class OutlineEditToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    // Outlines are drawn closed, so the side from the last vertex back to vertex 0 exists and can
    // be picked.
    doc->GetPreferences()->fContourParam->fClos = 1;
    // The vertex tools refuse an outline that has a history, so recording is off unless a test
    // turns it on again before drawing.
    GardeHistoriques(false);
  }
  // A closed plain outline through the points; its id.
  std::uint32_t Contour(const std::vector<XPoint3>& points)
  {
    // EXPECT and not ASSERT, because a fatal assertion needs a void function and this one returns
    // an id.
    EXPECT_EQ(Cmd(1605), kCmdDone);
    for (const XPoint3& p : points)
      ClickAt(p);
    // Clicking the last point a second time ends the outline; the new element is then the newest,
    // so the element count is its id.
    ClickAt(points.back());
    return Base().GetNbElem();
  }
  // The hexagon-like outline of six vertices numbered 0 to 5.
  std::uint32_t Six() { return Contour(kSix); }
  std::vector<XPoint3> Points(std::uint32_t id)
  {
    std::vector<XPoint3> out;
    // The leading :: is needed because the fixture's own Contour method hides the class name. An
    // id that is no outline gives a null pointer and so an empty list.
    auto* c = dynamic_cast<::Contour*>(Base().GetElem(id));
    for (std::uint32_t i = 0; c != nullptr && i < c->GetNbPt(); ++i) {
      XPoint3 p;
      c->GetPt(&p, i);
      out.push_back(p);
    }
    Base().Unlock();
    return out;
  }
  // An erased or undone element may keep its record and number, so being alive takes three things:
  // a record, no killed flag and a zero GetDeces.
  bool Vivant(std::uint32_t id)
  {
    ElemBase* e = Base().GetElem(id);
    const bool alive = e != nullptr && !e->Is(elemflag::kKilled) && e->GetDeces() == 0;
    Base().Unlock();
    return alive;
  }
  // The record's size in bytes; the id must name an existing element, as there is no null check.
  std::uint32_t Taille(std::uint32_t id)
  {
    ElemBase* e = Base().GetElem(id);
    const std::uint32_t size = e->GetTaille();
    Base().Unlock();
    return size;
  }
  // The vertices of kSix with these numbers, in the order given, to spell out the expected pieces
  // of a cut.
  static std::vector<XPoint3> Pris(std::initializer_list<int> numbers)
  {
    std::vector<XPoint3> out;
    for (int n : numbers)
      out.push_back(kSix[static_cast<std::size_t>(n)]);
    return out;
  }
  // Side n joins vertex n-1 to vertex n, and side 6 joins vertex 5 back to vertex 0.
  static inline const std::vector<XPoint3> kSix = {{0, 0, 0},       {1000, -200, 0}, {2000, 0, 0},
                                                    {2000, 1000, 0}, {1000, 1200, 0}, {0, 1000, 0}};
};

TEST_F(OutlineEditToolsTest, AddVertex_OnTheClosingSideAppendsItAndGrowsTheRecordByOnePoint)
{
  const std::uint32_t id = Six();
  const std::uint32_t before = Taille(id);
  const std::uint32_t levels = Base().GetUndoLevels();
  ASSERT_EQ(Cmd(1611), kCmdDone);
  // This is 10 away from the side x = 0 between vertices 5 and 0. The first click picks the side,
  // the second places the vertex.
  ClickAt(XPoint3(-10, 500, 0));
  EXPECT_EQ(static_cast<FoncContourAddPt*>(Tool())->GetPoint(), 6u) << "side 6 closes the outline";
  ClickAt(XPoint3(-300, 500, 0));
  std::vector<XPoint3> want = kSix;
  want.push_back(XPoint3(-300, 500, 0));
  EXPECT_EQ(Points(id), want);
  EXPECT_EQ(Taille(id), before + SousElContour::kTaillePoint);
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1);
  // The tool is back to waiting for a first click, so the next side is picked without choosing the
  // command again.
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);

  // A side inside the run: the vertex takes the side's number, the later ones move up.
  ClickAt(XPoint3(1500, -100, 0));
  // The first click was the middle of side 2, between (1000, -200) and (2000, 0). The new vertex
  // becomes number 2 and the old vertex 2 becomes 3.
  ClickAt(XPoint3(1500, -500, 0));
  const std::vector<XPoint3> got = Points(id);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2], XPoint3(1500, -500, 0));
  EXPECT_EQ(got[3], kSix[2]);
  Base().Undo(doc);
  EXPECT_EQ(Points(id).size(), 7u) << "one undo per vertex";
}

TEST_F(OutlineEditToolsTest, MoveVertex_ZeroGoesWhereClickedWithItsNeighboursWrapping)
{
  const std::uint32_t id = Six();
  ASSERT_EQ(Cmd(1610), kCmdDone);
  ClickAt(XPoint3(10, 10, 0));
  EXPECT_EQ(static_cast<FoncContourMovePt*>(Tool())->GetPoint(), 0u);
  // A move between the two clicks must not leave the base locked.
  Move(-50, -50);
  EXPECT_FALSE(Base().IsLocked());
  ClickAt(XPoint3(-100, -100, 0));
  std::vector<XPoint3> want = kSix;
  want[0] = XPoint3(-100, -100, 0);
  EXPECT_EQ(Points(id), want);
}

TEST_F(OutlineEditToolsTest, DeleteVertex_FourPointsLeaveThreeThenRefused)
{
  const std::uint32_t id = Contour({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const std::uint32_t before = Taille(id);
  ASSERT_EQ(Cmd(1612), kCmdDone);
  // Nearest to vertex 1 at (1000, 0); one click is enough to delete it.
  ClickAt(XPoint3(990, 10, 0));
  EXPECT_EQ(Points(id), (std::vector<XPoint3>{{0, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}));
  EXPECT_EQ(Taille(id), before - SousElContour::kTaillePoint);
  const std::uint32_t levels = Base().GetUndoLevels();
  // Three points are left, the fewest a closed outline keeps here, so this click on vertex 0 is
  // refused.
  ClickAt(XPoint3(10, 10, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Points(id).size(), 3u);
  EXPECT_EQ(Base().GetUndoLevels(), levels) << "a refusal takes no snapshot";
}

TEST_F(OutlineEditToolsTest, VertexTools_RefuseAVertexOrSideBeyondTheFirstRun)
{
  // Two runs of three points: vertices 3 to 5 and sides 4 to 6 lie in the second.
  const std::vector<XPoint3> runs[2] = {{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
                                        {{3000, 0, 0}, {4000, 0, 0}, {4000, 1000, 0}}};
  // Room for the object itself plus, for each of the two runs, one run header and three points.
  const std::uint32_t size = sizeof(::Contour) + 2 * (SousElContour::kTailleEntete + 3 * SousElContour::kTaillePoint);
  auto* c = new (Base().GetNouveau(size))::Contour;
  c->SetTailleMax(size);
  ElemParam param;
  c->IElement3D(&Base(), &param);
  for (const auto& run : runs) {
    c->AddNewType(SousElContour::kPoints, 3);
    // The loop copies each point because the runs are const and AddPt is given a plain address.
    for (XPoint3 p : run)
      c->AddPt(&p);
  }
  c->SetTaille(size);
  c->CalculEncombrement();
  Base().AjouterElement(c, 0, 0);
  Base().Unlock();
  const std::uint32_t id = Base().GetNbElem();
  const std::vector<XPoint3> before = Points(id);
  ASSERT_EQ(before.size(), 6u);
  ASSERT_EQ(Cmd(1612), kCmdDone);
  // Beside vertex 4, the second point of the second run.
  ClickAt(XPoint3(4000, 10, 0));
  EXPECT_TRUE(ShowsMessage(5));
  ASSERT_EQ(Cmd(1611), kCmdDone);
  // 5 away from side 5, which joins vertices 4 and 5 in the second run.
  ClickAt(XPoint3(3995, 500, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);
  EXPECT_EQ(Points(id), before);
}

TEST_F(OutlineEditToolsTest, VertexTools_RefuseAnOutlineWithHistoryWithQuestion157)
{
  // Must come before the outline is drawn, so that the outline gets a history.
  GardeHistoriques(true);
  const std::uint32_t id = Six();
  const std::vector<XPoint3> before = Points(id);
  for (const std::int16_t command : {std::int16_t(1610), std::int16_t(1611), std::int16_t(1612)}) {
    ASSERT_EQ(Cmd(command), kCmdDone);
    // Emptied for each command, so that front() is the message of this command and not of the one
    // before.
    dialogs->asked.clear();
    ClickAt(XPoint3(10, 10, 0));
    // Had the first click been accepted, this one would move or add a vertex, and the comparison
    // of points would show it.
    ClickAt(XPoint3(-100, -100, 0));
    ASSERT_FALSE(dialogs->asked.empty()) << command;
    EXPECT_EQ(dialogs->asked.front().text, GetKuvMessage(157));
    EXPECT_EQ(Points(id), before) << command;
  }
}

TEST_F(OutlineEditToolsTest, CutAtAVertex_TwoPiecesOrRefusedAtTheEnds)
{
  const std::uint32_t id = Six();
  ASSERT_EQ(Cmd(1620), kCmdDone);
  // Vertices 0 and 5 end the point list, so a cut there would leave a piece of a single point,
  // even though the outline is closed.
  for (const XPoint3& end : {kSix[0], kSix[5]}) {
    ClickAt(end);
    EXPECT_TRUE(ShowsMessage(5));
    EXPECT_TRUE(Vivant(id));
  }
  const std::uint32_t count = Base().GetNbElem();
  // The cut vertex goes into both pieces: 0 to 1 and 1 to 5. The closing side from 5 to 0 is in
  // neither.
  ClickAt(kSix[1]);
  ASSERT_EQ(Base().GetNbElem(), count + 2);
  EXPECT_FALSE(Vivant(id));
  EXPECT_EQ(Points(count + 1), Pris({0, 1}));
  EXPECT_EQ(Points(count + 2), Pris({1, 2, 3, 4, 5}));
  Base().Undo(doc);
  EXPECT_TRUE(Vivant(id)) << "one undo brings the source back";
  EXPECT_FALSE(Vivant(count + 1));
  EXPECT_FALSE(Vivant(count + 2));
}

TEST_F(OutlineEditToolsTest, CutBetweenTwoVertices_PiecesRunRoundTheOutline)
{
  struct Case {
    int a, b;
    std::vector<XPoint3> first, second;
  };
  const Case cases[] = {
      {1, 4, Pris({1, 2, 3, 4}), Pris({4, 5, 0, 1})},
      {4, 1, Pris({4, 5, 0, 1}), Pris({1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    const std::uint32_t id = Six();
    ASSERT_EQ(Cmd(1621), kCmdDone);
    // Taken after drawing, so the pieces are count + 1 and count + 2. Pieces of an earlier case
    // stay at the same coordinates, so ids tell them apart.
    const std::uint32_t count = Base().GetNbElem();
    ClickAt(kSix[static_cast<std::size_t>(c.a)]);
    ClickAt(kSix[static_cast<std::size_t>(c.b)]);
    ASSERT_EQ(Base().GetNbElem(), count + 2);
    EXPECT_FALSE(Vivant(id));
    // The first piece runs forward from the first click to the second, and the other carries on
    // from there: for 4 then 1, it is 4, 5, 0, 1 and then 1, 2, 3, 4.
    EXPECT_EQ(Points(count + 1), c.first);
    EXPECT_EQ(Points(count + 2), c.second);
  }
  const std::uint32_t id = Six();
  ASSERT_EQ(Cmd(1621), kCmdDone);
  ClickAt(kSix[1]);
  ClickAt(kSix[2]);
  EXPECT_TRUE(ShowsMessage(5)) << "neighbours cannot be cut apart";
  EXPECT_TRUE(Vivant(id));
}

TEST_F(OutlineEditToolsTest, RoomLabel_GivesTheRoomToolsTextAndOneUndoTakesItBack)
{
  ASSERT_EQ(Cmd(1607), kCmdDone);
  for (const XPoint3& p : {XPoint3(0, 0, 0), XPoint3(5000, 0, 0), XPoint3(5000, 4000, 0), XPoint3(0, 4000, 0),
                           XPoint3(0, 4000, 0)})
    ClickAt(p);
  // The repeated corner closed the room; this further click places its label, which becomes the
  // newest element.
  ClickAt(XPoint3(2500, 2000, 0));
  const std::uint32_t firstLabel = Base().GetNbElem();
  auto* label = dynamic_cast<Texte*>(Base().GetElem(firstLabel));
  ASSERT_NE(label, nullptr);
  // Copied while the element is still locked, to compare after another label has been added.
  const std::u16string text = label->GetTexte();
  Base().Unlock();

  ASSERT_EQ(Cmd(1606), kCmdDone);
  ClickAt(XPoint3(5, 2000, 0));
  EXPECT_NE(static_cast<FoncContourSurface*>(Tool())->GetPiece(), 0u);
  // Read after the room is picked, so the one extra level comes from placing the label.
  const std::uint32_t levels = Base().GetUndoLevels();
  ClickAt(XPoint3(1000, 1000, 0));
  ASSERT_EQ(Base().GetNbElem(), firstLabel + 1);
  auto* again = dynamic_cast<Texte*>(Base().GetElem(firstLabel + 1));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetTexte(), text);
  Base().Unlock();
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1);
  Base().Undo(doc);
  EXPECT_TRUE(Vivant(firstLabel)) << "the undo takes the new label only";
  EXPECT_FALSE(Vivant(firstLabel + 1));
}

TEST_F(OutlineEditToolsTest, RoomLabel_NoRoomUnderTheClick)
{
  Six();
  ASSERT_EQ(Cmd(1606), kCmdDone);
  // Close to vertex 0, so there is an outline under the click, but it was drawn with the plain
  // outline tool.
  ClickAt(XPoint3(10, 10, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "a plain outline is no room";
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);
}

}  // namespace
}  // namespace kuvtest
