// Cutting by a plane driven through the document: across a wall, parallel to a face, along a line
// through two walls, and the selection by the working plane with its count.
#include "OuvToolsFixture.h"

#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Segment3.h"
#include "tools/FoncCouper.h"

#include <new>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

// Drives the cutting commands on walls laid along x, so that a cut shows up as a change in their x
// extents. The tests place walls, run a command with its clicks or with a selection, and compare
// what Murs returns; the selection tests also read the count from the status line through
// DernierTexte. Flag 0x1 marks a record as selected, and it has to be set before the selection cut
// runs.
class CouperToolsTest : public OuvToolsFixture {
protected:
  // The x extents of the live wall blocks, in id order.
  std::vector<std::pair<double, double>> Murs()
  {
    // Only plain extents are returned, so the base can be unlocked before the caller reads them.
    // Records with a non-zero GetDeces are skipped, which keeps deleted walls out of the counts.
    std::vector<std::pair<double, double>> out;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
      ElemBase* e = Base().GetElem(id);
      if (e != nullptr && e->GetType() == elemtype::kBloc && e->GetDeces() == 0) {
        const Boite b = BoiteDe(*static_cast<Bloc*>(e));
        out.emplace_back(b.min.x, b.max.x);
      }
    }
    Base().Unlock();
    return out;
  }
  // The last text written into the status line through the message server.
  std::string DernierTexte() const
  {
    return dialogs->statusTexts.empty() ? std::string() : dialogs->statusTexts.back();
  }
};

TEST_F(CouperToolsTest, Across23000_TwoPartsMeetingAtTheClickAndTheOpeningCopiedIntoBoth)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  // The opening spans x = -50 to 50 and so straddles the cut at x = 0. Both parts receive a copy,
  // and each copy keeps the full width of 100 although only half of it lies within its part.
  AddOuv(wall, -50, 50, -10, 10, 80, 200);
  ASSERT_EQ(Cmd(23000), kCmdDone);
  // Read after the command has started, so the later comparison sees only the undo levels added by
  // the click.
  const std::uint32_t levels = Base().GetUndoLevels();
  ClickAt(XPoint3(0, 0, 0));
  const auto walls = Murs();
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_NEAR(walls[0].first, -200, 1e-6) << "the first part keeps the end opposite to face 1";
  EXPECT_NEAR(walls[0].second, 0, 1e-6);
  EXPECT_NEAR(walls[1].first, 0, 1e-6);
  EXPECT_NEAR(walls[1].second, 200, 1e-6);
  std::uint32_t openings = 0;
  for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
    ElemBase* e = Base().GetElem(id);
    if (e != nullptr && e->GetType() == elemtype::kOuv && e->GetDeces() == 0) {
      ++openings;
      EXPECT_NEAR(BoiteDe(*static_cast<Ouv*>(e)).max.x - BoiteDe(*static_cast<Ouv*>(e)).min.x, 100, 1e-6)
          << "each copy keeps the whole opening";
    }
  }
  Base().Unlock();
  EXPECT_EQ(openings, 2u);
  EXPECT_GT(Base().GetUndoLevels(), levels);
  Base().Undo(doc);
  EXPECT_EQ(Murs().size(), 1u) << "one undo takes the cut back";
}

TEST_F(CouperToolsTest, Parallel23001_TheCutDistanceFromTheNearestFaceTowardTheClick)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  doc->GetPreferences()->fRaccordParam->fCut.Set(50);
  ASSERT_EQ(Cmd(23001), kCmdDone);
  // The click at x = 195 is nearest to the end face at x = 200. The cut lies 50 from that face on
  // the click's side, at x = 150.
  ClickAt(XPoint3(195, 0, 0));
  const auto walls = Murs();
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_NEAR(walls[0].second, 150, 1e-6);
  EXPECT_NEAR(walls[1].first, 150, 1e-6);
}

TEST_F(CouperToolsTest, Line23010_CutsBothWallsItCrosses)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  AddWall(-200, 200, 90, 110, 0, 250);
  ASSERT_EQ(Cmd(23010), kCmdDone);
  // The line at x = 20 runs from y = -50 to 150 and passes through both walls, at y = -10 to 10
  // and 90 to 110. Each part must then have one end at x = 20.
  ClickAt(XPoint3(20, -50, 0));
  ClickAt(XPoint3(20, 150, 0));
  const auto walls = Murs();
  ASSERT_EQ(walls.size(), 4u);
  for (const auto& w : walls)
    EXPECT_TRUE(std::abs(w.first - 20) < 1e-6 || std::abs(w.second - 20) < 1e-6);
}

TEST_F(CouperToolsTest, Selection23003_CutsTheSelectedWallsTheWorkingPlaneCrosses)
{
  // The walls are 250 high, so those based at -100 reach up to 150 and cross z = 0, while the one
  // based at 50 stays above it. Two walls become four parts and the third stays whole: five.
  for (double z0 : {-100.0, -100.0, 50.0}) {
    AddWall(-200, 200, 300 * z0, 300 * z0 + 20, z0, z0 + 250);
  }
  for (std::uint32_t id = 1; id <= 3; ++id)
    Base().GetElem(id)->FlagON(0x1);
  Base().Unlock();
  CouperElement(*doc);
  EXPECT_EQ(Murs().size(), 5u) << "two walls crossed by the working plane, one beside it";
  EXPECT_EQ(DernierTexte(), "2 of 3 selected elements cut by the working plane.");
  Base().Undo(doc);
  EXPECT_EQ(Murs().size(), 3u);
  // Nothing selects the walls again after the undo, so this second cut relies on the selection
  // flags coming back with them.
  ASSERT_EQ(Cmd(23003), kCmdDone) << "the command runs the same cut";
  EXPECT_EQ(Murs().size(), 5u);
}

TEST_F(CouperToolsTest, Selection23003_CountsOnlyWallBlocksAndSaysHowManyWereCut)
{
  struct Case {
    const char* name;
    std::vector<double> bases;
    std::string status;
  };
  // Each wall 250 high from its base; the working plane is z = 0. A selected segment is no wall
  // block: it is neither cut nor counted.
  const Case cases[] = {
      {"all crossed", {-100, -100}, "2 selected elements cut by the working plane."},
      {"none crossed", {50, 60, 70}, "0 of 3 selected elements cut by the working plane."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Base().Unlock();
    const std::uint32_t first = Base().GetNbElem() + 1;
    // The distance in y grows with the number of records, so the walls of one case overlap neither
    // each other nor those left by the case before.
    for (double z0 : c.bases)
      AddWall(-200, 200, 300 * (Base().GetNbElem() + 1), 300 * (Base().GetNbElem() + 1) + 20, z0, z0 + 250);
    XPoint3 a(0, -500, 0);
    XPoint3 b(100, -500, 0);
    // The segment is built in place in storage obtained from the base and then registered there,
    // so the test must not delete it.
    auto* s = new (Base().GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &Base(), nullptr);
    Base().AjouterElement(s, 0, 0);
    Base().Unlock();
    for (std::uint32_t id = first; id <= Base().GetNbElem(); ++id)
      Base().GetElem(id)->FlagON(0x1);
    Base().Unlock();
    ASSERT_EQ(Cmd(23003), kCmdDone);
    EXPECT_EQ(DernierTexte(), c.status);
    // Clears the whole selection; otherwise walls left from the first case would be counted in the
    // second.
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id))
        e->FlagOFF(0x1);
    Base().Unlock();
  }
}

}  // namespace
}  // namespace kuvtest
