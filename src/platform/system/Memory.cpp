// Handles and fixed blocks over the C heap; free memory from /proc/meminfo.
#include "platform/system/Memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

namespace platform {

struct HandleBlock {
  void* bytes = nullptr;
  std::size_t size = 0;
  std::int32_t locks = 0;
};

namespace {

std::uint64_t gTestLimit = 0;
DisposeObserver gDisposeObserver = nullptr;

// Requests below this size are not checked against the free memory: reading /proc/meminfo costs
// more than the allocation itself, and such sizes never exhaust a machine by themselves.
constexpr std::size_t kCheckedRequest = std::size_t(16) << 20;

std::uint64_t SystemAvailableMemory()
{
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:")
      return kilobytes * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return 0;
}

// A request the machine cannot sensibly satisfy is refused before the allocator sees it: some
// allocators (AddressSanitizer's among them) end the program on a huge request instead of failing.
bool Affordable(std::size_t size)
{
  if (gTestLimit != 0)
    return size <= gTestLimit;
  if (size < kCheckedRequest)
    return true;
  return size <= SystemAvailableMemory();
}

// Room for a fixed block's size in front of its bytes, keeping the bytes aligned for any type.
constexpr std::size_t kPtrHeader = alignof(std::max_align_t);

}  // namespace

Handle NewHandleClear(std::size_t size)
{
  if (!Affordable(size))
    return nullptr;
  // At least one byte, so that a block of size 0 still has an address.
  void* bytes = std::calloc(size == 0 ? 1 : size, 1);
  if (!bytes)
    return nullptr;
  Handle h = new (std::nothrow) HandleBlock{bytes, size, 0};
  if (!h)
    std::free(bytes);
  return h;
}

std::int16_t DisposeHandle(Handle h)
{
  if (!h)
    return kMemWrongHandle;
  if (gDisposeObserver)
    gDisposeObserver(h->bytes, h->size);
  std::free(h->bytes);
  delete h;
  return 0;
}

void* HandleAddress(Handle h)
{
  return h ? h->bytes : nullptr;
}

void HLock(Handle h)
{
  if (h)
    ++h->locks;
}

void HUnlock(Handle h)
{
  if (h && h->locks > 0)
    --h->locks;
}

bool IsLocked(Handle h)
{
  return h && h->locks > 0;
}

std::size_t GetHandleSize(Handle h)
{
  return h ? h->size : 0;
}

namespace {

std::int16_t Resize(Handle h, std::size_t size, bool clear)
{
  if (!h)
    return kMemWrongHandle;
  if (h->locks > 0)
    return kMemLocked;
  if (size == h->size)
    return 0;
  if (size > h->size && !Affordable(size))
    return kMemFull;
  void* bytes = std::realloc(h->bytes, size == 0 ? 1 : size);
  if (!bytes)
    return kMemFull;
  if (clear && size > h->size)
    std::memset(static_cast<char*>(bytes) + h->size, 0, size - h->size);
  h->bytes = bytes;
  h->size = size;
  return 0;
}

}  // namespace

std::int16_t SetHandleSize(Handle h, std::size_t size)
{
  return Resize(h, size, true);
}

std::int16_t SetHandleSizeUncleared(Handle h, std::size_t size)
{
  return Resize(h, size, false);
}

void* NewPtrClear(std::size_t size)
{
  if (size > SIZE_MAX - kPtrHeader || !Affordable(size))
    return nullptr;
  void* block = std::calloc(kPtrHeader + size, 1);
  if (!block)
    return nullptr;
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + kPtrHeader;
}

void DisposePtr(void* p)
{
  if (p)
    std::free(static_cast<char*>(p) - kPtrHeader);
}

std::size_t GetPtrSize(const void* p)
{
  if (!p)
    return 0;
  return *reinterpret_cast<const std::size_t*>(static_cast<const char*>(p) - kPtrHeader);
}

std::uint64_t FreeMemory()
{
  std::uint64_t available = SystemAvailableMemory();
  if (gTestLimit != 0 && gTestLimit < available)
    return gTestLimit;
  return available;
}

void LimitMemoryForTesting(std::uint64_t bytes)
{
  gTestLimit = bytes;
}

DisposeObserver SetDisposeObserver(DisposeObserver observer)
{
  DisposeObserver previous = gDisposeObserver;
  gDisposeObserver = observer;
  return previous;
}

}  // namespace platform
