// Saving a modal dialog's picture from inside its script, without running the event loop (which,
// while a scripted dialog is posed, hands the activation back and forth between the dialog and the
// document window).
#pragma once

#include "platform/framework/Modal.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kuvtest {

inline void SaveDialogPicture(platform::TWindow& window, const std::string& name)
{
  QWidget* widget = platform::qt::WidgetOf(window);
  ASSERT_NE(widget, nullptr) << name;
  const QImage shown = widget->grab().toImage();
  ASSERT_FALSE(shown.isNull()) << name;
  const std::filesystem::path out = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui" / "dialogs";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(shown.save(QString::fromStdString((out / name).string()))) << name;
}

// The next dialog's script, starting with saving its picture as test-output/ui/dialogs/<name>.
inline platform::ScriptedModalRunner::Script& ExpectDialogPictured(platform::ScriptedModalRunner& runner,
                                                                    const std::string& name)
{
  return runner.ExpectDialog().Inspect([name](platform::TWindow& w) { SaveDialogPicture(w, name); });
}

}  // namespace kuvtest
