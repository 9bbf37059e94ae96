// The buffered binary file: buffering, byte order of the typed forms, text output, and the file header.
#include "foundation/TKuvFile.h"

#include "foundation/DecimalDigits.h"
#include "foundation/TMemo.h"
#include "platform/system/Folders.h"
#include "platform/system/Locale.h"
#include "platform/graphics/Rect.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <charconv>
#include <string>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>

namespace {

// Buffers a binary file through one block that serves reading and writing in turn, and stores
// typed values in little-endian form whatever the host. While reading, fAvailable bytes are loaded
// and fPosition of them consumed; while writing, fPosition bytes wait to go out. A change of
// direction settles the buffer first, through WritePending or LeaveReading. The typed forms pass
// through Put and Get, which fall back on the general Write and Read. GetDataMark relies on a
// cached system mark, so fMarkKnown must be cleared whenever the underlying file moves.
ColorIndexConverter gColorIndexConverter = nullptr;

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

template <typename U>
U Reversed(U v)
{
  // Meant for types of 2, 4 or 8 bytes, since other sizes fall through to the 64-bit swap. 0x1234
  // becomes 0x3412.
  if constexpr (sizeof(U) == 2)
    return __builtin_bswap16(v);
  else if constexpr (sizeof(U) == 4)
    return __builtin_bswap32(v);
  else
    return __builtin_bswap64(v);
}

// The stored (little-endian) form of an unsigned integer, and back: the same operation both ways.
template <typename U>
U LittleEndian(U v)
{
  if constexpr (kLittleEndianHost)
    return v;
  else
    return Reversed(v);
}

template <typename U>
U BigEndian(U v)
{
  if constexpr (kLittleEndianHost)
    return Reversed(v);
  else
    return v;
}

template <typename T, typename U>
void StoreLittle(unsigned char* bytes, T value)
{
  static_assert(sizeof(T) == sizeof(U));
  // Passing through an unsigned integer of the same size lets a double be ordered like an integer.
  // The 32-bit value 1 is stored as 01 00 00 00; memcpy is used because the byte array promises no
  // alignment.
  U bits = LittleEndian(std::bit_cast<U>(value));
  std::memcpy(bytes, &bits, sizeof bits);
}

template <typename T, typename U>
T LoadLittle(const unsigned char* bytes)
{
  static_assert(sizeof(T) == sizeof(U));
  U bits;
  std::memcpy(&bits, bytes, sizeof bits);
  return std::bit_cast<T>(LittleEndian(bits));
}

template <typename T, typename U>
void ReverseEach(T* values, std::uint32_t n)
{
  // Reverses on every host, whereas BigEndianEach does so only where the host is little-endian.
  for (std::uint32_t i = 0; i < n; ++i)
    values[i] = std::bit_cast<T>(Reversed(std::bit_cast<U>(values[i])));
}

template <typename T, typename U>
void BigEndianEach(T* values, std::uint32_t n)
{
  for (std::uint32_t i = 0; i < n; ++i)
    values[i] = std::bit_cast<T>(BigEndian(std::bit_cast<U>(values[i])));
}

}  // namespace

void SetColorIndexConverter(ColorIndexConverter converter)
{
  // One converter serves all files. While it is null, ReadColor returns colours as stored.
  gColorIndexConverter = converter;
}

TKuvFile::TKuvFile(std::uint32_t fileType, std::uint32_t creator)
    : platform::TFile(fileType, creator),
      fBuffer(nullptr),
      fBufferSize(0),
      fPosition(0),
      fAvailable(0),
      fBufferBlock(nullptr),
      fLastOperation(kNoOperation),
      fFormatVersion(3)
{
}

TKuvFile::~TKuvFile()
{
  // Closing here, before the base destructor runs, lets the pending bytes still be written. The
  // result code is dropped, so a caller that needs it must close the file itself.
  if (IsOpen())
    CloseDataFork();
}

std::int16_t TKuvFile::OpenDataFork(std::int8_t permission)
{
  if (!Exists())
    return platform::kFileNotFound;
  fMarkKnown = false;
  if (std::int16_t code = platform::TFile::OpenDataFork(permission))
    return code;
  fPosition = 0;
  fAvailable = 0;
  fLastOperation = kNoOperation;
  fBufferSize = kBufferSize;
  fBufferBlock = new TMemo;
  void* address = nullptr;
  // A missing buffer does not fail the opening: fBuffer stays null, and Read and Write then go
  // straight to the platform file.
  if (!fBufferBlock || fBufferBlock->Init(kBufferSize) || fBufferBlock->Lock(&address)) {
    ReleaseBuffer();
    return 0;
  }
  fBuffer = static_cast<unsigned char*>(address);
  return 0;
}

void TKuvFile::ReleaseBuffer()
{
  // Works without a block too. Bytes still waiting in the buffer are lost here, so CloseDataFork
  // writes them beforehand.
  if (fBufferBlock)
    fBufferBlock->UnlockAll();
  delete fBufferBlock;
  fBufferBlock = nullptr;
  fBuffer = nullptr;
  fBufferSize = 0;
  fPosition = 0;
  fAvailable = 0;
}

std::int16_t TKuvFile::CloseDataFork()
{
  // The pending bytes must go out while both the buffer and the file are still there. The file is
  // closed even if that fails, and the write error is then reported in preference to the closing
  // one.
  std::int16_t pending = 0;
  if (fBuffer && fLastOperation == kWriting)
    pending = WritePending();
  ReleaseBuffer();
  fLastOperation = kNoOperation;
  fMarkKnown = false;
  std::int16_t closed = platform::TFile::CloseDataFork();
  return pending ? pending : closed;
}

std::int16_t TKuvFile::WritePending()
{
  if (fPosition == 0)
    return 0;
  // The buffer counts as empty before the write is tried, so a failed write is reported once and
  // its bytes are not sent again by a later flush.
  std::int32_t count = fPosition;
  fPosition = 0;
  fMarkKnown = false;
  return platform::TFile::WriteData(fBuffer, count);
}

// Leaves reading for writing: the read-ahead is dropped and the file placed back at the logical
// position, so that the write lands where the reader stopped and not after the bytes read ahead.
std::int16_t TKuvFile::LeaveReading()
{
  if (fAvailable == 0 && fPosition == 0)
    return 0;
  std::int32_t mark = 0;
  // The logical mark has to be taken before the two counters are cleared, since GetDataMark
  // computes it from them.
  std::int16_t code = GetDataMark(mark);
  fAvailable = 0;
  fPosition = 0;
  if (code)
    return code;
  fMarkKnown = false;
  return platform::TFile::SetDataMark(mark, platform::kFromStart);
}

std::int16_t TKuvFile::GetDataMark(std::int32_t& mark) const
{
  if (!fMarkKnown) {
    if (std::int16_t code = platform::TFile::GetDataMark(fSystemMark))
      return code;
    fMarkKnown = true;
  }
  // The system mark stands after the bytes read ahead, or before those waiting to be written. With
  // the system at 1000, 400 bytes loaded and 10 consumed, the mark is 610; when writing,
  // fAvailable is 0 and the pending bytes are added.
  mark = fSystemMark - fAvailable + fPosition;
  return 0;
}

std::int16_t TKuvFile::SetDataMark(std::int32_t offset, std::int16_t mode)
{
  // A relative move starts from the logical mark, which the system does not know, so it is turned
  // into an absolute one. The 64-bit sum catches a target below 0 or beyond INT32_MAX.
  if (mode == platform::kFromMark) {
    std::int32_t mark = 0;
    if (std::int16_t code = GetDataMark(mark))
      return code;
    std::int64_t target = std::int64_t(mark) + offset;
    if (target < 0 || target > INT32_MAX)
      return platform::kFileBadPosition;
    offset = static_cast<std::int32_t>(target);
    mode = platform::kFromStart;
  }
  if (fLastOperation == kReading) {
    // A target inside the bytes already read ahead is reached without the system.
    std::int32_t bufferStart = 0;
    if (mode == platform::kFromStart && GetDataMark(bufferStart) == 0) {
      // Taking off the consumed bytes gives the file position of the buffer's first byte. With a
      // mark of 610 and 10 consumed it is 600; if 400 bytes are loaded, targets from 600 to 1000
      // only move fPosition. At 1000 the buffer is simply used up.
      bufferStart -= fPosition;
      if (offset >= bufferStart && offset - bufferStart <= fAvailable) {
        fPosition = offset - bufferStart;
        return 0;
      }
    }
    fAvailable = 0;
    fPosition = 0;
  } else if (fLastOperation == kWriting) {
    // Pending bytes belong at the old position and must go out before the move. If they cannot be
    // written, the mark is not moved.
    if (std::int16_t code = WritePending())
      return code;
  }
  fMarkKnown = false;
  return platform::TFile::SetDataMark(offset, mode);
}

bool TKuvFile::IsStationery() const
{
  // A locked file also counts as stationery, whatever the platform file answers.
  return IsLocked() || platform::TFile::IsStationery();
}

std::int16_t TKuvFile::SpecifyInPref(const char* name)
{
  auto relative = name ? platform::ColonPathToRelative(name) : std::nullopt;
  if (!relative)
    return platform::kFileBadName;
  std::filesystem::path path = platform::PreferencesFolder() / *relative;
  std::error_code ec;
  // Passing ec keeps this call from throwing. A folder that could not be created is not reported
  // here: the path is specified all the same.
  std::filesystem::create_directories(path.parent_path(), ec);
  Specify(path);
  return 0;
}

std::int16_t TKuvFile::Read(void* data, std::int32_t* count)
{
  // A null address is accepted when nothing is asked for. *count is an input only and is not
  // updated with the number of bytes moved.
  if (*count < 0 || (*count > 0 && !data))
    return platform::kFileBadParameter;
  if (!fBuffer) {
    std::int32_t n = *count;
    fMarkKnown = false;
    return platform::TFile::ReadData(data, n);
  }
  if (fLastOperation == kWriting) {
    // What was written goes out first, so that reading continues right after it. The buffer state
    // is reset even when this fails.
    std::int16_t code = WritePending();
    fAvailable = 0;
    fLastOperation = kNoOperation;
    if (code)
      return code;
  }
  unsigned char* to = static_cast<unsigned char*>(data);
  std::int32_t remaining = *count;
  while (remaining > 0) {
    if (fPosition == fAvailable && remaining >= fBufferSize) {
      // What fills the buffer or more goes straight to the caller: through the buffer every byte
      // would be copied twice, a whole file read in buffer-sized pieces.
      fAvailable = fPosition = 0;
      fLastOperation = kReading;
      fMarkKnown = false;
      return platform::TFile::ReadData(to, remaining);
    }
    if (fPosition == fAvailable) {
      // Asks for a full buffer and keeps what came. An error that comes with some bytes does not
      // stop the copy; a code is returned once a refill brings nothing. Bytes already copied stay
      // in the caller's memory.
      std::int32_t got = fBufferSize;
      fMarkKnown = false;
      std::int16_t code = platform::TFile::ReadData(fBuffer, got);
      fAvailable = got;
      fPosition = 0;
      if (got == 0)
        return code ? code : platform::kFileEndOfFile;
    }
    std::int32_t n = remaining < fAvailable - fPosition ? remaining : fAvailable - fPosition;
    std::memcpy(to, fBuffer + fPosition, static_cast<std::size_t>(n));
    fPosition += n;
    to += n;
    remaining -= n;
    fLastOperation = kReading;
  }
  return 0;
}

std::int16_t TKuvFile::Write(const void* data, std::int32_t* count)
{
  if (*count < 0 || (*count > 0 && !data))
    return platform::kFileBadParameter;
  if (!fBuffer) {
    std::int32_t n = *count;
    fMarkKnown = false;
    return platform::TFile::WriteData(data, n);
  }
  if (fLastOperation == kReading) {
    // Bytes read ahead have moved the system mark past the reader, so it is put back before
    // anything is written.
    std::int16_t code = LeaveReading();
    fLastOperation = kNoOperation;
    if (code)
      return code;
  }
  // Pending bytes leave before data that does not fit behind them, which keeps the file in order.
  // With a buffer of 100 and 90 bytes waiting, 20 more send the 90 out and then wait at the start
  // of the buffer.
  if (*count > fBufferSize - fPosition && fPosition > 0) {
    if (std::int16_t code = WritePending())
      return code;
  }
  if (*count <= fBufferSize - fPosition) {
    std::memcpy(fBuffer + fPosition, data, static_cast<std::size_t>(*count));
    fPosition += *count;
    fLastOperation = kWriting;
    return 0;
  }
  // Reached only with more bytes than the whole buffer holds, and with the buffer empty: they go
  // directly to the file.
  std::int32_t n = *count;
  fLastOperation = kWriting;
  fMarkKnown = false;
  return platform::TFile::WriteData(data, n);
}

// The typed forms go through these: the common case, a value that fits in the buffer in the
// direction already taken, is a plain copy.
std::int16_t TKuvFile::Put(const void* bytes, std::int32_t count)
{
  if (fLastOperation == kWriting && fBuffer && count <= fBufferSize - fPosition) {
    std::memcpy(fBuffer + fPosition, bytes, static_cast<std::size_t>(count));
    fPosition += count;
    return 0;
  }
  // The first operation, a change of direction, a full buffer and a missing one are all left to
  // the general form.
  return Write(bytes, &count);
}

std::int16_t TKuvFile::Get(void* bytes, std::int32_t count)
{
  if (fLastOperation == kReading && fBuffer && count <= fAvailable - fPosition) {
    std::memcpy(bytes, fBuffer + fPosition, static_cast<std::size_t>(count));
    fPosition += count;
    return 0;
  }
  return Read(bytes, &count);
}

std::int16_t TKuvFile::Write(const std::int16_t* value)
{
  unsigned char bytes[2];
  StoreLittle<std::int16_t, std::uint16_t>(bytes, *value);
  return Put(bytes, 2);
}

std::int16_t TKuvFile::Write(const std::int32_t* value)
{
  unsigned char bytes[4];
  StoreLittle<std::int32_t, std::uint32_t>(bytes, *value);
  return Put(bytes, 4);
}

std::int16_t TKuvFile::Write(const char* value)
{
  // Writes exactly one byte. A text passed here would lose all but its first character; WriteStr
  // is the form for texts.
  return Put(value, 1);
}

std::int16_t TKuvFile::Write(char value)
{
  return Put(&value, 1);
}

std::int16_t TKuvFile::Write(const double* value)
{
  unsigned char bytes[8];
  StoreLittle<double, std::uint64_t>(bytes, *value);
  return Put(bytes, 8);
}

std::int16_t TKuvFile::Write(const platform::CLongRect_AC* rect)
{
  // The order top, left, bottom, right is the stored layout and must match the rectangle Read. The
  // codes are combined with OR, so the result is zero only if all four succeeded and should be
  // compared with 0 alone.
  std::int16_t code = Write(&rect->top);
  code |= Write(&rect->left);
  code |= Write(&rect->bottom);
  code |= Write(&rect->right);
  return code;
}

std::int16_t TKuvFile::Read(std::int16_t* value)
{
  unsigned char bytes[2];
  // The bytes land in a local array first, so *value keeps its old content when the read fails.
  // The 32-bit and double forms do the same.
  std::int16_t code = Get(bytes, 2);
  if (code == 0)
    *value = LoadLittle<std::int16_t, std::uint16_t>(bytes);
  return code;
}

std::int16_t TKuvFile::Read(std::int32_t* value)
{
  unsigned char bytes[4];
  std::int16_t code = Get(bytes, 4);
  if (code == 0)
    *value = LoadLittle<std::int32_t, std::uint32_t>(bytes);
  return code;
}

std::int16_t TKuvFile::Read(char* value)
{
  return Get(value, 1);
}

std::int16_t TKuvFile::Read(double* value)
{
  unsigned char bytes[8];
  std::int16_t code = Get(bytes, 8);
  if (code == 0)
    *value = LoadLittle<double, std::uint64_t>(bytes);
  return code;
}

std::int16_t TKuvFile::Read(platform::CLongRect_AC* rect)
{
  // Unlike the single values, a rectangle can be left half read: the sides read before a failure
  // have already been replaced.
  std::int16_t code = Read(&rect->top);
  code |= Read(&rect->left);
  code |= Read(&rect->bottom);
  code |= Read(&rect->right);
  return code;
}

std::int16_t TKuvFile::ReadColor(std::uint32_t* colour)
{
  // *colour is untouched when the read fails. The converter also receives fFormatVersion, so that
  // field must hold the file's version before colours are read.
  std::int32_t stored = 0;
  std::int16_t code = Read(&stored);
  if (code)
    return code;
  *colour = static_cast<std::uint32_t>(stored);
  if (gColorIndexConverter)
    *colour = gColorIndexConverter(*colour, fFormatVersion);
  return 0;
}

std::int16_t TKuvFile::WriteStr(const char* text)
{
  if (!text)
    return 0;
  // Neither the terminator nor a length is stored, so a reader must know from elsewhere where the
  // text ends.
  return Put(text, static_cast<std::int32_t>(std::strlen(text)));
}

std::int16_t TKuvFile::WriteStrLong(std::int32_t value)
{
  // The longest value, -2147483648, takes 11 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  return WriteStr(text);
}

std::int16_t TKuvFile::WriteStrReel(double value)
{
  char text[kStrReelRoom];
  const char* end = FormatStrReel(text, value, platform::DecimalSeparator());
  // The length comes from the returned end, so the text needs no terminator.
  return Put(text, static_cast<std::int32_t>(end - text));
}

char* FormatLargeStrReel(char* text, double value, char separator)
{
  char* p = text;
  if (value < 0) {
    *p++ = '-';
    // The sign is written once and the rest works on the absolute value: -1.5 gives the minus
    // sign, then 1, the separator and 500000. A negative zero does not pass this test and gets its
    // sign from snprintf below.
    value = -value;
  }
  long double whole = std::trunc(static_cast<long double>(value));
  long long millionths = 0;
  // Infinities and not-a-number have no fraction to round, and llround has no defined result for
  // them, so their millionths stay 0.
  if (std::isfinite(value)) {
    millionths = std::llround((value - static_cast<double>(whole)) * 1e6);
    // 2.9999999 rounds to a whole unit: it is written 3 and six zeros, not 2 and seven digits.
    if (millionths >= 1000000) {
      whole += 1;
      millionths -= 1000000;
    }
  }
  // Whole parts that fit a 64-bit integer are written without the C library; the others (and a
  // negative zero, not a number) as it writes them.
  constexpr std::size_t kWholeRoom = 400;
  // Anything below 1e18 fits the 64-bit cast. Not-a-number fails these comparisons and takes the
  // other branch, as do infinities.
  if (whole >= 0 && whole < 1e18L && !std::signbit(whole)) {
    p = decimal::WriteUnsigned(p, static_cast<std::uint64_t>(whole));
  } else {
    // The largest double has 309 digits before the separator, within the 400 allowed. The clamp is
    // there because snprintf returns the length it wanted, or a negative number on error, and p
    // must not move by either.
    const int n = std::snprintf(p, kWholeRoom, "%.0Lf", whole);
    p += std::clamp(n, 0, static_cast<int>(kWholeRoom) - 1);
  }
  *p++ = separator;
  // The millionths lie in [0, 10^6): the whole part took any carry.
  return decimal::WriteDigits(p, static_cast<std::uint64_t>(millionths), 6);
}

void AppendStrReel(std::string& out, double value, char separator)
{
  char text[kStrReelRoom];
  // Two pointers select the range form of append, which copies up to the end that FormatStrReel
  // returns and looks for no terminator.
  out.append(text, FormatStrReel(text, value, separator));
}

void TKuvFile::Swap(std::int16_t* values, std::uint32_t n)
{
  // Reverses whatever the host, so two calls restore the values. FromMAC is the form that depends
  // on the host.
  ReverseEach<std::int16_t, std::uint16_t>(values, n);
}

void TKuvFile::Swap(std::uint16_t* values, std::uint32_t n)
{
  ReverseEach<std::uint16_t, std::uint16_t>(values, n);
}

void TKuvFile::Swap(std::int32_t* values, std::uint32_t n)
{
  ReverseEach<std::int32_t, std::uint32_t>(values, n);
}

void TKuvFile::FromMAC(std::int16_t* values, std::uint32_t n)
{
  // Takes values whose bytes were loaded unchanged from big-endian data and makes them native in
  // place: the bytes 01 02 become 258 on either kind of host.
  BigEndianEach<std::int16_t, std::uint16_t>(values, n);
}

void TKuvFile::FromMAC(std::uint16_t* values, std::uint32_t n)
{
  BigEndianEach<std::uint16_t, std::uint16_t>(values, n);
}

void TKuvFile::FromMAC(std::int32_t* values, std::uint32_t n)
{
  BigEndianEach<std::int32_t, std::uint32_t>(values, n);
}

// Reverses on every host and both stores and returns the result. *in is read before *out is
// written, so both may be the same address.
std::int16_t TKuvFile::MacToPc(const std::int16_t* in, std::int16_t* out)
{
  *out = std::bit_cast<std::int16_t>(Reversed(std::bit_cast<std::uint16_t>(*in)));
  return *out;
}

std::int32_t TKuvFile::MacToPc(const std::int32_t* in, std::int32_t* out)
{
  *out = std::bit_cast<std::int32_t>(Reversed(std::bit_cast<std::uint32_t>(*in)));
  return *out;
}

std::int32_t TKuvFile::PcToMac(const std::int32_t* in, std::int32_t* out)
{
  // Reversing bytes undoes itself, so one operation serves both directions.
  return MacToPc(in, out);
}

FileHead::FileHead() : fWords{} {}

FileHead::FileHead(std::uint32_t type, std::uint32_t creator, std::uint32_t kind, std::uint32_t version,
                   std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t reserved)
    : fWords{type, creator, kind, version, year, month, day, reserved}
{
}

std::int16_t FileHead::Write(TKuvFile* file) const
{
  std::int16_t code = 0;
  for (std::uint32_t word : fWords) {
    // Each word goes through the 32-bit Write, which makes the header 32 little-endian bytes in
    // the order of fWords.
    std::int32_t stored = static_cast<std::int32_t>(word);
    code |= file->Write(&stored);
  }
  return code;
}

std::int16_t FileHead::Read(TKuvFile* file)
{
  // All eight words are read into a local array first, so a header that cannot be read completely
  // leaves the object as it was.
  std::uint32_t words[8];
  std::int16_t code = 0;
  for (std::uint32_t& word : words) {
    std::int32_t stored = 0;
    code |= file->Read(&stored);
    word = static_cast<std::uint32_t>(stored);
  }
  if (code == 0)
    std::copy(std::begin(words), std::end(words), std::begin(fWords));
  return code;
}

void FileHead::DoNeedDiskSpace(std::int32_t& total) const
{
  // Eight words of 4 bytes. The amount is added to total, so a caller can pass the same variable
  // through several objects.
  total += 32;
}

bool FileHead::operator!=(const FileHead& other) const
{
  // Compares all eight words, date and reserved included, so two headers can differ here and still
  // be compatible.
  return std::memcmp(fWords, other.fWords, sizeof fWords) != 0;
}

// The creator, kind and version must match; the date words (four digits each, so their codes order
// like the numbers) refuse only a file stamped after the expected date in all three.
bool FileHead::IsCompatible(const FileHead& expected) const
{
  // The type in word 0 and the reserved word 7 take no part in the test, so a caller that cares
  // about the type must check it separately.
  for (int i = 1; i <= 3; ++i) {
    if (fWords[i] != expected.fWords[i])
      return false;
  }
  return fWords[4] <= expected.fWords[4] || fWords[5] <= expected.fWords[5] || fWords[6] <= expected.fWords[6];
}
