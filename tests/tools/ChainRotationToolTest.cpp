// The chain rotation tool driven through the document: turned copies, their histories, the
// junction faces by the pivot's side and the angle's sign, and one undo for the whole chain.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/Raccord.h"
#include "foundation/XPlan.h"
#include "tools/FoncRotationChaine.h"

#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

// Drives the chain rotation tool end to end. SetUp places one wall, Chaine picks a command and
// makes the two clicks it needs, and the tests read the results back from the base through DeType.
// The settings are shared with the tool through rot, which points into the document's preferences,
// so a test must set angle, count and steps before it calls Chaine. Records found by DeType are
// used first and unlocked afterwards, before an undo or another command. A last test checks the
// plane predicate PtIsEntre2Plan by itself.
class ChainRotationToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    // The base set-up has to come first, since doc and its preferences are read straight after it.
    // The wall runs from x = 100 to 200 and is 20 thick, so (150, 0) is the middle of its plan,
    // which is where Chaine makes its second click.
    ToolHarness::SetUp();
    rot = doc->GetPreferences()->fRotParam;
    wall = AjouteMur(Base(), XPoint3(100, 0, 0), XPoint3(200, 0, 0), 20, 250);
    Move(-150, -150);
  }
  // Click 1 is the pivot and click 2 picks the block to turn. The ASSERT leaves only this helper
  // when the command fails; the calling test carries on, so its own checks must catch the lack of
  // a result.
  void Chaine(std::int16_t command, const XPoint3& pivot)
  {
    ASSERT_EQ(Cmd(command), kCmdDone);
    Move(pivot.x, pivot.y);
    ClickAt(pivot);
    Move(150, 0);
    ClickAt(XPoint3(150, 0, 0));
  }
  // Ids start at 1 and killed records keep theirs, hence the inclusive bound and the flag test.
  // The result is in id order, so the source wall comes before its copies. The base is not
  // unlocked here: the caller calls Base().Unlock() once it has finished with the pointers.
  std::vector<ElemBase*> DeType(std::uint32_t type)
  {
    std::vector<ElemBase*> found;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e->GetType() == type && !e->Is(elemflag::kKilled))
        found.push_back(e);
    return found;
  }
  RotParam* rot = nullptr;
  std::uint32_t wall = 0;
  MaillagesDeFace meshes;
};

TEST_F(ChainRotationToolTest, EachBlockIsThePreviousTurnedAboutThePivot_OneUndoRemovesTheChain)
{
  GardeHistoriques(true);
  rot->fAngle.SetAngleDegres(90);
  rot->fCount.Set(3);
  const EtatBase before = Etat();
  Chaine(11014, XPoint3(0, 0, 0));
  EXPECT_EQ(Tool()->GetNbClics(), 1) << "the pivot stays for the next block";
  // The count of 3 includes the source wall, so the chain adds two blocks. blocs[0] is the
  // untouched source from which the expected corners are computed.
  const auto blocs = DeType(elemtype::kBloc);
  ASSERT_EQ(blocs.size(), 3u);
  const auto* first = static_cast<Bloc*>(blocs[0]);
  for (std::uint32_t k = 1; k < 3; ++k) {
    const auto* b = static_cast<Bloc*>(blocs[k]);
    // acos(-1) is pi, so block k is expected at k quarter turns from the source. A corner at (100,
    // 10) would go to (-10, 100) for k = 1 and to (-100, -10) for k = 2.
    const double a = k * std::acos(-1.0) / 2.0;
    for (std::uint32_t i = 0; i < 4; ++i) {
      const XPoint3 p = first->StoredBas(i);
      EXPECT_NEAR(b->StoredBas(i).x, p.x * std::cos(a) - p.y * std::sin(a), 1e-6) << k << " " << i;
      EXPECT_NEAR(b->StoredBas(i).y, p.x * std::sin(a) + p.y * std::cos(a), 1e-6) << k << " " << i;
      EXPECT_NEAR(b->StoredHaut(i).z, first->StoredHaut(i).z, 1e-6);
    }
    Historique* h = nullptr;
    ASSERT_EQ(blocs[k]->GetHistorique(&h), 0);
    EXPECT_EQ(h->GetNumFonction(), 11014u);
    double angle = 0;
    h->GetParam(&angle, 1);
    // The history holds the angle in hundredths of a degree: 90 degrees reads back as 9000. It is
    // the step from one block to the next, so both copies carry the same value.
    EXPECT_EQ(angle, 9000);
    EXPECT_EQ(blocs[k]->GetTaille(), sizeof(Bloc) + Historique::Taille(2, 3));
  }
  Base().Unlock();
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
  Base().Undo(doc);
  EXPECT_EQ(Etat().nbElem, before.nbElem);
}

TEST_F(ChainRotationToolTest, RiseAndHeightStepsAndTheCountOfOne)
{
  rot->fAngle.SetAngleDegres(15);
  rot->fLowLevel.Set(10);
  rot->fHighLevel.Set(5);
  rot->fCount.Set(2);
  Chaine(11014, XPoint3(0, 0, 0));
  const auto blocs = DeType(elemtype::kBloc);
  ASSERT_EQ(blocs.size(), 2u);
  // The low step lifts the copy's base from 0 to 10. The top takes that rise and the height step
  // as well: 250 + 10 + 5 = 265.
  EXPECT_NEAR(static_cast<Bloc*>(blocs[1])->StoredBas(0).z, 10, 1e-6);
  EXPECT_NEAR(static_cast<Bloc*>(blocs[1])->StoredHaut(0).z, 250 + 15, 1e-6);
  EXPECT_EQ(blocs[1]->GetTaille(), sizeof(Bloc)) << "histories not kept";
  Base().Unlock();
  // A count of 1 is the source wall alone, so the command adds no record, and that is no failure:
  // message 5 must stay away.
  rot->fCount.Set(1);
  const EtatBase before = Etat();
  Chaine(11014, XPoint3(0, 0, 0));
  EXPECT_EQ(Etat().nbElem, before.nbElem);
  EXPECT_FALSE(ShowsMessage(5));
}

TEST_F(ChainRotationToolTest, Chain11018_JunctionFacesFollowTheAngleSign)
{
  struct Case {
    double angle;
    std::int16_t previousFace;
    std::int16_t nextFace;
  };
  // The pivot lies below the wall, so a turn of +30 degrees carries the copy toward lower x. The
  // source then meets it through face 3, its low end, and the copy answers with face 1. At -30
  // degrees the copy goes the other way and the two faces swap.
  const Case cases[] = {{30, 3, 1}, {-30, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // Each angle gets a fresh document. SetUp also renews rot and wall, which belonged to the
    // previous one, and the last SetUp is matched by the TearDown that the test framework runs
    // itself.
    ToolHarness::TearDown();
    SetUp();
    rot->fAngle.SetAngleDegres(c.angle);
    rot->fCount.Set(2);
    // The pivot beside the wall, between its two end faces.
    Chaine(11018, XPoint3(150, -300, 0));
    const auto ls = DeType(elemtype::kRaccordL);
    ASSERT_EQ(ls.size(), 1u);
    const auto* j = static_cast<ElemRelation*>(ls[0]);
    EXPECT_EQ(j->GetIDPere(), wall);
    // Only the low byte of the stored face is compared; whatever the higher bits hold is left out
    // of the check.
    EXPECT_EQ(j->GetFace1() & 0xFF, c.previousFace);
    EXPECT_EQ(j->GetFace2() & 0xFF, c.nextFace);
    Base().Unlock();
  }
}

TEST_F(ChainRotationToolTest, Chain11018_PivotBesideNoPairOfFaces_MakesNoJunction)
{
  rot->fAngle.SetAngleDegres(30);
  rot->fCount.Set(2);
  // x = 0 lies short of the wall's low end at x = 100, so the pivot is not between the two end
  // faces. The copy is still made, only the junction is left out.
  Chaine(11018, XPoint3(0, -300, 0));
  EXPECT_EQ(DeType(elemtype::kBloc).size(), 2u);
  EXPECT_TRUE(DeType(elemtype::kRaccordL).empty());
  Base().Unlock();
}

TEST_F(ChainRotationToolTest, NoBlockUnderTheSecondClick_Message5NothingMade)
{
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(11014), kCmdDone);
  Move(0, 0);
  ClickAt(XPoint3(0, 0, 0));
  // (0, 100) is clear of the wall, which starts at x = 100. Unlike a successful chain, which keeps
  // its pivot and a click count of 1, this failure drops the pivot too.
  Move(0, 100);
  ClickAt(XPoint3(0, 100, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
  EXPECT_EQ(Tool()->GetNbClics(), 0);
}

TEST_F(ChainRotationToolTest, Chain11018WithHistories_ReplaysKeepEveryBlocksCorners)
{
  // Real sizes: a 3 m wall 20 cm thick, the pivot 3 m from it, an unrelated wall 4 m away.
  struct Corners {
    std::vector<XPoint3> bas, haut;
  };
  // Corners are copied out as plain values, because a replay may move the records and leave
  // earlier pointers stale.
  const auto coins = [&](const std::vector<ElemBase*>& blocs) {
    std::vector<Corners> all;
    for (ElemBase* e : blocs) {
      Corners c;
      for (std::uint32_t i = 0; i < 4; ++i) {
        c.bas.push_back(static_cast<Bloc*>(e)->StoredBas(i));
        c.haut.push_back(static_cast<Bloc*>(e)->StoredHaut(i));
      }
      all.push_back(c);
    }
    Base().Unlock();
    return all;
  };
  const auto memes = [](const std::vector<Corners>& a, const std::vector<Corners>& b, const char* when) {
    // Comparing the sizes first stops the lambda before the loops could index past the shorter
    // list.
    ASSERT_EQ(a.size(), b.size()) << when;
    for (std::size_t k = 0; k < a.size(); ++k)
      for (std::uint32_t i = 0; i < 4; ++i)
        for (auto [p, q] : {std::pair{a[k].bas[i], b[k].bas[i]}, std::pair{a[k].haut[i], b[k].haut[i]}}) {
          EXPECT_NEAR(p.x, q.x, 1e-3) << when << ", block " << k << " corner " << i;
          EXPECT_NEAR(p.y, q.y, 1e-3) << when << ", block " << k << " corner " << i;
          EXPECT_NEAR(p.z, q.z, 1e-3) << when << ", block " << k << " corner " << i;
        }
  };
  struct Case {
    std::uint32_t count;
    double angle;
    XPoint3 pivot;
  };
  // The pivot beside the wall on either side, between its end faces, or beyond its end, on its axis.
  const Case cases[] = {{2, 30, {250000, -300000, 0}}, {3, 30, {250000, -300000, 0}},
                        {3, -45, {250000, -300000, 0}}, {3, 90, {250000, -300000, 0}},
                        {3, 30, {250000, 300000, 0}},   {3, 30, {600000, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " blocks of " << c.angle << " degrees about " << c.pivot.x << " "
                                    << c.pivot.y);
    ToolHarness::TearDown();
    // The base class's SetUp is called directly so that the small default wall is not made; rot
    // therefore has to be fetched again by hand.
    ToolHarness::SetUp();
    rot = doc->GetPreferences()->fRotParam;
    GardeHistoriques(true);
    doc->GetPreferences()->fPrefSnap->fAutoHist = 1;
    // The widening is set for command 1007 further down: the other wall's end at x = -100000 moves
    // by 30000 to -70000.
    doc->GetPreferences()->fElargirBlocParam->fWidening.Set(30000);
    wall = AjouteMur(Base(), XPoint3(100000, 0, 0), XPoint3(400000, 0, 0), 20000, 250000);
    const std::uint32_t other =
        AjouteMur(Base(), XPoint3(-400000, 400000, 0), XPoint3(-100000, 400000, 0), 20000, 250000);
    rot->fAngle.SetAngleDegres(c.angle);
    rot->fCount.Set(c.count);
    ASSERT_EQ(Cmd(11018), kCmdDone);
    ClickAt(c.pivot);
    ClickAt(XPoint3(250000, 0, 0));
    // The chain's blocks, looked up again after each change since replays move records.
    const auto chaine = [&] {
      std::vector<ElemBase*> blocs;
      for (ElemBase* e : DeType(elemtype::kBloc))
        if (e->GetID() != other)
          blocs.push_back(e);
      return blocs;
    };
    ASSERT_EQ(chaine().size(), c.count);
    ASSERT_EQ(DeType(elemtype::kRaccordL).size(), c.count - 1);
    Base().Unlock();
    const auto made = coins(chaine());
    for (const Corners& k : made)
      EXPECT_GT((k.bas[1] - k.bas[0]).Norme(), 100000) << "the mitres leave every block most of its length";

    ASSERT_EQ(Base().ExecuteAllHistorique(1), 0);
    memes(made, coins(chaine()), "after a whole replay");

    Cmd(9998);
    ASSERT_EQ(Cmd(1007), kCmdDone);
    ClickAt(XPoint3(-100100, 400000, 0));
    const double end = static_cast<Bloc*>(Base().GetElem(other))->StoredBas(1).x;
    Base().Unlock();
    EXPECT_NEAR(end, -70000, 1e-6) << "the unrelated wall was lengthened";
    memes(made, coins(chaine()), "after an unrelated change");
  }
}

TEST(PtIsEntre2Plan, StrictlyBehindBothPlanes)
{
  XPlan a(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0));
  XPlan b(XPoint3(10, 0, 0), XVecteur3(1, 0, 0));
  struct Case {
    XPoint3 p;
    bool between;
  };
  // The normals point outward, -x at x = 0 and +x at x = 10, so a point between the planes is
  // behind both. Points lying on a plane, x = 0 and x = 10 here, count as outside.
  const Case cases[] = {{{5, 3, 0}, true}, {{0, 3, 0}, false}, {{10, 0, 7}, false}, {{-1, 0, 0}, false},
                        {{11, 0, 0}, false}};
  for (Case c : cases)
    EXPECT_EQ(PtIsEntre2Plan(c.p, a, b), c.between) << c.p.x;
}

}  // namespace
}  // namespace kuvtest
