// Entry of the OpenGL platform tests: an application object on the X server the tests run under
// (Xvfb with Mesa), and the Qt graphics backend installed, before the tests run.
#include "LeakCheckInMain.h"
#include "platform/qt/GraphicsBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

// The PDF renderer inside QtPdf keeps a few small blocks for good after a file it could not read, and
// the D-Bus library the X platform plugin opens for its windows keeps its connection buffer; they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libQt6Pdf.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Kept to the end of the process: closing the X connection unloads Mesa's driver, and what its
  // globals still hold would then be reported as leaks.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  platform::qt::InstallGraphicsBackend();
  const int result = RUN_ALL_TESTS();
  kuvtest::CheckLeaksNow();
  return result;
}
