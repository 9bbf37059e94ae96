// The element database's undo snapshots and history replay.
#include "database/BaseDD.h"

#include "database/ElemBase.h"
#include "foundation/Messages.h"
#include "foundation/TMemo.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::int16_t kUndoMemoryMessage = 3;
constexpr std::uint32_t kSnapshotBlock = 10;
constexpr std::int16_t kNoRoom = -1;
constexpr std::uint32_t kDimensionLowByte = 12;

bool IsDimension(std::uint32_t type)
{
  return (type & 0xFF) == kDimensionLowByte;
}

// Whether element e is replayed by pass 1 to 4 of the whole-database replay: most elements, then
// 3-D accessories (which follow the walls and openings), then meshes attached to blocks, then
// dimensions and rooms (which measure all of these).
bool InPass(int pass, const ElemBase* e)
{
  const std::uint32_t type = e->GetType();
  const bool attached = e->Is(elemflag::kAttachedMesh);
  switch (pass) {
    case 1:
      return !attached && type != elemtype::kContourPiece && !IsDimension(type) &&
             (type & 0xFF) != elemtype::kAccessoire3D;
    case 2: return type == elemtype::kAccessoire3D;
    case 3: return attached;
    default: return IsDimension(type) || type == elemtype::kContourPiece;
  }
}

std::uint32_t LoadOffset(const unsigned char* cells, std::uint32_t id)
{
  std::uint32_t v;
  std::memcpy(&v, cells + std::size_t(id - 1) * sizeof v, sizeof v);
  return v;
}

void StoreOffset(unsigned char* cells, std::uint32_t id, std::uint32_t v)
{
  std::memcpy(cells + std::size_t(id - 1) * sizeof v, &v, sizeof v);
}

}  // namespace

// Undo snapshots

std::int16_t BaseDD::ReserveData()
{
  // The snapshot copies the whole record block.
  LiftPoison();
  fAbandonPossible = false;
  if (fUndoHold == 1)
    return 0;
  if (!fUndoEnabled)
    return -1;
  // The oldest snapshot leaves the ring but is kept whole until the next snapshot, so that one
  // taken for a change that does not happen can be given back; the one kept before takes the new
  // copy, which spares the cost of filling new memory.
  Liste* snapshot = fEcarte;
  fEcarte = fUndo[kUndoSlots - 1];
  for (std::uint32_t i = kUndoSlots - 1; i > 0; --i)
    fUndo[i] = fUndo[i - 1];
  fUndo[0] = nullptr;
  const std::uint32_t levels = fUndoLevels;
  const std::uint32_t redo = fRedoCount;
  if (!snapshot) {
    snapshot = new (std::nothrow) Liste;
    if (snapshot && snapshot->IListe(kUndoType, nullptr, kSnapshotBlock) != 0) {
      delete snapshot;
      snapshot = nullptr;
    }
  }
  if (!snapshot)
    return -1;
  // Only the element records are kept: the database's own copy would take its sub-lists too.
  std::int16_t err = CloneInto(snapshot, true);
  Modified(1);
  if (err != 0) {
    delete snapshot;
    Question1(kUndoMemoryMessage);
  } else {
    fUndo[0] = snapshot;
    if (fUndoLevels < kUndoSlots)
      ++fUndoLevels;
    fEcarteLevels = levels;
    fEcarteRedo = redo;
    fAbandonPossible = true;
  }
  fRedoCount = 0;
  return err;
}

void BaseDD::AbandonneReserve()
{
  if (!fAbandonPossible)
    return;
  fAbandonPossible = false;
  Liste* newest = fUndo[0];
  for (std::uint32_t i = 0; i + 1 < kUndoSlots; ++i)
    fUndo[i] = fUndo[i + 1];
  fUndo[kUndoSlots - 1] = fEcarte;
  fEcarte = newest;
  fUndoLevels = fEcarteLevels;
  fRedoCount = fEcarteRedo;
}

void BaseDD::PermuteData()
{
  Liste* snapshot = fUndo[0];
  if (!snapshot)
    return;
  Unlock();
  snapshot->Unlock();
  SwapRecords(*snapshot);
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id)
    if (ElemBase* e = GetElem(id))
      e->SetBase(this);
  Unlock();
  // The records changed wholesale: the cached box, the display lists and the children of each
  // element must be rebuilt.
  fFamilles.reset();
  Modified(1);
}

void BaseDD::Undo(TKuvDoc*)
{
  if (!IsUndoable())
    return;
  fAbandonPossible = false;
  PermuteData();
  Liste* front = fUndo[0];
  for (std::uint32_t i = 0; i + 1 < kUndoSlots; ++i)
    fUndo[i] = fUndo[i + 1];
  fUndo[kUndoSlots - 1] = front;
  --fUndoLevels;
  ++fRedoCount;
}

void BaseDD::Redo(TKuvDoc*)
{
  if (!IsRedoable() || !fUndo[kUndoSlots - 1])
    return;
  fAbandonPossible = false;
  Liste* back = fUndo[kUndoSlots - 1];
  for (std::uint32_t i = kUndoSlots - 1; i > 0; --i)
    fUndo[i] = fUndo[i - 1];
  fUndo[0] = back;
  ++fUndoLevels;
  --fRedoCount;
  PermuteData();
}

std::uint8_t BaseDD::IsUndoable() const
{
  return fUndo[0] && fUndoLevels != 0 ? fUndoEnabled : 0;
}

std::uint8_t BaseDD::IsRedoable() const
{
  return fRedoCount != 0 ? fUndoEnabled : 0;
}

// History replay

std::int16_t BaseDD::ExecuteHistorique(std::uint32_t id)
{
  ElemBase* e = GetElem(id);
  if (!e || e->Is(elemflag::kKilled) || e->GetNaissance() > fNOFonc || e->GetDeces() != 0) {
    Unlock();
    return 0;
  }
  const std::uint32_t size = e->GetTaille();
  const std::uint32_t history = e->GetTailleHistorique();
  e->ChangeTaille();

  // The working copy: buffer 0 with its whole room for the rebuilt element, or a block of exactly
  // the record's size for a larger record, which then cannot grow.
  const bool inBuffer = size <= gBuffer0Size && gBuffer0Ptr;
  const std::uint32_t room = size <= gBuffer0Size ? gBuffer0Size : size;
  TmpBuffer own;
  if (!inBuffer)
    own.Init(room);
  void* work = inBuffer ? gBuffer0Ptr : own.GetPtr();
  if (!work) {
    Unlock();
    return -1;
  }
  e = GetElem(id);
  std::memcpy(work, static_cast<const void*>(e), size);
  Unlock();
  auto* copy = static_cast<ElemBase*>(work);
  copy->SetTailleMax(room);
  std::int16_t err = copy->ExecuteHistos();
  Unlock();
  if (err != 0)
    return err;
  if (copy->GetTaille() < sizeof(ElemBase) || copy->GetTaille() > room)
    return kNoRoom;
  copy->SetTailleMax(copy->GetTaille());
  return StoreReplayed(id, copy, size, history);
}

std::int16_t BaseDD::StoreReplayed(std::uint32_t id, const ElemBase* copy, std::uint32_t oldSize,
                                   std::uint32_t history)
{
  const std::uint32_t newSize = copy->GetTaille();
  if (newSize != oldSize) {
    NoterBoite(id);
    if (fBatchReplay)
      return StoreInGap(id, copy, oldSize);
    std::int16_t err = AgrandirElement(id, std::int32_t(newSize) - std::int32_t(oldSize), std::int32_t(history));
    if (err != 0)
      return err;
  }
  ElemBase* e = GetElem(id);
  // A whole-database replay stores every element back: only those it changed are read again by the
  // searches' grids.
  if (std::memcmp(static_cast<const void*>(e), static_cast<const void*>(copy), newSize) != 0)
    NoterBoite(id);
  std::memcpy(static_cast<void*>(e), static_cast<const void*>(copy), newSize);
  Unlock();
  return 0;
}

std::int16_t BaseDD::StoreInGap(std::uint32_t id, const ElemBase* copy, std::uint32_t oldSize)
{
  const std::uint32_t newSize = copy->GetTaille();
  const std::uint32_t oldFootprint = Footprint(oldSize);
  const std::uint32_t newFootprint = Footprint(newSize);
  if (newFootprint != oldFootprint) {
    // Only records after the gap can use it; a pass walks upwards, so this is the first use of
    // the gap for this record.
    if (id < fGapAfter)
      CloseGap();
    MoveGapAfter(id);
    if (newFootprint > oldFootprint && fGapSize < newFootprint - oldFootprint &&
        WidenGap(newFootprint - oldFootprint) != 0)
      return kNoRoom;
    fGapSize = fGapSize + oldFootprint - newFootprint;
  }
  auto* record = reinterpret_cast<unsigned char*>(GetElem(id));
  std::memcpy(record, static_cast<const void*>(copy), newSize);
  std::memset(record + newSize, 0, newFootprint - newSize);
  Unlock();
  return 0;
}

void BaseDD::MoveGapAfter(std::uint32_t id)
{
  if (fGapSize == 0 || id <= fGapAfter) {
    if (fGapSize == 0)
      fGapAfter = id;
    return;
  }
  Unlock();
  unsigned char* block = LockRecords();
  auto* cells = static_cast<unsigned char*>(fOffsets.GetElement(1));
  const std::uint32_t from = LoadOffset(cells, fGapAfter + 1);
  const std::uint32_t last = LoadOffset(cells, id);
  const std::uint32_t to = last + Footprint(reinterpret_cast<ElemListe*>(block + last)->GetTaille());
  std::memmove(block + from - fGapSize, block + from, to - from);
  for (std::uint32_t i = fGapAfter + 1; i <= id; ++i)
    StoreOffset(cells, i, LoadOffset(cells, i) - fGapSize);
  fOffsets.Unlock();
  Unlock();
  fGapAfter = id;
}

std::int16_t BaseDD::WidenGap(std::uint32_t bytes)
{
  // Widened by an eighth of the records at least, so that a pass widens it only a few times.
  const std::uint32_t extra = Footprint(std::max(bytes - fGapSize, fDataSize / 8));
  Unlock();
  std::uint32_t blockSize = 0;
  if (fRecords->GetSize(&blockSize) != 0)
    return kNoRoom;
  if (std::uint64_t(fDataSize) + extra > blockSize) {
    std::uint64_t wanted = std::max<std::uint64_t>(std::uint64_t(fDataSize) + extra, blockSize + blockSize / 2);
    if (wanted > UINT32_MAX || fRecords->Resize(std::uint32_t(wanted)) != 0)
      return kNoRoom;
  }
  unsigned char* block = LockRecords();
  auto* cells = static_cast<unsigned char*>(fOffsets.GetElement(1));
  const std::uint32_t count = GetNbElem();
  if (fGapAfter < count) {
    const std::uint32_t from = LoadOffset(cells, fGapAfter + 1);
    std::memmove(block + from + extra, block + from, fDataSize - from);
    for (std::uint32_t i = fGapAfter + 1; i <= count; ++i)
      StoreOffset(cells, i, LoadOffset(cells, i) + extra);
  }
  fDataSize += extra;
  fGapSize += extra;
  fOffsets.Unlock();
  Unlock();
  return 0;
}

void BaseDD::CloseGap()
{
  if (fGapSize != 0) {
    const std::uint32_t count = GetNbElem();
    if (fGapAfter < count)
      MoveGapAfter(count);
    fDataSize -= fGapSize;
  }
  fGapSize = 0;
  fGapAfter = 0;
}

std::int16_t BaseDD::ExecuteAllEnfantMultiFaceHistorique(std::uint32_t id)
{
  std::int16_t err = 0;
  ElemBase* parent = GetElem(id);
  ElemBase* child = parent ? parent->GetFirstEnfant(elemtype::kMultiFace) : nullptr;
  // A damaged chain must not keep the walk going: no element is visited twice in a sound one.
  for (std::uint32_t steps = GetNbElem(); child && steps > 0; --steps) {
    const std::uint32_t childId = child->GetID();
    err |= ExecuteHistorique(childId);
    parent = GetElem(id);
    child = GetElem(childId);
    child = parent && child ? parent->GetNextEnfant(child, elemtype::kMultiFace) : nullptr;
  }
  Unlock();
  return err;
}

std::int16_t BaseDD::ExecuteAllHistorique(std::uint8_t run)
{
  if (!run)
    return 0;
  const std::uint32_t count = GetNbElem();
  std::int16_t err = 0;
  fBatchReplay = true;
  fGapAfter = 0;
  fGapSize = 0;
  for (int pass = 1; pass <= 4; ++pass) {
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = GetElem(id);
      bool replay = e && InPass(pass, e);
      // A modification record edits its element in place; only an element rebuilt from its own
      // history has lost the edit and needs it again.
      if (replay && e->GetType() == elemtype::kAction) {
        ElemBase* edited = e->GetIDPere() != 0 ? GetElem(e->GetIDPere()) : nullptr;
        replay = edited != nullptr && edited->HasHistorique();
      }
      Unlock();
      if (replay)
        err |= ExecuteHistorique(id);
    }
    CloseGap();
  }
  fBatchReplay = false;
  Unlock();
  return err;
}
