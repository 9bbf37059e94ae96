// Value, record and fixed-size stacks: capacity, growth, refusal when full, record addresses.
#include "foundation/Stacks.h"

#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The arguments of InitStack are the first capacity and the growth step. A step of 0 fixes the
// capacity, so the third push is refused and must leave both the count and the stored values as
// they were.
TEST(LStackValues, GrowsByItsStepOrRefusesWithoutOne)
{
  LStack fixed;
  ASSERT_EQ(fixed.InitStack(2, 0), 0);
  EXPECT_EQ(fixed.Push(10), 0);
  EXPECT_EQ(fixed.Push(11), 0);
  EXPECT_EQ(fixed.Push(12), kStackFull);
  EXPECT_EQ(fixed.GetCount(), 2u);
  EXPECT_EQ(fixed.Get(1), 11u);

  LStack growing;
  ASSERT_EQ(growing.InitStack(2, 3), 0);
  for (std::uint32_t v = 0; v < 9; ++v)
    ASSERT_EQ(growing.Push(v * 100), 0) << v;
  // Growth goes by whole steps, 2, 5, 8, 11: the ninth value does not fit in 8, so the capacity
  // ends at 11 and not at 9.
  EXPECT_EQ(growing.GetCapacity(), 11u);
  for (std::uint32_t v = 0; v < 9; ++v)
    EXPECT_EQ(growing.Get(v), v * 100);

  LStack none;
  EXPECT_EQ(none.Push(1), kStackFull);
}

TEST(LStackValues, FailedGrowthKeepsTheContents)
{
  LStack s;
  // One slot and a step of a million values, so the next push needs far more than the 1000 bytes
  // allowed below. The refusal then comes from the allocation, not from a missing step.
  ASSERT_EQ(s.InitStack(1, 1000000), 0);
  ASSERT_EQ(s.Push(7), 0);
  platform::LimitMemoryForTesting(1000);
  EXPECT_EQ(s.Push(8), kStackFull);
  // A limit of 0 lifts the restriction. It has to be lifted before the last push, which shows that
  // a refused growth leaves the stack able to grow later.
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(s.GetCount(), 1u);
  EXPECT_EQ(s.Get(0), 7u);
  EXPECT_EQ(s.Push(8), 0);
}

TEST(DStackRecords, TextsArePackedWithTheirTerminators)
{
  DStack s;
  ASSERT_EQ(s.InitStack(0, 10, 0), 0);
  // A record size of 0 counts as 20 bytes, so 10 records give 200; the test below gives 4 and 3
  // and gets 12 bytes.
  EXPECT_EQ(s.GetCapacity(), 200u);
  ASSERT_EQ(s.Push("ab", 0), 0);
  ASSERT_EQ(s.Push("cde", 0), 0);
  char* first = static_cast<char*>(s.RawGetElem(1));
  char* second = static_cast<char*>(s.RawGetElem(2));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first + 3);
  EXPECT_STREQ(first, "ab");
  EXPECT_STREQ(second, "cde");
  // Record numbers start at 1, so with two records held both 0 and 3 are outside.
  EXPECT_EQ(s.RawGetElem(0), nullptr);
  EXPECT_EQ(s.RawGetElem(3), nullptr);
  EXPECT_EQ(s.GetUsed(), 7u);
  EXPECT_EQ(s.GetLargestSize(), 4u);

  const unsigned char raw[] = {0, 1, 2};
  // With a size given, the bytes are copied as they are, and the leading zero does not end the
  // record.
  ASSERT_EQ(s.Push(raw, 3), 0);
  EXPECT_EQ(std::memcmp(s.RawGetElem(3), raw, 3), 0);

  EXPECT_EQ(s.Push(nullptr, 4), kStackBadRecord);
  EXPECT_EQ(s.Push("", 0), kStackBadRecord);
  EXPECT_EQ(s.GetCount(), 3u);

  DStack empty;
  EXPECT_EQ(empty.RawGetElem(1), nullptr);
}

TEST(DStackRecords, WithoutStepARecordThatDoesNotFitIsRefused)
{
  DStack s;
  ASSERT_EQ(s.InitStack(4, 3, 0), 0);
  ASSERT_EQ(s.Push("1234567", 0), 0);  // 8 of 12 bytes
  // This text needs 6 bytes with its terminator and 4 are left.
  EXPECT_EQ(s.Push("12345", 0), kStackFull);
  EXPECT_EQ(s.GetCount(), 1u);
  EXPECT_EQ(s.GetUsed(), 8u);
  ASSERT_EQ(s.Push("abc", 0), 0);  // exactly fills the block
  EXPECT_STREQ(static_cast<char*>(s.RawGetElem(2)), "abc");
  EXPECT_EQ(s.RawGetElem(3), nullptr);
}

TEST(DStackRecords, GrowthKeepsEveryRecordReadable)
{
  DStack s;
  ASSERT_EQ(s.InitStack(10, 30, 10), 0);
  for (int i = 0; i < 200; ++i) {
    std::string text = "font " + std::to_string(i) + "\r(" + std::to_string(i * 3) + ")[0]";
    ASSERT_EQ(s.Push(text.c_str(), 0), 0) << i;
  }
  EXPECT_GT(s.GetCapacity(), 300u);
  for (int i = 0; i < 200; ++i) {
    std::string text = "font " + std::to_string(i) + "\r(" + std::to_string(i * 3) + ")[0]";
    ASSERT_STREQ(static_cast<char*>(s.RawGetElem(static_cast<std::uint32_t>(i + 1))), text.c_str());
  }
  // A record larger than one step of growth grows the block by its own size.
  std::string big(500, 'x');
  ASSERT_EQ(s.Push(big.c_str(), 0), 0);
  EXPECT_STREQ(static_cast<char*>(s.RawGetElem(201)), big.c_str());
}

TEST(SStackElements, InitialisedEmptyWithRoom)
{
  SStack s;
  ASSERT_EQ(s.InitStack(24, 20, 10), 0);
  EXPECT_EQ(s.GetCount(), 0u);
  EXPECT_EQ(s.GetCapacity(), 20u);
  EXPECT_EQ(s.GetElementSize(), 24u);
  ASSERT_NE(s.GetData(), nullptr);
  std::uint32_t size = 0;
  s.GetSize(&size);
  // The size is that of the whole capacity, 24 * 20 bytes, although no element is in use.
  EXPECT_EQ(size, 480u);
  EXPECT_EQ(s.InitStack(24, 20, 10), kMemoAllocated);
}
