// Text output of the exporters: numbers written with a period whatever the user's locale, and a
// line builder that writes through the file stream and keeps the OR of the write codes.
#pragma once

#include "foundation/DecimalDigits.h"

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

// Pieces of a line written at a place the caller has made room for, each answering where it ended.
// A writer of many short lines asks room once per line and writes its pieces here: the line's place
// then stays in a register, where every piece written through the line builder would read and store
// the builder's fill again (a byte written may alias it).
inline char* PutText(char* at, std::string_view text)
{
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
inline char* PutChar(char* at, char c)
{
  *at = c;
  return at + 1;
}
inline char* PutLong(char* at, std::int64_t value)
{
  return decimal::WriteSigned(at, value);
}
// Room PutFixed may need: the general conversion of the largest double.
inline constexpr std::size_t kFixedRoom = 400;
// Writes what AppendFixed appends.
char* PutFixed(char* at, double value, int decimals);

// Collects lines of text and writes them through the file in pieces of kPiece bytes or more; every
// write's code is ORed into the answer of Flush. Writing each line apart would cost a stream call per
// shape or pen move.
class ExportLine {
public:
  // Small beside the file's own buffer: the two together stay below what the allocator gives back
  // to the system when they are freed, so that each export does not map and fault in fresh pages.
  static constexpr std::size_t kPiece = 0x1000;

  explicit ExportLine(TKuvFile* file) : fFile(file), fText(2 * kPiece) {}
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
  // Inline: the plotter writer writes two or four of them per pen move.
  ExportLine& Long(std::int64_t value)
  {
    char* at = Room(decimal::kSignedRoom);
    fUsed += static_cast<std::size_t>(PutLong(at, value) - at);
    return *this;
  }
  // Room for a line of at most n bytes, to be written with the Put functions and ended by End with
  // the place where they stopped.
  char* Begin(std::size_t n) { return Room(n); }
  // Begin of a line of at most kPiece bytes, started where nothing is pending or right after Write
  // or End: those leave less than kPiece bytes pending in a text of twice that or more, so the room
  // is there without asking.
  char* BeginShort() { return fText.data() + fUsed; }
  void End(const char* end)
  {
    fUsed = static_cast<std::size_t>(end - fText.data());
    Write();
  }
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
