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

void ExportLine::Write()
{
  std::int32_t count = static_cast<std::int32_t>(fLine.size());
  if (count > 0)
    fError |= fFile->Write(fLine.data(), &count);
  fLine.clear();
}
