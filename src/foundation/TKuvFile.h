// The buffered little-endian binary file through which every native file is read and written, and its header.
#pragma once

#include "foundation/DecimalDigits.h"
#include "platform/system/File.h"

#include <cmath>
#include <cstdint>
#include <string>

class TMemo;
class TAngle;
class EULong;
struct XPoint2;
struct XPoint3;
namespace platform {
struct CLongRect_AC;
}

// Turns a colour value read from a file of the given format version into a packed 0x00RRGGBB colour
// (old files store palette indexes). The drawing system registers its converter when it starts; until
// then colours are read as they are stored.
using ColorIndexConverter = std::uint32_t (*)(std::uint32_t colour, std::uint32_t formatVersion);
void SetColorIndexConverter(ColorIndexConverter converter);

// A file with a 64 KB buffer and typed reads and writes that store every number little-endian, whatever
// the machine. Every operation answers 0 or a file code (kFileEndOfFile, kFileNotFound ...); callers OR
// the codes of a sequence and test the result once.
class TKuvFile : public platform::TFile {
public:
  static constexpr std::int32_t kBufferSize = 0x10000;

  explicit TKuvFile(std::uint32_t fileType = 0, std::uint32_t creator = 0);
  ~TKuvFile() override;

  // Opens the data and gets the buffer; without memory for the buffer the file works unbuffered.
  std::int16_t OpenDataFork(std::int8_t permission) override;
  // Writes pending bytes, releases the buffer and closes the data; a failed pending write is reported.
  std::int16_t CloseDataFork() override;
  // The logical position of the stream, buffered bytes included.
  std::int16_t GetDataMark(std::int32_t& mark) const override;
  // Modes kFromStart, kFromEnd and kFromMark (from the logical position).
  std::int16_t SetDataMark(std::int32_t offset, std::int16_t mode) override;
  // A locked file opens as an untitled copy.
  bool IsStationery() const override;

  // Designates the file of this colon path (":KuV:KuVUserApp.prf") in the user's preferences folder,
  // creating the folders on the way; kFileBadName for a path that could leave that folder.
  std::int16_t SpecifyInPref(const char* name);

  // Format version of the data being read: 3 unless a document says otherwise; colours of version 2
  // or lower are palette indexes.
  std::uint32_t GetFormatVersion() const { return fFormatVersion; }
  void SetFormatVersion(std::uint32_t version) { fFormatVersion = version; }
  bool IsBuffered() const { return fBuffer != nullptr; }

  // Raw bytes. Reading past the end answers kFileEndOfFile with the bytes found so far delivered;
  // count is never changed.
  std::int16_t Read(void* data, std::int32_t* count);
  std::int16_t Write(const void* data, std::int32_t* count);

  std::int16_t Write(const std::int16_t* value);
  std::int16_t Write(const std::int32_t* value);
  // One byte: the character pointed to.
  std::int16_t Write(const char* value);
  std::int16_t Write(char value);
  std::int16_t Write(const double* value);
  std::int16_t Write(const XPoint2* point);
  std::int16_t Write(const XPoint3* points, std::uint32_t n);
  std::int16_t Write(const TAngle* angle);
  std::int16_t Write(const platform::CLongRect_AC* rect);

  std::int16_t Read(std::int16_t* value);
  std::int16_t Read(std::int32_t* value);
  std::int16_t Read(char* value);
  std::int16_t Read(double* value);
  std::int16_t Read(XPoint2* point);
  std::int16_t Read(XPoint3* points, std::uint32_t n);
  std::int16_t Read(TAngle* angle);
  std::int16_t Read(platform::CLongRect_AC* rect);

  // A stored colour: palette indexes of old files become packed colours through the registered converter.
  std::int16_t ReadColor(std::uint32_t* colour);
  // A stored colour field; it is replaced by a fresh field holding the colour converted as above.
  std::int16_t ReadEColor(EULong* field);

  // Text output of the exporters: the characters only, no terminator and no length.
  std::int16_t WriteStr(const char* text);
  std::int16_t WriteStrLong(std::int32_t value);
  // The integer part, the decimal separator and exactly six digits of fraction ("-2,500000").
  std::int16_t WriteStrReel(double value);

  // Byte order of the readers of other formats.
  static void Swap(std::int16_t* values, std::uint32_t n);
  static void Swap(std::uint16_t* values, std::uint32_t n);
  static void Swap(std::int32_t* values, std::uint32_t n);
  // Big-endian values as stored by the old formats, turned into the machine's order in place.
  static void FromMAC(std::int16_t* values, std::uint32_t n);
  static void FromMAC(std::uint16_t* values, std::uint32_t n);
  static void FromMAC(std::int32_t* values, std::uint32_t n);
  // The byte-reversed value, stored in the second argument and answered.
  static std::int16_t MacToPc(const std::int16_t* in, std::int16_t* out);
  static std::int32_t MacToPc(const std::int32_t* in, std::int32_t* out);
  static std::int32_t PcToMac(const std::int32_t* in, std::int32_t* out);

private:
  enum : std::int16_t { kNoOperation = 0, kReading = 1, kWriting = 2 };

  std::int16_t Put(const void* bytes, std::int32_t count);
  std::int16_t Get(void* bytes, std::int32_t count);
  std::int16_t WritePending();
  std::int16_t LeaveReading();
  void ReleaseBuffer();

  unsigned char* fBuffer;
  std::int32_t fBufferSize;
  std::int32_t fPosition;
  std::int32_t fAvailable;
  // The system's position, asked once after each operation that moves it: records ask for the
  // position far more often than the buffer is filled or emptied.
  mutable std::int32_t fSystemMark = 0;
  mutable bool fMarkKnown = false;
  TMemo* fBufferBlock;
  std::int16_t fLastOperation;
  std::uint32_t fFormatVersion;
};

// The 32-byte header of documents and preference files: eight words, normally four-character codes
// (file type, creator, kind, version, year, month, day, reserved), stored as little-endian 32-bit values.
class FileHead {
public:
  FileHead();
  FileHead(std::uint32_t type, std::uint32_t creator, std::uint32_t kind, std::uint32_t version, std::uint32_t year,
           std::uint32_t month, std::uint32_t day, std::uint32_t reserved);

  std::int16_t Write(TKuvFile* file) const;
  // All eight words or none: a short file leaves the header as it was.
  std::int16_t Read(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total) const;

  std::uint32_t GetWord(int index) const { return fWords[index]; }

  bool operator!=(const FileHead& other) const;
  // Whether a document with this header may be opened by a program that writes `expected`.
  bool IsCompatible(const FileHead& expected) const;

private:
  std::uint32_t fWords[8];
};

// Room the text of a real may take: a sign, the whole part as the C library writes the largest
// double, the separator and the digits of the millionths.
inline constexpr std::size_t kStrReelRoom = 440;
// What FormatStrReel writes for a value its short steps do not take: a value not finite, or one whose
// whole part reaches 10^15.
char* FormatLargeStrReel(char* text, double value, char separator);
// Writes at text (kStrReelRoom bytes of room) what WriteStrReel writes for value, with the given
// decimal separator; the end of what was written. Inline: the take-off writes three per element, and
// a row's values then go through their conversions side by side instead of one call after another.
inline char* FormatStrReel(char* text, double value, char separator)
{
  const double magnitude = std::fabs(value);
  // A double holds the whole part of such a value exactly; the rest take the long steps.
  if (!(magnitude < 1e15))
    return FormatLargeStrReel(text, value, separator);
  // The sign is written always and kept for a value whose sign bit is set: a negative zero is then
  // written "-0", as the long steps write it, without a test of its own.
  *text = '-';
  text += std::signbit(value) ? 1 : 0;
  // The conversion to an integer truncates as trunc does, in one instruction: a signed one, which
  // the processor has, where an unsigned one takes a test and a branch each way.
  std::int64_t units = static_cast<std::int64_t>(magnitude);
  // Millionths rounded half away from zero, as llround does. Twice the millionths, truncated, is
  // odd exactly when their fraction reaches the half: doubling is exact, so the product by 2·10^6 is
  // twice the product by 10^6, and the rounding takes no conversion back, subtraction or comparison.
  // (Only a fraction far below a millionth could be subnormal, and it writes 0 either way.)
  const auto twice = static_cast<std::uint32_t>((magnitude - static_cast<double>(units)) * 2e6);
  std::uint32_t fraction = (twice + 1) >> 1;
  if (fraction >= 1000000) {
    units += 1;
    fraction -= 1000000;
  }
  text = decimal::WriteUnsigned(text, static_cast<std::uint64_t>(units));
  *text++ = separator;
  return decimal::WriteSixDigits(text, fraction);
}
// Appends the text WriteStrReel writes for value, with the given decimal separator.
void AppendStrReel(std::string& out, double value, char separator);
