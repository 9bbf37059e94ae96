// The font table over a fixed list of installed fonts, text faces, colour numbers and the fixed-field text helpers.
#include "foundation/Fontes.h"

#include "foundation/EValue.h"
#include "platform/FontListBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Longer than the 63 characters a table entry keeps, so that the cut can be seen.
const std::string kLongName(80, 'L');

std::vector<std::string> TwoFonts()
{
  // The second name has the two-character prefix that the table strips from a name starting with
  // '<'.
  return {"Helvetica", "<1Symbol"};
}

std::vector<std::string> ManyFonts()
{
  // The empty name sits in the middle, so the fonts after it move up: "Times" is fourth here but
  // third in the table.
  return {"Courier", "", kLongName, "Times"};
}

// "Noto Sans Carian" and "Noto Sans Georgian" share a home number.
std::vector<std::string> CollidingFonts()
{
  return {"Courier", "Noto Sans Georgian", "Noto Sans Carian", "Times"};
}

using FontList = FontListBackend;

}  // namespace

TEST(FontTable, EntriesHoldNameAndStableNumber)
{
  // The font list has to be in place before Init, which takes the table's names from it.
  FontList list(TwoFonts);
  Fontes table;
  EXPECT_EQ(table.Init(), 0);
  ASSERT_EQ(table.GetNbFontes(), 2);

  std::int16_t number = 0, type = -1;
  char name[Fontes::kNameSize];
  EXPECT_EQ(table.Get(1, &number, &type, name, sizeof name), 0);
  EXPECT_STREQ(name, "Helvetica");
  // Numbers of real fonts are above 0, because 0 is what the lookups hand out when there is no
  // font.
  EXPECT_GT(number, 0);
  EXPECT_EQ(type, 0);

  char entry[Fontes::kEntrySize];
  EXPECT_EQ(table.Get(1, entry, sizeof entry), 0);
  // The text form of an entry is the name, a carriage return, the number in parentheses and the
  // type in brackets.
  EXPECT_EQ(std::string(entry), "Helvetica\r(" + std::to_string(number) + ")[0]");

  // Text styles keep the number, so another table built later gives the same one.
  Fontes again;
  again.Init();
  std::int16_t sameNumber = 0;
  EXPECT_EQ(again.NameToRef("Helvetica", &sameNumber), 0);
  EXPECT_EQ(sameNumber, number);
}

TEST(FontTable, IndexNameAndNumberLookups)
{
  FontList list(TwoFonts);
  Fontes table;
  table.Init();
  char name[Fontes::kNameSize] = "x";
  std::int16_t number = -1;

  EXPECT_EQ(table.IndToName(2, name, sizeof name), 0);
  EXPECT_STREQ(name, "Symbol") << "a leading '<' and the character after it are dropped";
  // An index outside the table is not an error here: the call answers 0 and hands back an empty
  // name, or the number 0 from IndToRef. Lookups by name or number answer 1 when nothing matches.
  EXPECT_EQ(table.IndToName(0, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(table.IndToRef(3, &number), 0);
  EXPECT_EQ(number, 0);

  std::int16_t symbol = 0;
  EXPECT_EQ(table.NameToRef("Symbol", &symbol), 0);
  EXPECT_EQ(table.IndToRef(2, &number), 0);
  EXPECT_EQ(number, symbol);

  EShort index;
  EXPECT_EQ(table.NameToInd("Symbol", &index), 0);
  EXPECT_EQ(std::int16_t(index), 2);
  EXPECT_EQ(table.RefToInd(symbol, &index), 0);
  EXPECT_EQ(std::int16_t(index), 2);

  EXPECT_EQ(table.NameToInd("helvetica", &index), 1) << "letter case counts";
  EXPECT_EQ(std::int16_t(index), 0);
  // The table holds the stripped name "Symbol", so the installed form with its prefix is not
  // found.
  EXPECT_EQ(table.NameToRef("<1Symbol", &number), 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(table.RefToInd(0, &index), 1);
}

// A style keeps its font's number: each number must bring back the font it was taken from.
TEST(FontTable, EveryFontsNumberBringsBackThatFont)
{
  FontList list(CollidingFonts);
  Fontes table;
  table.Init();
  ASSERT_EQ(table.GetNbFontes(), 4);
  // Two of these fonts compete for one number, so the table must give one of them another. Going
  // from index to number and back would otherwise return the same index for both.
  for (std::int16_t i = 1; i <= 4; ++i) {
    std::int16_t number = 0;
    ASSERT_EQ(table.IndToRef(i, &number), 0);
    EShort index;
    EXPECT_EQ(table.RefToInd(number, &index), 0);
    EXPECT_EQ(std::int16_t(index), i) << "font " << i << ", number " << number;
  }
}

TEST(FontTable, EveryQueryFailsBeforeTheTableIsBuilt)
{
  Fontes table;
  char name[Fontes::kNameSize] = "x";
  // The results start with values other than 0 or empty, so the checks show that a failing query
  // also resets what it hands back.
  std::int16_t number = -1;
  EShort index(5);
  EXPECT_EQ(table.Get(1, name, sizeof name), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(table.GetIndName(1, name, sizeof name), 1);
  EXPECT_EQ(table.GetReference(1, &number), 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(table.IndToName(1, name, sizeof name), 1);
  EXPECT_EQ(table.IndToRef(1, &number), 1);
  EXPECT_EQ(table.NameToRef("Helvetica", &number), 1);
  EXPECT_EQ(table.NameToInd("Helvetica", &index), 1);
  EXPECT_EQ(std::int16_t(index), 0);
  EXPECT_EQ(table.RefToInd(1, &index), 1);
  EXPECT_EQ(table.GetFontesSysteme(), 1);
  EXPECT_EQ(table.GenerateNamesListe(), 1);
}

TEST(FontTable, NoInstalledFontsGivesAnEmptyTable)
{
  // This case needs a run without a graphics backend, and stops at once if another test has left
  // one installed.
  ASSERT_EQ(platform::GetGraphicsBackend(), nullptr);
  Fontes table;
  EXPECT_EQ(table.Init(), 0);
  EXPECT_FALSE(table.IsUnavailable());
  EXPECT_EQ(table.GetNbFontes(), 0);
  EXPECT_EQ(table.GenerateNamesListe(), 1);
  std::int16_t number = -1;
  // An empty table still counts as built: IndToRef answers 0, where it answers 1 before Init.
  EXPECT_EQ(table.IndToRef(1, &number), 0);
  EXPECT_EQ(number, 0);
}

TEST(FontTable, LongNamesAreCutAndEmptyNamesSkipped)
{
  FontList list(ManyFonts);
  Fontes table;
  table.Init();
  ASSERT_EQ(table.GetNbFontes(), 3);
  char name[Fontes::kNameSize];
  table.IndToName(2, name, sizeof name);
  EXPECT_EQ(std::string(name), std::string(63, 'L'));

  // Four bytes leave room for three letters and the terminator, so "Times" comes back as "Tim" and
  // the call still succeeds.
  char small[4] = "xyz";
  EXPECT_EQ(table.IndToName(3, small, sizeof small), 0);
  EXPECT_STREQ(small, "Tim") << "a short buffer gets what fits, terminated";
}

TEST(TextFace, OnlyTheSevenFaceBitsPass)
{
  EXPECT_EQ(ToStyleTexteSysteme(0x7F), 0x7F);
  EXPECT_EQ(ToStyleTexteSysteme(0x80), 0);
  EXPECT_EQ(ToStyleTexteSysteme(0), 0);
  // As a 16-bit value 0xFF05 is negative. The sign and the high byte must drop out and leave bits
  // 0 and 2.
  EXPECT_EQ(ToStyleTexteSysteme(static_cast<std::int16_t>(0xFF05)), 0x05);
}

// Entries of colour table 8: 0 is white, 43 is CCCCCC, 215 is black.
TEST(ColourNumbers, GoThroughTheRegisteredMap)
{
  SetColorNumberMap(nullptr);
  EXPECT_EQ(ColorFromClut(7), 0xFFFFFFu) << "without a map every number takes entry 0";

  // Entries not set below stay 0 and so lead to white, which is why number 255 gives FFFFFF.
  // Numbers 256 and -1 lie outside the map and answer 0.
  std::uint8_t map[256] = {};
  map[0] = 215;
  map[7] = 43;
  SetColorNumberMap(map);
  struct Case {
    std::int16_t n;
    std::uint32_t colour;
  };
  for (const Case& c : {Case{0, 0x000000}, Case{7, 0xCCCCCC}, Case{255, 0xFFFFFF}, Case{256, 0}, Case{-1, 0}})
    EXPECT_EQ(ColorFromClut(c.n), c.colour) << c.n;
  // The map is a local array, so it is unregistered before it goes out of scope.
  SetColorNumberMap(nullptr);
}

TEST(FixedTextFields, CompleterChaineFillsOrCuts)
{
  struct Case {
    const char* text;
    std::int32_t size;
    std::vector<char> expected;
  };
  // The size includes the final terminator. In 8 bytes "abc" keeps its own terminator, then come
  // three blanks and a closing 0. In 3 bytes it is cut to "ab".
  const Case cases[] = {
      {"abc", 8, {'a', 'b', 'c', 0, ' ', ' ', ' ', 0}},
      {"abc", 4, {'a', 'b', 'c', 0}},
      {"abc", 3, {'a', 'b', 0}},
      {"abcdef", 1, {0}},
  };
  for (const Case& c : cases) {
    // The byte after the field shows any write beyond it.
    std::vector<char> buffer(32, '#');
    std::strcpy(buffer.data(), c.text);
    // Taken after the copy, since a text longer than the field already covers this byte: with
    // "abcdef" in a field of 1 it is 'b', not '#'.
    char after = buffer[std::size_t(c.size)];
    // The result is the length of the text before any cut, so "abcdef" in one byte still answers
    // 6.
    EXPECT_EQ(CompleterChaine(buffer.data(), c.size, ' '), std::int32_t(std::strlen(c.text))) << c.text << c.size;
    std::vector<char> field(buffer.begin(), buffer.begin() + c.size);
    EXPECT_EQ(field, c.expected) << c.text << " in " << c.size;
    EXPECT_EQ(buffer[std::size_t(c.size)], after) << "nothing written past the field";
  }
}

TEST(FixedTextFields, ReplaceCharacters)
{
  char text[] = "a:b:c";
  RemplacerCaract(text, ':', '/');
  EXPECT_STREQ(text, "a/b/c");
  // A null text is accepted and nothing happens.
  RemplacerCaract(nullptr, ':', '/');
}

TEST(TextLines, CountAndEnds)
{
  EXPECT_EQ(GetNbLigne(nullptr), 0);
  EXPECT_EQ(GetNbLigne("one line"), 1);
  // A carriage return at the end opens one more, empty line. A null text has no lines, while a
  // text without any return has one.
  EXPECT_EQ(GetNbLigne("one line\r"), 2);
  EXPECT_EQ(GetNbLigne("a\rb\rc"), 3);

  std::int16_t ends[4] = {-1, -1, -1, -1};
  // Despite the name, the numbers stored are where lines end: the returns at 2, 6 and 7, then the
  // text's length 9 for the last line.
  EXPECT_EQ(GetLigneStarts("ab\rcde\r\rf", 4, ends), 4);
  EXPECT_EQ(ends[0], 2);
  EXPECT_EQ(ends[1], 6);
  EXPECT_EQ(ends[2], 7);
  EXPECT_EQ(ends[3], 9);
  std::int16_t two[2] = {-1, -1};
  // The second argument caps the lines handled: the third line is left out and the result is 2.
  EXPECT_EQ(GetLigneStarts("a\rb\rc", 2, two), 2);
  EXPECT_EQ(two[1], 3);
  // With no array to fill, the call just counts the lines, up to the given 5.
  EXPECT_EQ(GetLigneStarts("a\rb", 5, nullptr), 2);
}

TEST(TextLines, EndsBeyondSixteenBitsAreRefused)
{
  std::string text(40000, 'x');
  // The first line ends at 10, but the second ends at 40000, above the 32767 that a 16-bit end can
  // hold. Asking for both lines fails before anything is stored, while asking for one does not
  // touch the second end.
  text[10] = '\r';
  std::int16_t ends[3] = {-1, -1, -1};
  EXPECT_EQ(GetLigneStarts(text.c_str(), 3, ends), -1);
  EXPECT_EQ(ends[0], -1) << "nothing is stored";
  EXPECT_EQ(GetLigneStarts(text.c_str(), 1, ends), 1) << "the first line alone fits";
  EXPECT_EQ(ends[0], 10);
}
