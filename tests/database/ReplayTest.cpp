// History replay over a database: skipped elements, failures, records that change size, records
// over the work buffer, mesh children and the four passes checked against one replay at a time.
#include "database/ElementDoubles.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace elemtest;

namespace {

// An element whose replay gives it `target` payload bytes in front of its history, and whose value
// becomes its source element's value plus its own step: what it becomes depends on replay order.
class GrowElem : public Element3D {
public:
  // Starts as the bare class; the payload and the history come on top of this size.
  GrowElem() { taille = tailleMax = sizeof(GrowElem); }
  // The type is a plain field because it decides in which pass of a whole replay the element is
  // taken.
  std::uint32_t GetType() const override { return type; }
  // The record is laid out as class, payload, history. The position follows from `payload`, so
  // that field must match the bytes really in place whenever the history is looked up.
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(GrowElem) + payload);
  }
  unsigned char* Payload() { return reinterpret_cast<unsigned char*>(this) + sizeof(GrowElem); }
  // The refusals come before the first change, so an element that fails with 7, has no history, or
  // lacks room (-1) keeps its record as it was. Past them, the history is moved, the payload
  // refilled and the size updated.
  std::int16_t ExecuteHistos() override
  {
    if (fails)
      return 7;
    Historique* h = nullptr;
    if (GetHistorique(&h) != 0)
      return 0;
    const std::uint32_t history = std::uint32_t(h->GetTaille());
    const std::uint32_t size = std::uint32_t(sizeof(GrowElem)) + target + history;
    if (size > GetTailleMax())
      return -1;
    // The history moves before the payload is filled, since a growing payload would overwrite it.
    // Old and new places can overlap, hence memmove. `payload` must still hold the old length
    // here, because it locates the source.
    std::memmove(Payload() + target, Payload() + payload, history);
    for (std::uint32_t i = 0; i < target; ++i)
      Payload()[i] = std::uint8_t(GetID() * 7 + i);
    payload = target;
    SetTaille(size);
    std::int32_t from = 0;
    if (auto* s = static_cast<GrowElem*>(source ? GetBase()->GetElem(source) : nullptr))
      from = s->value;
    // With a source of value 0 and step 1, an element of step 2 becomes 3 if the source was
    // replayed first and 2 if it was not.
    value = from + step;
    ++replays;
    return 0;
  }
  void SetDeces(std::uint32_t stamp) { fDeces = stamp; }

  std::uint32_t type = 0x7201;
  std::uint32_t payload = 0;
  std::uint32_t target = 0;
  std::uint32_t source = 0;
  std::int32_t step = 1;
  std::int32_t value = 0;
  std::int32_t replays = 0;
  bool fails = false;
};

// Holds plain settings apart from a database, so the same element can be added to two of them.
struct Recipe {
  std::uint32_t type = 0x7201;
  std::uint32_t payload = 0;
  std::uint32_t target = 0;
  std::uint32_t source = 0;
  std::int32_t step = 1;
  bool attached = false;
  bool fails = false;
  bool killed = false;
  bool dead = false;
  std::uint32_t father = 0;
};

constexpr std::uint32_t kHistoryPoints = 2;

// Returns the ID of the new element, which callers check against 0.
std::uint32_t AddGrow(BaseDD& base, const Recipe& s)
{
  const std::uint32_t history = std::uint32_t(Historique::Taille(kHistoryPoints, 1));
  return Add<GrowElem>(
      base,
      [&](GrowElem& e) {
        e.type = s.type;
        e.payload = s.payload;
        e.target = s.target;
        e.source = s.source;
        e.step = s.step;
        e.fails = s.fails;
        e.SetIDPere(s.father);
        // Filler that differs from the replay pattern as a whole, so a payload that was not
        // replayed stays recognisable.
        for (std::uint32_t i = 0; i < s.payload; ++i)
          e.Payload()[i] = 0xEE;
        Historique* h = nullptr;
        // The payload length is set above, as the history starts right after it. The function
        // number is 40 plus the step, so a default recipe carries 41, which later tests look for.
        // A failed ASSERT leaves just this lambda, not the calling test.
        ASSERT_EQ(e.GetNewHistorique(&h, 40 + e.step, kHistoryPoints, 1), 0);
        if (s.attached)
          e.FlagON(elemflag::kAttachedMesh);
        if (s.killed)
          e.FlagON(elemflag::kKilled);
        if (s.dead)
          e.SetDeces(1);
      },
      s.payload + history);
}

// What a record holds, read field by field (the database pointer differs between databases).
struct Content {
  std::uint32_t taille, offset, payload;
  std::int32_t value, replays;
  std::vector<unsigned char> payloadBytes, history;
  bool operator==(const Content&) const = default;
};

std::vector<Content> Contents(BaseDD& base)
{
  std::vector<Content> out;
  // Places are recorded as distances from the first element, since absolute addresses would differ
  // between two databases holding the same records.
  auto* first = reinterpret_cast<unsigned char*>(base.GetElem(1));
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    auto* e = Get<GrowElem>(base, id);
    EXPECT_EQ(e->GetID(), id);
    Historique* h = nullptr;
    EXPECT_EQ(e->GetHistorique(&h), 0) << id;
    auto* at = reinterpret_cast<unsigned char*>(h);
    out.push_back({e->GetTaille(), std::uint32_t(reinterpret_cast<unsigned char*>(e) - first), e->payload, e->value,
                   e->replays, std::vector<unsigned char>(e->Payload(), e->Payload() + e->payload),
                   std::vector<unsigned char>(at, at + h->GetTaille())});
  }
  // Comes after the last use of a pointer into the records; what is returned is copied.
  base.Unlock();
  return out;
}

// The replay as written, one element at a time, each resize shifting the records after it.
std::int16_t ReplayOneByOne(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  // The passes are not exclusive. An attached mesh of type 5 is taken in passes 2 and 3, and one
  // whose type ends in 12 in passes 3 and 4. Type 0x105 ends in 5 without being 5, so it is taken
  // only if it is an attached mesh, in pass 3. The replay counts in Content make such cases
  // visible.
  auto pass = [&](int p, std::uint32_t id) {
    ElemBase* e = base.GetElem(id);
    const std::uint32_t t = e->GetType();
    const bool mesh = e->Is(elemflag::kAttachedMesh);
    const bool dimension = (t & 0xFF) == 12;
    const bool room = t == elemtype::kContourPiece;
    // Type and flag are copied out first, because the replay that may follow can move the records.
    base.Unlock();
    switch (p) {
      case 1: return !mesh && !room && !dimension && (t & 0xFF) != 5;
      case 2: return t == 5;
      case 3: return mesh;
      default: return dimension || room;
    }
  };
  std::int16_t err = 0;
  for (int p = 1; p <= 4; ++p)
    for (std::uint32_t id = 1; id <= n; ++id)
      if (pass(p, id))
        err |= base.ExecuteHistorique(id);
  return err;
}

class ReplayTest : public ::testing::Test {
protected:
  // The work buffer belongs to BaseDD as a whole, not to one database, so it is opened before each
  // test and closed after it.
  void SetUp() override { BaseDD::OpenBuffer(); }
  void TearDown() override { BaseDD::CloseBuffer(); }
};

}  // namespace

TEST_F(ReplayTest, WholeReplayMatchesReplayingOneElementAtATimeInPassOrder)
{
  // A fixed seed with plain remainders gives the same recipes on every run and platform, which the
  // library's distributions would not promise.
  std::mt19937 random(11);
  const std::uint32_t types[] = {0x7201, 0x7201, 0x7201, 5, 0x10C, elemtype::kContourPiece, 0x1000020C, 0x105};
  std::vector<Recipe> recipes;
  for (std::uint32_t i = 1; i <= 80; ++i) {
    Recipe s;
    s.type = types[random() % std::size(types)];
    s.payload = std::uint32_t(random() % 300);
    // Mostly small changes either way, some large growth that no gap holds, some no change.
    switch (random() % 5) {
      case 0: s.target = s.payload; break;
      case 1: s.target = s.payload + 3000 + std::uint32_t(random() % 4000); break;
      default: s.target = std::uint32_t(random() % 400); break;
    }
    // The source has a lower ID, for instance 1 to 4 for element 5, but may belong to a later
    // pass, so its value is not necessarily up to date when it is read.
    s.source = i > 1 ? 1 + std::uint32_t(random() % (i - 1)) : 0;
    s.step = std::int32_t(i);
    s.attached = random() % 9 == 0;
    s.fails = random() % 17 == 0;
    s.killed = random() % 19 == 0;
    s.dead = random() % 23 == 0;
    recipes.push_back(s);
  }
  TestBase batched, single;
  for (const Recipe& s : recipes) {
    ASSERT_NE(AddGrow(batched.base, s), 0u);
    ASSERT_NE(AddGrow(single.base, s), 0u);
  }
  const std::int16_t one = ReplayOneByOne(single.base);
  const std::int16_t all = batched.base.ExecuteAllHistorique(1);
  EXPECT_EQ(all, one);
  // Shows that the recipes contain failing elements and that no element ran out of room, which
  // would have given -1.
  EXPECT_EQ(all, 7);
  EXPECT_EQ(batched.base.GetTailleData(), single.base.GetTailleData());
  EXPECT_EQ(Contents(batched.base), Contents(single.base));

  // The database stays sound for what comes next: a second replay and an addition.
  EXPECT_EQ(batched.base.ExecuteAllHistorique(1), ReplayOneByOne(single.base));
  EXPECT_EQ(Contents(batched.base), Contents(single.base));
  Recipe more;
  more.payload = 10;
  EXPECT_NE(AddGrow(batched.base, more), 0u);
  EXPECT_EQ(Get<GrowElem>(batched.base, batched.base.GetNbElem())->payload, 10u);
  batched.base.Unlock();
}

TEST_F(ReplayTest, SkippedAndFailingElementsKeepTheirRecords)
{
  TestBase t;
  struct Case {
    const char* what;
    Recipe recipe;
    std::int16_t answer;
  };
  Recipe killed, dead, failing, fine;
  killed.killed = dead.dead = true;
  failing.fails = true;
  killed.target = dead.target = failing.target = fine.target = 40;
  const Case cases[] = {
      {"killed", killed, 0}, {"dead", dead, 0}, {"failing", failing, 7}, {"replayed", fine, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t id = AddGrow(t.base, c.recipe);
    const std::uint32_t before = t.base.GetElem(id)->GetTaille();
    t.base.Unlock();
    EXPECT_EQ(t.base.ExecuteHistorique(id), c.answer);
    const bool replayed = c.answer == 0 && !c.recipe.killed && !c.recipe.dead;
    EXPECT_EQ(Get<GrowElem>(t.base, id)->replays, replayed ? 1 : 0);
    // The payload goes from 0 to 40 bytes and the history keeps its length, so the record grows by
    // exactly 40.
    EXPECT_EQ(t.base.GetElem(id)->GetTaille(), replayed ? before + 40 : before);
    t.base.Unlock();
  }
  // An element stamped by an operation still to come is not replayed.
  std::uint32_t unborn = AddGrow(t.base, fine);
  Get<GrowElem>(t.base, unborn)->SetNaissance(t.base.GetNOFonc() + 1);
  t.base.Unlock();
  EXPECT_EQ(t.base.ExecuteHistorique(unborn), 0);
  EXPECT_EQ(Get<GrowElem>(t.base, unborn)->replays, 0);
  t.base.Unlock();
  // With 0 as argument nothing is replayed: the failing element above would have turned the answer
  // into 7, and the element just before `unborn` would have counted a second replay.
  EXPECT_EQ(t.base.ExecuteAllHistorique(0), 0);
  EXPECT_EQ(Get<GrowElem>(t.base, unborn - 1)->replays, 1);
  t.base.Unlock();
}

TEST_F(ReplayTest, ShrinkingARecordClosesTheGapAndLaterRecordsStayReadable)
{
  TestBase t;
  Recipe big, after;
  big.payload = 500;
  big.target = 12;
  after.payload = 30;
  after.target = 30;
  std::uint32_t a = AddGrow(t.base, after);
  std::uint32_t b = AddGrow(t.base, big);
  std::uint32_t c = AddGrow(t.base, after);
  std::uint32_t d = AddGrow(t.base, after);
  const std::uint32_t dataBefore = t.base.GetTailleData();
  ASSERT_EQ(t.base.ExecuteHistorique(b), 0);
  // The history is left out of both footprints because its length does not change. Only the
  // payload differs, 500 bytes before and 12 after.
  EXPECT_EQ(t.base.GetTailleData(), dataBefore - Liste::Footprint(sizeof(GrowElem) + 500 + 0) +
                                        Liste::Footprint(sizeof(GrowElem) + 12 + 0));
  // One neighbour lies before the shrunk record and two after it. None was replayed, so each must
  // still show its own ID, its payload of 30 and its history.
  for (std::uint32_t id : {a, c, d}) {
    auto* e = Get<GrowElem>(t.base, id);
    EXPECT_EQ(e->GetID(), id);
    EXPECT_EQ(e->payload, 30u);
    Historique* h = nullptr;
    EXPECT_EQ(e->GetHistorique(&h), 0);
    EXPECT_EQ(h->GetNumFonction(), 41u);
  }
  auto* shrunk = Get<GrowElem>(t.base, b);
  Historique* h = nullptr;
  ASSERT_EQ(shrunk->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 41u);
  // The room given back is not kept as slack in the record.
  EXPECT_EQ(shrunk->GetTailleMax(), shrunk->GetTaille());
  t.base.Unlock();
}

TEST_F(ReplayTest, ARecordOverTheWorkBufferIsReplayedInItsOwnRoomAndCannotGrow)
{
  TestBase t;
  Recipe huge;
  huge.payload = 33000;
  huge.target = 33100;
  std::uint32_t id = AddGrow(t.base, huge);
  std::uint32_t next = AddGrow(t.base, Recipe{});
  const std::uint32_t size = t.base.GetElem(id)->GetTaille();
  t.base.Unlock();
  // Growing by 100 bytes exceeds the room the record has, so ExecuteHistos refuses before changing
  // anything.
  EXPECT_NE(t.base.ExecuteHistorique(id), 0);
  EXPECT_EQ(t.base.GetElem(id)->GetTaille(), size);
  t.base.Unlock();

  Get<GrowElem>(t.base, id)->target = 32990;
  t.base.Unlock();
  EXPECT_EQ(t.base.ExecuteHistorique(id), 0);
  auto* e = Get<GrowElem>(t.base, id);
  EXPECT_EQ(e->GetTaille(), size - 10);
  // The last byte of the shortened payload: for ID 1 it is 32996 modulo 256, or 228.
  EXPECT_EQ(e->Payload()[32989], std::uint8_t(id * 7 + 32989));
  // The record behind the large one must not have been overrun.
  EXPECT_EQ(Get<GrowElem>(t.base, next)->GetID(), next);
  t.base.Unlock();
}

TEST_F(ReplayTest, MeshChildrenOfAnElementAreReplayedAndNoOthers)
{
  TestBase t;
  std::uint32_t parent = AddGrow(t.base, Recipe{});
  Recipe mesh, other;
  mesh.type = elemtype::kMultiFace;
  mesh.father = parent;
  mesh.target = 64;
  other.father = parent;
  std::uint32_t m1 = AddGrow(t.base, mesh);
  // Has the same father but another type, so it must be passed over. It also separates the two
  // meshes, and the second mesh must still be found after the first has grown by 64 bytes.
  std::uint32_t o = AddGrow(t.base, other);
  std::uint32_t m2 = AddGrow(t.base, mesh);
  t.base.GetElem(parent)->MiseAJourFamille(0);
  t.base.Unlock();
  EXPECT_EQ(t.base.ExecuteAllEnfantMultiFaceHistorique(parent), 0);
  for (auto [id, replays] : {std::pair{parent, 0}, {m1, 1}, {o, 0}, {m2, 1}})
    EXPECT_EQ(Get<GrowElem>(t.base, id)->replays, replays) << id;
  EXPECT_EQ(Get<GrowElem>(t.base, m2)->payload, 64u);
  t.base.Unlock();
  // An ID that no element has gives 0, not an error.
  EXPECT_EQ(t.base.ExecuteAllEnfantMultiFaceHistorique(999), 0);
}
