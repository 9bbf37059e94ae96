// Entry of the OpenGL platform tests: an application object on the X server the tests run under
// (Xvfb with Mesa), and the Qt graphics backend installed, before the tests run.
#include "platform/qt/GraphicsBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  return RUN_ALL_TESTS();
}
