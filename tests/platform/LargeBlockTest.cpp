// Large blocks: zero-filled, writable to their end, aligned, replaced and released.
#include "platform/system/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Exercises LargeBlock's life from allocation through moving and replacement to release, and then
// AdviseLargePages on memory that a vector owns. Blocks are checked through what a caller can
// observe: address, reported size and bytes. Content is read before it is overwritten, and marker
// bytes tell an old block from a fresh one. The advice test fills its memory first, because advice
// may change how pages are backed but not what they hold.
TEST(LargeBlock, BlocksOfEverySizeAreZeroFilledWritableAndAligned)
{
  const std::size_t sizes[] = {0, 1, 4095, 4097, (std::size_t(2) << 20) - 1, std::size_t(2) << 20,
                               (std::size_t(5) << 20) + 3};
  for (std::size_t size : sizes) {
    platform::LargeBlock block;
    ASSERT_TRUE(block.Allocate(size)) << size;
    ASSERT_NE(block.Data(), nullptr);
    EXPECT_GE(block.Size(), size);
    const auto* bytes = static_cast<const unsigned char*>(block.Data());
    for (std::size_t i = 0; i < block.Size(); i += 997)
      ASSERT_EQ(bytes[i], 0) << size << " at " << i;
    EXPECT_EQ(bytes[block.Size() - 1], 0);
    std::memset(block.Data(), 0xA5, block.Size());
    const std::size_t alignment = size >= (std::size_t(2) << 20) ? std::size_t(2) << 20 : 4096;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % alignment, 0u) << size;
  }
}

TEST(LargeBlock, MovingHandsTheBlockOverAndAllocatingReplacesIt)
{
  platform::LargeBlock first;
  ASSERT_TRUE(first.Allocate(10000));
  // Marks the last requested byte, so the checks below can follow this very block through both
  // moves.
  static_cast<char*>(first.Data())[9999] = 'z';
  void* data = first.Data();

  platform::LargeBlock second(std::move(first));
  EXPECT_EQ(first.Data(), nullptr);
  EXPECT_EQ(first.Size(), 0u);
  EXPECT_EQ(second.Data(), data);
  EXPECT_EQ(static_cast<char*>(second.Data())[9999], 'z');

  platform::LargeBlock third;
  ASSERT_TRUE(third.Allocate(3));
  // The target already owns a block here, so the assignment has to give that one up and take over
  // the other's address.
  third = std::move(second);
  EXPECT_EQ(third.Data(), data);

  // Index 9999 held 'z' in the block being replaced and lies within the 20000 new bytes, so a zero
  // there shows that old content does not carry over.
  ASSERT_TRUE(third.Allocate(20000));
  EXPECT_EQ(static_cast<char*>(third.Data())[9999], 0) << "a fresh block";
  third.Release();
  EXPECT_EQ(third.Data(), nullptr);
  EXPECT_EQ(third.Size(), 0u);
  // Rounding a size this close to SIZE_MAX up to whole pages would wrap round to a small number.
  // The request must fail and leave the block empty.
  EXPECT_FALSE(third.Allocate(SIZE_MAX - 10));
  EXPECT_EQ(third.Data(), nullptr);
}

TEST(LargeBlock, AdvisingLargePagesKeepsABlocksBytesWhateverTheRange)
{
  std::vector<unsigned char> block((std::size_t(7) << 20) + 123, 0x5A);
  unsigned char* data = block.data();
  struct Range {
    // Offsets and sizes need not fall on page boundaries: {3, 2 MiB} starts and ends inside a
    // page, and {0, 0} covers nothing.
    std::size_t from;
    std::size_t size;
  } const ranges[] = {{0, block.size()}, {1, block.size() - 1}, {4096, 5000}, {3, std::size_t(2) << 20}, {0, 0}};
  for (Range const& r : ranges) {
    platform::AdviseLargePages(data + r.from, r.size);
    for (std::size_t i = 0; i < block.size(); i += 4093)
      ASSERT_EQ(block[i], 0x5A) << r.from << " " << r.size << " at " << i;
  }
  platform::AdviseLargePages(nullptr, block.size());
  // Adding this size to the address wraps round, and the null call above has no memory behind it.
  // Both must return, leaving the block writable to its last byte.
  platform::AdviseLargePages(data, SIZE_MAX);
  std::memset(data, 0xC3, block.size());
  EXPECT_EQ(block.back(), 0xC3);
}

}  // namespace
