// The binary file stream: stored byte forms, buffering across directions and marks, text output, the header.
#include "foundation/TKuvFile.h"

#include "foundation/TAngle.h"
#include "foundation/XPoint.h"
#include "platform/system/Folders.h"
#include "platform/system/Locale.h"
#include "platform/system/Memory.h"
#include "platform/graphics/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// Any file left by an earlier run or an earlier case is removed, so tests start from an absent
// file. The form with an error code keeps a removal that fails from throwing.
fs::path Scratch(const std::string& name)
{
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "kuvfile";
  fs::create_directories(folder);
  fs::path path = folder / name;
  std::error_code ec;
  fs::remove(path, ec);
  return path;
}

// Goes around TKuvFile, so that its reads are checked against bytes it did not produce itself.
// Opening this way empties an existing file first, and binary mode keeps bytes such as 0x0A from
// being translated.
void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads what is really in the file. A TKuvFile that wrote it must be closed or destroyed first,
// since its last bytes may still be waiting in its buffer.
Bytes ReadFileBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const fs::path& path)
{
  Bytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// A new empty file opened for reading and writing.
void OpenNew(TKuvFile& f, const fs::path& path)
{
  // Specify comes first because the two calls after it work on the path it sets. A failing ASSERT
  // leaves only this helper, not the test that called it, which then goes on with a file that is
  // not open.
  f.Specify(path);
  ASSERT_EQ(f.CreateFile(), 0);
  ASSERT_EQ(f.OpenDataFork(platform::kReadWritePermission), 0);
}

// Opens for reading only, so the file must already exist. One test relies on this permission to
// have its writes refused.
void OpenExisting(TKuvFile& f, const fs::path& path)
{
  f.Specify(path);
  ASSERT_EQ(f.OpenDataFork(platform::kReadPermission), 0);
}

// A file of n longs 0, 1, 2 ... written by hand in little-endian order.
void WriteCountingLongs(const fs::path& path, int n)
{
  Bytes bytes;
  for (int i = 0; i < n; ++i) {
    // Long i starts at byte 4 * i, so a value read back tells where the stream stood. For i = 300
    // the bytes are 2C 01 00 00.
    bytes.push_back(static_cast<unsigned char>(i));
    bytes.push_back(static_cast<unsigned char>(i >> 8));
    bytes.push_back(static_cast<unsigned char>(i >> 16));
    bytes.push_back(static_cast<unsigned char>(i >> 24));
  }
  WriteFileBytes(path, bytes);
}

// Limits memory for the length of a scope. The destructor lifts the limit also when an ASSERT
// leaves the test early, so that later tests do not run short of memory.
struct MemoryLimit {
  explicit MemoryLimit(std::uint64_t bytes) { platform::LimitMemoryForTesting(bytes); }
  ~MemoryLimit() { platform::LimitMemoryForTesting(0); }
};

}  // namespace

TEST(KuvFileBytes, TypedWritesProduceTheStoredForms)
{
  fs::path path = Scratch("forms.bin");
  {
    TKuvFile f;
    OpenNew(f, path);
    std::int32_t data = 0x44415441;  // 'DATA'
    std::int16_t s = 0x0102;
    std::int16_t minus = -2;
    double one = 1.0;
    double negative = -2.5;
    char k = 'K';
    platform::CLongRect_AC r{1, -2, 0x01020304, -1};
    // The codes are joined with OR so that one check finds any failure; a mixed value says that
    // something failed, but not what.
    std::int16_t code = f.Write(&data);
    code |= f.Write(&s);
    code |= f.Write(&minus);
    code |= f.Write(&one);
    code |= f.Write(&negative);
    code |= f.Write(&k);
    // A char can be given by address or by value, and both forms store a single byte.
    code |= f.Write('u');
    code |= f.Write(&r);
    EXPECT_EQ(code, 0);
    // The closing code counts as well: with buffered writes, the bytes may go out only here.
    EXPECT_EQ(f.CloseDataFork(), 0);
  }
  // The low byte goes first, so the long written as 0x44415441 stands in the file as the letters
  // A, T, A, D. Nothing is padded between values of different sizes.
  const Bytes expected = {0x41, 0x54, 0x41, 0x44,                          // long 'DATA'
                          0x02, 0x01,                                      // short 0x0102
                          0xFE, 0xFF,                                      // short -2
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // double 1.0
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // double -2.5
                          0x4B, 0x75,                                      // chars K, u
                          0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  // rect top, left
                          0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}; // rect bottom, right
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(KuvFileBytes, TypedReadsDecodeHandMadeBytes)
{
  fs::path path = Scratch("handmade.bin");
  // The rect begins at byte 25, right after the single char, so a reader that aligned its longs
  // would fail here.
  WriteFileBytes(path, {0x41, 0x54, 0x41, 0x44, 0x02, 0x01, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, 0x4B, 0x10,
                        0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x80, 0x00,
                        0x00, 0x00});
  TKuvFile f;
  OpenExisting(f, path);
  std::int32_t data = 0;
  std::int16_t s = 0;
  std::int16_t minus = 0;
  double one = 0;
  double negative = 0;
  char k = 0;
  platform::CLongRect_AC r;
  std::int16_t code = f.Read(&data);
  code |= f.Read(&s);
  code |= f.Read(&minus);
  code |= f.Read(&one);
  code |= f.Read(&negative);
  code |= f.Read(&k);
  code |= f.Read(&r);
  ASSERT_EQ(code, 0);
  // A constant of several letters has a value chosen by the compiler; the test expects the first
  // letter in the high byte, 0x44415441.
  EXPECT_EQ(data, 'DATA');
  EXPECT_EQ(s, 0x0102);
  EXPECT_EQ(minus, -2);
  EXPECT_EQ(one, 1.0);
  EXPECT_EQ(negative, -2.5);
  EXPECT_EQ(k, 'K');
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.left, -16);
  EXPECT_EQ(r.bottom, 65536);
  EXPECT_EQ(r.right, 128);
}

// Points are their doubles in order; an angle is its radians, then the lower end of its interval.
TEST(KuvFileBytes, PointsAndAnglesStoredAsTheirDoubles)
{
  const Bytes expected = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // XPoint2 1, -2.5
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // 0.5, 2
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                                  // 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // -1, 1
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,                                                  // 2
      0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF, 0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0xC0,  // -0.1 in [-pi, pi)
  };
  fs::path path = Scratch("geometry.bin");
  {
    TKuvFile f;
    OpenNew(f, path);
    const XPoint2 p(1.0, -2.5);
    const XPoint3 points[2] = {XPoint3(0.5, 2.0, 0.0), XPoint3(-1.0, 1.0, 2.0)};
    const TAngle angle(-0.1, -kPi);
    ASSERT_EQ(f.Write(&p), 0);
    // No count is stored before the points, so whoever reads them must know the number. The whole
    // file is 16 + 48 + 16 = 80 bytes.
    ASSERT_EQ(f.Write(points, 2), 0);
    ASSERT_EQ(f.Write(&angle), 0);
  }
  // The file was not closed by a call, so these bytes also show that the destructor of TKuvFile
  // sends what is still buffered.
  EXPECT_EQ(ReadFileBytes(path), expected);

  TKuvFile f;
  OpenExisting(f, path);
  XPoint2 p;
  XPoint3 points[2];
  // Read into the default interval [0, 2pi): carrying -0.1 through that interval and back would
  // come out as -0.09999999999999964.
  TAngle angle;
  ASSERT_EQ(f.Read(&p), 0);
  ASSERT_EQ(f.Read(points, 2), 0);
  ASSERT_EQ(f.Read(&angle), 0);
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, -2.5);
  EXPECT_EQ(points[0].x, 0.5);
  EXPECT_EQ(points[0].y, 2.0);
  EXPECT_EQ(points[1].x, -1.0);
  EXPECT_EQ(points[1].z, 2.0);
  // Compared exactly, since even the last bit of the angle must survive. The interval of the file
  // replaces the one the object had before.
  EXPECT_EQ(angle.GetAngleRadian(), -0.1);
  EXPECT_EQ(angle.GetAngleIntervalleMini(), -kPi);
  // The 80 bytes are used up, so one more point finds the end.
  XPoint3 beyond[1];
  EXPECT_EQ(f.Read(beyond, 1), platform::kFileEndOfFile);
}

TEST(KuvFileRoundTrip, EveryTypedFormComesBackUnchanged)
{
  // The values are the limits of the type and patterns whose two bytes differ, where a lost sign
  // or a wrong byte order would show.
  const std::int16_t shorts[] = {0, 1, -1, 0x7FFF, -0x8000, 0x1234};
  const std::int32_t longs[] = {0, -1, INT32_MAX, INT32_MIN, 'KF01'};
  const char chars[] = {'\0', 'a', '\x7F', '\x80', '\xFF'};
  // Minus zero, a denormal and infinity are among them because arithmetic on the way could change
  // them, whereas copied bytes cannot.
  const double doubles[] = {0.0, -0.0, 1e-310, -1e300, 3.141592653589793, std::numeric_limits<double>::infinity()};
  const platform::CLongRect_AC rect{-100000, 7, INT32_MAX, INT32_MIN};
  fs::path path = Scratch("roundtrip.bin");
  TKuvFile f;
  OpenNew(f, path);
  std::int16_t code = 0;
  for (auto v : shorts)
    code |= f.Write(&v);
  for (auto v : longs)
    code |= f.Write(&v);
  for (auto v : chars)
    code |= f.Write(v);
  for (auto v : doubles)
    code |= f.Write(&v);
  // Not a number is kept out of the list and checked with isnan, as its stored bits need not be
  // the same everywhere.
  double nan = std::nan("");
  code |= f.Write(&nan);
  code |= f.Write(&rect);
  ASSERT_EQ(code, 0);
  // The same open file turns from writing to reading here, so the pending bytes must go out before
  // the mark moves.
  ASSERT_EQ(f.SetDataMark(0, platform::kFromStart), 0);
  for (auto v : shorts) {
    std::int16_t got = 0;
    ASSERT_EQ(f.Read(&got), 0);
    EXPECT_EQ(got, v);
  }
  for (auto v : longs) {
    std::int32_t got = 0;
    ASSERT_EQ(f.Read(&got), 0);
    EXPECT_EQ(got, v);
  }
  for (auto v : chars) {
    char got = 0;
    ASSERT_EQ(f.Read(&got), 0);
    EXPECT_EQ(got, v);
  }
  for (auto v : doubles) {
    double got = 0;
    ASSERT_EQ(f.Read(&got), 0);
    // The bytes are compared because == would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << v;
  }
  double gotNan = 0;
  platform::CLongRect_AC gotRect;
  ASSERT_EQ(f.Read(&gotNan), 0);
  ASSERT_EQ(f.Read(&gotRect), 0);
  EXPECT_TRUE(std::isnan(gotNan));
  EXPECT_EQ(gotRect.top, rect.top);
  EXPECT_EQ(gotRect.left, rect.left);
  EXPECT_EQ(gotRect.bottom, rect.bottom);
  EXPECT_EQ(gotRect.right, rect.right);
  std::int32_t mark = 0;
  ASSERT_EQ(f.GetDataMark(mark), 0);
  // Six shorts, five longs, five chars, seven doubles with the one that is not a number, and the
  // rect: 12 + 20 + 5 + 56 + 16 = 109 bytes.
  EXPECT_EQ(mark, 6 * 2 + 5 * 4 + 5 + 7 * 8 + 16);
  char extra;
  EXPECT_EQ(f.Read(&extra), platform::kFileEndOfFile);
}

TEST(KuvFileEnd, TruncatedDataAnswersEndOfFileWithoutReadingPast)
{
  fs::path path = Scratch("truncated.bin");
  WriteFileBytes(path, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
  TKuvFile f;
  OpenExisting(f, path);
  std::int32_t first = 0;
  ASSERT_EQ(f.Read(&first), 0);
  EXPECT_EQ(first, 0x04030201);
  std::int32_t second = 77;
  EXPECT_EQ(f.Read(&second), platform::kFileEndOfFile);  // only 3 bytes remain
  // A typed read that comes up short must not leave half a value: the variable keeps its 77.
  EXPECT_EQ(second, 77);

  ASSERT_EQ(f.SetDataMark(2, platform::kFromStart), 0);
  unsigned char block[10];
  // The filler shows how far the read wrote: five bytes lie between mark 2 and the end at 7, and
  // the five places after them must stay 0xEE.
  std::memset(block, 0xEE, sizeof block);
  std::int32_t count = 10;
  EXPECT_EQ(f.Read(block, &count), platform::kFileEndOfFile);
  // The count still holds the 10 bytes asked for, not the 5 delivered, so a caller cannot learn
  // from it how much arrived.
  EXPECT_EQ(count, 10);
  const unsigned char delivered[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(block, delivered, sizeof block), 0);

  // Moving the mark behind the end succeeds; only the read that follows answers end of file.
  ASSERT_EQ(f.SetDataMark(100, platform::kFromStart), 0);
  double d;
  EXPECT_EQ(f.Read(&d), platform::kFileEndOfFile);
}

TEST(KuvFileMarks, SkippingFromTheMarkDuringBufferedReads)
{
  fs::path path = Scratch("skips.bin");
  const int kLongs = 40000;  // 160 000 bytes: more than two buffers
  WriteCountingLongs(path, kLongs);
  TKuvFile f;
  OpenExisting(f, path);
  struct Step {
    // Counted from behind the long just read. After long 12 the mark is 52, and skipping 4 * 16370
    // bytes leads to 65532, where long 16383 starts.
    std::int32_t skipBytes;
    std::int32_t expected;  // the long read after the skip
  };
  // Starting after long 0: forward within the buffer, across the buffer's end, backward, far ahead.
  const Step steps[] = {{0, 1}, {40, 12}, {4 * 16370, 16383}, {4 * 10, 16394}, {-8, 16393}, {-4 * 16000, 394},
                        {4 * 39000, 39395}};
  std::int32_t value = -1;
  ASSERT_EQ(f.Read(&value), 0);
  ASSERT_EQ(value, 0);
  for (const Step& s : steps) {
    ASSERT_EQ(f.SetDataMark(s.skipBytes, platform::kFromMark), 0) << s.skipBytes;
    std::int32_t mark = 0;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    // The mark has to be the place the caller has reached. The file itself has been read further
    // ahead to fill the buffer, so its own position would be too large.
    EXPECT_EQ(mark, 4 * s.expected);
    ASSERT_EQ(f.Read(&value), 0);
    EXPECT_EQ(value, s.expected) << "after skipping " << s.skipBytes;
  }
  // Four bytes before the end is the start of the last long, 39999.
  EXPECT_EQ(f.SetDataMark(-4, platform::kFromEnd), 0);
  ASSERT_EQ(f.Read(&value), 0);
  EXPECT_EQ(value, kLongs - 1);
  // A position before the start of the file is refused.
  EXPECT_EQ(f.SetDataMark(-1000000, platform::kFromMark), platform::kFileBadPosition);
}

TEST(KuvFileBuffering, PositionFollowsEveryReadAcrossBufferRefills)
{
  fs::path path = Scratch("positions.bin");
  const int kLongs = 40000;  // more than two buffers
  WriteCountingLongs(path, kLongs);
  TKuvFile f;
  OpenExisting(f, path);
  for (int i = 0; i < kLongs; ++i) {
    std::int32_t value = -1;
    ASSERT_EQ(f.Read(&value), 0);
    std::int32_t mark = 0;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    // Checked after each long and stopped at the first difference, so a mark that goes wrong when
    // the buffer is refilled is caught at the very long where it happens.
    ASSERT_EQ(mark, 4 * (i + 1)) << "after long " << i;
  }
}

TEST(KuvFileBuffering, LargeWriteKeepsTheStreamOrder)
{
  fs::path path = Scratch("large.bin");
  Bytes block(70000);
  // The pattern repeats only after 256 bytes, as 7 is odd, so bytes lost or shifted by less than
  // that show up in the comparison.
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<unsigned char>(i * 7 + 3);
  {
    TKuvFile f;
    OpenNew(f, path);
    std::int32_t head = 0x11223344;
    std::int32_t tail = 0x55667788;
    std::int32_t count = static_cast<std::int32_t>(block.size());
    // These 4 bytes are still in the buffer when the large block arrives. They must reach the file
    // before it, or the block would take their place.
    ASSERT_EQ(f.Write(&head), 0);
    ASSERT_EQ(f.Write(block.data(), &count), 0);
    ASSERT_EQ(f.Write(&tail), 0);
    std::int32_t mark = 0;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    // 4 + 70000 + 4 bytes: the mark counts the tail although it has perhaps not been sent yet.
    EXPECT_EQ(mark, 70008);
    ASSERT_EQ(f.CloseDataFork(), 0);
  }
  Bytes expected = {0x44, 0x33, 0x22, 0x11};
  expected.insert(expected.end(), block.begin(), block.end());
  expected.insert(expected.end(), {0x88, 0x77, 0x66, 0x55});
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// Reads of a buffer's size or more go around the buffer: they must still continue from the bytes
// buffered before them, leave the mark after them, and stop at the end with the bytes found.
TEST(KuvFileBuffering, LargeReadsKeepTheStreamOrderAndTheMark)
{
  fs::path path = Scratch("large-reads.bin");
  const int kLongs = 100000;  // 400 000 bytes: several buffers
  WriteCountingLongs(path, kLongs);
  TKuvFile f;
  OpenExisting(f, path);
  struct Step {
    std::int32_t from;  // the long the block starts at
    std::int32_t longs;  // read as one block
    bool buffered;  // the long before it read first, which fills the buffer
  };
  // From an empty buffer, from inside the buffer with a refill after it, from inside the buffer with
  // more than a buffer after it; each followed by a typed read through the buffer.
  const Step steps[] = {{0, 20000, false}, {7, TKuvFile::kBufferSize / 4 + 3, true}, {16390, 40000, true}};
  std::int32_t value = -1;
  for (const Step& s : steps) {
    // For a buffered step the mark goes one long lower, and the typed read then brings the stream
    // to s.from with the buffer filled. From 7, that is mark 24 and a read of long 6.
    ASSERT_EQ(f.SetDataMark(4 * (s.buffered ? s.from - 1 : s.from), platform::kFromStart), 0);
    if (s.buffered) {
      ASSERT_EQ(f.Read(&value), 0);
      ASSERT_EQ(value, s.from - 1);
    }
    // Filled with -1, which the file does not contain, so a place the read missed is recognised.
    std::vector<std::int32_t> block(std::size_t(s.longs), -1);
    // The count is in bytes, not in longs.
    std::int32_t count = s.longs * 4;
    ASSERT_EQ(f.Read(block.data(), &count), 0);
    for (std::int32_t i = 0; i < s.longs; ++i)
      ASSERT_EQ(block[std::size_t(i)], s.from + i) << "long " << i << " of the block from " << s.from;
    std::int32_t mark = 0;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    EXPECT_EQ(mark, 4 * (s.from + s.longs));
    // Shows that no old buffer contents are handed out after the large read. In the last step the
    // block ends at long 56389, so the next one has to be 56390.
    ASSERT_EQ(f.Read(&value), 0);
    EXPECT_EQ(value, s.from + s.longs);
  }

  // From here 100000 - 72774 = 27226 longs are left, fewer than the kBufferSize longs asked for,
  // so the read starts inside the file and runs into its end.
  ASSERT_EQ(f.SetDataMark(4 * 72774, platform::kFromStart), 0);
  std::vector<std::int32_t> tail(TKuvFile::kBufferSize, -1);
  std::int32_t count = TKuvFile::kBufferSize * 4;
  EXPECT_EQ(f.Read(tail.data(), &count), platform::kFileEndOfFile);
  EXPECT_EQ(count, TKuvFile::kBufferSize * 4);
  EXPECT_EQ(tail[0], 72774);
  // Index 27225 takes the last long of the file; index 27226, checked next, lies behind the data
  // and must keep its -1.
  EXPECT_EQ(tail[std::size_t(kLongs - 72775)], kLongs - 1);
  EXPECT_EQ(tail[std::size_t(kLongs - 72774)], -1);
}

TEST(KuvFileBuffering, ReadAfterWriteContinuesAtTheLogicalPosition)
{
  fs::path path = Scratch("readafterwrite.bin");
  WriteCountingLongs(path, 10);
  TKuvFile f;
  f.Specify(path);
  ASSERT_EQ(f.OpenDataFork(platform::kReadWritePermission), 0);
  std::int32_t a = 100;
  std::int32_t b = 101;
  ASSERT_EQ(f.Write(&a), 0);
  ASSERT_EQ(f.Write(&b), 0);
  std::int32_t next = -1;
  ASSERT_EQ(f.Read(&next), 0);  // the pending writes go out first, then reading resumes after them
  // The two longs written cover bytes 0 to 7, so reading resumes at byte 8, where the old long 2
  // still stands.
  EXPECT_EQ(next, 2);
  ASSERT_EQ(f.SetDataMark(0, platform::kFromStart), 0);
  // Read again from the start, to see that the writes replaced the first two longs and nothing
  // after them.
  std::int32_t values[4] = {};
  for (auto& v : values)
    ASSERT_EQ(f.Read(&v), 0);
  EXPECT_EQ(values[0], 100);
  EXPECT_EQ(values[1], 101);
  EXPECT_EQ(values[2], 2);
  EXPECT_EQ(values[3], 3);
}

TEST(KuvFileBuffering, WriteAfterReadLandsWhereTheReaderStopped)
{
  fs::path path = Scratch("writeafterread.bin");
  WriteCountingLongs(path, 10);
  {
    TKuvFile f;
    f.Specify(path);
    ASSERT_EQ(f.OpenDataFork(platform::kReadWritePermission), 0);
    std::int32_t v = -1;
    ASSERT_EQ(f.Read(&v), 0);  // the whole file is read ahead into the buffer
    ASSERT_EQ(f.Read(&v), 0);
    ASSERT_EQ(v, 1);
    std::int32_t replacement = 99;
    // The file has been read to byte 40, but the reader stopped at byte 8. The write must go back
    // over the bytes read ahead, otherwise the new long would be appended instead of replacing
    // long 2.
    ASSERT_EQ(f.Write(&replacement), 0);
    std::int32_t mark = 0;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    EXPECT_EQ(mark, 12);
    ASSERT_EQ(f.CloseDataFork(), 0);
  }
  // A second object has an empty buffer of its own, so it shows what reached the file.
  TKuvFile check;
  OpenExisting(check, path);
  std::int32_t values[10];
  for (auto& v : values)
    ASSERT_EQ(check.Read(&v), 0);
  const std::int32_t expected[10] = {0, 1, 99, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(std::memcmp(values, expected, sizeof values), 0);
}

// Buffered writes to a file opened for reading only succeed until the bytes go out: the call that
// sends them (closing, reading, moving the mark) reports the refusal, and the file is left as it was.
TEST(KuvFileBuffering, FailedPendingWriteIsReportedByTheCallThatSendsIt)
{
  const fs::path path = Scratch("readonly.bin");
  const Bytes original = {1, 2, 3, 4, 5, 6, 7, 8};
  // A case is a name for the failure message and the call that is expected to send the pending
  // bytes.
  struct Case {
    const char* what;
    std::function<std::int16_t(TKuvFile&)> send;
  };
  const Case cases[] = {
      {"close", [](TKuvFile& f) { return f.CloseDataFork(); }},
      {"read", [](TKuvFile& f) {
         std::int32_t v = 0;
         return f.Read(&v);
       }},
      {"mark", [](TKuvFile& f) { return f.SetDataMark(0, platform::kFromStart); }},
      {"large write", [](TKuvFile& f) {
         Bytes block(70000, 0xAB);
         // The block itself cannot be written either, but the long pending before it already has
         // to make the call fail.
         std::int32_t count = static_cast<std::int32_t>(block.size());
         return f.Write(block.data(), &count);
       }},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so that damage done by one cannot pass into the next.
    WriteFileBytes(path, original);
    {
      TKuvFile f;
      OpenExisting(f, path);
      // Without a buffer the write below would be refused at once, and the test would say nothing
      // about pending bytes.
      ASSERT_TRUE(f.IsBuffered());
      std::int32_t value = 0x01020304;
      EXPECT_EQ(f.Write(&value), 0) << c.what;
      // Only a code other than 0 is asked for, since the four calls need not report the refusal
      // with the same one.
      EXPECT_NE(c.send(f), 0) << c.what;
    }
    // Looked at after the inner scope, so the destructor has run too and must not have changed the
    // file either.
    EXPECT_EQ(ReadFileBytes(path), original) << c.what;
  }
}

TEST(KuvFileBuffering, WithoutBufferMemoryTheFileWorksUnbuffered)
{
  fs::path path = Scratch("unbuffered.bin");
  TKuvFile f;
  {
    // The limit holds only while the file is created and opened. Memory is free again afterwards,
    // yet the file must stay unbuffered and work in that state.
    MemoryLimit limit(4096);
    OpenNew(f, path);
  }
  EXPECT_FALSE(f.IsBuffered());
  std::int32_t data = 'DATA';
  double d = 1.0;
  ASSERT_EQ(f.Write(&data), 0);
  ASSERT_EQ(f.Write(&d), 0);
  // Back over the long and the double, 4 + 8 bytes, to the start.
  ASSERT_EQ(f.SetDataMark(-12, platform::kFromMark), 0);
  std::int32_t gotData = 0;
  double gotDouble = 0;
  ASSERT_EQ(f.Read(&gotData), 0);
  ASSERT_EQ(f.Read(&gotDouble), 0);
  EXPECT_EQ(gotData, 'DATA');
  EXPECT_EQ(gotDouble, 1.0);
  char c;
  EXPECT_EQ(f.Read(&c), platform::kFileEndOfFile);
  f.CloseDataFork();
  EXPECT_EQ(ReadFileBytes(path), (Bytes{0x41, 0x54, 0x41, 0x44, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(KuvFileOpen, MissingFileAndLockedFile)
{
  TKuvFile missing('KF01', 'KUV1');
  missing.Specify(Scratch("absent.bin"));
  // Scratch has just removed any file of this name, so opening must fail, and opening for reading
  // must not create it.
  EXPECT_EQ(missing.OpenDataFork(platform::kReadPermission), platform::kFileNotFound);

  fs::path path = Scratch("locked.bin");
  WriteFileBytes(path, {1, 2, 3});
  // A file that cannot be written counts as stationery. The answer follows the permissions at the
  // time of the call, as it changes below without a new Specify.
  fs::permissions(path, fs::perms::owner_read);
  TKuvFile locked;
  locked.Specify(path);
  EXPECT_TRUE(locked.IsStationery());
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(locked.IsStationery());
  // Set by hand, the mark holds even though the file can now be written.
  locked.SetStationery(true);
  EXPECT_TRUE(locked.IsStationery());
}

TEST(KuvFilePreferences, ColonPathLandsInThePreferencesFolder)
{
  const fs::path config = platform::PreferencesFolder();
  TKuvFile f;
  // Colons separate the names, and the leading one makes the path relative to the preferences
  // folder. Folders on the way must exist after the call.
  ASSERT_EQ(f.SpecifyInPref(":KuV:Probe.prf"), 0);
  EXPECT_EQ(f.GetPath(), config / "KuV" / "Probe.prf");
  EXPECT_TRUE(fs::is_directory(config / "KuV"));
  // Refused are an empty name between colons, a step up with "..", a name before the first colon,
  // a path that ends without a file name and an empty text. These could lead out of the
  // preferences folder or name no file.
  for (const char* unsafe : {"::Probe.prf", ":KuV:..:..:Probe.prf", "Disk:KuV:Probe.prf", ":KuV:", ""}) {
    TKuvFile g;
    EXPECT_EQ(g.SpecifyInPref(unsafe), platform::kFileBadName) << unsafe;
    // A refused path must leave the object without one, so a later open cannot reach a wrong file.
    EXPECT_TRUE(g.GetPath().empty());
  }
  TKuvFile none;
  EXPECT_EQ(none.SpecifyInPref(nullptr), platform::kFileBadName);
}

TEST(KuvFileColours, WithoutConverterTheStoredValueIsKept)
{
  fs::path path = Scratch("colours.bin");
  // The same colour is stored twice, to be read once under format version 2 and once under 3.
  // Without a converter the version makes no difference, and each read takes 4 bytes.
  WriteFileBytes(path, {0x03, 0, 0, 0, 0x03, 0, 0, 0});
  TKuvFile f;
  OpenExisting(f, path);
  f.SetFormatVersion(2);
  std::uint32_t colour = 0;
  ASSERT_EQ(f.ReadColor(&colour), 0);
  EXPECT_EQ(colour, 3u);
  f.SetFormatVersion(3);
  ASSERT_EQ(f.ReadColor(&colour), 0);
  EXPECT_EQ(colour, 3u);
  EXPECT_EQ(f.ReadColor(&colour), platform::kFileEndOfFile);
}

TEST(KuvFileText, NumbersAsText)
{
  // The text uses the platform's decimal separator, so it is fixed here and the result does not
  // depend on the settings of the machine.
  platform::ScopedDecimalSeparator comma(',');
  struct Case {
    double value;
    const char* text;
  };
  // Rounding is to millionths and may carry: 2.9999999 has 999999.9 millionths, which round to a
  // whole unit and give 3. In -0.9999996 the carry leaves the sign in place.
  const Case reals[] = {{-2.5, "-2,500000"},       {3.0, "3,000000"},    {2.9999999, "3,000000"},
                        {-0.9999996, "-1,000000"}, {0.0000004, "0,000000"}, {1234567.125, "1234567,125000"},
                        {0.000001, "0,000001"},    {0.0, "0,000000"}};
  for (const Case& c : reals) {
    fs::path path = Scratch("real.txt");
    {
      TKuvFile f;
      OpenNew(f, path);
      ASSERT_EQ(f.WriteStrReel(c.value), 0);
    }
    EXPECT_EQ(ReadFileText(path), c.text) << c.value;
  }

  fs::path path = Scratch("text.txt");
  {
    TKuvFile f;
    OpenNew(f, path);
    ASSERT_EQ(f.WriteStr("abc"), 0);
    // Written as a difference because 2147483648 alone does not fit an int. The least long
    // matters, as it has no positive counterpart to build its digits from.
    ASSERT_EQ(f.WriteStrLong(-2147483647 - 1), 0);
    ASSERT_EQ(f.WriteStr(" "), 0);
    ASSERT_EQ(f.WriteStrLong(42), 0);
  }
  // The pieces follow each other directly: neither a terminator nor a separator is stored after a
  // text or a number.
  EXPECT_EQ(ReadFileText(path), "abc-2147483648 42");

  platform::ScopedDecimalSeparator point('.');
  path = Scratch("point.txt");
  {
    TKuvFile f;
    OpenNew(f, path);
    ASSERT_EQ(f.WriteStrReel(-12.25), 0);
  }
  EXPECT_EQ(ReadFileText(path), "-12.250000");
}

TEST(KuvFileByteOrder, SwapsAndConversions)
{
  // The bits of -2 are 0xFFFE, so its swapped form is 0xFEFF; a sign spread into the other byte
  // would show here.
  std::int16_t shorts[] = {0x0102, -2};
  TKuvFile::Swap(shorts, 2);
  EXPECT_EQ(shorts[0], 0x0201);
  EXPECT_EQ(shorts[1], static_cast<std::int16_t>(0xFEFF));
  std::uint16_t ushorts[] = {0xABCD};
  TKuvFile::Swap(ushorts, 1);
  EXPECT_EQ(ushorts[0], 0xCDAB);
  std::int32_t longs[] = {0x01020304, 0x7F};
  // The second argument counts elements, not bytes, so the second long must stay as it is.
  TKuvFile::Swap(longs, 1);  // only the first
  EXPECT_EQ(longs[0], 0x04030201);
  EXPECT_EQ(longs[1], 0x7F);

  std::int16_t outShort = 0;
  std::int16_t inShort = 0x1234;
  // The result is both returned and stored through the second argument, and the input is not
  // changed.
  EXPECT_EQ(TKuvFile::MacToPc(&inShort, &outShort), 0x3412);
  EXPECT_EQ(outShort, 0x3412);
  std::int32_t in = 0x11223344;
  std::int32_t out = 0;
  EXPECT_EQ(TKuvFile::MacToPc(&in, &out), 0x44332211);
  // The way back is the same swap, so the two conversions undo each other.
  EXPECT_EQ(TKuvFile::PcToMac(&out, &in), 0x11223344);
  EXPECT_EQ(in, 0x11223344);

  // Values of the old formats arrive big-endian: bytes 01 02 and 00 00 01 00.
  const unsigned char bigShort[] = {0x01, 0x02};
  const unsigned char bigLong[] = {0x00, 0x00, 0x01, 0x00};
  std::int16_t s;
  std::uint16_t us;
  std::int32_t l;
  // Copied as bytes to put them in memory just as a file would. A little-endian machine then holds
  // 0x0201 in the short until FromMAC turns it into 0x0102.
  std::memcpy(&s, bigShort, 2);
  std::memcpy(&us, bigShort, 2);
  std::memcpy(&l, bigLong, 4);
  TKuvFile::FromMAC(&s, 1);
  TKuvFile::FromMAC(&us, 1);
  TKuvFile::FromMAC(&l, 1);
  EXPECT_EQ(s, 0x0102);
  EXPECT_EQ(us, 0x0102);
  EXPECT_EQ(l, 256);
}

TEST(FileHeader, StoredAsEightLittleEndianWords)
{
  const FileHead head('KF01', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0);
  fs::path path = Scratch("head.bin");
  {
    TKuvFile f;
    OpenNew(f, path);
    ASSERT_EQ(head.Write(&f), 0);
  }
  // In each word the first letter is the high byte and so is stored last: 'KF01' appears as 1, 0,
  // F, K. The final word is a plain 0.
  const Bytes expected = {'1', '0', 'F', 'K', '1', 'V', 'U', 'K', 'A', 'T', 'A', 'D', '1', '0', '0', '0',
                          '0', '0', '0', '2', '6', '0', '0', '0', '8', '0', '0', '0', 0,   0,   0,   0};
  EXPECT_EQ(ReadFileBytes(path), expected);
  std::int32_t total = 10;
  // Adds the 32 bytes of the header to the running total instead of replacing it, so 10 becomes
  // 42.
  head.DoNeedDiskSpace(total);
  EXPECT_EQ(total, 42);

  TKuvFile f;
  OpenExisting(f, path);
  FileHead read;
  ASSERT_EQ(read.Read(&f), 0);
  EXPECT_FALSE(read != head);
  EXPECT_EQ(read.GetWord(0), static_cast<std::uint32_t>('KF01'));
  FileHead more;
  // The file holds one header only, so a second read finds the end.
  EXPECT_EQ(more.Read(&f), platform::kFileEndOfFile);
}

TEST(FileHeader, InequalityLooksAtEveryWord)
{
  const FileHead base('pref', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0);
  EXPECT_FALSE(base != FileHead('pref', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0));
  // The changes are made in the first and in the last word, where a comparison starting late or
  // stopping early would miss them.
  EXPECT_TRUE(base != FileHead('KF01', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0));
  EXPECT_TRUE(base != FileHead('pref', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 1));
  EXPECT_TRUE(base != FileHead());
}

TEST(FileHeader, CompatibilityWithTheExpectedHeader)
{
  // The fifth to seventh words are a date, here 2000, 6 and 8, against which the dates of the
  // cases are measured.
  const FileHead expected('KF01', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0);
  struct Case {
    FileHead read;
    bool compatible;
    const char* what;
  };
  // The first and the last word do not count, while the second to the fourth must be equal; those
  // three refusals carry early dates, so the date cannot be their cause. In the date rows a header
  // is refused only when year, month and day are each greater than expected. Hence 2001-01-01 and
  // 2001-07-08 pass and 2001-07-09 does not.
  const Case cases[] = {
      {expected, true, "equal"},
      {FileHead('KFLY', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0), true, "layout type"},
      {FileHead('KF01', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 9), true, "reserved word"},
      {FileHead('KF01', 'KUV2', 'DATA', '0001', '1999', '0001', '0001', 0), false, "creator"},
      {FileHead('KF01', 'KUV1', 'DAT2', '0001', '1999', '0001', '0001', 0), false, "kind"},
      {FileHead('KF01', 'KUV1', 'DATA', '0002', '1999', '0001', '0001', 0), false, "version"},
      {FileHead('KF01', 'KUV1', 'DATA', '0001', '2001', '0001', '0001', 0), true, "2001-01-01"},
      {FileHead('KF01', 'KUV1', 'DATA', '0001', '2001', '0007', '0009', 0), false, "2001-07-09"},
      {FileHead('KF01', 'KUV1', 'DATA', '0001', '2001', '0007', '0008', 0), true, "2001-07-08"},
      {FileHead('KF01', 'KUV1', 'DATA', '0001', '1999', '0012', '0031', 0), true, "1999-12-31"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.read.IsCompatible(expected), c.compatible) << c.what;
}

// The take-off's numbers as the long-double steps give them: the integer part, then the fraction
// rounded to millionths, carried into the integer part when it rounds to a whole unit.
std::string ReelByLongDoubles(double value, char separator)
{
  std::string out;
  // The sign is settled before rounding, so a small negative such as -0.0000004 still gets its
  // minus. Minus zero is not below 0 and gets none.
  if (value < 0) {
    out += '-';
    value = -value;
  }
  long double whole = std::trunc(static_cast<long double>(value));
  // For 2.9999999 the fraction gives 999999.9, which rounds to 1000000 millionths; the step below
  // turns these into one more whole unit and 000000.
  long long millionths = std::llround((value - static_cast<double>(whole)) * 1e6);
  if (millionths >= 1000000) {
    whole += 1;
    millionths -= 1000000;
  }
  // The largest double needs 309 digits, the separator, six digits and the terminator, 317
  // characters in all.
  char text[400];
  // The fraction is padded to six digits, or 1 millionth would read as a tenth. With no decimals
  // asked of the whole part, the C library adds no separator of its own.
  std::snprintf(text, sizeof text, "%.0Lf%c%06lld", whole, separator, millionths);
  return out + text;
}

TEST(KuvFileText, RealsOfEveryMagnitudeKeepTheirDigits)
{
  // A fixed seed, so that a failure comes back when the same build runs again.
  std::mt19937_64 random(30);
  for (int i = 0; i < 100000; ++i) {
    // The exponents run from -20 to 49, so the magnitudes go from about half a millionth to just
    // under 2^49, some 5.6 * 10^14.
    const double magnitude = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random), int(random() % 70) - 20);
    const double value = random() % 2 ? magnitude : -magnitude;
    std::string text;
    // The text is appended, so each value needs a fresh string.
    AppendStrReel(text, value, ',');
    ASSERT_EQ(text, ReelByLongDoubles(value, ',')) << value;
  }
  // The largest reals take the C library's 309 whole digits: the text must still fit its room.
  for (double value : {0.0, -0.0, 2.9999999, -2.9999999, 999999999999999.9, -999999999999999.9, 1e15, -1e15, 1e18,
                       0.0000005, 0.0000015, -0.0000005, std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min()}) {
    std::string text;
    AppendStrReel(text, value, '.');
    EXPECT_EQ(text, ReelByLongDoubles(value, '.')) << value;
  }
  // Millionths at and beside the half of their last digit, where the rounding turns.
  for (double half : {0.0000005, 0.0000025, 1.4999995, 12.0000015, 0.9999995, 123456.7654325}) {
    // The neighbours are the closest doubles below and above. They must fall to the same side as
    // in the reference steps, even where the decimal half itself has no exact double.
    for (double value : {std::nextafter(half, 0.0), half, std::nextafter(half, 1e300)}) {
      std::string text;
      AppendStrReel(text, value, '.');
      EXPECT_EQ(text, ReelByLongDoubles(value, '.')) << value;
    }
  }
}

TEST(KuvFileText, RealsNotFiniteAreWrittenAsTheCLibraryNamesThem)
{
  // The texts are spelled out because the reference steps cannot serve here: rounding an infinity
  // or a value that is not a number to an integer has no defined result.
  const struct {
    double value;
    const char* text;
  } cases[] = {{std::numeric_limits<double>::infinity(), "inf,000000"},
               {-std::numeric_limits<double>::infinity(), "-inf,000000"},
               {std::numeric_limits<double>::quiet_NaN(), "nan,000000"}};
  for (const auto& c : cases) {
    std::string text;
    AppendStrReel(text, c.value, ',');
    EXPECT_EQ(text, c.text) << c.value;
  }
}

// The short steps against the long ones where they could part: the half of the last millionth at
// every length of whole part (...999995 carries into the next power of ten), the powers of ten
// themselves, the edge of 10^15 where the short steps end, the zeros and the least reals, each with
// its neighbours and its negative; the largest reals and those not finite go the long way and keep
// their names. Nothing is written past the end given back, whatever the separator.
TEST(KuvFileText, ShortStepsWriteHardRealsAsTheLongStepsDo)
{
  std::vector<double> values = {0.0,
                                0.0000005,
                                0.0000015,
                                0.4999995,
                                12.0000015,
                                123456.7654325,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                999999999999999.9,
                                1e15,
                                9007199254740992.0,
                                1e18,
                                std::numeric_limits<double>::max()};
  // Runs through 0, 9, 99 and so on up to fifteen nines. In 9.9999995 the carry goes through the
  // whole part and lengthens it to 10.000000.
  for (double nines = 0; nines < 1e15; nines = nines * 10 + 9)
    values.push_back(nines + 0.9999995);
  // From below one millionth, where the text is all zeros, to beyond 10^15.
  for (int power = -7; power <= 16; ++power)
    values.push_back(std::pow(10.0, power));
  // The count is taken first because the loop adds to the same vector and would otherwise never
  // finish. Elements are reached by index, as growing may move them.
  const std::size_t hard = values.size();
  for (std::size_t i = 0; i < hard; ++i) {
    values.push_back(std::nextafter(values[i], 0.0));
    // The next double above the largest is infinity, which the reference steps cannot write; it
    // has its place in the table at the end.
    if (values[i] < std::numeric_limits<double>::max())
      values.push_back(std::nextafter(values[i], std::numeric_limits<double>::infinity()));
  }
  // Again only the values present at the start are negated. The zeros give minus zero.
  for (std::size_t i = 0, n = values.size(); i < n; ++i)
    values.push_back(-values[i]);
  for (const double value : values) {
    for (const char separator : {'.', ','}) {
      // One char more than the promised room, so there is a place behind the end to look at even
      // when a text fills the room.
      char text[kStrReelRoom + 1];
      std::memset(text, '#', sizeof text);
      const char* end = FormatStrReel(text, value, separator);
      // Asserted before the text is built from it, since an end outside the array would make the
      // next lines read foreign memory.
      ASSERT_LE(end - text, static_cast<std::ptrdiff_t>(kStrReelRoom)) << value;
      EXPECT_EQ(std::string(static_cast<const char*>(text), end), ReelByLongDoubles(value, separator)) << value;
      // The filler must still stand at the end given back: no terminator is written, and the
      // returned pointer is the only sign of the length.
      EXPECT_EQ(*end, '#') << value;
    }
  }
  // The last row needs the sign bit itself, because a value that is not a number never compares as
  // below zero.
  const struct {
    double value;
    const char* text;
  } notFinite[] = {{std::numeric_limits<double>::infinity(), "inf.000000"},
                   {-std::numeric_limits<double>::infinity(), "-inf.000000"},
                   {std::numeric_limits<double>::quiet_NaN(), "nan.000000"},
                   {-std::numeric_limits<double>::quiet_NaN(), "-nan.000000"}};
  for (const auto& c : notFinite) {
    // Exactly the promised room, with no spare char, as a caller would provide it.
    char text[kStrReelRoom];
    const char* end = FormatStrReel(text, c.value, '.');
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), c.text) << c.value;
  }
}
