// Growable array of fixed-size cells over one TMemo.
#include "foundation/Table.h"

#include <cstring>
#include <utility>

namespace {

// Cells lie end to end in one TMemo block, cell i starting at (i - 1) * fCellSize. ITable must set
// the cell size before anything is appended. Access goes through LockCells, so each address handed
// out holds one nested lock that the caller releases; a block still locked cannot be resized, so
// appends that need growth fail until then. Capacity changes only after ResizeBlock succeeds,
// except in Vider.
constexpr std::uint32_t kGrowthCells = 10;
constexpr std::int16_t kNoRoom = 512;
constexpr std::int16_t kNoBlock = 516;

}  // namespace

// TObject's operator new yields null when memory runs out, hence the fBlock tests in the other
// methods.
Table::Table() : fBlock(new TMemo) {}

Table::~Table()
{
  if (fBlock) {
    fBlock->UnlockAll();
    delete fBlock;
  }
}

std::int16_t Table::ITable(std::uint32_t cellSize)
{
  fCellSize = cellSize;
  std::int16_t err = ResizeBlock(kGrowthCells * cellSize);
  if (err == 0)
    fCapacity = kGrowthCells;
  return err;
}

std::int16_t Table::ResizeBlock(std::uint32_t bytes)
{
  if (!fBlock)
    return kNoRoom;
  std::uint32_t size = 0;
  // A TMemo without a block reports kNoBlock here, which selects a first allocation over a resize.
  if (fBlock->GetSize(&size) == kNoBlock)
    return fBlock->Init(bytes);
  return fBlock->Resize(bytes);
}

unsigned char* Table::LockCells()
{
  void* base = nullptr;
  if (!fBlock || fBlock->Lock(&base) != 0)
    return nullptr;
  return static_cast<unsigned char*>(base);
}

void* Table::GetElement(std::uint32_t i)
{
  if (i == 0 || i > fCount)
    return nullptr;
  unsigned char* cells = LockCells();
  return cells ? cells + std::size_t(i - 1) * fCellSize : nullptr;
}

std::int16_t Table::SetElement(std::uint32_t i, const void* cell)
{
  void* place = GetElement(i);
  if (!place)
    return -1;
  std::memcpy(place, cell, fCellSize);
  return fBlock->Unlock();
}

std::int16_t Table::Grow(std::uint32_t n)
{
  // Computed in 64 bits so that an oversized request is refused before the block is touched, not
  // wrapped to a small size.
  std::uint64_t cells = std::uint64_t(fCapacity) + n;
  std::uint64_t bytes = cells * fCellSize;
  if (bytes > UINT32_MAX)
    return kNoRoom;
  std::int16_t err = ResizeBlock(std::uint32_t(bytes));
  if (err == 0)
    fCapacity = std::uint32_t(cells);
  return err;
}

void* Table::GetNouveau()
{
  if (fCount >= fCapacity && Grow(kGrowthCells) != 0)
    return nullptr;
  ++fCount;
  return GetElement(fCount);
}

std::uint32_t Table::Ajouter(const void* cell)
{
  void* place = GetNouveau();
  if (!place)
    return 0;
  std::memcpy(place, cell, fCellSize);
  fBlock->Unlock();
  fCursor = fCount;
  return fCount;
}

std::int16_t Table::AjouterPossible(std::uint32_t n)
{
  if (std::uint64_t(fCount) + n <= fCapacity)
    return 0;
  // With 8 of 10 cells used and n = 5, 13 exceeds 10, so the table grows by 10 to 20.
  return Grow(n > kGrowthCells ? n : kGrowthCells);
}

std::int16_t Table::SupprimeElement(std::uint32_t i)
{
  if (i == 0 || i > fCount)
    return -1;
  unsigned char* cells = LockCells();
  if (!cells)
    return -1;
  // Removing cell 2 of 5 moves cells 3 to 5 down one place; removing the last moves 0 bytes.
  std::memmove(cells + std::size_t(i - 1) * fCellSize, cells + std::size_t(i) * fCellSize,
               std::size_t(fCount - i) * fCellSize);
  fBlock->Unlock();
  --fCount;
  if (fCursor > fCount)
    fCursor = fCount;
  return 0;
}

void* Table::GetPremier()
{
  fCursor = 0;
  return GetSuivant();
}

void* Table::GetSuivant()
{
  if (fCursor >= fCount)
    return nullptr;
  ++fCursor;
  return GetElement(fCursor);
}

void Table::SetNbElem(std::uint32_t n)
{
  fCount = n > fCapacity ? fCapacity : n;
  fCursor = fCount;
}

std::int16_t Table::Vider()
{
  // Cleared first, so the table is empty even if the shrink fails.
  fCapacity = 0;
  fCount = 0;
  fCursor = 0;
  return ResizeBlock(0);
}

std::int16_t Table::ShrinkToCount()
{
  std::int16_t err = ResizeBlock(fCount * fCellSize);
  if (err == 0)
    fCapacity = fCount;
  return err;
}

std::int16_t Table::Unlock()
{
  return fBlock ? fBlock->Unlock() : kNoBlock;
}

std::int16_t Table::UnlockAll()
{
  return fBlock ? fBlock->UnlockAll() : kNoBlock;
}

std::int16_t Table::TClone(Table* copy)
{
  if (!copy || copy == this)
    return 0;
  std::int16_t err = kNoRoom;
  if (fBlock && copy->fBlock) {
    // Locks left on the copy would block its resize; addresses taken from it earlier become
    // invalid.
    copy->fBlock->UnlockAll();
    // The whole capacity is copied, not just the cells in use, because the copy takes over
    // fCapacity.
    err = fBlock->CopyInto(*copy->fBlock, fCapacity * fCellSize);
  }
  copy->fCellSize = fCellSize;
  if (err != 0) {
    // A copy without the cells must not claim any.
    copy->fCapacity = copy->fCount = copy->fCursor = 0;
    return err;
  }
  copy->fCapacity = fCapacity;
  copy->fCount = fCount;
  copy->fCursor = fCursor;
  return 0;
}

void Table::Swap(Table& other)
{
  std::swap(fBlock, other.fBlock);
  std::swap(fCapacity, other.fCapacity);
  std::swap(fCellSize, other.fCellSize);
  std::swap(fCount, other.fCount);
  std::swap(fCursor, other.fCursor);
}
