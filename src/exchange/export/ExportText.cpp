// Locale-free number formatting and the exporters' line writer.
#include "exchange/export/ExportText.h"

#include "foundation/TKuvFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

void AppendFixed(std::string& out, double value, int decimals)
{
  if (!std::isfinite(value))
    value = 0.0;
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  out.append(text, result.ptr);
}

void AppendLong(std::string& out, std::int64_t value)
{
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendReel(std::string& out, double value, char separator)
{
  if (value < 0) {
    out += '-';
    value = -value;
  }
  long double whole = std::trunc(static_cast<long double>(value));
  long long millionths = 0;
  if (std::isfinite(value)) {
    millionths = std::llround((value - static_cast<double>(whole)) * 1e6);
    if (millionths >= 1000000) {
      whole += 1;
      millionths -= 1000000;
    }
  }
  // Whole parts that fit a 64-bit integer are written without the C library; the others (and a
  // negative zero, not a number) as it writes them.
  if (whole >= 0 && whole < 1e18L && !std::signbit(whole)) {
    AppendLong(out, static_cast<std::int64_t>(whole));
  } else {
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.0Lf", whole);
    out.append(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
  }
  out += separator;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, millionths).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  if (millionths >= 0 && length < 6)
    out.append(6 - length, '0');
  out.append(digits, end);
}

void ExportLine::Write()
{
  std::int32_t count = static_cast<std::int32_t>(fLine.size());
  if (count > 0)
    fError |= fFile->Write(fLine.data(), &count);
  fLine.clear();
}
