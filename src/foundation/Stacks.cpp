// Value, record and fixed-size stacks over locked blocks.
#include "foundation/Stacks.h"

#include <cstring>

namespace {

// Keeps values, byte records and fixed-size elements in TMemo blocks that stay locked between
// InitStack and the destructor. InitLocked and GrowLocked take 64-bit sizes, so a product too
// large for a 32-bit block is refused instead of wrapping round. DStack packs its records in its
// own block and their sizes in an LStack, and the two must stay in step because RawGetElem finds a
// record by adding up the sizes before it. InitStack has to succeed before a push can store
// anything.
constexpr std::uint32_t kDefaultAverageSize = 20;

// Allocates and locks the block of a new stack.
std::int16_t InitLocked(TMemo& memo, std::uint64_t size, void** data)
{
  if (size > UINT32_MAX)
    return kMemoFull;
  if (std::int16_t code = memo.Init(static_cast<std::uint32_t>(size)))
    return code;
  return memo.Lock(data);
}

// Resizes the block a stack holds locked; it is locked again whatever happens, so *data stays valid.
bool GrowLocked(TMemo& memo, std::uint64_t size, void** data)
{
  if (size > UINT32_MAX)
    return false;
  memo.Unlock();
  std::int16_t code = memo.Resize(static_cast<std::uint32_t>(size));
  // The address is fetched again even after a failed resize, which is why callers copy it back
  // whatever the answer.
  memo.Lock(data);
  return code == 0;
}

}  // namespace

LStack::LStack() : fCapacity(0), fStep(0), fCount(0), fData(nullptr) {}

LStack::~LStack()
{
  if (HasBlock())
    UnlockAll();
}

std::int16_t LStack::InitStack(std::uint32_t count, std::uint32_t step)
{
  void* data = nullptr;
  if (std::int16_t code = InitLocked(*this, std::uint64_t(count) * 4, &data))
    return code;
  fData = static_cast<std::uint32_t*>(data);
  fCapacity = count;
  fStep = step;
  fCount = 0;
  return 0;
}

std::int16_t LStack::Push(std::uint32_t value)
{
  // A capacity of 10 with a step of 5 asks for 15 * 4 = 60 bytes. A failed resize leaves fCapacity
  // alone, and the test that follows then answers kStackFull.
  if (fCount == fCapacity && fStep != 0 && fData) {
    void* data = fData;
    if (GrowLocked(*this, (std::uint64_t(fCapacity) + fStep) * 4, &data))
      fCapacity += fStep;
    fData = static_cast<std::uint32_t*>(data);
  }
  if (fCount >= fCapacity)
    return kStackFull;
  fData[fCount++] = value;
  return 0;
}

void LStack::RemoveLast()
{
  if (fCount > 0)
    --fCount;
}

DStack::DStack()
    : fSizes(nullptr),
      fLastSize(0),
      fAverageSize(0),
      fLargestSize(0),
      fCapacity(0),
      fStep(0),
      fCount(0),
      fData(nullptr),
      fUsed(0)
{
}

DStack::~DStack()
{
  delete fSizes;
  if (HasBlock())
    UnlockAll();
}

std::int16_t DStack::InitStack(std::uint32_t averageSize, std::uint32_t count, std::uint32_t step)
{
  if (fSizes)
    return kMemoAllocated;
  fSizes = new LStack;
  if (!fSizes)
    return kMemoFull;
  if (std::int16_t code = fSizes->InitStack(count, step)) {
    delete fSizes;
    fSizes = nullptr;
    return code;
  }
  std::uint32_t average = averageSize != 0 ? averageSize : kDefaultAverageSize;
  void* data = nullptr;
  if (std::int16_t code = InitLocked(*this, std::uint64_t(average) * count, &data))
    return code;
  fData = static_cast<unsigned char*>(data);
  fAverageSize = average;
  // This 32-bit product cannot wrap: InitLocked has just refused anything larger.
  fCapacity = average * count;
  fStep = step;
  fLastSize = fLargestSize = fCount = fUsed = 0;
  return fSizes->Push(0);
}

std::int16_t DStack::Push(const void* data, std::uint32_t size)
{
  if (!data)
    return kStackBadRecord;
  if (size == 0) {
    // The text "abc" is stored as 4 bytes, and the upper bound leaves room for that extra
    // terminator.
    std::size_t length = std::strlen(static_cast<const char*>(data));
    if (length == 0 || length >= UINT32_MAX)
      return kStackBadRecord;
    size = static_cast<std::uint32_t>(length + 1);
  }
  // The size is pushed first because that can fail too. If the record then finds no room, its size
  // is taken back below.
  if (!fSizes || !fData || fSizes->Push(size))
    return kStackFull;
  if (std::uint64_t(fUsed) + size > fCapacity) {
    // Growing by at least the record's own size makes one successful resize enough: an average of
    // 20 and a step of 2 give 40 bytes, but a record of 100 adds 100.
    std::uint64_t growth = std::uint64_t(fAverageSize) * fStep;
    if (size > growth)
      growth = size;
    void* block = fData;
    if (fStep != 0 && GrowLocked(*this, fCapacity + growth, &block))
      fCapacity += static_cast<std::uint32_t>(growth);
    fData = static_cast<unsigned char*>(block);
    if (std::uint64_t(fUsed) + size > fCapacity) {
      fSizes->RemoveLast();
      return kStackFull;
    }
  }
  std::memcpy(fData + fUsed, data, size);
  fLastSize = size;
  ++fCount;
  fUsed += size;
  if (size > fLargestSize)
    fLargestSize = size;
  return 0;
}

void* DStack::RawGetElem(std::uint32_t i) const
{
  if (fCount == 0 || i == 0 || i > fCount || !fSizes)
    return nullptr;
  // Entry 0 of the sizes is the 0 pushed at initialisation, entry k the size of record k.
  std::uint64_t offset = 0;
  // With sizes 5, 3 and 7, record 3 starts at 5 + 3 = 8. The walk gets longer as i grows.
  for (std::uint32_t k = 1; k < i && k < fSizes->GetCount(); ++k)
    offset += fSizes->Get(k);
  if (offset >= fUsed)
    return nullptr;
  return fData + offset;
}

SStack::SStack() : fElementSize(0), fCapacity(0), fStep(0), fCount(0), fData(nullptr) {}

SStack::~SStack()
{
  if (HasBlock())
    UnlockAll();
}

std::int16_t SStack::InitStack(std::uint32_t elementSize, std::uint32_t count, std::uint32_t step)
{
  if (std::int16_t code = InitLocked(*this, std::uint64_t(elementSize) * count, &fData))
    return code;
  fElementSize = elementSize;
  fCapacity = count;
  fStep = step;
  fCount = 0;
  return 0;
}
