// The Qt edge of the program's single-byte text: shown through Qt as the characters it stands for, and
// the machine's font names, offered only when the stored form can spell them, each with its own number.
#include "platform/graphics/Text.h"
#include "platform/qt/QtPeers.h"
#include "platform/system/Utf.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(QtTextEncoding, ProgramTextsShowTheCharactersOfTheirMacRomanBytes)
{
  struct Case {
    std::string stored;
    std::u16string shown;
  };
  for (const Case& c : {Case{"", u""}, Case{"Layer 1", u"Layer 1"}, Case{"Fa\x8D" "ade\xC9", u"Fa\u00E7ade\u2026"},
                        Case{"\xC3 \xD2" "A\xD3 \xD4\xD5", u"\u221A \u201CA\u201D \u2018\u2019"}, Case{"\x9F\xA7\xBF", u"\u00FC\u00DF\u00F8"}}) {
    EXPECT_EQ(platform::qt::ToQString(c.stored), QString::fromStdU16String(c.shown));
    EXPECT_EQ(platform::qt::FromQString(platform::qt::ToQString(c.stored)), c.shown);
  }
}

TEST(QtTextEncoding, InstalledFontNamesAreStoredFormsOfRealFamilies)
{
  std::vector<std::string> names = platform::InstalledFontNames();
  ASSERT_FALSE(names.empty());
  const QStringList families = QFontDatabase::families();
  for (const std::string& name : names)
    EXPECT_TRUE(families.contains(QString::fromStdU16String(platform::MacRomanToUtf16(name)))) << name;
}

TEST(QtTextEncoding, InstalledFontsHaveUniqueNumbers)
{
  std::vector<std::string> names = platform::InstalledFontNames();
  std::vector<std::int16_t> numbers = platform::FontNumbers(names);
  std::set<std::int16_t> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(distinct.count(0), 0u);
}

}  // namespace
