// Construction histories: reserving one in a record, indices, transform, replay through the work
// areas, dropping histories; constrained points: recomputation, options, transform and file form.
#include "database/Action.h"
#include "database/ElementDoubles.h"
#include "foundation/StreamBytes.h"
#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace elemtest;

TEST(HistoriqueTest, NewHistoryIsRefusedOnlyWhenItDoesNotFitTheRecord)
{
  struct Case {
    const char* name;
    std::uint32_t spare;  // bytes reserved beyond the element's own fields
    std::uint32_t points, params;
    std::int16_t answer;
  };
  // A history takes 12 + 68 * points + 8 * params bytes: for 2 points and 3 parameters 12 + 136 +
  // 24 = 172. Even an empty one needs its 12 bytes. In the last case both products are multiples
  // of 2^32, so a 32-bit sum would come to 12 and seem to fit; the size must be worked out in a
  // wider type.
  const Case cases[] = {
      {"exact room", 172, 2, 3, 0},
      {"spare room is fine", 300, 2, 3, 0},
      {"one byte short", 171, 2, 3, -1},
      {"no room", 0, 0, 0, -1},
      {"counts whose size wraps 32 bits", 172, 0x40000000u, 0x40000000u, -1},
  };
  for (const Case& k : cases) {
    // The history lies in the same block as the element, behind its own fields. The 64-bit units
    // keep the block aligned for doubles, and adding 7 rounds its size up to whole units.
    std::vector<std::uint64_t> storage((sizeof(BoxElem) + k.spare + 7) / 8);
    auto* e = new (storage.data()) BoxElem;
    // The element cannot know how large the block around it is; this limit is what
    // GetNewHistorique checks against, so it must never exceed the real storage.
    e->SetTailleMax(std::uint32_t(sizeof(BoxElem) + k.spare));
    Historique* h = nullptr;
    EXPECT_EQ(e->GetNewHistorique(&h, 5, k.points, k.params), k.answer) << k.name;
    EXPECT_EQ(e->HasHistorique(), k.answer == 0) << k.name;
    if (k.answer == 0) {
      EXPECT_EQ(e->GetTailleHistorique(), 12u + 68u * k.points + 8u * k.params) << k.name;
      EXPECT_GE(e->GetTaille(), sizeof(BoxElem) + e->GetTailleHistorique()) << k.name;
    }
    // Placement new does not tie the object to the vector, which only releases bytes, so the
    // destructor has to be called by hand.
    e->~BoxElem();
  }
}

TEST(HistoriqueTest, IndicesOutOfRangeAnswerMinusOneAndTouchNothing)
{
  std::vector<std::uint64_t> storage((sizeof(BoxElem) + 200) / 8 + 1);
  auto* e = new (storage.data()) BoxElem;
  e->SetTailleMax(sizeof(BoxElem) + 200);
  Historique* h = nullptr;
  ASSERT_EQ(e->GetNewHistorique(&h, 5, 2, 3), 0);
  double x = 42;
  // Parameters and points are counted from 1. With 3 parameters 0 and 4 are refused and 3 is the
  // last valid index; with 2 points, 3 is already too high.
  EXPECT_EQ(h->GetParam(&x, 0), -1);
  EXPECT_EQ(h->GetParam(&x, 4), -1);
  // A refused read leaves the caller's variable as it was, so the answer has to be checked before
  // the value is used.
  EXPECT_EQ(x, 42);
  EXPECT_EQ(h->SetParam(1.0, 4), -1);
  PntC p;
  EXPECT_EQ(h->GetPntC(&p, 3), -1);
  EXPECT_EQ(h->SetPntC(p, 0), -1);
  EXPECT_EQ(h->SetParam(2.5, 3), 0);
  EXPECT_EQ(h->GetParam(&x, 3), 0);
  EXPECT_EQ(x, 2.5);
  e->~BoxElem();
}

TEST(HistoriqueTest, ModifierMovesEveryPointAndAnswersZeroWithoutPoints)
{
  std::vector<std::uint64_t> storage((sizeof(BoxElem) + 200) / 8 + 1);
  auto* e = new (storage.data()) BoxElem;
  e->SetTailleMax(sizeof(BoxElem) + 200);
  Historique* h = nullptr;
  ASSERT_EQ(e->GetNewHistorique(&h, 5, 0, 1), 0);
  TMatrice4 m;
  m.InitTranslate(1, 2, 3);
  // A history holding only parameters has nothing to move, and the answer 0 says so; it is not a
  // failure.
  EXPECT_EQ(h->Modifier(&m), 0);
  // Reserving again on the same element sets h anew; a pointer kept from the first reservation
  // must not be used after this.
  ASSERT_EQ(e->GetNewHistorique(&h, 5, 1, 0), 0);
  PntC p;
  XPoint3 at(10, 10, 10);
  p.Init(&at);
  h->SetPntC(p, 1);
  EXPECT_EQ(h->Modifier(&m), 1);
  XPoint3 moved;
  // Without a database the point answers its stored position, which is what the translation
  // changed: (10, 10, 10) + (1, 2, 3) = (11, 12, 13).
  h->GetPt(&moved, 1, nullptr);
  EXPECT_EQ(moved, XPoint3(11, 12, 13));
  e->~BoxElem();
}

TEST(HistoriqueTest, ReplayUsesTheFixedAreaUpToItsSizeAndAHeapBlockBeyond)
{
  struct Case {
    std::uint32_t points;
    std::uint32_t bytes;
    bool fixedArea;
  };
  // The sizes are 12 + 68 * 100 = 6812 and 12 + 68 * 120 = 8172 bytes. The limit of the fixed area
  // lies between them; the test does not pin it to the byte.
  const Case cases[] = {{100, 6812, true}, {120, 8172, false}};
  for (const Case& k : cases) {
    std::vector<std::uint64_t> storage((sizeof(BoxElem) + k.bytes + 7) / 8);
    auto* e = new (storage.data()) BoxElem;
    // The element's current size already covers the room for the history here, and the maximum is
    // set to the same value.
    e->SetTaille(std::uint32_t(sizeof(BoxElem) + k.bytes));
    e->SetTailleMax(e->GetTaille());
    Historique* h = nullptr;
    ASSERT_EQ(e->GetNewHistorique(&h, 77, k.points, 0), 0);
    ASSERT_EQ(e->GetTailleHistorique(), k.bytes);
    EXPECT_EQ(e->ExecuteHistos(), 0);
    // The function number given when the history was reserved is what the replay hands to the
    // element.
    EXPECT_EQ(e->lastReplayFonction, 77u);
    EXPECT_EQ(ElemBase::IsHistoWorkArea(e->lastReplayArea), k.fixedArea) << k.points;
    // A successful replay keeps the history, so the object can be replayed again.
    EXPECT_TRUE(e->HasHistorique());
    e->~BoxElem();
  }
}

TEST(HistoriqueTest, FailedReplayLeavesTheObjectWithoutHistory)
{
  std::vector<std::uint64_t> storage((sizeof(BoxElem) + 200) / 8 + 1);
  auto* e = new (storage.data()) BoxElem;
  // One point needs 12 + 68 = 80 bytes, which fits the limit of 100.
  e->SetTailleMax(sizeof(BoxElem) + 100);
  Historique* h = nullptr;
  ASSERT_EQ(e->GetNewHistorique(&h, 77, 1, 0), 0);
  // The element double answers its replay with this value, which stands for a construction that
  // can no longer be carried out.
  e->replayAnswer = -1;
  EXPECT_EQ(e->ExecuteHistos(), -1);
  // The flag and the size must go together: a flag left on with no bytes behind it would announce
  // a history that is not there.
  EXPECT_FALSE(e->Is(elemflag::kHistory));
  EXPECT_EQ(e->GetTailleHistorique(), 0u);
  e->~BoxElem();
}

TEST(HistoriqueTest, DroppingHistoriesSparesAttachedMeshesAndKillsModificationRecords)
{
  TestBase t;
  // A history without points or parameters takes 12 bytes, the same number each Add call below
  // passes as its last argument.
  auto withHistory = [](ElemBase& e) {
    Historique* h = nullptr;
    e.GetNewHistorique(&h, 1, 0, 0);
  };
  std::uint32_t block = Add<BoxElem>(t.base, withHistory, 12);
  // The mesh has a history of its own and the block as father, so only its attached-mesh flag can
  // explain why it is spared.
  std::uint32_t mesh = Add<BoxElem>(
      t.base,
      [&](BoxElem& e) {
        withHistory(e);
        e.SetIDPere(block);
        e.FlagON(elemflag::kAttachedMesh);
      },
      12);
  std::uint32_t action = Add<Action>(
      t.base,
      [&](Action& a) {
        a.IAction(&t.base, nullptr, block, 0);
        withHistory(a);
      },
      12);
  // The family is brought up to date after both children have been added and before EffaceHist is
  // called on its head.
  t.base.GetElem(block)->MiseAJourFamille(0);
  t.base.GetElem(block)->EffaceHist(9);
  EXPECT_FALSE(t.base.GetElem(block)->HasHistorique());
  EXPECT_TRUE(t.base.GetElem(mesh)->HasHistorique());
  EXPECT_TRUE(t.base.GetElem(action)->Is(elemflag::kKilled));
  // The number given to EffaceHist comes back as the killed record's GetDeces value. The block
  // itself only loses its history.
  EXPECT_EQ(t.base.GetElem(action)->GetDeces(), 9u);
  t.base.Unlock();
}

TEST(PntCTest, WithoutADatabaseEveryKindAnswersItsStoredPoint)
{
  for (PntCType kind : {eLibre, eElement, eVecteur, eIntersection, ePointElement, ePointProche, eSegmentPlan,
                        ePlanPlan, eCoinProche}) {
    PntC p;
    XPoint3 at(1, 2, 3);
    XVecteur3 n(0, 0, 1);
    // Identifiers 1 and 2 are set although no database can resolve them, so kinds that depend on
    // elements are tried with references as well.
    p.Init(kind, &at, 1, 0, 2, 0, &n, 1, 1);
    XPoint3 out;
    EXPECT_EQ(p.GetPt(&out, nullptr), 0) << kind;
    EXPECT_EQ(out, at) << kind;
  }
}

TEST(PntCTest, RecomputationFollowsTheElementsAndItsOptions)
{
  TestBase t;
  EditsDouble edits;
  // The intersection is not computed here: the double supplies (7, 8, 9), and the table expects
  // that point.
  edits.intersection.Init(7, 8, 9);
  std::uint32_t seg = Add<TestSegment>(t.base, [](TestSegment& s) {
    s.p1.Init(0, 0, 0);
    s.p2.Init(100, 50, 20);
  });
  std::uint32_t other = Add<TestSegment>(t.base, [](TestSegment& s) {
    s.p1.Init(0, 0, 0);
    s.p2.Init(0, 100, 0);
  });
  struct Case {
    const char* name;
    PntCType kind;
    std::uint32_t id1, id2;
    std::int32_t mod1;
    XPoint3 stored;
    XVecteur3 vec;
    std::uint8_t opt1, opt2;
    XPoint3 expected;
    std::int16_t answer;
  };
  // Projection starts from the element's point (100, 50, 20). The vertical one onto height 300
  // changes z only, and a vector of length 1000 serves as well as a unit one; the one onto x = 10
  // changes x only. The segment climbs from z = 0 to 20, so it meets z = 10 halfway, at (50, 25,
  // 10). A point number the segment lacks gives -1, a missing element 0; both fall back on the
  // stored point.
  const Case cases[] = {
      {"second point", ePointElement, seg, 0, 1, {0, 0, 0}, {0, 0, 1}, 0, 0, {100, 50, 20}, 0},
      {"projected vertically onto height 300", ePointElement, seg, 0, 1, {5, 5, 300}, {0, 0, 1000}, 1, 1,
       {100, 50, 300}, 0},
      {"projected perpendicularly onto x = 10", ePointElement, seg, 0, 1, {10, 0, 0}, {1, 0, 0}, 1, 0,
       {10, 50, 20}, 0},
      {"missing point answers the element", ePointElement, seg, 0, 5, {1, 1, 1}, {0, 0, 1}, 0, 0, {1, 1, 1}, -1},
      {"intersection of two elements", eIntersection, seg, other, 0, {0, 0, 0}, {}, 0, 0, {7, 8, 9}, 7},
      {"intersection with a removed element", eIntersection, seg, 99, 0, {4, 4, 4}, {}, 0, 0, {4, 4, 4}, 0},
      {"segment crossed with the plane z = 10", eSegmentPlan, seg, 0, 0, {0, 0, 10}, {0, 0, 1}, 0, 0,
       {50, 25, 10}, 0},
      {"free point", eLibre, 0, 0, 0, {3, 3, 3}, {}, 0, 0, {3, 3, 3}, 0},
  };
  for (const Case& k : cases) {
    PntC p;
    XPoint3 stored = k.stored;
    XVecteur3 vec = k.vec;
    p.Init(k.kind, &stored, k.id1, k.mod1, k.id2, 0, &vec, k.opt1, k.opt2);
    XPoint3 out;
    EXPECT_EQ(p.GetPt(&out, &t.base), k.answer) << k.name;
    EXPECT_NEAR(out.x, k.expected.x, 1e-9) << k.name;
    EXPECT_NEAR(out.y, k.expected.y, 1e-9) << k.name;
    EXPECT_NEAR(out.z, k.expected.z, 1e-9) << k.name;
    // Looking up the elements must leave the database unlocked whichever way the computation ends,
    // the failing cases included.
    EXPECT_FALSE(t.base.IsLocked()) << k.name;
  }
}

TEST(PntCTest, TranslationMovesOnlyThePositionAndRotationTurnsTheVectorToo)
{
  PntC p;
  XVecteur3 v(1, 0, 0);
  XPoint3 at(1, 0, 0);
  p.Init(eVecteur, &at, 0, 0, 0, 0, &v, 0, 0);
  TMatrice4 m;
  m.InitTranslate(5, 5, 5);
  p.Modifier(&m);
  XVecteur3 out;
  p.GetVec(&out);
  // A direction has no position, so the translation leaves it alone while the stored point goes
  // from (1, 0, 0) to (6, 5, 5).
  EXPECT_EQ(out, XVecteur3(1, 0, 0));
  EXPECT_EQ(p.GetStoredPt(), XPoint3(6, 5, 5));
  TMatrice4 turn;
  XVecteur3 u(0, 1, 0), w(-1, 0, 0), z(0, 0, 1);
  XPoint3 o;
  // The axes (0, 1, 0), (-1, 0, 0) and (0, 0, 1) describe a quarter turn about z.
  turn.InitMatrice4(&u, &w, &z, &o);
  p.Modifier(&turn);
  p.GetVec(&out);
  EXPECT_NEAR(out.x, 0, 1e-12);
  // The x direction must end up along y; the absolute value accepts either sense of rotation.
  EXPECT_NEAR(std::fabs(out.y), 1, 1e-12);
}

TEST(PntCTest, FreeingKeepsThePositionAndClearsTheElements)
{
  PntC p;
  XPoint3 at(4, 5, 6);
  p.Init(eIntersection, &at, 3, 1, 4, 2, nullptr, 0, 0);
  p.ForceALaVole();
  EXPECT_EQ(p.GetType(), eLibre);
  EXPECT_EQ(p.GetStoredPt(), at);
  EXPECT_EQ(p.GetId1(), 0u);
  EXPECT_EQ(p.GetId2(), 0u);
  // Freeing a point that is already free changes nothing, so callers need not ask for its type
  // first.
  p.ForceALaVole();
  EXPECT_EQ(p.GetStoredPt(), at);
}

TEST(PntCTest, FileFormInterleavesIdentifiersAndModifiers)
{
  PntC p;
  XPoint3 at(0, 0, 0);
  XVecteur3 v(0, 0, 0);
  // The last two arguments are the option switches. Off and on are stored as option 2, so the
  // second switch occupies the second bit.
  p.Init(ePointProche, &at, 0x11, 0x22, 0x33, 0x44, &v, 0, 1);
  streambytes::Bytes bytes = streambytes::Written([&](TKuvFile* f) { return p.Write(f); });
  // The same 68 bytes per point enter the size of a history. Type and option take two bytes each,
  // and four 4-byte integers fill the end from byte 52: each identifier is followed at once by its
  // own modifier.
  ASSERT_EQ(bytes.size(), 68u);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[52], 0x11);
  EXPECT_EQ(bytes[56], 0x22);
  EXPECT_EQ(bytes[60], 0x33);
  EXPECT_EQ(bytes[64], 0x44);
  PntC back;
  ASSERT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return back.Read(f); }), 0);
  EXPECT_EQ(back.GetType(), ePointProche);
  EXPECT_EQ(back.GetOption(), 2);
  EXPECT_EQ(back.GetId1(), 0x11u);
  EXPECT_EQ(back.GetMod1(), 0x22);
  EXPECT_EQ(back.GetId2(), 0x33u);
  EXPECT_EQ(back.GetMod2(), 0x44);
}
