// The folders where the program keeps its preference files, logs and reports.
#pragma once

#include <filesystem>

namespace platform {

// The user's preferences folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path PreferencesFolder();

// The program's own sub-folder of the preferences folder ("KuV"), created when missing.
// Preference files, the print log and the anomaly report live here.
std::filesystem::path PreferencesSubFolder();

// The folder for what the program writes beside itself elsewhere (journal, database dumps,
// import logs): $XDG_DATA_HOME/KuV, else ~/.local/share/KuV, created when missing.
std::filesystem::path DataFolder();

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache (not created here).
std::filesystem::path CacheFolder();

}  // namespace platform
