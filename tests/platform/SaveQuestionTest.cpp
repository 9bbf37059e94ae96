// The question asked before closing a changed document names the document in the program's own words.
#include "platform/framework/FrameworkText.h"

#include <gtest/gtest.h>

#include <string>

namespace kuvtest {
namespace {

// Answers a fixed text for the save question, nothing for anything else.
struct QuestionText : platform::FrameworkTextSupplier {
  explicit QuestionText(std::string text) : fText(std::move(text)) {}
  std::string GetText(platform::FrameworkText kind, std::int32_t, std::int32_t) override
  {
    return kind == platform::FrameworkText::SaveChanges ? fText : std::string();
  }
  std::string fText;
};

TEST(SaveQuestion, TheTitleTakesThePlaceOfItsMarkOrStandsAlone)
{
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : {Case{"Save \"^0\" before closing?", "Save \"Plan ^0\" before closing?"},
                        Case{"^0: save?", "Plan ^0: save?"}, Case{"Save the changes?", "Save the changes?"},
                        Case{"", "Plan ^0"}}) {
    QuestionText supplier(c.text);
    platform::FrameworkTextSupplier* old = platform::SetFrameworkTextSupplier(&supplier);
    EXPECT_EQ(platform::SaveChangesQuestion("Plan ^0"), c.expected) << c.text;
    platform::SetFrameworkTextSupplier(old);
  }
  platform::FrameworkTextSupplier* old = platform::SetFrameworkTextSupplier(nullptr);
  EXPECT_EQ(platform::SaveChangesQuestion("Plan 1"), "Plan 1") << "without the program's texts";
  platform::SetFrameworkTextSupplier(old);
}

}  // namespace
}  // namespace kuvtest
