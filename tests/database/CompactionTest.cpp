// Compaction destroys the records it drops: the display lists of dropped elements are released,
// and records cut from the end of a sorted list run their destructors.
#include "database/ElementDoubles.h"
#include "foundation/ListeTrier.h"

#include <gtest/gtest.h>

#include <vector>

using namespace elemtest;

namespace {

// A record that counts its destructions.
class Counted : public ElemListe {
public:
  Counted() { taille = tailleMax = sizeof(Counted); }
  ~Counted() override { ++destroyed; }
  bool EstEffacable() override { return erased; }
  bool erased = false;
  static inline int destroyed = 0;
};

}  // namespace

TEST(CompactionTest, DroppedElementsReleaseTheirDisplayListsAndKeptOnesKeepThem)
{
  ListsDouble lists;
  TestBase t;
  for (std::uint32_t gl : {11u, 12u, 13u, 14u})
    Add<BoxElem>(t.base, [gl](BoxElem& e) { e.SetIndexGL(gl); });
  t.base.GetElem(2)->FlagON(elemflag::kKilled);
  t.base.GetElem(4)->FlagON(elemflag::kKilled);
  t.base.Unlock();
  t.base.Compacter();
  EXPECT_EQ(lists.deleted, (std::vector<std::uint32_t>{12, 14}));
  ASSERT_EQ(t.base.GetNbElem(), 2u);
  EXPECT_EQ(t.base.GetElem(1)->GetIndexGL(), 11u);
  EXPECT_EQ(t.base.GetElem(2)->GetIndexGL(), 13u);
  t.base.Unlock();
}

TEST(CompactionTest, RecordsCutFromTheEndOfASortedListAreDestroyedOnce)
{
  Counted::destroyed = 0;
  {
    ListeTrier list;
    list.IListe('TEST', nullptr, 10);
    for (bool erased : {true, false, true, true}) {
      Counted record;
      record.erased = erased;
      list.Ajouter(&record);
    }
    Counted::destroyed = 0;
    list.Compacter();
    EXPECT_EQ(list.GetNbElem(), 2u);
    EXPECT_EQ(Counted::destroyed, 2);
  }
  // The list's own end destroys the two records left, not the cut ones again.
  EXPECT_EQ(Counted::destroyed, 4);
}
