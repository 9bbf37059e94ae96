// Sorted lists: order by name and by use count over stable IDs, and the end-only compaction.
#include "foundation/ListeTrier.h"

#include "foundation/ListeRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The IDs in sorted order, as a sorted view shows them.
std::vector<std::uint32_t> SortedIds(ListeTrier& list)
{
  std::vector<std::uint32_t> ids;
  // Positions count from 1, so the loop includes the count itself. A position without a record
  // adds 0, which matches none of the expected lists.
  for (std::uint32_t position = 1; position <= list.GetNbElemTrier(); ++position) {
    ElemListe* record = list.GetElementTrier(position);
    ids.push_back(record ? record->GetID() : 0);
  }
  list.Unlock();
  return ids;
}

// Records b, A, c and a deleted d, with IDs 1 to 4.
void FillNamed(ListeTrier& list)
{
  ASSERT_EQ(list.IListe('TRI ', nullptr, 0), 0);
  for (const char* name : {"b", "A", "c", "d"})
    AddRecord<NamedRecord>(list, name, 0);
  // The record stays stored under ID 4 and is only flagged, so sorted views show three IDs and the
  // next record added gets ID 5.
  static_cast<NamedRecord*>(list.GetElement(4))->fDeleted = true;
  list.Unlock();
}

}  // namespace

TEST(ListeTrierSort, OrdersByNameAfterUpperCasingAndKeepsIds)
{
  struct Case {
    std::int16_t order;
    std::vector<std::uint32_t> ids;
  };
  const Case cases[] = {
      {1, {2, 1, 3}},  // A, b, c
      {2, {3, 1, 2}},  // c, b, A
      {0, {1, 2, 3}},  // ID order, the deleted record left out
      {7, {1, 2, 3}},  // an unknown code keeps the ID order
  };
  for (const Case& c : cases) {
    ListeTrier list;
    FillNamed(list);
    list.Trier(c.order);
    EXPECT_EQ(list.GetOrdre(), c.order);
    EXPECT_EQ(SortedIds(list), c.ids) << "order " << c.order;
    EXPECT_FALSE(list.IsLocked());
    // GetElement goes by ID, not by sorted position: under order 1 the first position shows ID 2,
    // yet ID 1 still gives b.
    auto* first = static_cast<NamedRecord*>(list.GetElement(1));
    EXPECT_EQ(first->Name(), "b") << "sorting never moves records";
    list.Unlock();
  }
}

// Code 3 rebuilds the index without replacing the order set before it. The added bb gets ID 5 and
// falls between c and b in descending order, hence 3, 5, 1, 2.
TEST(ListeTrierSort, RebuildKeepsTheStoredOrder)
{
  ListeTrier list;
  FillNamed(list);
  list.Trier(2);
  AddRecord<NamedRecord>(list, "bb", 0);
  list.Trier(3);
  EXPECT_EQ(list.GetOrdre(), 2);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{3, 5, 1, 2}));
}

// Compared as text, 100 would come before 12 and 12 before 7, so these counts tell a numeric
// comparison from a text one.
TEST(ListeTrierSort, OrdersByUseCountNumerically)
{
  ListeTrier list;
  ASSERT_EQ(list.IListe('TRI ', nullptr, 0), 0);
  AddRecord<CountedRecord>(list, "x", 12);
  AddRecord<CountedRecord>(list, "y", 7);
  AddRecord<CountedRecord>(list, "z", 100);
  AddRecord<CountedRecord>(list, "w", 7);

  list.Trier(4);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{2, 4, 1, 3})) << "7 before 12 before 100; equal counts keep their order";
  list.Trier(5);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{3, 1, 2, 4}));
  list.Trier(1);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{4, 1, 2, 3})) << "codes 1 and 2 still sort by name";
}

// Descending order is not the ascending list reversed: that would give 2, 3, 1, 4, while the tie
// between IDs 1 and 3 must stay 1, 3.
TEST(ListeTrierSort, EqualTextsKeepIdentifierOrderInBothDirections)
{
  ListeTrier list;
  ASSERT_EQ(list.IListe('TRI ', nullptr, 0), 0);
  AddRecord<CountedRecord>(list, "p", 7);
  AddRecord<CountedRecord>(list, "q", 12);
  AddRecord<CountedRecord>(list, "r", 7);
  AddRecord<CountedRecord>(list, "s", 5);

  list.Trier(4);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{4, 1, 3, 2})) << "the two counts of 7 by identifier";
  list.Trier(5);
  EXPECT_EQ(SortedIds(list), (std::vector<std::uint32_t>{2, 1, 3, 4}));
}

TEST(ListeTrierSort, IndexIsBuiltOnFirstUseAndPositionsOutsideItFallBackToIds)
{
  ListeTrier list;
  FillNamed(list);
  EXPECT_EQ(list.GetIDRef(2), 2u) << "no index yet";
  ElemListe* first = list.GetElementTrier(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetID(), 1u);
  list.Unlock();
  list.Trier(1);
  EXPECT_EQ(list.GetIDRef(1), 2u);
  // Only three records are live, so position 4 lies past the index and comes back unchanged, as 0
  // does.
  EXPECT_EQ(list.GetIDRef(4), 4u) << "position outside the index";
  EXPECT_EQ(list.GetIDRef(0), 0u);
}

TEST(ListeTrierCompaction, CutsDeletedRecordsAtTheEndOnly)
{
  ListeTrier list;
  ASSERT_EQ(list.IListe('TRI ', nullptr, 0), 0);
  for (const char* name : {"a", "b", "c", "d", "e"})
    AddRecord<NamedRecord>(list, name, 0);
  // Taken before any deletion, to show at the end that cutting records leaves this size as it was.
  std::uint32_t data = list.GetTailleData();
  for (std::uint32_t id : {2u, 4u})
    static_cast<NamedRecord*>(list.GetElement(id))->fDeleted = true;
  list.Unlock();

  // Record 5 is still live, so the cut stops at once and the deleted records 2 and 4 both stay.
  EXPECT_EQ(list.Compacter(), 0u);
  EXPECT_EQ(list.GetNbElem(), 5u) << "a deleted record in the middle keeps its place";

  static_cast<NamedRecord*>(list.GetElement(5))->fDeleted = true;
  list.Unlock();
  EXPECT_EQ(list.Compacter(), 0u);
  EXPECT_FALSE(list.IsLocked());
  ASSERT_EQ(list.GetNbElem(), 3u) << "records 5 and 4 are cut, record 3 stops the cut";
  EXPECT_EQ(list.GetTailleData(), data);
  // Record 2 is flagged deleted but lies before the live record 3, so it keeps its ID and can
  // still be read.
  auto* second = static_cast<NamedRecord*>(list.GetElement(2));
  EXPECT_EQ(second->Name(), "b");
  EXPECT_EQ(second->GetID(), 2u);
  list.Unlock();
}
