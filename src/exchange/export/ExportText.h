// Text output of the exporters: numbers written with a period whatever the user's locale, and a
// line builder that writes through the file stream and keeps the OR of the write codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TKuvFile;

// Appends value with exactly `decimals` digits after a period (the C library's "%.Nf" without its
// locale); a value that is not finite is written as 0.
void AppendFixed(std::string& out, double value, int decimals);
// Appends a whole number in decimal.
void AppendLong(std::string& out, std::int64_t value);

// Collects a line of text and writes it through the file; every write's code is ORed into Error().
class ExportLine {
public:
  explicit ExportLine(TKuvFile* file) : fFile(file) {}

  ExportLine& Text(std::string_view text)
  {
    fLine.append(text);
    return *this;
  }
  ExportLine& Fixed(double value, int decimals)
  {
    AppendFixed(fLine, value, decimals);
    return *this;
  }
  ExportLine& Long(std::int64_t value)
  {
    AppendLong(fLine, value);
    return *this;
  }
  // Writes what was collected and starts a new line.
  void Write();
  std::int16_t Error() const { return fError; }

private:
  TKuvFile* fFile;
  std::string fLine;
  std::int16_t fError = 0;
};
