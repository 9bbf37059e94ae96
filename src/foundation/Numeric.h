// Small arithmetic shared by the geometry, the hidden-line engine and the drawing code.
#pragma once

#include <cstdint>

struct RGBColor;
namespace platform {
struct RGBColor16;
}

// 1.0 in the engine's fixed-point fractions (1000 × 2^20).
inline constexpr std::int32_t kCoeffUnit = 1048576000;

std::int32_t Min(std::int32_t a, std::int32_t b);
std::uint32_t Min(std::uint32_t a, std::uint32_t b);
double Min(double a, double b);
std::int32_t Min(std::int32_t a, std::int32_t b, std::int32_t c);
double Min(double a, double b, double c, double d);

std::int16_t Max(std::int16_t a, std::int16_t b);
std::int32_t Max(std::int32_t a, std::int32_t b);
// A 16-bit value against an int (a literal, most often) would otherwise be ambiguous.
std::int32_t Max(std::int16_t a, std::int32_t b);
std::int32_t Max(std::int32_t a, std::int16_t b);
std::uint32_t Max(std::uint32_t a, std::uint32_t b);
double Max(double a, double b);
double Max(double a, double b, double c);

// The 16- and 32-bit forms wrap on their most negative value, which has no positive counterpart.
std::int16_t Abs(std::int16_t x);
std::int32_t Abs(std::int32_t x);
double Abs(double x);

// −1, 0 or +1 with a dead band of ±0.001 around zero: the tolerance of every side test. Inline:
// the hidden-line engine asks it for every corner of every face against every plane.
inline std::int16_t Signe(double x)
{
  return x < -0.001 ? std::int16_t(-1) : x > 0.001 ? std::int16_t(1) : std::int16_t(0);
}

// The lowest bit of n: 1 for odd numbers (negative ones too), 0 for even ones.
std::int32_t Pair(std::int32_t n);

// Greatest common divisor of the absolute values; PGCD(x, 0) = |x|, PGCD(0, 0) = 0.
std::int32_t PGCD(std::int32_t a, std::int32_t b);
std::int32_t PGCD(std::int32_t a, std::int32_t b, std::int32_t c);

// a·b − c·d computed in doubles, so 32-bit products cannot overflow.
double ProduitEnCroix(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

// Sort a[0 … n − 1] ascending in place and drop duplicates; answer the new count. TriSansDouble
// drops exactly equal values; TriSansProche treats values that round to the same integer (halves to
// even) as one and keeps the smaller.
std::int32_t TriSansDouble(std::int32_t n, double* a);
std::int32_t TriSansProche(std::int32_t n, double* a);

// The fixed-point fraction a / b: positive fractions rounded and capped at kCoeffUnit, negative ones
// truncated toward zero with no cap of their own (only the 32-bit range).
std::int32_t Coeff(double a, double b);

// Truncation toward zero into the 32-bit range: values beyond it give its nearest end, NaN its lowest
// value.
std::int32_t TruncatedToInt32(double x);

// The nearest integer, halves away from zero; values beyond the 32-bit range give its nearest end
// and a NaN gives 0.
std::int32_t arrondit(double x);

// A scale as the quotient num / den; answers 0, or 34 when |x| exceeds 999 999 999.
std::int16_t convertirReelQuotientLong(double x, std::int32_t* num, std::int32_t* den);

// Between the platform's 48-bit colour and the packed 0x00RRGGBB colour.
std::uint32_t RGBColor2BColor(RGBColor c);
// The same packing for an entry of a colour table.
std::uint32_t RGBColor2BColor(const platform::RGBColor16& c);
RGBColor BColor2RGBColor(std::uint32_t packed);
