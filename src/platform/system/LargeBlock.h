// Blocks of memory of many megabytes, taken from the system in one piece.
#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back the whole large pages inside [data, data + size) with large pages as they
// are first touched, for a fresh zero-filled block of many megabytes about to be filled: a fault per
// large page instead of one every 4 KB. Nothing for a smaller block or where the system cannot.
void AdviseLargePages(void* data, std::size_t size);

// A zero-filled block for a buffer of many megabytes that is about to be filled: its pages are
// backed by large pages where the system offers them and made present at once, so that filling it
// does not take a page fault every 4 KB (each fault costs as much as copying many kilobytes).
class LargeBlock {
public:
  LargeBlock() = default;
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  // Replaces the block by a fresh one of at least size bytes; false, keeping nothing, when the memory
  // cannot be had.
  bool Allocate(std::size_t size);
  void Release();

  // The first byte, aligned for any type; null without a block.
  void* Data() const { return fData; }
  std::size_t Size() const { return fSize; }

private:
  void* fMapping = nullptr;
  std::size_t fMappingSize = 0;
  void* fData = nullptr;
  std::size_t fSize = 0;
};

}  // namespace platform
