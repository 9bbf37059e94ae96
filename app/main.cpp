// The program's entry point: the window system, the classes and services, the application, its run.
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"

#include <QApplication>

#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
  QApplication qtApplication(argc, argv);
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  {
    TApplicationKuV application;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
      files.emplace_back(argv[i]);
    application.SetLaunchFiles(std::move(files));
    application.Run();
  }
  platform::qt::UninstallBackend();
  return 0;
}
