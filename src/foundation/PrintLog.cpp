// The print log "KUV.OUT": where everything the program prints goes.
#include "foundation/Messages.h"

#include "foundation/BDate.h"
#include "platform/system/Folders.h"

#include <cstdio>
#include <string>

namespace {

std::FILE* gLogFile = nullptr;
bool gFirstPrintDone = false;

std::FILE* OpenLog(const char* mode)
{
  std::filesystem::path path = platform::PreferencesSubFolder() / "KUV.OUT";
  return std::fopen(path.c_str(), mode);
}

// The open log, opened by the first print of the run (emptied, with its session line) or, when
// that failed, by a later print (appended to).
std::FILE* Log()
{
  if (gLogFile)
    return gLogFile;
  if (gFirstPrintDone)
    return gLogFile = OpenLog("a");
  gFirstPrintDone = true;
  gLogFile = OpenLog("w");
  if (gLogFile)
    std::fprintf(gLogFile, "Session : %s\r\n", DateAndTimeStr());
  return gLogFile;
}

}  // namespace

std::int32_t KuvPrintfList(const char* format, const FormatArg* args, std::size_t count)
{
  std::FILE* log = Log();
  if (!log)
    return 0;
  std::string text(FormatTextList(nullptr, 0, format, args, count), '\0');
  FormatTextList(text.data(), text.size() + 1, format, args, count);
  std::fwrite(text.data(), 1, text.size(), log);
  std::fputs("\r\n", log);
  std::fflush(log);
  return static_cast<std::int32_t>(text.size());
}

void ResetPrintLog()
{
  if (gLogFile)
    std::fclose(gLogFile);
  gLogFile = nullptr;
  gFirstPrintDone = false;
}
