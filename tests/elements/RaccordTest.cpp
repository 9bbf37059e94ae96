// Wall junctions: replays, face visibility, killing, the butt junction's identity, placing by tools,
// and copies of junctions with their walls.
#include "database/ElementDoubles.h"
#include "database/SpatialIndex.h"
#include "elements/building/Raccord.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace elemtest;

namespace {

// Two walls with a gap between them, the father from x 0 to 100 and the mother from 300 to 320.
// Tests can tell from xmax and xmin alone whether a replay has reshaped a wall.
struct Walls {
  TestBase t;
  EditsDouble edits;
  std::uint32_t father = 0, mother = 0;
  Walls()
  {
    father = Add<TestBlock>(t.base, [](TestBlock& b) {
      b.xmin = 0;
      b.xmax = 100;
    });
    mother = Add<TestBlock>(t.base, [](TestBlock& b) {
      b.xmin = 300;
      b.xmax = 320;
    });
  }
  TestBlock* Block(std::uint32_t id) { return Get<TestBlock>(t.base, id); }
  // Building the stand and adding junctions may leave the walls marked as modified. Clearing the
  // flag first makes sure that a flag seen after a replay was set by that replay.
  void ClearModified()
  {
    Block(father)->FlagOFF(elemflag::kModified);
    Block(mother)->FlagOFF(elemflag::kModified);
  }
  // A junction of kind J added to the database, its chains rebuilt.
  template <class J>
  std::uint32_t AddJunction(std::int16_t face1, std::int16_t face2, std::uint32_t extraFlag = 0)
  {
    std::uint32_t id = Add<J>(t.base, [&](J& j) {
      InitJunction(j, face1, face2);
      j.FlagON(extraFlag);
    });
    Block(father)->MiseAJourFamille(1);
    return id;
  }
  // The three kinds have differently named initialisers. These overloads give them one name, so
  // that AddJunction can pick the right one from the type of its junction.
  void InitJunction(Raccord0& j, std::int16_t f1, std::int16_t f2) { j.IRaccord0(&t.base, nullptr, father, mother, f1, f2); }
  void InitJunction(RaccordT& j, std::int16_t f1, std::int16_t f2) { j.IRaccordT(&t.base, nullptr, father, mother, f1, f2); }
  void InitJunction(RaccordL& j, std::int16_t f1, std::int16_t f2) { j.IRaccordL(&t.base, nullptr, father, mother, f1, f2); }
};

}  // namespace

TEST(RaccordTest, AJunctionGivesNoBoxSoTheSearchesThatAnswerOnlyBoxesNeverReadIt)
{
  // A new element's box is pending until it is worked out; a junction never has one, and must not
  // stay among the elements every question of the grids reads, as one whose box may yet come would.
  Walls w;
  const std::uint32_t junctions[] = {w.AddJunction<RaccordL>(1, 3), w.AddJunction<RaccordT>(1, 3),
                                     w.AddJunction<Raccord0>(1, 3)};
  w.t.base.Unlock();
  SpatialIndex index;
  index.MiseAJour(w.t.base);
  w.t.base.Unlock();
  for (bool sansBoite : {false, true}) {
    std::vector<std::uint32_t> ids;
    // The question is asked at x 200, in the middle of the gap and far from both walls. A junction
    // found there is found because it has no box, not because it lies near.
    ASSERT_TRUE(index.Candidats(XPoint3(200, 0, 0), 1.0, sansBoite, ids));
    // The count must be exactly 1 when elements without a box are asked for, so a junction listed
    // twice would fail as well as one left out.
    for (std::uint32_t id : junctions)
      EXPECT_EQ(std::count(ids.begin(), ids.end(), id), sansBoite ? 1 : 0)
          << "junction " << id << (sansBoite ? ", asked with the elements without a box" : "");
  }
}

TEST(RaccordTest, FaceBitsFollowTheVisibilityWordLayout)
{
  struct Case {
    std::int32_t face;
    std::uint32_t bits;
  };
  // A side face f from 0 to 3 owns bits f, f + 8 and f + 4, plus the bit of the next face in the
  // 0x10 group, which wraps from face 3 back to 0x10. Face 2 gives 0x4 | 0x400 | 0x40 | 0x80 =
  // 0x4C4. Faces 4 and 5 take the whole low and high group of four, and any other number gives no
  // bits.
  const Case cases[] = {{0, 0x1 | 0x100 | 0x10 | 0x20}, {1, 0x2 | 0x200 | 0x20 | 0x40}, {2, 0x4 | 0x400 | 0x40 | 0x80},
                        {3, 0x8 | 0x800 | 0x80 | 0x10}, {4, 0xF}, {5, 0xF00}, {6, 0}, {-1, 0}, {-32768, 0}, {1000, 0}};
  for (const Case& k : cases)
    EXPECT_EQ(ElemRelation::FaceBits(k.face), k.bits) << k.face;
}

TEST(RaccordTest, ReplaysReshapeAndHideAsTheirKindAndFlagSay)
{
  struct Case {
    const char* name;
    int kind;  // 0 butt, 1 T, 2 L
    bool reshapeOnly;
    double fatherXmax;
    std::uint32_t fatherVisibility, motherVisibility;
  };
  const std::uint32_t all = 0xFFF;
  // Hiding the mother's face 2 leaves 0xFFF & ~0x4C4 = 0xB3B. The T stretches the father from 100
  // to the mother's near side at 300, while the 555 of the L comes from the edits double.
  const Case cases[] = {
      {"butt hides the mother's face", 0, false, 100, all, all & ~ElemRelation::FaceBits(2)},
      {"butt reshape-only changes nothing", 0, true, 100, all, all},
      {"T carries the father onto the mother and hides", 1, false, 300, all, all & ~ElemRelation::FaceBits(2)},
      {"T reshape-only hides nothing", 1, true, 300, all, all},
      {"L reshapes both and hides both faces", 2, false, 555, all & ~ElemRelation::FaceBits(1),
       all & ~ElemRelation::FaceBits(3)},
      {"L reshape-only hides nothing", 2, true, 555, all, all},
  };
  for (const Case& k : cases) {
    Walls w;
    // The L is created on faces 0 and 2, but its edit reports 1 and 3. The expected words hide 1
    // and 3, so the replay must use the faces the edit answers and not those first stored.
    w.edits.lFace1 = 1;
    w.edits.lFace2 = 3;
    std::uint32_t id = k.kind == 0   ? w.AddJunction<Raccord0>(1, 2)
                       : k.kind == 1 ? w.AddJunction<RaccordT>(1, 2)
                                     : w.AddJunction<RaccordL>(0, 2);
    ElemBase* j = w.t.base.GetElem(id);
    // The flag is written in both directions because a butt junction starts out reshape-only and
    // the other two kinds do not.
    j->SetFlag(ElemRelation::kReshapeOnly, k.reshapeOnly);
    w.ClearModified();
    EXPECT_EQ(j->ExecuteHistos(), 0) << k.name;
    EXPECT_EQ(w.Block(w.father)->xmax, k.fatherXmax) << k.name;
    EXPECT_EQ(w.Block(w.father)->visibility, k.fatherVisibility) << k.name;
    EXPECT_EQ(w.Block(w.mother)->visibility, k.motherVisibility) << k.name;
    // The father is expected to be marked as modified in all the cases, even where neither its
    // shape nor its visibility changes.
    EXPECT_TRUE(w.Block(w.father)->Is(elemflag::kModified)) << k.name;
    w.t.base.Unlock();
  }
}

TEST(RaccordTest, FailedOrOrphanReplaysChangeNothing)
{
  {
    Walls w;
    w.edits.lFails = true;
    ElemBase* j = w.t.base.GetElem(w.AddJunction<RaccordL>(1, 3));
    // When the edit fails the replay answers -1 before anything is touched: both walls keep their
    // extents, and the mother keeps all twelve visibility bits.
    EXPECT_EQ(j->ExecuteHistos(), -1);
    EXPECT_EQ(w.Block(w.father)->xmax, 100);
    EXPECT_EQ(w.Block(w.mother)->xmin, 300);
    EXPECT_EQ(w.Block(w.mother)->visibility, 0xFFFu);
    w.t.base.Unlock();
  }
  {
    Walls w;
    w.edits.tFails = true;
    ElemBase* j = w.t.base.GetElem(w.AddJunction<RaccordT>(1, 3));
    EXPECT_EQ(j->ExecuteHistos(), -1);
    EXPECT_EQ(w.Block(w.mother)->visibility, 0xFFFu);
    w.t.base.Unlock();
  }
  {
    Walls w;
    ElemBase* j = w.t.base.GetElem(w.AddJunction<RaccordT>(1, 3));
    // No element has id 77, so the junction has lost its mother and the replay must refuse instead
    // of reaching for her.
    j->SetIDMere(77);
    EXPECT_EQ(j->ExecuteHistos(), -1);
    w.t.base.Unlock();
  }
  {
    Walls w;
    ElemBase* j = w.t.base.GetElem(w.AddJunction<Raccord0>(1, 9));  // no such face
    // An unknown face is not a failure: the replay answers 0 and the mother's visibility stays
    // whole.
    EXPECT_EQ(j->ExecuteHistos(), 0);
    EXPECT_EQ(w.Block(w.mother)->visibility, 0xFFFu);
    w.t.base.Unlock();
  }
}

TEST(RaccordTest, KillingShowsTheFacesAgainAndRemovesFaceMeshesNoOtherJunctionUses)
{
  Walls w;
  auto mesh = [&](std::uint32_t block, std::int32_t face) {
    return Add<TestMesh>(w.t.base, [&](TestMesh& m) {
      m.SetIDPere(block);
      m.face = face;
    });
  };
  std::uint32_t fatherMesh = mesh(w.father, 1);
  std::uint32_t motherMesh = mesh(w.mother, 2);
  std::uint32_t killed = w.AddJunction<RaccordT>(1, 2);
  // Another T junction still uses the mother's face 2.
  std::uint32_t other = Add<RaccordT>(w.t.base, [&](RaccordT& j) { j.IRaccordT(&w.t.base, nullptr, w.mother, w.mother, 0, 2); });
  w.Block(w.mother)->MiseAJourFamille(1);
  ASSERT_EQ(w.t.base.GetElem(killed)->ExecuteHistos(), 0);
  // The face must really be hidden before the kill; otherwise finding it visible afterwards would
  // prove nothing.
  ASSERT_NE(w.Block(w.mother)->visibility, 0xFFFu);
  w.t.base.GetElem(killed)->Tuer(5);
  EXPECT_EQ(w.Block(w.father)->visibility, 0xFFFu);
  EXPECT_EQ(w.Block(w.mother)->visibility, 0xFFFu);
  // The father's mesh on face 1 served only the killed junction and goes with it. The mother's
  // mesh on face 2 survives because the other T still names that face, even though the face itself
  // is shown again.
  EXPECT_TRUE(w.t.base.GetElem(fatherMesh)->Is(elemflag::kKilled));
  EXPECT_FALSE(w.t.base.GetElem(motherMesh)->Is(elemflag::kKilled));
  EXPECT_FALSE(w.t.base.GetElem(other)->Is(elemflag::kKilled));
  w.t.base.Unlock();
}

TEST(RaccordTest, ButtJunctionKeepsItsIdentityThroughTheFile)
{
  Walls w;
  std::uint32_t butt = w.AddJunction<Raccord0>(1, 2);
  std::uint32_t tee = w.AddJunction<RaccordT>(1, 2);
  for (auto [id, name] : {std::pair{butt, "Raccord0"}, std::pair{tee, "RaccordT"}}) {
    ElemBase* j = w.t.base.GetElem(id);
    // Butt and T junctions share type 16 and write the same 82 bytes in length, so neither tells
    // them apart on reading.
    EXPECT_EQ(j->GetType(), 16u);
    streambytes::Bytes bytes = streambytes::Written([&](TKuvFile* f) { return j->WriteElemBase(f); });
    ASSERT_EQ(bytes.size(), 82u);
    std::vector<std::uint64_t> storage(sizeof(RaccordT) / 8 + 1);
    // The reader starts with a RaccordT in both cases, as the type alone suggests. The vector of
    // 64-bit words gives it aligned room, and nothing but the explicit destructor call below will
    // end its life.
    auto* read = new (storage.data()) RaccordT;
    ASSERT_EQ(streambytes::ReadFrom(bytes,
                                    [&](TKuvFile* f) {
                                      std::int32_t words[3];
                                      std::int16_t err = 0;
                                      // Three 32-bit words, 12 of the 82 bytes, come ahead of what
                                      // Read takes and must be consumed first. The error codes are
                                      // combined with OR so that a failure in any read shows in
                                      // the final answer.
                                      for (std::int32_t& word : words)
                                        err |= f->Read(&word);
                                      return std::int16_t(err | read->Read(f));
                                    }),
              0);
    // Once the fields are read, this gives the junction its real kind. From here on only the
    // returned pointer is used, also for the destruction, since the object may no longer be the
    // one constructed above.
    ElemRelation* junction = RaccordSelonDrapeau(read);
    char text[256] = {};
    junction->GetName(text);
    EXPECT_STREQ(text, name);
    EXPECT_EQ(junction->GetIDPere(), w.father);
    EXPECT_EQ(junction->GetFace2(), 2);
    junction->~ElemRelation();
  }
  w.t.base.Unlock();
}

TEST(RaccordTest, ToolsStoreOnlyJunctionsMeantToBeKept)
{
  struct Case {
    const char* name;
    int kind;
    bool keep;
    bool reshapeOnly;
    bool added;
  };
  // For the T and the L, the reshape-only flag alone keeps them out of the base, even with the
  // keep argument true. For the butt, which is reshape-only in both rows, the keep argument
  // decides.
  const Case cases[] = {
      {"parametric T", 1, true, false, true},
      {"T applied once", 1, true, true, false},
      {"L applied once", 2, true, true, false},
      {"kept butt", 0, true, true, true},
      {"butt applied once", 0, false, true, false},
  };
  for (const Case& k : cases) {
    Walls w;
    const std::uint32_t before = w.t.base.GetNbElem();
    const std::uint32_t size = k.kind == 0 ? sizeof(Raccord0) : k.kind == 1 ? sizeof(RaccordT) : sizeof(RaccordL);
    // The junction is built directly in room obtained from the base, so its size must be that of
    // the concrete kind. PoserRaccord then either adds it or leaves the element count as it was,
    // and answers 0 in both cases.
    void* place = w.t.base.GetNouveau(size);
    ElemRelation* j = nullptr;
    if (k.kind == 0) {
      auto* b = new (place) Raccord0;
      b->IRaccord0(&w.t.base, nullptr, w.father, w.mother, 1, 2);
      j = b;
    } else if (k.kind == 1) {
      auto* t = new (place) RaccordT;
      t->IRaccordT(&w.t.base, nullptr, w.father, w.mother, 1, 2);
      j = t;
    } else {
      auto* l = new (place) RaccordL;
      l->IRaccordL(&w.t.base, nullptr, w.father, w.mother, 1, 2);
      j = l;
    }
    EXPECT_EQ(j->Is(ElemRelation::kReshapeOnly), k.kind == 0) << k.name;
    EXPECT_FALSE(j->Is(elemflag::kOrdinary)) << k.name;
    EXPECT_FALSE(j->Is(elemflag::kShownByType)) << k.name;
    j->SetFlag(ElemRelation::kReshapeOnly, k.reshapeOnly);
    EXPECT_EQ(PoserRaccord(&w.t.base, j, k.keep, 0), 0) << k.name;
    EXPECT_EQ(w.t.base.GetNbElem(), before + (k.added ? 1 : 0)) << k.name;
    if (k.added) {
      // A stored junction takes the next id, before + 1, and must head the child chain of both
      // walls. This shows that placing it also rebuilt the chains.
      EXPECT_EQ(w.Block(w.father)->GetIDFils(), before + 1) << k.name;
      EXPECT_EQ(w.Block(w.mother)->GetIDFils(), before + 1) << k.name;
    }
    w.t.base.Unlock();
  }
}

namespace {

// The copy steps of a duplication into another database, as the database drives them.
void CopyInto(BaseDD& source, BaseDD& dest, bool sameBase)
{
  ElemBase::InitCloneTable();
  // The clone table is shared by all elements, so entries from an earlier copy are cleared before
  // this one registers its own.
  ElemBase::EmptyCloneTable();
  const std::uint32_t count = source.GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id)
    source.GetElem(id)->ClnAjouter();
  for (std::uint32_t id = 1; id <= count; ++id)
    if (ElemBase* e = source.GetElem(id); !e->Is(elemflag::kKilled) && e->Is(elemflag::kPickableSelected))
      e->ClnMarquerFamille();
  // The check runs only after all families are marked, because whether an element may be copied
  // depends on the marks of its parents, which can have higher or lower ids.
  for (std::uint32_t id = 1; id <= count; ++id)
    source.GetElem(id)->ClnVerifier(sameBase ? 1 : 0);
  // Within one base the helper stops after the marking, which is what its caller examines; no
  // copies are made.
  if (sameBase)
    return;
  const std::uint32_t previous = dest.GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = source.GetElem(id);
    if (e->IsClnMarquer()) {
      ASSERT_EQ(e->Cln(&dest, 0), 0);
    }
    dest.Unlock();
  }
  // The copies begin after the ids already in the destination. All of them exist before any is
  // relinked, and parents, siblings and attached lists are updated in separate full passes, so a
  // link can point to a copy with a higher id.
  for (std::uint32_t id = previous + 1; id <= dest.GetNbElem(); ++id)
    dest.GetElem(id)->ClnMajParent();
  for (std::uint32_t id = previous + 1; id <= dest.GetNbElem(); ++id)
    dest.GetElem(id)->ClnMajFrere();
  for (std::uint32_t id = previous + 1; id <= dest.GetNbElem(); ++id)
    dest.GetElem(id)->MajListeAnnexe(&source);
  source.Unlock();
  dest.Unlock();
}

}  // namespace

TEST(RaccordTest, JunctionCopiedWithBothWallsIsRelinkedUnderBothCopies)
{
  for (int kind : {1, 2}) {
    Walls w;
    // The box takes id 3 in the source, and another one takes id 1 in the destination. The walls 1
    // and 2 therefore become 2 and 3, and a copied junction that kept its old parent ids would be
    // caught.
    Add<BoxElem>(w.t.base);  // not selected, not copied
    std::uint32_t j = kind == 1 ? w.AddJunction<RaccordT>(1, 2) : w.AddJunction<RaccordL>(1, 2);
    w.Block(w.father)->FlagON(elemflag::kSelected);
    w.Block(w.mother)->FlagON(elemflag::kSelected);
    w.t.base.Unlock();
    TestBase other;
    Add<BoxElem>(other.base);
    CopyInto(w.t.base, other.base, false);
    ASSERT_EQ(other.base.GetNbElem(), 4u) << kind;
    ElemBase* copy = other.base.GetElem(4);
    EXPECT_EQ(copy->GetType(), kind == 1 ? 16u : 15u);
    EXPECT_EQ(copy->GetIDPere(), 2u);
    EXPECT_EQ(copy->GetIDMere(), 3u);
    EXPECT_EQ(copy->GetBase(), &other.base);
    EXPECT_EQ(other.base.GetElem(2)->GetIDFils(), 4u);
    EXPECT_EQ(other.base.GetElem(3)->GetIDFils(), 4u);
    // The junction in the source must still name its own father: relinking may touch the copies
    // only.
    EXPECT_EQ(w.t.base.GetElem(j)->GetIDPere(), w.father);
    other.base.Unlock();
    w.t.base.Unlock();
  }
  ElemBase::DeleteCloneTable();
}

TEST(RaccordTest, WithinOneDatabaseOnlyJunctionsThatMayLeaveTheirMotherFollowTheirFather)
{
  Walls w;
  std::uint32_t tee = w.AddJunction<RaccordT>(1, 2);
  std::uint32_t ell = w.AddJunction<RaccordL>(1, 2);
  // A plain child of both walls, marked only through its mother.
  std::uint32_t child = Add<BoxElem>(w.t.base, [&](BoxElem& e) {
    e.SetIDPere(w.father);
    e.SetIDMere(w.mother);
    // The child is left unselected so that a mark on it could come only through its family.
    e.FlagOFF(elemflag::kSelected);
  });
  w.Block(w.father)->MiseAJourFamille(1);
  w.Block(w.father)->FlagON(elemflag::kSelected);
  w.t.base.Unlock();
  CopyInto(w.t.base, w.t.base, true);
  EXPECT_TRUE(w.t.base.GetElem(w.father)->IsClnMarquer());
  // With only the father selected, the T is marked although its mother stays behind. The L needs
  // both walls and loses its mark.
  EXPECT_TRUE(w.t.base.GetElem(tee)->IsClnMarquer());
  EXPECT_FALSE(w.t.base.GetElem(ell)->IsClnMarquer());
  EXPECT_FALSE(w.t.base.GetElem(w.mother)->IsClnMarquer());

  // Selecting the mother instead: the child is marked through it but its father is not.
  w.t.base.GetElem(w.father)->FlagOFF(elemflag::kSelected);
  w.t.base.GetElem(w.mother)->FlagON(elemflag::kSelected);
  w.t.base.Unlock();
  CopyInto(w.t.base, w.t.base, true);
  // The child and the T both have the mother as a parent, but without their father neither is
  // copied. The T was marked in the first run, so this also shows that marks do not carry over
  // from one run to the next.
  EXPECT_FALSE(w.t.base.GetElem(child)->IsClnMarquer());
  EXPECT_FALSE(w.t.base.GetElem(tee)->IsClnMarquer());
  w.t.base.Unlock();
  ElemBase::DeleteCloneTable();
}
