// Typed printf-style formatting: conversions, argument checks and bounded output.
#include "foundation/FormatText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

template <class... Args>
std::string Format(const char* format, const Args&... args)
{
  char out[256];
  FormatText(out, sizeof out, format, args...);
  return out;
}

TEST(FormatText, ConversionsFollowPrintf)
{
  EXPECT_EQ(Format("%d items", 12), "12 items");
  EXPECT_EQ(Format("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042");
  EXPECT_EQ(Format("%+d %x %X %o", 7, 255, 255, 8), "+7 ff FF 10");
  EXPECT_EQ(Format("%c%c", 'O', 'K'), "OK");
  EXPECT_EQ(Format("%.1f MB", 2.25), "2.2 MB");
  EXPECT_EQ(Format("%8.3f|%e|%g", 3.14159, 1500.0, 0.5), "   3.142|1.500000e+03|0.5");
  EXPECT_EQ(Format("[%s] [%6s] [%-6s] [%.2s]", "abc", "abc", "abc", "abc"),
            "[abc] [   abc] [abc   ] [ab]");
  EXPECT_EQ(Format("%*d|%-*d|%.*s", 4, 7, 3, 7, 2, "xyz"), "   7|7  |xy");
  EXPECT_EQ(Format("100%% done"), "100% done");
}

// A precision bounds what is read of the text, which need not end with a zero.
TEST(FormatText, PrecisionReadsNoFurtherThanItsLength)
{
  const char slice[3] = {'a', 'b', 'c'};
  EXPECT_EQ(Format("[%.*s]", 3, slice), "[abc]");
  EXPECT_EQ(Format("[%.2s]", slice), "[ab]");
  EXPECT_EQ(Format("[%.9s]", "short"), "[short]");
}

// Every integer shows its own value whatever the length modifier the text uses, and an unsigned
// or negative value shows as the type it was passed as.
TEST(FormatText, IntegersKeepTheirTypeWhateverTheModifier)
{
  std::int16_t small = -3;
  std::int32_t negative = -1;
  std::uint32_t large = 4000000000u;
  std::int64_t wide = 5000000000;
  EXPECT_EQ(Format("%d %ld %hd", small, small, small), "-3 -3 -3");
  EXPECT_EQ(Format("%x %lx", negative, negative), "ffffffff ffffffff");
  EXPECT_EQ(Format("%hx", small), "fffd");
  EXPECT_EQ(Format("%d %ld %u", large, large, large), "4000000000 4000000000 4000000000");
  EXPECT_EQ(Format("%d %lld", wide, wide), "5000000000 5000000000");
  EXPECT_EQ(Format("%.1f %Lf", 3, 2), "3.0 2.000000");
}

// A text that does not match its arguments shows the conversion instead of reading memory.
TEST(FormatText, MismatchedOrMissingArgumentsShowTheConversion)
{
  struct Case {
    std::string got;
    const char* expected;
  };
  int value = 5;
  const Case cases[] = {
      {Format("%d and %d", 1), "1 and %d"},
      {Format("%s here"), "%s here"},
      {Format("%s file", 12), "%s file"},
      {Format("%d", "text"), "%d"},
      {Format("%d %s", 2.5, "x"), "%d x"},
      {Format("%c", 1.0), "%c"},
      {Format("count%n", &value), "count%n"},
      {Format("%s%n", "a"), "a%n"},
      {Format("%*d", "w", 3), "%*d"},
      {Format("%q?"), "%q?"},
      {Format("end %"), "end %"},
      {Format("%ld%"), "%ld%"},
      {Format("%p", 3), "%p"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(value, 5);
}

TEST(FormatText, OutputIsBoundedAndAnswersTheWholeLength)
{
  char out[8];
  EXPECT_EQ(FormatText(out, sizeof out, "%s-%d", "abcdef", 1234), 11u);
  EXPECT_STREQ(out, "abcdef-");
  EXPECT_EQ(FormatText(nullptr, 0, "%05d", 7), 5u);
  char one[1] = {'x'};
  EXPECT_EQ(FormatText(one, sizeof one, "abc"), 3u);
  EXPECT_STREQ(one, "");
  char wide[16];
  FormatText(wide, sizeof wide, "%9999d", 1);
  EXPECT_EQ(std::string(wide), std::string(15, ' '));
}

// Texts are Mac Roman, one byte per character: a cut keeps every character that fits, accents included
// (0x8E is "é", 0x9F "ü", 0xC9 the ellipsis; bytes that would be UTF-8 continuations are whole characters).
TEST(FormatText, CutsKeepEveryMacRomanCharacterThatFits)
{
  char out[6];
  FormatText(out, sizeof out, "%s", "ab\x8E\x9F\xC9\x8E");
  EXPECT_STREQ(out, "ab\x8E\x9F\xC9");
  FormatText(out, sizeof out, "%s!", "\x8E\x8E\x8E\x8E");
  EXPECT_STREQ(out, "\x8E\x8E\x8E\x8E!");

  struct Case {
    const char* text;
    std::size_t max;
    const char* expected;
  };
  const Case cases[] = {
      {"hello", 10, "hello"},
      {"hello", 3, "hel"},
      {"a\x8E\x8E", 2, "a\x8E"},
      {"\xC3\xA9", 1, "\xC3"},
      {"\xF0\x9F\x99\x82x", 3, "\xF0\x9F\x99"},
      {"\xC9", 0, ""},
  };
  for (const Case& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    CutText(text, c.max);
    EXPECT_STREQ(text, c.expected) << c.text << " cut at " << c.max;
  }
}

TEST(CopyText, CopiesThePrefixCutToTheBufferAndTerminatesIt)
{
  char out[5];
  CopyText(out, sizeof out, "abcdef", 3);
  EXPECT_STREQ(out, "abc");
  CopyText(out, sizeof out, "abcdef", 6);
  EXPECT_STREQ(out, "abcd");
  CopyText(out, sizeof out, nullptr, 0);
  EXPECT_STREQ(out, "");

  // A buffer of no bytes, or none at all, is left alone.
  out[0] = 'x';
  CopyText(out, 0, "abc", 3);
  EXPECT_EQ(out[0], 'x');
  CopyText(nullptr, 0, "abc", 3);
}

}  // namespace
