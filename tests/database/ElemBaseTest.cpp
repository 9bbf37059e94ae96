// Element base: new elements, stamps, layers, family chains and their walks, killing, renumbering,
// display lists and the diagnostic line.
#include "database/Calque.h"
#include "database/ChercherDoubles.h"
#include "database/ElementDoubles.h"
#include "database/Groupe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <vector>

using namespace elemtest;

namespace {

// Lists the children of a parent in chain order. The parent must exist, since it is used without a
// test. The guard cuts a looping chain at 1000 entries, so a broken link shows up as a wrong
// result instead of a hang. Unlock at the end releases every record, so callers fetch their own
// pointers again afterwards.
std::vector<std::uint32_t> Chain(BaseDD& base, std::uint32_t parent)
{
  std::vector<std::uint32_t> ids;
  ElemBase* p = base.GetElem(parent);
  std::uint32_t guard = 0;
  for (ElemBase* c = p->GetFirstEnfant(); c && guard < 1000; c = p->GetNextEnfant(c), ++guard)
    ids.push_back(c->GetID());
  base.Unlock();
  return ids;
}

// Sets just the two parent IDs, where 0 means no parent. The first-child and sibling links are
// left to MiseAJourFamille, which tests that walk a chain call afterwards.
std::uint32_t AddChild(BaseDD& base, std::uint32_t father, std::uint32_t mother)
{
  return Add<BoxElem>(base, [&](BoxElem& e) {
    e.SetIDPere(father);
    e.SetIDMere(mother);
  });
}

}  // namespace

TEST(ElemBaseTest, NewElementHasTheRulesFlagWordLayerZeroDrawingOneAndTheOperationStamp)
{
  TestBase t;
  t.base.SetNOFonc(42);
  std::uint32_t id = Add<BoxElem>(t.base);
  ElemBase* e = t.base.GetElem(id);
  // The history bit 0x4000 is absent from this word, which agrees with HasHistorique being false
  // below. The diagnostic line test expects the same word with that bit added.
  EXPECT_EQ(e->GetFlag(), 0x697F2u);
  EXPECT_TRUE(e->Is(elemflag::kInClip));
  EXPECT_FALSE(e->HasHistorique());
  EXPECT_EQ(e->GetOwnCalque(), 0);
  EXPECT_TRUE(e->GetDrawingFlagPtr()->IsOn(1));
  EXPECT_FALSE(e->GetDrawingFlagPtr()->IsOn(2));
  EXPECT_EQ(e->GetDeces(), 0u);
  // An empty mask asks for no bit, so it holds for an element whatever its flags.
  EXPECT_TRUE(e->Is(0));
}

// The last argument of Add decides on undo. With 1, the first element is stamped 10 and the number
// advances to 11. With 0, the second is stamped 11 - 1 = 10, joining the operation just finished,
// and the number stays at 11.
TEST(ElemBaseTest, AddingWithUndoStampsAndAdvancesWithoutUndoStampsThePreviousOperation)
{
  TestBase t;
  t.base.SetNOFonc(10);
  std::uint32_t first = Add<BoxElem>(t.base, {}, 0, 1);
  std::uint32_t second = Add<BoxElem>(t.base, {}, 0, 0);
  EXPECT_EQ(t.base.GetElem(first)->GetNaissance(), 10u);
  EXPECT_EQ(t.base.GetElem(second)->GetNaissance(), 10u);
  EXPECT_EQ(t.base.GetNOFonc(), 11u);
  EXPECT_EQ(t.base.GetLastUndoFonc(), 10u);
  EXPECT_EQ(t.base.GetElem(second)->GetTailleMax(), t.base.GetElem(second)->GetTaille());
  t.base.Unlock();
}

// The chain follows ascending IDs, and each child leads to the next through the link for the side
// on which x is its parent. Child a has x on both sides: the father link wins and leads to b, and
// the mother link stays 0, otherwise a walk could meet b twice. Child c is reached from b through
// b's father link, although c itself has x as its mother.
TEST(ElemBaseTest, ChildWithTheSameFatherAndMotherIsInTheChainOnceThroughItsFatherLink)
{
  TestBase t;
  std::uint32_t x = Add<BoxElem>(t.base);
  std::uint32_t a = AddChild(t.base, x, x);
  std::uint32_t b = AddChild(t.base, x, 0);
  std::uint32_t c = AddChild(t.base, 0, x);
  std::uint32_t stranger = Add<BoxElem>(t.base);
  t.base.GetElem(x)->MiseAJourFamille(1);
  EXPECT_EQ(Chain(t.base, x), (std::vector<std::uint32_t>{a, b, c}));
  EXPECT_EQ(t.base.GetElem(a)->GetIDFrereP(), b);
  EXPECT_EQ(t.base.GetElem(a)->GetIDFrereM(), 0u);
  EXPECT_EQ(t.base.GetElem(b)->GetIDFrereP(), c);
  ElemBase* parent = t.base.GetElem(x);
  // An element that is not a child of this parent has no next child here, so the walk ends with
  // null.
  EXPECT_EQ(parent->GetNextEnfant(t.base.GetElem(stranger)), nullptr);
  // The family count includes the parent itself: 1 + 3 children.
  EXPECT_EQ(parent->GetNbElemFamille(), 4u);
  EXPECT_EQ(parent->GetLastEnfantID(), c);
  t.base.Unlock();
}

// The first two children share father x and mother m, the third has x alone. Killing the middle
// one must therefore leave x with the first and third, and m with the first. A kill that repaired
// just the father's chain would fail on m.
TEST(ElemBaseTest, KillingUnlinksFromBothParentsAndKeepsItsOwnLinks)
{
  struct Case {
    const char* name;
    int killed;  // index into the three children
    std::vector<int> left;
  };
  const Case cases[] = {
      {"first child", 0, {1, 2}},
      {"middle child", 1, {0, 2}},
      {"last child", 2, {0, 1}},
  };
  for (const Case& k : cases) {
    TestBase t;
    std::uint32_t x = Add<BoxElem>(t.base);
    std::uint32_t m = Add<BoxElem>(t.base);
    std::uint32_t kids[3] = {AddChild(t.base, x, m), AddChild(t.base, x, m), AddChild(t.base, x, 0)};
    // The argument 1 also rebuilds the chains of the children's other parents. That is why m's
    // chain can be checked without a rebuild call of its own.
    t.base.GetElem(x)->MiseAJourFamille(1);
    ElemBase* victim = t.base.GetElem(kids[k.killed]);
    // Noted before the kill, because the victim must keep its own sibling link even though its
    // neighbours now skip it.
    const std::uint32_t ownNext = victim->GetIDFrereP();
    victim->Tuer(77);
    std::vector<std::uint32_t> expected;
    for (int i : k.left)
      expected.push_back(kids[i]);
    EXPECT_EQ(Chain(t.base, x), expected) << k.name;
    std::vector<std::uint32_t> motherChain;
    for (int i = 0; i < 2; ++i)
      if (i != k.killed)
        motherChain.push_back(kids[i]);
    EXPECT_EQ(Chain(t.base, m), motherChain) << k.name;
    // Chain has released the records, so the victim is fetched again before it is read.
    victim = t.base.GetElem(kids[k.killed]);
    EXPECT_EQ(victim->GetIDFrereP(), ownNext) << k.name;
    EXPECT_EQ(victim->GetDeces(), 77u);
    EXPECT_TRUE(victim->Is(elemflag::kKilled | elemflag::kModified));
    EXPECT_FALSE(victim->Is(elemflag::kNotErased));
    // Reviving swaps the flags back but leaves the death stamp at 77. Chain rebuilds skip records
    // with a non-zero stamp, so a revived element does not return to its parents' chains by this
    // call alone.
    victim->Ressuciter();
    EXPECT_FALSE(victim->Is(elemflag::kKilled));
    EXPECT_TRUE(victim->Is(elemflag::kNotErased));
    EXPECT_EQ(victim->GetDeces(), 77u);
    t.base.Unlock();
  }
}

TEST(ElemBaseTest, LoopingLinksFromADamagedFileEndEveryWalk)
{
  TestBase t;
  std::uint32_t a = Add<BoxElem>(t.base);
  std::uint32_t b = Add<BoxElem>(t.base);
  // a and b are each other's father, and each other's next sibling: every walk could run forever.
  ElemBase* ea = t.base.GetElem(a);
  ElemBase* eb = t.base.GetElem(b);
  ea->SetIDPere(b);
  eb->SetIDPere(a);
  ea->SetIDFils(b);
  eb->SetIDFils(a);
  ea->SetIDFrereP(b);
  // Here b becomes its own next sibling, a loop of a single record, so a walk that compares just
  // with its starting element would never notice it.
  eb->SetIDFrereP(b);
  ea->SetCalque(3);
  // What matters is that the call returns. With such links there is no right count, so the test
  // sets a bound and not an exact value.
  EXPECT_LE(ea->GetNbElemFamille(), 3u);
  EXPECT_GT(ea->GetTailleFamille(), 0u);
  EXPECT_EQ(ea->ModifierFamille(nullptr, 0), 1);
  (void)ea->GetCalque();
  (void)ea->GetDrawingFlag();
  (void)ea->GetLastEnfantID();
  ea->ClnMarquerFamille();
  ea->EffaceHist(3);
  t.base.Unlock();
  // The new child names a as its father but is not in a's chain, which goes to b and then round b
  // for ever. Unlinking it on the kill means searching that chain for a record that is never
  // found, and the search has to end all the same.
  ElemBase* c = t.base.GetElem(Add<BoxElem>(t.base, [&](BoxElem& e) { e.SetIDPere(a); }));
  c->Tuer(5);
  t.base.GetElem(a)->TuerFamille(4);
  EXPECT_TRUE(t.base.GetElem(a)->Is(elemflag::kKilled));
  t.base.Unlock();
}

// A layer is the one of the topmost father, or of the first junction met on the way up; the
// element's own kind never stops the climb, so a junction that is a child takes its father's layer.
TEST(ElemBaseTest, LayerClimbStopsAtTheFirstJunctionAboveTheElement)
{
  constexpr std::uint32_t kPlain = 0x7201;
  const struct {
    const char* name;
    std::vector<std::uint32_t> types;  // from the element up to its topmost father
    std::uint16_t layer;               // the layer of the element at that index is its index + 1
  } cases[] = {
      {"no father", {kPlain}, 1},
      {"plain fathers", {kPlain, kPlain, kPlain}, 3},
      {"a junction itself", {elemtype::kRaccordL, kPlain}, 2},
      {"father is a junction", {kPlain, elemtype::kRaccordT, kPlain}, 2},
      {"grandfather is a junction", {kPlain, kPlain, elemtype::kRaccordL, kPlain}, 3},
      {"two junctions above", {kPlain, elemtype::kRaccordT, elemtype::kRaccordL}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBase t;
    std::vector<std::uint32_t> ids;
    // All the elements are added before they are linked, because each one's father comes later in
    // the list and has no ID until then.
    for (const std::uint32_t type : c.types)
      ids.push_back(Add<cherchertest::Tache>(t.base, [&](cherchertest::Tache& e) { e.type = type; }));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Each element gets its index + 1 as its own layer and the next element as its father; the
      // last one gets father 0. For plain, junction, plain the climb from the first stops at the
      // junction, whose layer is 2. When the junction is the starting element it does not stop
      // itself, so the climb goes on to its father, also layer 2.
      ElemBase* e = t.base.GetElem(ids[i]);
      e->SetCalque(static_cast<std::uint16_t>(i + 1));
      e->SetIDPere(i + 1 < ids.size() ? ids[i + 1] : 0);
    }
    EXPECT_EQ(t.base.GetElem(ids.front())->GetCalque(), c.layer);
    t.base.Unlock();
  }
}

TEST(ElemBaseTest, LayerAndDrawingsClimbFathersAndLayerStatesSetTheLayerBits)
{
  TestBase t;
  LCalque* layers = t.base.GetListeCalque();
  std::uint32_t shown = layers->AddECalque("shown");
  std::uint32_t locked = layers->AddECalque("locked");
  std::uint32_t hidden = layers->AddECalque("hidden");
  static_cast<ECalque*>(layers->GetElement(locked))->SetState(ECalque::kLocked);
  static_cast<ECalque*>(layers->GetElement(hidden))->SetState(ECalque::kHidden);
  layers->Unlock();

  std::uint32_t head = Add<BoxElem>(t.base);
  std::uint32_t child = AddChild(t.base, head, 0);
  ElemBase* h = t.base.GetElem(head);
  ElemBase* c = t.base.GetElem(child);
  h->SetCalque(std::uint16_t(hidden));
  c->SetCalque(std::uint16_t(shown));
  // The child's own layer is the shown one, but GetCalque answers with its father's. The drawings
  // below are inherited in the same way.
  EXPECT_EQ(c->GetCalque(), hidden);
  h->SetDrawingFlag(5, 1);
  EXPECT_TRUE(c->GetDrawingFlag().IsOn(5));

  struct Case {
    std::uint32_t layer;
    bool selectedAfter, visible, unlocked;
  };
  const Case cases[] = {
      {shown, true, true, true},
      {locked, false, true, false},
      {hidden, false, false, false},
      {99, true, true, true},  // a layer that does not exist is shown and unlocked
  };
  for (const Case& k : cases) {
    // The selection is switched on again before each layer change, so a lost selection can only
    // come from that SetCalque call. A locked layer drops the selection but stays visible; a
    // hidden one is neither visible nor unlocked.
    h->FlagON(elemflag::kSelected);
    h->SetCalque(std::uint16_t(k.layer));
    EXPECT_EQ(h->Is(elemflag::kSelected), k.selectedAfter) << k.layer;
    EXPECT_EQ(h->Is(elemflag::kLayerVisible), k.visible) << k.layer;
    EXPECT_EQ(h->Is(elemflag::kLayerUnlocked), k.unlocked) << k.layer;
  }
  t.base.Unlock();
}

// Random sequences of adding, killing, reviving, rebuilding and compacting, checked against chains
// recomputed from the father and mother IDs alone.
TEST(ElemBaseTest, RandomEditsKeepChainsEqualToTheParentLinks)
{
  // The fixed seed makes the runs repeatable, so the run and step printed by a failure can be
  // reached again.
  std::mt19937 random(20261214);
  for (int run = 0; run < 20; ++run) {
    TestBase t;
    for (int step = 0; step < 60; ++step) {
      const std::uint32_t n = t.base.GetNbElem();
      // With fewer than three elements the step always adds. After that, actions 0 and 4 both add,
      // which gives two chances in five and keeps the database growing against kills and
      // compaction.
      const int action = n < 3 ? 0 : int(random() % 5);
      if (action == 0 || action == 4) {
        // The modulo n + 1 allows 0, meaning no parent, and every existing ID. Father and mother
        // can be the same element, and either can be a killed one.
        std::uint32_t father = n ? random() % (n + 1) : 0;
        std::uint32_t mother = n ? random() % (n + 1) : 0;
        std::uint32_t id = AddChild(t.base, father, mother);
        // Just the two parents named by the new child need a rebuild. ID 0 yields no element and
        // is skipped, as is a killed parent.
        for (std::uint32_t parent : {father, mother})
          if (ElemBase* p = t.base.GetElem(parent); p && !p->Is(elemflag::kKilled))
            p->MiseAJourFamille(0);
        ASSERT_NE(id, 0u);
      } else if (action == 1) {
        ElemBase* e = t.base.GetElem(1 + random() % n);
        if (!e->Is(elemflag::kKilled))
          e->TuerFamille(t.base.GetNOFonc());
      } else if (action == 2) {
        // A revived element's chains are rebuilt, as the undo of a kill leaves them.
        ElemBase* e = t.base.GetElem(1 + random() % n);
        if (e->Is(elemflag::kKilled)) {
          // Every chain is rebuilt here, not just those of the element's parents, because its own
          // children and its siblings may have been relinked while it was dead.
          e->Ressuciter();
          for (std::uint32_t id = 1; id <= t.base.GetNbElem(); ++id)
            t.base.GetElem(id)->MiseAJourFamille(0);
        }
      } else {
        t.base.Compacter();
      }
      t.base.Unlock();
      // Oracle: every live element's chain holds exactly its live children (father or mother is
      // it), each once, and every link resolves.
      const std::uint32_t count = t.base.GetNbElem();
      // A link is an ID, so after compaction one that was not renumbered could point past the last
      // record; the bound on each link catches this for killed elements too. Chains are compared
      // for live parents alone.
      for (std::uint32_t id = 1; id <= count; ++id) {
        ElemBase* p = t.base.GetElem(id);
        for (std::uint32_t link : {p->GetIDPere(), p->GetIDMere(), p->GetIDFils(), p->GetIDFrereP(), p->GetIDFrereM()})
          ASSERT_LE(link, count) << "run " << run << " step " << step;
        if (p->Is(elemflag::kKilled))
          continue;
        std::multiset<std::uint32_t> expected;
        for (std::uint32_t c = 1; c <= count; ++c) {
          ElemBase* e = t.base.GetElem(c);
          // The death stamp is tested as well as the flag: a revived element is no longer flagged
          // killed but keeps its stamp, and so does not belong in any chain.
          if (!e->Is(elemflag::kKilled) && e->GetDeces() == 0 && (e->GetIDPere() == id || e->GetIDMere() == id))
            expected.insert(c);
        }
        std::vector<std::uint32_t> chain = Chain(t.base, id);
        // A multiset keeps repeats, so a child met twice in the chain differs from the expected
        // single entry. Killed children still found in a chain are left out of the comparison.
        std::multiset<std::uint32_t> found;
        for (std::uint32_t c : chain)
          if (!t.base.GetElem(c)->Is(elemflag::kKilled))
            found.insert(c);
        // A chain cannot be longer than the number of records. A loop fills Chain up to its guard
        // of 1000, far above the 60 elements a run can reach, so it is reported here.
        ASSERT_LT(chain.size(), count + 1u) << "chain loops, run " << run << " step " << step;
        ASSERT_EQ(found, expected) << "parent " << id << ", run " << run << " step " << step;
      }
      t.base.Unlock();
    }
  }
}

// The IDs are dead 1, used 2, father 3 and user 4. Both of the first two are killed, but the
// user's history still refers to used, so just dead is dropped. The others move down by one: used
// 1, father 2, user 3, and parent, child and history references must all follow.
TEST(ElemBaseTest, CompactionRenumbersLinksAndHistoryIdsAndKeepsKilledElementsStillUsed)
{
  TestBase t;
  std::uint32_t dead = Add<BoxElem>(t.base);
  std::uint32_t used = Add<BoxElem>(t.base);
  std::uint32_t father = Add<BoxElem>(t.base);
  // The size passed last is computed from the same counts, 1 and 0, as those given to
  // GetNewHistorique in the callback, so the record has room for the history written into it.
  std::uint32_t user = Add<BoxElem>(
      t.base,
      [&](BoxElem& e) {
        e.SetIDPere(father);
        Historique* h = nullptr;
        ASSERT_EQ(e.GetNewHistorique(&h, 9, 1, 0), 0);
        PntC p;
        XPoint3 at(1, 2, 3);
        p.Init(ePointElement, &at, used, 0, 50, 0, nullptr, 0, 0);
        h->SetPntC(p, 1);
      },
      Historique::Taille(1, 0));
  t.base.GetElem(father)->MiseAJourFamille(0);
  // The one use counted is the point in the user's history; it is what keeps this record through
  // the compaction after its kill.
  EXPECT_EQ(t.base.GetElem(used)->GetNbUtilisation(), 1u);
  t.base.GetElem(dead)->Tuer(3);
  t.base.GetElem(used)->Tuer(3);
  t.base.Unlock();
  t.base.Compacter();
  ASSERT_EQ(t.base.GetNbElem(), 3u);
  ElemBase* u = t.base.GetElem(user - 1);
  EXPECT_EQ(u->GetIDPere(), father - 1);
  EXPECT_EQ(t.base.GetElem(father - 1)->GetIDFils(), user - 1);
  Historique* h = nullptr;
  ASSERT_EQ(u->GetHistorique(&h), 0);
  PntC p;
  h->GetPntC(&p, 1);
  EXPECT_EQ(p.GetId1(), used - 1);
  EXPECT_EQ(p.GetId2(), 50u);  // no cell: kept as it was
  t.base.Unlock();
}

// The display list double is declared outside the block so that it is still there when the
// database is destroyed, which is when deletions are expected. If a copy had carried list 7 or 8,
// its destruction would have deleted a list the live element still draws with.
TEST(ElemBaseTest, CopiesNeverCarryDisplayListsSoDestroyingASnapshotLeavesLiveListsAlone)
{
  ListsDouble lists;
  {
    TestBase t;
    std::uint32_t id = Add<BoxElem>(t.base);
    ElemBase* e = t.base.GetElem(id);
    e->SetIndexGL(7);
    e->SetIndexGreenGL(8);
    BoxElem assigned;
    // Assignment through the base type exercises ElemBase's own copying, which must leave both
    // display list indices at 0.
    static_cast<ElemBase&>(assigned) = *e;
    EXPECT_EQ(assigned.GetIndexGL(), 0u);
    EXPECT_EQ(assigned.GetIndexGreenGL(), 0u);
    {
      BaseDD snapshot;
      snapshot.IBaseDD(nullptr, 0, 0);
      t.base.Unlock();
      ASSERT_EQ(t.base.LClone(&snapshot), 0);
      ElemBase* copy = snapshot.GetElem(id);
      EXPECT_EQ(copy->GetIndexGL(), 0u);
      EXPECT_EQ(copy->GetBase(), &snapshot);
      snapshot.Unlock();
    }
    // The snapshot was destroyed at the brace above, with its copy of the element in it, and that
    // must not have deleted anything.
    EXPECT_TRUE(lists.deleted.empty());
    BoxElem cloned;
    // MakeCln is a third way to copy, next to assignment and cloning a database. It also leaves
    // the index at 0, and marks the copy as modified.
    t.base.GetElem(id)->MakeCln(&cloned);
    EXPECT_EQ(cloned.GetIndexGL(), 0u);
    EXPECT_TRUE(cloned.Is(elemflag::kModified));
    t.base.Unlock();
  }
  // Destroying the database deletes the live element's two lists, once each and in this order.
  EXPECT_EQ(lists.deleted, (std::vector<std::uint32_t>{7, 8}));
}

TEST(ElemBaseTest, PrintElemWritesTheDiagnosticLine)
{
  TestBase t;
  std::uint32_t head = Add<Groupe>(t.base);
  std::uint32_t id = Add<BoxElem>(
      t.base,
      [&](BoxElem& e) {
        e.SetIDPere(head);
        Historique* h = nullptr;
        e.GetNewHistorique(&h, 1234, 0, 1);
      },
      Historique::Taille(0, 1));
  char* text = nullptr;
  std::size_t length = 0;
  // The stream allocates and grows the buffer itself. Text and length can be relied on after
  // fclose, and the buffer then belongs to the test, which releases it with free.
  std::FILE* f = open_memstream(&text, &length);
  t.base.GetElem(id)->PrintElem(f);
  std::fclose(f);
  // The 20 bytes are the history's share of the record, and they appear again in their own column
  // after the two sizes. In the flag column, 0x697F2 with 0x4000 added gives 0x6D7F2, printed once
  // in hexadecimal and once as 32 binary digits.
  const std::uint32_t size = sizeof(BoxElem) + 20;
  // GetNewHistorique has added the history bit 0x4000 to the new element's flags.
  const std::string expected = "       BoxElem\t     2\t     1\t     0\t     0\t     0\t     0\t0006D7F2\t"
                               "00000000000001101101011111110010\t" +
                               std::to_string(size) + "\t" + std::to_string(size) + "\t20\t0\t1234\t\n";
  EXPECT_EQ(std::string(text, length), expected);
  std::free(text);
  t.base.Unlock();
}

// For extents of 200, 100 and 50 the radius is 100 + 50 + 25 = 175. Half the diagonal would be
// about 114.6, so the sphere is larger than the tightest one but still encloses the box.
TEST(ElemBaseTest, CentreAndRadiusOfABoxAreItsMidpointAndTheSumOfHalfExtents)
{
  BoxElem e;
  e.hasBox = true;
  e.FlagON(elemflag::kBoxStale);
  e.lo.Init(0, 0, 0);
  e.hi.Init(200, 100, 50);
  XPoint3 centre;
  double radius = 0;
  EXPECT_EQ(e.GetCentreRayonEncombrement(&centre, &radius), 1);
  EXPECT_EQ(centre, XPoint3(100, 50, 25));
  EXPECT_EQ(radius, 175.0);
}

TEST(ElemBaseTest, NearestSegmentIsMinusOneWithoutSegmentsAndTheLowerIndexOnTies)
{
  BoxElem e;
  XPoint3 p(0, 5, 0);
  EXPECT_EQ(e.SegProche(&p, nullptr), -1);
  // Points are taken in pairs: 0 and 1 form segment 0 at y = 0, 2 and 3 form segment 1 at y = 10.
  // From y = 5 both are 5 away and the lower index wins; from y = 9 the distances are 9 and 1, so
  // segment 1 is nearest.
  e.nbSegments = 2;
  e.points[0].Init(-10, 0, 0);
  e.points[1].Init(10, 0, 0);
  e.points[2].Init(-10, 10, 0);
  e.points[3].Init(10, 10, 0);
  EXPECT_EQ(e.SegProche(&p, nullptr), 0);
  p.Init(0, 9, 0);
  EXPECT_EQ(e.SegProche(&p, nullptr), 1);
}

namespace {

// The rebuild of x's chain by reading every record, as the links were rebuilt before each element's
// children were kept: the reference the kept children must answer as.
void RebuildByScan(BaseDD& base, std::uint32_t x, bool both)
{
  ElemBase* parent = base.GetElem(x);
  if (!parent)
    return;
  // The old chain is dropped first. Each child's sibling link is reset as the scan reaches it, so
  // the last child ends with 0.
  parent->SetIDFils(0);
  std::uint32_t previous = 0;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (!e || e->GetDeces() != 0 || (e->GetIDPere() != x && e->GetIDMere() != x))
      continue;
    // Just the links on x's side are reset. A link on the other side belongs to the other parent's
    // chain and has to survive.
    if (e->GetIDPere() == x)
      e->SetIDFrereP(0);
    if (e->GetIDMere() == x)
      e->SetIDFrereM(0);
    ElemBase* prev = previous ? base.GetElem(previous) : nullptr;
    // The first child found goes into the parent's own link, later ones into the previous child's.
    // Which link is used depends on how the previous child is related to x, with the father side
    // tested first. For children (x, x), (x, 0) and (0, x), the first two both lead on through
    // their father-side link.
    if (base.GetElem(x)->GetIDFils() == 0)
      base.GetElem(x)->SetIDFils(id);
    else if (prev && prev->GetIDPere() == x)
      prev->SetIDFrereP(id);
    else if (prev && prev->GetIDMere() == x)
      prev->SetIDFrereM(id);
    // The inner calls pass false, so the recursion goes one level down and ends even when parents
    // refer to each other.
    if (both) {
      if (e->GetIDPere() != x && e->GetIDPere() != 0)
        RebuildByScan(base, e->GetIDPere(), false);
      if (e->GetIDMere() != x && e->GetIDMere() != 0)
        RebuildByScan(base, e->GetIDMere(), false);
    }
    // Reached by children of x alone, since other records leave the loop body early; the link of
    // the next child is therefore written into a true sibling.
    previous = id;
  }
}

// What an edit step does: a new child of two parents, a parent link changed in place, a family
// killed or revived, the records compacted (renumbered), an undo or a redo; then the chains of the
// parents concerned rebuilt, as the tools do.
enum class Pas { kEnfant, kNouveauPere, kNouvelleMere, kTuer, kRessusciter, kCompacter, kUndo, kRedo };
// The meaning of a and b depends on the step. For a new child they are father and mother; for a
// changed parent, the child and its new parent; for a kill or revival, a is the element; for a
// redo, a is the parent to rebuild. Compaction and undo read neither.
struct Etape {
  Pas pas;
  std::uint32_t a = 0, b = 0;
};

void Appliquer(BaseDD& base, Etape const& e, bool parScan)
{
  // ID 0 and IDs without a record are ignored, so callers can pass a missing parent without
  // testing it. This is the one place where the two ways of rebuilding differ.
  auto rebuild = [&](std::uint32_t x, bool both) {
    ElemBase* p = x ? base.GetElem(x) : nullptr;
    if (!p)
      return;
    if (parScan)
      RebuildByScan(base, x, both);
    else
      p->MiseAJourFamille(both ? 1 : 0);
  };
  const std::uint32_t n = base.GetNbElem();
  // The count is taken before the step, and a larger ID becomes 0. Random IDs can thus be used on
  // a small database, and both databases reduce them alike.
  auto valid = [&](std::uint32_t id) { return id <= n ? id : 0; };
  switch (e.pas) {
  case Pas::kEnfant: {
    ASSERT_EQ(base.ReserveData(), 0);
    AddChild(base, valid(e.a), valid(e.b));
    rebuild(valid(e.a), true);
    rebuild(valid(e.b), true);
    break;
  }
  case Pas::kNouveauPere:
  case Pas::kNouvelleMere: {
    ElemBase* c = base.GetElem(valid(e.a));
    if (!c)
      break;
    // The former parent has to be read before it is overwritten. The child leaves one chain and
    // joins another, and without the first rebuild the former parent would still lead to it.
    const std::uint32_t before = e.pas == Pas::kNouveauPere ? c->GetIDPere() : c->GetIDMere();
    if (e.pas == Pas::kNouveauPere)
      c->SetIDPere(valid(e.b));
    else
      c->SetIDMere(valid(e.b));
    rebuild(before, true);
    rebuild(valid(e.b), true);
    break;
  }
  case Pas::kTuer:
  case Pas::kRessusciter: {
    ElemBase* c = base.GetElem(valid(e.a));
    if (!c)
      break;
    // The parent IDs are taken as values before the kill or revival, and their chains are rebuilt
    // once the element's state has changed.
    const std::uint32_t father = c->GetIDPere(), mother = c->GetIDMere();
    if (e.pas == Pas::kTuer)
      c->TuerFamille(base.GetNOFonc());
    else
      c->Ressuciter();
    rebuild(father, true);
    rebuild(mother, true);
    break;
  }
  case Pas::kCompacter:
    // Compaction renumbers the records, so they are released first. No chain is rebuilt after it:
    // the renumbering must itself leave the links right.
    base.Unlock();
    base.Compacter();
    break;
  case Pas::kUndo:
    // Undo can bring back any record and change the count, so every chain is rebuilt, up to the
    // new count and not to n. The false argument is enough because each parent gets its own turn.
    base.Undo(nullptr);
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      rebuild(id, false);
    break;
  case Pas::kRedo:
    base.Redo(nullptr);
    rebuild(valid(e.a), true);
    break;
  }
  base.Unlock();
}

// Every link of every record.
std::vector<std::uint32_t> Links(BaseDD& base)
{
  // Each record adds six values in ID order, so a differing index can be traced back: index 13 is
  // 13 / 6 = 2, hence ID 3, with remainder 1, its mother. Databases of different sizes also
  // compare unequal.
  std::vector<std::uint32_t> out;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    for (std::uint32_t link : {e->GetIDPere(), e->GetIDMere(), e->GetIDFils(), e->GetIDFrereP(), e->GetIDFrereM(),
                               e->GetDeces()})
      out.push_back(link);
  }
  base.Unlock();
  return out;
}

}  // namespace

// Rebuilding a chain from the children the database keeps leaves every link as reading every
// record does, through new children, links changed in place, kills, revivals, renumbering and
// undo; also when the kept children were read before the change.
TEST(ElemBaseTest, ChainsRebuiltFromTheKeptChildrenEqualChainsRebuiltByReadingEveryRecord)
{
  using P = Pas;
  // IDs count on from the three boxes each database starts with. In the second sequence the first
  // two children are therefore 4 and 5, and giving 4 the father 2 leaves it with 2 on both sides.
  const std::vector<std::vector<Etape>> sequences = {
      // Children of one parent, then of two; a child of itself.
      {{P::kEnfant, 1, 0}, {P::kEnfant, 1, 2}, {P::kEnfant, 3, 3}, {P::kEnfant, 2, 1}, {P::kEnfant, 1, 0}},
      // A child moved to another father and mother after its chains were read.
      {{P::kEnfant, 1, 2}, {P::kEnfant, 1, 0}, {P::kNouveauPere, 4, 2}, {P::kNouvelleMere, 5, 3}, {P::kEnfant, 1, 0},
       {P::kNouveauPere, 4, 1}},
      // Kills and revivals in between.
      {{P::kEnfant, 1, 2}, {P::kEnfant, 1, 2}, {P::kTuer, 4, 0}, {P::kEnfant, 2, 0}, {P::kRessusciter, 4, 0},
       {P::kTuer, 1, 0}, {P::kEnfant, 2, 3}},
      // Renumbering by compaction, then more children that reach the old count again.
      {{P::kEnfant, 2, 0}, {P::kEnfant, 3, 2}, {P::kTuer, 1, 0}, {P::kCompacter}, {P::kEnfant, 2, 1},
       {P::kEnfant, 2, 0}, {P::kEnfant, 3, 2}, {P::kNouveauPere, 5, 2}},
      // Undo and redo swap the records under the kept children.
      {{P::kEnfant, 1, 0}, {P::kEnfant, 1, 2}, {P::kUndo}, {P::kEnfant, 2, 1}, {P::kUndo}, {P::kRedo, 1},
       {P::kEnfant, 1, 3}, {P::kNouveauPere, 4, 3}},
  };
  std::mt19937 random(7);
  // Traces 0 to 4 are the table's sequences, and the next 20 are random ones drawn from a fixed
  // seed, so a trace number always means the same steps.
  for (std::size_t s = 0; s < sequences.size() + 20; ++s) {
    SCOPED_TRACE(s);
    // The table's sequences, then random ones over the same steps.
    std::vector<Etape> steps;
    if (s < sequences.size()) {
      steps = sequences[s];
    } else {
      // The modulo 8 is the number of step kinds and has to follow the enum. IDs run from 0 to 11,
      // so some mean no parent and some lie past the end.
      for (int i = 0; i < 40; ++i)
        steps.push_back({Pas(random() % 8), std::uint32_t(random() % 12), std::uint32_t(random() % 12)});
    }
    TestBase kept, scanned;
    // Both databases start with the same three parentless boxes, so equal steps give equal IDs in
    // both and their links can be compared directly.
    for (BaseDD* base : {&kept.base, &scanned.base})
      for (int i = 0; i < 3; ++i)
        Add<BoxElem>(*base);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      Appliquer(kept.base, steps[i], false);
      Appliquer(scanned.base, steps[i], true);
      // The comparison follows each step, so a failure names the first one where the kept children
      // went wrong, before later rebuilds can hide it.
      ASSERT_EQ(Links(kept.base), Links(scanned.base)) << "step " << i;
    }
  }
}
