// Undo snapshots of the element records: the ring of four, undo and redo, and failed snapshots.
#include "database/ElementDoubles.h"
#include "foundation/Messages.h"
#include "platform/ScriptedDialogServer.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace elemtest;

namespace {

// What the element records hold: per ID, the ID field and the box x that tests use as a value.
std::vector<std::pair<std::uint32_t, double>> Records(BaseDD& base)
{
  std::vector<std::pair<std::uint32_t, double>> out;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    auto* e = Get<BoxElem>(base, id);
    out.push_back({e->GetID(), e->lo.x});
  }
  base.Unlock();
  return out;
}

// One user edit: a snapshot, then element 1's value changes.
void Edit(BaseDD& base, double value)
{
  ASSERT_EQ(base.ReserveData(), 0);
  Get<BoxElem>(base, 1)->lo.x = value;
  base.Unlock();
}

struct LimitMemory {
  explicit LimitMemory(std::uint64_t bytes) { platform::LimitMemoryForTesting(bytes); }
  ~LimitMemory() { platform::LimitMemoryForTesting(0); }
};

}  // namespace

TEST(UndoTest, FiveEditsKeepFourAndFourUndosBringBackTheStateAfterTheFirst)
{
  TestBase t;
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 0; });
  for (double v : {1, 2, 3, 4, 5})
    Edit(t.base, v);
  EXPECT_EQ(t.base.GetUndoLevels(), 4u);
  const double expected[] = {4, 3, 2, 1};
  for (double v : expected) {
    ASSERT_TRUE(t.base.IsUndoable());
    t.base.Undo(nullptr);
    EXPECT_EQ(Records(t.base)[0].second, v);
  }
  EXPECT_FALSE(t.base.IsUndoable());
  EXPECT_EQ(t.base.GetRedoCount(), 4u);
}

TEST(UndoTest, UndoThenRedoRestoresTheRecordsAndTheirIDs)
{
  TestBase t;
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 10; }, 0, 1);
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 20; }, 0, 1);
  // The third element comes with its own snapshot, as tools add elements.
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 30; }, 0, 1);
  Get<BoxElem>(t.base, 1)->SetIndexGL(0);
  t.base.Unlock();
  const auto before = Records(t.base);
  ASSERT_EQ(before.size(), 3u);

  t.base.Undo(nullptr);
  EXPECT_EQ(Records(t.base), (std::vector<std::pair<std::uint32_t, double>>{{1, 10}, {2, 20}}));
  EXPECT_TRUE(t.base.IsRedoable());
  for (std::uint32_t id = 1; id <= t.base.GetNbElem(); ++id)
    EXPECT_EQ(t.base.GetElem(id)->GetBase(), &t.base);
  t.base.Unlock();

  t.base.Redo(nullptr);
  EXPECT_EQ(Records(t.base), before);
  EXPECT_FALSE(t.base.IsRedoable());
  EXPECT_EQ(t.base.GetElem(3)->GetBase(), &t.base);
  t.base.Unlock();
}

// Every record's bytes, in identifier order.
std::vector<std::vector<unsigned char>> RecordBytes(BaseDD& base)
{
  std::vector<std::vector<unsigned char>> out;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(base.GetElem(id));
    out.emplace_back(bytes, bytes + base.GetElem(id)->GetTaille());
  }
  base.Unlock();
  return out;
}

// Clicks of a tool on a growing model: each adds an element with its snapshot and changes an
// earlier one, while the record block grows and moves under the snapshots that reuse their blocks.
TEST(UndoTest, AfterManyAdditionsEachUndoBringsBackTheEarlierStateByteForByteAndRedoTheLater)
{
  TestBase t;
  std::vector<std::vector<std::vector<unsigned char>>> states;
  for (int i = 1; i <= 600; ++i) {
    states.push_back(RecordBytes(t.base));
    ASSERT_NE(Add<BoxElem>(t.base, [i](BoxElem& e) { e.lo.x = i; }, 0, 1), 0u);
    Get<BoxElem>(t.base, std::uint32_t(i + 1) / 2)->hi.y = -i;
    t.base.Unlock();
  }
  const auto last = RecordBytes(t.base);
  for (std::size_t back = 1; back <= BaseDD::kUndoSlots; ++back) {
    ASSERT_TRUE(t.base.IsUndoable());
    t.base.Undo(nullptr);
    EXPECT_EQ(RecordBytes(t.base), states[states.size() - back]) << back << " undos";
  }
  EXPECT_FALSE(t.base.IsUndoable());
  for (std::size_t forward = BaseDD::kUndoSlots - 1; forward > 0; --forward) {
    t.base.Redo(nullptr);
    EXPECT_EQ(RecordBytes(t.base), states[states.size() - forward]) << forward << " undos left";
  }
  t.base.Redo(nullptr);
  EXPECT_EQ(RecordBytes(t.base), last);
  EXPECT_FALSE(t.base.IsRedoable());
}

TEST(UndoTest, UndoAndRedoWithNothingToDoChangeNothing)
{
  TestBase t;
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 7; });
  const auto before = Records(t.base);
  t.base.Undo(nullptr);
  t.base.Redo(nullptr);
  EXPECT_EQ(Records(t.base), before);
  EXPECT_EQ(t.base.GetUndoLevels(), 0u);
  EXPECT_EQ(t.base.GetRedoCount(), 0u);

  Edit(t.base, 8);
  t.base.Undo(nullptr);
  t.base.Undo(nullptr);  // one step only was kept
  EXPECT_EQ(Records(t.base)[0].second, 7);
  EXPECT_EQ(t.base.GetUndoLevels(), 0u);
  t.base.Redo(nullptr);
  t.base.Redo(nullptr);
  EXPECT_EQ(Records(t.base)[0].second, 8);
  EXPECT_EQ(t.base.GetUndoLevels(), 1u);
  EXPECT_EQ(t.base.GetRedoCount(), 0u);
}

TEST(UndoTest, AnEditAfterAnUndoClearsTheRedoSteps)
{
  TestBase t;
  Add<BoxElem>(t.base);
  Edit(t.base, 1);
  Edit(t.base, 2);
  t.base.Undo(nullptr);
  EXPECT_TRUE(t.base.IsRedoable());
  Edit(t.base, 3);
  EXPECT_FALSE(t.base.IsRedoable());
  t.base.Redo(nullptr);
  EXPECT_EQ(Records(t.base)[0].second, 3);
}

TEST(UndoTest, UndoIsHeldWhileTheHoldByteIsSetAndAbsentWithoutUndo)
{
  TestBase t;
  Add<BoxElem>(t.base);
  t.base.SetUndoHold(1);
  EXPECT_EQ(t.base.ReserveData(), 0);
  EXPECT_FALSE(t.base.IsUndoable());

  BaseDD clipboard;
  clipboard.IBaseDD(nullptr, 0, 1);
  std::uint32_t id = Add<BoxElem>(clipboard, {}, 0, 1);
  EXPECT_NE(id, 0u);  // no snapshot to take is not a failure
  EXPECT_EQ(clipboard.ReserveData(), -1);
  EXPECT_FALSE(clipboard.IsUndoable());
}

TEST(UndoTest, ASnapshotThatFailsForMemoryTellsTheUserAndIsNotMaskedByAdding)
{
  ScriptedDialogServer dialogs;
  TestBase t;
  // Records of 20 000 bytes: a copy of the whole block cannot be had under the limit.
  for (int i = 0; i < 5; ++i)
    Add<BoxElem>(t.base, [i](BoxElem& e) { e.lo.x = i; }, 20000);
  Edit(t.base, 100);
  std::uint32_t levels = t.base.GetUndoLevels();
  const std::uint32_t count = t.base.GetNbElem();
  t.base.Unlock();
  void* place = t.base.GetNouveau(sizeof(BoxElem));
  ASSERT_NE(place, nullptr);
  auto* e = new (place) BoxElem;
  e->IElemBase(&t.base, nullptr);
  {
    LimitMemory limit(60000);
    EXPECT_NE(t.base.AjouterElement(e, 1, 0), 0);
  }
  t.base.Unlock();
  // The element was added all the same and the user was told; nothing can be undone.
  EXPECT_EQ(t.base.GetNbElem(), count + 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, GetKuvMessage(3));
  EXPECT_FALSE(t.base.IsUndoable());
  EXPECT_EQ(t.base.GetUndoLevels(), levels);
  t.base.Undo(nullptr);
  EXPECT_EQ(t.base.GetNbElem(), count + 1);

  // The next snapshot that succeeds can be undone again.
  Edit(t.base, 200);
  EXPECT_TRUE(t.base.IsUndoable());
  t.base.Undo(nullptr);
  EXPECT_EQ(Records(t.base)[0].second, 100);
  EXPECT_EQ(t.base.GetNbElem(), count + 1);
}

TEST(UndoTest, AGivenBackSnapshotLeavesTheRingItsLevelsAndItsRedoStepAsTheyWere)
{
  // Four edits fill the ring; then, after none, one or two undos, a snapshot taken for a change
  // that does not happen is given back: every earlier step still undoes and redoes as before.
  for (int undos : {0, 1, 2}) {
    SCOPED_TRACE(undos);
    TestBase t;
    Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 0; });
    for (double v : {1, 2, 3, 4})
      Edit(t.base, v);
    for (int k = 0; k < undos; ++k)
      t.base.Undo(nullptr);
    const std::uint32_t levels = t.base.GetUndoLevels();
    const std::uint32_t redo = t.base.GetRedoCount();
    const double now = Records(t.base)[0].second;
    for (int failed = 0; failed < 3; ++failed) {
      ASSERT_EQ(t.base.ReserveData(), 0);
      t.base.AbandonneReserve();
      t.base.AbandonneReserve();
    }
    EXPECT_EQ(t.base.GetUndoLevels(), levels);
    EXPECT_EQ(t.base.GetRedoCount(), redo);
    for (int k = 0; k < undos; ++k)
      t.base.Redo(nullptr);
    EXPECT_EQ(Records(t.base)[0].second, 4.0) << "redo reaches the last edit";
    std::vector<double> seen;
    while (t.base.IsUndoable()) {
      t.base.Undo(nullptr);
      seen.push_back(Records(t.base)[0].second);
    }
    EXPECT_EQ(seen, (std::vector<double>{3, 2, 1, 0})) << "from " << now;
  }
}

TEST(UndoTest, NothingIsGivenBackAfterTheRingMovedOrWhenNoSnapshotWasTaken)
{
  TestBase t;
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 0; });
  Edit(t.base, 1);
  t.base.Undo(nullptr);
  t.base.AbandonneReserve();
  EXPECT_EQ(t.base.GetUndoLevels(), 0u);
  EXPECT_EQ(t.base.GetRedoCount(), 1u);
  t.base.SetUndoHold(1);
  EXPECT_EQ(t.base.ReserveData(), 0);
  t.base.AbandonneReserve();
  t.base.SetUndoHold(0);
  EXPECT_EQ(t.base.GetRedoCount(), 1u);
  t.base.Redo(nullptr);
  EXPECT_EQ(Records(t.base)[0].second, 1.0);
}

TEST(UndoTest, AfterTheContentsAreExchangedForAFileReadNothingBringsBackTheStatesBefore)
{
  // A revert reads the file into a database of its own and exchanges contents with it. The undo
  // steps taken before describe the other contents: no way of giving back a snapshot may bring
  // them back, and the first undo after an edit goes back to what the file held.
  TestBase t;
  Add<BoxElem>(t.base, [](BoxElem& e) { e.lo.x = 0; });
  Edit(t.base, 1);
  Edit(t.base, 2);
  TestBase read;
  Add<BoxElem>(read.base, [](BoxElem& e) { e.lo.x = 10; });
  t.base.ExchangeContents(read.base);
  EXPECT_FALSE(t.base.IsUndoable());
  t.base.AbandonneReserve();
  EXPECT_FALSE(t.base.IsUndoable()) << "the snapshot of the last edit before came back";
  EXPECT_EQ(Records(t.base)[0].second, 10.0);
  Edit(t.base, 11);
  t.base.Undo(nullptr);
  EXPECT_EQ(Records(t.base)[0].second, 10.0);
  EXPECT_FALSE(t.base.IsUndoable()) << "undo reaches past what the file held";
}
