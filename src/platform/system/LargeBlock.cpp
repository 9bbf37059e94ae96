// Large blocks mapped from the system, backed by large pages and made present when they are made.
#include "platform/system/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace platform {

namespace {

// The size of the system's large pages on the machines we run on.
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kSmallPage = 4096;

}  // namespace

void AdviseLargePages(void* data, std::size_t size)
{
  if (data == nullptr)
    return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  if (size > UINTPTR_MAX - start)
    return;
  const std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t last = (start + size) / kLargePage * kLargePage;
  if (last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

LargeBlock::~LargeBlock()
{
  Release();
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : fMapping(std::exchange(other.fMapping, nullptr)),
      fMappingSize(std::exchange(other.fMappingSize, 0)),
      fData(std::exchange(other.fData, nullptr)),
      fSize(std::exchange(other.fSize, 0))
{
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept
{
  if (this != &other) {
    Release();
    fMapping = std::exchange(other.fMapping, nullptr);
    fMappingSize = std::exchange(other.fMappingSize, 0);
    fData = std::exchange(other.fData, nullptr);
    fSize = std::exchange(other.fSize, 0);
  }
  return *this;
}

bool LargeBlock::Allocate(std::size_t size)
{
  Release();
  if (size == 0)
    size = 1;
  // Blocks of a large page or more are placed on a large-page boundary, the only place where the
  // system can back them with large pages.
  const bool large = size >= kLargePage;
  const std::size_t unit = large ? kLargePage : kSmallPage;
  if (size > SIZE_MAX - 2 * kLargePage)
    return false;
  const std::size_t rounded = (size + unit - 1) / unit * unit;
  const std::size_t mappingSize = large ? rounded + kLargePage : rounded;
  void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED)
    return false;
  char* data = static_cast<char*>(mapping);
  if (large) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    data += (kLargePage - at % kLargePage) % kLargePage;
    madvise(data, rounded, MADV_HUGEPAGE);
    // Made present in one call; a system that cannot leaves the pages to come on first use.
    madvise(data, rounded, MADV_POPULATE_WRITE);
  }
  fMapping = mapping;
  fMappingSize = mappingSize;
  fData = data;
  fSize = rounded;
  return true;
}

void LargeBlock::Release()
{
  if (fMapping != nullptr)
    munmap(fMapping, fMappingSize);
  fMapping = fData = nullptr;
  fMappingSize = fSize = 0;
}

}  // namespace platform
