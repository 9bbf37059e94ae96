// Record lists: additions, access, locks, alignment, in-place growth, compaction, walks and copies.
#include "foundation/Liste.h"

#include "foundation/EValue.h"
#include "foundation/ListeDialogs.h"
#include "foundation/ListeRecords.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kListType = 'TEST';

bool IsAligned(const void* p)
{
  return reinterpret_cast<std::uintptr_t>(p) % 8 == 0;
}

// Returns a copy of the name, taken before the locks go. The Unlock releases every lock on the
// list, including any the caller holds, so addresses obtained earlier must not be used afterwards.
std::string NameAt(Liste& list, std::uint32_t id)
{
  auto* record = static_cast<NamedRecord*>(list.GetElement(id));
  std::string name = record ? record->Name() : "<none>";
  list.Unlock();
  return name;
}

// The payload bytes of blob id, read while the list is locked.
std::vector<unsigned char> PayloadOf(Liste& list, std::uint32_t id)
{
  // The ID must exist, as the result is not checked for null. Like NameAt, this ends with the list
  // wholly unlocked.
  auto* blob = static_cast<BlobRecord*>(list.GetElement(id));
  std::vector<unsigned char> bytes(blob->Payload(), blob->Payload() + blob->PayloadSize());
  list.Unlock();
  return bytes;
}

// The bytes a BlobRecord built with the same first value holds, wrapping past 255 in the same way.
std::vector<unsigned char> Counting(unsigned char first, std::uint32_t n)
{
  std::vector<unsigned char> bytes(n);
  for (std::uint32_t i = 0; i < n; ++i)
    bytes[i] = static_cast<unsigned char>(first + i);
  return bytes;
}

// Counts destructions, to show that records are destroyed in place exactly once.
class TrackedRecord : public ElemListe {
public:
  // Each record class states its own size in taille, because the list works with that size and
  // cannot know the class.
  TrackedRecord() { taille = tailleMax = sizeof(TrackedRecord); }
  ~TrackedRecord() override { ++gDestroyed; }
  static int gDestroyed;
};
int TrackedRecord::gDestroyed = 0;

// Remembers the list it was cloned into.
class CloneAwareRecord : public NamedRecord {
public:
  // The size set by the NamedRecord constructor is too small for this class and must be replaced,
  // or fList would lie outside the bytes the list counts as the record.
  CloneAwareRecord(const char* name) : NamedRecord(name, 0) { taille = tailleMax = sizeof(CloneAwareRecord); }
  std::int16_t EClone(Liste* copy) override
  {
    // This runs on the original. The twin has the same ID in the copy, and only the twin is
    // changed, so the original's fList stays null.
    auto* twin = static_cast<CloneAwareRecord*>(copy->GetElement(GetID()));
    twin->fList = copy;
    copy->Unlock();
    return 0;
  }
  Liste* fList = nullptr;
};

}  // namespace

TEST(ListeFresh, IsEmptyAndNeedsTwelveBytes)
{
  Liste list;
  // The last argument is the room, in bytes, the list starts with; it adds no records and does not
  // count as data.
  ASSERT_EQ(list.IListe(kListType, nullptr, 100), 0);
  EXPECT_EQ(list.GetNbElem(), 0u);
  EXPECT_EQ(list.GetPremier(), nullptr);
  EXPECT_EQ(list.GetElement(0), nullptr);
  EXPECT_EQ(list.GetElement(1), nullptr);
  // A lookup that finds nothing takes no lock, so no Unlock is owed for it.
  EXPECT_FALSE(list.IsLocked());
  // DoNeedDiskSpace adds to a running total instead of setting it: 5 + 12 = 17, the 12 being the
  // tag, length and count of an empty chunk.
  std::int32_t total = 5;
  list.DoNeedDiskSpace(total);
  EXPECT_EQ(total, 17);
}

TEST(ListeAdd, GivesSequentialIdsAndStoresCopies)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  EXPECT_EQ(AddRecord<NamedRecord>(list, "first", 1), 1u);
  EXPECT_EQ(AddRecord<NamedRecord>(list, "second", 2), 2u);
  EXPECT_FALSE(list.IsLocked()) << "AjouterNouveau releases its lock and GetNouveau's";
  EXPECT_TRUE(list.IsModified());

  NamedRecord outside("third", 3);
  EXPECT_EQ(list.Ajouter(&outside), 3u);
  EXPECT_EQ(outside.GetID(), 3u) << "the source gets the new ID, so the copy carries it";
  // Renaming the source after the addition shows that the list holds its own copy, which must
  // still say "third".
  outside.SetName("changed");

  ASSERT_EQ(list.GetNbElem(), 3u);
  const char* names[] = {"first", "second", "third"};
  for (std::uint32_t id = 1; id <= 3; ++id) {
    auto* record = static_cast<NamedRecord*>(list.GetElement(id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetID(), id);
    EXPECT_EQ(record->Name(), names[id - 1]);
    EXPECT_EQ(record->fValue, std::int32_t(id));
  }
  EXPECT_EQ(list.GetElement(0), nullptr);
  EXPECT_EQ(list.GetElement(4), nullptr);
  EXPECT_EQ(list.GetElementFast(4), nullptr);
  list.Unlock();

  // The walk ends when GetSuivant gives null. The names are copied as strings, so they outlive the
  // Unlock that follows.
  std::vector<std::string> walked;
  for (ElemListe* record = list.GetPremier(); record; record = list.GetSuivant())
    walked.push_back(static_cast<NamedRecord*>(record)->Name());
  list.Unlock();
  EXPECT_EQ(walked, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(ListeAlignment, EveryRecordStartsOnEightBytesAndKeepsItsExactSize)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  std::uint32_t expectedData = 0;
  // Payloads from 0 to 17 bytes take the record size through every remainder modulo 8, so every
  // amount of padding occurs. Footprint is the size with that padding; the sum of footprints must
  // equal the list's data size.
  for (std::uint32_t payload = 0; payload < 18; ++payload) {
    ASSERT_EQ(AddBlob(list, payload, 1), payload + 1);
    expectedData += Liste::Footprint(sizeof(BlobRecord) + payload);
  }
  // The payload lies behind the object's own fields, so the buffer needs five bytes more than
  // sizeof, and the alignment the class expects.
  alignas(8) unsigned char outside[sizeof(BlobRecord) + 5];
  auto* odd = new (outside) BlobRecord(5, 9);
  ASSERT_EQ(list.Ajouter(odd), 19u);
  // A record built with placement new is destroyed by hand. The list already has its own copy, so
  // this does not affect record 19.
  odd->~BlobRecord();
  expectedData += Liste::Footprint(sizeof(BlobRecord) + 5);

  EXPECT_EQ(list.GetTailleData(), expectedData);
  for (std::uint32_t id = 1; id <= 18; ++id) {
    ElemListe* record = list.GetElement(id);
    EXPECT_TRUE(IsAligned(record)) << "record " << id;
    EXPECT_EQ(record->GetTaille(), sizeof(BlobRecord) + id - 1) << "taille stays the record's exact size";
    // PayloadOf unlocks the list, so the checks that use the record's address have to come before
    // it.
    EXPECT_EQ(PayloadOf(list, id), Counting(1, id - 1));
  }
  EXPECT_TRUE(IsAligned(list.GetElement(19)));
  EXPECT_EQ(PayloadOf(list, 19), Counting(9, 5));
}

TEST(ListeLocks, NestAndUnlockReleasesThemAll)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 64), 0);
  ASSERT_EQ(AddRecord<NamedRecord>(list, "a", 1), 1u);
  list.Unlock();

  // Two lookups take two locks, yet the single Unlock further down must leave the list unlocked.
  ElemListe* held = list.GetElement(1);
  ASSERT_NE(list.GetElement(1), nullptr);
  EXPECT_TRUE(list.IsLocked());

  // The block is too small for another record and may not move while addresses are held.
  NamedRecord big("b", 2);
  EXPECT_EQ(list.Ajouter(&big), 0u);
  EXPECT_EQ(list.GetNouveau(4096), nullptr);
  EXPECT_EQ(list.GetNbElem(), 1u);
  EXPECT_EQ(list.GetTailleData(), Liste::Footprint(sizeof(NamedRecord)));
  EXPECT_EQ(held->GetID(), 1u) << "a refused addition leaves held records in place";

  list.Unlock();
  EXPECT_FALSE(list.IsLocked());
  EXPECT_EQ(list.Ajouter(&big), 2u);
  EXPECT_EQ(NameAt(list, 2), "b");
}

TEST(ListeLocks, FullTableGrowsAfterReleasingHeldAddresses)
{
  Liste list;
  // With 20000 bytes to start with, the ten records fit without the block growing, so the eleventh
  // addition meets only the full offset table.
  ASSERT_EQ(list.IListe(kListType, nullptr, 20000), 0);
  for (int i = 0; i < 10; ++i)
    ASSERT_NE(AddRecord<NamedRecord>(list, "r", i), 0u);
  // The address is checked but not kept: the next addition releases this lock, after which it
  // could point to moved memory.
  ASSERT_NE(list.GetElement(3), nullptr);

  // The offset table is full and locked: GetNouveau releases every lock and grows it.
  EXPECT_EQ(AddRecord<NamedRecord>(list, "eleventh", 11), 11u);
  EXPECT_FALSE(list.IsLocked());
  EXPECT_EQ(NameAt(list, 11), "eleventh");
}

TEST(ListeAdd, RecordClaimingMoreThanItsRoomIsRefused)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  void* place = list.GetNouveau(sizeof(NamedRecord));
  ASSERT_NE(place, nullptr);
  auto* record = new (place) NamedRecord("liar", 0);
  // The record claims 1048576 bytes in a place reserved for sizeof(NamedRecord). AjouterNouveau
  // must compare the claim with the room there is before it counts the record.
  record->SetTaille(1u << 20);
  EXPECT_EQ(list.AjouterNouveau(), 0u);
  // A refused record never belonged to the list, so the caller has to destroy it.
  record->~NamedRecord();
  EXPECT_EQ(list.GetNbElem(), 0u);
  EXPECT_EQ(list.GetTailleData(), 0u);
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeAdd, AddingWithoutReservedRoomReadsNothingAndIsRefused)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  ASSERT_EQ(AddRecord<NamedRecord>(list, "only", 1), 1u);
  // Compaction shrinks the block to the records, leaving no room after the last one.
  EXPECT_EQ(list.Compacter(), 0u);
  // AjouterNouveau normally follows GetNouveau, which leaves a lock. Here a lookup supplies the
  // lock while no place has been reserved, so there is no record to read after the last one.
  ASSERT_NE(list.GetElement(1), nullptr);
  EXPECT_EQ(list.AjouterNouveau(), 0u);
  list.Unlock();
  EXPECT_EQ(list.GetNbElem(), 1u);
  EXPECT_EQ(NameAt(list, 1), "only");
}

TEST(ListeAdd, FailsCleanlyWhenMemoryIsShort)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  ASSERT_EQ(AddRecord<NamedRecord>(list, "kept", 1), 1u);
  // The limit of 65536 bytes is far below the 1048576 asked for next, so both requests must fail.
  // It stays in force until it is set back to 0, which has to happen before records are added
  // again.
  platform::LimitMemoryForTesting(1 << 16);
  EXPECT_EQ(list.GetNouveau(1 << 20), nullptr);
  Liste other;
  EXPECT_EQ(other.IListe(kListType, nullptr, 1 << 20), kMemoFull);
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(list.GetNbElem(), 1u);
  EXPECT_EQ(NameAt(list, 1), "kept");
  EXPECT_EQ(AddRecord<NamedRecord>(list, "next", 2), 2u);
}

TEST(ListeSupprimeLastElement, DropsOnlyTheLastRecord)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  for (const char* name : {"a", "b", "c"})
    AddRecord<NamedRecord>(list, name, 0);
  std::uint32_t data = list.GetTailleData();

  // Only the ID of the last record is accepted; 2 and 0 are ignored without an error.
  list.SupprimeLastElement(2);
  list.SupprimeLastElement(0);
  EXPECT_EQ(list.GetNbElem(), 3u);
  list.SupprimeLastElement(3);
  list.Unlock();
  EXPECT_EQ(list.GetNbElem(), 2u);
  EXPECT_EQ(list.GetTailleData(), data - Liste::Footprint(sizeof(NamedRecord)));

  // The freed ID is given out again: the new record becomes 3, right after the untouched record 2.
  EXPECT_EQ(AddRecord<NamedRecord>(list, "d", 0), 3u);
  EXPECT_EQ(NameAt(list, 2), "b");
  EXPECT_EQ(NameAt(list, 3), "d");
}

TEST(ListeVider, DestroysEveryRecordOnceInPlace)
{
  // The counter is static and keeps its value between tests, so it starts from zero here. The
  // inner block makes the list's destructor run before the last check: 4 records from Vider and 2
  // from the destructor make 6.
  TrackedRecord::gDestroyed = 0;
  {
    Liste list;
    ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
    for (int i = 0; i < 4; ++i)
      AddRecord<TrackedRecord>(list);
    list.Vider();
    EXPECT_EQ(TrackedRecord::gDestroyed, 4);
    EXPECT_EQ(list.GetNbElem(), 0u);
    EXPECT_EQ(list.GetTailleData(), 0u);
    EXPECT_EQ(list.GetPremier(), nullptr);

    AddRecord<TrackedRecord>(list);
    AddRecord<TrackedRecord>(list);
  }
  EXPECT_EQ(TrackedRecord::gDestroyed, 6) << "the list's destructor destroys the records it still holds";
}

TEST(ListeCompaction, RenumbersReferences)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  // Record n carries tag 10n and refers to another record.
  const std::uint32_t targets[] = {5, 3, 1, 2, 4};
  for (std::uint32_t n = 1; n <= 5; ++n)
    ASSERT_EQ(AddRecord<LinkedRecord>(list, std::int32_t(10 * n), targets[n - 1]), n);
  // A record is dropped by Compacter when its EstEffacable answers true, which for these classes
  // is the fDeleted mark.
  static_cast<LinkedRecord*>(list.GetElement(2))->fDeleted = true;
  static_cast<LinkedRecord*>(list.GetElement(4))->fDeleted = true;
  list.Unlock();

  std::uint32_t footprint = Liste::Footprint(sizeof(LinkedRecord));
  // The result counts the exact sizes of the two removed records, while the data size below counts
  // footprints, padding included.
  EXPECT_EQ(list.Compacter(), 2 * sizeof(LinkedRecord));
  EXPECT_FALSE(list.IsLocked());
  ASSERT_EQ(list.GetNbElem(), 3u);
  EXPECT_EQ(list.GetTailleData(), 3 * footprint);

  struct Expected {
    std::int32_t tag;
    std::uint32_t target;  // the old target's new ID, 0 when it was removed
  };
  // Old records 1, 3 and 5 become 1, 2 and 3. Record 1 pointed to 5, now 3; record 3 pointed to 1,
  // still 1; record 5 pointed to 4, which is gone, so it gets 0.
  const Expected expected[] = {{10, 3}, {30, 1}, {50, 0}};
  for (std::uint32_t id = 1; id <= 3; ++id) {
    auto* record = static_cast<LinkedRecord*>(list.GetElement(id));
    EXPECT_EQ(record->GetID(), id);
    EXPECT_EQ(record->fTag, expected[id - 1].tag);
    EXPECT_EQ(record->fTarget, expected[id - 1].target) << "record " << id;
  }
  list.Unlock();
  EXPECT_EQ(AddRecord<LinkedRecord>(list, 60, 1), 4u);
}

TEST(ListeCompaction, PacksVariableSizeRecordsAligned)
{
  struct Case {
    const char* what;
    std::vector<bool> deleted;
  };
  // The first two cases are the extremes: nothing to move, and nothing left. The others put the
  // hole at the start, at the end and between survivors.
  const Case cases[] = {
      {"nothing deleted", {false, false, false, false, false}},
      {"every record deleted", {true, true, true, true, true}},
      {"first deleted", {true, false, false, false, false}},
      {"last deleted", {false, false, false, false, true}},
      {"second and fourth deleted", {false, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Liste list;
    ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
    std::uint32_t removed = 0;
    std::vector<std::uint32_t> survivors;
    for (std::uint32_t n = 1; n <= 5; ++n) {
      // The payloads have 3, 5, 7, 9 and 11 bytes, and their values start at 16, 32, 48, 64 and 80
      // without overlapping, so a record moved to the wrong place or cut short shows at once.
      std::uint32_t payload = 2 * n + 1;
      AddBlob(list, payload, static_cast<unsigned char>(16 * n));
      if (c.deleted[n - 1])
        removed += sizeof(BlobRecord) + payload;  // the record's size, without the padding after it
      else
        survivors.push_back(n);
    }
    for (std::uint32_t n = 1; n <= 5; ++n)
      static_cast<BlobRecord*>(list.GetElement(n))->fDeleted = c.deleted[n - 1];
    list.Unlock();

    EXPECT_EQ(list.Compacter(), removed);
    ASSERT_EQ(list.GetNbElem(), survivors.size());
    for (std::uint32_t id = 1; id <= survivors.size(); ++id) {
      // Survivors keep their order, so new ID id belongs to the id-th survivor, and its old number
      // tells which bytes to expect.
      std::uint32_t old = survivors[id - 1];
      ElemListe* record = list.GetElement(id);
      EXPECT_TRUE(IsAligned(record));
      EXPECT_EQ(record->GetID(), id);
      EXPECT_EQ(PayloadOf(list, id), Counting(static_cast<unsigned char>(16 * old), 2 * old + 1));
    }
    EXPECT_EQ(AddBlob(list, 3, 200), survivors.size() + 1) << "the list takes records after compaction";
  }
}

TEST(ListeAgrandirElement, KeepsFollowingRecordsIntact)
{
  struct Case {
    std::int32_t delta;
    std::int32_t tail;
  };
  // Delta is the change in size, tail the number of bytes at the record's end that move with it.
  // The pairs grow and shrink with and without a tail; -9 removes the whole payload and 0 changes
  // nothing.
  const Case cases[] = {{5, 0}, {13, 4}, {8, 9}, {1, 3}, {-3, 0}, {-2, 2}, {-9, 0}, {0, 4}};
  const std::uint32_t payload = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE("delta " + std::to_string(c.delta) + " tail " + std::to_string(c.tail));
    Liste list;
    ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
    // Records before and after the resized one show whether its neighbours are damaged.
    AddBlob(list, 6, 10);
    AddBlob(list, payload, 100);
    AddBlob(list, 4, 50);
    std::uint32_t data = list.GetTailleData();

    ASSERT_EQ(list.AgrandirElement(2, c.delta, c.tail), 0);
    EXPECT_FALSE(list.IsLocked());

    // The gap opens (or closes) tail bytes before the record's end; the tail moves with the end.
    std::uint32_t newPayload = std::uint32_t(std::int32_t(payload) + c.delta);
    // For delta 13 and tail 4, the payload 100 to 108 keeps 100 to 104, gets 13 zeros, then 105 to
    // 108, 22 bytes in all. For delta -2 and tail 2, bytes 105 and 106 go and 107 and 108 close
    // up, leaving 7.
    std::uint32_t head = payload - std::uint32_t(c.tail);
    std::vector<unsigned char> expected = Counting(100, payload);
    std::vector<unsigned char> tailBytes(expected.begin() + head, expected.end());
    // A negative delta cuts the bytes just before the tail. The sum is unsigned, but it wraps back
    // to the right value because head is never smaller than the cut.
    expected.resize(head + std::min<std::int32_t>(c.delta, 0));
    expected.resize(newPayload - std::uint32_t(c.tail), 0);
    expected.insert(expected.end(), tailBytes.begin(), tailBytes.end());

    ElemListe* grown = list.GetElement(2);
    EXPECT_EQ(grown->GetTaille(), sizeof(BlobRecord) + newPayload);
    EXPECT_EQ(grown->GetTailleMax(), sizeof(BlobRecord) + newPayload);
    EXPECT_EQ(PayloadOf(list, 2), expected);
    EXPECT_EQ(PayloadOf(list, 1), Counting(10, 6));
    EXPECT_EQ(PayloadOf(list, 3), Counting(50, 4));
    EXPECT_TRUE(IsAligned(list.GetElement(3)));
    list.Unlock();
    // The following records move by the difference of the footprints, not by delta, since padding
    // can absorb a small change. Signed 64-bit numbers are used because the difference is negative
    // when the record shrinks.
    std::int64_t shift = std::int64_t(Liste::Footprint(sizeof(BlobRecord) + newPayload)) -
                         Liste::Footprint(sizeof(BlobRecord) + payload);
    EXPECT_EQ(std::int64_t(list.GetTailleData()), std::int64_t(data) + shift);
    // One more addition shows that the end of the data was updated too: a stale end would make the
    // new record overwrite record 3.
    EXPECT_EQ(AddBlob(list, 2, 7), 4u);
    EXPECT_EQ(PayloadOf(list, 3), Counting(50, 4));
  }
}

TEST(ListeAgrandirElement, RefusesGapsOutsideTheRecord)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  AddBlob(list, 6, 10);
  AddBlob(list, 4, 50);
  std::uint32_t data = list.GetTailleData();
  struct Case {
    const char* what;
    std::uint32_t id;
    std::int32_t delta;
    std::int32_t tail;
  };
  // The bytes BlobRecord adds to the ElemListe header. Record 1 also has 6 payload bytes, so
  // ownBytes + 7 is the first value that reaches one byte into the header.
  const std::int32_t ownBytes = std::int32_t(sizeof(BlobRecord) - sizeof(ElemListe));
  const Case cases[] = {
      {"no record 0", 0, 4, 0},
      {"no record 3", 3, 4, 0},
      {"negative tail", 1, 4, -1},
      {"tail reaching into the header", 1, 4, ownBytes + 7},
      {"shrinking into the header", 1, -(ownBytes + 7), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.AgrandirElement(c.id, c.delta, c.tail), -1) << c.what;
    EXPECT_EQ(list.GetTailleData(), data) << c.what;
  }
  EXPECT_EQ(PayloadOf(list, 1), Counting(10, 6));
  EXPECT_EQ(PayloadOf(list, 2), Counting(50, 4));
}

TEST(ListeGetCopyElement, CopiesTheRecordBytesAndUnlocks)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  AddBlob(list, 5, 30);
  // This lock is taken on purpose: GetCopyElement must release locks the caller already held, not
  // only its own.
  ASSERT_NE(list.GetElement(1), nullptr);
  EXPECT_EQ(list.GetCopyElement(2), nullptr);
  EXPECT_FALSE(list.IsLocked()) << "an unknown ID also ends with the list unlocked";

  TMemo* copy = list.GetCopyElement(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(list.IsLocked());
  std::uint32_t size = 0;
  ASSERT_EQ(copy->GetSize(&size), 0);
  // The copy has the record's exact size, without the padding the list keeps after it.
  EXPECT_EQ(size, sizeof(BlobRecord) + 5);
  void* bytes = nullptr;
  ASSERT_EQ(copy->Lock(&bytes), 0);
  auto* blob = static_cast<BlobRecord*>(bytes);
  EXPECT_EQ(blob->GetID(), 1u);
  EXPECT_EQ(std::vector<unsigned char>(blob->Payload(), blob->Payload() + 5), Counting(30, 5));
  copy->Unlock();
  // The copy belongs to the caller, who unlocks and deletes it.
  delete copy;
}

TEST(ListeWalks, FindRecordsByNameAndVisitInOrder)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  for (const char* name : {"a", "b", "gone", "b", "c"})
    AddRecord<NamedRecord>(list, name, 0);
  static_cast<NamedRecord*>(list.GetElement(3))->fDeleted = true;
  list.Unlock();

  struct Case {
    const char* name;
    std::uint32_t from;
    std::uint32_t id;
  };
  // The second value is the first ID examined: from 3, the "b" at 2 is passed over and 4 is found,
  // while 0 searches from the start. Case matters, a deleted record is not found by name, and a
  // start past the end gives 0.
  const Case cases[] = {{"b", 1, 2}, {"b", 3, 4}, {"b", 0, 2}, {"B", 1, 0}, {"gone", 1, 0}, {"c", 6, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(list.GetNamedElementIndex(c.name, c.from), c.id) << c.name << " from " << c.from;
  EXPECT_FALSE(list.IsLocked());
  // The count leaves out the deleted record, so 5 records give 4.
  EXPECT_EQ(list.GetNbElemTrier(), 4u);

  NamedRecord probe("c", 0);
  // The probe is not in the list; the match is made by name, and "c" is record 5.
  EXPECT_EQ(list.ExisteElem(&probe), 5u);
  EXPECT_TRUE(list.IsLocked()) << "ExisteElem leaves its locks to the caller";
  list.Unlock();

  std::vector<std::uint32_t> visited;
  auto visit = [](ElemListe* record, void* arg) { static_cast<std::vector<std::uint32_t>*>(arg)->push_back(record->GetID()); };
  // Unlike the search by name, DoToAll visits the deleted record as well. With no lock held
  // beforehand, it leaves none behind.
  EXPECT_EQ(list.DoToAll(visit, &visited), 5u);
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(list.IsLocked());

  ElemListe* held = list.GetElement(1);
  list.DoToAll(visit, &visited);
  EXPECT_TRUE(list.IsLocked()) << "a walk leaves a caller's locks alone";
  EXPECT_EQ(held->GetID(), 1u);
  list.Unlock();
}

TEST(ListeWalks, GetRecordsGivesEveryRecordByIdUnderOneLockUntilUnlock)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  // The vector starts with one null entry, so that an empty result can be told from a vector left
  // untouched.
  std::vector<ElemListe*> records{nullptr};
  list.GetRecords(records);
  EXPECT_TRUE(records.empty()) << "an empty list gives none, in place of what was held";
  for (const char* name : {"a", "bb", "ccc", "d"})
    AddRecord<NamedRecord>(list, name, 0);
  // A record grown in place moves the ones after it.
  ASSERT_EQ(list.AgrandirElement(2, 256, 0), 0);
  list.Unlock();

  list.GetRecords(records);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(list.IsLocked());
  for (std::uint32_t id = 1; id <= 4; ++id) {
    // The addresses must agree with those of GetElement, also for records 3 and 4, which the
    // growth of record 2 has moved.
    EXPECT_EQ(records[id - 1], list.GetElement(id)) << id;
    EXPECT_EQ(records[id - 1]->GetID(), id);
  }
  EXPECT_EQ(static_cast<NamedRecord*>(records[2])->Name(), "ccc");
  list.Unlock();
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeLClone, CopiesRecordsAndTellsEachOneTheCopy)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  AddRecord<CloneAwareRecord>(list, "x");
  AddRecord<CloneAwareRecord>(list, "y");
  Liste copy;
  ASSERT_EQ(copy.IListe(kListType, nullptr, 0), 0);
  // The target holds three records and the source two, so a clone that appended or left old
  // records behind would give the wrong count.
  AddRecord<CloneAwareRecord>(copy, "replaced");
  AddRecord<CloneAwareRecord>(copy, "replaced");
  AddRecord<CloneAwareRecord>(copy, "replaced");

  ASSERT_EQ(list.LClone(&copy), 0);
  ASSERT_EQ(copy.GetNbElem(), 2u);
  EXPECT_EQ(copy.GetTailleData(), list.GetTailleData());
  for (std::uint32_t id = 1; id <= 2; ++id) {
    auto* original = static_cast<CloneAwareRecord*>(list.GetElement(id));
    auto* twin = static_cast<CloneAwareRecord*>(copy.GetElement(id));
    EXPECT_EQ(twin->Name(), original->Name());
    EXPECT_EQ(twin->fList, &copy);
    EXPECT_EQ(original->fList, nullptr);
    EXPECT_NE(static_cast<void*>(twin), static_cast<void*>(original));
  }
  list.Unlock();
  copy.Unlock();
  // Adding to the copy continues its own numbering and does not change the source's count.
  EXPECT_EQ(AddRecord<CloneAwareRecord>(copy, "z"), 3u);
  EXPECT_EQ(list.GetNbElem(), 2u);
}

TEST(ListeLClone, LeavesTheCopyEmptyWhenMemoryIsShort)
{
  Liste list;
  // The source starts with 1048576 bytes of room although it holds one small record. Under the
  // limit of 65536 bytes set below, cloning it must fail.
  ASSERT_EQ(list.IListe(kListType, nullptr, 1 << 20), 0);
  AddRecord<NamedRecord>(list, "big block", 0);
  Liste copy;
  ASSERT_EQ(copy.IListe(kListType, nullptr, 0), 0);
  AddRecord<NamedRecord>(copy, "dropped", 0);

  platform::LimitMemoryForTesting(1 << 16);
  EXPECT_NE(list.LClone(&copy), 0);
  platform::LimitMemoryForTesting(0);
  // The copy's former record is gone even though the clone failed, and the list must still work:
  // the next addition gets ID 1.
  EXPECT_EQ(copy.GetNbElem(), 0u);
  EXPECT_EQ(copy.GetTailleData(), 0u);
  EXPECT_EQ(copy.GetPremier(), nullptr);
  EXPECT_EQ(AddRecord<NamedRecord>(copy, "again", 0), 1u);
  EXPECT_EQ(NameAt(list, 1), "big block");
}

TEST(ListeForceInListe, KeepsIndexFieldsInsideTheList)
{
  struct Case {
    std::uint32_t records;
    std::uint32_t index;
    std::uint32_t kept;
  };
  // An index up to the record count is kept, and so is 0, which names no record. One past the end
  // becomes 1, or 0 when the list is empty and there is no record 1.
  const Case cases[] = {{3, 2, 2}, {3, 3, 3}, {3, 0, 0}, {3, 4, 1}, {3, 65535, 1}, {0, 5, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    Liste list;
    ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
    for (std::uint32_t i = 0; i < c.records; ++i)
      AddRecord<NamedRecord>(list, "r", 0);
    // The same index is tried in a 32-bit and a 16-bit field; 65535 is the largest the narrow one
    // can hold.
    EULong wide(c.index);
    EUShort narrow(static_cast<std::uint16_t>(c.index));
    list.ForceInListe(&wide);
    list.ForceInListe(&narrow);
    EXPECT_EQ(std::uint32_t(wide), c.kept) << c.index << " in " << c.records;
    EXPECT_EQ(std::uint16_t(narrow), c.kept) << c.index << " in " << c.records;
  }
}

namespace {

// Stands in for the widget kit: renames the record and answers a fixed result.
class FakeDialogs : public ListeDialogs {
public:
  std::int16_t EditName(ElemListe* record) override
  {
    // The record is remembered so the test can check that the dialogs were given the very object
    // being edited.
    fRecord = record;
    record->SetName("edited");
    return fAnswer;
  }
  ElemListe* fRecord = nullptr;
  std::int16_t fAnswer = 1;
};

}  // namespace

TEST(ElemListeEdit, AnswersNotConfirmedUntilTheDialogsAreRegistered)
{
  NamedRecord record("name", 0);
  // The test needs a start with no dialogs registered, so one that leaves its own registered would
  // break it.
  ASSERT_EQ(GetListeDialogs(), nullptr);
  EXPECT_EQ(record.Edit(), 0);
  EXPECT_EQ(record.EditPlus(nullptr), 0);
  EXPECT_EQ(record.Name(), "name");

  FakeDialogs dialogs;
  RegisterListeDialogs(&dialogs);
  EXPECT_EQ(record.EditPlus(nullptr), 1);
  EXPECT_EQ(dialogs.fRecord, &record);
  EXPECT_EQ(record.Name(), "edited");
  // The fake is a local object, so it is unregistered before it goes out of scope. Registering
  // returns the previous dialogs, and Edit then answers 0 again.
  EXPECT_EQ(RegisterListeDialogs(nullptr), &dialogs);
  EXPECT_EQ(record.Edit(), 0);
}

TEST(ListeWalks, GetRecordsInBatchesGivesTheIdsFromFirstAsFarAsTheBatchHolds)
{
  Liste list;
  ASSERT_EQ(list.IListe(kListType, nullptr, 0), 0);
  for (const char* name : {"a", "bb", "ccc", "d", "ee"})
    AddRecord<NamedRecord>(list, name, 0);
  list.Unlock();

  struct Case {
    std::uint32_t first;
    std::size_t room;
    std::size_t given;
  };
  // Within the list, cut by the batch, cut by the list's end, and nothing from 0 or past the end.
  const Case cases[] = {{1, 2, 2}, {2, 3, 3}, {4, 3, 2}, {5, 1, 1}, {0, 3, 0}, {6, 3, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    // The batch's size is the room it offers. It starts filled with nulls, so entries beyond the
    // number given can be checked as unwritten.
    std::vector<ElemListe*> batch(c.room, nullptr);
    ASSERT_EQ(list.GetRecords(c.first, batch), c.given) << "from " << c.first << " room " << c.room;
    for (std::size_t i = 0; i < c.given; ++i)
      EXPECT_EQ(batch[i]->GetID(), c.first + i) << "from " << c.first;
    for (std::size_t i = c.given; i < c.room; ++i)
      EXPECT_EQ(batch[i], nullptr) << "what the list does not give is left alone";
  }
  EXPECT_TRUE(list.IsLocked()) << "the records stay where the batches found them until Unlock";
  list.Unlock();
  EXPECT_FALSE(list.IsLocked());
}
