// How many undo steps a tool's gesture takes: one for a change, none for a gesture that changes
// nothing; the step taken undoes and redoes exactly.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"

#include <functional>
#include <vector>

namespace kuvtest {
namespace {

// Runs a table of gestures twice, with and without histories, and compares the database before and
// after each. For every case the application is rebuilt, the scene drawn, the selection flagged
// and the pointer moved, all before the first snapshot; then come the command and its clicks. A
// case that changes something must add one undo level and match the snapshots' bytes through undo
// and redo; the others must leave bytes, undo levels and redo count alone.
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
    // The selection a document command works on, in ids.
    std::vector<std::uint32_t> selected;
    std::uint32_t depth;
  };
  // The scenes call Base() when they run, not when they are defined, so they draw in the document
  // rebuilt for the case.
  const auto corner = [this] {
    AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    AjouteMur(Base(), XPoint3(200, 40, 0), XPoint3(200, 300, 0), 20, 250);
  };
  const auto parallel = [this] {
    AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    AjouteMur(Base(), XPoint3(-200, 100, 0), XPoint3(200, 100, 0), 20, 250);
  };
  // Two 4 m walls 20 cm thick and 2.5 m high, 1 m apart, their base at height z.
  const auto walls = [this](double z) {
    // z is captured by value because the returned function outlives this call. With z = -100000 a
    // wall reaches up to 150000 and crosses the plane z = 0; with z = 100000 it starts above it.
    return [this, z] {
      AjouteMur(Base(), XPoint3(-200000, 0, z), XPoint3(200000, 0, z), 20000, 250000);
      AjouteMur(Base(), XPoint3(-200000, 100000, z), XPoint3(200000, 100000, z), 20000, 250000);
    };
  };
  // Two 4 m segments: meeting at a corner, and parallel 1 m apart.
  const auto segmentCorner = [this] {
    // The two do not touch: the first ends at x = 200000 and the second starts at (250000, 10000).
    // Their lines meet at (250000, 0), beyond the ends of both.
    AddSegment(XPoint3(-200000, 0, 0), XPoint3(200000, 0, 0));
    AddSegment(XPoint3(250000, 10000, 0), XPoint3(250000, 300000, 0));
  };
  const auto segmentsParallel = [this] {
    AddSegment(XPoint3(-200000, 0, 0), XPoint3(200000, 0, 0));
    AddSegment(XPoint3(-200000, 100000, 0), XPoint3(200000, 100000, 0));
  };
  const Case cases[] = {
      {"L junction at a corner", corner, 330, {{195, -5}, {195, 45}}, {}, 1},
      {"L junction of parallel walls", parallel, 330, {{0, 9}, {0, 91}}, {}, 0},
      {"T junction of parallel walls", parallel, 331, {{0, 9}, {0, 91}}, {}, 0},
      {"butt junction of parallel walls apart", parallel, 332, {{0, 9}, {0, 91}}, {}, 0},
      {"L junction of segments at a corner", segmentCorner, 1211, {{150000, 0}, {250000, 50000}}, {}, 1},
      {"T junction of segments at a corner", segmentCorner, 1210, {{150000, 0}, {250000, 50000}}, {}, 1},
      {"L junction of parallel segments", segmentsParallel, 1211, {{150000, 0}, {150000, 100000}}, {}, 0},
      {"T junction of parallel segments", segmentsParallel, 1210, {{150000, 0}, {150000, 100000}}, {}, 0},
      {"cut across a wall", walls(0), 23000, {{0, 0}}, {}, 1},
      {"cut across nothing", walls(0), 23000, {{0, 50000}}, {}, 0},
      {"cut parallel to a face", walls(0), 23001, {{190000, 0}}, {}, 1},
      {"cut of a wall by the working plane through it", walls(-100000), 23002, {{0, 0}}, {}, 1},
      {"cut of a wall by the working plane below it", walls(100000), 23002, {{0, 0}}, {}, 0},
      {"cut along a line through two walls", walls(0), 23010, {{0, -50000}, {0, 150000}}, {}, 1},
      {"cut along a line through no wall", walls(0), 23010, {{0, 30000}, {100000, 30000}}, {}, 0},
      {"cut of the selection, both walls crossed", walls(-100000), 23003, {}, {1, 2}, 1},
      {"cut of the selection, no wall crossed", walls(100000), 23003, {}, {1, 2}, 0},
  };
  for (bool histories : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (histories ? ", histories on" : ", histories off"));
      // gtest has already run SetUp for this test, so the harness is taken down first; the
      // TearDown gtest runs at the end matches the last SetUp of the loop.
      ToolHarness::TearDown();
      SetUp();
      GardeHistoriques(histories);
      c.scene();
      // A new database hands out ids from 1, so 1 and 2 are the walls the scene has just added.
      // Flagging them before the snapshot keeps the selection out of the comparison.
      for (std::uint32_t id : c.selected)
        Base().GetElem(id)->FlagON(elemflag::kSelected);
      Base().Unlock();
      // Moving before the snapshot keeps anything the pointer search stores in the records from
      // being taken for a change by the command.
      Move(-150, -150);
      const EtatBase before = Etat();
      const std::uint32_t redo = Base().GetRedoCount();
      ASSERT_EQ(Cmd(c.command), kCmdDone);
      for (const auto& [x, y] : c.clicks)
        ClickAt(XPoint3(x, y, 0));
      const EtatBase after = Etat();
      EXPECT_EQ(after.undoLevels, before.undoLevels + c.depth);
      EXPECT_FALSE(Base().IsLocked());
      if (c.depth == 0) {
        EXPECT_EQ(after.hash, before.hash) << "nothing changed";
        EXPECT_EQ(Base().GetRedoCount(), redo);
        // There is no step to take back here; an Undo would act on something older than the
        // gesture.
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
