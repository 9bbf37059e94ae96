// The hidden-line engine's anomaly report: anomalies counted by reporting place, written to a text file.
#pragma once

#include <cstdint>
#include <cstdio>

// Collects the anomalies of one computation, at most kMaxEntries distinct places with a grand total,
// and writes them as "BilanPers.txt" in the preferences sub-folder.
class BilanPers {
public:
  static constexpr std::int32_t kMaxEntries = 50;
  // Texts are kept in kTextSize bytes: at most kTextSize − 1 characters.
  static constexpr std::int32_t kTextSize = 32;

  // Launch step: nothing recorded.
  void Init();
  // The same clearing, at the start of every hidden-line computation.
  void RAZGenerale();

  // Records one anomaly; answers 1 when recorded, 0 when the table was full (the total still counts it).
  std::int32_t SetBug(std::int32_t reference, std::int32_t line, const char* file, const char* className);
  // The recording step of SetBug, without the state change. A place is its line and source file.
  std::int32_t EnregistreBug(std::int32_t reference, std::int32_t line, const char* file, const char* className);

  // Replaces "BilanPers.txt" with the report; skipped silently when the file cannot be opened.
  void WriteFile();
  // n right-aligned in six characters (a negative number after five blanks), then a tab.
  static void WriteFile(std::FILE* f, std::int32_t n);
  // -1 until an anomaly is recorded after the last clearing, then 1.
  std::int32_t GetEtat() const { return fEtat; }

private:
  void WriteReport(std::FILE* f) const;

  struct Entry {
    std::int32_t occurrences = 0;
    std::int32_t reference = 0;
    std::int32_t line = 0;
    char file[kTextSize] = {};
    char className[kTextSize] = {};
  };

  std::int32_t fEtat = -1;
  std::int32_t fTotal = 0;
  std::int32_t fNbEntries = 0;
  Entry fEntries[kMaxEntries];
};

extern BilanPers gBilanPers;
