// Record lists: the record base class and the list of records held by value in one block.
#include "foundation/Liste.h"

#include "foundation/EValue.h"
#include "foundation/ListeDialogs.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint32_t kTableGrowth = 10;
// GetNouveau reserves this many bytes beyond its need, so that a run of additions does not resize
// the block each time.
constexpr std::uint32_t kBlockSlack = 10000;
// Each cell of the table holds a record's byte offset in the block; cell i belongs to the record
// with ID i.
constexpr std::uint32_t kOffsetCell = sizeof(std::uint32_t);
constexpr std::size_t kNameBuffer = 256;
// Above this a record's footprint and the block's slack would no longer fit 32 bits.
constexpr std::uint32_t kLargestRecord = UINT32_MAX - kBlockSlack - 8;
constexpr std::int16_t kNoRoom = -1;

// The size is taken in 64 bits so that callers can pass an unwrapped sum; a negative sum arrives
// as a huge value and is refused.
bool IsRecordSize(std::uint64_t taille)
{
  return taille >= sizeof(ElemListe) && taille <= kLargestRecord;
}

// IDs start at 1, so the cell of record 3 lies at byte 8.
std::uint32_t LoadCell(const unsigned char* cells, std::uint32_t i)
{
  std::uint32_t value;
  std::memcpy(&value, cells + std::size_t(i - 1) * kOffsetCell, kOffsetCell);
  return value;
}

void StoreCell(unsigned char* cells, std::uint32_t i, std::uint32_t value)
{
  std::memcpy(cells + std::size_t(i - 1) * kOffsetCell, &value, kOffsetCell);
}

// Records are stored by offset and not by address, so the table stays right wherever the next lock
// finds the block.
ElemListe* At(unsigned char* base, std::uint32_t offset)
{
  return reinterpret_cast<ElemListe*>(base + offset);
}

// Whether record of taille bytes can grow by delta with a gap tail bytes before its end: the moved
// tail and a closed gap stay after the header, inside the record.
bool GapFits(std::uint32_t taille, std::int32_t delta, std::int32_t tail)
{
  // With a header of 24 bytes, a record of 100 and a tail of 20, a delta of -30 leaves 50 bytes
  // before the tail and is accepted, while -60 leaves 20 and is refused.
  std::int64_t header = sizeof(ElemListe);
  std::int64_t closed = delta < 0 ? delta : 0;
  return tail >= 0 && std::int64_t(taille) - tail + closed >= header &&
         IsRecordSize(std::uint64_t(std::int64_t(taille) + delta));
}

// The record's name in a buffer of 256 bytes, always terminated.
void NameOf(ElemListe* record, char* name)
{
  // Clearing first gives an empty name when GetName writes nothing.
  std::memset(name, 0, kNameBuffer);
  record->GetName(name);
  name[kNameBuffer - 1] = 0;
}

}  // namespace

// ElemListe

ElemListe::ElemListe() : taille(sizeof(ElemListe)), tailleMax(sizeof(ElemListe)), id(0) {}

// Compacter calls this on each kept record. The base renumbers only its own ID; a record that
// stores IDs of this list must pass those through RenumberedID as well.
void ElemListe::CorrigeID(Table* renumbering)
{
  id = RenumberedID(renumbering, id);
}

std::uint32_t ElemListe::RenumberedID(Table* renumbering, std::uint32_t oldId)
{
  if (!renumbering || renumbering->GetCellSize() != kOffsetCell)
    return 0;
  // Compacter stores 0 in the cell of a removed record, so a reference to it becomes 0, the same
  // answer as for an ID the map does not hold.
  void* cell = renumbering->GetElement(oldId);
  if (!cell)
    return 0;
  std::uint32_t newId;
  std::memcpy(&newId, cell, kOffsetCell);
  renumbering->Unlock();
  return newId;
}

// CloneInto calls this on the source record once the bytes are already in the copy. The answer is
// ORed into its error, so 0 means success.
std::int16_t ElemListe::EClone(Liste*)
{
  return 0;
}

std::uint32_t ElemListe::GetType() const
{
  return 0;
}

void ElemListe::GetName(char* name)
{
  name[0] = 0;
}

void ElemListe::GetNameForTri(char* text, std::int16_t)
{
  GetName(text);
}

void ElemListe::SetName(const char*) {}

// A record that answers true is dropped by the next Compacter and is skipped by the searches by
// name.
bool ElemListe::EstEffacable()
{
  return false;
}

bool ElemListe::EstAffichable()
{
  return !EstEffacable();
}

void ElemListe::Affichable(std::uint8_t) {}

std::int16_t ElemListe::Effacer()
{
  return 0;
}

std::int16_t ElemListe::IsNotUsed(void*)
{
  return 0;
}

void ElemListe::MAJNbUsed(void*) {}

std::int16_t ElemListe::Edit()
{
  ListeDialogs* dialogs = GetListeDialogs();
  return dialogs ? dialogs->EditName(this) : 0;
}

std::int16_t ElemListe::EditPlus(Liste*)
{
  return Edit();
}

// A record's own data follows the header directly in the block and counts in taille.
void* ElemListe::GetDataPtr()
{
  return reinterpret_cast<unsigned char*>(this) + sizeof(ElemListe);
}

std::int16_t ElemListe::Read(TKuvFile*)
{
  return 0;
}

std::int16_t ElemListe::Write(TKuvFile*)
{
  return 0;
}

// An override adds exactly the bytes its Write puts out, because WriteListe stores the chunk
// length before any record is written.
void ElemListe::DoNeedDiskSpace(std::int32_t&) {}

// SElemListe

void SElemListe::GetNameForTri(char* text, std::int16_t order)
{
  // Right-aligned in 12 characters, so that comparing the texts orders the counts numerically.
  if (order == 4 || order == 5)
    std::snprintf(text, kNameBuffer, "%12" PRId32, fNbUsed);
  else
    GetName(text);
}

// Liste: construction and locks

Liste::Liste() : fRecords(new TMemo)
{
  fOffsets.ITable(kOffsetCell);
}

Liste::~Liste()
{
  // The addresses handed out end here; DestroyRecords then takes its own locks, and needs both the
  // block and the table still in place.
  Unlock();
  DestroyRecords();
  if (fRecords) {
    fRecords->UnlockAll();
    delete fRecords;
  }
}

std::int16_t Liste::IListe(std::uint32_t type, void* owner, std::uint32_t size)
{
  fType = type;
  fOwner = owner;
  fDataSize = 0;
  return fRecords ? fRecords->Init(size) : kMemoFull;
}

unsigned char* Liste::LockRecords()
{
  void* base = nullptr;
  if (!fRecords || fRecords->Lock(&base) != 0)
    return nullptr;
  // Only successful locks are counted, so that Unlock can later give back exactly what this list
  // took.
  ++fLocks;
  return static_cast<unsigned char*>(base);
}

void Liste::ReleaseLocks(std::int32_t n)
{
  // The clamp keeps the list from releasing more than it holds. With no locks held fRecords is not
  // touched, so it may be null.
  if (n > fLocks)
    n = fLocks;
  if (n > 0) {
    fRecords->Unlock(n);
    fLocks -= n;
  }
}

// Drops all the locks of the list at once; record addresses obtained earlier must be fetched
// again.
void Liste::Unlock()
{
  ReleaseLocks(fLocks);
  fOffsets.UnlockAll();
}

// Copies the offset out and leaves the table as it was locked before. Callers have already checked
// the ID against the count.
std::uint32_t Liste::OffsetOf(std::uint32_t id)
{
  unsigned char* cells = fOffsets.LockCells();
  if (!cells)
    return 0;
  std::uint32_t offset = LoadCell(cells, id);
  fOffsets.Unlock();
  return offset;
}

// Runs the destructors in place, since the records live in raw bytes. The count and the offsets
// are left alone, so the caller must reset or discard them before anything could destroy the
// records twice.
void Liste::DestroyRecords()
{
  std::uint32_t count = GetNbElem();
  if (count == 0)
    return;
  unsigned char* base = LockRecords();
  unsigned char* cells = fOffsets.LockCells();
  if (base && cells)
    for (std::uint32_t id = 1; id <= count; ++id)
      At(base, LoadCell(cells, id))->~ElemListe();
  if (cells)
    fOffsets.Unlock();
  if (base)
    ReleaseLocks(1);
}

// Liste: access

ElemListe* Liste::GetElement(std::uint32_t id)
{
  if (id == 0 || id > GetNbElem())
    return nullptr;
  void* cell = fOffsets.GetElement(id);
  if (!cell)
    return nullptr;
  // On success two locks remain, the cell's in the table and the block's; the caller gives both
  // back with Unlock.
  unsigned char* base = LockRecords();
  if (!base) {
    fOffsets.Unlock();
    return nullptr;
  }
  std::uint32_t offset;
  std::memcpy(&offset, cell, kOffsetCell);
  return At(base, offset);
}

ElemListe* Liste::GetElementFast(std::uint32_t id)
{
  // An ID read from a file may be out of range; one comparison keeps it from reading outside the table.
  if (id == 0 || id > GetNbElem())
    return nullptr;
  unsigned char* base = LockRecords();
  // Unlike GetElement, this leaves only the block's lock behind, since OffsetOf has already
  // released the table's.
  return base ? At(base, OffsetOf(id)) : nullptr;
}

void Liste::GetRecords(std::vector<ElemListe*>& records)
{
  records.resize(GetNbElem());
  // The vector is sized for the whole list, then trimmed to what was delivered, which is nothing
  // when a lock fails.
  records.resize(GetRecords(1, records));
}

std::size_t Liste::GetRecords(std::uint32_t first, std::span<ElemListe*> records)
{
  const std::uint32_t count = GetNbElem();
  if (first == 0 || first > count || records.empty())
    return 0;
  // From first 8 in a list of 10, a span of 5 receives 3 records.
  const std::size_t n = std::min<std::size_t>(records.size(), count - first + 1);
  const unsigned char* cells = fOffsets.LockCells();
  if (!cells)
    return 0;
  unsigned char* base = LockRecords();
  if (base)
    for (std::size_t i = 0; i < n; ++i)
      records[i] = At(base, LoadCell(cells, first + static_cast<std::uint32_t>(i)));
  // The table's lock ends here, but the block's stays so that the addresses remain usable until
  // the caller unlocks.
  fOffsets.Unlock();
  return base ? n : 0;
}

// Turns the table's current cell into a record for both walk methods. The offset is copied before
// the cell is released, and each record found adds one lock on the block, so a walk ends with
// Unlock.
ElemListe* Liste::RecordOfCell(void* cell)
{
  if (!cell)
    return nullptr;
  std::uint32_t offset;
  std::memcpy(&offset, cell, kOffsetCell);
  fOffsets.Unlock();
  unsigned char* base = LockRecords();
  return base ? At(base, offset) : nullptr;
}

ElemListe* Liste::GetPremier()
{
  return RecordOfCell(fOffsets.GetPremier());
}

// The position of the walk is kept in the table, so a second walk started on the same list inside
// the first would move it.
ElemListe* Liste::GetSuivant()
{
  return RecordOfCell(fOffsets.GetSuivant());
}

// Liste: additions and changes

void* Liste::GetNouveau(std::uint32_t n)
{
  // Prepares zeroed room at the end of the block without adding a record. The caller builds a
  // record there, sets its taille and calls AjouterNouveau, which counts it and releases the lock
  // left here.
  if (!fRecords || n > kLargestRecord)
    return nullptr;
  // The table gets its free cell now, because AjouterNouveau does not grow it and would refuse the
  // record.
  if (fOffsets.fCount >= fOffsets.fCapacity) {
    std::int16_t err = fOffsets.Grow(kTableGrowth);
    if (err == kMemoLocked) {
      // Record addresses still held keep the table locked: they are released, as documented.
      Unlock();
      err = fOffsets.fCount >= fOffsets.fCapacity ? fOffsets.Grow(kTableGrowth) : 0;
    }
    if (err != 0)
      return nullptr;
  }
  std::uint32_t need = Footprint(n);
  std::uint32_t size = 0;
  if (fRecords->GetSize(&size) != 0)
    return nullptr;
  // The sum is taken in 64 bits so it cannot wrap. With 50000 bytes used, a need of 200 and a
  // block of 50100, the new size asked for is 60200.
  if (std::uint64_t(fDataSize) + need > size) {
    std::uint64_t grown = std::uint64_t(fDataSize) + need + kBlockSlack;
    if (grown > UINT32_MAX || fRecords->Reserve(std::uint32_t(grown)) != 0)
      return nullptr;
  }
  unsigned char* base = LockRecords();
  if (!base)
    return nullptr;
  // Until the caller fills the header its taille is 0, which AjouterNouveau refuses.
  std::memset(base + fDataSize, 0, need);
  return base + fDataSize;
}

// Takes in the record built at the end of the block since GetNouveau, and answers its ID, or 0
// when it cannot be added.
std::uint32_t Liste::AjouterNouveau()
{
  unsigned char* base = LockRecords();
  if (!base)
    return 0;
  std::uint32_t size = 0;
  fRecords->GetSize(&size);
  std::uint32_t newId = 0;
  // Without room reserved at the end there is no record header to read; a record that claims more
  // bytes than were reserved for it would overrun the block.
  ElemListe* record = std::uint64_t(fDataSize) + sizeof(ElemListe) <= size ? At(base, fDataSize) : nullptr;
  bool fits = record && IsRecordSize(record->taille) && std::uint64_t(fDataSize) + Footprint(record->taille) <= size;
  unsigned char* cells = fits && fOffsets.fCount < fOffsets.fCapacity ? fOffsets.LockCells() : nullptr;
  if (cells) {
    newId = fOffsets.fCount + 1;
    // The cell is written before the count goes up, so no counted record is ever without an
    // offset.
    StoreCell(cells, newId, fDataSize);
    fOffsets.Unlock();
    fOffsets.SetNbElem(newId);
    record->id = newId;
    fDataSize += Footprint(record->taille);
  }
  // One lock is this method's and the other is the one GetNouveau left, so the address it answered
  // must not be used any more.
  ReleaseLocks(2);
  if (newId != 0)
    Modified(1);
  return newId;
}

// Copies the record byte by byte. Whatever it points to is then shared with the copy, whose
// destructor the list will run, so ownership passes to the list. The caller's record receives the
// new ID too.
std::uint32_t Liste::Ajouter(ElemListe* record)
{
  if (!record || !fRecords || !IsRecordSize(record->taille))
    return 0;
  if (fOffsets.fCount >= fOffsets.fCapacity && fOffsets.Grow(kTableGrowth) != 0)
    return 0;
  std::uint32_t taille = record->taille;
  std::uint32_t need = Footprint(taille);
  std::uint32_t size = 0;
  if (fRecords->GetSize(&size) != 0)
    return 0;
  // Unlike GetNouveau, this asks for just the bytes needed, with no slack.
  if (std::uint64_t(fDataSize) + need > size && fRecords->Reserve(fDataSize + need) != 0)
    return 0;
  std::uint32_t newId = fOffsets.fCount + 1;
  record->id = newId;
  unsigned char* base = LockRecords();
  if (!base)
    return 0;
  std::memcpy(base + fDataSize, static_cast<const void*>(record), taille);
  // The padding up to the footprint is cleared, so the block holds no leftover bytes.
  std::memset(base + fDataSize + taille, 0, need - taille);
  std::uint32_t offset = fDataSize;
  fOffsets.Ajouter(&offset);
  fDataSize += need;
  ReleaseLocks(1);
  Modified(1);
  return newId;
}

std::int16_t Liste::AjouterPossible(std::uint32_t n)
{
  return fOffsets.AjouterPossible(n);
}

std::int16_t Liste::AgrandirTable(std::uint32_t n)
{
  return fOffsets.Grow(n);
}

// Opens a zeroed gap of delta bytes, or removes as many, tail bytes before the record's end. For
// taille 100, delta 8 and tail 20, bytes 80 to 99 move to 88 and 80 to 87 become 0. Later records
// shift, and all locks are dropped, so every address must be fetched again.
std::int16_t Liste::AgrandirElement(std::uint32_t id, std::int32_t delta, std::int32_t tail)
{
  if (id == 0 || id > GetNbElem())
    return kNoRoom;
  unsigned char* base = LockRecords();
  if (!base)
    return kNoRoom;
  std::uint32_t start = OffsetOf(id);
  std::uint32_t taille = At(base, start)->taille;
  // The lock is given back because GetNouveau may have to enlarge the block; only the offset and
  // the size are carried across.
  ReleaseLocks(1);
  if (!GapFits(taille, delta, tail))
    return kNoRoom;
  std::uint32_t newTaille = std::uint32_t(std::int64_t(taille) + delta);

  std::uint32_t oldFootprint = Footprint(taille);
  std::uint32_t newFootprint = Footprint(newTaille);
  // GetNouveau serves here only to make room at the end; fDataSize is not changed by it. When the
  // footprint stays the same, the padding absorbs the change.
  if (newFootprint > oldFootprint && !GetNouveau(newFootprint - oldFootprint))
    return kNoRoom;

  base = LockRecords();
  unsigned char* record = base + start;
  unsigned char* later = record + oldFootprint;
  std::size_t laterBytes = fDataSize - (start + oldFootprint);
  unsigned char* tailStart = record + taille - tail;
  if (delta > 0) {
    // When growing, the later records move away first, otherwise the shifted tail could overwrite
    // them.
    std::memmove(record + newFootprint, later, laterBytes);
    std::memmove(tailStart + delta, tailStart, std::size_t(tail));
    std::memset(tailStart, 0, std::size_t(delta));
    std::memset(record + newTaille, 0, newFootprint - newTaille);
  } else if (delta < 0) {
    // When shrinking, the order is reversed: the gap is closed inside the record before the later
    // ones are pulled down over its end. With taille 100, delta -8 and tail 20, bytes 80 to 99
    // move to 72.
    std::memmove(tailStart + delta, tailStart, std::size_t(tail));
    std::memset(record + newTaille, 0, oldFootprint - newTaille);
    std::memmove(record + newFootprint, later, laterBytes);
  }
  ElemListe* grown = At(base, start);
  grown->taille = newTaille;
  grown->tailleMax = std::uint32_t(std::int64_t(grown->tailleMax) + delta);

  // The shift follows the footprints and not delta, since padding may take up part of the change.
  std::int64_t shift = std::int64_t(newFootprint) - oldFootprint;
  fDataSize = std::uint32_t(fDataSize + shift);
  unsigned char* cells = fOffsets.LockCells();
  // The record itself keeps its start, so only the offsets after it move.
  for (std::uint32_t i = id + 1; i <= GetNbElem(); ++i)
    StoreCell(cells, i, std::uint32_t(LoadCell(cells, i) + shift));
  fOffsets.Unlock();
  Unlock();
  return 0;
}

// Does nothing unless id is the last one, since removing any other would leave a hole in the IDs.
void Liste::SupprimeLastElement(std::uint32_t id)
{
  std::uint32_t count = GetNbElem();
  if (count == 0 || id != count)
    return;
  // The offset is read while the record still counts; its bytes stay in the block for the next
  // addition to reuse.
  fDataSize = OffsetOf(id);
  fOffsets.SetNbElem(id - 1);
}

// Answers the record's taille bytes in a new block that the caller must delete, or null. All the
// list's locks are released, including those the caller held before.
TMemo* Liste::GetCopyElement(std::uint32_t id)
{
  ElemListe* record = GetElement(id);
  if (!record) {
    Unlock();
    return nullptr;
  }
  TMemo* copy = new TMemo;
  void* bytes = nullptr;
  if (copy && copy->Init(record->taille) == 0 && copy->Lock(&bytes) == 0) {
    std::memcpy(bytes, static_cast<const void*>(record), record->taille);
    copy->Unlock();
  } else {
    delete copy;
    copy = nullptr;
  }
  Unlock();
  return copy;
}

// Liste: walks

std::uint32_t Liste::DoToAll(void (*visit)(ElemListe*, void*), void* arg)
{
  // Locks are dropped at the end only if there were none before, so addresses the caller already
  // holds stay good.
  bool wasLocked = IsLocked();
  std::uint32_t visited = 0;
  for (ElemListe* record = GetPremier(); record; record = GetSuivant()) {
    visit(record, arg);
    ++visited;
  }
  if (!wasLocked)
    Unlock();
  return visited;
}

// Searches upwards for the first record of exactly that name, case included; a from of 0 means 1.
// Answers 0 when there is none.
std::uint32_t Liste::GetNamedElementIndex(const char* name, std::uint32_t from)
{
  bool wasLocked = IsLocked();
  char recordName[kNameBuffer];
  std::uint32_t found = 0;
  for (std::uint32_t id = from == 0 ? 1 : from; id <= GetNbElem() && found == 0; ++id) {
    ElemListe* record = GetElement(id);
    if (record->EstEffacable())
      continue;
    NameOf(record, recordName);
    if (std::strcmp(recordName, name) == 0)
      found = id;
  }
  if (!wasLocked)
    Unlock();
  return found;
}

std::uint32_t Liste::GetNbElemTrier()
{
  std::uint32_t shown = 0;
  for (ElemListe* record = GetPremier(); record; record = GetSuivant())
    if (record->EstAffichable())
      ++shown;
  // This releases every lock, even those held before the call, unlike DoToAll.
  Unlock();
  return shown;
}

// Only names are compared, so a record that is already in this list can be found as itself. The
// locks taken during the search are left for the caller to release.
std::uint32_t Liste::ExisteElem(ElemListe* record)
{
  char wanted[kNameBuffer];
  char recordName[kNameBuffer];
  NameOf(record, wanted);
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemListe* candidate = GetElement(id);
    if (candidate->EstEffacable())
      continue;
    NameOf(candidate, recordName);
    if (std::strcmp(recordName, wanted) == 0)
      return id;
  }
  return 0;
}

void Liste::MAJNbUsed()
{
  bool wasLocked = IsLocked();
  for (ElemListe* record = GetPremier(); record; record = GetSuivant())
    record->MAJNbUsed(fOwner);
  if (!wasLocked)
    Unlock();
}

void Liste::Vider()
{
  if (GetNbElem() == 0)
    return;
  Unlock();
  DestroyRecords();
  fOffsets.Vider();
  fRecords->Resize(0);
  fDataSize = 0;
  // The counter goes up whenever IDs may have changed meaning, so a holder of IDs can compare it
  // to notice that they are stale.
  ++fRenumerotations;
}

void Liste::ForceInListe(EULong* field)
{
  // An ID past the end falls back to the first record. In an empty list 7 becomes 1 here and then
  // 0 below; a 0 stays 0 in both.
  if (std::uint32_t(*field) > GetNbElem())
    *field = EULong(1);
  if (GetNbElem() == 0)
    *field = EULong(0);
}

void Liste::ForceInListe(EUShort* field)
{
  if (std::uint16_t(*field) > GetNbElem())
    *field = EUShort(1);
  if (GetNbElem() == 0)
    *field = EUShort(0);
}

// Liste: virtual operations

std::uint32_t Liste::Compacter()
{
  // Removes the erasable records, closes up the rest and renumbers them in the same order. Answers
  // the sum of the removed records' taille, so 0 also stands for a failed lock.
  std::uint32_t count = GetNbElem();
  unsigned char* base = LockRecords();
  if (!base)
    return 0;
  unsigned char* cells = fOffsets.LockCells();
  if (!cells) {
    ReleaseLocks(1);
    return 0;
  }

  // Pack the kept records towards the start; the offset table becomes the old-to-new ID map.
  std::uint32_t removed = 0;
  std::uint32_t packedEnd = 0;
  std::uint32_t kept = 0;
  for (std::uint32_t id = 1; id <= count; ++id) {
    std::uint32_t offset = LoadCell(cells, id);
    ElemListe* record = At(base, offset);
    // The footprint is read before the record is destroyed or moved over.
    std::uint32_t footprint = Footprint(record->taille);
    if (record->EstEffacable()) {
      removed += record->taille;
      // Nothing has been packed over the record yet; what it owns goes with it.
      record->~ElemListe();
      StoreCell(cells, id, 0);
      continue;
    }
    // Packing only moves records down, so those not yet visited are never overwritten; memmove is
    // needed because old and new places can overlap.
    if (packedEnd != offset)
      std::memmove(base + packedEnd, base + offset, footprint);
    // With three records of which the second is erasable, the cells end up as 1, 0, 2.
    StoreCell(cells, id, ++kept);
    packedEnd += footprint;
  }
  fDataSize = packedEnd;

  // Every kept record renumbers itself and its references through the map.
  std::uint32_t offset = 0;
  // The cells hold IDs at this point, so the walk steps from record to record by footprint.
  for (std::uint32_t i = 0; i < kept; ++i) {
    ElemListe* record = At(base, offset);
    offset += Footprint(record->taille);
    record->CorrigeID(&fOffsets);
  }

  // The count is lowered only after the renumbering, because old IDs above the kept count must
  // still be found in the map.
  fOffsets.SetNbElem(kept);
  ++fRenumerotations;
  offset = 0;
  for (std::uint32_t id = 1; id <= kept; ++id) {
    // The cells turn back from new IDs into offsets, in the order the records now lie.
    StoreCell(cells, id, offset);
    offset += Footprint(At(base, offset)->taille);
  }

  fOffsets.Unlock();
  ReleaseLocks(1);
  // All locks go before the table and the block are shrunk to what is left.
  Unlock();
  fOffsets.ShrinkToCount();
  fRecords->Resize(fDataSize);
  return removed;
}

std::int16_t Liste::LClone(Liste* copy)
{
  return CloneInto(copy, false);
}

// Replaces the contents of copy with the records of this list, under the same IDs. A null copy or
// the list itself is left alone and answers 0.
std::int16_t Liste::CloneInto(Liste* copy, bool reuseBlock)
{
  if (!copy || copy == this)
    return 0;
  copy->Unlock();
  ++copy->fRenumerotations;
  if (reuseBlock) {
    // Here the copy keeps its block and table for reuse, so its old records are destroyed and the
    // count reset by hand; Vider would resize the block to 0.
    copy->DestroyRecords();
    copy->fOffsets.SetNbElem(0);
    copy->fDataSize = 0;
  } else {
    copy->Vider();
  }
  std::int16_t err = fOffsets.TClone(&copy->fOffsets);
  if (fRecords && copy->fRecords) {
    copy->fRecords->UnlockAll();
    err |= fRecords->CopyInto(*copy->fRecords, reuseBlock ? fDataSize : 0);
  } else {
    err |= kMemoFull;
  }
  // A failed copy leaves the target empty, so that no offset points at bytes that were never
  // copied.
  if (err != 0) {
    if (copy->fRecords) {
      copy->fRecords->Free();
      copy->fRecords->Init(std::uint32_t(0));
    }
    copy->fOffsets.Vider();
    copy->fDataSize = 0;
    return err;
  }
  // The size is set before EClone runs, so the copy is already a complete list when records work
  // on it.
  copy->fDataSize = fDataSize;
  // One lock for the whole walk: a list copied over and over (undo snapshots) is walked often.
  bool wasLocked = IsLocked();
  unsigned char* base = LockRecords();
  unsigned char* cells = base ? fOffsets.LockCells() : nullptr;
  if (cells) {
    for (std::uint32_t id = 1; id <= GetNbElem(); ++id)
      err |= At(base, LoadCell(cells, id))->EClone(copy);
    fOffsets.Unlock();
  }
  if (base)
    ReleaseLocks(1);
  if (!wasLocked)
    Unlock();
  return err;
}

void Liste::Modified(std::uint8_t modified)
{
  fModified = modified;
}

std::uint32_t Liste::DialAdd()
{
  return GetNbElem();
}

void Liste::Trier(std::int16_t) {}

// The base has no sort order: a position is simply an ID.
ElemListe* Liste::GetElementTrier(std::uint32_t position)
{
  return GetElement(position);
}

std::int16_t Liste::GetOrdre()
{
  return 0;
}

// Liste: the list chunk

std::int16_t Liste::ReadListe(TKuvFile*)
{
  // The base does not know which record type to build; ReadRecords does the reading when given a
  // size and a build function.
  return platform::kFileBadParameter;
}

void Liste::DoNeedDiskSpace(std::int32_t& total)
{
  bool wasLocked = IsLocked();
  // The tag, the length and the count take four bytes each.
  total += 12;
  for (ElemListe* record = GetPremier(); record; record = GetSuivant())
    record->DoNeedDiskSpace(total);
  if (!wasLocked)
    Unlock();
}

std::int16_t Liste::WriteListe(TKuvFile* file, std::uint32_t tag)
{
  std::int32_t total = 0;
  DoNeedDiskSpace(total);
  std::int32_t tagValue = std::int32_t(tag);
  // The length leaves out the tag and itself: with 100 bytes of records total is 112 and the
  // length 104, the count and the records.
  std::int32_t length = total - 8;
  std::int32_t count = std::int32_t(GetNbElem());
  // The codes are ORed and writing goes on after a failure, so only zero or non-zero is meaningful
  // in the answer.
  std::int16_t err = file->Write(&tagValue);
  err |= file->Write(&length);
  err |= file->Write(&count);
  for (ElemListe* record = GetPremier(); record; record = GetSuivant())
    err |= record->Write(file);
  Unlock();
  return err;
}

// Expects the file just past the tag, reads the length and the count, and checks both against the
// bytes really there before anything is allocated for them.
bool Liste::ReadChunkCounts(TKuvFile* file, std::uint32_t& count, std::int32_t& chunkEnd, std::int16_t& err)
{
  std::int32_t length = 0;
  err = file->Read(&length);
  if (err != 0)
    return false;
  std::int32_t mark = 0;
  std::int32_t end = 0;
  err = file->GetDataMark(mark);
  err |= file->GetDataLength(end);
  if (err != 0)
    return false;
  std::uint32_t left = end > mark ? std::uint32_t(end - mark) : 0;
  // As an unsigned value a negative length becomes huge and is refused by the same test.
  if (std::uint32_t(length) > left) {
    err = platform::kFileEndOfFile;
    return false;
  }
  std::int32_t stored = 0;
  err = file->Read(&stored);
  if (err != 0)
    return false;
  // Every record takes at least one byte of the chunk.
  std::uint32_t recordBytes = std::uint32_t(length) >= 4 ? std::uint32_t(length) - 4 : 0;
  // A length of 104 allows at most 100 records; a negative count is refused too.
  if (std::uint32_t(stored) > recordBytes) {
    err = platform::kFileEndOfFile;
    return false;
  }
  count = std::uint32_t(stored);
  // The mark was taken after the length field, so the end lies where WriteListe's length puts it.
  chunkEnd = mark + length;
  return true;
}

// Reads the whole chunk into a separate list and swaps it in only when everything succeeded, so a
// failure leaves the present records as they were.
std::int16_t Liste::ReadRecords(TKuvFile* file, std::uint32_t recordSize, ElemListe* (*build)(void* place))
{
  if (!file || !build || !IsRecordSize(recordSize))
    return kNoRoom;
  std::uint32_t count = 0;
  std::int32_t chunkEnd = 0;
  std::int16_t err = 0;
  if (!ReadChunkCounts(file, count, chunkEnd, err))
    return err;

  Liste fresh;
  if (fresh.IListe(fType, fOwner, 0) != 0)
    return kNoRoom;
  for (std::uint32_t i = 0; i < count; ++i) {
    void* place = fresh.GetNouveau(recordSize);
    if (!place)
      return kNoRoom;
    ElemListe* record = build(place);
    // The ElemListe constructor sets taille to the bare header, so the real size is set after
    // build; AjouterNouveau relies on it.
    record->SetTaille(recordSize);
    record->SetTailleMax(recordSize);
    err = record->Read(file);
    if (err == 0 && fresh.AjouterNouveau() == 0)
      err = kNoRoom;
    if (err != 0) {
      // The record is not in the table yet, so the destructor of fresh would pass it by.
      record->~ElemListe();
      return err;
    }
  }
  // Records that ran past their chunk have read the next chunk's bytes as their own.
  std::int32_t mark = 0;
  err = file->GetDataMark(mark);
  if (err != 0)
    return err;
  if (mark > chunkEnd)
    return platform::kFileEndOfFile;
  // A chunk may hold more than its records (a later version's additions): the next chunk starts
  // at this one's end.
  if (mark < chunkEnd && (err = file->SetDataMark(chunkEnd, platform::kFromStart)) != 0)
    return err;

  // Both lists must be unlocked first, because SwapRecords exchanges the blocks but not the lock
  // counts.
  Unlock();
  fresh.Unlock();
  // From here fresh holds the former records and destroys them when it goes out of scope.
  SwapRecords(fresh);
  if (count != 0)
    Modified(1);
  return 0;
}

// Exchanges the records only; type, owner and lock counts stay with each list.
void Liste::SwapRecords(Liste& other)
{
  fOffsets.Swap(other.fOffsets);
  std::swap(fRecords, other.fRecords);
  std::swap(fDataSize, other.fDataSize);
  ++fRenumerotations;
  ++other.fRenumerotations;
}
