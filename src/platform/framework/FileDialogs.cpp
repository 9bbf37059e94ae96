// File dialogs: the installed ones, the cancelling fallback and the scripted ones.
#include "platform/framework/FileDialogs.h"

#include "platform/framework/WindowSystem.h"
#include "platform/system/Registration.h"

#include <cctype>

namespace platform {

namespace {

// Callers reach the open, save and folder dialogs through GetFileDialogs, which picks the
// implementation afresh at each call, so a new registration takes effect at the next dialog. The
// scripted implementation replays answers from one queue per kind of dialog and logs the
// parameters of each call. Two helpers turn a file type into a suffix and append it to a name
// typed without one.
class CancellingFileDialogs : public FileDialogs {
public:
  std::vector<std::filesystem::path> ChooseFiles(const FileDialogParams&) override { return {}; }
  std::optional<std::filesystem::path> PutFile(const FileDialogParams&) override { return std::nullopt; }
  std::optional<std::filesystem::path> ChooseFolder(const FileDialogParams&) override { return std::nullopt; }
};

}  // namespace

FileDialogs& GetFileDialogs()
{
  if (FileDialogs* installed = Registration<FileDialogs>::Get())
    return *installed;
  if (WindowSystem* system = WindowSystem::Get())
    return system->GetFileDialogs();
  static CancellingFileDialogs cancelling;
  return cancelling;
}

void SetFileDialogs(FileDialogs* dialogs)
{
  Registration<FileDialogs>::Set(dialogs);
}

std::string FileTypeSuffix(std::uint32_t fileType)
{
  std::string suffix;
  // Works from the highest byte down, so the characters keep their order: 'TXT ' gives "txt", the
  // blank failing isalnum.
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto c = static_cast<unsigned char>((fileType >> shift) & 0xFF);
    if (std::isalnum(c) != 0)
      suffix.push_back(static_cast<char>(std::tolower(c)));
  }
  return suffix;
}

std::filesystem::path WithDefaultSuffix(std::filesystem::path chosen, const std::string& suffix)
{
  // The suffix must bring its own dot, since += adds no separator: "plan" becomes "plan.kf01",
  // while "plan.v2" already has an extension and stays.
  if (!chosen.has_extension())
    chosen += suffix;
  return chosen;
}

std::vector<std::filesystem::path> ScriptedFileDialogs::ChooseFiles(const FileDialogParams& params)
{
  fAsked.push_back(params);
  if (fFiles.empty())
    return {};
  std::vector<std::filesystem::path> answer = std::move(fFiles.front());
  fFiles.pop_front();
  return answer;
}

std::optional<std::filesystem::path> ScriptedFileDialogs::PutFile(const FileDialogParams& params)
{
  fAsked.push_back(params);
  // An empty queue answers like a queued nullopt: the dialog was cancelled.
  if (fPut.empty())
    return std::nullopt;
  std::optional<std::filesystem::path> answer = std::move(fPut.front());
  fPut.pop_front();
  return answer;
}

std::optional<std::filesystem::path> ScriptedFileDialogs::ChooseFolder(const FileDialogParams& params)
{
  fAsked.push_back(params);
  if (fFolders.empty())
    return std::nullopt;
  std::optional<std::filesystem::path> answer = std::move(fFolders.front());
  fFolders.pop_front();
  return answer;
}

}  // namespace platform
