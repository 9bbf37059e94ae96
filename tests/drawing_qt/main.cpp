// Entry of the drawing pixel tests: a Qt application and the Qt graphics backend, on the offscreen
// platform, and the drawing system started once.
#include "drawing/TDessinDevice.h"
#include "platform/qt/GraphicsBackend.h"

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
  TDessinDevice::InitDessinSystem();
  const int result = RUN_ALL_TESTS();
  TDessinDevice::ReleaseDessinSystem();
  return result;
}
