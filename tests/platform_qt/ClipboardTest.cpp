// Clipboard text goes through the system clipboard on the Qt backend, in both directions.
#include "FrameworkFixture.h"

#include "platform/framework/WindowSystem.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kuvtest {
namespace {

TEST_F(FrameworkTest, ClipboardText_IsTheSystemClipboardsInBothDirections)
{
  platform::SetClipboardText("Mur \xC3\xA9pais 20 cm");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Mur \xC3\xA9pais 20 cm"));
  QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
  EXPECT_EQ(platform::GetClipboardText(), "from another program");
}

}  // namespace
}  // namespace kuvtest
