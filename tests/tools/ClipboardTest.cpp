// The clipboard through the document's Edit commands: walls with an opening and a junction copied,
// cut and pasted with their relations re-linked, each paste one undo step, and Paste offered only
// once something was copied.
#include "OuvToolsFixture.h"
#include "WallFixtures.h"

#include "elements/building/Raccord.h"
#include "platform/framework/Menus.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace kuvtest {
namespace {

class ClipboardTest : public OuvToolsFixture {
protected:
  // Wall A along x from the origin to 10 m with an opening at 4 to 5 m, wall B up from A's far end
  // joined to A by an L junction, and wall C apart: all 20 cm thick and 2.5 m high.
  void ThreeWalls()
  {
    a = AjouteMur(Base(), XPoint3(0, 0, 0), XPoint3(1000000, 0, 0), 20000, 250000);
    b = AjouteMur(Base(), XPoint3(1000000, 20000, 0), XPoint3(1000000, 1000000, 0), 20000, 250000);
    AjouteMur(Base(), XPoint3(0, 500000, 0), XPoint3(500000, 500000, 0), 20000, 250000);
    AddOuv(a, 400000, 500000, -10000, 10000, 80000, 200000);
    Move(-50000, -50000);
    ASSERT_EQ(Cmd(330), kCmdDone);
    ClickAt(XPoint3(999500, -9500, 0));
    ClickAt(XPoint3(990500, 20500, 0));
    ASSERT_EQ(Alive(elemtype::kRaccordL).size(), 1u) << "the L junction between A and B";
  }
  std::vector<ElemBase*> Alive(std::uint32_t type)
  {
    std::vector<ElemBase*> found;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == type && !e->Is(elemflag::kKilled))
        found.push_back(e);
    Base().Unlock();
    return found;
  }
  std::set<std::uint32_t> Ids(std::uint32_t type)
  {
    std::set<std::uint32_t> ids;
    for (ElemBase* e : Alive(type))
      ids.insert(e->GetID());
    return ids;
  }
  // The walls' boxes, rounded to the unit, in a fixed order.
  std::vector<std::vector<long>> WallBoxes()
  {
    std::vector<std::vector<long>> boxes;
    for (ElemBase* e : Alive(elemtype::kBloc)) {
      XPoint3 low;
      XPoint3 high;
      e->GetEncombrement(&low, &high);
      boxes.push_back({std::lround(low.x), std::lround(low.y), std::lround(low.z), std::lround(high.x),
                       std::lround(high.y), std::lround(high.z)});
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
  }
  bool PasteEnabled()
  {
    application->SetupTheMenus();
    return platform::IsCommandEnabled(105);
  }

  std::uint32_t a = 0;
  std::uint32_t b = 0;
  MaillagesDeFace meshes;
};

TEST_F(ClipboardTest, CopyPasteDoublesWallsWithTheirOpeningAndJunctionAndOneUndoTakesItBack)
{
  ThreeWalls();
  EXPECT_FALSE(PasteEnabled()) << "nothing copied yet";
  const std::set<std::uint32_t> walls = Ids(elemtype::kBloc);
  ASSERT_EQ(walls.size(), 3u);
  ASSERT_EQ(Cmd(110), kCmdDone);
  ASSERT_EQ(Cmd(104), kCmdDone);
  EXPECT_EQ(Alive(elemtype::kBloc).size(), 3u) << "Copy leaves the model as it was";
  EXPECT_TRUE(PasteEnabled());
  const std::uint32_t levels = Etat().undoLevels;

  ASSERT_EQ(Cmd(105), kCmdDone);
  EXPECT_EQ(Alive(elemtype::kBloc).size(), 6u);
  const std::vector<ElemBase*> openings = Alive(elemtype::kOuv);
  const std::vector<ElemBase*> junctions = Alive(elemtype::kRaccordL);
  ASSERT_EQ(openings.size(), 2u);
  ASSERT_EQ(junctions.size(), 1u + 1u);
  const std::set<std::uint32_t> all = Ids(elemtype::kBloc);
  auto pasted = [&](std::uint32_t id) { return all.contains(id) && !walls.contains(id); };
  const ElemBase* newOpening = openings[0]->GetID() > openings[1]->GetID() ? openings[0] : openings[1];
  EXPECT_TRUE(pasted(newOpening->GetIDPere())) << "the pasted opening stands in a pasted wall";
  const ElemBase* newJunction = junctions[0]->GetID() > junctions[1]->GetID() ? junctions[0] : junctions[1];
  EXPECT_TRUE(pasted(newJunction->GetIDPere()) && pasted(newJunction->GetIDMere()))
      << "the pasted junction joins the pasted walls, not the originals";
  EXPECT_EQ(Etat().undoLevels, levels + 1) << "one undo step";

  Base().Undo(doc);
  EXPECT_EQ(Ids(elemtype::kBloc), walls);
  EXPECT_EQ(Alive(elemtype::kOuv).size(), 1u);
  EXPECT_EQ(Alive(elemtype::kRaccordL).size(), 1u);
}

TEST_F(ClipboardTest, CutEmptiesTheModelAndPasteBringsBackTheSameGeometry)
{
  ThreeWalls();
  const std::vector<std::vector<long>> before = WallBoxes();
  ASSERT_EQ(Cmd(110), kCmdDone);
  ASSERT_EQ(Cmd(103), kCmdDone);
  EXPECT_TRUE(Alive(elemtype::kBloc).empty());
  EXPECT_TRUE(Alive(elemtype::kOuv).empty());
  ASSERT_EQ(Cmd(105), kCmdDone);
  EXPECT_EQ(WallBoxes(), before);
  EXPECT_EQ(Alive(elemtype::kOuv).size(), 1u);
  EXPECT_EQ(Alive(elemtype::kRaccordL).size(), 1u);
}

TEST_F(ClipboardTest, CopyWithNothingSelectedKeepsWhatTheClipboardHeld)
{
  ThreeWalls();
  ASSERT_EQ(Cmd(110), kCmdDone);
  ASSERT_EQ(Cmd(104), kCmdDone);
  ASSERT_EQ(Cmd(318), kCmdDone);
  ASSERT_EQ(Cmd(104), kCmdDone);
  EXPECT_TRUE(PasteEnabled());
  ASSERT_EQ(Cmd(105), kCmdDone);
  EXPECT_EQ(Alive(elemtype::kBloc).size(), 6u);
}

}  // namespace
}  // namespace kuvtest
