// Stored dates, the current date texts and the microsecond timing helpers.
#include "foundation/BDate.h"

#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Folders.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Splits a 64-bit count into its two halves; the cast to 32 bits drops the high part. 4295000000
// becomes hi 1, lo 32704.
UnsignedWide Wide(std::uint64_t v)
{
  return UnsignedWide{static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v)};
}

// Inverse of Wide. The high half is widened before the shift, because shifting a 32-bit value by
// 32 is undefined.
std::uint64_t Value(const UnsignedWide& w)
{
  return (static_cast<std::uint64_t>(w.hi) << 32) | w.lo;
}

// The text must not be null: strchr reads it up to its terminator.
bool HasLineEnd(const char* s)
{
  return std::strchr(s, '\n') || std::strchr(s, '\r');
}

}  // namespace

TEST(BDate, StoresFieldsAsGiven)
{
  BDate empty;
  EXPECT_EQ(empty.GetAn(), 0);
  EXPECT_EQ(empty.GetMois(), 0);
  EXPECT_EQ(empty.GetJour(), 0);
  EXPECT_EQ(empty.GetHeure(), 0);
  EXPECT_EQ(empty.GetMinute(), 0);

  BDate d(2000, 7, 14, 13, 59, 30);
  EXPECT_EQ(d.GetAn(), 2000);
  EXPECT_EQ(d.GetMois(), 7);
  EXPECT_EQ(d.GetJour(), 14);
  EXPECT_EQ(d.GetHeure(), 13);
  EXPECT_EQ(d.GetMinute(), 59);

  // Nothing is range-checked: values out of calendar range are kept as bytes.
  d.Set(-5, 13, 40, 24, 61, 0);
  EXPECT_EQ(d.GetAn(), -5);
  EXPECT_EQ(d.GetMois(), 13);
  EXPECT_EQ(d.GetJour(), 40);
  EXPECT_EQ(d.GetHeure(), 24);
  EXPECT_EQ(d.GetMinute(), 61);

  // The space is added to the running total rather than replacing it: 10 plus the seven bytes of a
  // stored date gives 17.
  std::int32_t size = 10;
  d.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 17);
}

TEST(BDate, NowMatchesTheLocalClock)
{
  std::int32_t year = -1, month = -1, day = -1, extra = -1;
  // The clock is read before and after Now, so the year may lie between the two readings if it
  // changes during the test. The values handed out are the raw tm ones: years since 1900 and
  // months from 0, hence the + 1900 and + 1 below.
  std::tm before = DateVals(&year, &month, &day, nullptr, nullptr, nullptr, &extra);
  BDate d;
  d.Now();
  std::tm after = DateVals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(year, before.tm_year);
  EXPECT_EQ(month, before.tm_mon);
  EXPECT_EQ(day, before.tm_mday);
  EXPECT_EQ(extra, 0);
  EXPECT_GE(d.GetAn(), before.tm_year + 1900);
  EXPECT_LE(d.GetAn(), after.tm_year + 1900);
  EXPECT_GE(d.GetMois(), 1);
  EXPECT_LE(d.GetMois(), 12);
  // A run that crosses midnight could give either day, so day and month are compared only when
  // both readings agree.
  if (before.tm_mday == after.tm_mday) {
    EXPECT_EQ(d.GetJour(), before.tm_mday);
    EXPECT_EQ(d.GetMois(), before.tm_mon + 1);
  }
}

TEST(BDate, DateTextsHaveNoLineEnds)
{
  char s[kDateStrSize];
  // The line feed and the carriage return each turn into one blank, so the length stays 4 + 1 + 2
  // + 1 + 2 = 10, with the blanks at 4 and 7.
  EXPECT_EQ(DateStr(s, "%Y\n%m\r%d"), s);
  EXPECT_FALSE(HasLineEnd(s));
  EXPECT_EQ(std::strlen(s), 10u);
  EXPECT_EQ(s[4], ' ');
  EXPECT_EQ(s[7], ' ');

  ResetPrintLog();
  EXPECT_EQ(DateStr(nullptr, "%Y"), nullptr);
  ResetPrintLog();
  std::ifstream log(platform::PreferencesSubFolder() / "KUV.OUT", std::ios::binary);
  std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logText.find("\r\nDateStr:NULL string!\r\n"), std::string::npos) << logText;

  // A result too long for the buffer leaves an empty text rather than a partial one.
  std::string huge(300, 'x');
  EXPECT_STREQ(DateStr(s, huge.c_str()), "");

  char date[kDateStrSize];
  char time[kDateStrSize] = "untouched";
  DateAndTimeStr(date, nullptr);
  EXPECT_GT(std::strlen(date), 0u);
  EXPECT_STREQ(time, "untouched");
  DateAndTimeStr(nullptr, time);
  EXPECT_NE(std::string(time), "untouched");
  EXPECT_FALSE(HasLineEnd(date));
  EXPECT_FALSE(HasLineEnd(time));

  std::string ctimeText = DateAndTimeStr();
  // The ctime form has 24 characters and a line feed; the line feed becomes a blank, which keeps
  // the length at 25.
  ASSERT_EQ(ctimeText.size(), 25u);
  EXPECT_EQ(ctimeText.back(), ' ');
  EXPECT_FALSE(HasLineEnd(ctimeText.c_str()));
}

TEST(BDate, PrecTimeDiffBorrowsFromTheHighHalf)
{
  // The low halves wrap: 0x10 - 0xFFFFFFF0 gives 0x20 with a borrow, so the high half is 2 - 1 - 1
  // = 0. Without the borrow it would be 1.
  UnsignedWide start{1, 0xFFFFFFF0u};
  UnsignedWide end{2, 0x10u};
  UnsignedWide d;
  PrecTimeDiff(&start, &end, &d);
  EXPECT_EQ(d.hi, 0u);
  EXPECT_EQ(d.lo, 0x20u);

  UnsignedWide a, b, elapsed;
  GetPrecTime(&a);
  GetPrecTime(&b);
  PrecTimeDiff(&a, &b, &elapsed);
  EXPECT_GE(Value(b), Value(a));
  EXPECT_EQ(Value(elapsed), Value(b) - Value(a));
}

TEST(BDate, PrecTimeSplitsAndFormatsDurations)
{
  // ds and cs are the tenths and hundredths digits of a second. 3723450000 is 3723.45 s: 1 h, 2
  // mn, 3 s, then 4 and 5. Smaller fractions are cut, not rounded, so 59999999 stays at 59 s 99.
  // The text leaves out leading units that are zero but keeps the zeros after the first unit
  // shown.
  struct Case {
    std::uint64_t micros;
    std::uint32_t h, m, s, ds, cs;
    const char* text;
  } cases[] = {
      {3723450000ull, 1, 2, 3, 4, 5, "1 h 2 mn 3 s 45 ''"},
      {450000ull, 0, 0, 0, 4, 5, "45 ''"},
      {59999999ull, 0, 0, 59, 9, 9, "59 s 99 ''"},
      {9999ull, 0, 0, 0, 0, 0, "0 ''"},
      {60000000ull, 0, 1, 0, 0, 0, "1 mn 0 s 0 ''"},
      // Past 2^32 microseconds (about 71 min 35 s).
      {4295000000ull, 1, 11, 35, 0, 0, "1 h 11 mn 35 s 0 ''"},
      {(1ull << 32) + 123456789ull, 1, 13, 38, 4, 2, "1 h 13 mn 38 s 42 ''"},
  };
  for (const Case& c : cases) {
    // The last two cases have a high half of 1; a conversion of the low half alone would turn the
    // last one into 2 mn 3 s.
    UnsignedWide t = Wide(c.micros);
    // No case expects 99, so an output left unwritten fails its check.
    std::uint32_t h = 99, m = 99, s = 99, ds = 99, cs = 99;
    PrecTimeConvert(&t, &h, &m, &s, &ds, &cs);
    EXPECT_EQ(h, c.h) << c.micros;
    EXPECT_EQ(m, c.m) << c.micros;
    EXPECT_EQ(s, c.s) << c.micros;
    EXPECT_EQ(ds, c.ds) << c.micros;
    EXPECT_EQ(cs, c.cs) << c.micros;
    char out[kPrecTimeFormatSize];
    EXPECT_STREQ(PrecTimeFormat(&t, out), c.text);
  }
}

namespace {

// Removes what an earlier run left, so a test cannot pass on old bytes. Removing a file that does
// not exist is no error.
std::filesystem::path ScratchFile(const char* name)
{
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "bdate";
  std::filesystem::create_directories(folder);
  std::filesystem::path path = folder / name;
  std::filesystem::remove(path);
  return path;
}

std::vector<unsigned char> FileBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes are in the file before a test opens it again.
void PutFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ExpectFields(const BDate& d, int year, int month, int day, int hour, int minute)
{
  EXPECT_EQ(d.GetAn(), year);
  EXPECT_EQ(d.GetMois(), month);
  EXPECT_EQ(d.GetJour(), day);
  EXPECT_EQ(d.GetHeure(), hour);
  EXPECT_EQ(d.GetMinute(), minute);
}

}  // namespace

TEST(BDate, StoredFormIsSevenBytesYearFirstLeastSignificantFirst)
{
  const std::filesystem::path path = ScratchFile("written.bin");
  {
    TKuvFile f;
    f.Specify(path);
    ASSERT_EQ(f.CreateFile(), 0);
    ASSERT_EQ(f.OpenDataFork(platform::kReadWritePermission), 0);
    EXPECT_EQ(BDate(2006, 7, 14, 13, 42, 59).Write(&f), 0);
    // The year is a signed 16-bit value: -2 is 0xFFFE, stored as FE FF, just as 2006 is 0x07D6,
    // stored as D6 07.
    EXPECT_EQ(BDate(-2, 255, 0, 200, 0, 1).Write(&f), 0);
    ASSERT_EQ(f.CloseDataFork(), 0);
  }
  EXPECT_EQ(FileBytes(path), (std::vector<unsigned char>{0xD6, 0x07, 7, 14, 13, 42, 59,  //
                                                         0xFE, 0xFF, 255, 0, 200, 0, 1}));
}

TEST(BDate, ReadsHandMadeBytesAndRefusesTruncatedOnes)
{
  // 2006-07-14 13:42:59 then -2-255-00 200:00:01, then a date cut after its month.
  const std::filesystem::path path = ScratchFile("fixture.bin");
  PutFileBytes(path, {0xD6, 0x07, 7, 14, 13, 42, 59, 0xFE, 0xFF, 255, 0, 200, 0, 1, 0xD0, 0x07, 3});
  TKuvFile f;
  f.Specify(path);
  ASSERT_EQ(f.OpenDataFork(platform::kReadPermission), 0);

  BDate d;
  EXPECT_EQ(d.Read(&f), 0);
  ExpectFields(d, 2006, 7, 14, 13, 42);
  BDate e;
  EXPECT_EQ(e.Read(&f), 0);
  ExpectFields(e, -2, 255, 0, 200, 0);

  // Only three of the seven bytes remain. The read must fail and leave d at the first date, not
  // half changed to year 2000, month 3.
  EXPECT_NE(d.Read(&f), 0);
  ExpectFields(d, 2006, 7, 14, 13, 42);
  f.CloseDataFork();
}
