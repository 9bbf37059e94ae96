// The polyline wall tool driven through the document: chains and their endings, start junctions by
// the nearest corner, record sizes, and the compaction held back until the chain ends.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/Raccord.h"
#include "tools/FoncCrBloc.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

// Shared ground for the tests of the wall commands 1000 and 1001. Each test starts with walls 20
// wide and 250 high, centred on the clicked line and without junctions, so a test sets only the
// junction kind it is about. DeType hands out addresses inside the database, which are to be used
// and released with Unlock before the next command, since adding an element can move the block.
class PolylineWallToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    // The settings belong to the document, so this pointer has to be fetched again whenever the
    // harness is restarted. Tests that call TearDown and SetUp for each case rely on that, and
    // change their settings only afterwards.
    settings = doc->GetPreferences()->fBlocParam;
    settings->fWidth.Set(20);
    settings->fHeight.Set(250);
    settings->fAlignment = BlocParam::kCentre;
    settings->fStartJunction = BlocParam::kJunctionNone;
    settings->fEndJunction = BlocParam::kJunctionNone;
    settings->fActa = 1;
  }
  // The living elements of a type, in id order.
  std::vector<ElemBase*> DeType(std::uint32_t type)
  {
    std::vector<ElemBase*> found;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
      ElemBase* e = Base().GetElem(id);
      // A killed element keeps its id until the database is compacted, so it has to be filtered
      // out here or a replaced junction would be counted with the living ones.
      if (e != nullptr && e->GetType() == type && !e->Is(elemflag::kKilled))
        found.push_back(e);
    }
    return found;
  }
  // Tells whether a killed element is still waiting for the compaction. It releases the database
  // itself, unlike DeType, because it hands out no address.
  bool AUnMort()
  {
    bool dead = false;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      dead = dead || Base().GetElem(id)->Is(elemflag::kKilled);
    Base().Unlock();
    return dead;
  }
  // The cast is unchecked: it holds only while the active tool is the one that Cmd(1000) or
  // Cmd(1001) has set.
  FoncCrBlocChaine* Outil() { return static_cast<FoncCrBlocChaine*>(Tool()); }
  BlocParam* settings = nullptr;
  MaillagesDeFace meshes;
};

TEST_F(PolylineWallToolTest, Chain1001_PQRR_TwoWallsJoinedByAnLAndTheChainEnds)
{
  ASSERT_EQ(Cmd(1001), kCmdDone);
  const EtatBase before = Etat();
  Click(-200, -100);
  Click(200, -100);
  EXPECT_EQ(Outil()->GetNbClics(), 1) << "the end of the wall starts the next";
  EXPECT_EQ(Outil()->GetMurPrecedent(), 1u);
  Click(200, 100);
  // Clicking the last point again adds no wall. It ends the chain, which clears both the click
  // count and the previous wall.
  Click(200, 100);
  EXPECT_EQ(Outil()->GetNbClics(), 0);
  EXPECT_EQ(Outil()->GetMurPrecedent(), 0u);
  const auto blocs = DeType(elemtype::kBloc);
  ASSERT_EQ(blocs.size(), 2u);
  const auto ls = DeType(elemtype::kRaccordL);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0]->GetIDPere(), 1u);
  EXPECT_EQ(ls[0]->GetIDMere(), 2u);
  // Only the low byte is compared as the face number. In these tests face 1 is the far end of a
  // wall and face 3 its start.
  EXPECT_EQ(static_cast<ElemRelation*>(ls[0])->GetFace1() & 0xFF, 1) << "the far end of the first";
  EXPECT_EQ(static_cast<ElemRelation*>(ls[0])->GetFace2() & 0xFF, 3) << "against the start of the second";
  Base().Unlock();
  EXPECT_FALSE(Base().IsLocked());
  // The L made together with the second wall takes no step of its own, so undoing that wall takes
  // its junction back too.
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 2) << "one undo step per wall";
}

TEST_F(PolylineWallToolTest, ChainEndingOnAnExistingWall_ByTheEndKind)
{
  struct Case {
    const char* name;
    std::int32_t endKind;
    std::uint32_t junctionType;
    std::int32_t clicksAfter;
    double wallStart;
  };
  // For L the existing wall starts at the chain's click, for T and none it runs across it.
  const Case cases[] = {
      {"finL", BlocParam::kJunctionL, elemtype::kRaccordL, 0, -10},
      {"finT", BlocParam::kJunctionT, elemtype::kRaccordT, 0, -300},
      {"fin-", BlocParam::kJunctionNone, 0, 1, -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case lets the ids start at 1 again: the existing wall is 1 and the
    // chain's wall is 2. SetUp also resets the junction kinds, so the end kind has to be set after
    // it.
    ToolHarness::TearDown();
    SetUp();
    settings->fEndJunction = c.endKind;
    AjouteMur(Base(), XPoint3(200, c.wallStart, 0), XPoint3(200, 300, 0), 20, 250);
    ASSERT_EQ(Cmd(1001), kCmdDone);
    Click(-200, 0);
    Click(200, 0);
    EXPECT_EQ(Outil()->GetNbClics(), c.clicksAfter);
    EXPECT_EQ(DeType(elemtype::kBloc).size(), 2u);
    Base().Unlock();
    if (c.junctionType != 0) {
      const auto js = DeType(c.junctionType);
      ASSERT_EQ(js.size(), 1u);
      // Which of the two walls is father and which is mother may depend on the junction kind, so
      // the new wall is accepted in either place.
      EXPECT_TRUE(js[0]->GetIDPere() == 2u || js[0]->GetIDMere() == 2u);
      Base().Unlock();
    } else {
      EXPECT_TRUE(DeType(elemtype::kRaccordL).empty());
      EXPECT_TRUE(DeType(elemtype::kRaccordT).empty());
      Base().Unlock();
    }
  }
}

TEST_F(PolylineWallToolTest, StartL_NearTheFarEndFace1_NearTheStartFace3)
{
  struct Case {
    const char* name;
    double x;
    std::int16_t face;
  };
  // Both clicks are on the axis of the same wall, at its two ends. The face must follow the nearer
  // end, while the new wall always joins with its own start, face 3.
  const Case cases[] = {{"far end", 200, 1}, {"start", -200, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolHarness::TearDown();
    SetUp();
    settings->fStartJunction = BlocParam::kJunctionL;
    AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    ASSERT_EQ(Cmd(1000), kCmdDone);
    Click(c.x, 0);
    Click(c.x, 200);
    const auto ls = DeType(elemtype::kRaccordL);
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0]->GetIDPere(), 1u);
    EXPECT_EQ(static_cast<ElemRelation*>(ls[0])->GetFace1() & 0xFF, c.face);
    EXPECT_EQ(static_cast<ElemRelation*>(ls[0])->GetFace2() & 0xFF, 3);
    Base().Unlock();
  }
}

TEST_F(PolylineWallToolTest, Command1000_EveryPairIsAWall_RecordSizesFollowTheHistorySwitch)
{
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "histories kept" : "histories erased");
    GardeHistoriques(keep);
    ASSERT_EQ(Cmd(1000), kCmdDone);
    const std::uint32_t before = Base().GetNbElem();
    // The two passes use different rows, y = -200 and y = 200, so that the second wall does not
    // touch the first one.
    Click(-200, keep ? 200 : -200);
    Click(200, keep ? 200 : -200);
    // Unlike 1001, this command keeps no click after a pair, so the next click starts a separate
    // wall.
    EXPECT_EQ(Outil()->GetNbClics(), 0);
    ASSERT_EQ(Base().GetNbElem(), before + 1);
    ElemBase* e = Base().GetElem(before + 1);
    EXPECT_EQ(e->GetTaille(), std::uint32_t(sizeof(Bloc) + (keep ? Historique::Taille(3, 7) : 0)));
    if (keep) {
      Historique* h = nullptr;
      ASSERT_EQ(e->GetHistorique(&h), 0);
      EXPECT_EQ(h->GetNumFonction(), 1000u);
    }
    Base().Unlock();
  }
}

TEST_F(PolylineWallToolTest, FailedHistory_DropsTheLinkAndTheChainGoesOnFromTheLastClick)
{
  ASSERT_EQ(Cmd(1001), kCmdDone);
  Click(-200, -100);
  Click(200, -100);
  ASSERT_EQ(Outil()->GetMurPrecedent(), 1u);
  // Two points 2 units apart make no wall.
  Click(202, -100);
  EXPECT_TRUE(ShowsMessage(5));
  // The failed wall must not stay linked as the previous one, yet its click is kept as a start.
  // The wall from (202, -100) to (202, 100) is therefore built, but without an L to wall 1.
  EXPECT_EQ(Outil()->GetMurPrecedent(), 0u);
  EXPECT_EQ(Outil()->GetNbClics(), 1);
  Click(202, 100);
  EXPECT_EQ(DeType(elemtype::kBloc).size(), 2u);
  EXPECT_TRUE(DeType(elemtype::kRaccordL).empty()) << "no previous wall: no chain junction";
  Base().Unlock();
}

TEST_F(PolylineWallToolTest, ReplacedJunction_CompactedWhenTheChainEndsNotBefore)
{
  settings->fStartJunction = BlocParam::kJunctionL;
  const std::uint32_t w1 = AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
  const std::uint32_t w2 = AjouteMur(Base(), XPoint3(200, -40, 0), XPoint3(200, -300, 0), 20, 250);
  RaccordParam* junctions = doc->GetPreferences()->fRaccordParam;
  std::uint8_t replaced = 0;
  // Joins the far end of the first wall to the start of the second, so that the chain's start
  // junction finds one already at that corner and has to replace it.
  ASSERT_EQ(FoncRaccordL::FaireRaccordL(&Base(), junctions, w1, 1, w2, 3, 1, &replaced, 0), 0);
  ASSERT_EQ(Cmd(1001), kCmdDone);
  // Inside the first wall's trimmed end only (blocks are found where they hold the point).
  Click(195, 5);
  Click(195, 200);
  // The compaction can shift ids while the tool still keeps the previous wall by its id, so the
  // killed junction has to stay in place until the chain is over.
  EXPECT_TRUE(Outil()->CompactageEnAttente());
  EXPECT_TRUE(AUnMort()) << "the replaced junction waits for the end of the chain";
  Click(0, 200);
  Click(0, 200);
  EXPECT_FALSE(Outil()->CompactageEnAttente());
  EXPECT_FALSE(AUnMort());
  const auto ls = DeType(elemtype::kRaccordL);
  EXPECT_EQ(ls.size(), 2u) << "the start junction and the chain junction";
  Base().Unlock();
}

TEST_F(PolylineWallToolTest, ChainBackAtItsStart_ClosesWithAnLLikeEveryOtherCorner_WhateverTheEndKind)
{
  struct Case {
    const char* name;
    std::int32_t endKind;
  };
  const Case cases[] = {{"finT", BlocParam::kJunctionT}, {"fin-", BlocParam::kJunctionNone}, {"finL", BlocParam::kJunctionL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolHarness::TearDown();
    SetUp();
    settings->fEndJunction = c.endKind;
    ASSERT_EQ(Cmd(1001), kCmdDone);
    // Five clicks make four walls, the last click falling on the first. Three L junctions come
    // from the corners passed on the way and the fourth from the closing.
    for (auto [x, y] : {std::pair{-200, -200}, {200, -200}, {200, 200}, {-200, 200}, {-200, -200}})
      Click(x, y);
    EXPECT_EQ(Outil()->GetNbClics(), 0) << "closing the chain ends it";
    EXPECT_EQ(Outil()->GetPremierMur(), 0u);
    const auto blocs = DeType(elemtype::kBloc);
    ASSERT_EQ(blocs.size(), 4u);
    EXPECT_TRUE(DeType(elemtype::kRaccordT).empty());
    const auto ls = DeType(elemtype::kRaccordL);
    ASSERT_EQ(ls.size(), 4u) << "four corners, four L junctions";
    // The closing junction is told from the other three by its parents: the last wall is the
    // father and the first wall the mother.
    const auto closing = std::find_if(ls.begin(), ls.end(), [&](ElemBase* j) {
      return j->GetIDPere() == blocs[3]->GetID() && j->GetIDMere() == blocs[0]->GetID();
    });
    ASSERT_NE(closing, ls.end()) << "no junction of the last wall with the first";
    EXPECT_EQ(static_cast<ElemRelation*>(*closing)->GetFace1() & 0xFF, 1) << "the far end of the last wall";
    EXPECT_EQ(static_cast<ElemRelation*>(*closing)->GetFace2() & 0xFF, 3) << "against the start of the first";
    // The closing corner is mitred: the first wall's start and the last wall's end share their
    // corners, one outside the room's axis square and one inside it.
    XPoint3 first[4];
    XPoint3 firstTop[4];
    XPoint3 last[4];
    XPoint3 lastTop[4];
    static_cast<Bloc*>(blocs[0])->GetPtBasHaut(first, firstTop);
    static_cast<Bloc*>(blocs[3])->GetPtBasHaut(last, lastTop);
    Base().Unlock();
    // Corners 0 and 3 are at the start of a wall, corners 1 and 2 at its far end.
    const XPoint3 start[2] = {first[0], first[3]};
    const XPoint3 end[2] = {last[1], last[2]};
    const XPoint3 a = At(-200, -200);
    const XPoint3 b = At(200, 200);
    const XPoint3 centre((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    const double half = std::abs(b.x - a.x) / 2;
    int outside = 0;
    int inside = 0;
    for (const XPoint3& p : start) {
      const bool shared = std::hypot(p.x - end[0].x, p.y - end[0].y) < 1 || std::hypot(p.x - end[1].x, p.y - end[1].y) < 1;
      EXPECT_TRUE(shared) << "corner " << p.x << "," << p.y << " of the first wall is not one of the last wall's";
      const double dx = std::abs(p.x - centre.x);
      const double dy = std::abs(p.y - centre.y);
      // With walls 20 wide, a mitre at (-200, -200) has its corners at (-210, -210) and (-190,
      // -190): 210 from the centre on both axes is outside, 190 is inside. A square-cut start
      // would have them at x = -200, exactly 200 from the centre, and count as neither.
      outside += dx > half + 1 && dy > half + 1 ? 1 : 0;
      inside += dx < half - 1 && dy < half - 1 ? 1 : 0;
    }
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(inside, 1);
  }
}

}  // namespace
}  // namespace kuvtest
