// The application the OpenGL benchmarks run in: Qt on the X server (xvfb-run), the framework's
// backend, the drawing system and an application object for the windows.
#pragma once

#include "drawing/TDessinDevice.h"
#include "platform/framework/Application.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"

#include <QApplication>

namespace glbench {

// Made at the first call and kept to the end of the process.
inline QApplication& Application()
{
  static int argc = 1;
  static char name[] = "kuv_gl_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    auto* app = new QApplication(argc, argv);
    platform::qt::InstallGraphicsBackend();
    platform::qt::InstallBackend();
    TDessinDevice::InitDessinSystem();
    // Windows belong to an application.
    static platform::TApplication program('KF01', 'KUV1');
    return app;
  }();
  return *application;
}

}  // namespace glbench
