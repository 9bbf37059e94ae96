// The Qt window system of the framework. The program's main (and each GUI test) makes a QApplication,
// then installs it.
#pragma once

namespace platform::qt {

// Installs the Qt backend as the framework's window system; a QApplication must exist. Further calls do
// nothing until UninstallBackend.
void InstallBackend();
void UninstallBackend();

}  // namespace platform::qt
