// Entry of the palettes' OpenGL tests: a Qt application on the X server the tests run under (Xvfb with
// Mesa), the Qt backend, and the program's classes, services, tools and windows registered as
// app/main.cpp does.
#include "LeakCheckInMain.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "tools/RegisterTools.h"
#include "ui/startup/RegisterUi.h"

#include <QApplication>

#include <gtest/gtest.h>

// The D-Bus library the X platform plugin opens, the PDF renderer, Mesa's software renderer and the
// font configuration library keep buffers of their own; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libQt6Pdf.so\nleak:libdbus-1.so\nleak:swrast_dri.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Kept to the end of the process: closing the X connection unloads Mesa's driver.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  RegisterTools();
  RegisterUi();
  const int result = RUN_ALL_TESTS();
  platform::qt::UninstallBackend();
  kuvtest::CheckLeaksNow();
  return result;
}
