// The program's entry point: the window system, the classes and services, the application, its run.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
  QApplication qtApplication(argc, argv);
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  {
    TApplicationKuV application;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
      files.emplace_back(argv[i]);
    application.SetLaunchFiles(std::move(files));
    // For start-up timing: quit as soon as the event loop runs, the first document window shown.
    if (std::getenv("KUV_QUIT_WHEN_SHOWN") != nullptr)
      QTimer::singleShot(0, [&application] { application.Quit(); });
    application.Run();
  }
  platform::qt::UninstallBackend();
  return 0;
}
