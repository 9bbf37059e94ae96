// Digits written without the C library against the C library's own.
#include "foundation/DecimalDigits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Every millionth a real can round to: the six digits are worked out by products, whose rounding
// would show first at a pair's edge.
TEST(DecimalDigits, EverySixDigitFractionMatchesTheCLibrary)
{
  for (std::uint32_t value = 0; value < 1000000; ++value) {
    char written[8] = {};
    char expected[8] = {};
    const char* end = decimal::WriteDigits(written, value, 6);
    std::snprintf(expected, sizeof expected, "%06u", static_cast<unsigned>(value));
    ASSERT_EQ(end - written, 6) << value;
    ASSERT_EQ(std::string(written, 6), std::string(expected, 6)) << value;
  }
}

// Other counts of digits keep the lowest digits with leading zeros, and six digits of a value past
// 10^6 keep its lowest six.
TEST(DecimalDigits, OtherCountsKeepTheLowestDigits)
{
  const struct {
    std::uint64_t value;
    int n;
    const char* text;
  } cases[] = {{7, 1, "7"}, {7, 3, "007"}, {123456, 4, "3456"}, {1234567, 6, "234567"}, {99, 9, "000000099"}};
  for (const auto& c : cases) {
    char written[16] = {};
    const char* end = decimal::WriteDigits(written, c.value, c.n);
    EXPECT_EQ(std::string(written, static_cast<std::size_t>(end - written)), c.text) << c.value << " in " << c.n;
  }
}

}  // namespace
