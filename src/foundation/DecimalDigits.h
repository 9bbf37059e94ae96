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

// Writes value (below 10^6) as six digits, with leading zeros, at text; the end. Six digits are the
// millionths of every real the files write. The product of value by 2^32 / 10^4, rounded up, holds
// its first pair above the low 32 bits and the rest as a binary fraction below them, which each
// product by 100 moves the next pair out of: three multiplications, where taking the pairs apart by
// quotients and remainders takes twice as many. The rounding up never reaches a digit for a value
// below 10^6. Small enough to be written where it is called.
inline char* WriteSixDigits(char* text, std::uint32_t value)
{
  constexpr std::uint64_t kLow = 0xFFFFFFFFu;
  std::uint64_t scaled = static_cast<std::uint64_t>(value) * ((std::uint64_t{1} << 32) / 10000 + 1);
  std::memcpy(text, kDigitPairs + 2 * (scaled >> 32), 2);
  scaled = (scaled & kLow) * 100;
  std::memcpy(text + 2, kDigitPairs + 2 * (scaled >> 32), 2);
  scaled = (scaled & kLow) * 100;
  std::memcpy(text + 4, kDigitPairs + 2 * (scaled >> 32), 2);
  return text + 6;
}

// Writes the n lowest decimal digits of value at text, with leading zeros; the end.
inline char* WriteDigits(char* text, std::uint64_t value, int n)
{
  if (n == 6 && value < 1000000)
    return WriteSixDigits(text, static_cast<std::uint32_t>(value));
  int i = n;
  for (; i >= 2; i -= 2) {
    std::memcpy(text + i - 2, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (i == 1)
    text[0] = static_cast<char>('0' + value % 10);
  return text + n;
}

// Writes value (below 10^4) as four digits, with leading zeros, at text; the end.
inline char* WriteFourDigits(char* text, std::uint32_t value)
{
  std::memcpy(text, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(text + 2, kDigitPairs + 2 * (value % 100), 2);
  return text + 4;
}

// Writes value (below 10^4) in decimal without leading zeros at text; the end.
inline char* WriteBelowTenThousand(char* text, std::uint32_t value)
{
  if (value < 10) {
    *text = static_cast<char>('0' + value);
    return text + 1;
  }
  if (value < 100) {
    std::memcpy(text, kDigitPairs + 2 * value, 2);
    return text + 2;
  }
  if (value < 1000) {
    *text = static_cast<char>('0' + value / 100);
    std::memcpy(text + 1, kDigitPairs + 2 * (value % 100), 2);
    return text + 3;
  }
  return WriteFourDigits(text, value);
}

// Writes value (10^8 or more) in decimal at text; the end. Out of line: such values are rare, and
// the loop kept here leaves WriteUnsigned small enough to be written where it is called.
[[gnu::noinline]] inline char* WriteManyDigits(char* text, std::uint64_t value)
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

// Writes value in decimal without leading zeros at text; the end.
inline char* WriteUnsigned(char* text, std::uint64_t value)
{
  // Nearly every number the files write is below 10^8: its two halves of four digits are written
  // apart in 32-bit arithmetic, with no chain of divisions through the whole value.
  if (value < 10000)
    return WriteBelowTenThousand(text, static_cast<std::uint32_t>(value));
  if (value < 100000000) {
    const auto v = static_cast<std::uint32_t>(value);
    return WriteFourDigits(WriteBelowTenThousand(text, v / 10000), v % 10000);
  }
  return WriteManyDigits(text, value);
}

// Room WriteSigned may need: a sign and the digits.
inline constexpr std::size_t kSignedRoom = 1 + kUnsignedRoom;

// Writes value in decimal, a minus sign before a negative one, at text; the end.
inline char* WriteSigned(char* text, std::int64_t value)
{
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The sign is written always and kept only for a negative value: a branch would be mispredicted
  // wherever signs mix.
  *text = '-';
  return WriteUnsigned(text + (value < 0 ? 1 : 0), magnitude);
}

}  // namespace decimal
