// Decimal digits of whole numbers written two at a time from a table, without the C library: the
// exporters and the take-off write hundreds of thousands of numbers, where the general conversions
// would take most of their time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace decimal {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19: a 64-bit whole number has at most 20 digits.
inline constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// Room WriteUnsigned may need.
inline constexpr std::size_t kUnsignedRoom = 20;

// Writes the n lowest decimal digits of value at text, with leading zeros; the end.
inline char* WriteDigits(char* text, std::uint64_t value, int n)
{
  int i = n;
  for (; i >= 2; i -= 2) {
    std::memcpy(text + i - 2, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (i == 1)
    text[0] = static_cast<char>('0' + value % 10);
  return text + n;
}

// Writes value in decimal without leading zeros at text; the end.
inline char* WriteUnsigned(char* text, std::uint64_t value)
{
  // The count from the bit length (log10 2 is about 1233 / 4096), one less when below its power.
  const std::size_t guess = static_cast<std::size_t>(std::bit_width(value | 1) * 1233 >> 12);
  char* const end = text + guess + (guess == 0 || value >= kPowersOfTen[guess] ? 1 : 0);
  char* first = end;
  while (value >= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10)
    std::memcpy(first - 2, kDigitPairs + 2 * value, 2);
  else
    first[-1] = static_cast<char>('0' + value);
  return end;
}

}  // namespace decimal
