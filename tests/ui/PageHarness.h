// The preference page tests' fixture: the program launched on the offscreen window system with one
// new document, page commands sent as the menus send them, controls found on the shown page, and
// pages saved as pictures.
#pragma once

#include "../platform/ScriptedDialogServer.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/KuvDocFile.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Application.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "shell/TKuVView.h"
#include "ui/pages/PrefWindow.h"
#include "widgets/PictButton.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kuvtest {

class PageTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The preferences the pages change are written at quit: they go to a folder of the test's own.
    ASSERT_TRUE(folder.isValid());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(variable);
      saved.emplace_back(variable, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      setenv(variable, folder.path().toStdString().c_str(), 1);
    }
    platform::SetFileDialogs(&fileDialogs);
    platform::SetModalRunner(&runner);
    doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    // The launch installs the window system's dialogs; questions are answered from the script.
    dialogs = std::make_unique<ScriptedDialogServer>();
  }
  void TearDown() override
  {
    platform::input::SetModifiers(0);
    dialogs.reset();
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
    platform::SetFileDialogs(nullptr);
    for (const auto& [variable, value] : saved) {
      if (value)
        setenv(variable, value->c_str(), 1);
      else
        unsetenv(variable);
    }
  }

  // A menu command, sent to the document's drawing view as the menu bar sends it.
  void Command(platform::CommandNumber command)
  {
    if (doc != nullptr && doc->GetDrawingView() != nullptr)
      doc->GetDrawingView()->BecomeTarget();
    application.SetupTheMenus();
    application.RunProtected([&] { application.DispatchCommand(command); });
    application.ProcessPostedCommands();
    QApplication::processEvents();
  }

  platform::TWindow* Window(platform::IdentifierType id) const
  {
    return FindPrefWindow(id == kPrefWindowApp ? nullptr : doc, id);
  }
  platform::TView* Page(platform::IdentifierType window) const { return ShownPage(Window(window)); }
  // The page command a window shows now; 0 without a window or a page list.
  std::int32_t ShownCommand(platform::IdentifierType window) const
  {
    platform::TWindow* w = Window(window);
    auto* list = w != nullptr ? dynamic_cast<TKuVListPrefView*>(w->FindSubView('LPRF')) : nullptr;
    return list != nullptr ? list->GetCurrentPage() : 0;
  }
  template <class T>
  T* Control(platform::IdentifierType window, platform::IdentifierType id) const
  {
    platform::TView* page = Page(window);
    return page != nullptr ? dynamic_cast<T*>(page->FindSubView(id)) : nullptr;
  }

  // A click on a control of the shown page: a picture button runs its action, another control is hit.
  void PressOn(platform::IdentifierType window, platform::IdentifierType id)
  {
    platform::TView* control = Page(window) != nullptr ? Page(window)->FindSubView(id) : nullptr;
    ASSERT_NE(control, nullptr);
    if (auto* picture = dynamic_cast<TPictButton*>(control))
      picture->GetAction()(control);
    else if (auto* hit = dynamic_cast<platform::TControl*>(control))
      hit->SimulateHit();
  }

  // Writes a native document file whose database fill has made; false when it cannot be written.
  static bool WriteOtherDocument(const std::filesystem::path& path, const std::function<void(BaseDD&)>& fill)
  {
    BaseDD base;
    if (base.IBaseDD(nullptr, 0, 1) != 0)
      return false;
    fill(base);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    if (file.CreateFile() != 0 || file.OpenDataFork(platform::kWritePermission) != 0)
      return false;
    const bool written = WriteKuVDocument(&base, &file, false) == 0;
    return file.CloseFile() == 0 && written;
  }

  // Saves the whole page window as test-output/ui/pages/page-NNNNN.png.
  void SavePage(platform::IdentifierType window, std::int32_t command)
  {
    platform::TWindow* w = Window(window);
    ASSERT_NE(w, nullptr);
    w->Update();
    QApplication::processEvents();
    QWidget* widget = platform::qt::WidgetOf(*w);
    ASSERT_NE(widget, nullptr);
    const QImage shown = widget->window()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    const std::filesystem::path out = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui" / "pages";
    std::filesystem::create_directories(out);
    char name[32];
    std::snprintf(name, sizeof name, "page-%05d.png", static_cast<int>(command));
    EXPECT_TRUE(shown.save(QString::fromStdString((out / name).string()))) << name;
  }

  QTemporaryDir folder;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  std::unique_ptr<ScriptedDialogServer> dialogs;
  platform::ScriptedFileDialogs fileDialogs;
  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
  TKuvDoc* doc = nullptr;
};

}  // namespace kuvtest
