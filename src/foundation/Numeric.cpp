// Arithmetic helpers: extrema, signs, divisors, duplicate-free sorts, fixed point and colours.
#include "foundation/Numeric.h"

#include "platform/graphics/Color.h"
#include "platform/system/Resources.h"

#include <cmath>
#include <limits>
#include <utility>

// Compares, rounds, reduces and sorts numbers and repacks colours, keeping no state between calls.
// Conversions from double to integer end in TruncatedToInt32; Coeff and arrondit deal with NaN
// before calling it, and convertirReelQuotientLong builds on arrondit. The two sorts share
// SortWithoutDuplicates and differ in what counts as a duplicate and which value survives.
std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::uint32_t Min(std::uint32_t a, std::uint32_t b) { return a < b ? a : b; }
double Min(double a, double b) { return a < b ? a : b; }
std::int32_t Min(std::int32_t a, std::int32_t b, std::int32_t c) { return Min(Min(a, b), c); }
double Min(double a, double b, double c, double d) { return Min(Min(a, b), Min(c, d)); }

std::int16_t Max(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t Max(std::int16_t a, std::int32_t b) { return Max(std::int32_t{a}, b); }
std::int32_t Max(std::int32_t a, std::int16_t b) { return Max(a, std::int32_t{b}); }
std::uint32_t Max(std::uint32_t a, std::uint32_t b) { return a > b ? a : b; }
double Max(double a, double b) { return a > b ? a : b; }
double Max(double a, double b, double c) { return Max(Max(a, b), c); }

std::int16_t Abs(std::int16_t x)
{
  // The negation happens in int, so -32768 becomes 32768 there and wraps back to -32768 only in
  // the cast.
  return static_cast<std::int16_t>(x < 0 ? -x : x);
}

// Negated in unsigned arithmetic so the most negative value wraps onto itself instead of overflowing.
std::int32_t Abs(std::int32_t x)
{
  return x < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(x)) : x;
}

double Abs(double x)
{
  return std::fabs(x);
}

std::int32_t Pair(std::int32_t n)
{
  // The mask works where a remainder would not: -3 % 2 is -1, while the lowest bit of -3 is 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) & 1u);
}

namespace {

std::uint32_t Magnitude(std::int32_t x)
{
  return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
}

}  // namespace

std::int32_t PGCD(std::int32_t a, std::int32_t b)
{
  std::uint32_t x = Magnitude(a);
  std::uint32_t y = Magnitude(b);
  // Euclid's algorithm: (12, 18) becomes (18, 12), (12, 6) and (6, 0), which gives 6. A smaller
  // first value only costs one extra turn.
  while (y != 0) {
    std::uint32_t r = x % y;
    x = y;
    y = r;
  }
  return static_cast<std::int32_t>(x);
}

std::int32_t PGCD(std::int32_t a, std::int32_t b, std::int32_t c)
{
  return PGCD(a, PGCD(b, c));
}

double ProduitEnCroix(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
  return static_cast<double>(a) * static_cast<double>(b) - static_cast<double>(c) * static_cast<double>(d);
}

namespace {

// Exchange sort in which a duplicate at j is replaced by the last live value and j is examined
// again; `same` decides what counts as a duplicate and `merge` what a[i] keeps of the pair.
template <class Same, class Merge>
std::int32_t SortWithoutDuplicates(std::int32_t n, double* a, Same same, Merge merge)
{
  std::int32_t count = n;
  std::int32_t last = n - 1;
  for (std::int32_t i = 0; i < last; ++i) {
    for (std::int32_t j = i + 1; j < count;) {
      if (same(a[i], a[j])) {
        a[i] = merge(a[i], a[j]);
        a[j] = a[last];
        count = last;
        last = count - 1;
        // The value moved into j has not been compared with a[i] yet, so j must not advance. {3,
        // 1, 3, 2} becomes {1, 3, 3, 2} in the first pass; the second moves 2 over the equal 3,
        // then swaps it forward, leaving {1, 2, 3} and a count of 3.
        continue;
      }
      if (a[i] > a[j])
        std::swap(a[i], a[j]);
      ++j;
    }
  }
  return n > 0 ? count : 0;
}

}  // namespace

std::int32_t TriSansDouble(std::int32_t n, double* a)
{
  return SortWithoutDuplicates(
      n, a, [](double x, double y) { return x == y; }, [](double x, double) { return x; });
}

std::int32_t TriSansProche(std::int32_t n, double* a)
{
  // 2.4 and 1.6 both round to 2, and 1.6 is kept.
  return SortWithoutDuplicates(
      n, a, [](double x, double y) { return std::nearbyint(x) == std::nearbyint(y); },
      [](double x, double y) { return Min(x, y); });
}

std::int32_t TruncatedToInt32(double x)
{
  // Casting a NaN or an out-of-range double to an integer is undefined in C++, so these cases are
  // settled before the cast.
  if (std::isnan(x) || x <= -2147483648.0)
    return std::numeric_limits<std::int32_t>::min();
  if (x >= 2147483647.0)
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x);
}

std::int32_t Coeff(double a, double b)
{
  double c = a * kCoeffUnit / b;
  if (c > 0)
    c += 0.5;
  if (c > kCoeffUnit)
    c = kCoeffUnit;
  // With b zero, a positive a gives infinity and ends at the cap, but 0 / 0 is NaN and fails both
  // comparisons above. It is caught here because TruncatedToInt32 would turn it into the lowest
  // integer.
  return std::isnan(c) ? 0 : TruncatedToInt32(c);
}

std::int32_t arrondit(double x)
{
  if (std::isnan(x))
    return 0;
  return TruncatedToInt32(x >= 0 ? x + 0.5 : x - 0.5);
}

std::int16_t convertirReelQuotientLong(double x, std::int32_t* num, std::int32_t* den)
{
  const std::int32_t s = x < 0 ? -1 : 1;
  const double v = std::fabs(x);
  if (v < 1e-9) {
    *num = 0;
    *den = 1;
    return 0;
  }
  // A scale below 1 becomes one over a whole number: 0.3 gives 1 / 3 and 0.7 gives 1 / 1. The test
  // for tiny values above keeps 1 / v near 1e9 at most, within 32 bits.
  if (v < 1) {
    *num = s;
    *den = arrondit(1 / v);
    return 0;
  }
  if (v > 999999999) {
    *num = s * 999999999;
    *den = 1;
    return 34;
  }
  *num = s * arrondit(v);
  *den = 1;
  return 0;
}

namespace {

// The high byte of each 16-bit channel, as 0x00RRGGBB.
template <class Colour>
std::uint32_t Packed(const Colour& c)
{
  return (static_cast<std::uint32_t>(c.red >> 8) << 16) | (static_cast<std::uint32_t>(c.green >> 8) << 8) |
         static_cast<std::uint32_t>(c.blue >> 8);
}

}  // namespace

std::uint32_t RGBColor2BColor(RGBColor c)
{
  return Packed(c);
}

std::uint32_t RGBColor2BColor(const platform::RGBColor16& c)
{
  return Packed(c);
}

RGBColor BColor2RGBColor(std::uint32_t packed)
{
  RGBColor c;
  // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 0xFF becomes
  // 0xFFFF, so full intensity stays full and Packed gets the same byte back.
  c.red = static_cast<std::uint16_t>(((packed >> 16) & 0xFF) * 257);
  c.green = static_cast<std::uint16_t>(((packed >> 8) & 0xFF) * 257);
  c.blue = static_cast<std::uint16_t>((packed & 0xFF) * 257);
  return c;
}
