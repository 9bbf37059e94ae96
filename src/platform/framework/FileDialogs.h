// The open, save and choose-folder dialogs, behind an interface that tests can script.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileDialogParams {
  std::string prompt;                     // the dialog's message (Mac Roman)
  std::filesystem::path defaultLocation;  // folder to start in; empty for the system's choice
  std::string defaultName;                // save dialog: the proposed name (Mac Roman)
  // Save dialog: the suffix (".kf01") given to a name typed without one, before the dialog asks
  // whether to replace a file already there, so that it asks about the file that will be written.
  std::string defaultSuffix;
  std::vector<std::uint32_t> fileTypes;   // open dialog: types offered; empty or '----' for any file
  bool allowMultiple = false;
};

class FileDialogs {
public:
  virtual ~FileDialogs() = default;
  // The files chosen; empty when cancelled.
  virtual std::vector<std::filesystem::path> ChooseFiles(const FileDialogParams& params) = 0;
  virtual std::optional<std::filesystem::path> PutFile(const FileDialogParams& params) = 0;
  virtual std::optional<std::filesystem::path> ChooseFolder(const FileDialogParams& params) = 0;
};

// The installed dialogs, else the window system's, else dialogs that always cancel.
FileDialogs& GetFileDialogs();
void SetFileDialogs(FileDialogs* dialogs);

// The suffix of files of a type: the code in lower case without blanks ('KF01' gives "kf01").
std::string FileTypeSuffix(std::uint32_t fileType);
// The file a save dialog's answer names: chosen itself, or chosen and suffix (".kf01") when it was
// typed without a suffix of its own and the dialog did not add one.
std::filesystem::path WithDefaultSuffix(std::filesystem::path chosen, const std::string& suffix);

// Answers the dialogs from queued answers and records what each dialog was asked with.
class ScriptedFileDialogs : public FileDialogs {
public:
  void AnswerChooseFiles(std::vector<std::filesystem::path> files) { fFiles.push_back(std::move(files)); }
  void AnswerPutFile(std::optional<std::filesystem::path> file) { fPut.push_back(std::move(file)); }
  void AnswerChooseFolder(std::optional<std::filesystem::path> folder) { fFolders.push_back(std::move(folder)); }

  std::vector<std::filesystem::path> ChooseFiles(const FileDialogParams& params) override;
  std::optional<std::filesystem::path> PutFile(const FileDialogParams& params) override;
  std::optional<std::filesystem::path> ChooseFolder(const FileDialogParams& params) override;

  const std::vector<FileDialogParams>& GetAsked() const { return fAsked; }

private:
  std::deque<std::vector<std::filesystem::path>> fFiles;
  std::deque<std::optional<std::filesystem::path>> fPut;
  std::deque<std::optional<std::filesystem::path>> fFolders;
  std::vector<FileDialogParams> fAsked;
};

}  // namespace platform
