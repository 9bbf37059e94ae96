// Digits written without the C library against the C library's own.
#include "foundation/DecimalDigits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Whole numbers of every length, with and without a sign, as the C library writes them: the
// values at each change of length, every value below 10^5, and a spread of the rest below 10^8,
// whose two halves of four digits are written apart. Nothing is written past the room asked.
TEST(DecimalDigits, WholeNumbersMatchTheCLibrary)
{
  std::vector<std::uint64_t> values;
  // Past 10^19 the products wrap, to other values as good.
  for (const std::uint64_t power : decimal::kPowersOfTen)
    values.insert(values.end(), {power - 1, power, power + 1, 2 * power - 1, 5 * power});
  values.push_back(std::numeric_limits<std::uint64_t>::max());
  for (std::uint64_t v = 0; v < 100000; ++v)
    values.push_back(v);
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i)
    values.push_back(random() % 100000000);
  for (const std::uint64_t v : values) {
    char written[decimal::kSignedRoom + 1];
    std::fill(std::begin(written), std::end(written), '#');
    char expected[32];
    std::snprintf(expected, sizeof expected, "%llu", static_cast<unsigned long long>(v));
    const char* end = decimal::WriteUnsigned(written, v);
    ASSERT_EQ(std::string(static_cast<const char*>(written), end), expected) << v;
    ASSERT_EQ(written[decimal::kUnsignedRoom], '#') << v;
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      for (const std::int64_t s : {static_cast<std::int64_t>(v), -static_cast<std::int64_t>(v)}) {
        std::fill(std::begin(written), std::end(written), '#');
        std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(s));
        end = decimal::WriteSigned(written, s);
        ASSERT_EQ(std::string(static_cast<const char*>(written), end), expected) << s;
        ASSERT_EQ(written[decimal::kSignedRoom], '#') << s;
      }
    }
  }
  char written[decimal::kSignedRoom];
  const std::int64_t least = std::numeric_limits<std::int64_t>::min();
  const char* end = decimal::WriteSigned(written, least);
  EXPECT_EQ(std::string(static_cast<const char*>(written), end), "-9223372036854775808");
}

}  // namespace
