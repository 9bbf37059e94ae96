// The program's entry point: the window system, the classes and services, the application, its run.
#include "foundation/Messages.h"
#include "platform/graphics/Print.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVPrint.h"
#include "tools/RegisterTools.h"
#include "ui/startup/RegisterUi.h"

#include <QApplication>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr std::int16_t kMsgNoPrinterNoOutput = 9;
constexpr std::int16_t kMsgOneOutputOneDocument = 10;

// What the command line asks for: documents to open, documents to print and where to print them.
struct CommandLine {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> printed;
  std::filesystem::path output;
};

CommandLine ReadCommandLine(int argc, char** argv)
{
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--print" && i + 1 < argc)
      line.printed.emplace_back(argv[++i]);
    else if (argument == "--output" && i + 1 < argc)
      line.output = argv[++i];
    else
      line.files.emplace_back(argv[i]);
  }
  return line;
}

// Without a screen no dialog can ask where to print.
bool Headless()
{
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The general message that keeps the command line's printing from starting, or 0.
std::int16_t PrintingRefusal(const CommandLine& line)
{
  if (line.printed.empty())
    return 0;
  if (!line.output.empty())
    return line.printed.size() > 1 ? kMsgOneOutputOneDocument : 0;
  if (!Headless())
    return 0;
  const std::unique_ptr<platform::PrintJob> job = platform::CreatePrintJob();
  return job == nullptr || job->Error() == platform::kPrintNoPrinter ? kMsgNoPrinterNoOutput : 0;
}

}  // namespace

int main(int argc, char** argv)
{
  QApplication qtApplication(argc, argv);
  platform::qt::InstallGraphicsBackend();
  const CommandLine line = ReadCommandLine(argc, argv);
  if (const std::int16_t refusal = PrintingRefusal(line); refusal != 0) {
    LoadMessageTables();
    std::fprintf(stderr, "%s\n", GetKuvMessage(refusal));
    FreeMessageTables();
    return 2;
  }
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  RegisterTools();
  RegisterUi();
  int status = 0;
  {
    TApplicationKuV application;
    application.SetLaunchFiles(line.files);
    application.SetPrintFiles(line.printed);
    if (!line.output.empty())
      SetPrintDestination(line.output);
    // For start-up timing: quit as soon as the event loop runs, the first document window shown.
    // Opening a large document polls for Escape, which also fires timers: a quit asked then would
    // come before the loop exists and be lost, so the request waits until the loop itself runs.
    std::function<void()> quitWhenShown = [&application, &quitWhenShown] {
      if (application.IsEventLoopRunning())
        application.Quit();
      else
        QTimer::singleShot(10, quitWhenShown);
    };
    if (std::getenv("KUV_QUIT_WHEN_SHOWN") != nullptr)
      QTimer::singleShot(0, quitWhenShown);
    application.Run();
    status = application.GetPrintFailures() > 0 ? 1 : 0;
  }
  platform::qt::UninstallBackend();
  return status;
}
