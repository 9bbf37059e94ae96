// Entry of the shell's GUI tests: a Qt application with the Qt graphics backend and window system,
// on the offscreen platform, and the program's classes and services registered.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"

#include <QApplication>

#include <gtest/gtest.h>

// The PDF renderer inside QtPdf keeps a few small blocks for good; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libQt6Pdf.so\n";
}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  const int result = RUN_ALL_TESTS();
  platform::qt::UninstallBackend();
  return result;
}
