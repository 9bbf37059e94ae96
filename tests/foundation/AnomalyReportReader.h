// Reads back the anomaly report the way a user would see it, for tests of degenerate geometry.
#pragma once

#include "foundation/BilanPers.h"
#include "platform/system/Folders.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct AnomalyRow {
  std::int32_t reference = 0;
  std::int32_t occurrences = 0;
  std::int32_t line = 0;
  std::string file;
  std::string className;
};

// The rows of the report written now: one per reporting place since the last clearing.
inline std::vector<AnomalyRow> ReadAnomalyReport()
{
  gBilanPers.WriteFile();
  std::ifstream in(platform::PreferencesSubFolder() / "BilanPers.txt", std::ios::binary);
  std::vector<AnomalyRow> rows;
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> fields;
    std::stringstream split(text);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    char* end = nullptr;
    if (fields.size() != 6)
      continue;
    std::strtol(fields[0].c_str(), &end, 10);
    if (*end != '\0')
      continue;
    AnomalyRow row;
    row.reference = static_cast<std::int32_t>(std::strtol(fields[1].c_str(), nullptr, 10));
    row.occurrences = static_cast<std::int32_t>(std::strtol(fields[2].c_str(), nullptr, 10));
    row.line = static_cast<std::int32_t>(std::strtol(fields[3].c_str(), nullptr, 10));
    row.file = fields[4].substr(fields[4].find_first_not_of(' '));
    row.className = fields[5];
    rows.push_back(row);
  }
  return rows;
}
