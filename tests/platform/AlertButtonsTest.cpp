// An alert's buttons come from its own resource, in item order; without one it has a single "OK".
#include "platform/framework/Modal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuvtest {
namespace {

TEST(AlertButtons, ResourceLinesGiveTheButtonsInItemOrder)
{
  struct Case {
    const char* text;
    std::vector<std::string> buttons;
  };
  for (const Case& c : {Case{"button \"Save\"\nbutton \"Don't Save\"\nbutton \"Cancel\"\n", {"Save", "Don't Save", "Cancel"}},
                        Case{"// a comment\nbutton \"Yes\"\nbutton \"No\"", {"Yes", "No"}},
                        Case{"button \"\"\nbutton \"Unclosed\nbuttons \"x\"\n", {"OK"}},
                        Case{"", {"OK"}}})
    EXPECT_EQ(platform::ParseAlertButtons(c.text), c.buttons) << c.text;
}

TEST(AlertButtons, TheGeneralAlertHasItsOwnAndAnUnknownAlertOneOK)
{
  EXPECT_EQ(platform::GetAlertButtons(1000), (std::vector<std::string>{"OK"}));
  EXPECT_EQ(platform::GetAlertButtons(4321), (std::vector<std::string>{"OK"}));
}

}  // namespace
}  // namespace kuvtest
