// UTF-8 and UTF-16 conversions of description texts and field texts.
#include "platform/system/Utf.h"

#include <gtest/gtest.h>

namespace {

using platform::Utf16ToUtf8;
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

}  // namespace
