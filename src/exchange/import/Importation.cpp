// The import walk: the reader's steps, the dispatch of each record to its translator under the import
// settings, the wall-block chains, the counters, the progress reports and the import log.
#include "exchange/import/Importation.h"

#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "exchange/import/BiblioAcc.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Events.h"
#include "platform/system/FileName.h"
#include "platform/system/Memory.h"
#include "platform/system/ResourceFork.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <vector>

namespace {

// Whether the next import is the first of the run.
bool gPremierImport = true;

// The labels of counters 0 to 10 in the log, as the log has always written them.
constexpr const char* kLabels[kCountWalked] = {"Lines", "Texts", "Arcs/Circles", "Dimensions", "Areas",
                                              "Accessorries", "Frames", "Blocks", "Openings", "Undefined",
                                              "Total"};

// Longest file name the import reports.
constexpr std::size_t kMaxFileName = 63;

// Free memory as the progress information holds it.
std::uint32_t FreeMemory32()
{
  const std::uint64_t free = platform::FreeMemory();
  return free > UINT32_MAX ? UINT32_MAX : std::uint32_t(free);
}

// A four-character code as its four characters.
std::string CodeText(std::uint32_t code)
{
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i)
    text[std::size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
  return text;
}

}  // namespace

void AfficheProgression(std::int16_t, std::uint32_t*, std::uint32_t*, std::int16_t, char*, platform::TWindow*) {}

void ImportLog::StartRun()
{
  gPremierImport = true;
}

void ImportLog::Open(const std::string& fileName)
{
  Close();
  if (gPremierImport) {
    fFile = platform::fopenInExeDir(kFileName, "w");
    if (fFile) {
      const std::time_t now = std::time(nullptr);
      char date[64] = {};
      if (!ctime_r(&now, date))
        date[0] = 0;
      std::replace(std::begin(date), std::end(date), '\n', ' ');
      std::fprintf(fFile, "Import Log: %s\n", date);
      gPremierImport = false;
    }
  } else {
    fFile = platform::fopenInExeDir(kFileName, "a");
  }
  if (fFile)
    std::fprintf(fFile, "\nFile : %s\n", fileName.c_str());
}

void ImportLog::Close()
{
  if (fFile)
    std::fclose(fFile);
  fFile = nullptr;
}

Importation::Importation(BaseDD& base, PreferenceDoc& prefs, ImportParam& settings)
  : fBase(base), fPrefs(prefs), fSettings(settings)
{
}

bool Importation::Active(ObjTyp type) const
{
  switch (type) {
  case kCanBloc: return fSettings.fBlocks != 0;
  case kCanOuverture: return fSettings.fOpenings != 0;
  case kCanLine: return fSettings.fLines != 0;
  case kCanCircle:
  case kCanArc: return fSettings.fCircles != 0;
  case kCanText: return fSettings.fTexts != 0;
  case kCanDimension: return fSettings.fDimensions != 0;
  case kCanAccessory: return fSettings.fAccessories != 0;
  case kCanContour: return fSettings.fAreas != 0;
  default: return false;
  }
}

void Importation::PasserBloc(const TCanonique* record, ObjTyp& expected, Chaine& chaine) const
{
  const auto* bloc = static_cast<const TCanBloc*>(record);
  chaine = Chaine{};
  chaine.aVenir = std::int16_t(std::min<std::uint32_t>(bloc->nbOuverture, INT16_MAX));
  expected = chaine.aVenir > 0 ? kCanOuverture : kCanBloc;
}

void Importation::PasserOuv(ObjTyp& expected, Chaine& chaine) const
{
  if (chaine.aVenir > 0)
    --chaine.aVenir;
  expected = chaine.aVenir > 0 ? kCanOuverture : kCanBloc;
}

std::int16_t Importation::Traduire(TCanonique* record, XPoint3* points, KnowLoader& loader, std::uint8_t& first,
                                   ObjTyp& expected, Chaine& chaine)
{
  const ObjTyp type = record->type;
  // A wall block or an opening of a block not made is passed over, the chain moving on.
  const bool orpheline = type == kCanOuverture && chaine.bloc == 0;
  if (!Active(type) || orpheline) {
    if (type == kCanBloc)
      PasserBloc(record, expected, chaine);
    else if (type == kCanOuverture)
      PasserOuv(expected, chaine);
    else if (type == kCanPoint || type > kCanContour)
      ++fCounters[kCountTotal];
    return 0;
  }
  std::int16_t code = 0;
  ImportCounter counter = kCountTotal;
  const std::uint32_t before = fBase.GetNbElem();
  switch (type) {
  case kCanBloc:
    counter = kCountBlocks;
    code = ImportercBloc(record, points, &loader, first, expected, chaine.dernier, chaine.bloc, chaine.aVenir);
    break;
  case kCanOuverture:
    counter = kCountOpenings;
    code = ImportercOuv(record, points, &loader, first, expected, chaine.dernier, chaine.bloc, chaine.aVenir);
    break;
  case kCanLine:
    counter = kCountLines;
    code = ImportercLine(record, points, &loader, first, expected);
    break;
  case kCanCircle:
  case kCanArc:
    counter = kCountArcs;
    code = ImportercArc(record, points, &loader, first, expected);
    break;
  case kCanText:
    counter = kCountTexts;
    code = ImportercText(record, points, &loader, first, expected);
    break;
  case kCanDimension:
    counter = kCountDimensions;
    code = ImportercDimension(record, points, &loader, first, expected);
    break;
  case kCanAccessory:
    counter = kCountAccessories;
    code = ImportercAccessory(record, points, &loader, first, expected);
    break;
  case kCanContour:
    counter = kCountAreas;
    code = ImportercContour(record, points, &loader, first, expected);
    break;
  default: break;
  }
  first = 0;
  // The log counts what was made: a record that gave no element is noted, not counted.
  const bool made = fBase.GetNbElem() > before;
  if (code == 0 && made) {
    ++fCounters[counter];
    return 0;
  }
  ++fCounters[kCountSkipped];
  // A drawing record that cannot be translated is passed over and the rest imported. Wall blocks
  // and openings hang together in chains, and without memory nothing more can be made: those end
  // the walk.
  const bool chained = type == kCanBloc || type == kCanOuverture;
  const bool fatal = code == kLoaderNoBuffer || code == platform::kMemFull;
  if (code == 0 || chained || fatal) {
    if (code == 0 && fLog.Get())
      std::fprintf(fLog.Get(), "Record %lu of type %d made nothing\n", static_cast<unsigned long>(record->id), int(type));
    return code;
  }
  if (fLog.Get())
    std::fprintf(fLog.Get(), "Record %lu of type %d not translated : %d\n", static_cast<unsigned long>(record->id),
                 int(type), int(code));
  return 0;
}

std::int16_t Importation::Importer(KnowLoader& loader)
{
  std::uint32_t lastReport = platform::TickCount();
  std::string fileName;
  platform::FinderInfo finder;
  if (const TKuvFile* file = loader.GetFile()) {
    fileName = file->GetPath().filename().string().substr(0, kMaxFileName);
    platform::ResourceFork::GetFinderInfo(file->GetPath(), finder);
  }
  fLog.Open(fileName);
  NouvelImportBiblioAcc();

  fCounters.fill(0);
  std::int16_t code = loader.ReadInfo();
  std::uint32_t info[4] = {std::uint32_t(loader.GetCurFilePosition()), std::uint32_t(loader.GetFileLength()),
                           FreeMemory32(), 0};
  std::string title = fileName + " '" + CodeText(finder.creator) + "' '" + CodeText(finder.fileType) + "' ";
  AfficheProgression(0, info, fCounters.data(), code, title.data(), nullptr);

  loader.SetImportRatio(fSettings.fRatio.Get());
  loader.SetLog(fLog.Get());
  std::vector<XPoint3> points;
  if (code == 0)
    code = loader.LoadCanonic(AfficheProgression);
  std::uint32_t maxPoints = 0;
  // A file read whole that yields no record with points is an import of nothing, not a failure.
  if (code == 0 && loader.GetMaxPtCanonic(&maxPoints) != 0)
    maxPoints = 0;
  loader.SetLog(nullptr);
  if (code == 0) {
    // Room for one point more than the largest record: an outline given open is closed in place.
    try {
      points.resize(std::size_t(maxPoints) + 1);
    } catch (const std::bad_alloc&) {
      code = kLoaderNoBuffer;
    }
  }
  if (code != 0) {
    info[2] = FreeMemory32();
    AfficheProgression(2, info, fCounters.data(), code, nullptr, nullptr);
    fLog.Close();
    return code;
  }

  ObjTyp expected = -1;
  std::uint8_t first = 1;
  Chaine chaine;
  std::uint32_t from = 0;
  std::int16_t result = 0;
  for (TCanonique* record = loader.GetFirst(from); record && result == 0; record = loader.GetNext()) {
    if (expected == kCanOuverture && record->type == kCanBloc) {
      // A chain cut short ends at the next wall block, which is translated.
      if (fLog.Get())
        std::fprintf(fLog.Get(), "Missing openings : %d after block %lu\n", int(chaine.aVenir),
                     static_cast<unsigned long>(chaine.bloc));
      expected = -1;
    }
    if (expected == -1 ? (record->type < 1 || record->type >= kCanTypeCount) : record->type != expected)
      break;
    ++fCounters[kCountWalked];
    if (platform::TickCount() - lastReport > gAffProgDelay) {
      info[0] = std::uint32_t(loader.GetCurFilePosition());
      info[2] = FreeMemory32();
      AfficheProgression(1, info, fCounters.data(), result, nullptr, nullptr);
      lastReport = platform::TickCount();
    }
    result = Traduire(record, points.data(), loader, first, expected, chaine);
  }
  AfficheProgression(2, info, fCounters.data(), result, nullptr, nullptr);

  loader.LoadAnnexeResource(fBase.GetListeCalque());
  fBase.ExecuteAllHistorique(1);
  fBase.CalculEncombrement(1);
  fBase.Unlock();
  EcrireLog(result);
  fLog.Close();
  return result;
}

void Importation::EcrireLog(std::int16_t result)
{
  std::FILE* log = fLog.Get();
  if (!log)
    return;
  if (result != 0)
    std::fprintf(log, "Translation error : %d\n", result);
  long made = 0;
  for (int i = 0; i < kCountTotal; ++i)
    made += static_cast<long>(fCounters[std::size_t(i)]);
  std::fprintf(log, "Translated Objects :\t%ld\n", made);
  if (fCounters[kCountSkipped] != 0)
    std::fprintf(log, "Not translated :\t%ld\n", static_cast<long>(fCounters[kCountSkipped]));
  for (int i = 0; i < kCountWalked; ++i)
    if (fCounters[std::size_t(i)] != 0)
      std::fprintf(log, "%20s : %ld\n", kLabels[i], static_cast<long>(fCounters[std::size_t(i)]));
}
