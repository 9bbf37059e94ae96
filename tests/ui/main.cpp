// Entry of the palette, page and dialog tests: a Qt application on the offscreen platform, the Qt
// backend, and the program's classes, services, tools and windows registered as app/main.cpp does.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "tools/RegisterTools.h"
#include "ui/startup/RegisterUi.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  RegisterTools();
  RegisterUi();
  const int result = RUN_ALL_TESTS();
  platform::qt::UninstallBackend();
  return result;
}
