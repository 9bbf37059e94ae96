// The anomaly report: places counted once each, a bounded table, and the report file's exact text.
#include "foundation/BilanPers.h"

#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>

namespace {

// Drives one anomaly table through SetBug and compares the whole report, byte for byte, with text
// worked out by hand. The tests share a fixture that starts with an initialised table and no
// report on disk. Most of them record a few places, then call ReportAfterDate, which writes the
// file, checks the date that changes from run to run, and returns the rest for an exact
// comparison. Number formatting is checked apart, through a temporary stream and without the
// table.
class BilanPersTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Removing the old report means the text read later can only come from this test's own
    // WriteFile. A report that does not exist is no error for remove.
    bilan.Init();
    std::filesystem::remove(ReportPath());
  }

  static std::filesystem::path ReportPath() { return platform::PreferencesSubFolder() / "BilanPers.txt"; }

  // The written report, with its first line (the date) checked and removed.
  std::string ReportAfterDate()
  {
    bilan.WriteFile();
    // Binary mode keeps line ends and the bytes above 0x7F as they were written, so the
    // comparisons see the exact file.
    std::ifstream in(ReportPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, used = 0;
    // The %n conversion is not counted in sscanf's result, so a full match gives 5.
    const int fields = std::sscanf(text.c_str(), "\n%d/%d/%d - %d:%d\n\n%n", &day, &month, &year, &hour, &minute, &used);
    EXPECT_EQ(fields, 5) << text;
    EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2000) << text;
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) << text;
    // sscanf would accept "09:05" as well as "9:5", so the line is rebuilt from the parsed
    // numbers, without leading zeros, and compared as text.
    const std::string dateLine =
        "\n" + std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year) + " - " +
        std::to_string(hour) + ":" + std::to_string(minute) + "\n\n";
    EXPECT_EQ(text.substr(0, dateLine.size()), dateLine);
    // The checks above do not stop the helper, and substr throws when its start is past the end.
    // The min turns a report that is too short into an empty string and a plain failure.
    return text.substr(std::min(dateLine.size(), text.size()));
  }

  // Returns what the static WriteFile overload prints for one number. The rewind is needed because
  // a stream must be repositioned between writing and reading.
  static std::string Number(std::int32_t n)
  {
    std::FILE* f = std::tmpfile();
    BilanPers::WriteFile(f, n);
    std::rewind(f);
    std::string text;
    // c is an int so that EOF stays distinct from every byte value, 0xFF included.
    for (int c; (c = std::fgetc(f)) != EOF;)
      text += static_cast<char>(c);
    std::fclose(f);
    return text;
  }

  BilanPers bilan;
};

const std::string kHeading = "    N\xA1\t  Ref.\tNombre\t Ligne\tFichier\t\t\tClass\n\n";

}  // namespace

// Padding fills up to six characters but never cuts: 1234567 takes seven. A negative number gets
// five spaces whatever its length, so -3 takes seven characters and -12345 takes eleven.
TEST_F(BilanPersTest, NumbersAreRightAlignedInSixCharacters)
{
  struct Case {
    std::int32_t n;
    const char* text;
  } cases[] = {
      {7, "     7\t"},    {42, "    42\t"},     {123, "   123\t"},   {1234, "  1234\t"}, {12345, " 12345\t"},
      {123456, "123456\t"}, {1234567, "1234567\t"}, {0, "     0\t"}, {-3, "     -3\t"}, {-12345, "     -12345\t"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Number(c.n), c.text) << c.n;
}

TEST_F(BilanPersTest, EmptyReportSaysNoErrorWithoutLineEnd)
{
  // One place is recorded first, so the test shows that RAZGenerale empties a used table and takes
  // GetEtat back to -1.
  bilan.SetBug(1, 2, "f", "C");
  bilan.RAZGenerale();
  EXPECT_EQ(bilan.GetEtat(), -1);
  const std::string text = ReportAfterDate();
  // The literal is split before the last e because a hex escape takes every hex digit after it,
  // and \x8Ee would be one escape. Each escape is one byte, hence 21 bytes in all.
  EXPECT_EQ(text, "Pas d'erreur d\x8Etect\x8E" "e");
  EXPECT_EQ(text.size(), 21u);
}

TEST_F(BilanPersTest, RepeatedPlaceIsCountedNotAddedAgain)
{
  EXPECT_EQ(bilan.SetBug(860, 131, "Source/S2/Pers/S/Plan", "Fonc. Plan"), 1);
  EXPECT_EQ(bilan.GetEtat(), 1);
  EXPECT_EQ(bilan.SetBug(442, 46, "Source/S2/Pers/S/Plan", "Fonc. Plan"), 1);
  EXPECT_EQ(bilan.SetBug(861, 131, "Source/S2/Pers/S/Plan", "XPlan"), 1);
  EXPECT_EQ(bilan.SetBug(862, 131, "Source/S2/Pers/S/Plan", "XPlan"), 1);

  EXPECT_EQ(ReportAfterDate(), kHeading +
                                   "     0\t   862\t     3\t   131\tSource/S2/Pers/S/Plan\tXPlan\n"
                                   "     1\t   442\t     1\t    46\tSource/S2/Pers/S/Plan\tFonc. Plan\n"
                                   "\n4 annomalies\n2 types\n\n");
}

// A file name is right-aligned in twelve characters, so the six letters of Droite get six spaces.
// Longer names, as in the other tests, are written whole.
TEST_F(BilanPersTest, SingleAnomalyUsesSingularWordsAndPadsShortFileNames)
{
  bilan.SetBug(5, 9, "Droite", "Light");
  EXPECT_EQ(ReportAfterDate(), kHeading + "     0\t     5\t     1\t     9\t      Droite\tLight\n\n1 annomalie\n1 type\n\n");
}

TEST_F(BilanPersTest, PlacesDifferByWholeFileNameAndLine)
{
  bilan.SetBug(1, 10, "Source/S2/Pers/S/PlanLX", "XPlan");
  bilan.SetBug(2, 10, "Source/S2/Pers/S/Plan", "Fonc. Plan");
  bilan.SetBug(3, 11, "Source/S2/Pers/S/Plan", "Fonc. Plan");
  // Names are kept to 31 characters, so names that differ only beyond that are one place.
  bilan.SetBug(4, 12, "abcdefghijklmnopqrstuvwxyz01234-first", "LongClassNameThatGoesOnAndOnForever");
  // This call falls on the place above, and its null class replaces the long one with empty text.
  // The row therefore shows reference 5, a count of 2 and nothing after the last tab.
  bilan.SetBug(5, 12, "abcdefghijklmnopqrstuvwxyz01234-second", nullptr);
  // A null file name is kept as an empty one and printed as twelve spaces.
  bilan.SetBug(6, 13, nullptr, "Null");

  EXPECT_EQ(ReportAfterDate(), kHeading +
                                   "     0\t     1\t     1\t    10\tSource/S2/Pers/S/PlanLX\tXPlan\n"
                                   "     1\t     2\t     1\t    10\tSource/S2/Pers/S/Plan\tFonc. Plan\n"
                                   "     2\t     3\t     1\t    11\tSource/S2/Pers/S/Plan\tFonc. Plan\n"
                                   "     3\t     5\t     2\t    12\tabcdefghijklmnopqrstuvwxyz01234\t\n"
                                   "     4\t     6\t     1\t    13\t            \tNull\n"
                                   "\n6 annomalies\n5 types\n\n");
}

// SetBug returns 1 when the place is held and 0 when there is no room for it. Refused calls still
// enter the total: 50 + 2 refused + 1 repeat = 53 anomalies, with 50 types.
TEST_F(BilanPersTest, TableKeepsFiftyPlacesAndCountsTheRest)
{
  for (int line = 1; line <= 50; ++line)
    EXPECT_EQ(bilan.SetBug(line, line, "f", "C"), 1) << line;
  EXPECT_EQ(bilan.SetBug(51, 51, "f", "C"), 0);
  EXPECT_EQ(bilan.SetBug(52, 52, "g", "C"), 0);
  // A place already held is still recorded when the table is full.
  EXPECT_EQ(bilan.SetBug(99, 50, "f", "C"), 1);

  const std::string text = ReportAfterDate();
  std::string rows;
  for (int i = 0; i < 50; ++i) {
    char row[128];
    // The last row, i = 49, is the place recorded again after the table was full, so it carries
    // reference 99 and a count of 2.
    std::snprintf(row, sizeof row, "%6d\t%6d\t%6d\t%6d\t           f\tC\n", i, i == 49 ? 99 : i + 1, i == 49 ? 2 : 1,
                  i + 1);
    rows += row;
  }
  EXPECT_EQ(text, kHeading + rows + "\n53 annomalies\n50 types\n\n");
}

TEST_F(BilanPersTest, RecordedTextsAreWrittenLiterallyNeverAsFormats)
{
  // Passed to printf as a format, these texts would read arguments that do not exist, and %n would
  // write through one. The eight-character file name also gets its usual four spaces of padding.
  bilan.SetBug(1, 1, "%s%n%p%d", "%n%s%x");
  EXPECT_EQ(ReportAfterDate(), kHeading + "     0\t     1\t     1\t     1\t    %s%n%p%d\t%n%s%x\n\n1 annomalie\n1 type\n\n");
}
