// The opening tools driven through the document: placement with its preview and outside test,
// the face choice of the two- and four-point tools, the frame tool's two stages, erasing, the
// take-over rounding and the deformations with their modification records.
#include "OuvToolsFixture.h"

#include "database/Action.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/Messages.h"
#include "tools/FoncOuv.h"
#include "tools/FoncOuvEdit.h"

#include <cmath>

namespace kuvtest {
namespace {

using OuvToolsTest = OuvToolsFixture;

// The opening is centred on the click and cut through the whole wall thickness: 100 wide about the
// click's x, from 80 to 200 in height, and from -10 to 10 in y, which are the wall's two long
// faces. The expected x comes from At(30, 0) and not from the literal 30, so that the box is
// compared with the view's own mapping of the click.
TEST_F(OuvToolsTest, Place1100_CentredOnTheClickThroughTheLongFaces)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1100), kCmdDone);
  Click(30, 0);
  ASSERT_EQ(Base().GetNbElem(), wall + 1);
  Ouv* opening = OuvN(wall + 1);
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->GetIDPere(), wall);
  const Boite box = BoiteDe(*opening);
  const double x = At(30, 0).x;
  EXPECT_NEAR(box.min.x, x - 50, 1e-6);
  EXPECT_NEAR(box.max.x, x + 50, 1e-6);
  EXPECT_NEAR(box.min.z, 80, 1e-6) << "the sill above the wall's base";
  EXPECT_NEAR(box.max.z, 200, 1e-6);
  EXPECT_NEAR(box.min.y, -10, 1e-6);
  EXPECT_NEAR(box.max.y, 10, 1e-6);
  EXPECT_EQ(opening->GetTaille(), sizeof(Ouv)) << "no history kept";
  // The reads above leave the database locked. That lock is released first, so that the check
  // below sees only one the tool might have left behind.
  Base().Unlock();
  EXPECT_FALSE(Base().IsLocked());
  EXPECT_EQ(Tool()->GetNbClics(), 0);
}

// The click is 50 away from the wall's end at x = 200, so an opening 100 wide reaches just to that
// end. It must be neither narrowed there nor turned to run along the wall.
TEST_F(OuvToolsTest, Place1100_NearAShortFaceStillCutsThroughTheLongFaces)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1100), kCmdDone);
  Click(150, 8);
  ASSERT_EQ(Base().GetNbElem(), wall + 1);
  const Boite box = BoiteDe(*OuvN(wall + 1));
  EXPECT_NEAR(box.min.y, -10, 1e-6) << "from one long face";
  EXPECT_NEAR(box.max.y, 10, 1e-6) << "to the other";
  EXPECT_NEAR(box.max.x - box.min.x, 100, 1e-6);
  Base().Unlock();
}

TEST_F(OuvToolsTest, Place1100_SillFromTheWorkingPlaneAddsItsHeightAboveTheWallBase)
{
  GardeHistoriques(true);
  // With this switch at 1 the sill setting counts from the working plane. The history still stores
  // it from the wall's base: 80 above a plane at 100000 gives 100080.
  settings->fPtrv = 1;
  // The wall is this high so that the raised opening fits: a sill at 100080 and the height of 120
  // put the opening's top at 100200.
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250000);
  XPoint3 origin(0, 0, 100000);
  XVecteur3 normal(0, 0, 1);
  Dessin().SetPlanTravail(origin, normal);
  ASSERT_EQ(Cmd(1100), kCmdDone);
  Move(0, 0);
  ClickAt(XPoint3(0, 0, 100000));
  ASSERT_EQ(Base().GetNbElem(), wall + 1);
  Historique* h = nullptr;
  ASSERT_EQ(OuvN(wall + 1)->GetHistorique(&h), 0);
  double sill = 0;
  ASSERT_EQ(h->GetParam(&sill, 3), 0);
  EXPECT_NEAR(sill, 80 + 100000, 1e-6);
  EXPECT_EQ(OuvN(wall + 1)->GetTaille(), sizeof(Ouv) + Historique::Taille(1, 5));
  Base().Unlock();
}

TEST_F(OuvToolsTest, Preview_MovesLeaveTheDatabaseAsItWas)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  for (std::int16_t command : {1100, 1120, 1119, 1118}) {
    ASSERT_EQ(Cmd(command), kCmdDone) << command;
    Move(-100, 3);
    // The baseline is taken after a first move, when a preview may already be showing. The moves
    // to x = -60, -20, 20 and 60 then check that going from one preview to the next changes
    // nothing either.
    const EtatBase before = Etat();
    for (int m = 0; m < 4; ++m) {
      Move(-60 + 40 * m, 3);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    EXPECT_EQ(Etat(), before) << command;
  }
}

TEST_F(OuvToolsTest, SwapParam1_CyclesTheAlignment)
{
  ASSERT_EQ(Cmd(1100), kCmdDone);
  auto* tool = static_cast<FoncCrOuv*>(Tool());
  // The three values wrap round: the cycle is entered from 2, goes on to 3, starts again at 1 and
  // is back at 2 after three calls.
  const std::int32_t expected[] = {3, 1, 2};
  for (std::int32_t e : expected) {
    tool->SwapParam1();
    EXPECT_EQ(tool->GetAlignement(), e);
  }
}

TEST_F(OuvToolsTest, TwoPoints_InPlanTheTopOrBottomFaceAndTheNearestEdge)
{
  // The wall reaches below the working plane at z = 0, so both horizontal faces are candidates:
  // the bottom one is 50 away and the top one 250, which makes the choice unambiguous.
  AddWall(-200, 200, -10, 10, -50, 250);
  ASSERT_EQ(Cmd(1119), kCmdDone);
  auto* tool = static_cast<FoncCrOuv2Pt*>(Tool());
  ASSERT_EQ(tool->SelectionnerFaceSeg([&] {
    PntC c;
    // At y = 8 the point is 2 from the long edge at y = 10, 18 from the one at y = -10 and 200
    // from either end, so only one edge can be the nearest.
    XPoint3 p(0, 8, 0);
    c.Init(&p);
    return c;
  }()), 1);
  EXPECT_EQ(tool->GetFaceChoisie(), 4) << "the bottom face lies nearer the working plane";
  EXPECT_EQ(tool->GetSegChoisi(), 2) << "the bottom edge along the far long face";
}

TEST_F(OuvToolsTest, TwoPoints_AWallWithNoFaceAlongTheWorkingPlaneGivesNoOpening)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  XPoint3 origin(0, 0, 100);
  // A plane tilted equally along the three axes is parallel to no face of an upright, axis-aligned
  // wall, so the face search has to come back empty.
  XVecteur3 normal(1, 1, 1);
  Dessin().SetPlanTravail(origin, normal);
  ASSERT_EQ(Cmd(1119), kCmdDone);
  auto* tool = static_cast<FoncCrOuv2Pt*>(Tool());
  Move(-40, 0);
  const EtatBase before = Etat();
  ClickAt(XPoint3(-40, 0, 100));
  // -1 means that no face was chosen. The second click must still be harmless in that state: it
  // adds no element and takes no undo step.
  EXPECT_EQ(tool->GetFaceChoisie(), -1);
  ClickAt(XPoint3(40, 0, 100));
  EXPECT_EQ(Etat().nbElem, before.nbElem) << "never a face or edge -1 in a history";
  EXPECT_EQ(Etat().undoLevels, before.undoLevels);
}

TEST_F(OuvToolsTest, Erase1117_KillsTheOpeningAndItsFrameAndRenumbers)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  // This opening gets id 2 and stays. The one erased below has id 3, so the final count of 2
  // stands for the wall and this neighbour.
  AddOuv(wall, -150, -100, -10, 10, 80, 200);
  const std::uint32_t opening = AddOuv(wall, -50, 50, -10, 10, 80, 200);
  ASSERT_EQ(Cmd(1117), kCmdDone);
  auto* tool = static_cast<FoncEffaceOuv*>(Tool());
  const std::uint32_t levels = Base().GetUndoLevels();
  ClickOn(opening, XPoint3(0, 0, 100));
  EXPECT_EQ(Base().GetNbElem(), 2u) << "the compaction drops the killed opening";
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1);
  // The tool must forget its pick, since the id no longer names the erased opening after the
  // compaction. Element ids start at 1, which leaves 0 free to mean none.
  EXPECT_EQ(tool->GetOuvChoisie(), 0u);
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(OuvToolsTest, Erase1117_OnNoOpeningShows159)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1117), kCmdDone);
  // The point is on the wall but outside any opening, so the wall alone must not satisfy the pick.
  // The whole state is compared afterwards: a refused erase may not even take an undo step.
  Move(150, 0);
  const EtatBase before = Etat();
  Click(150, 0);
  EXPECT_TRUE(ShowsMessage(159));
  EXPECT_EQ(Etat(), before);
}

// In a plan the pointer lies on the working plane at z = 0, below a window's sill: every tool that
// picks an opening must still find the opening seen under it, whatever its sill.
TEST_F(OuvToolsTest, PickFromPlan_FindsTheOpeningWhateverItsSill)
{
  // With a height of 100 these sills give openings from 0 to 100, 80 to 180 and 150 to 250. The
  // first touches the pointer's plane and the last reaches the top of the wall.
  const double sills[] = {0, 80, 150};
  // Without snapping while the pointer moves, only the click itself sees what lies under it.
  for (std::uint8_t fly : {1, 0})
    for (std::int16_t command : {1122})
      for (double sill : sills) {
        SCOPED_TRACE(testing::Message() << "command " << command << ", sill " << sill << ", fly " << int(fly));
        doc->GetPreferences()->fPrefSnap->fFly = fly;
        Base().Unlock();
        const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
        const std::uint32_t opening = AddOuv(wall, -50, 50, -10, 10, sill, sill + 100);
        ASSERT_EQ(Cmd(command), kCmdDone);
        // The pointer first goes to empty space beside the wall, so that the next move really
        // arrives on the opening and the pick cannot be left over from an earlier position.
        Move(200, 150);
        Move(10, 2);
        // The pick can be checked before the click only when snapping follows the pointer. In the
        // other passes the click has to find the opening by itself.
        if (fly != 0) {
          EXPECT_EQ(static_cast<FoncEffaceOuv*>(Tool())->GetOuvChoisie(), opening);
        }
        Click(10, 2);
        EXPECT_FALSE(ShowsMessage(159));
        EXPECT_FALSE(ShowsMessage(158));
        // The tool asks for a second click only once it holds an opening. A maximum still at 1
        // would mean that the first click found nothing.
        if (command == 1122) {
          EXPECT_EQ(Tool()->GetNbClicsMax(), 2) << "the opening taken at the first click";
        }
        if (command == 1117) {
          EXPECT_EQ(OuvN(opening), nullptr) << "erased";
        }
        EXPECT_FALSE(Base().IsLocked());
        Cmd(9998);
      }
}

// An opening longer than its wall would stick out beyond both ends and run through the room: it is
// refused with its own message; one as long as the wall still fits.
TEST_F(OuvToolsTest, Place_AnOpeningLongerThanItsWallIsRefused)
{
  struct Case {
    double width;
    bool placed;
  };
  // The wall is 400 long. A width of 400 centred at x = 0 runs from -200 to 200 and still fits,
  // while 401.5 is already refused.
  const Case cases[] = {{100, true}, {400, true}, {401.5, false}, {3000, false}};
  for (std::int16_t command : {1100, 1120})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "command " << command << ", width " << c.width);
      Base().Unlock();
      AddWall(-200, 200, -10, 10, 0, 250);
      settings->fWidth.Set(c.width);
      ASSERT_EQ(Cmd(command), kCmdDone);
      Move(0, 0);
      const EtatBase before = Etat();
      Click(0, 0);
      EXPECT_EQ(ShowsMessage(153), !c.placed);
      EXPECT_EQ(Etat().nbElem, before.nbElem + (c.placed ? 1 : 0));
      EXPECT_FALSE(Base().IsLocked());
      Cmd(9998);
    }
}

// The table fits adding 5 and then rounding to the nearest ten, with halves going to the even ten.
// So 150003 becomes 15000.8 tens and gives 150010, 150000 is the half 15000.5 and stays, and
// 150010 is the half 15001.5 and goes up to 150020.
TEST(OuvTakeOver, RoundsToTheTenHalvesToTheEven)
{
  struct Case {
    double in;
    double out;
  };
  const Case cases[] = {{150000, 150000}, {150003, 150010}, {150010, 150020}, {149994, 150000}, {0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ArrondiReprise(c.in), c.out) << c.in;
}

TEST_F(OuvToolsTest, TakeOver1106_WidthHeightSillAndLintel)
{
  const std::uint32_t wall = AddWall(-200000, 200000, -10, 10, 0, 300000);
  // The width is 75003 + 75000 = 150003, an uneven value chosen to show the rounding, which makes
  // it 150010. The height is 200000 - 80000 = 120000, and like the sill and the lintel it is a
  // value that the rounding leaves as it is.
  AddOuv(wall, -75000, 75003, -10, 10, 80000, 200000);
  settings->fStab = 1;
  ASSERT_EQ(Cmd(1106), kCmdDone);
  ClickOn(2, XPoint3(0, 0, 100000));
  EXPECT_EQ(settings->fWidth.Get(), 150010);
  EXPECT_EQ(settings->fHeight.Get(), 120000);
  EXPECT_EQ(settings->fSill.Get(), 80000);
  EXPECT_EQ(settings->fLintel.Get(), 200000);
  EXPECT_EQ(settings->fStab, 0);
}

// One deformation: the command, its two clicks, and the x range expected for an opening that ran
// from -50 to 50 before.
struct DeformCase {
  std::int16_t command;
  XPoint3 first;
  XPoint3 second;
  double minX;
  double maxX;
};

// For 1101 the side nearest the first click goes to the second click itself: the side at 50 ends
// at 68, not at 50 plus the 20 between the clicks. For 1102 the other side mirrors that shift of
// 18, from -50 to -32. For 1122 the whole opening moves by the distance between the clicks, 30, to
// -20 and 80.
TEST_F(OuvToolsTest, Deform_SideBothSidesAndWholeOpeningWithOneUndo)
{
  const DeformCase cases[] = {
      {1101, {48, 0, 100}, {68, 0, 100}, -50, 68},
      {1102, {48, 0, 100}, {68, 0, 100}, -32, 68},
      {1122, {0, 0, 100}, {30, 0, 100}, -20, 80},
  };
  // The plane is raised to z = 100, inside the opening's height of 80 to 200, so that the clicks
  // lie at the level of the opening.
  XPoint3 origin(0, 0, 100);
  XVecteur3 normal(0, 0, 1);
  Dessin().SetPlanTravail(origin, normal);
  // Every history is re-run after the change: a kept record must not act twice on an opening
  // without history.
  doc->GetPreferences()->fPrefSnap->fAutoHist = 1;
  for (bool keep : {false, true})
    for (const DeformCase& c : cases) {
      Base().Unlock();
      GardeHistoriques(keep);
      const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
      const std::uint32_t opening = AddOuv(wall, -50, 50, -10, 10, 80, 200);
      ASSERT_EQ(Cmd(c.command), kCmdDone);
      Move(c.first.x, c.first.y);
      ASSERT_EQ(static_cast<FoncEffaceOuv*>(Tool())->GetOuvChoisie(), opening) << c.command;
      const EtatBase before = Etat();
      ClickAt(c.first);
      ClickAt(c.second);
      EXPECT_FALSE(Base().IsLocked());
      const Boite box = BoiteDe(*OuvN(opening));
      EXPECT_NEAR(box.min.x, c.minX, 1e-6) << c.command;
      EXPECT_NEAR(box.max.x, c.maxX, 1e-6) << c.command;
      Base().Unlock();
      // With histories on, the deformation is kept as one more element after the opening. The
      // count is relative to the opening's id because the passes share one database.
      EXPECT_EQ(Base().GetNbElem(), opening + (keep ? 1 : 0)) << c.command << ": a record only with histories on";
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << c.command << ": one undo takes the deformation back";
      Cmd(9998);
    }
}

TEST_F(OuvToolsTest, Deform1102_OnACopyLeavesThePickedOpening)
{
  // With duplication on, the second click deforms a new opening and not the picked one. The copy
  // gets the next id, the same wall as parent and the range that 1102 gives without copying, -32
  // to 68.
  settings->fDupl = 1;
  XPoint3 origin(0, 0, 100);
  XVecteur3 normal(0, 0, 1);
  Dessin().SetPlanTravail(origin, normal);
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  const std::uint32_t opening = AddOuv(wall, -50, 50, -10, 10, 80, 200);
  ASSERT_EQ(Cmd(1102), kCmdDone);
  Move(48, 0);
  ClickAt(XPoint3(48, 0, 100));
  ClickAt(XPoint3(68, 0, 100));
  ASSERT_EQ(Base().GetNbElem(), opening + 1);
  EXPECT_NEAR(BoiteDe(*OuvN(opening)).max.x, 50, 1e-6) << "the picked opening stays";
  const Boite copy = BoiteDe(*OuvN(opening + 1));
  EXPECT_NEAR(copy.min.x, -32, 1e-6);
  EXPECT_NEAR(copy.max.x, 68, 1e-6);
  EXPECT_EQ(OuvN(opening + 1)->GetIDPere(), wall);
  Base().Unlock();
}

TEST_F(OuvToolsTest, Deform_AnOpeningGoneBetweenTheClicksIsDropped)
{
  XPoint3 origin(0, 0, 100);
  XVecteur3 normal(0, 0, 1);
  Dessin().SetPlanTravail(origin, normal);
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  AddOuv(wall, -50, 50, -10, 10, 80, 200);
  ASSERT_EQ(Cmd(1122), kCmdDone);
  Move(0, 0);
  ClickAt(XPoint3(0, 0, 100));
  // Killing only marks the element; the compaction then drops it. Id 2, which the tool took at its
  // first click, now names nothing, and the second click has to notice that before it deforms
  // anything.
  Base().GetElem(2)->Tuer(0);
  Base().Unlock();
  Base().Compacter();
  const EtatBase before = Etat();
  ClickAt(XPoint3(30, 0, 100));
  EXPECT_EQ(Etat(), before);
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1) << "back to the first stage";
}

TEST_F(OuvToolsTest, OneClickPlacing_LocksReturnAndOneUndoTakesTheOpeningBack)
{
  GardeHistoriques(true);
  AddWall(-200, 200, -10, 10, 0, 250);
  for (std::int16_t command : {1100, 1120}) {
    ASSERT_EQ(Cmd(command), kCmdDone) << command;
    Move(30, 0);
    // The baseline follows the move, so the comparison after the undo covers what the click did
    // and nothing that came before it.
    const EtatBase before = Etat();
    Click(30, 0);
    EXPECT_FALSE(Base().IsLocked()) << command;
    ASSERT_EQ(Etat().nbElem, before.nbElem + 1) << command;
    Base().Undo(doc);
    EXPECT_EQ(Etat().hash, before.hash) << command << ": one undo takes the opening back";
  }
}

// The opening is 100 wide and the wall ends at x = -200 and 200. A click at 280 asks for 230 to
// 330, one at -290 for -340 to -240 and one at 290 for 240 to 340, which all miss the wall. At (0,
// 150) the range -50 to 50 lies along the wall, so only the distance to the side has to be
// dropped.
TEST_F(OuvToolsTest, Place1100_BesideTheWallAfterAPreviewOnItUsesTheRememberedWallAndRefusesAMiss)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  struct Case {
    const char* name;
    XPoint3 click;
    bool movedThere;  // a pointer move previews at the click first; otherwise the point is typed
    bool added;
  };
  // The click finds no wall, so the wall of the preview at (0, 0) is used: beyond an end the
  // opening misses it, off its long side it is laid on the wall. A typed point gets no preview of
  // its own: the commit must not trust the preview made elsewhere.
  const Case cases[] = {
      {"past the end", {280, 0, 0}, true, false},         {"past the other end", {-290, 5, 0}, true, false},
      {"typed past the end", {280, 0, 0}, false, false}, {"typed diagonally off", {290, 100, 0}, false, false},
      {"typed off the long side", {0, 150, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Cmd(1100), kCmdDone);
    // This preview on the wall gives the tool the wall it remembers. Without it, the clicks beside
    // the wall would have none to fall back on.
    Move(0, 0);
    EXPECT_FALSE(static_cast<FoncCrOuv*>(Tool())->IsDehors()) << "the preview on the wall";
    if (c.movedThere)
      Move(c.click.x, c.click.y);
    const EtatBase before = Etat();
    ClickAt(c.click);
    EXPECT_EQ(ShowsMessage(149), !c.added);
    if (!c.added) {
      EXPECT_EQ(Etat(), before);
    } else {
      ASSERT_EQ(Etat().nbElem, before.nbElem + 1);
      Ouv* opening = OuvN(before.nbElem + 1);
      ASSERT_NE(opening, nullptr);
      EXPECT_EQ(opening->GetIDPere(), wall);
      const Boite box = BoiteDe(*opening);
      EXPECT_NEAR(box.min.x, -50, 1e-6);
      EXPECT_NEAR(box.min.y, -10, 1e-6) << "laid on the wall, not at the click";
      EXPECT_NEAR(box.max.y, 10, 1e-6);
      Base().Unlock();
      Base().Undo(doc);
    }
    EXPECT_FALSE(Base().IsLocked());
    Cmd(9998);
  }
}

}  // namespace
}  // namespace kuvtest
