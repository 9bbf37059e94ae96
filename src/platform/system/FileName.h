// File names of the program: colon paths and their relative forms, the side files of the
// preferences and data folders, and the location of the last document opened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Linux path an absolute colon path names. Its first component is the top folder below the
// root ("home:ann:plan.kf01" is /home/ann/plan.kf01) and a trailing ':' names the folder itself; a
// '/' inside a component stands for a ':' in the Linux name. Nothing for a relative path, an empty
// component, "." or ".." (each would name another file here) or a zero byte.
std::optional<std::filesystem::path> ColonPathToPosix(std::string_view colonPath);
// The colon path of an absolute Linux path; a ':' in a name becomes '/'. Empty for the root or a
// relative path.
std::string PosixToColonPath(const std::filesystem::path& path);

// One file (or folder) of the program: the colon path it was given, full or relative to the
// application, and the file it names here, with the messages its open and save dialogs show.
class TFileName {
public:
  TFileName() = default;
  TFileName(std::int16_t promptMessage, std::int16_t nameMessage);
  TFileName(std::string_view colonPath, bool relative, std::int16_t promptMessage);
  virtual ~TFileName() = default;
  TFileName(const TFileName&) = default;
  TFileName& operator=(const TFileName&) = default;

  // From a colon path; a relative one is found from the application's folder (else from the
  // current folder). With relative set, the path text is kept relative to the application.
  // Answers 0, kFileNotFound when nothing is there yet, or kFileBadName (and the object holds
  // nothing) for a path that names nothing here.
  std::int16_t IFileName(std::string_view colonPath, bool relative, std::int16_t promptMessage);
  // From a file of the system; the path text is its full colon path, or its relative form.
  std::int16_t IFileNameFromFile(const std::filesystem::path& file, bool relative, std::int16_t promptMessage);
  void SetMessage(std::int16_t promptMessage, std::int16_t nameMessage);

  bool IsValid() const { return fValid; }
  // The path text as initialised; empty when the object holds nothing.
  std::string GetFileName() const { return fValid ? fPath : std::string(); }
  // The full colon path of the file; empty when the object holds nothing.
  std::string GetPathName() const;
  // The path text made relative to reference (null: the application).
  std::string GetFileNameRelatif(const TFileName* reference = nullptr) const;
  const std::filesystem::path& GetPath() const { return fFile; }
  // The folder the path names when it ends with ':', else the folder that holds the file.
  const std::filesystem::path& GetFolder() const { return fFolder; }
  std::int16_t GetPromptMessage() const { return fPromptMessage; }
  std::int16_t GetNameMessage() const { return fNameMessage; }

  // The form of absolute that begins with ':' and climbs from the folder holding reference (null:
  // the application): inside it ":Lib:x.lib", beside it "::Other:x". A path on another volume,
  // or one already relative, comes back unchanged; nothing when reference holds no file.
  static std::optional<std::string> GetRelatifNameFromAbsoluteName(std::string_view absolute,
                                                                   const TFileName* reference = nullptr);
  // The absolute form of relative: its first ':' stands for the folder holding reference (null:
  // the application), each further one for the folder above. A path not beginning with ':' is
  // absolute already and comes back unchanged. Nothing when reference holds no file or the path
  // climbs above the root.
  static std::optional<std::string> GetAbsoluteNameFromRelatifName(std::string_view relative,
                                                                   const TFileName* reference = nullptr);

private:
  void Clear();

  bool fValid = false;
  std::string fPath;
  std::filesystem::path fFile;
  std::filesystem::path fFolder;
  std::int16_t fPromptMessage = 0;
  std::int16_t fNameMessage = 0;
};

// The application itself, filled at start-up: the reference of every relative path.
extern TFileName gTFN_Application;

// Records the running program as gTFN_Application when it holds nothing yet, then makes its
// folder the current folder.
void PositionneDirectorieAppl();

// Opens a side file by name in the preferences sub-folder, or in the data folder (where what the
// program once wrote beside itself now goes; the file is created empty first, so that append mode
// works on first use). Null when the name is not one plain file name or the file cannot be opened.
std::FILE* fopenInPrefDir(std::string_view name, const char* mode);
std::FILE* fopenInExeDir(std::string_view name, const char* mode);

// The location remembered in "LastOpen.prf": 0 with location set when it is an existing absolute
// path, else 1 with location empty (the dialogs then start where the system chooses).
std::int16_t GetLastOpen(std::filesystem::path& location);
// Remembers location, written through a temporary file renamed over "LastOpen.prf"; 0 or the
// platform's file error.
std::int16_t SaveLastOpen(const std::filesystem::path& location);

}  // namespace platform
