// File > Export...: a document written in another format, and the exchange services the shell
// registers for the document's write step.
#pragma once

#include <cstdint>
#include <filesystem>

class TKuvDoc;

// The menu command of File > Export....
inline constexpr std::int16_t kExportCommand = 35;

// Asks the format, then the file, and writes the document there through a temporary file: a
// failed export leaves any previous file as it was and tells the user. Output format 1 afterwards.
void DoExportCommand(TKuvDoc& doc);
// Whether the export must ask before it replaces target, the file it writes for the name chosen: a
// file there that the save dialog, given the name without its suffix, did not ask about. A folder
// there is not asked about: the export fails and says why.
bool MustAskToReplace(const std::filesystem::path& chosen, const std::filesystem::path& target);
// Writes the document in an output format to the file at path (created or emptied first); 0, the
// writer's or the file's error code, platform::kUserCanceled when the user cancelled an option
// dialog, -1 for a format without a writer.
std::int16_t ExportToFile(TKuvDoc& doc, std::int32_t format, const std::filesystem::path& path);
// Installs the exporter of the exchange services and the JPEG options dialog.
void RegisterExportServices();
