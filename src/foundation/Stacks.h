// Small growable stores, each in one block locked from initialisation to destruction.
#pragma once

#include "foundation/TMemo.h"

#include <cstdint>

// Codes of the stacks, besides the memory codes of TMemo.
inline constexpr std::int16_t kStackBadRecord = -1;  // a null record, or an empty text
inline constexpr std::int16_t kStackFull = -2;       // full and unable to grow

// A stack of unsigned 32-bit values; it grows by `step` values when full (a step of 0 never grows).
class LStack : public TMemo {
public:
  LStack();
  ~LStack();

  std::int16_t InitStack(std::uint32_t count, std::uint32_t step);
  std::int16_t Push(std::uint32_t value);
  // Takes back the last value pushed.
  void RemoveLast();

  std::uint32_t GetCount() const { return fCount; }
  std::uint32_t GetCapacity() const { return fCapacity; }
  // Value i (0-based, below GetCount()).
  std::uint32_t Get(std::uint32_t i) const { return fData[i]; }

private:
  std::uint32_t fCapacity;
  std::uint32_t fStep;
  std::uint32_t fCount;
  std::uint32_t* fData;
};

// Variable-size byte records (typically zero-terminated texts) packed one after another, with the
// stack of their sizes. Records are never moved or removed once pushed, so their addresses stay valid.
class DStack : public TMemo {
public:
  DStack();
  ~DStack();

  // Room for `count` records of `averageSize` bytes (20 when 0); grows by `step` records' worth.
  std::int16_t InitStack(std::uint32_t averageSize, std::uint32_t count, std::uint32_t step);
  // A size of 0 means a zero-terminated text, stored with its terminator.
  std::int16_t Push(const void* data, std::uint32_t size);
  // The address of record i (1-based); null for 0, beyond the count, or on an empty stack.
  void* RawGetElem(std::uint32_t i) const;

  std::uint32_t GetCount() const { return fCount; }
  std::uint32_t GetCapacity() const { return fCapacity; }
  std::uint32_t GetUsed() const { return fUsed; }
  std::uint32_t GetLargestSize() const { return fLargestSize; }

private:
  LStack* fSizes;
  std::uint32_t fLastSize;
  std::uint32_t fAverageSize;
  std::uint32_t fLargestSize;
  std::uint32_t fCapacity;
  std::uint32_t fStep;
  std::uint32_t fCount;
  unsigned char* fData;
  std::uint32_t fUsed;
};

// A stack of fixed-size elements.
class SStack : public TMemo {
public:
  SStack();
  ~SStack();

  std::int16_t InitStack(std::uint32_t elementSize, std::uint32_t count, std::uint32_t step);

  std::uint32_t GetElementSize() const { return fElementSize; }
  std::uint32_t GetCapacity() const { return fCapacity; }
  std::uint32_t GetCount() const { return fCount; }
  void* GetData() const { return fData; }

private:
  std::uint32_t fElementSize;
  std::uint32_t fCapacity;
  std::uint32_t fStep;
  std::uint32_t fCount;
  void* fData;
};
