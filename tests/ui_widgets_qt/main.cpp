// Entry of the widget tests on Qt: an application object and the Qt graphics backend, on the
// offscreen platform, before the tests run.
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
  return RUN_ALL_TESTS();
}
