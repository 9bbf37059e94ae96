// Entry of the Qt platform tests: an application object for the widgets, fonts and painters, and the
// Qt graphics backend installed, before the tests run (under the offscreen platform plugin).
#include "platform/qt/GraphicsBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

// The PDF renderer inside QtPdf keeps a few small blocks for good after a file it could not read;
// they are not ours to free.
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
