// Library lists: the library documents whose contents a database's accessories, frames and 2-D
// symbols place, how each is found again when a document is opened, loaded, replaced and removed.
#pragma once

#include "foundation/ListeTrier.h"
#include "platform/system/FileName.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class BaseDD;
class ElemBase;
class TKuvDoc;
class TKuvFile;

// What the library lists ask of an element that places a library: the entry it places. Accessories,
// frames and 2-D symbols implement it.
class ElemBibliotheque {
public:
  virtual ~ElemBibliotheque() = default;
  virtual std::uint32_t GetBibID() const = 0;
};

// Process-wide state of library reading while one document is read: level 0 counts misses in the
// document's own lists, level 1 misses in any library opened from it. The document resets it before
// each read (ResetLibraryReadState) and reports the counts after.
extern std::int32_t gNiveau;
extern std::int32_t gNiveauMax;
extern std::int32_t gNiveauBuf;
extern std::int32_t gAccessoireNotFound[2];
extern std::int32_t gHuisserieNotFound[2];
extern std::int32_t gAccessoire2NotFound[2];
extern std::int32_t gElemBddListeNotFound[2];

void ResetLibraryReadState();

// Library loads one document open may cause in all; the rest are refused as missing.
inline constexpr std::int32_t kMaxLibraryLoadsPerOpen = 256;
// Library loads in progress at once (a library read while reading a library ...).
inline constexpr std::int32_t kMaxLibraryNesting = 4;

// Reads a library file that is not a native document: a drawing of an older format, as the files
// older symbols are converted into. The import registers it at start-up; until then such a library
// is not loaded.
class OlderLibraryReader {
public:
  virtual ~OlderLibraryReader() = default;
  // Reads the open file into the new, empty database: 0, or the code of the reader that refused it.
  virtual std::int16_t Read(BaseDD& base, TKuvFile& file) = 0;
};

OlderLibraryReader* RegisterOlderLibraryReader(OlderLibraryReader* reader);
OlderLibraryReader* GetOlderLibraryReader();

// The final name of the document being saved, when the save writes a temporary file first: kind-1
// entries are written relative to it. Empty: the file written.
void SetSavedDocumentPath(const std::filesystem::path& path);

// One library document used by the database: where it is, how its path is stored, its use count
// and, once loaded, its database (owned). The record is moved by byte copies, so its paths are held
// as fixed texts and the file-name object is made on demand.
class ElemBddListe : public ElemListe {
public:
  static constexpr std::int32_t kRecordBytes = 260;
  static constexpr std::size_t kPathText = 256;
  static constexpr std::size_t kPathBytes = 1024;
  enum PathKind : std::int16_t { kFromApplication = 0, kFromDocument = 1, kAbsolute = 2 };

  ElemBddListe();
  ~ElemBddListe() override;

  // A copy of source's files and path kind, unused, with nothing loaded.
  std::int16_t IElemBddListe(const ElemBddListe& source);
  // Loads the library database: 0, kFileNotFound (-43) when the file is missing, -1 when loading is
  // refused (nesting, a library already loading, too many loads, no valid file) or fails.
  std::int16_t IElemBddListe();

  // The loaded database, loading it on first use (a failed attempt is not retried).
  BaseDD* GetBase();
  // Lets the user choose a library file, then loads it; the chooser's code when cancelled.
  std::int16_t SetBddListe();
  std::int16_t Edit() override;
  std::int16_t EditPlus(Liste* list) override;
  std::int16_t EClone(Liste* copy) override;

  void GetName(char* name) override;
  bool EstEffacable() override { return fCompteur == -1; }
  // Refuses (0) while elements use the entry; else marks it deleted, frees its database; 1.
  std::int16_t Effacer() override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kRecordBytes; }

  void SetCompteur(std::int32_t count) { fCompteur = count; }
  std::int32_t GetCompteur() const { return fCompteur; }
  std::int16_t GetPathKind() const { return fKind; }
  bool IsLoaded() const { return fLoaded != 0; }
  bool HasBase() const { return fBase != nullptr; }

  // The library file; invalid when the entry holds none.
  platform::TFileName GetFileName() const;
  void SetFileName(const platform::TFileName& file);
  platform::TFileName GetReference() const;
  void SetReference(const std::filesystem::path& document);
  void SetPathKind(std::int16_t kind) { fKind = kind; }

  // The path text stored in the file: "Unused" for a deleted entry, else the path relative to the
  // application's folder (kind 0), to the reference document's folder (kind 1), or absolute.
  std::string GetRelatifName() const;
  std::string GetFullName() const;
  std::string GetPathName() const;
  // The part after the last ':' with a space in front; the text unchanged without ':'.
  static std::string GetShortName(const std::string& text);

  // Opens the library file as an ordinary document through the shell.
  void OpenNewDocument() const;
  // The library's preview picture, the bytes of the 'PICT' resource that the file's first 'pnot'
  // resource names; empty when the file is missing or has no preview.
  std::vector<std::uint8_t> GetPictHandle() const;

private:
  bool FindFile(const std::string& text);
  bool TryPath(const std::optional<std::string>& colonPath);
  void DeleteBase();

  std::int32_t fCompteur = 0;
  std::int16_t fKind = kFromApplication;
  std::uint8_t fLoaded = 0;
  std::uint8_t fFileValid = 0;
  char fFile[kPathBytes] = {};
  char fReference[kPathBytes] = {};
  BaseDD* fBase = nullptr;
};

// The sorted list of one kind of library: 'ACC3' 3-D accessories, 'HUI3' door and window frames,
// 'ACC2' 2-D symbols. Owned by a database.
class BddListe : public ListeTrier {
public:
  BddListe() = default;

  // The entry of a library file the program names, by its path relative to the application's
  // folder; an entry of that name is reused. Its ID, 0 when memory is short.
  std::uint32_t AddAcc(const platform::TFileName& file);
  // The same with an entry of another list (elements copied between documents).
  std::uint32_t AddElem(ElemBddListe& entry);
  // Lists every library file of the starter library of this list's kind under root (entries kept
  // relative to the application's folder, reused by name), in name order. The ID of the first
  // file's entry; 0 when the starter library has no file of this kind there.
  std::uint32_t AddStarterLibrary(const std::filesystem::path& root);
  // The database of entry id, loaded on first use; null for 0 or an ID above the count.
  BaseDD* GetAccBase(std::uint32_t id);
  // Adds a library chosen by the user; its ID or 0.
  std::uint32_t SetAccBase(TKuvDoc* doc);
  // The pop-up menus' "New..." item: a library for the document whose database holds this list.
  std::uint32_t DialAdd() override;
  std::int16_t ReadListe(TKuvFile* file) override;
  // Checks every entry and asks the user about missing files.
  void UpdateAll(TKuvDoc* doc);

private:
  void HandleMissing(TKuvDoc* doc, std::uint32_t id, bool& stop);
};

// The starter library installed with the program: "Library" in the application's folder.
std::filesystem::path StarterLibraryRoot();
// The folder of the starter library, below root, holding the library files of lists of type
// listType ('ACC3', 'HUI3' or 'ACC2'); empty for another type.
std::filesystem::path StarterLibraryFolder(const std::filesystem::path& root, std::uint32_t listType);
// The suffix of the library files this program writes.
inline constexpr const char* kLibrarySuffix = ".krcd";

// Element visitors for Liste::DoToAll on a database, the argument pointing at an entry ID (uint32).
void UpdateDLAcc(ElemListe* record, void* id);
void UpdateDLHui(ElemListe* record, void* id);
void UpdateDLAcc2D(ElemListe* record, void* id);
void RemoveAllAcc(ElemListe* record, void* id);
void RemoveAllHui(ElemListe* record, void* id);
void RemoveAllAcc2D(ElemListe* record, void* id);

// The number of live elements of base that place entry id of a list of type listType; base is
// unlocked after unless it was locked before.
std::uint32_t GetNbUseLibrary(BaseDD* base, std::uint32_t listType, std::uint32_t id);
