// The program's entry point: the window system, the classes and services, the application, its run.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "tools/RegisterTools.h"
#include "ui/startup/RegisterUi.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

#include <filesystem>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
  QApplication qtApplication(argc, argv);
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  RegisterTools();
  RegisterUi();
  {
    TApplicationKuV application;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> printed;
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--print" && i + 1 < argc)
        printed.emplace_back(argv[++i]);
      else
        files.emplace_back(argv[i]);
    }
    application.SetLaunchFiles(std::move(files));
    application.SetPrintFiles(std::move(printed));
    // For start-up timing: quit as soon as the event loop runs, the first document window shown.
    if (std::getenv("KUV_QUIT_WHEN_SHOWN") != nullptr)
      QTimer::singleShot(0, [&application] { application.Quit(); });
    application.Run();
  }
  platform::qt::UninstallBackend();
  return 0;
}
