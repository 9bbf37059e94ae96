// Heap objects, lockable blocks, the growable buffer and the temporary buffer.
#include "foundation/TMemo.h"

#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Limits the memory available for the lifetime of the object. The destructor resets it to 0, so an
// ASSERT that returns early does not leave the limit in force for later tests. Declare it before
// the blocks it should cover.
struct MemoryLimit {
  explicit MemoryLimit(std::uint64_t bytes) { platform::LimitMemoryForTesting(bytes); }
  ~MemoryLimit() { platform::LimitMemoryForTesting(0); }
};

// Bytes of the blocks released while a test watches.
std::vector<std::vector<unsigned char>> gReleased;

// Copies the bytes at the moment of release, so a test can examine them once the block itself is
// gone.
void RecordRelease(const void* bytes, std::size_t size)
{
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  gReleased.emplace_back(b, b + size);
}

// Starts from an empty record and puts the former observer back at the end of the scope. The
// records stay in gReleased until the next watch clears them.
struct WatchReleases {
  WatchReleases() { gReleased.clear(); previous = platform::SetDisposeObserver(RecordRelease); }
  ~WatchReleases() { platform::SetDisposeObserver(previous); }
  platform::DisposeObserver previous;
};

// Neither field has an initialiser, so the zeros the tests find must come from how TObject
// provides the storage.
struct Sample : TObject {
  std::int32_t value;
  char name[20];
};

// A heap object that makes and deletes another heap object while it is built and destroyed.
struct Owner : TObject {
  // The inner object is created after Owner's storage is obtained but before its construction
  // ends, so any state kept between allocation and construction must survive this nested new.
  Owner() : inner(new TMemo) {}
  ~Owner() { delete inner; }
  TMemo* inner;
};

}  // namespace

TEST(TObjectHeap, NewObjectIsZeroFilledAndLockedInItsBlock)
{
  Sample* s = new Sample;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 0);
  EXPECT_EQ(s->name[19], 0);
  ASSERT_NE(s->GetObjectBlock(), nullptr);
  EXPECT_TRUE(platform::IsLocked(s->GetObjectBlock()));
  // The object lies at the very start of its block, so the block's address is the object's
  // address. The block must stay locked because a move would invalidate s.
  EXPECT_EQ(platform::HandleAddress(s->GetObjectBlock()), static_cast<void*>(s));
  delete s;
}

TEST(TObjectHeap, DeletePoisonsTheBlockBeforeReleasingIt)
{
  WatchReleases watch;
  Sample* s = new Sample;
  ASSERT_NE(s, nullptr);
  s->value = 42;
  delete s;
  // Exactly one block is released, the size of the whole object. Each byte has been overwritten
  // with 0x55, including those that held 42.
  ASSERT_EQ(gReleased.size(), 1u);
  ASSERT_EQ(gReleased[0].size(), sizeof(Sample));
  for (unsigned char b : gReleased[0])
    EXPECT_EQ(b, 0x55);
}

TEST(TObjectHeap, PlacementObjectOwnsNoBlockAndDeleteReleasesNothing)
{
  alignas(Sample) unsigned char storage[sizeof(Sample)];
  // The storage is filled with non-zero bytes first, so the zero found in value shows that
  // placement new clears it too.
  std::memset(storage, 0xAB, sizeof storage);
  Sample* s = new (static_cast<void*>(storage)) Sample;
  EXPECT_EQ(s->GetObjectBlock(), nullptr);
  EXPECT_EQ(s->value, 0);
  WatchReleases watch;
  // The count is taken while the object exists and is the same after delete, so destroying an
  // object without a block does not lower it.
  std::int32_t live = gTObjectCount;
  delete s;
  EXPECT_TRUE(gReleased.empty());
  EXPECT_EQ(gTObjectCount, live);
}

TEST(TObjectHeap, NestedCreationInConstructorAndDestructorKeepsEachBlock)
{
  WatchReleases watch;
  Owner* o = new Owner;
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->inner, nullptr);
  EXPECT_EQ(platform::HandleAddress(o->GetObjectBlock()), static_cast<void*>(o));
  EXPECT_EQ(platform::HandleAddress(o->inner->GetObjectBlock()), static_cast<void*>(o->inner));
  delete o;
  // The destructor of Owner deletes inner before Owner's own block is released, so the smaller
  // TMemo block comes first.
  ASSERT_EQ(gReleased.size(), 2u);
  EXPECT_EQ(gReleased[0].size(), sizeof(TMemo));
  EXPECT_EQ(gReleased[1].size(), sizeof(Owner));
}

TEST(TObjectHeap, NewAnswersNullWhenMemoryIsShort)
{
  struct Big : TObject {
    char bytes[4096];
  };
  // Big needs over 4096 bytes and only 1024 are allowed. This new answers null instead of
  // throwing, so callers must test the result; the constructor does not run and the object count
  // stays the same.
  MemoryLimit limit(1024);
  std::int32_t live = gTObjectCount;
  EXPECT_EQ(new Big, nullptr);
  EXPECT_EQ(gTObjectCount, live);
}

TEST(TMemoCodes, CallsWithoutBlock)
{
  TMemo m;
  void* p = nullptr;
  std::uint32_t size = 0;
  TMemo source;
  EXPECT_EQ(m.Lock(&p), kMemoNoBlock);
  EXPECT_EQ(m.Unlock(), kMemoNoBlock);
  EXPECT_EQ(m.Unlock(3), kMemoNoBlock);
  EXPECT_EQ(m.UnlockAll(), kMemoNoBlock);
  EXPECT_EQ(m.GetSize(&size), kMemoNoBlock);
  EXPECT_EQ(m.Resize(10), kMemoNoBlock);
  // Free is the exception among these calls: having nothing to release counts as success.
  EXPECT_EQ(m.Free(), 0);
  std::int32_t blocks = gTMemoCount;
  // Copying from a memo without a block is refused before anything is kept, so m stays empty and
  // the block count does not change.
  EXPECT_EQ(m.Init(&source), kMemoNoBlock);
  EXPECT_FALSE(m.HasBlock());
  EXPECT_EQ(gTMemoCount, blocks);
}

TEST(TMemoCodes, SecondInitKeepsTheFirstBlock)
{
  TMemo m;
  ASSERT_EQ(m.Init(10), 0);
  // The second Init is refused, not treated as a resize, so the size stays 10.
  EXPECT_EQ(m.Init(20), kMemoAllocated);
  std::uint32_t size = 0;
  EXPECT_EQ(m.GetSize(&size), 0);
  EXPECT_EQ(size, 10u);
}

TEST(TMemoCodes, FailedAllocationLeavesNoBlock)
{
  MemoryLimit limit(1000);
  TMemo m;
  EXPECT_EQ(m.Init(2000), kMemoFull);
  EXPECT_FALSE(m.HasBlock());
  ASSERT_EQ(m.Init(500), 0);
  // A failed Resize is not destructive: the block of 500 bytes remains. A failed Init leaves no
  // block at all.
  EXPECT_EQ(m.Resize(5000), kMemoFull);
  std::uint32_t size = 0;
  m.GetSize(&size);
  EXPECT_EQ(size, 500u);
}

TEST(TMemoLocks, NestedLocksRefuseResizeAndFreeUntilAllReleased)
{
  TMemo m;
  ASSERT_EQ(m.Init(8), 0);
  void* first = nullptr;
  void* second = nullptr;
  EXPECT_EQ(m.Lock(&first), 0);
  EXPECT_EQ(m.Lock(&second), 0);
  EXPECT_EQ(first, second);
  // Locks are counted: two locks and one unlock leave one, which is enough to refuse both Resize
  // and Free.
  EXPECT_EQ(m.Unlock(), 0);
  EXPECT_EQ(m.Resize(16), kMemoLocked);
  EXPECT_EQ(m.Free(), kMemoLocked);
  EXPECT_TRUE(m.HasBlock());
  EXPECT_EQ(m.Unlock(), 0);
  EXPECT_EQ(m.Resize(16), 0);
  EXPECT_EQ(m.Free(), 0);
  EXPECT_FALSE(m.HasBlock());
}

TEST(TMemoLocks, UnlockManyAndUnlockAllReleaseTheBlock)
{
  TMemo m;
  ASSERT_EQ(m.Init(8), 0);
  for (int i = 0; i < 5; ++i)
    m.Lock(nullptr);
  // Five locks less three leave two, so the block still cannot be resized until UnlockAll drops
  // the rest.
  EXPECT_EQ(m.Unlock(3), 0);
  EXPECT_EQ(m.GetLockCount(), 2);
  EXPECT_EQ(m.Resize(4), kMemoLocked);
  EXPECT_EQ(m.UnlockAll(), 0);
  EXPECT_EQ(m.GetLockCount(), 0);
  EXPECT_EQ(m.Resize(4), 0);
}

TEST(TMemoLocks, UnbalancedUnlockDoesNotLeaveTheNextLockIneffective)
{
  TMemo m;
  ASSERT_EQ(m.Init(8), 0);
  // Five surplus unlocks must not push the count below zero. At −5, the next Lock would only reach
  // −4 and Resize would be allowed while the block is in use.
  EXPECT_EQ(m.Unlock(), 0);
  EXPECT_EQ(m.Unlock(4), 0);
  m.Lock(nullptr);
  EXPECT_EQ(m.Resize(16), kMemoLocked);
  m.Unlock();
  EXPECT_EQ(m.Resize(16), 0);
}

TEST(TMemoContents, ResizeZeroesGrowthAndKeepsLeadingBytes)
{
  TMemo m;
  ASSERT_EQ(m.Init(4), 0);
  void* p = nullptr;
  m.Lock(&p);
  std::memcpy(p, "wxyz", 4);
  m.Unlock();
  ASSERT_EQ(m.Resize(100000), 0);
  // Resize may move the block, so the address from the earlier lock is stale and has to be fetched
  // again.
  m.Lock(&p);
  EXPECT_EQ(std::memcmp(p, "wxyz", 4), 0);
  const unsigned char* bytes = static_cast<unsigned char*>(p);
  for (int i = 4; i < 100000; ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  m.Unlock();
  ASSERT_EQ(m.Resize(2), 0);
  m.Lock(&p);
  EXPECT_EQ(std::memcmp(p, "wx", 2), 0);
  m.Unlock();
}

TEST(TMemoContents, InitFromSourceCopiesTheBytes)
{
  TMemo source;
  ASSERT_EQ(source.Init(6), 0);
  void* p = nullptr;
  source.Lock(&p);
  std::memcpy(p, "kuvkuv", 6);
  source.Unlock();
  TMemo copy;
  ASSERT_EQ(copy.Init(&source), 0);
  std::uint32_t size = 0;
  copy.GetSize(&size);
  EXPECT_EQ(size, 6u);
  copy.Lock(&p);
  EXPECT_EQ(std::memcmp(p, "kuvkuv", 6), 0);
  copy.Unlock();
  // Init locks what it needs for the copy and must undo it, leaving both memos free to be resized.
  EXPECT_EQ(source.GetLockCount(), 0);
  EXPECT_EQ(copy.GetLockCount(), 0);
}

TEST(DynBufferGrowth, ExactFitGrowsByStepThenLargeRequestByItsSize)
{
  DynBuffer b;
  // A step of 0 makes the buffer grow by its initial size. 900 + 100 fills 1000 exactly and
  // already triggers growth to 2000; then 1000 + 1500 exceeds 2000, and the larger request sets
  // the growth: 2000 + 1500 = 3500.
  ASSERT_EQ(b.Init(1000, 0), 0);
  char* start = static_cast<char*>(b.Nouveau(900));
  ASSERT_NE(start, nullptr);
  std::memset(start, 'a', 900);
  EXPECT_EQ(b.GetCapacity(), 1000u);

  char* next = static_cast<char*>(b.Nouveau(100));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(b.GetCapacity(), 2000u);
  EXPECT_EQ(b.GetFill(), 1000u);

  char* big = static_cast<char*>(b.Nouveau(1500));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(b.GetCapacity(), 3500u);
  EXPECT_EQ(b.GetFill(), 2500u);
  // The first bytes survived both growths; the last request began at fill 1000.
  char* base = big - 1000;
  for (int i = 0; i < 900; ++i)
    ASSERT_EQ(base[i], 'a') << i;
}

TEST(DynBufferGrowth, SmallRequestsStayInPlaceUntilFull)
{
  DynBuffer b;
  ASSERT_EQ(b.Init(100, 50), 0);
  // Successive requests are adjacent while no growth occurs. Once the buffer grows, earlier
  // pointers may be stale.
  char* first = static_cast<char*>(b.Nouveau(10));
  char* second = static_cast<char*>(b.Nouveau(10));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first + 10);
  EXPECT_EQ(b.GetCapacity(), 100u);
  EXPECT_EQ(b.Nouveau(30), second + 10);
  EXPECT_EQ(b.GetCapacity(), 100u);
  ASSERT_NE(b.Nouveau(50), nullptr);  // exactly fills what remains, so it grows, by the step
  EXPECT_EQ(b.GetCapacity(), 150u);
}

TEST(DynBufferGrowth, NoBlockAndImpossibleGrowthAnswerNull)
{
  DynBuffer none;
  EXPECT_EQ(none.Nouveau(1), nullptr);

  DynBuffer b;
  ASSERT_EQ(b.Init(100, 0), 0);
  ASSERT_NE(b.Nouveau(50), nullptr);
  // In 32 bits, 50 + (UINT32_MAX − 10) wraps to 39, which would seem to fit in 100. The request
  // must be refused, not judged by the wrapped sum.
  EXPECT_EQ(b.Nouveau(UINT32_MAX - 10), nullptr);
  {
    MemoryLimit limit(1000);
    EXPECT_EQ(b.Nouveau(5000), nullptr);
    EXPECT_EQ(b.GetCapacity(), 100u);
  }
  // The two refused requests left fill and capacity alone, so this one continues from 50 and ends
  // at 60.
  EXPECT_NE(b.Nouveau(10), nullptr);
  EXPECT_EQ(b.GetFill(), 60u);
}

TEST(DynBufferGrowth, ReinitStartsAFreshBlock)
{
  DynBuffer b;
  ASSERT_EQ(b.Init(10, 5), 0);
  ASSERT_NE(b.Nouveau(3), nullptr);
  // An unchanged count after the second Init shows that the old block was released when the new
  // one was made. Unlike TMemo, a DynBuffer accepts being initialised again.
  std::int32_t blocks = gTMemoCount;
  ASSERT_EQ(b.Init(40, 0), 0);
  EXPECT_EQ(gTMemoCount, blocks);
  EXPECT_EQ(b.GetFill(), 0u);
  EXPECT_EQ(b.GetCapacity(), 40u);
}

TEST(TmpBufferAllocation, InitGivesZeroFilledBlock)
{
  TmpBuffer t;
  EXPECT_EQ(t.GetPtr(), nullptr);
  EXPECT_EQ(t.GetTaille(), 0u);
  t.Init(256);
  ASSERT_NE(t.GetPtr(), nullptr);
  EXPECT_EQ(t.GetTaille(), 256u);
  EXPECT_EQ(static_cast<unsigned char*>(t.GetPtr())[255], 0);
}

TEST(TmpBufferAllocation, InitPossibleHalvesBelowTheFreeMemory)
{
  MemoryLimit limit(1 << 20);
  TmpBuffer t;
  // Init is all or nothing: it does not try a smaller size when the request is refused.
  t.Init(3 << 20);
  EXPECT_EQ(t.GetPtr(), nullptr);
  // 3 MB and 1.5 MB are refused; 768 KB fits under the 1 MB available.
  t.InitPossible(3 << 20);
  ASSERT_NE(t.GetPtr(), nullptr);
  EXPECT_EQ(t.GetTaille(), 786432u);
}

TEST(TmpBufferAllocation, InitPossibleGoesDownToWhatFits)
{
  MemoryLimit limit(1);
  TmpBuffer t;
  // Integer halving goes 100, 50, 25, 12, 6, 3, 1, and only the last fits the limit of one byte.
  // Callers must read GetTaille to learn what they got.
  t.InitPossible(100);
  ASSERT_NE(t.GetPtr(), nullptr);
  EXPECT_EQ(t.GetTaille(), 1u);
  t.InitPossible(0);
  EXPECT_NE(t.GetPtr(), nullptr);
  EXPECT_EQ(t.GetTaille(), 0u);
}
