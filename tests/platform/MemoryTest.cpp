// Handles, fixed blocks and the free-memory query of the platform layer.
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Restores the real memory figures when a test that limits them ends.
struct MemoryLimit {
  explicit MemoryLimit(std::uint64_t bytes) { platform::LimitMemoryForTesting(bytes); }
  // Zero lifts the limit; it does not mean that no memory is left.
  ~MemoryLimit() { platform::LimitMemoryForTesting(0); }
};

}  // namespace

TEST(Handles, NestedLocksGuardTheSize)
{
  platform::Handle h = platform::NewHandleClear(16);
  ASSERT_NE(h, nullptr);
  platform::HLock(h);
  platform::HLock(h);
  // Locks are counted: two locks less one unlock leave one, so the handle is still locked and the
  // resize below is refused with its 16 bytes unchanged.
  platform::HUnlock(h);
  EXPECT_TRUE(platform::IsLocked(h));
  EXPECT_EQ(platform::SetHandleSize(h, 32), platform::kMemLocked);
  EXPECT_EQ(platform::GetHandleSize(h), 16u);
  platform::HUnlock(h);
  platform::HUnlock(h);  // one unlock too many leaves the block simply unlocked
  EXPECT_FALSE(platform::IsLocked(h));
  // Shows that the surplus unlock was not counted. Had the count gone to -1, this lock would only
  // bring it back to 0 and the handle would still read as unlocked.
  platform::HLock(h);
  EXPECT_TRUE(platform::IsLocked(h));
  platform::HUnlock(h);
  EXPECT_EQ(platform::DisposeHandle(h), 0);
}

TEST(Handles, ResizeKeepsContentsAndZeroesGrowth)
{
  platform::Handle h = platform::NewHandleClear(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(platform::HandleAddress(h), "abcd", 4);
  ASSERT_EQ(platform::SetHandleSize(h, 4096), 0);
  // The address is fetched again after the resize, because growing from 4 to 4096 bytes may move
  // the block and leave an earlier pointer stale.
  const unsigned char* bytes = static_cast<const unsigned char*>(platform::HandleAddress(h));
  EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
  for (int i = 4; i < 4096; ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  // Shrinking keeps the leading bytes that still fit, here "ab" of "abcd".
  ASSERT_EQ(platform::SetHandleSize(h, 2), 0);
  EXPECT_EQ(std::memcmp(platform::HandleAddress(h), "ab", 2), 0);
  EXPECT_EQ(platform::GetHandleSize(h), 2u);
  platform::DisposeHandle(h);
}

TEST(Handles, RequestsBeyondTheFreeMemoryFailCleanly)
{
  // Limits memory to 1 MiB (1048576 bytes), so the two requests below are a single byte too large.
  // The destructor lifts the limit even when an assertion ends the test early.
  MemoryLimit limit(1 << 20);
  EXPECT_EQ(platform::NewHandleClear((1 << 20) + 1), nullptr);
  EXPECT_EQ(platform::NewPtrClear((1 << 20) + 1), nullptr);
  platform::Handle h = platform::NewHandleClear(100);
  ASSERT_NE(h, nullptr);
  std::memset(platform::HandleAddress(h), 7, 100);
  // 2 MiB exceeds the limit. A failed resize must leave the old block as it was, which the size of
  // 100 and the 7 in its last byte show.
  EXPECT_EQ(platform::SetHandleSize(h, 2 << 20), platform::kMemFull);
  EXPECT_EQ(platform::GetHandleSize(h), 100u);
  EXPECT_EQ(static_cast<unsigned char*>(platform::HandleAddress(h))[99], 7);
  platform::DisposeHandle(h);
  // Read after the handle is disposed, when the whole limit must be free again.
  EXPECT_EQ(platform::FreeMemory(), std::uint64_t(1) << 20);
}

TEST(Handles, UnlimitedHugeRequestIsRefusedWithoutAborting)
{
  // Far beyond any machine: the allocator must never see it.
  EXPECT_EQ(platform::NewHandleClear(std::size_t(1) << 60), nullptr);
  EXPECT_EQ(platform::NewPtrClear(std::size_t(1) << 60), nullptr);
  EXPECT_GT(platform::FreeMemory(), 0u);
}

TEST(FixedBlocks, ZeroFilledWithTheirSize)
{
  // Size 0 must still give a real pointer that reports 0 bytes, so that null can only mean
  // failure.
  for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(1000)}) {
    void* p = platform::NewPtrClear(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(platform::GetPtrSize(p), size);
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(static_cast<unsigned char*>(p)[i], 0);
    platform::DisposePtr(p);
  }
  // Null is a permitted argument and counts as 0 bytes.
  EXPECT_EQ(platform::GetPtrSize(nullptr), 0u);
}
