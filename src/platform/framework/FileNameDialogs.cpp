// The open and save dialogs of a file name, over the framework's file dialogs.
#include "platform/framework/FileNameDialogs.h"

#include "platform/framework/Application.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FrameworkText.h"

namespace platform {

namespace {

// The file name's own message numbers supply the texts of the dialog, the framework's file dialogs
// ask the user, and the path answered is written back into the file name. A guard object tells the
// application that it loses control just before the dialog and regains it right after. A cancelled
// dialog returns before the file name is filled.
std::string MessageText(std::int16_t message)
{
  return message == 0 ? std::string() : GetFrameworkText(FrameworkText::Message, message);
}

// Floating windows step aside while a system dialog runs.
class LosingControl {
public:
  LosingControl()
  {
    if (gApplication)
      gApplication->AboutToLoseControl(true);
  }
  ~LosingControl()
  {
    if (gApplication)
      gApplication->RegainControl(true);
  }
  LosingControl(const LosingControl&) = delete;
  LosingControl& operator=(const LosingControl&) = delete;
};

}  // namespace

std::int16_t SelectFile(TFileName& file, const std::vector<std::uint32_t>& fileTypes)
{
  FileDialogParams params;
  params.prompt = MessageText(file.GetPromptMessage());
  params.fileTypes = fileTypes;
  std::vector<std::filesystem::path> chosen;
  {
    // The inner block ends the guard as soon as the dialog returns, or throws, so the application
    // has control again before the answer is used.
    LosingControl aside;
    chosen = GetFileDialogs().ChooseFiles(params);
  }
  if (chosen.empty())
    return kSelectCancelled;
  file.IFileNameFromFile(chosen.front(), false, file.GetPromptMessage());
  return 0;
}

std::int16_t PutFile(TFileName& file)
{
  FileDialogParams params;
  params.prompt = MessageText(file.GetPromptMessage());
  params.defaultName = MessageText(file.GetNameMessage());
  std::optional<std::filesystem::path> chosen;
  {
    LosingControl aside;
    chosen = GetFileDialogs().PutFile(params);
  }
  if (!chosen)
    return kUserCanceled;
  file.IFileNameFromFile(*chosen, false, file.GetPromptMessage());
  return 0;
}

}  // namespace platform
