// Entry of the tools' GUI tests: a Qt application on the offscreen platform, the Qt backend, and the
// program's classes, services and tools registered as app/main.cpp registers them.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "tools/RegisterTools.h"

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
  const int result = RUN_ALL_TESTS();
  platform::qt::UninstallBackend();
  return result;
}
