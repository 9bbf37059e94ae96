// The import of an older drawing into a database: the walk over a reader's canonical records, the
// eight record translators, the counters, the progress procedure and the import log.
#pragma once

#include "exchange/import/KnowLoader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

class BaseDD;
class ElemBase;
class ImportParam;
class PreferenceDoc;

// The counters of an import: eleven printed under their labels (each kind counts the elements it
// made), one counting every record walked, one the records that made nothing.
enum ImportCounter : int {
  kCountLines,
  kCountTexts,
  kCountArcs,
  kCountDimensions,
  kCountAreas,
  kCountAccessories,
  kCountFrames,
  kCountBlocks,
  kCountOpenings,
  kCountUndefined,
  kCountTotal,
  kCountWalked,
  kCountSkipped,
  kNbImportCounters
};

// The import's progress procedure, also handed to the readers. Nothing in the program gives it a
// window to report in, so it shows nothing.
void AfficheProgression(std::int16_t phase, std::uint32_t* info, std::uint32_t* counters, std::int16_t error,
                        char* title, platform::TWindow* window);

// The import log "KuvImport.txt" in the data folder. The first import of a run that opens it writes
// it anew under a dated header; later imports append to it.
class ImportLog {
public:
  static constexpr const char* kFileName = "KuvImport.txt";

  ImportLog() = default;
  ~ImportLog() { Close(); }
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;

  // Opens the log for one file's entry and writes its "File :" line; a log that cannot be opened
  // is not written.
  void Open(const std::string& fileName);
  void Close();
  std::FILE* Get() const { return fFile; }

  // The next import is again the first of the run (the log is then written anew).
  static void StartRun();

private:
  std::FILE* fFile = nullptr;
};

// Translates a reader's records into elements of a database, from the document's default parameter
// sets and the application's import settings.
class Importation {
public:
  // The wall-block chain of the three-dimensional format: the current wall block (0 while none was
  // made for this chain), the last element of its chain and the openings still announced.
  struct Chaine {
    std::uint32_t bloc = 0;
    std::uint32_t dernier = 0;
    std::int16_t aVenir = 0;
  };

  Importation(BaseDD& base, PreferenceDoc& prefs, ImportParam& settings);

  // Reads the loader's file and translates its records: 0 when the file was read and translated,
  // otherwise the first code met (elements made before a translation error stay).
  std::int16_t Importer(KnowLoader& loader);

  std::uint32_t GetCounter(ImportCounter counter) const { return fCounters[counter]; }

  // The translators: each makes at most one element from a record whose points go into the point
  // array, and tells the walk which type may come next.
  std::int16_t ImportercBloc(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                             ObjTyp& expected, std::uint32_t& lastId, std::uint32_t& blocId, std::int16_t& toCome);
  std::int16_t ImportercOuv(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                            ObjTyp& expected, std::uint32_t& lastId, std::uint32_t& blocId, std::int16_t& toCome);
  std::int16_t ImportercLine(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                             ObjTyp& expected);
  std::int16_t ImportercArc(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                            ObjTyp& expected);
  std::int16_t ImportercText(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                             ObjTyp& expected);
  std::int16_t ImportercDimension(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                  ObjTyp& expected);
  std::int16_t ImportercAccessory(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                  ObjTyp& expected);
  std::int16_t ImportercContour(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                ObjTyp& expected);

private:
  // One record of the walk: its translation when its switch is on; the code of the translator.
  std::int16_t Traduire(TCanonique* record, XPoint3* points, KnowLoader& loader, std::uint8_t& first,
                        ObjTyp& expected, Chaine& chaine);
  // A wall block or opening whose translation is switched off still moves the chain on, so that
  // its openings are passed over and never linked to a block that was not made.
  void PasserBloc(const TCanonique* record, ObjTyp& expected, Chaine& chaine) const;
  void PasserOuv(ObjTyp& expected, Chaine& chaine) const;
  bool Active(ObjTyp type) const;
  // Adds the element built in the reserved room: 0, or -1 when the database cannot take it.
  std::int16_t Ajouter(ElemBase* e, std::uint8_t first);
  // The name of the font at that index of the font table; empty when there is none.
  static std::string NomFonte(std::int16_t index);
  void EcrireLog(std::int16_t result);

  BaseDD& fBase;
  PreferenceDoc& fPrefs;
  ImportParam& fSettings;
  std::array<std::uint32_t, kNbImportCounters> fCounters{};
  // How far the database's records may grow before room is asked for again.
  std::uint64_t fPlace = 0;
  ImportLog fLog;
};
