// The wall-block reshaping tools driven through the document: the modification records they keep
// or not, one undo per change taken before it, refusals that change nothing, and the heights tool.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/BlocHauteursDialog.h"
#include "tools/FoncDeformerBloc.h"

#include <string>
#include <vector>

namespace kuvtest {
namespace {

// The heights dialog answered by the test: records what it was shown, answers the heights set.
class HauteursScriptees : public BlocHauteursDialog {
public:
  // Copies the incoming heights before overwriting the array, which serves for both input and
  // output. The tests see the answered heights applied after the return value 1.
  std::int16_t EditHauteurs(TKuvDoc*, double heights[3]) override
  {
    shown.assign(heights, heights + 3);
    ++calls;
    for (int k = 0; k < 3; ++k)
      heights[k] = answer[k];
    return 1;
  }
  // Replaced on each call, so it holds only the latest heights shown.
  std::vector<double> shown;
  double answer[3] = {0, 0, 0};
  int calls = 0;
};

// Every test starts from one wall drawn by the wall tool itself, with corners (-200, 10), (200,
// 10), (200, -10) and (-200, -10). It has a history, unlike the blocks AjouteMur places, and
// several tests rest on that difference.
class WallReshapeToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    doc->GetPreferences()->fElargirBlocParam->fWidening.Set(30);
    // A wall with its history, so that rebuilding it replays the changes kept under it.
    BlocParam* settings = doc->GetPreferences()->fBlocParam;
    settings->fWidth.Set(20);
    settings->fHeight.Set(250);
    settings->fAlignment = BlocParam::kCentre;
    // Without end junctions the two clicks add nothing but the wall, which the check for one
    // element below relies on.
    settings->fStartJunction = settings->fEndJunction = BlocParam::kJunctionNone;
    // Must come before the wall is drawn, since the wall gets its history while it is being made.
    GardeHistoriques(true);
    Cmd(1000);
    for (double x : {-200.0, 200.0}) {
      Move(x, 0);
      ClickAt(XPoint3(x, 0, 0));
    }
    wall = Base().GetNbElem();
    ASSERT_EQ(wall, 1u);
    Base().GetElem(wall)->CalculEncombrement();
    Base().Unlock();
    Cmd(9998);
    Move(-150, -150);
    BlocHauteursDialogRegistration::Set(&heights);
  }
  void TearDown() override
  {
    // The registered dialog is a member of this fixture, so the registration must be cleared
    // before the fixture is destroyed or it would keep a dangling pointer.
    BlocHauteursDialogRegistration::Set(nullptr);
    ToolHarness::TearDown();
  }
  // The x of corner 1, on the far end face: 200 for the wall as drawn. The value is copied out
  // before Unlock, so callers have no lock to release.
  double FinX()
  {
    const double x = static_cast<Bloc*>(Base().GetElem(wall))->StoredBas(1).x;
    Base().Unlock();
    return x;
  }
  // The four corners of the wall's footprint.
  std::vector<XPoint3> Corners()
  {
    auto* block = static_cast<Bloc*>(Base().GetElem(wall));
    std::vector<XPoint3> corners;
    for (std::uint32_t i = 0; i < 4; ++i)
      corners.push_back(block->StoredBas(i));
    Base().Unlock();
    return corners;
  }
  // Collects the change records in id order, which is the order they were added in. The pointers
  // lead into the database and the lock stays held, so callers must Unlock when they have read
  // them.
  std::vector<Action*> Actions()
  {
    std::vector<Action*> found;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e->GetType() == elemtype::kAction)
        found.push_back(static_cast<Action*>(e));
    return found;
  }
  std::uint32_t wall = 0;
  HauteursScriptees heights;
  MaillagesDeFace meshes;
};

TEST_F(WallReshapeToolsTest, MoveFaceOutThenIn_1007Then1013_RestoresTheLengthAndRecordsOppositeDistances)
{
  GardeHistoriques(true);
  ASSERT_EQ(Cmd(1007), kCmdDone);
  Click(199, 0);
  EXPECT_NEAR(FinX(), 230, 1e-6);
  ASSERT_EQ(Cmd(1013), kCmdDone);
  // The face now stands at x = 230, so this click aims just inside its new place, as the first did
  // at 199 for a face at 200.
  Click(229, 0);
  EXPECT_NEAR(FinX(), 200, 1e-6);
  const auto actions = Actions();
  ASSERT_EQ(actions.size(), 2u);
  double face[2], distance[2];
  for (int i = 0; i < 2; ++i) {
    Historique* h = nullptr;
    ASSERT_EQ(actions[i]->GetHistorique(&h), 0);
    EXPECT_EQ(actions[i]->GetIDPere(), wall);
    EXPECT_EQ(actions[i]->GetTaille(), sizeof(Action) + Historique::Taille(1, 2));
    // Parameter 1 of the record is the face and parameter 2 the signed distance: outward is
    // positive and inward negative, though both commands read the same widening of 30.
    h->GetParam(&face[i], 1);
    h->GetParam(&distance[i], 2);
  }
  EXPECT_EQ(face[0], 1);
  EXPECT_EQ(face[1], 1);
  EXPECT_EQ(distance[0], 30);
  EXPECT_EQ(distance[1], -30);
  Base().Unlock();
}

TEST_F(WallReshapeToolsTest, OneUndoTakesTheChangeBack_WithAndWithoutHistories)
{
  // Without histories the change is made in place, on a block without a history of its own.
  const std::uint32_t plain = AjouteMur(Base(), XPoint3(-200, 100, 0), XPoint3(200, 100, 0), 20, 250);
  Move(-150, -150);
  struct Case {
    const char* name;
    bool keep;
    std::uint32_t block;
    double y;
  };
  // The rows share one document. Undoing the first row also removes its record, which is why the
  // second can expect none at all.
  const Case cases[] = {{"record kept", true, wall, 0}, {"block changed in place", false, plain, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GardeHistoriques(c.keep);
    const auto endX = [&] {
      const double x = static_cast<Bloc*>(Base().GetElem(c.block))->StoredBas(1).x;
      Base().Unlock();
      return x;
    };
    const EtatBase before = Etat();
    ASSERT_EQ(Cmd(1007), kCmdDone);
    Click(199, c.y);
    EXPECT_NEAR(endX(), 230, 1e-6);
    EXPECT_EQ(Actions().size(), c.keep ? 1u : 0u);
    Base().Unlock();
    EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
    Base().Undo(doc);
    EXPECT_NEAR(endX(), 200, 1e-6);
    EXPECT_EQ(Etat().nbElem, before.nbElem);
    EXPECT_FALSE(Base().IsLocked());
  }
}

TEST_F(WallReshapeToolsTest, KeptRecordOnABlockWithoutHistory_AppliedOnceWhenEveryHistoryIsRerun)
{
  // The block's corners already hold the change: rebuilding every history must not apply it again.
  const std::uint32_t plain = AjouteMur(Base(), XPoint3(-200, 100, 0), XPoint3(200, 100, 0), 20, 250);
  Move(-150, -150);
  GardeHistoriques(true);
  doc->GetPreferences()->fPrefSnap->fAutoHist = 1;
  ASSERT_EQ(Cmd(1007), kCmdDone);
  Click(199, 100);
  const double x = static_cast<Bloc*>(Base().GetElem(plain))->StoredBas(1).x;
  Base().Unlock();
  EXPECT_NEAR(x, 230, 1e-6);
  ASSERT_EQ(Actions().size(), 1u) << "the record is kept under the block";
  Base().Unlock();
  // Were the record applied again here, the end face would go from 230 to 260.
  Base().ExecuteAllHistorique(1);
  const double again = static_cast<Bloc*>(Base().GetElem(plain))->StoredBas(1).x;
  Base().Unlock();
  EXPECT_NEAR(again, 230, 1e-6) << "a later rebuild of every history leaves it";
  EXPECT_NEAR(FinX(), 200, 1e-6) << "the wall with a history is rebuilt as it was";
}

TEST_F(WallReshapeToolsTest, RefusedGestures_ChangeNothingAndTakeNoUndo)
{
  struct Case {
    const char* name;
    std::int16_t command;
    std::vector<std::pair<double, double>> clicks;
    std::int16_t message;
  };
  // The wall covers only y = -10 to 10, so a click at y = 100 finds no block.
  const Case cases[] = {
      {"no block under the click", 1007, {{0, 100}}, 158},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EtatBase before = Etat();
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    for (const auto& [x, y] : c.clicks)
      Click(x, y);
    EXPECT_EQ(Etat(), before);
    EXPECT_TRUE(ShowsMessage(c.message));
    EXPECT_EQ(Tool()->GetNbClics(), 0);
    EXPECT_FALSE(Base().IsLocked());
  }
}

TEST_F(WallReshapeToolsTest, PullingAFaceOntoOrPastItsOppositeFace_IsRefusedWithMessage5AndNoUndo)
{
  // The wall runs 4 m from x = -2 m to 2 m and is 20 cm thick: pulled in by these distances its end
  // face or a side face would reach or cross the opposite one and turn the block inside out.
  struct Case {
    const char* name;
    double distance;
    double x, y;
  };
  // The wall is 20 wide and 400 long, so 20 and 400 bring the face exactly onto the opposite one,
  // and 50 and 500 carry it past. Equality must be refused too, since it would leave a block
  // without thickness or length.
  const Case cases[] = {
      {"side face past the other side", 50, 0, 9},
      {"side face onto the other side", 20, 0, 9},
      {"end face past the start", 500, 199, 0},
      {"end face onto the start", 400, 199, 0},
  };
  for (bool keep : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (keep ? ", histories on" : ", histories off"));
      GardeHistoriques(keep);
      doc->GetPreferences()->fElargirBlocParam->fWidening.Set(c.distance);
      // Read again for each row because all the rows work on the same wall; each refusal has to
      // leave it fit for the next.
      const std::vector<XPoint3> corners = Corners();
      const EtatBase before = Etat();
      ASSERT_EQ(Cmd(1013), kCmdDone);
      Click(c.x, c.y);
      EXPECT_TRUE(ShowsMessage(5));
      EXPECT_EQ(Etat().undoLevels, before.undoLevels) << "no undo step";
      EXPECT_EQ(Etat().nbElem, before.nbElem) << "no record kept";
      const std::vector<XPoint3> after = Corners();
      for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(after[i].x, corners[i].x, 1e-9) << "corner " << i;
        EXPECT_NEAR(after[i].y, corners[i].y, 1e-9) << "corner " << i;
      }
    }
}

TEST_F(WallReshapeToolsTest, TwoClickVariants_MoveFaceThroughThePoint)
{
  ASSERT_EQ(Cmd(1006), kCmdDone);
  Click(199, 0);
  // The click that picks the block raises the limit from one to two, so the tool waits for the
  // point. Once the face has moved, the limit is back at one and the next click picks a block
  // again.
  EXPECT_EQ(Tool()->GetNbClicsMax(), 2);
  Move(260, 0);
  EXPECT_EQ(static_cast<FoncDeformerBloc*>(Tool())->GetPartie(), 1) << "the feedback notes face 1";
  ClickAt(XPoint3(260, 0, 0));
  EXPECT_NEAR(FinX(), 260, 1e-6);
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);
}

TEST_F(WallReshapeToolsTest, RawVariantsTurnEverySnapOff)
{
  const std::int16_t raw[] = {1007, 1008, 1009, 1013};
  const std::int16_t snapped[] = {1006, 1010, 1015, 1016, 1017, 1019};
  for (std::int16_t c : raw) {
    FoncDeformerBloc tool(static_cast<std::uint32_t>(c));
    // Starts at a nonzero value so that the 0 written by the tool can be told from a mode left
    // untouched.
    std::uint32_t mode = 7;
    EXPECT_TRUE(tool.AvecSnapSpecial(&mode)) << c;
    EXPECT_EQ(mode, 0u) << c;
  }
  for (std::int16_t c : snapped) {
    FoncDeformerBloc tool(static_cast<std::uint32_t>(c));
    std::uint32_t mode = 7;
    EXPECT_FALSE(tool.AvecSnapSpecial(&mode)) << c;
  }
}

TEST_F(WallReshapeToolsTest, Edit3Z_NearestVerticalEdges_TiesTakeTheHigherIndex)
{
  Bloc* block = static_cast<Bloc*>(Base().GetElem(wall));
  struct Case {
    XPoint3 p;
    std::int16_t edge;
  };
  // Edges: 0 at (-200, 10), 1 at (200, 10), 2 at (200, -10), 3 at (-200, -10).
  const Case cases[] = {{{-195, 8, 0}, 0}, {{195, 8, 0}, 1}, {{195, -8, 0}, 2}, {{-195, -8, 0}, 3},
                        {{-200, 0, 0}, 3}, {{200, 0, 0}, 2}, {{0, 10, 0}, 1}};
  // The last three points are each equally far from two edges: (-200, 0) is 10 from edges 0 and 3
  // and gives 3, (200, 0) is 10 from 1 and 2 and gives 2, and (0, 10) is 200 from 0 and 1 and
  // gives 1.
  for (const Case& c : cases)
    EXPECT_EQ(FoncEdit3Z::AreteVerticale(*block, c.p), c.edge) << c.p.x << ", " << c.p.y;
  Base().Unlock();
}

TEST_F(WallReshapeToolsTest, Edit3Z_ThreeEdgesOpenTheDialogAndTheTopFollows_SameEdgeTwiceRefused)
{
  // The answers follow the order of the clicks, not the edge numbers: edge 0, edge 1, then edge 3.
  // They have to be set before the third click, which opens the dialog.
  heights.answer[0] = 300;
  heights.answer[1] = 300;
  heights.answer[2] = 400;
  ASSERT_EQ(Cmd(1018), kCmdDone);
  // The click that picks the block is also the first edge's.
  Click(-195, 8);
  EXPECT_EQ(Tool()->GetNbClicsMax(), 3);
  Click(195, 8);
  EXPECT_EQ(heights.calls, 0);
  Click(-195, -8);
  ASSERT_EQ(heights.calls, 1);
  EXPECT_EQ(heights.shown, (std::vector<double>{250, 250, 250}));
  Bloc* block = static_cast<Bloc*>(Base().GetElem(wall));
  EXPECT_NEAR(block->StoredHaut(0).z, 300, 1e-6);
  EXPECT_NEAR(block->StoredHaut(1).z, 300, 1e-6);
  EXPECT_NEAR(block->StoredHaut(3).z, 400, 1e-6);
  // Corner 2 is h1 + h3 - h0 = 300 + 400 - 300 = 400. The wall stands on z = 0, so its heights and
  // the z of its top corners are the same numbers.
  EXPECT_NEAR(block->StoredHaut(2).z, 400, 1e-6) << "the fourth corner on the plane of the three";
  Base().Unlock();
  const int calls = heights.calls;
  Click(-195, 8);
  // Nearest to edge 0 like the click before it, so only one distinct edge has been given and the
  // gesture is refused. The click after it must not count as a third edge and open the dialog.
  Click(-190, 9);
  Click(195, 8);
  EXPECT_EQ(heights.calls, calls);
  EXPECT_TRUE(ShowsMessage(5));
}

}  // namespace
}  // namespace kuvtest
