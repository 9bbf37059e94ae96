// Without a window system the clipboard's text stays within the process.
#include "platform/framework/WindowSystem.h"

#include <gtest/gtest.h>

namespace kuvtest {
namespace {

TEST(Clipboard, WithoutABackend_TextSetIsTextRead)
{
  ASSERT_EQ(platform::WindowSystem::Get(), nullptr);
  platform::SetClipboardText("12,5\t7");
  EXPECT_EQ(platform::GetClipboardText(), "12,5\t7");
  platform::SetClipboardText("");
  EXPECT_EQ(platform::GetClipboardText(), "");
}

}  // namespace
}  // namespace kuvtest
