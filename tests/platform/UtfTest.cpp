// Conversions between resource UTF-8, stored Mac Roman and the UTF-16 of the screen and the keyboard.
#include "platform/system/Utf.h"

#include <gtest/gtest.h>

namespace {

using platform::IsMacRomanText;
using platform::MacRomanToUtf16;
using platform::Utf16ToMacRoman;
using platform::Utf16ToUtf8;
using platform::Utf8ToMacRoman;
using platform::Utf8ToUtf16;

TEST(Utf, WellFormedTexts_ConvertBothWays)
{
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  for (const Case& c : {Case{"", u""}, Case{"Wall 20 cm", u"Wall 20 cm"}, Case{"Fen\xC3\xAAtre", u"Fen\u00EAtre"},
                        Case{"\xE2\x82\xAC 5", u"\u20AC 5"}, Case{"\xF0\x9F\x93\x90", u"\U0001F4D0"}}) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf, MalformedSequences_BecomeReplacementCharacters)
{
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  for (const Case& c : {Case{"a\xC3", u"a\uFFFD"}, Case{"\xE2\x82", u"\uFFFD\uFFFD"}, Case{"\xFF" "b", u"\uFFFDb"},
                        Case{"\xC3(", u"\uFFFD("}, Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}})
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "a lone surrogate";
}

// Every byte is a character of its own, and no two bytes share one: all 256 come back unchanged.
TEST(MacRoman, EveryByte_ComesBackFromItsCharacter)
{
  std::string all;
  for (int byte = 0; byte < 256; ++byte)
    all.push_back(static_cast<char>(byte));
  std::u16string shown = MacRomanToUtf16(all);
  ASSERT_EQ(shown.size(), 256u);
  EXPECT_TRUE(IsMacRomanText(shown));
  EXPECT_EQ(Utf16ToMacRoman(shown), all);
}

TEST(MacRoman, BytesOfTheUpperHalf_ShowTheirCharacters)
{
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  for (const Case& c : {Case{0x41, u'A'}, Case{0x0D, u'\r'}, Case{0x80, u'\u00C4'}, Case{0x8E, u'\u00E9'},
                        Case{0x9F, u'\u00FC'}, Case{0xA7, u'\u00DF'}, Case{0xBF, u'\u00F8'}, Case{0xAF, u'\u00D8'},
                        Case{0xC3, u'\u221A'}, Case{0xC4, u'\u0192'}, Case{0xC9, u'\u2026'}, Case{0xCA, u'\u00A0'},
                        Case{0xD2, u'\u201C'}, Case{0xD3, u'\u201D'}, Case{0xD4, u'\u2018'}, Case{0xD5, u'\u2019'},
                        Case{0xDB, u'\u20AC'}, Case{0xE1, u'\u00B7'}, Case{0xF0, u'\uF8FF'}, Case{0xFF, u'\u02C7'}}) {
    std::string stored(1, static_cast<char>(c.byte));
    EXPECT_EQ(MacRomanToUtf16(stored), std::u16string(1, c.character)) << int(c.byte);
    EXPECT_EQ(Utf16ToMacRoman(std::u16string(1, c.character)), stored) << int(c.byte);
  }
}

// Converted one after the other into the same buffer, each text comes out whole and alone: nothing of
// a longer text before it is left at the end of a shorter one.
TEST(MacRoman, TextsConvertedIntoOneBuffer_EachComesOutAlone)
{
  struct Case {
    std::string stored;
    std::u16string shown;
  };
  std::u16string buffer;
  for (const Case& c : {Case{"Kitchen 12.50 m\xA7", u"Kitchen 12.50 m\u00DF"}, Case{"Room", u"Room"}, Case{"", u""},
                        Case{"\x8Et\x8E", u"\u00E9t\u00E9"}}) {
    platform::MacRomanToUtf16(c.stored, buffer);
    EXPECT_EQ(buffer, c.shown) << c.stored;
  }
}

// A character the stored form cannot hold is typed as '?', one per character, surrogate pairs included.
TEST(MacRoman, CharactersOutsideTheSet_BecomeOneQuestionMarkEach)
{
  struct Case {
    std::u16string typed;
    std::string stored;
  };
  for (const Case& c : {Case{u"", ""}, Case{u"\u00E9t\u00E9", "\x8Et\x8E"}, Case{u"\u0142\u00F3d\u017A", "?\x97" "d?"},
                        Case{u"\u6728\u9020", "??"}, Case{u"a\U0001F4D0b", "a?b"}, Case{{char16_t(0xD800), u'x'}, "?x"},
                        Case{{u'x', char16_t(0xDC00)}, "x?"}, Case{u"\u00A4", "?"}, Case{u"?", "?"}}) {
    EXPECT_EQ(Utf16ToMacRoman(c.typed), c.stored);
    EXPECT_EQ(IsMacRomanText(c.typed), MacRomanToUtf16(c.stored) == c.typed);
  }
}

TEST(MacRoman, ResourceTexts_TakeTheStoredForm)
{
  EXPECT_EQ(Utf8ToMacRoman("Fen\xC3\xAAtre \xE2\x80\xA6"), "Fen\x90tre \xC9");
  EXPECT_EQ(Utf8ToMacRoman("\xE2\x82"), "??") << "malformed UTF-8";
}

}  // namespace
