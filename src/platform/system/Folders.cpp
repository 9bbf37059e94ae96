// Folder lookup by the XDG base-directory rules.
#include "platform/system/Folders.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// Finds the user's folders from the environment and creates the program's own ones on demand.
// XdgFolder prefers its variable and otherwise builds on HomeFolder, which turns to the temporary
// folder when HOME is unset or empty. PreferencesSubFolder and DataFolder pass their result
// through Created.
std::filesystem::path HomeFolder()
{
  const char* home = std::getenv("HOME");
  if (home && *home)
    return home;
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec);
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome)
{
  const char* value = std::getenv(variable);
  if (value && *value && std::filesystem::path(value).is_absolute())
    return value;
  return HomeFolder() / fallbackUnderHome;
}

std::filesystem::path Created(const std::filesystem::path& folder)
{
  std::error_code ec;
  // A folder already there is no error. After a failure the path is returned all the same, so
  // callers learn of it only when they use the folder.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace

std::filesystem::path PreferencesFolder()
{
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path PreferencesSubFolder()
{
  return Created(PreferencesFolder() / "KuV");
}

std::filesystem::path DataFolder()
{
  return Created(XdgFolder("XDG_DATA_HOME", ".local/share") / "KuV");
}

std::filesystem::path CacheFolder()
{
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace platform
