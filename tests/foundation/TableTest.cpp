// Growable cell arrays: 1-based cells, growth steps, removal, iteration, copies.
#include "foundation/Table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Reads the table through its own first/next iteration. Each returned cell holds a lock, so the
// loop unlocks once per cell; otherwise the table would refuse to grow afterwards. The value is
// copied out before the unlock.
std::vector<std::uint32_t> Cells(Table& table)
{
  std::vector<std::uint32_t> values;
  for (void* cell = table.GetPremier(); cell; cell = table.GetSuivant()) {
    std::uint32_t value;
    std::memcpy(&value, cell, sizeof value);
    values.push_back(value);
    table.Unlock();
  }
  return values;
}

// Ajouter returns the index of the new cell counted from 1, which leaves 0 free to mean failure.
void Append(Table& table, std::initializer_list<std::uint32_t> values)
{
  for (std::uint32_t value : values)
    ASSERT_NE(table.Ajouter(&value), 0u);
}

}  // namespace

TEST(Table, CellsAreIndexedFromOneAndGrowTenAtATime)
{
  Table table;
  ASSERT_EQ(table.ITable(4), 0);
  EXPECT_EQ(table.GetCapacity(), 10u);
  EXPECT_EQ(table.GetPremier(), nullptr);
  // The values 101 to 111 should land in cells 1 to 11; the eleventh makes the capacity grow from
  // 10 to 20.
  for (std::uint32_t v = 101; v <= 111; ++v)
    EXPECT_EQ(table.Ajouter(&v), v - 100);
  EXPECT_EQ(table.GetCapacity(), 20u);
  EXPECT_EQ(table.GetElement(0), nullptr);
  EXPECT_EQ(table.GetElement(12), nullptr);

  std::uint32_t replacement = 7;
  EXPECT_EQ(table.SetElement(3, &replacement), 0);
  EXPECT_EQ(table.SetElement(12, &replacement), -1);
  auto* third = static_cast<std::uint32_t*>(table.GetElement(3));
  EXPECT_EQ(*third, 7u);
  table.Unlock();

  // AjouterPossible reserves room without adding cells, so the count stays 11: 11 + 9 fits in 20,
  // 11 + 10 does not and adds 10, and 11 + 25 exceeds 30 and adds 25.
  EXPECT_EQ(table.AjouterPossible(9), 0);
  EXPECT_EQ(table.GetCapacity(), 20u) << "11 + 9 cells fit";
  EXPECT_EQ(table.AjouterPossible(10), 0);
  EXPECT_EQ(table.GetCapacity(), 30u) << "grows by 10 at least";
  EXPECT_EQ(table.AjouterPossible(25), 0);
  EXPECT_EQ(table.GetCapacity(), 55u) << "or by the request when larger";
}

TEST(Table, RemovalMovesFollowingCellsDown)
{
  Table table;
  ASSERT_EQ(table.ITable(4), 0);
  Append(table, {1, 2, 3, 4});
  EXPECT_EQ(table.SupprimeElement(0), -1);
  EXPECT_EQ(table.SupprimeElement(5), -1);
  EXPECT_EQ(table.SupprimeElement(2), 0);
  EXPECT_EQ(Cells(table), (std::vector<std::uint32_t>{1, 3, 4}));
  EXPECT_EQ(table.SupprimeElement(3), 0);
  EXPECT_EQ(Cells(table), (std::vector<std::uint32_t>{1, 3}));
}

TEST(Table, RefusesToGrowWhileACellIsHeld)
{
  Table table;
  ASSERT_EQ(table.ITable(4), 0);
  Append(table, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The lock taken here is deliberately kept. Growing could move the cells and invalidate the held
  // pointer, so Ajouter answers 0 and changes nothing until UnlockAll.
  ASSERT_NE(table.GetElement(1), nullptr);
  std::uint32_t eleventh = 11;
  EXPECT_EQ(table.Ajouter(&eleventh), 0u);
  EXPECT_EQ(table.GetCapacity(), 10u);
  EXPECT_EQ(table.GetNbElem(), 10u);
  table.UnlockAll();
  EXPECT_EQ(table.Ajouter(&eleventh), 11u);
}

TEST(Table, CloneCopiesCellsAndViderEmpties)
{
  Table table;
  ASSERT_EQ(table.ITable(4), 0);
  Append(table, {5, 6, 7});
  Table copy;
  ASSERT_EQ(copy.ITable(4), 0);
  Append(copy, {9});
  // The receiver is the source and the argument the destination, whose former cell 9 is replaced,
  // not kept in front.
  ASSERT_EQ(table.TClone(&copy), 0);
  EXPECT_EQ(Cells(copy), (std::vector<std::uint32_t>{5, 6, 7}));
  std::uint32_t eight = 8;
  EXPECT_EQ(copy.Ajouter(&eight), 4u);
  EXPECT_EQ(Cells(table), (std::vector<std::uint32_t>{5, 6, 7})) << "the copy has its own cells";

  // Vider drops the capacity as well as the cells, yet the cell size is retained, so adding works
  // without another ITable.
  EXPECT_EQ(table.Vider(), 0);
  EXPECT_EQ(table.GetNbElem(), 0u);
  EXPECT_EQ(table.GetCapacity(), 0u);
  EXPECT_EQ(table.GetPremier(), nullptr);
  EXPECT_EQ(table.Ajouter(&eight), 1u) << "an emptied table grows again";
}
