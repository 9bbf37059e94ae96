// Growable array of fixed-size cells, indexed from 1, kept in one relocatable block.
#pragma once

#include "foundation/TMemo.h"

#include <cstdint>

class Liste;
class ListeTrier;

// Growable array of fixed-size cells: the offset table of a list and the sort index of a sorted list.
// Cell addresses are handed out locked; the caller releases them with Unlock or UnlockAll.
class Table : public TObject {
public:
  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Sets the cell size and allocates room for 10 cells; a TMemo code.
  std::int16_t ITable(std::uint32_t cellSize);

  // Locked address of cell i, null when i is 0 or above the count.
  void* GetElement(std::uint32_t i);
  // Copies one cell's bytes into cell i (1..count); -1 when i is out of range.
  std::int16_t SetElement(std::uint32_t i, const void* cell);
  // Appends a cell, growing by 10 cells when full; its locked address, null when growing fails.
  void* GetNouveau();
  // Appends a copy of the cell; the new index (also the cursor), 0 on failure.
  std::uint32_t Ajouter(const void* cell);
  // Makes room for n more cells (growth by at least 10); on failure the capacity is unchanged.
  std::int16_t AjouterPossible(std::uint32_t n);
  // Grows the capacity by n cells; on failure the capacity is unchanged.
  std::int16_t Grow(std::uint32_t n);
  // Removes cell i and moves the following cells down; -1 when i is out of range.
  std::int16_t SupprimeElement(std::uint32_t i);

  // Iteration through the cursor: locked cell addresses, null at the end.
  void* GetPremier();
  void* GetSuivant();

  std::uint32_t GetNbElem() const { return fCount; }
  // Count and cursor become n (never more than the capacity).
  void SetNbElem(std::uint32_t n);
  std::uint32_t GetCapacity() const { return fCapacity; }
  std::uint32_t GetCellSize() const { return fCellSize; }

  // Capacity, count and cursor 0; the block shrinks to 0 bytes.
  std::int16_t Vider();
  // Capacity becomes the count and the block shrinks to the cells in use.
  std::int16_t ShrinkToCount();
  std::int16_t Unlock();
  std::int16_t UnlockAll();

  // Makes copy hold the same cells; on failure copy is left empty.
  std::int16_t TClone(Table* copy);

private:
  friend class Liste;
  friend class ListeTrier;

  // Sets the block to bytes, allocating it when the table has none yet.
  std::int16_t ResizeBlock(std::uint32_t bytes);
  // Locked address of the first cell, null when there is no block.
  unsigned char* LockCells();
  void Swap(Table& other);

  TMemo* fBlock;
  std::uint32_t fCapacity = 0;
  std::uint32_t fCellSize = 0;
  std::uint32_t fCount = 0;
  std::uint32_t fCursor = 0;
};
