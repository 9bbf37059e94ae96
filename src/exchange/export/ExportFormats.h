// The table of output formats a document can be written in besides its own, and the writer of each.
#pragma once

#include <cstdint>
#include <span>

class BaseDD;
class TKuvDoc;
class TKuvFile;

// One output format: its number, file name suffix, save-dialog prompt (general message), file type
// and creator, its writer (none for the formats that have no writer), and whether the view must be
// redrawn whole before it is written (the picture exports take the view's image).
struct ExportFormat {
  std::int32_t format;
  const char* suffix;
  std::int16_t prompt;
  std::uint32_t fileType;
  std::uint32_t creator;
  std::int16_t (*writer)(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
  bool redrawFirst;
};

// The format of that number; null for the native format 1, the formats without a writer and
// unknown numbers.
const ExportFormat* FindExportFormat(std::int32_t format);
// The formats the user is offered, those with a writer: 4 to 8 and 11.
std::span<const ExportFormat> OfferedExportFormats();
// Writes the database in the format into the open file: the writer's answer; -1 for a format
// without a writer (nothing is written).
std::int16_t WriteExport(BaseDD& base, std::int32_t format, TKuvFile* file, TKuvDoc* doc);
