// Entry of the OpenGL drawing tests: an application object on the X server the tests run under (Xvfb
// with Mesa), the Qt graphics backend and the drawing system, before the tests run.
#include "LeakCheckInMain.h"
#include "drawing/TDessinDevice.h"
#include "platform/qt/GraphicsBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

// The D-Bus library the X platform plugin opens keeps its connection buffer, the PDF renderer a few
// blocks, and Mesa's software renderer the vertex buffers of its feedback mode; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libQt6Pdf.so\nleak:libdbus-1.so\nleak:swrast_dri.so\n";
}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Kept to the end of the process: closing the X connection unloads Mesa's driver, and what its
  // globals still hold would then be reported as leaks.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  platform::qt::InstallGraphicsBackend();
  TDessinDevice::InitDessinSystem();
  const int result = RUN_ALL_TESTS();
  TDessinDevice::ReleaseDessinSystem();
  kuvtest::CheckLeaksNow();
  return result;
}
