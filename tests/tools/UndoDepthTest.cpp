// How many undo steps a wall junction takes: one for a change, none for a junction that cannot be
// made; the step taken undoes and redoes exactly.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"

#include <functional>
#include <vector>

namespace kuvtest {
namespace {

class UndoDepthTest : public ToolHarness {
protected:
  MaillagesDeFace meshes;
};

TEST_F(UndoDepthTest, AChangeTakesOneStepAndAGestureThatChangesNothingTakesNone)
{
  struct Case {
    const char* name;
    std::function<void()> scene;
    std::int16_t command;
    std::vector<std::pair<double, double>> clicks;
    std::uint32_t depth;
  };
  const auto corner = [this] {
    AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    AjouteMur(Base(), XPoint3(200, 40, 0), XPoint3(200, 300, 0), 20, 250);
  };
  const auto parallel = [this] {
    AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    AjouteMur(Base(), XPoint3(-200, 100, 0), XPoint3(200, 100, 0), 20, 250);
  };
  const Case cases[] = {
      {"L junction at a corner", corner, 330, {{195, -5}, {195, 45}}, 1},
      {"L junction of parallel walls", parallel, 330, {{0, 9}, {0, 91}}, 0},
      {"T junction of parallel walls", parallel, 331, {{0, 9}, {0, 91}}, 0},
      {"butt junction of parallel walls apart", parallel, 332, {{0, 9}, {0, 91}}, 0},
  };
  for (bool histories : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (histories ? ", histories on" : ", histories off"));
      ToolHarness::TearDown();
      SetUp();
      GardeHistoriques(histories);
      c.scene();
      Move(-150, -150);
      ASSERT_EQ(Cmd(c.command), kCmdDone);
      const EtatBase before = Etat();
      const std::uint32_t redo = Base().GetRedoCount();
      for (const auto& [x, y] : c.clicks)
        ClickAt(XPoint3(x, y, 0));
      const EtatBase after = Etat();
      EXPECT_EQ(after.undoLevels, before.undoLevels + c.depth);
      EXPECT_FALSE(Base().IsLocked());
      if (c.depth == 0) {
        EXPECT_EQ(after.hash, before.hash) << "nothing changed";
        EXPECT_EQ(Base().GetRedoCount(), redo);
        continue;
      }
      EXPECT_NE(after.hash, before.hash);
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << "one undo takes the whole change back";
      EXPECT_EQ(Base().GetRedoCount(), 1u);
      Base().Redo(doc);
      EXPECT_EQ(Etat().hash, after.hash) << "redo gives it back";
    }
  }
}

}  // namespace
}  // namespace kuvtest
