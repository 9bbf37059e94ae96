// What the dialog tests share: the bytes a record writes, its name, whether a control shows, and
// saving a modal dialog's picture from inside its script, without running the event loop (which,
// while a scripted dialog is posed, hands the activation back and forth between the dialog and the
// document window).
#pragma once

#include "foundation/Liste.h"
#include "foundation/StreamBytes.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kuvtest {

// The bytes record writes to a file: Cancel must leave them identical.
template <class R>
streambytes::Bytes BytesOf(R& record)
{
  return streambytes::Written([&](TKuvFile* f) { return record.Write(f); });
}

inline std::string NameOf(ElemListe& record)
{
  char name[256] = {};
  record.GetName(name);
  return name;
}

inline bool Shown(platform::TWindow& w, platform::IdentifierType id)
{
  platform::TView* view = w.FindSubView(id);
  return view != nullptr && view->IsShown();
}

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
