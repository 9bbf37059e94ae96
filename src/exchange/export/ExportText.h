// Text output of the exporters: numbers written with a period whatever the user's locale, and a
// line builder that writes through the file stream and keeps the OR of the write codes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class TKuvFile;

// Appends value with exactly `decimals` digits after a period (the C library's "%.Nf" without its
// locale); a value that is not finite is written as 0.
void AppendFixed(std::string& out, double value, int decimals);
// Appends a whole number in decimal.
void AppendLong(std::string& out, std::int64_t value);

// Collects lines of text and writes them through the file in pieces of kPiece bytes or more; every
// write's code is ORed into the answer of Flush. Writing each line apart would cost a stream call per
// shape or pen move.
class ExportLine {
public:
  // Small beside the file's own buffer: the two together stay below what the allocator gives back
  // to the system when they are freed, so that each export does not map and fault in fresh pages.
  static constexpr std::size_t kPiece = 0x1000;

  explicit ExportLine(TKuvFile* file) : fFile(file) {}
  // Writes what is pending; its code is lost unless Flush was asked first.
  ~ExportLine();
  ExportLine(const ExportLine&) = delete;
  ExportLine& operator=(const ExportLine&) = delete;

  ExportLine& Text(std::string_view text)
  {
    std::memcpy(Room(text.size()), text.data(), text.size());
    fUsed += text.size();
    return *this;
  }
  ExportLine& Fixed(double value, int decimals);
  ExportLine& Long(std::int64_t value);
  // The integer part, the separator and six digits of fraction, as the file stream writes reals.
  ExportLine& Reel(double value, char separator);
  // Ends a line: the text collected goes to the file once enough is pending.
  void Write()
  {
    if (fUsed >= kPiece)
      Flush();
  }
  // Writes what is pending; the OR of the codes of every write so far.
  std::int16_t Flush();

private:
  // Room for n more bytes at the end of the text.
  char* Room(std::size_t n)
  {
    if (n > fText.size() - fUsed)
      Grow(n);
    return fText.data() + fUsed;
  }
  void Grow(std::size_t n);

  TKuvFile* fFile;
  std::vector<char> fText;
  std::size_t fUsed = 0;
  std::int16_t fError = 0;
};
