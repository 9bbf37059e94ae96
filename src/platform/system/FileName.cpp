// Colon paths and the files they name, the side files and the last location opened.
#include "platform/system/FileName.h"

#include "platform/system/File.h"
#include "platform/system/Folders.h"

#include <ctime>
#include <fstream>
#include <system_error>

namespace platform {

// Translates between colon paths and Linux paths, keeps both forms together in a TFileName, and
// opens the side files. IFileName and IFileNameFromFile fill an object through ColonPathToPosix or
// PosixToColonPath, and a refused path leaves it empty. gTFN_Application is the state they share:
// it is the default reference of the relative forms, so PositionneDirectorieAppl has to run before
// relative paths can be measured from the program's folder. GetLastOpen parses the quoted text
// that SaveLastOpen writes.
TFileName gTFN_Application;

namespace {

constexpr char kLastOpenName[] = "LastOpen.prf";
// Larger than any path the system accepts; a bigger file is not ours.
constexpr std::size_t kLastOpenMaxBytes = 64 * 1024;

bool IsPlainComponent(std::string_view component)
{
  return !component.empty() && component != "." && component != ".." &&
         component.find('\0') == std::string_view::npos;
}

// The colon path of a folder (its text without a trailing ':') followed by a relative colon path:
// the first ':' of relative stands for folder itself, each further one for the folder above.
// Nothing when that climbs above the top folder.
std::optional<std::string> Climb(std::string folder, std::string_view relative)
{
  if (folder.ends_with(':'))
    folder.pop_back();
  // The caller must pass a text beginning with ':', which is dropped here without a test. Climbing
  // from "home:ann:app" by "::Other:x" then cuts ":app" for the second ':' and gives
  // "home:ann:Other:x".
  relative.remove_prefix(1);
  while (relative.starts_with(':')) {
    std::size_t const colon = folder.rfind(':');
    if (colon == std::string::npos)
      return std::nullopt;
    folder.erase(colon);
    relative.remove_prefix(1);
  }
  return folder + ":" + std::string(relative);
}

// A single file name: no folder part, nothing that climbs.
bool IsSideFileName(std::string_view name)
{
  return IsPlainComponent(name) && name.find('/') == std::string_view::npos &&
         name.find(':') == std::string_view::npos;
}

}  // namespace

std::optional<std::filesystem::path> ColonPathToPosix(std::string_view colonPath)
{
  if (colonPath.empty() || colonPath.starts_with(':'))
    return std::nullopt;
  // Only one trailing ':' is taken off, so "home::" still has an empty component and is refused.
  if (colonPath.ends_with(':'))
    colonPath.remove_suffix(1);
  std::string posix;
  for (;;) {
    std::size_t const colon = colonPath.find(':');
    std::string component(colonPath.substr(0, colon));
    if (!IsPlainComponent(component))
      return std::nullopt;
    // Swapped after the split, so a '/' turned into ':' stays inside one name and cannot add a
    // folder level.
    for (char& c : component) {
      if (c == '/')
        c = ':';
    }
    posix += '/';
    posix += component;
    if (colon == std::string_view::npos)
      return std::filesystem::path(posix);
    colonPath.remove_prefix(colon + 1);
  }
}

std::string PosixToColonPath(const std::filesystem::path& path)
{
  if (!path.is_absolute())
    return {};
  std::string colon;
  int components = 0;
  // Normalising resolves "." and ".." by text alone: "/home/ann/../bob/x" gives "home:bob:x". A
  // trailing '/' yields an empty last part, skipped below.
  for (const std::filesystem::path& part : path.lexically_normal().relative_path()) {
    std::string name = part.string();
    if (name.empty())
      continue;
    for (char& c : name) {
      if (c == ':')
        c = '/';
    }
    if (components++ > 0)
      colon += ':';
    colon += name;
  }
  // A top folder alone is written as a volume.
  if (components == 1)
    colon += ':';
  return colon;
}

TFileName::TFileName(std::int16_t promptMessage, std::int16_t nameMessage)
    : fPromptMessage(promptMessage), fNameMessage(nameMessage)
{
}

TFileName::TFileName(std::string_view colonPath, bool relative, std::int16_t promptMessage)
{
  IFileName(colonPath, relative, promptMessage);
}

void TFileName::Clear()
{
  fValid = false;
  fPath.clear();
  fFile.clear();
  fFolder.clear();
}

std::int16_t TFileName::IFileName(std::string_view colonPath, bool relative, std::int16_t promptMessage)
{
  fPromptMessage = promptMessage;
  std::optional<std::string> absolute(colonPath);
  if (colonPath.starts_with(':')) {
    if (gTFN_Application.IsValid()) {
      absolute = GetAbsoluteNameFromRelatifName(colonPath);
    } else {
      std::error_code ec;
      // When the current folder cannot be read its colon path is empty; Climb then gives a text
      // such as ":x", or nothing, and both end as kFileBadName.
      absolute = Climb(PosixToColonPath(std::filesystem::current_path(ec)), colonPath);
    }
  }
  std::optional<std::filesystem::path> file = absolute ? ColonPathToPosix(*absolute) : std::nullopt;
  if (!file) {
    Clear();
    return kFileBadName;
  }
  fValid = true;
  fPath = colonPath;
  if (relative)
    fPath = GetRelatifNameFromAbsoluteName(fPath).value_or(fPath);
  fFile = *file;
  // The given text decides, because fFile has already lost the trailing ':'.
  fFolder = colonPath.ends_with(':') ? fFile : fFile.parent_path();
  std::error_code ec;
  // An error while looking also answers kFileNotFound. The object stays valid, so it can name a
  // file still to be saved.
  return std::filesystem::exists(fFile, ec) ? 0 : kFileNotFound;
}

std::int16_t TFileName::IFileNameFromFile(const std::filesystem::path& file, bool relative, std::int16_t promptMessage)
{
  fPromptMessage = promptMessage;
  std::error_code ec;
  std::filesystem::path const full = std::filesystem::absolute(file, ec).lexically_normal();
  std::string const colon = ec ? std::string() : PosixToColonPath(full);
  // Empty for the root too, so "/" is refused; whether the file exists is not looked at.
  if (colon.empty()) {
    Clear();
    return kFileBadName;
  }
  fValid = true;
  fPath = relative ? GetRelatifNameFromAbsoluteName(colon).value_or(colon) : colon;
  fFile = full;
  fFolder = full.parent_path();
  return 0;
}

void TFileName::SetMessage(std::int16_t promptMessage, std::int16_t nameMessage)
{
  fPromptMessage = promptMessage;
  fNameMessage = nameMessage;
}

std::string TFileName::GetPathName() const
{
  // Rebuilt from fFile, since fPath may hold only the relative form.
  return fValid ? PosixToColonPath(fFile) : std::string();
}

std::string TFileName::GetFileNameRelatif(const TFileName* reference) const
{
  return GetRelatifNameFromAbsoluteName(GetFileName(), reference).value_or(GetFileName());
}

std::optional<std::string> TFileName::GetRelatifNameFromAbsoluteName(std::string_view absolute,
                                                                     const TFileName* reference)
{
  const TFileName& from = reference ? *reference : gTFN_Application;
  if (!from.IsValid())
    return std::nullopt;
  if (absolute.starts_with(':'))
    return std::string(absolute);
  // The folder holding the reference, as a colon path ending with ':'.
  std::string_view const referencePath = from.fPath;
  std::size_t const cut = referencePath.rfind(':');
  std::string const folder = std::string(referencePath.substr(0, cut == std::string_view::npos ? 0 : cut)) + ":";
  // The folders both paths share, whole components only.
  std::size_t common = 0;
  while (common < folder.size() && common < absolute.size() && folder[common] == absolute[common])
    ++common;
  // The match may stop inside a name: folder "home:ann:app:" and "home:ann:apple:x" agree on 12
  // characters. Searching back from there finds the ':' after "ann", so "app" is climbed out of
  // and the result is "::apple:x".
  std::size_t const shared = folder.rfind(':', common == 0 ? 0 : common - 1);
  if (common == 0 || shared == std::string::npos)
    return std::string(absolute);
  // One ':' for the reference's folder, one more for every folder between it and the shared one.
  std::string relative = ":";
  for (std::size_t i = shared + 1; i < folder.size(); ++i) {
    if (folder[i] == ':')
      relative += ':';
  }
  relative += absolute.substr(shared + 1);
  return relative;
}

std::optional<std::string> TFileName::GetAbsoluteNameFromRelatifName(std::string_view relative,
                                                                     const TFileName* reference)
{
  const TFileName& from = reference ? *reference : gTFN_Application;
  if (!from.IsValid())
    return std::nullopt;
  if (!relative.starts_with(':'))
    return std::string(relative);
  // The full path is used, not fPath, so a reference kept in relative form works too. From
  // "home:ann:app:prog", ":Lib:x" becomes "home:ann:app:Lib:x".
  std::string path = from.GetPathName();
  std::size_t const cut = path.rfind(':');
  // A reference at the top (written "Disk:") is held by the root, which no colon path names.
  if (cut == std::string::npos || cut + 1 == path.size())
    return std::nullopt;
  path.erase(cut);
  return Climb(path, relative);
}

void PositionneDirectorieAppl()
{
  if (!gTFN_Application.IsValid()) {
    std::error_code ec;
    // The link names the running executable whatever the current folder is. If it cannot be read
    // or converted, the current folder is left as it was.
    std::filesystem::path const program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || gTFN_Application.IFileNameFromFile(program, false, 0) != 0)
      return;
  }
  std::error_code ec;
  std::filesystem::current_path(gTFN_Application.GetFolder(), ec);
}

std::FILE* fopenInPrefDir(std::string_view name, const char* mode)
{
  if (!IsSideFileName(name))
    return nullptr;
  return std::fopen((PreferencesSubFolder() / name).c_str(), mode);
}

std::FILE* fopenInExeDir(std::string_view name, const char* mode)
{
  if (!IsSideFileName(name))
    return nullptr;
  std::filesystem::path const path = DataFolder() / name;
  // Append mode creates a missing file but keeps the contents of an existing one, so a later "r"
  // finds an empty file instead of failing.
  if (std::FILE* created = std::fopen(path.c_str(), "a"))
    std::fclose(created);
  return std::fopen(path.c_str(), mode);
}

std::int16_t GetLastOpen(std::filesystem::path& location)
{
  location.clear();
  std::ifstream in(PreferencesSubFolder() / kLastOpenName, std::ios::binary);
  std::string text;
  // One byte above the limit, so that a file too large shows by its length. A missing file reads
  // zero bytes and is refused by the same test.
  text.resize(kLastOpenMaxBytes + 1);
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(std::size_t(in.gcount()));
  if (text.empty() || text.size() > kLastOpenMaxBytes)
    return 1;
  // The path line ends where the date line begins; the path is between its first and last quote.
  std::size_t const dateLine = text.rfind("\n//");
  std::string_view line(text.data(), dateLine == std::string::npos ? text.size() : dateLine);
  // Quotes inside the path are written unescaped, and taking the outermost pair keeps them. A lone
  // quote (close equals open) and an empty pair are both refused.
  std::size_t const open = line.find('"');
  std::size_t const close = line.rfind('"');
  if (open == std::string_view::npos || close <= open + 1)
    return 1;
  std::filesystem::path const path(line.substr(open + 1, close - open - 1));
  std::error_code ec;
  if (!path.is_absolute() || !std::filesystem::exists(path, ec))
    return 1;
  location = path;
  return 0;
}

std::int16_t SaveLastOpen(const std::filesystem::path& location)
{
  std::time_t const now = std::time(nullptr);
  char date[64] = {};
  if (!ctime_r(&now, date))
    date[0] = '\0';
  std::string_view dateText(date);
  // ctime_r ends its text with a newline. Without a date the "//" line is still written, so
  // GetLastOpen finds the end of the path all the same.
  if (dateText.ends_with('\n'))
    dateText.remove_suffix(1);
  std::string text(1, '"');
  text += location.string();
  text += "\"\n//";
  text += dateText;
  return ReplaceFileContents(PreferencesSubFolder() / kLastOpenName, text);
}

}  // namespace platform
