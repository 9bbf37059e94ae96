// Whole-database edits: transform with copies, the clipboard between databases, groups and deletes.
#include "database/Calque.h"
#include "database/ChercherDoubles.h"
#include "database/ElemD.h"
#include "database/Historique.h"
#include "foundation/Messages.h"

#include <gtest/gtest.h>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// The clone table and the clipboard, as the application has them from launch to quit.
struct Launched {
  Launched()
  {
    // Each test builds its own Launched, so the message tables are loaded just when no earlier
    // test has set gMess; the destructor has no matching unload.
    if (!gMess)
      LoadMessageTables();
    ElemBase::InitCloneTable();
    BaseDD::AtLaunch();
  }
  // Teardown runs in the reverse order of launch: the database side first, then the element side
  // that holds the clone table.
  ~Launched()
  {
    BaseDD::AtExit();
    ElemBase::AtExit();
  }
};

// The cast is unchecked, so the ID must belong to a Trait. The record stays locked on return and
// the caller has to call Unlock once it has finished reading.
Trait* T(BaseDD& base, std::uint32_t id)
{
  return static_cast<Trait*>(base.GetElem(id));
}

void Select(BaseDD& base, std::uint32_t id)
{
  base.GetElem(id)->FlagON(elemflag::kSelected);
  base.Unlock();
}

}  // namespace

// A count of n above 1 leaves n elements, the original included. With a shift of 100 and a count
// of 3, the original stays at x = 0, the copies start at 100 and 200, and the last one, ID 3,
// takes the selection. Counts 0 and 1 both move the original itself to 100 and add nothing.
TEST(EditionBase, TransformerRepeatsOnFreshCopies)
{
  Launched launched;
  struct Case {
    std::uint32_t count;
    std::vector<double> starts;  // x of each element's first end, in ID order
    std::uint32_t selected;      // the ID left selected
  };
  const Case cases[] = {{0, {100}, 1}, {1, {100}, 1}, {3, {0, 100, 200}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TestBase t;
    const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
    Select(t.base, s);
    TMatrice4 m;
    m.InitTranslate(100, 0, 0);
    ASSERT_EQ(t.base.Transformer(m, c.count), 0);
    ASSERT_EQ(t.base.GetNbElem(), c.starts.size());
    // Element IDs start at 1 while the expected starts are indexed from 0, hence the id - 1 below.
    for (std::uint32_t id = 1; id <= t.base.GetNbElem(); ++id) {
      EXPECT_EQ(T(t.base, id)->a.x, c.starts[id - 1]);
      EXPECT_EQ(T(t.base, id)->Is(elemflag::kSelected), id == c.selected);
    }
    t.base.Unlock();
  }
}

// The target already holds one element, so the pasted a, b and built become IDs 2, 3 and 4. The
// history of element 4 must then name 2 and 3 as its source points.
TEST(EditionBase, CopyThenPasteIntoAnotherDatabaseRenumbersHistoriesAndLayers)
{
  Launched launched;
  TestBase source;
  const std::uint32_t unrelated = AddTrait(source.base, {50, 0, 0}, {60, 0, 0});
  const std::uint32_t a = AddTrait(source.base, {0, 0, 0}, {10, 0, 0});
  const std::uint32_t b = AddTrait(source.base, {0, 5, 0}, {10, 5, 0});
  const std::uint32_t built = AddWithHistory(source.base, a, b);
  const std::uint32_t layer = source.base.GetListeCalque()->AddECalque("Walls");
  source.base.GetListeCalque()->Unlock();
  for (std::uint32_t id : {a, b, built}) {
    source.base.GetElem(id)->SetCalque(std::uint16_t(layer));
    Select(source.base, id);
  }
  // Copier takes the selection, so the unselected element stays behind and three of the four reach
  // the clipboard.
  source.base.Copier();
  ASSERT_EQ(gPressePapier->GetNbElem(), 3u);

  TestBase target;
  const std::uint32_t existing = AddTrait(target.base, {0, 0, 0}, {1, 0, 0});
  Select(target.base, existing);
  target.base.Coller(nullptr);
  ASSERT_EQ(target.base.GetNbElem(), 4u);
  EXPECT_FALSE(target.base.GetElem(existing)->Is(elemflag::kSelected)) << "pasting replaces the selection";
  ElemBase* copy = target.base.GetElem(4);
  Historique* h = nullptr;
  ASSERT_EQ(copy->GetHistorique(&h), 0);
  PntC point;
  h->GetPntC(&point, 1);
  EXPECT_EQ(point.GetId1(), 2u);
  EXPECT_EQ(point.GetId2(), 3u);
  // The layer is compared by name, because its number belongs to each database's own layer list
  // and need not be equal in both.
  char name[64] = {};
  target.base.GetListeCalque()->GetElement(copy->GetCalque())->GetName(name);
  EXPECT_STREQ(name, "Walls");
  target.base.GetListeCalque()->Unlock();
  EXPECT_TRUE(copy->Is(elemflag::kSelected));
  target.base.Unlock();
  (void)unrelated;
}

// Both calls have a minimum to work on: Coller needs something in the clipboard and Grouper needs
// two selected elements. Below that, the element count and the selection stay as they were.
TEST(EditionBase, EmptyClipboardAndOneElementGroupChangeNothing)
{
  Launched launched;
  TestBase t;
  const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  Select(t.base, s);
  t.base.Coller(nullptr);
  EXPECT_EQ(t.base.GetNbElem(), 1u);
  EXPECT_EQ(t.base.GetNbSelection(0), 1u) << "the selection stays";
  t.base.Grouper(nullptr, 1, 1, 0, 0);
  EXPECT_EQ(t.base.GetNbElem(), 1u);

  const std::uint32_t s2 = AddTrait(t.base, {0, 5, 0}, {10, 5, 0});
  Select(t.base, s2);
  // With two elements selected, the group is added as ID 3. It points to s as first child, s
  // points to s2 through its father-side sibling link, and both lose their own selection to the
  // group.
  t.base.Grouper(nullptr, 1, 1, 0, 0);
  ASSERT_EQ(t.base.GetNbElem(), 3u);
  ElemBase* group = t.base.GetElem(3);
  EXPECT_EQ(group->GetType(), elemtype::kGroupe);
  EXPECT_EQ(group->GetIDFils(), s);
  EXPECT_EQ(t.base.GetElem(s)->GetIDFrereP(), s2);
  EXPECT_EQ(t.base.GetElem(s2)->GetIDPere(), 3u);
  EXPECT_FALSE(t.base.GetElem(s)->Is(elemflag::kSelected));
  EXPECT_TRUE(group->Is(0x87E3));
  t.base.Unlock();

  // Ungrouping clears the father link and kills the group. Since the group had the highest ID,
  // compacting it away leaves s and s2 with their numbers, so both can still be used below.
  t.base.Degrouper();
  EXPECT_EQ(t.base.GetNbElem(), 2u) << "the killed group is compacted away";
  EXPECT_TRUE(t.base.GetElem(s)->Is(0x87E3));
  EXPECT_EQ(t.base.GetElem(s2)->GetIDPere(), 0u);
  t.base.Unlock();
}

TEST(EditionBase, EffacerAdvancesTheOperationNumberOnlyWhenAsked)
{
  Launched launched;
  TestBase t;
  for (std::uint8_t advance : {0, 1}) {
    SCOPED_TRACE(int(advance));
    const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
    Select(t.base, s);
    // Read after the element is added, because adding can itself advance the operation number; the
    // difference is then due to Effacer alone.
    const std::uint32_t before = t.base.GetNOFonc();
    t.base.Effacer(advance);
    EXPECT_EQ(t.base.GetNOFonc(), before + advance);
    EXPECT_EQ(t.base.GetNbElem(), 0u);
  }
}

TEST(EditionBase, CloningCopiesElementsAndTheSubListsBothHave)
{
  Launched launched;
  TestBase source;
  AddTrait(source.base, {0, 0, 0}, {10, 0, 0});
  AddTrait(source.base, {0, 5, 0}, {10, 5, 0});
  source.base.GetListeCalque()->AddECalque("Roof");
  source.base.GetListeCalque()->Unlock();
  // The destination is initialised before cloning: LClone fills the lists it finds there and does
  // not create the ones it lacks.
  BaseDD symbol;
  symbol.IBaseDD(nullptr, 0, 0);
  ASSERT_EQ(source.base.LClone(&symbol), 0);
  ASSERT_EQ(symbol.GetNbElem(), 2u);
  EXPECT_EQ(T(symbol, 2)->a.y, 5.0);
  symbol.Unlock();
  EXPECT_EQ(symbol.GetListeCalque()->GetNbElem(), source.base.GetListeCalque()->GetNbElem());
  EXPECT_EQ(symbol.GetDrawingListe(), nullptr) << "a list the copy lacks stays absent";
}

TEST(EditionBase, FirstDrawingAfterCreationAndUnusedDrawingsCompacted)
{
  Launched launched;
  TestBase t;
  t.base.DoPostCreate();
  // The second call must add nothing: a database that already has its first drawing keeps just
  // that one, and stays unmodified.
  t.base.DoPostCreate();
  DListe* drawings = t.base.GetDrawingListe();
  ASSERT_EQ(drawings->GetNbElem(), 1u);
  char name[64] = {};
  drawings->GetElement(1)->GetName(name);
  drawings->Unlock();
  EXPECT_STREQ(name, "Drawing 1");
  EXPECT_FALSE(t.base.IsModified());

  ASSERT_EQ(drawings->AddDListe("Used", nullptr), 0);
  drawings->Unlock();
  const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  // A new element belongs to drawing 1, so it is taken out of that one and put into drawing 2.
  // CompacteListe then finds drawing 1 without elements and marks it as removable.
  t.base.GetElem(s)->SetDrawingFlag(1, 0);
  t.base.GetElem(s)->SetDrawingFlag(2, 1);
  t.base.Unlock();
  t.base.CompacteListe();
  EXPECT_TRUE(drawings->GetElement(1)->EstEffacable());
  EXPECT_FALSE(drawings->GetElement(2)->EstEffacable());
  drawings->Unlock();

  ElemBase* copy = nullptr;
  ASSERT_EQ(t.base.CreerDupliquer(s, &copy), 0);
  EXPECT_EQ(static_cast<Trait*>(copy)->b.x, 10.0);
  EXPECT_EQ(t.base.GetNbElem(), 1u) << "not added until the caller adds it";
  t.base.Unlock();
  // An ID with no element gives -1 and also resets the output pointer, so the copy from the call
  // above cannot be mistaken for a new result.
  EXPECT_EQ(t.base.CreerDupliquer(7, &copy), -1);
  EXPECT_EQ(copy, nullptr);
}
