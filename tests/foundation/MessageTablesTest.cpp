// The message tables: their text form, line lookup, and the texts shipped in resources/STR.
#include "foundation/MessageTable.h"
#include "foundation/Messages.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

TEST(MessageTable, ParsesNumberedLinesAndLeavesGapsEmpty)
{
  MessageTableText table = ParseMessageTable(
      "// comment\r\n"
      "1\tFirst\r\n"
      "\n"
      "3\tThird\twith a tab\n"
      "  \t \n"
      "5\n"
      "7\t");
  ASSERT_EQ(table.lines.size(), 7u);
  EXPECT_EQ(table.lines[0], "First");
  EXPECT_EQ(table.lines[1], "");
  EXPECT_EQ(table.lines[2], "Third\twith a tab");
  EXPECT_EQ(table.lines[4], "");
  EXPECT_EQ(table.lines[6], "");
  EXPECT_TRUE(table.faultyLines.empty());
}

TEST(MessageTable, ReportsLinesThatDoNotFollowTheForm)
{
  struct Case {
    const char* line;
    bool faulty;
  };
  const Case cases[] = {
      {"4\tfine", false},         {"4 space instead of tab", true}, {"text without number", true},
      {"0\tline zero", true},     {"-2\tnegative", true},           {"32768\ttoo big", true},
      {"32767\tlargest", false},  {" 4\tleading blank", true},      {"+4\tsign", true},
  };
  for (const Case& c : cases) {
    std::string text = std::string("3\tbefore\n") + c.line + "\n";
    MessageTableText table = ParseMessageTable(text);
    EXPECT_EQ(table.faultyLines == std::vector<int>{2}, c.faulty) << c.line;
    EXPECT_EQ(table.lines.at(2), "before") << c.line;
  }
  MessageTableText out = ParseMessageTable("5\tfive\n5\tagain\n4\tbackwards\n6\tsix\n");
  EXPECT_EQ(out.faultyLines, (std::vector<int>{2, 3}));
  EXPECT_EQ(out.lines.size(), 6u);
  EXPECT_EQ(out.lines[4], "five");
}

TEST(ResSTR, LookupGivesLinesEmptyLineZeroAndAPlaceholderBeyondTheCount)
{
  ResSTR table(1, "1\tfirst\n2\tsecond\n500\tlast\n");
  ASSERT_EQ(table.GetNbMax(), 500);
  char out[kMessageLineSize];
  EXPECT_STREQ(table.Line(1, out), "first");
  EXPECT_STREQ(table.Line(500, out), "last");
  EXPECT_STREQ(table.Line(3, out), "");
  EXPECT_STREQ(table.Line(0, out), "");
  EXPECT_STREQ(table.Line(501, out), "Undefined Message");
  EXPECT_STREQ(table.Line(65535, out), "Undefined Message");

  ResSTR missing(-7);
  EXPECT_EQ(missing.GetNbMax(), 0);
  EXPECT_STREQ(missing.Line(1, out), "Undefined Message");
  EXPECT_STREQ(missing.Line(0, out), "");
}

TEST(ResSTR, LongLinesAreCutTo255Characters)
{
  static const std::string text = "1\t" + std::string(300, 'x') + "\n";
  ResSTR table(1, text);
  char out[kMessageLineSize];
  EXPECT_EQ(std::string(table.Line(1, out)), std::string(255, 'x'));
}

// Table files are UTF-8; a line comes out in the stored single-byte form, cut by characters, not bytes.
TEST(ResSTR, Utf8LinesComeOutAsMacRomanCutByCharacters)
{
  std::string accents;
  for (int i = 0; i < 300; ++i)
    accents += "\xC3\xA9";
  static const std::string text = "1\tFen\xC3\xAAtre \xE2\x80\x9C" "A\xE2\x80\x9D\xE2\x80\xA6 \xE6\x9C\xA8\n2\t" + accents + "\n";
  ResSTR table(1, text);
  char out[kMessageLineSize];
  EXPECT_STREQ(table.Line(1, out), "Fen\x90tre \xD2" "A\xD3\xC9 ?");
  EXPECT_EQ(std::string(table.Line(2, out)), std::string(255, '\x8E'));
}

TEST(Messages, GlobalLookupWorksWithAndWithoutLoadedTables)
{
  FreeMessageTables();
  EXPECT_STREQ(GetKuvMessage(160), "Undefined Message");
  EXPECT_STREQ(GetKuvMessage(0), "");
  EXPECT_EQ(GetKuvNbFoncMessage(), 0);

  LoadMessageTables();
  ASSERT_NE(gMess, nullptr);
  ASSERT_GT(gMess->GetNbMax(), 0);
  EXPECT_STREQ(GetKuvMessage(175), "Tool cancelled.");
  EXPECT_STREQ(GetKuvMessage(0), "");
  EXPECT_STREQ(GetKuvMessage(static_cast<std::int16_t>(gMess->GetNbMax() + 1)), "Undefined Message");
  EXPECT_GT(GetKuvNbFoncMessage(), 0);
  EXPECT_STREQ(GetKuvFoncMessage(0), "");
}

// The tables as shipped: every line must follow the text form and fit a 255-character line.
class ShippedTable : public testing::TestWithParam<int> {};

TEST_P(ShippedTable, FollowsTheFormAndHoldsPlainAsciiLines)
{
  auto text = platform::GetTextResource(platform::FourCC("STR#"), GetParam());
  ASSERT_TRUE(text);
  MessageTableText table = ParseMessageTable(*text);
  EXPECT_TRUE(table.faultyLines.empty()) << "first faulty line " << table.faultyLines.front();
  ASSERT_FALSE(table.lines.empty());
  for (std::size_t i = 0; i < table.lines.size(); ++i) {
    std::string_view line = table.lines[i];
    EXPECT_LE(line.size(), 255u) << "line " << i + 1;
    for (char c : line)
      EXPECT_TRUE(c == '\t' || (c >= ' ' && c <= '~')) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(MessageTables, ShippedTable, testing::Values(1999, 2000));

// The conversions of a message text, one letter per argument: 'd' integer, 'f' real, 's' text.
// Answers "!" when the text holds a conversion outside the allowed kinds (length modifiers, '*',
// %n, %p and the like), so a stray conversion never matches an expected signature.
std::string Signature(std::string_view text)
{
  std::string kinds;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%')
      continue;
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    while (j < text.size() && std::strchr("-+ #0", text[j]))
      ++j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9')
      ++j;
    if (j < text.size() && text[j] == '.')
      for (++j; j < text.size() && text[j] >= '0' && text[j] <= '9';)
        ++j;
    if (j >= text.size())
      return "!";
    char c = text[j];
    if (std::strchr("dixXuc", c))
      kinds += 'd';
    else if (std::strchr("feEgG", c))
      kinds += 'f';
    else if (c == 's')
      kinds += 's';
    else
      return "!";
    i = j;
  }
  return kinds;
}

TEST(ShippedMessages, ConversionsMatchWhatCallersPass)
{
  // The arguments each caller passes; every other general message takes none.
  const std::map<int, std::string> arguments = {
      {13, "d"},          // drawing number
      {26, "s"},          // full path of a missing library file
      {124, "d"},         // number of a new document
      {125, "s"},         // the reason of a failure, in words
      {177, "ss"},        // a refused drawing: its name, the reason
      {148, "ffs"},       // memory needed, largest free block (MB), details
      {150, "dd"},        // elements of a run, its result code
      {160, "s"},         // a command's prompt
      {161, "s"},         // a command's name
      {162, "dddd"},      // elements, their bytes, selected elements, their bytes
      {165, "ddsssss"},   // elements computed, elements of the document, five durations
      {232, "d"},         // layer number
      {236, "d"},         // drawing number
      {327, "dd"},        // elements cut, elements tried
      {328, "d"},         // elements cut
      {330, "dddddddddddd"},  // twelve element counts
      {430, "s"},         // the name of the file an export would replace
      {470, "dd"},        // elements fed, elements of the run
      {471, "dd"},        // groups classified, groups of the run
      {480, "s"},         // a typed text that gives no number
      {481, "sss"},       // a typed text out of the limits, the two limits
      {483, "d"},         // element records kept unread
      {485, "ss"},        // a typed text below a strict minimum, that minimum
      {486, "ss"},        // a typed text below a minimum, that minimum
      {487, "sss"},       // a typed text out of a strict minimum and a maximum, the two limits
      {488, "ss"},        // a typed text above a maximum, that maximum
      {489, "s"},         // a typed text past a limit beyond any real size
      {490, "s"},         // a symbol that could not be converted
      {491, "ds"},        // records an import left out, the import log's path
      {492, "s"},         // the import log's path
      {522, "s"},         // the title of the document to revert
      {526, "d"},         // elements pasted
      {570, "sd"},        // a reference left as it was: its library, its drawing
      {571, "d"},         // drawing references recomputed
      {572, "dd"},        // drawing references recomputed, those left as they were
      {573, "sd"},
      {574, "sd"},
      {575, "sd"},
      {576, "sd"},
      {577, "sd"},
      {578, "d"},         // references left as they were and not named
      {579, "d"},         // a library entry without a name
  };
  auto text = platform::GetTextResource(platform::FourCC("STR#"), 1999);
  ASSERT_TRUE(text);
  MessageTableText table = ParseMessageTable(*text);
  for (std::size_t i = 0; i < table.lines.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    auto expected = arguments.find(n);
    if (expected == arguments.end()) {
      // Shown as they stand (titles, menu items, names): not even "%%" may appear.
      EXPECT_EQ(table.lines[i].find('%'), std::string_view::npos) << "message " << n;
    } else {
      EXPECT_EQ(Signature(table.lines[i]), expected->second) << "message " << n;
    }
  }
}

TEST(ShippedMessages, SignatureCatchesStrayConversions)
{
  EXPECT_EQ(Signature("%d of %5.1f in %-8s, 100%%"), "dfs");
  EXPECT_EQ(Signature("%ld"), "!");
  EXPECT_EQ(Signature("%*d"), "!");
  EXPECT_EQ(Signature("%s%n"), "!");
  EXPECT_EQ(Signature("%p"), "!");
  EXPECT_EQ(Signature("ends with %"), "!");
}

// Every prompt line is found by the scan pattern tools build from its command and step.
TEST(ShippedPrompts, EveryLineMatchesItsScanPatternOnce)
{
  auto text = platform::GetTextResource(platform::FourCC("STR#"), 2000);
  ASSERT_TRUE(text);
  MessageTableText table = ParseMessageTable(*text);
  std::set<std::pair<long, int>> seen;
  for (std::size_t i = 0; i < table.lines.size(); ++i) {
    std::string line(table.lines[i]);
    if (line.empty())
      continue;
    long command = 0;
    int step = -1;
    int consumed = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld : %d :%n", &command, &step, &consumed), 2) << line;
    EXPECT_GT(command, 0) << line;
    EXPECT_GE(step, 0) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;

    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%ld : %d : %%s", command, step);
    char word[256];
    EXPECT_EQ(std::sscanf(line.c_str(), pattern, word), 1) << line;
    EXPECT_EQ(line.compare(0, static_cast<std::size_t>(consumed) + 1,
                           std::to_string(command) + " : " + std::to_string(step) + " : "),
              0)
        << "the prompt starts after \" : \" and a blank: " << line;
    EXPECT_TRUE(seen.insert({command, step}).second) << "a second line for " << line;
  }
  EXPECT_TRUE(seen.count({1024, 0}));
  EXPECT_TRUE(seen.count({1024, 3}));
  EXPECT_TRUE(table.lines.back().empty()) << "a scan of lines 0 to count - 1 would miss the last prompt";
}

}  // namespace
