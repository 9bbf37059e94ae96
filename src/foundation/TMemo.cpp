// Heap objects, lockable blocks and the growable and temporary buffers built on the platform's handles.
#include "foundation/TMemo.h"

#include "platform/system/Memory.h"

#include <cstring>

// Carries a block's handle from operator new to the constructor, and from the destructor to
// operator delete. Another heap object created or destroyed between the two halves would overwrite
// it.
platform::HandleBlock* TObject::gHObj = nullptr;
std::int32_t gTObjectCount = 0;
std::int32_t gTMemoCount = 0;

namespace {

// Bytes of a heap object's block overwritten at release, so that a use after delete shows.
constexpr unsigned char kReleasedObjectByte = 0x55;

}  // namespace

// Being noexcept, a null answer makes the new expression skip the constructor and yield null, so
// callers must test it. The block stays locked for the object's whole life because the object is
// used through a plain address.
void* TObject::operator new(std::size_t size) noexcept
{
  platform::Handle block = platform::NewHandleClear(size);
  gHObj = block;
  if (!block)
    return nullptr;
  ++gTObjectCount;
  platform::MoveHHi(block);
  platform::HLock(block);
  return platform::HandleAddress(block);
}

void* TObject::operator new(std::size_t size, void* where) noexcept
{
  // The caller owns this memory, so the constructor must find no handle to record.
  gHObj = nullptr;
  std::memset(where, 0, size);
  return where;
}

// The pointer is ignored: the block is the one ~TObject has just published. An object that
// recorded no block leaves null here, and nothing is released.
void TObject::operator delete(void*) noexcept
{
  platform::Handle block = gHObj;
  gHObj = nullptr;
  if (!block)
    return;
  std::size_t size = platform::GetHandleSize(block);
  if (size != 0)
    std::memset(platform::HandleAddress(block), kReleasedObjectByte, size);
  platform::HUnlock(block);
  platform::DisposeHandle(block);
  --gTObjectCount;
}

void TObject::operator delete(void*, void*) noexcept {}

// The pending handle is consumed, so a TObject built as a member or a local afterwards records none
// instead of the block of the last heap object.
TObject::TObject() : fObjectBlock(gHObj)
{
  gHObj = nullptr;
}

TObject::~TObject()
{
  gHObj = fObjectBlock;
}

TMemo::TMemo() : fBlock(nullptr), fLocks(0) {}

TMemo::~TMemo()
{
  Free();
}

// A block already held is refused rather than replaced, so Free must come first. After kMemoFull
// the memo is still empty and Init may be tried again.
std::int16_t TMemo::Init(std::uint32_t size)
{
  if (fBlock)
    return kMemoAllocated;
  fBlock = platform::NewHandleClear(size);
  if (!fBlock)
    return kMemoFull;
  fLocks = 0;
  ++gTMemoCount;
  return 0;
}

std::int16_t TMemo::Init(TMemo* source)
{
  if (!source || !source->fBlock)
    return kMemoNoBlock;
  std::uint32_t size = static_cast<std::uint32_t>(platform::GetHandleSize(source->fBlock));
  if (std::int16_t code = Init(size))
    return code;
  void* from = nullptr;
  void* to = nullptr;
  // Both addresses are taken after the allocation and under lock, so neither block can move during
  // the copy.
  source->Lock(&from);
  Lock(&to);
  std::memcpy(to, from, size);
  Unlock();
  source->Unlock();
  return 0;
}

// Reuses the target's block when it holds at least used bytes; its size and the bytes beyond used
// then stay as they were. With used = 100, a target of 256 bytes is overwritten in place, while
// one of 64 is freed and receives the whole source block. Zero also asks for the whole copy.
std::int16_t TMemo::CopyInto(TMemo& target, std::uint32_t used)
{
  if (!fBlock)
    return kMemoNoBlock;
  std::uint32_t have = 0;
  if (used != 0 && target.fBlock && target.GetSize(&have) == 0 && have >= used) {
    void* from = nullptr;
    void* to = nullptr;
    Lock(&from);
    target.Lock(&to);
    std::memcpy(to, from, used);
    target.Unlock();
    Unlock();
    return 0;
  }
  std::int16_t err = target.Free();
  // The two codes are combined, so only zero or nonzero is meaningful; a locked target keeps its
  // block and gives a nonzero answer.
  return std::int16_t(err | target.Init(this));
}

std::int16_t TMemo::Lock(void** address)
{
  if (!fBlock)
    return kMemoNoBlock;
  // Locks nest: only the first reaches the platform, and the block is released when the count is
  // back at 0.
  if (fLocks++ == 0)
    platform::HLock(fBlock);
  if (address)
    *address = platform::HandleAddress(fBlock);
  return 0;
}

std::int16_t TMemo::Unlock()
{
  return Unlock(1);
}

// An unbalanced unlock stops at 0: a negative count would let the next Lock skip locking the block.
std::int16_t TMemo::Unlock(std::int32_t n)
{
  if (!fBlock)
    return kMemoNoBlock;
  if (fLocks == 0 || n <= 0)
    return 0;
  fLocks = n >= fLocks ? 0 : fLocks - n;
  if (fLocks == 0)
    platform::HUnlock(fBlock);
  return 0;
}

std::int16_t TMemo::UnlockAll()
{
  if (!fBlock)
    return kMemoNoBlock;
  if (fLocks != 0)
    platform::HUnlock(fBlock);
  fLocks = 0;
  return 0;
}

std::int16_t TMemo::GetSize(std::uint32_t* size)
{
  if (!fBlock)
    return kMemoNoBlock;
  *size = static_cast<std::uint32_t>(platform::GetHandleSize(fBlock));
  return 0;
}

std::int16_t TMemo::Resize(std::uint32_t size)
{
  if (!fBlock)
    return kMemoNoBlock;
  // Resizing may move the block, which would leave the addresses given out by Lock pointing at the
  // old place.
  if (fLocks != 0)
    return kMemoLocked;
  return platform::SetHandleSize(fBlock, size) == 0 ? 0 : kMemoFull;
}

std::int16_t TMemo::Reserve(std::uint32_t size)
{
  if (!fBlock)
    return kMemoNoBlock;
  if (fLocks != 0)
    return kMemoLocked;
  return platform::SetHandleSizeUncleared(fBlock, size) == 0 ? 0 : kMemoFull;
}

std::int16_t TMemo::Free()
{
  if (!fBlock)
    return 0;
  if (fLocks != 0)
    return kMemoLocked;
  std::int16_t error = platform::DisposeHandle(fBlock);
  fBlock = nullptr;
  --gTMemoCount;
  return error == 0 ? 0 : kMemoFreeFailed;
}

DynBuffer::DynBuffer() : fMemo(nullptr), fBase(nullptr), fCapacity(0), fFill(0), fStep(0) {}

DynBuffer::~DynBuffer()
{
  ReleaseBlock();
  fCapacity = fFill = fStep = 0;
}

void DynBuffer::ReleaseBlock()
{
  // A non-null fBase means the buffer holds one lock, which must go first because TMemo::Free
  // refuses a locked block.
  if (fMemo && fBase)
    fMemo->Unlock();
  fBase = nullptr;
  delete fMemo;
  fMemo = nullptr;
}

std::int16_t DynBuffer::Init(std::uint32_t initial, std::uint32_t step)
{
  if (fMemo && fBase) {
    if (std::int16_t code = fMemo->Unlock())
      return code;
    fBase = nullptr;
  }
  ReleaseBlock();
  fCapacity = fFill = 0;
  fMemo = new TMemo;
  if (!fMemo)
    return kMemoFull;
  if (std::int16_t code = fMemo->Init(initial))
    return code;
  fCapacity = initial;
  fStep = step != 0 ? step : initial;
  fFill = 0;
  return 0;
}

// Hands out the next n bytes, growing the block when needed. Growth may move it, so addresses from
// earlier calls hold only until then.
void* DynBuffer::Nouveau(std::uint32_t n)
{
  if (!fMemo)
    return nullptr;
  if (!fBase) {
    void* address = nullptr;
    if (fMemo->Lock(&address))
      return nullptr;
    fBase = static_cast<char*>(address);
  }
  // The fill never exceeds the capacity, so the subtraction cannot wrap. With capacity 100 and
  // fill 60, 30 bytes fit, but 40 take the growth path although they would fill the block exactly;
  // a step of 50 then makes the capacity 150.
  if (n < fCapacity - fFill) {
    void* fresh = fBase + fFill;
    fFill += n;
    return fresh;
  }
  std::uint32_t growth = n > fStep ? n : fStep;
  if (growth > UINT32_MAX - fCapacity)
    return nullptr;
  std::uint32_t capacity = fCapacity + growth;
  // Resize refuses a locked block. If it fails, fill and capacity are unchanged and the next call
  // locks again.
  fMemo->Unlock();
  fBase = nullptr;
  if (fMemo->Resize(capacity))
    return nullptr;
  fCapacity = capacity;
  void* address = nullptr;
  if (fMemo->Lock(&address))
    return nullptr;
  fBase = static_cast<char*>(address);
  void* fresh = fBase + fFill;
  fFill += n;
  return fresh;
}

TmpBuffer::TmpBuffer() : fPtr(nullptr) {}

TmpBuffer::~TmpBuffer()
{
  Release();
}

void TmpBuffer::Release()
{
  platform::DisposePtr(fPtr);
  fPtr = nullptr;
}

void TmpBuffer::Init(std::uint32_t n)
{
  Release();
  fPtr = platform::NewPtrClear(n);
}

// Halves the request until it is met: 1000, then 500, then 250. The caller must ask GetTaille how
// much was obtained.
void TmpBuffer::InitPossible(std::uint32_t n)
{
  Release();
  for (;;) {
    fPtr = platform::NewPtrClear(n);
    if (fPtr || n == 0)
      return;
    n /= 2;
  }
}

std::uint32_t TmpBuffer::GetTaille() const
{
  return static_cast<std::uint32_t>(platform::GetPtrSize(fPtr));
}
