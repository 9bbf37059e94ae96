// Locale-free number formatting and the exporters' line writer.
#include "exchange/export/ExportText.h"

#include "foundation/DecimalDigits.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Writes units, a count of 10^-kDecimals, as a decimal with kDecimals digits after the period. The
// divisor is a constant: a division by a power of ten read from a table costs several times the
// multiplication the compiler puts in its place.
template <int kDecimals>
char* WriteScaled(char* text, std::uint64_t units)
{
  constexpr std::uint64_t unit = decimal::kPowersOfTen[kDecimals];
  text = decimal::WriteUnsigned(text, units / unit);
  if constexpr (kDecimals > 0) {
    *text++ = '.';
    text = decimal::WriteDigits(text, units % unit, kDecimals);
  }
  return text;
}

template <std::size_t... kDecimals>
constexpr auto WriteScaledTable(std::index_sequence<kDecimals...>)
{
  return std::array<char* (*)(char*, std::uint64_t), sizeof...(kDecimals)>{WriteScaled<int(kDecimals)>...};
}

constexpr auto kWriteScaled = WriteScaledTable(std::make_index_sequence<std::size(kPowersOfTen)>());

// Writes value with `decimals` digits after the period as std::to_chars does (the decimal value of
// the double correctly rounded), or answers nullptr when the scaled value leaves the integers a
// double holds exactly or lies exactly half-way between two last digits. Exports write millions of
// coordinates: the general conversion would take most of their time.
char* FixedShortcut(char* text, double value, int decimals)
{
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen)))
    return nullptr;
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * kPowersOfTen[decimals];
  if (!(scaled < 0x1p53))
    return nullptr;
  std::uint64_t units = static_cast<std::uint64_t>(scaled);
  // Above, below or at the half of a last digit. Below 2^40 the product's rounding error is under
  // 2^-13, so only a fraction near the half needs that error, which fma gives exactly; the sum of
  // two doubles has the sign of its exact value.
  double beyondHalf = scaled - static_cast<double>(units) - 0.5;
  if (!(scaled < 0x1p40 && std::fabs(beyondHalf) > 0x1p-12))
    beyondHalf += std::fma(magnitude, kPowersOfTen[decimals], -scaled);
  if (beyondHalf == 0.0)
    return nullptr;
  if (beyondHalf > 0.0)
    ++units;
  char* p = text;
  if (std::signbit(value))
    *p++ = '-';
  return kWriteScaled[decimals](p, units);
}

}  // namespace

char* PutFixed(char* text, double value, int decimals)
{
  if (!std::isfinite(value))
    value = 0.0;
  if (char* end = FixedShortcut(text, value, decimals))
    return end;
  return std::to_chars(text, text + kFixedRoom, value, std::chars_format::fixed, decimals).ptr;
}

void AppendFixed(std::string& out, double value, int decimals)
{
  char text[kFixedRoom];
  out.append(text, PutFixed(text, value, decimals));
}

void AppendLong(std::string& out, std::int64_t value)
{
  char text[decimal::kSignedRoom];
  out.append(text, decimal::WriteSigned(text, value));
}

ExportLine::~ExportLine()
{
  Flush();
}

ExportLine& ExportLine::Fixed(double value, int decimals)
{
  char* at = Room(kFixedRoom);
  fUsed += static_cast<std::size_t>(PutFixed(at, value, decimals) - at);
  return *this;
}

std::int16_t ExportLine::Flush()
{
  std::int32_t count = static_cast<std::int32_t>(fUsed);
  if (count > 0)
    fError |= fFile->Write(fText.data(), &count);
  fUsed = 0;
  return fError;
}

void ExportLine::Grow(std::size_t n)
{
  fText.resize(std::max(fUsed + n, std::max<std::size_t>(2 * fText.size(), 2 * kPiece)));
}
