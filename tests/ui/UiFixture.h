// The program launched with one new plan document, a scripted user for the modal dialogs, and the
// pictures of windows saved under the build tree: what the palette, page and dialog tests start from.
#pragma once

#include "shell_qt/NewDocument.h"

#include "platform/framework/FileDialogs.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kuvtest {

// Saves what window shows as test-output/ui/<folder>/<name> under the build tree. The event loop runs
// first only when asked: while a dialog is posed modally, letting it run sets the program's windows
// fighting over which one is in front, so a dialog is drawn straight into its picture.
inline void SaveWindowPicture(platform::TWindow& window, const std::string& folder, const std::string& name,
                              bool pumpEvents = true)
{
  if (pumpEvents)
    QApplication::processEvents();
  QWidget* widget = platform::qt::WidgetOf(window);
  ASSERT_NE(widget, nullptr) << name;
  const QImage shown = widget->grab().toImage();
  ASSERT_FALSE(shown.isNull()) << name;
  const std::filesystem::path out = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui" / folder;
  std::filesystem::create_directories(out);
  EXPECT_TRUE(shown.save(QString::fromStdString((out / name).string()))) << name;
}

// The next dialog's script, starting with saving its picture as test-output/ui/dialogs/<name>.
inline platform::ScriptedModalRunner::Script& ExpectDialogPictured(platform::ScriptedModalRunner& runner,
                                                                    const std::string& name)
{
  return runner.ExpectDialog().Inspect(
      [name](platform::TWindow& window) { SaveWindowPicture(window, "dialogs", name, false); });
}

class UiTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    platform::SetModalRunner(&runner);
    doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
  }

  void TearDown() override
  {
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
  }

  static void SavePicture(platform::TWindow& window, const std::string& folder, const std::string& name)
  {
    SaveWindowPicture(window, folder, name);
  }

  // A dialog's picture, taken by the scripted user before its other steps.
  platform::ScriptedModalRunner::Script& ExpectDialogSaved(const std::string& name)
  {
    return ExpectDialogPictured(runner, name);
  }

  platform::ScriptedFileDialogs fileDialogs;
  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
  TKuvDoc* doc = nullptr;
};

}  // namespace kuvtest
