// The Qt edge of the program's single-byte text: shown through Qt as the characters it stands for, and
// the machine's font names, offered only when the stored form can spell them, each with its own number.
#include "FrameworkFixture.h"

#include "platform/framework/EditText.h"
#include "platform/framework/ViewServer.h"
#include "platform/graphics/Text.h"
#include "platform/qt/QtPeers.h"
#include "platform/system/Utf.h"

#include <QFontDatabase>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace {

using kuvtest::FrameworkTest;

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

// A described field's title comes from a UTF-8 file; what the user types is shown as it will be stored.
TEST_F(FrameworkTest, EditFieldShowsTypedTextAsItWillBeStored)
{
  platform::TWindow* window = platform::TViewServer::NewWindowFromText(
      "TWindow size=60,200 title=\"Fen\xC3\xAAtre\"\n{\n  TEditText id='name' loc=10,10 size=22,120 text=\"\xC3\xA9t\xC3\xA9\"\n}\n", nullptr);
  ASSERT_NE(window, nullptr);
  window->Open();
  EXPECT_EQ(window->GetTitle(), "Fen\x90tre");
  auto* field = dynamic_cast<platform::TEditText*>(window->FindSubView('name'));
  auto* line = dynamic_cast<QLineEdit*>(platform::qt::WidgetOf(*field)->GetNativeEditor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QString::fromStdU16String(u"\u00E9t\u00E9"));

  line->setText(QString::fromStdU16String(u"\u0141\u00F3d\u017A \u2026"));
  emit line->textEdited(line->text());
  EXPECT_EQ(field->GetText(), u"?\u00F3d? \u2026");
  EXPECT_EQ(line->text(), QString::fromStdU16String(u"?\u00F3d? \u2026"));
}

}  // namespace
