// Where the framework takes text in and shows it: description files and file names (UTF-8) become the
// program's single-byte form, and fields show it as UTF-16.
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/EditText.h"
#include "platform/framework/ViewDescription.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::ViewDescription;

// Returns a value, so it checks with EXPECT rather than ASSERT, which needs a void function; after
// a failed parse the caller goes on with whatever root holds.
ViewDescription Parsed(const char* text)
{
  ViewDescription root;
  EXPECT_EQ(platform::ParseViewDescription(text, root), 0) << text;
  return root;
}

TEST(TextEdges, DescriptionTextsAreHeldInTheStoredFormAndShownAsUnicode)
{
  // title "Fenêtre “A”", text "Façade…" and items "Ω" and "木", written in UTF-8 as the files are.
  ViewDescription root = Parsed("TEditText id='name' title=\"Fen\xC3\xAAtre \xE2\x80\x9C" "A\xE2\x80\x9D\" "
                                "text=\"Fa\xC3\xA7" "ade\xE2\x80\xA6\" item=\"\xCE\xA9\" item=\"\xE6\x9C\xA8\"\n");
  // The literals are split before "A" and "ade" because a hex escape takes in every hex digit that
  // follows it: "\x8Dade" would be one escape too large for a char.
  EXPECT_EQ(root.GetText("title"), "Fen\x90tre \xD2" "A\xD3");
  EXPECT_EQ(root.GetText("text"), "Fa\x8D" "ade\xC9");
  std::vector<const platform::DescriptionField*> items = root.FindAll("item");
  ASSERT_EQ(items.size(), 2u);
  // Both items shrink to one byte: the two UTF-8 bytes of Ω to 0xBD, the three of 木 to a question
  // mark.
  EXPECT_EQ(items[0]->atoms.at(0).text, "\xBD");
  EXPECT_EQ(items[1]->atoms.at(0).text, "?") << "a character outside the set";

  platform::TEditText field;
  // The field widens its text to UTF-16 (0x8D becomes U+00E7, 0xC9 becomes U+2026), while the
  // title stays in the single-byte form.
  field.ReadFields(root);
  EXPECT_EQ(field.GetText(), u"Fa\u00E7ade\u2026");
  EXPECT_EQ(field.GetTitle(), "Fen\x90tre \xD2" "A\xD3");
}

TEST(TextEdges, TypedCharactersOutsideTheSetShowAsQuestionMarks)
{
  struct Case {
    std::int32_t maxLength;
    std::u16string typed;
    std::u16string kept;
  };
  // Characters are replaced before the length is cut. U+1F4D0 takes two UTF-16 units but becomes a
  // single question mark, so with a limit of 3 both b and c still fit; the last row has four
  // storable letters and loses the fourth.
  for (const Case& c : {Case{255, u"Fa\u00E7ade \u201CA\u201D\u2026", u"Fa\u00E7ade \u201CA\u201D\u2026"},
                        Case{255, u"\u0141\u00F3d\u017A", u"?\u00F3d?"}, Case{255, u"a\U0001F4D0b", u"a?b"},
                        Case{3, u"\U0001F4D0bc", u"?bc"}, Case{3, u"\u00E9\u00E8\u00EA\u00EB", u"\u00E9\u00E8\u00EA"}}) {
    platform::TEditText field(platform::VPoint{0, 0}, platform::VPoint{20, 100}, c.maxLength);
    field.TextEditedByUser(c.typed);
    EXPECT_EQ(field.GetText(), c.kept);
  }
}

TEST(TextEdges, DocumentTitleIsTheFileNameInTheStoredForm)
{
  struct Case {
    const char* name;  // on disk, UTF-8
    const char* title;
  };
  for (const Case& c : {Case{"plan.kf01", "plan.kf01"}, Case{"fa\xC3\xA7" "ade \xC3\xBC" "ber.kf01", "fa\x8D" "ade \x9F" "ber.kf01"},
                        Case{"\xE6\x9C\xA8.kf01", "?.kf01"}}) {
    // Nothing is written at this path; the title is expected to come from the name alone, without
    // its folder.
    auto file = std::make_unique<platform::TFile>();
    file->Specify(std::filesystem::path("/tmp") / c.name);
    platform::TFileBasedDocument document(std::move(file), 0);
    EXPECT_EQ(document.GetTitle(), c.title) << c.name;
  }
}

}  // namespace
