// The wall-block tools driven through the document: corners against an independent computation,
// record sizes with and without histories, the parameter swaps, three-way nodes and the pick-up.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "foundation/XPlan.h"
#include "tools/FoncBloc.h"

#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

// The fixture's settings pointer aims at the document's own block preferences, so a value a test
// writes there is what the tools read, and what a tool changes can be read back through it. The
// tests that look at stored blocks call Base().Unlock() when they are done and use no block
// pointer after that.
class WallToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    // The harness goes first, because the next line already needs doc.
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fBlocParam;
  }
  // The cast is unchecked, so the id must be that of a block. Ids count from 1: the first element
  // made is BlocN(1), and the one made after `before` elements is BlocN(before + 1).
  Bloc* BlocN(std::uint32_t id) { return static_cast<Bloc*>(Base().GetElem(id)); }
  // The tolerance holds for each axis on its own, not for the distance. The tests are written as
  // <=, so a coordinate that is not a number fails. Returning an AssertionResult lets a failure
  // print both points.
  static ::testing::AssertionResult Near(const XPoint3& got, const XPoint3& want, double tol = 1e-6)
  {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
  }
  BlocParam* settings = nullptr;
};

TEST_F(WallToolsTest, FourCorners1003_RisesFromTheClicksByBaseAndHeight)
{
  settings->fBase.Set(1000);
  settings->fHeight.Set(250000);
  ASSERT_EQ(Cmd(1003), kCmdDone);
  const double xs[4][2] = {{-100, -50}, {100, -50}, {100, 50}, {-100, 50}};
  std::vector<XPoint3> clicks;
  for (const auto& c : xs) {
    Click(c[0], c[1]);
    clicks.push_back(At(c[0], c[1]));
  }
  ASSERT_EQ(Base().GetNbElem(), 1u);
  Bloc* block = BlocN(1);
  ASSERT_NE(block, nullptr);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(block->StoredBas(i), clicks[i] + XVecteur3(0, 0, 1000))) << i;
    // The top is the click raised by base plus height: 1000 + 250000 = 251000.
    EXPECT_TRUE(Near(block->StoredHaut(i), clicks[i] + XVecteur3(0, 0, 251000))) << i;
  }
  Base().Unlock();
  EXPECT_FALSE(Base().IsLocked());
  EXPECT_EQ(Tool()->GetNbClics(), 0) << "the tool waits for the next block";
}

TEST_F(WallToolsTest, FourCorners1024_BottomOnTheWorkingPlaneTopInThePlaneOfTheClicks)
{
  ASSERT_EQ(Cmd(1024), kCmdDone);
  // Base and height are not set in this test, because the clicks carry the height themselves: the
  // first one, (0, 0, 300), must give a bottom corner at (0, 0, 0) and a top corner at (0, 0,
  // 300).
  const XPoint3 clicks[4] = {{0, 0, 300}, {1000, 0, 300}, {1000, 500, 300}, {0, 500, 300}};
  for (const XPoint3& p : clicks)
    ClickAt(p);
  ASSERT_EQ(Base().GetNbElem(), 1u);
  Bloc* block = BlocN(1);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(block->StoredBas(i), XPoint3(clicks[i].x, clicks[i].y, 0))) << i;
    EXPECT_TRUE(Near(block->StoredHaut(i), clicks[i])) << i;
  }
  Base().Unlock();
}

TEST_F(WallToolsTest, RecordSizes_OwnSizeOrOwnSizePlusTheHistoryOfTheCommand)
{
  // The counts are those of the history, not of the clicks: 1004 takes two clicks but stores three
  // points, the third being the working-plane normal that the next test reads.
  struct Case {
    std::int16_t command;
    std::uint32_t points;
    std::uint32_t params;
  };
  const Case cases[] = {{1003, 5, 3}, {1024, 6, 1}, {1004, 3, 7}, {1012, 3, 7}, {1005, 2, 8}};
  const XPoint3 clicks[4] = {{0, 0, 300}, {1000, 0, 300}, {1000, 500, 300}, {0, 500, 300}};
  settings->fAngle.SetAngleDegres(0);
  // Both passes add to the same base, so ten blocks pile up and each is found through the count
  // taken just before its clicks.
  for (bool keep : {false, true}) {
    for (const Case& c : cases) {
      GardeHistoriques(keep);
      ASSERT_EQ(Cmd(c.command), kCmdDone);
      const std::uint32_t before = Base().GetNbElem();
      // The number of clicks is asked of the tool that Cmd has just started, and it may not exceed
      // the four points in `clicks`.
      const int needed = Tool()->GetNbClicsMax();
      for (int i = 0; i < needed; ++i)
        ClickAt(clicks[i]);
      ASSERT_EQ(Base().GetNbElem(), before + 1) << c.command;
      ElemBase* e = Base().GetElem(before + 1);
      // For 1003 this is sizeof(Bloc) alone without histories, and sizeof(Bloc) + Taille(5, 3)
      // with them.
      const std::uint32_t expected =
          std::uint32_t(sizeof(Bloc) + (keep ? Historique::Taille(c.points, c.params) : 0));
      EXPECT_EQ(e->GetTaille(), expected) << c.command << (keep ? " with history" : "");
      // The 0x4000 flag has to agree with the size: set when a history was kept, clear otherwise.
      EXPECT_EQ(e->Is(0x4000), keep) << c.command;
      if (keep) {
        Historique* h = nullptr;
        ASSERT_EQ(e->GetHistorique(&h), 0);
        EXPECT_EQ(h->GetNumFonction(), std::uint32_t(c.command));
        EXPECT_EQ(h->GetNbPntC(), c.points);
        EXPECT_EQ(h->GetNbParam(), c.params);
      }
      Base().Unlock();
    }
  }
}

TEST_F(WallToolsTest, History1004_StoresTheSettingsInTheirOrder)
{
  GardeHistoriques(true);
  settings->fWidth.Set(20000);
  settings->fBase.Set(-500);
  settings->fHeight.Set(270000);
  settings->fAlignment = 3;
  settings->fLength.Set(100000);
  settings->fVert = 1;
  ASSERT_EQ(Cmd(1004), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(300000, 0, 0));
  ASSERT_EQ(Base().GetNbElem(), 1u);
  Historique* h = nullptr;
  ASSERT_EQ(Base().GetElem(1)->GetHistorique(&h), 0);
  // Width, base, height, alignment, length and fVert, in that order, then a seventh value that
  // stays 0 with these settings. The six differ from one another, so two swapped slots would show.
  const double expected[7] = {20000, -500, 270000, 3, 100000, 1, 0};
  for (std::uint32_t j = 0; j < 7; ++j) {
    double v = 0;
    // Parameters are numbered from 1, hence j + 1.
    ASSERT_EQ(h->GetParam(&v, j + 1), 0);
    EXPECT_NEAR(v, expected[j], 1e-9) << "parameter " << j + 1;
  }
  XVecteur3 normal;
  // Slots 1 and 2 belong to the two clicks, so the normal comes third.
  ASSERT_EQ(h->GetVec(&normal, 3, &Base()), 0);
  EXPECT_TRUE(Near(XPoint3(normal.x, normal.y, normal.z), XPoint3(0, 0, 1000))) << "the working-plane normal rescaled to 1000";
  Base().Unlock();
}

TEST_F(WallToolsTest, History1005_StoresTheAnchorAndPlacesTheClickByIt)
{
  GardeHistoriques(true);
  settings->fInsertionPoint.Set(11);
  settings->fAngle.SetAngleDegres(0);
  ASSERT_EQ(Cmd(1005), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ASSERT_EQ(Base().GetNbElem(), 1u);
  Historique* h = nullptr;
  ASSERT_EQ(Base().GetElem(1)->GetHistorique(&h), 0);
  double anchor = 0;
  double orientation = 0;
  h->GetParam(&anchor, 4);
  h->GetParam(&orientation, 6);
  EXPECT_EQ(anchor, 11);
  EXPECT_EQ(orientation, 0);
  Bloc* block = BlocN(1);
  // Corners 0 and 3 bound the start face and corner 1 lies at the far end, so half the way from 0
  // to 3 is the middle of that face at the bottom.
  const XPoint3 startMiddle = block->StoredBas(0) + (block->StoredBas(3) - block->StoredBas(0)) * 0.5;
  EXPECT_TRUE(Near(startMiddle, XPoint3(0, 0, 0))) << "anchor 11: the click is the middle of the start face";
  Base().Unlock();
}

TEST_F(WallToolsTest, SetSizeWall1005_CommitsAtEveryOrientation)
{
  // With the engine's plane tolerance as launched, and as left when its work zone cannot be made.
  const double launched = XPlan::fEcart;
  settings->fInsertionPoint.Set(20);
  settings->fLength.Set(400000);
  settings->fWidth.Set(20000);
  for (const double ecart : {launched, 0.0}) {
    for (const double degrees : {0.0, 30.0, 45.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, plane tolerance " << ecart);
      XPlan::InitEcart(ecart);
      settings->fAngle.SetAngleDegres(degrees);
      ASSERT_EQ(Cmd(1005), kCmdDone);
      const std::uint32_t before = Base().GetNbElem();
      ClickAt(XPoint3(0, 0, 0));
      ASSERT_EQ(Base().GetNbElem(), before + 1);
      Bloc* block = BlocN(before + 1);
      const double a = degrees * kPi / 180;
      // Half the length along the wall's direction. At 90 degrees it is (0, 200000, 0) up to
      // rounding, and the side from corner 0 to corner 1 must be twice that, (0, 400000, 0).
      const XPoint3 along(200000 * std::cos(a), 200000 * std::sin(a), 0);
      const XVecteur3 axis = block->StoredBas(1) - block->StoredBas(0);
      EXPECT_TRUE(Near(XPoint3(axis.x, axis.y, axis.z), XPoint3(2 * along.x, 2 * along.y, 0)));
      // Corners 0 and 2 are opposite, so the middle of their diagonal is the centre of the bottom.
      const XPoint3 centre = block->StoredBas(0) + (block->StoredBas(2) - block->StoredBas(0)) * 0.5;
      EXPECT_TRUE(Near(centre, XPoint3(0, 0, 0))) << "anchor 20: the click is the centre of the bottom";
      Base().Unlock();
    }
  }
  // The tolerance is static and outlives the test, so the launched value is put back for the tests
  // that run after it in this process.
  XPlan::InitEcart(launched);
}

TEST_F(WallToolsTest, AxisWalls_CentredOrFromTheFirstClick)
{
  settings->fLength.Set(100000);
  settings->fWidth.Set(20000);
  settings->fAlignment = 2;
  struct Case {
    std::int16_t command;
    double start;
    double end;
  };
  // The clicks are 300000 apart and the length is 100000. 1004 centres the wall on their middle,
  // 150000, giving 100000 to 200000; 1012 starts it at the first click, giving 0 to 100000.
  const Case cases[] = {{1004, 100000, 200000}, {1012, 0, 100000}};
  for (const Case& c : cases) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    const std::uint32_t before = Base().GetNbElem();
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(300000, 0, 0));
    ASSERT_EQ(Base().GetNbElem(), before + 1) << c.command;
    Bloc* block = BlocN(before + 1);
    // With alignment 2 the 20000 width is split evenly about the axis, so corners 0 and 1 lie at y
    // = 10000 and corner 2 at y = -10000.
    EXPECT_TRUE(Near(block->StoredBas(0), XPoint3(c.start, 10000, 0))) << c.command;
    EXPECT_TRUE(Near(block->StoredBas(1), XPoint3(c.end, 10000, 0))) << c.command;
    EXPECT_TRUE(Near(block->StoredBas(2), XPoint3(c.end, -10000, 0))) << c.command;
    Base().Unlock();
  }
}

TEST_F(WallToolsTest, DegenerateClicks_CommitNothingAndShowMessage5)
{
  struct Case {
    std::int16_t command;
    std::vector<XPoint3> clicks;
  };
  // Four points on one line enclose no area, and two equal points give a wall no direction.
  const Case cases[] = {
      {1003, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}},
      {1012, {{0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    // Taken after Cmd, so that a difference can only come from the clicks.
    const EtatBase before = Etat();
    for (const XPoint3& p : c.clicks)
      ClickAt(p);
    EXPECT_EQ(Etat(), before) << c.command;
    EXPECT_TRUE(ShowsMessage(5)) << c.command;
    EXPECT_FALSE(Base().IsLocked()) << c.command;
  }
}

TEST_F(WallToolsTest, Swaps_AlignmentAndAnchorCycles)
{
  ASSERT_EQ(Cmd(1012), kCmdDone);
  settings->fAlignment = 1;
  // The alignment cycle has three values: three swaps from 1 lead back to 1, and a fourth gives 2.
  for (int i = 0; i < 3; ++i)
    Tool()->SwapParam1();
  EXPECT_EQ(settings->fAlignment, 1);
  Tool()->SwapParam1();
  EXPECT_EQ(settings->fAlignment, 2);
  settings->fAlignment = 0;
  Tool()->SwapParam1();
  EXPECT_EQ(settings->fAlignment, 0) << "a value off the cycle stays";

  ASSERT_EQ(Cmd(1005), kCmdDone);
  settings->fInsertionPoint.Set(20);
  Tool()->SwapParam2();
  EXPECT_EQ(static_cast<std::int16_t>(settings->fInsertionPoint), 8);
  // SwapParam2 has moved the anchor from 20 to 8. From there eight steps of SwapParam1 visit these
  // values in turn and end on 20 again. Anchor 5, tried below, is not among them and must stay as
  // it is.
  const std::int16_t cycle[] = {2, 9, 1, 3, 11, 0, 10, 20};
  for (std::int16_t expected : cycle) {
    Tool()->SwapParam1();
    EXPECT_EQ(static_cast<std::int16_t>(settings->fInsertionPoint), expected);
  }
  settings->fInsertionPoint.Set(5);
  Tool()->SwapParam1();
  EXPECT_EQ(static_cast<std::int16_t>(settings->fInsertionPoint), 5);
}

TEST_F(WallToolsTest, ThreePoints_ThreeBlocksTileTheTriangleAndOneUndoRemovesThem)
{
  ASSERT_EQ(Cmd(1020), kCmdDone);
  const XPoint3 a(0, 0, 0), b(600, 0, 0), c(0, 300, 0);
  const EtatBase before = Etat();
  ClickAt(a);
  ClickAt(b);
  ClickAt(c);
  ASSERT_EQ(Base().GetNbElem(), 3u);
  // The centroid of the three clicks, here (200, 100, 0). Block i has corner 0 on click i and
  // corner 2 on this point.
  const XPoint3 g((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0);
  const XPoint3 corners[3] = {a, b, c};
  for (std::uint32_t i = 0; i < 3; ++i) {
    Bloc* block = BlocN(i + 1);
    EXPECT_TRUE(Near(block->StoredBas(0), corners[i])) << i;
    EXPECT_TRUE(Near(block->StoredBas(2), g)) << "every block meets the centroid " << i;
  }
  Base().Unlock();
  Base().Undo(doc);
  EtatBase after = Etat();
  // Only the hash is compared here, not the whole state as in the degenerate case.
  EXPECT_EQ(after.hash, before.hash) << "one undo takes the whole node away";
}

TEST_F(WallToolsTest, ThreePoints_CollinearMakesNothing_ChainedGoesOnAndSwapsToAFan)
{
  ASSERT_EQ(Cmd(1020), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(100, 0, 0));
  ClickAt(XPoint3(200, 0, 0));
  EXPECT_EQ(Base().GetNbElem(), 0u);

  ASSERT_EQ(Cmd(1022), kCmdDone);
  const XPoint3 p1(0, 0, 0), p2(600, 0, 0), p3(600, 600, 0), p4(0, 600, 0), p5(-600, 0, 0);
  ClickAt(p1);
  ClickAt(p2);
  ClickAt(p3);
  ASSERT_EQ(Base().GetNbElem(), 3u);
  // Two clicks remain after a node, so a single further click completes the next one.
  EXPECT_EQ(Tool()->GetNbClics(), 2);
  ClickAt(p4);
  ASSERT_EQ(Base().GetNbElem(), 6u) << "the next node on (P2, P3, P4)";
  EXPECT_TRUE(Near(BlocN(4)->StoredBas(0), p2));
  Base().Unlock();
  // Without the swap the next node would be on (P3, P4, P5) and block 7 would start at P3. With it
  // the node keeps P2, the first point of the last node.
  Tool()->SwapParam1();
  ClickAt(p5);
  ASSERT_EQ(Base().GetNbElem(), 9u);
  EXPECT_TRUE(Near(BlocN(7)->StoredBas(0), p2)) << "after the swap the node shares the first point";
  Base().Unlock();
}

TEST_F(WallToolsTest, PickUp_TakesWidthHeightAndAttributesButNotTheBase)
{
  settings->fWidth.Set(20000);
  settings->fHeight.Set(270000);
  settings->fAlignment = 1;
  ASSERT_EQ(Cmd(1012), kCmdDone);
  ClickAt(At(-150, 0));
  ClickAt(At(150, 0));
  ASSERT_EQ(Base().GetNbElem(), 1u);
  // Width and height are overwritten first, so 20000 and 270000 can only come back from the picked
  // wall. The base is set to 777 after the wall was made, to show that the pick-up leaves it
  // alone.
  settings->fWidth.Set(1);
  settings->fHeight.Set(1);
  settings->fBase.Set(777);
  ASSERT_EQ(Cmd(1002), kCmdDone);
  Fonction* pickUp = Tool();
  EXPECT_FALSE(pickUp->EstRepetitive());
  Click(0, 0);
  EXPECT_DOUBLE_EQ(settings->fWidth.Get(), 20000);
  EXPECT_DOUBLE_EQ(settings->fHeight.Get(), 270000);
  EXPECT_DOUBLE_EQ(settings->fBase.Get(), 777);
  // After the click pickUp serves only as an address to compare and is not dereferenced, since the
  // one-shot tool has ended.
  EXPECT_NE(Tool(), pickUp) << "the one-shot tool is finished and the wall tool is back";
  EXPECT_FALSE(Base().IsLocked());
}

}  // namespace
}  // namespace kuvtest
