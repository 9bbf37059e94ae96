// The wall junction tools and routines driven through the document: face codes by the nearest
// corner, replacement of junctions, the butt junction's identity, the side test and its refusals.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/Raccord.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "tools/FoncRaccord.h"

#include <vector>

namespace kuvtest {
namespace {

// Drives the junction tools by clicks near wall corners, or calls their static routines directly,
// and reads the result back from the junction records in the database. A gesture is two clicks:
// the first stores a wall and a face code in the tool, the second makes the junction and clears
// the first wall. The first wall becomes the junction's IDPere and the second its IDMere. Looking
// up elements leaves the database locked, so the tests check IsLocked before such lookups and call
// Unlock after them.
class WallJunctionToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fRaccordParam;
  }
  // Wall A along x from (0, 0) to (10 000, 0); wall B up from (10 000, 200) to (10 000, 10 000);
  // both 200 wide, centred on their axes.
  void DeuxMurs()
  {
    // Corners run 0 to 3 from the left of the start. A has (0, 100), (10 000, 100), (10 000,
    // -100), (0, -100); B, whose left is towards -x, has (9900, 200), (9900, 10 000), (10 100, 10
    // 000), (10 100, 200). The click points in the tests lie 5 units inside these corners on each
    // axis.
    a = AjouteMur(Base(), XPoint3(0, 0, 0), XPoint3(10000, 0, 0), 200, 2500);
    b = AjouteMur(Base(), XPoint3(10000, 200, 0), XPoint3(10000, 10000, 0), 200, 2500);
    Move(-500, -500);
  }
  // Gives the live junctions of one type in ascending id order, so a later junction comes after an
  // earlier one. The pointers lead into the database: read them first, then call Unlock, which
  // this helper leaves to its caller.
  std::vector<ElemRelation*> Raccords(std::uint32_t type)
  {
    std::vector<ElemRelation*> found;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
      ElemBase* e = Base().GetElem(id);
      if (e != nullptr && e->GetType() == type && !e->Is(elemflag::kKilled))
        found.push_back(static_cast<ElemRelation*>(e));
    }
    return found;
  }
  // Whether the status line was given general message n.
  bool Montre(std::int16_t n) const
  {
    const std::string text = GetKuvMessage(n);
    // Searches all the status texts recorded so far, not just the last, since other texts may
    // follow the one looked for.
    for (const std::string& shown : dialogs->statusTexts)
      if (shown == text)
        return true;
    return false;
  }
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  RaccordParam* settings = nullptr;
  MaillagesDeFace meshes;
};

TEST_F(WallJunctionToolsTest, L330_NearCorner2ThenCorner0_Codes1And3_OneUndoTakesItBack)
{
  DeuxMurs();
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(330), kCmdDone);
  auto* tool = static_cast<FoncRaccord*>(Tool());
  ClickAt(XPoint3(9995, -95, 0));
  EXPECT_EQ(tool->GetBloc1(), a);
  EXPECT_EQ(tool->GetCode1(), 1) << "corner 2 lies at the far end";
  ClickAt(XPoint3(9905, 205, 0));
  EXPECT_EQ(tool->GetCode2(), 3) << "corner 0 lies at the start";
  EXPECT_EQ(tool->GetBloc1(), 0u);
  // Checked before Raccords, whose own lookups would take the lock and hide what the tool left
  // behind.
  EXPECT_FALSE(Base().IsLocked());
  const auto ls = Raccords(elemtype::kRaccordL);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0]->GetIDPere(), a);
  EXPECT_EQ(ls[0]->GetIDMere(), b);
  EXPECT_FALSE(ls[0]->Is(ElemRelation::kReshapeOnly));
  Base().Unlock();
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
  Base().Undo(doc);
  EXPECT_EQ(Etat().hash, before.hash);
}

TEST_F(WallJunctionToolsTest, FaceCodesOfTheNearestCorner_FirstAndSecondWall)
{
  struct Case {
    const char* name;
    XPoint3 first;
    XPoint3 second;
    std::int16_t code1;
    std::int16_t code2;
  };
  // The second row clicks the two ends the first row did not join, so both rows can share one pair
  // of walls. Its codes still hold the end face: 515 is 512 + 3 for A's start, and 513 is 512 + 1
  // for B's far end.
  const Case cases[] = {
      {"far end, start", {9995, -95, 0}, {9905, 205, 0}, 1, 3},
      {"start, far end", {5, 95, 0}, {9905, 9995, 0}, 515, 513},
  };
  DeuxMurs();
  for (const Case& c : cases) {
    ASSERT_EQ(Cmd(330), kCmdDone);
    auto* tool = static_cast<FoncRaccord*>(Tool());
    ClickAt(c.first);
    ClickAt(c.second);
    EXPECT_EQ(tool->GetCode1(), c.code1) << c.name;
    EXPECT_EQ(tool->GetCode2(), c.code2) << c.name;
    Base().Unlock();
  }
}

TEST_F(WallJunctionToolsTest, SameWallTwiceOrNoWall_Message5NothingChanges)
{
  DeuxMurs();
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(330), kCmdDone);
  ClickAt(XPoint3(9995, -95, 0));
  ClickAt(XPoint3(5, 95, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(static_cast<FoncRaccord*>(Tool())->GetBloc1(), 0u);
  // The refusal above cleared the first wall, so this click starts a new gesture, on a point that
  // lies in neither wall.
  ClickAt(XPoint3(5000, 5000, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
}

TEST_F(WallJunctionToolsTest, KeepJunction0_WallsWithoutHistoryAreTrimmedButNoJunctionIsAdded)
{
  DeuxMurs();
  settings->fSrac = 0;
  // Copied by value before Unlock, to be compared with the same corner after the junction has run.
  const XPoint3 bEnd = static_cast<Bloc*>(Base().GetElem(b))->StoredBas(0);
  Base().Unlock();
  ASSERT_EQ(Cmd(330), kCmdDone);
  ClickAt(XPoint3(9995, -95, 0));
  ClickAt(XPoint3(9905, 205, 0));
  EXPECT_TRUE(Raccords(elemtype::kRaccordL).empty());
  Base().Unlock();
  EXPECT_EQ(Base().GetNbElem(), 2u) << "no junction and no face mesh";
  const XPoint3 moved = static_cast<Bloc*>(Base().GetElem(b))->StoredBas(0);
  EXPECT_NE(moved, bEnd) << "the second wall was carried to the corner";
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, SecondLOnTheSameEnd_ReplacesTheFirstAfterItRan_Message156AndCompaction)
{
  DeuxMurs();
  const std::uint32_t c = AjouteMur(Base(), XPoint3(10000, -200, 0), XPoint3(10000, -10000, 0), 200, 2500);
  ASSERT_EQ(Cmd(330), kCmdDone);
  ClickAt(XPoint3(9995, -95, 0));
  ClickAt(XPoint3(9905, 205, 0));
  ASSERT_EQ(Raccords(elemtype::kRaccordL).size(), 1u);
  Base().Unlock();
  ClickAt(XPoint3(9995, -95, 0));
  // Wall c runs downwards, so its left is towards +x and its corner 0 is (10 100, -200), next to
  // this click. A's far end is used a second time, which is what makes the new junction replace
  // the old one.
  ClickAt(XPoint3(10095, -205, 0));
  EXPECT_TRUE(Montre(156));
  const auto ls = Raccords(elemtype::kRaccordL);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0]->GetIDMere(), c);
  for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
    EXPECT_FALSE(Base().GetElem(id)->Is(elemflag::kKilled)) << "compacted: no killed record left, id " << id;
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, FailingJunction_KeepsTheOldOneAndTheWalls)
{
  DeuxMurs();
  ASSERT_EQ(Cmd(330), kCmdDone);
  ClickAt(XPoint3(9995, -95, 0));
  ClickAt(XPoint3(9905, 205, 0));
  Base().Unlock();
  // A parallel wall beside A: an L junction of A's far end with it has no corner.
  const std::uint32_t d = AjouteMur(Base(), XPoint3(0, 5000, 0), XPoint3(10000, 5000, 0), 200, 2500);
  const EtatBase before = Etat();
  // Starts at a value the routine would not give, so the 0 expected below proves that it writes
  // the answer even when it fails.
  std::uint8_t replaced = 7;
  const std::int32_t answer = FoncRaccordL::FaireRaccordL(&Base(), settings, a, 1, d, 1, 1, &replaced, 1);
  EXPECT_NE(answer, 0);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(Etat().hash, before.hash) << "nothing killed, nothing added, walls as they were";
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(WallJunctionToolsTest, Butt332_SecondTimeOnTheSameFaces_Message326_ATJunctionDoesNotCount)
{
  DeuxMurs();
  // A T junction of the same faces first: it is not a butt junction.
  ASSERT_EQ(FoncRaccordT::FaireRaccordT(&Base(), settings, b, 3, a, 2, 1), 0);
  ASSERT_EQ(FoncRaccord0::FaireRaccord0(&Base(), settings, b, 3, a, 2, 1), 0);
  EXPECT_EQ(FoncRaccord0::FaireRaccord0(&Base(), settings, b, 3, a, 2, 1), -1);
  EXPECT_TRUE(Montre(326));
  EXPECT_FALSE(Base().IsLocked());
  // Both kinds are stored as kRaccordT and only kReshapeOnly tells them apart. The count therefore
  // takes butt junctions alone and says nothing about what became of the T.
  std::size_t butts = 0;
  for (ElemRelation* j : Raccords(elemtype::kRaccordT))
    butts += j->Is(ElemRelation::kReshapeOnly) ? 1 : 0;
  EXPECT_EQ(butts, 1u);
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, T331_SideTestPicksTheFaceLookingTowardsTheFirstWall)
{
  DeuxMurs();
  // Click B's start, then A's far side (face 2 is y = -100): the face towards B is 0 (y = +100).
  ASSERT_EQ(Cmd(331), kCmdDone);
  auto* tool = static_cast<FoncRaccord*>(Tool());
  ClickAt(XPoint3(9905, 205, 0));
  EXPECT_EQ(tool->GetCode1(), 3);
  // The click is 5 units from face 2, yet the code must be 0: B lies at y = 200 and above, on the
  // side face 0 looks to. The side test thus overrides the nearest face for the second wall.
  ClickAt(XPoint3(5000, -95, 0));
  EXPECT_EQ(tool->GetCode2(), 0);
  const auto ts = Raccords(elemtype::kRaccordT);
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0]->GetIDPere(), b);
  EXPECT_EQ(ts[0]->GetFace2(), 0);
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, Butt332_FirstFaceTopOrBottom_RefusedWithoutChange)
{
  DeuxMurs();
  // A wall sunk below the working plane whose sloping top crosses it at x = 20 000: there the
  // plane's cut runs along the top face.
  XPoint3 bottom[4] = {{15000, 3100, -1000}, {25000, 3100, -1000}, {25000, 2900, -1000}, {15000, 2900, -1000}};
  // The top rises by 200 over a length of 10 000, from z = -100 at x = 15 000, so it passes z = 0
  // halfway, at x = 20 000. The click below aims there, midway between the sides at y = 2900 and
  // 3100.
  XPoint3 top[4] = {{15000, 3100, -100}, {25000, 3100, 100}, {25000, 2900, 100}, {15000, 2900, -100}};
  AjouteBloc(Base(), bottom, top);
  Move(-500, -500);
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(332), kCmdDone);
  auto* tool = static_cast<FoncRaccord*>(Tool());
  ClickAt(XPoint3(20000, 3000, 0));
  ASSERT_EQ(tool->GetCode1(), 5);
  ClickAt(XPoint3(5000, 95, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "no corner rule for a top face: refused";
  EXPECT_EQ(Etat(), before);
  EXPECT_EQ(tool->GetBloc1(), 0u);
}

TEST_F(WallJunctionToolsTest, T331_SecondWallPickedOnItsTop_AsksQuestion179AndGoesOn)
{
  DeuxMurs();
  XPoint3 bottom[4] = {{15000, 3100, -1000}, {25000, 3100, -1000}, {25000, 2900, -1000}, {15000, 2900, -1000}};
  XPoint3 top[4] = {{15000, 3100, -100}, {25000, 3100, 100}, {25000, 2900, 100}, {15000, 2900, -100}};
  AjouteBloc(Base(), bottom, top);
  Move(-500, -500);
  ASSERT_EQ(Cmd(331), kCmdDone);
  auto* tool = static_cast<FoncRaccord*>(Tool());
  ClickAt(XPoint3(9905, 205, 0));
  ClickAt(XPoint3(20000, 3000, 0));
  const std::string text = GetKuvMessage(179);
  bool asked = false;
  // The loop variable hides the fixture's wall id a, which is not needed here.
  for (const auto& a : dialogs->asked)
    asked = asked || a.text == text;
  EXPECT_TRUE(asked);
  EXPECT_EQ(tool->GetBloc1(), 0u) << "the attempt was made: the first wall is cleared";
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(WallJunctionToolsTest, ShiftKeepsTheSecondWallForTheNextJunction)
{
  DeuxMurs();
  const std::uint32_t c = AjouteMur(Base(), XPoint3(5000, 200, 0), XPoint3(5000, 10000, 0), 200, 2500);
  ASSERT_EQ(Cmd(331), kCmdDone);
  ClickAt(XPoint3(9905, 205, 0));
  ClickAt(XPoint3(5000, 95, 0));
  // Shift is down for this third click only. The plain second click must therefore have left A
  // remembered as second wall, and Shift makes the tool use it again, so one click on c completes
  // a junction.
  platform::input::SetModifiers(platform::kShiftKey);
  ClickAt(XPoint3(4905, 205, 0));
  // Released at once, or the key would still count as held for later clicks.
  platform::input::SetModifiers(0);
  const auto ts = Raccords(elemtype::kRaccordT);
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_EQ(ts[1]->GetIDPere(), c);
  EXPECT_EQ(ts[1]->GetIDMere(), a);
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, PickGoneAfterAnUndoBetweenClicks_IsDropped)
{
  ASSERT_EQ(Cmd(330), kCmdDone);
  // Opens the undo step before the walls exist, so that the Undo below removes both and leaves an
  // empty database.
  Base().ReserveData();
  DeuxMurs();
  auto* tool = static_cast<FoncRaccord*>(Tool());
  ClickAt(XPoint3(9995, -95, 0));
  ASSERT_EQ(tool->GetBloc1(), a);
  Base().Undo(doc);
  ASSERT_EQ(Base().GetNbElem(), 0u);
  // The same ids again, but other walls: the earlier pick does not count, this click picks anew.
  a = AjouteMur(Base(), XPoint3(0, 1000, 0), XPoint3(10000, 1000, 0), 200, 2500);
  b = AjouteMur(Base(), XPoint3(10000, 200, 0), XPoint3(10000, 10000, 0), 200, 2500);
  // Were the pick recognised by its id alone, this would pass for the second click and join the
  // new walls. Instead B becomes the first wall and no L exists.
  ClickAt(XPoint3(9905, 205, 0));
  EXPECT_EQ(tool->GetBloc1(), b);
  EXPECT_TRUE(Raccords(elemtype::kRaccordL).empty());
  Base().Unlock();
}

TEST_F(WallJunctionToolsTest, EveryJunctionGivesEachWallOneFaceMesh)
{
  DeuxMurs();
  ASSERT_EQ(FoncRaccordT::FaireRaccordT(&Base(), settings, b, 3, a, 0, 1), 0);
  // Unlike a butt junction, the same T may be made twice. The second run must find the meshes of
  // the first, or the count below would be more than one for each of the two walls.
  ASSERT_EQ(FoncRaccordT::FaireRaccordT(&Base(), settings, b, 3, a, 0, 1), 0);
  std::uint32_t meshes = 0;
  for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
    ElemBase* e = Base().GetElem(id);
    meshes += e->GetType() == elemtype::kMultiFace && !e->Is(elemflag::kKilled) ? 1 : 0;
  }
  EXPECT_EQ(meshes, 2u);
  Base().Unlock();
  EXPECT_EQ(AjoutMultiface(&Base(), 0, a, 0), 0) << "already has one";
  EXPECT_EQ(AjoutMultiface(&Base(), 0, 999, 0), -1) << "no such wall: nothing added";
}

}  // namespace
}  // namespace kuvtest
