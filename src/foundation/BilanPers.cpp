// Recording and writing of the anomaly report. The report is written with fixed formats only: the
// recorded texts are data, never formats.
#include "foundation/BilanPers.h"

#include "foundation/BDate.h"
#include "foundation/FormatText.h"
#include "platform/system/Folders.h"

#include <cstring>
#include <string>

BilanPers gBilanPers;

namespace {

// Single-byte report text: "é" and "°" in the report's Mac OS Roman character set.
constexpr char kNoErrorText[] = "Pas d'erreur d\x8Etect\x8E" "e";
constexpr char kHeading[] = "    N\xA1\t  Ref.\tNombre\t Ligne\tFichier\t\t\tClass\n\n";

// Copies text (null counting as empty) into a kTextSize buffer, cut to kTextSize − 1 characters.
void CopyCut(char (&out)[BilanPers::kTextSize], const char* text)
{
  CopyText(out, sizeof out, text, text ? strnlen(text, BilanPers::kTextSize - 1) : 0);
}

// Whether a stored text equals text as it would be stored.
bool SameCut(const char (&stored)[BilanPers::kTextSize], const char* text)
{
  char cut[BilanPers::kTextSize];
  CopyCut(cut, text);
  return std::strcmp(stored, cut) == 0;
}

}  // namespace

void BilanPers::Init()
{
  fEtat = -1;
  fTotal = 0;
  fNbEntries = 0;
  for (Entry& e : fEntries)
    e.occurrences = 0;
}

void BilanPers::RAZGenerale()
{
  Init();
}

std::int32_t BilanPers::SetBug(std::int32_t reference, std::int32_t line, const char* file, const char* className)
{
  std::int32_t recorded = EnregistreBug(reference, line, file, className);
  if (recorded && fEtat == -1)
    fEtat = 1;
  return recorded;
}

// Places are told apart by the whole stored file name: matching over the caller's length only
// would fold "…/Plan" into an earlier "…/PlanLX" reported at the same line.
std::int32_t BilanPers::EnregistreBug(std::int32_t reference, std::int32_t line, const char* file,
                                      const char* className)
{
  ++fTotal;
  Entry* entry = nullptr;
  for (std::int32_t i = 0; i < fNbEntries && !entry; ++i) {
    if (fEntries[i].line == line && SameCut(fEntries[i].file, file))
      entry = &fEntries[i];
  }
  if (!entry) {
    if (fNbEntries >= kMaxEntries)
      return 0;
    entry = &fEntries[fNbEntries++];
    entry->occurrences = 0;
  }
  entry->line = line;
  entry->reference = reference;
  ++entry->occurrences;
  CopyCut(entry->file, file);
  CopyCut(entry->className, className);
  return 1;
}

void BilanPers::WriteFile()
{
  std::string path = (platform::PreferencesSubFolder() / "BilanPers.txt").string();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f)
    return;
  WriteReport(f);
  std::fclose(f);
}

void BilanPers::WriteFile(std::FILE* f, std::int32_t n)
{
  int pad = 5;
  if (n >= 0) {
    int digits = 1;
    for (std::int32_t v = n; v >= 10; v /= 10)
      ++digits;
    pad = digits >= 6 ? 0 : 6 - digits;
  }
  std::fprintf(f, "%*s%ld\t", pad, "", static_cast<long>(n));
}

void BilanPers::WriteReport(std::FILE* f) const
{
  BDate now;
  now.Now();
  std::fprintf(f, "\n%d/%d/%d - ", now.GetJour(), now.GetMois(), now.GetAn());
  std::fprintf(f, "%d:%d\n\n", now.GetHeure(), now.GetMinute());
  if (fNbEntries == 0) {
    std::fputs(kNoErrorText, f);
    return;
  }
  std::fputs(kHeading, f);
  for (std::int32_t i = 0; i < fNbEntries; ++i) {
    const Entry& e = fEntries[i];
    WriteFile(f, i);
    WriteFile(f, e.reference);
    WriteFile(f, e.occurrences);
    WriteFile(f, e.line);
    std::fprintf(f, "%12s", e.file);
    std::fprintf(f, "\t%s\n", e.className);
  }
  std::fprintf(f, "\n%ld annomalie", static_cast<long>(fTotal));
  if (fTotal > 1)
    std::fputc('s', f);
  std::fprintf(f, "\n%ld type", static_cast<long>(fNbEntries));
  if (fNbEntries > 1)
    std::fputc('s', f);
  std::fputs("\n\n", f);
}
