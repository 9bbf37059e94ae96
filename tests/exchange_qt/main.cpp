// Entry of the export tests that need real images and text: a Qt application and the Qt graphics
// backend on the offscreen platform, and the drawing system started once.
#include "drawing/TDessinDevice.h"
#include "platform/qt/GraphicsBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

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
