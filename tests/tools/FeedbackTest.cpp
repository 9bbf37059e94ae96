// The base feedback: snap labels, the coordinate texts, the lasso box, the dragged normal; and the
// rules every tool keeps at every event (feedback changes nothing, locks are released, one undo
// takes a gesture back).
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "tools/FonctionT.h"

#include <array>
#include <utility>
#include <cmath>
#include <memory>
#include <vector>

namespace kuvtest {
namespace {

// Checks what tools show while the mouse moves, and that showing it leaves no trace. The first
// tests call the feedback steps directly, on an idle tool or as free functions, and compare
// labels, texts and corner points. The last two play whole gestures for lists of commands:
// snapshots from Etat before the gesture, before the moves and after the final click show whether
// moves altered the database and whether one Undo restores it. The lock is checked after every
// click and move of those gestures, since GetElem leaves the base locked until Unlock.
class FeedbackTest : public ToolHarness {
protected:
  std::uint32_t AddSegment(XPoint3 a, XPoint3 b)
  {
    BaseDD& base = Base();
    // The segment is constructed in storage obtained from the base and filled in before
    // AjouterElement registers it. Its id is then the element count, and the Unlock lets the lock
    // checks start from an unlocked base.
    auto* s = new (base.GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &base, nullptr);
    base.AjouterElement(s, 0, 0);
    base.Unlock();
    return base.GetNbElem();
  }
  // The id must exist, as the element is used without a null check. The buffer starts zeroed, and
  // its text is copied into the returned string.
  std::string Name(std::uint32_t id)
  {
    std::array<char, 256> name{};
    Base().GetElem(id)->GetName(name.data());
    Base().Unlock();
    return name.data();
  }
  FonctionT* StartIdle()
  {
    // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value. The
    // unchecked cast relies on command 1003 starting a tool derived from FonctionT.
    EXPECT_EQ(Cmd(1003), kCmdDone);
    return static_cast<FonctionT*>(Tool());
  }
};

TEST_F(FeedbackTest, SnapLabels_ByTheKindOfTheConstrainedPoint)
{
  const std::uint32_t a = AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  const std::uint32_t b = AddSegment(XPoint3(50, -50, 0), XPoint3(50, 50, 0));
  const std::string na = Name(a);
  const std::string nb = Name(b);
  // An empty name would make a label with a name look the same as one whose element was not found.
  ASSERT_FALSE(na.empty());
  FonctionT* tool = StartIdle();
  struct Case {
    int kind;
    std::uint32_t id1;
    std::uint32_t id2;
    std::string label;
  };
  // Only kind 3 names two elements. Kind 13 stays blank although it has an element, and the
  // unknown id 999 keeps the prefix "E " with no name after it.
  const std::vector<Case> cases = {
      {0, 0, 0, ""},           {1, 0, 0, "R"},          {2, 0, 0, "V"},         {3, a, b, "X " + na + " " + nb},
      {4, a, 0, "E " + na},    {5, a, 0, "P1 " + na},   {6, a, 0, "P2 " + na},  {7, a, 0, "D1 " + na},
      {8, a, 0, "D2 " + na},   {9, 0, 0, "%"},          {10, 0, 0, "/"},        {11, 0, 0, "p"},
      {12, a, 0, "EA " + na},  {13, a, 0, ""},          {4, 999, 0, "E "},
  };
  for (const Case& c : cases) {
    PntC pntC;
    XPoint3 p;
    XVecteur3 none;
    pntC.Init(PntCType(c.kind), &p, c.id1, 0, c.id2, 0, &none, 0, 0);
    EXPECT_EQ(tool->EtiquetteCalage(pntC), c.label) << c.kind;
    EXPECT_FALSE(Base().IsLocked()) << "the label step unlocks what it locked";
  }
  // The lock is taken here on purpose: a label that needs no element must not release a lock held
  // by its caller.
  Base().GetElem(a);
  tool->EtiquetteCalage(PntC());
  EXPECT_TRUE(Base().IsLocked()) << "and only that";
  Base().Unlock();
}

TEST(CoordTexts, GridAngleReferenceAndLayout)
{
  struct Case {
    const char* name;
    XPoint3 p;
    XPoint2 p2;
    double grid;
    bool layout;
    std::array<const char*, 9> texts;
  };
  // Fields 4 to 6 follow the grid: turned by 90 degrees, the point (100, 0) reads 0 along the
  // first axis and -100 along the second, while the angle in field 8 stays 0. At 45 degrees the
  // distance 141.42 shows as 141. Layout blanks fields 4 to 6 with a single space but keeps
  // distance and angle. A value too large for its field becomes eight asterisks, and its
  // neighbours still show normally.
  const Case cases[] = {
      {"grid 90: +100 along X shows 0 and -100", {100, 0, 0}, {100, 0}, 90 * 0.017453292519943295, false,
       {"100", "0", "0", "1 / 1", "0", "-100", "0", "100", "0"}},
      {"on the reference", {0, 0, 0}, {0, 0}, 0, false, {"0", "0", "0", "1 / 1", "0", "0", "0", "0", "0"}},
      {"45 degrees", {100, 100, 0}, {100, 100}, 0, false,
       {"100", "100", "0", "1 / 1", "100", "100", "0", "141", "45.0"}},
      {"layout", {100, 0, 0}, {100, 0}, 0, true, {"100", "0", "0", "1 / 1", " ", " ", " ", "100", "0"}},
      {"too far", {3e20, 0, 0}, {3e20, 0}, 0, false,
       {"********", "0", "0", "1 / 1", "********", "0", "0", "********", "0"}},
  };
  for (const Case& c : cases) {
    const CoordTextes shown = TextesCoord(c.p, XPoint3(0, 0, 0), c.p2, XPoint2(0, 0), 0, c.grid, nullptr, 1, 1, c.layout);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(shown.texts[i], c.texts[i]) << c.name << " field " << i;
  }
}

TEST_F(FeedbackTest, Lasso_ARectangleAlongTheGridRaisedByTheLassoSettings)
{
  FonctionT* tool = StartIdle();
  XPoint3 p1(0, 0, 0);
  XPoint3 p2(300, 200, 0);
  XPoint3 bottom[4];
  XPoint3 top[4];
  tool->InitLasso(p1, p2, bottom, top);
  // The corners run from p1 along y first, then to p2 and back along x. InitLasso fills both
  // caller-supplied arrays in this order, so bottom[i] and top[i] form one vertical edge.
  const XPoint3 expected[4] = {{0, 0, 0}, {0, 200, 0}, {300, 200, 0}, {300, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bottom[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(bottom[i].y, expected[i].y, 1e-9) << i;
    EXPECT_NEAR(bottom[i].z, -100000, 1e-6) << i;
    EXPECT_NEAR(top[i].z, 300000, 1e-6) << i;
  }
  // With no extent along y, corner 1 falls on corner 0 and corner 3 on corner 2, at x = 500.
  XPoint3 q(500, 0, 0);
  tool->InitLasso(p1, q, bottom, top);
  EXPECT_NEAR(bottom[1].x, 0, 1e-9) << "along the grid axis the box is flat";
  EXPECT_NEAR(bottom[3].x, 500, 1e-9);
}

TEST_F(FeedbackTest, DraggedNormal_WithOrAgainstTheProjectionPlane)
{
  XPoint3 origin;
  XVecteur3 n;
  Dessin().GetPlanTravail(origin, n);
  const XVecteur3 down = FonctionT::CalculNewVecNormal(&Dessin(), XPoint2(0, 0), XPoint2(10, 5));
  const XVecteur3 up = FonctionT::CalculNewVecNormal(&Dessin(), XPoint2(0, 0), XPoint2(-10, -5));
  // The comparison is exact: the result has to be the work plane's normal itself or its negative,
  // with no rounding from the drag vector.
  EXPECT_EQ(down, n);
  EXPECT_EQ(up, n * -1.0);
}

// Every wall, segment, arc, point and dimension command: feedback-only moves change nothing, every event leaves the database
// unlocked, and one undo takes the gesture back.
TEST_F(ToolHarness, EveryCommand_FeedbackChangesNothingLocksReturnAndOneUndoRestores)
{
  GardeHistoriques(true);
  const std::int16_t commands[] = {1003, 1024, 1004, 1012, 1005, 1020, 1021, 1022, 1023, 1200, 1205, 1206, 1207, 1300, 1308, 1301, 1303,
                                   1306, 1311, 1302, 1307, 1312, 1313, 1900, 1901, 1902, 1903, 1904, 1905,
                                   1500, 1501, 1511, 1516, 1517, 1512, 1518, 1504, 1505, 1506, 1507};
  // Four corners of a 240 by 160 rectangle. A gesture may need at most four clicks, because needed
  // - 1 indexes this table.
  const double clicks[4][2] = {{-120, -80}, {120, -80}, {120, 80}, {-120, 80}};
  for (std::int16_t command : commands) {
    ASSERT_EQ(Cmd(command), kCmdDone) << command;
    const EtatBase before = Etat();
    // Read once, before the first click, so a listed command has to know its number of clicks from
    // the start. The tangent command 1304, which asks for one more after its pick, does not fit
    // this loop.
    const int needed = Tool()->GetNbClicsMax();
    for (int i = 0; i < needed - 1; ++i) {
      Click(clicks[i][0], clicks[i][1]);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    // Clicks before the last one may legitimately change the state, so the moves are compared with
    // this snapshot and not with the one before the gesture.
    const EtatBase partial = Etat();
    for (int m = 0; m < 5; ++m) {
      Move(clicks[needed - 1][0] + m * 7, clicks[needed - 1][1] - m * 3);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    EXPECT_EQ(Etat(), partial) << command << ": moves only draw";
    Click(clicks[needed - 1][0], clicks[needed - 1][1]);
    EXPECT_FALSE(Base().IsLocked()) << command;
    const EtatBase after = Etat();
    // Commands that added no element have nothing to take back here, and an Undo would then reach
    // into an earlier gesture.
    if (after.nbElem != before.nbElem) {
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << command << ": one undo takes the gesture back";
    }
  }
}

// Every outline and dimension editing command on an outline through the clicked corners and a
// dimension along its lower side: feedback-only moves change nothing, every event leaves the
// database unlocked, and one undo takes a change back.
TEST_F(ToolHarness, EveryEditCommand_FeedbackChangesNothingLocksReturnAndOneUndoRestores)
{
  const double clicks[4][2] = {{-120, -80}, {120, -80}, {120, 80}, {-120, 80}};
  doc->GetPreferences()->fContourParam->fClos = 1;
  ASSERT_EQ(Cmd(1605), kCmdDone);
  for (int i = 0; i < 4; ++i)
    Click(clicks[i][0], clicks[i][1]);
  // The last corner is clicked a second time before the next command; together with the dimension
  // this must leave exactly two elements.
  Click(clicks[3][0], clicks[3][1]);
  ASSERT_EQ(Cmd(1500), kCmdDone);
  Click(-120, -90);
  Click(120, -90);
  Click(0, -100);
  ASSERT_EQ(Base().GetNbElem(), 2u) << "the outline and the dimension";
  // The clicks each gesture takes (the two-stage tools start needing one).
  const std::pair<std::int16_t, int> commands[] = {{1610, 2}, {1611, 2}, {1612, 1}, {1620, 1}, {1621, 2},
                                                   {1606, 2}, {1509, 2}, {1510, 2}, {1515, 1}};
  for (const auto& [command, needed] : commands) {
    ASSERT_EQ(Cmd(command), kCmdDone) << command;
    // One move comes before the snapshot, so the comparison starts from a tool that has already
    // received a mouse event.
    Move(0, 0);
    const EtatBase before = Etat();
    for (int i = 0; i < needed - 1; ++i) {
      Click(clicks[i][0], clicks[i][1]);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    const EtatBase partial = Etat();
    for (int m = 0; m < 5; ++m) {
      Move(clicks[needed - 1][0] + m * 7, clicks[needed - 1][1] - m * 3);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    EXPECT_EQ(Etat(), partial) << command << ": moves only draw";
    Click(clicks[needed - 1][0], clicks[needed - 1][1]);
    EXPECT_FALSE(Base().IsLocked()) << command;
    const EtatBase after = Etat();
    // Undo levels are compared here instead of element counts, because an edit can alter an
    // existing element and leave the count as it was. The undo also gives the next command the
    // same outline and dimension to work on.
    if (after.undoLevels != before.undoLevels) {
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << command << ": one undo takes the gesture back";
    }
  }
}

}  // namespace
}  // namespace kuvtest
