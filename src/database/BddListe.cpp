// Library lists: entries, their stored form, finding and loading library documents, the list's
// reading, adding and checking, and the visitors acting on the elements that place a library.
#include "database/BddListe.h"

#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/KuvDocFile.h"
#include "database/Preference.h"
#include "database/RecordDialogs.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/FileNameDialogs.h"
#include "platform/system/File.h"
#include "platform/system/Registration.h"
#include "platform/system/ResourceFork.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

// Manages the libraries a document places: each list entry holds a file path and, once loaded, the
// database it owns. A path comes from a stored record, a caller or a file dialog, is tried against
// the document's or the application's location, and is then loaded, either at once or when the
// database is first asked for. A library can hold library lists of its own, so loads nest, and
// state shared by all lists records the files in progress and the number of loads since the last
// reset. Entries live in the list's memory, so the code fetches an entry again after each Unlock
// instead of keeping its pointer.
std::int32_t gNiveau = 0;
std::int32_t gNiveauMax = 0;
std::int32_t gNiveauBuf = 0;
std::int32_t gAccessoireNotFound[2] = {};
std::int32_t gHuisserieNotFound[2] = {};
std::int32_t gAccessoire2NotFound[2] = {};
std::int32_t gElemBddListeNotFound[2] = {};

namespace {

constexpr std::int16_t kNoRoom = -1;
// All 24 bits of the stored use count set: marks a deleted entry, which in memory has the count
// -1.
constexpr std::uint32_t kDeletedCount = 0xFFFFFF;
constexpr char kUnused[] = "Unused";
constexpr char kDeletedName[] = "zzzzzzzzzzzz";
constexpr std::uint32_t kListAcc3 = 'ACC3';
constexpr std::uint32_t kListHui3 = 'HUI3';
constexpr std::uint32_t kListAcc2 = 'ACC2';
constexpr std::uint32_t kDocumentType = 'KF01';
constexpr std::uint32_t kLibraryType = 'KRCD';
constexpr std::uint32_t kFlagFrame = 0x80000000;
constexpr std::uint32_t kType2DSymbol = 0x20000011;
constexpr std::uint32_t kCommandOpenDocuments = 20;
constexpr std::uint32_t kCommandLibrariesChanged = 9998;
constexpr std::int16_t kMsgNoDocumentFile = 442;
constexpr std::int16_t kMsgEntryInUse = 201;
constexpr std::int16_t kMsgLibraryMissing = 26;
constexpr std::int16_t kMsgRemoveElements = 27;
constexpr std::int16_t kViewMissingQuestion = 1060;
constexpr std::int16_t kViewRemoveQuestion = 1054;
constexpr std::int16_t kViewOneButton = 1056;
constexpr std::int16_t kPointType = 2;
constexpr std::int16_t kStateHidden = 3;

// Library loads in progress, by file, and all loads since the document read began.
std::vector<std::filesystem::path> gLoading;
// Grows with each load and is never lowered when one ends, unlike the nesting depth; only
// ResetLibraryReadState puts it back to 0.
std::int32_t gLoads = 0;
std::filesystem::path gSavedDocument;

// Fills the whole array, so nothing of an earlier, longer path remains. A path that does not fit
// with its final zero leaves the array empty; a cut path could name another file.
void CopyPath(char (&into)[ElemBddListe::kPathBytes], const std::filesystem::path& path)
{
  const std::string text = path.string();
  std::memset(into, 0, sizeof(into));
  if (text.size() < sizeof(into))
    std::memcpy(into, text.data(), text.size());
}

// The palette that shows a kind's libraries.
std::uint32_t PaletteOf(std::uint32_t listType)
{
  return listType == kListAcc2 ? 1039 : listType == kListHui3 ? 1022 : 1021;
}

// Does the element place a library of this list type, and which entry?
bool Places(ElemBase* e, std::uint32_t listType, std::uint32_t id)
{
  if (!e || (e->GetFlag() & elemflag::kKilled))
    return false;
  const std::uint32_t type = e->GetType();
  bool kind = false;
  if (listType == kListAcc2)
    kind = type == kType2DSymbol;
  else if (type == elemtype::kAccessoire3D)
    kind = ((e->GetFlag() & kFlagFrame) != 0) == (listType == kListHui3);
  if (!kind)
    return false;
  // Entry ids are counted per list, so the id means something only once the kind has matched.
  const auto* user = dynamic_cast<const ElemBibliotheque*>(e);
  return user && user->GetBibID() == id;
}

// The id arrives as an untyped pointer because DoToAll passes one to its visitor; it must point to
// a std::uint32_t that lives until the walk ends.
void FlagPlacing(ElemListe* record, void* id, std::uint32_t listType)
{
  auto* e = static_cast<ElemBase*>(record);
  if (Places(e, listType, *static_cast<std::uint32_t*>(id)))
    e->FlagON(elemflag::kListStale | elemflag::kGreenListStale);
}

// Only marks the elements as killed, together with their family. The caller compacts the database
// after the walk, so that records do not move while they are being visited.
void KillPlacing(ElemListe* record, void* id, std::uint32_t listType)
{
  auto* e = static_cast<ElemBase*>(record);
  if (Places(e, listType, *static_cast<std::uint32_t*>(id)))
    e->TuerFamille(e->GetBase() ? e->GetBase()->GetNOFonc() : 0);
}

// A visitor receives only the record and one pointer, which the entry id already takes up. The
// list type is therefore fixed by choosing one of three functions.
void (*UpdateVisitor(std::uint32_t listType))(ElemListe*, void*)
{
  return listType == kListAcc2 ? UpdateDLAcc2D : listType == kListHui3 ? UpdateDLHui : UpdateDLAcc;
}

void (*RemoveVisitor(std::uint32_t listType))(ElemListe*, void*)
{
  return listType == kListAcc2 ? RemoveAllAcc2D : listType == kListHui3 ? RemoveAllHui : RemoveAllAcc;
}

// The document that owns the database owning list, as far as the shell tells.
BaseDD* OwnerBase(Liste* list)
{
  return list ? static_cast<BaseDD*>(list->GetProprietaire()) : nullptr;
}

// Reads a library: a native document, otherwise a drawing of an older format. A library opened as
// a document takes the same two paths; a converted symbol is only ever of the older format.
std::int16_t ReadLibrary(BaseDD* base, TKuvFile& file)
{
  // The header decides the format, and reading it moves the file mark. The mark goes back to the
  // start afterwards, because both readers expect the whole file. Without a registered older
  // reader, a file that is not native is reported as having a foreign header.
  FileHead head;
  const bool native = head.Read(&file) == 0 && head.IsCompatible(gKuvDocHead);
  file.SetDataMark(0, platform::kFromStart);
  if (native)
    return ReadKuVDocument(base, &file, nullptr);
  OlderLibraryReader* older = GetOlderLibraryReader();
  return older ? older->Read(*base, file) : kKuvEnteteEtranger;
}

}  // namespace

OlderLibraryReader* RegisterOlderLibraryReader(OlderLibraryReader* reader)
{
  return platform::Registration<OlderLibraryReader>::Set(reader);
}

OlderLibraryReader* GetOlderLibraryReader()
{
  return platform::Registration<OlderLibraryReader>::Get();
}

// Has to run before a new document is read: the loads counted for earlier documents would
// otherwise use up kMaxLibraryLoadsPerOpen, and the not-found counts would add up across
// documents.
void ResetLibraryReadState()
{
  gNiveau = gNiveauMax = gNiveauBuf = 0;
  for (std::int32_t* counts : {gAccessoireNotFound, gHuisserieNotFound, gAccessoire2NotFound, gElemBddListeNotFound})
    counts[0] = counts[1] = 0;
  gLoads = 0;
}

// Write makes document-relative paths start from this path when it is set, and from the file being
// written when it is empty.
void SetSavedDocumentPath(const std::filesystem::path& path)
{
  gSavedDocument = path;
}

// Visitors

void UpdateDLAcc(ElemListe* record, void* id) { FlagPlacing(record, id, kListAcc3); }
void UpdateDLHui(ElemListe* record, void* id) { FlagPlacing(record, id, kListHui3); }
void UpdateDLAcc2D(ElemListe* record, void* id) { FlagPlacing(record, id, kListAcc2); }
void RemoveAllAcc(ElemListe* record, void* id) { KillPlacing(record, id, kListAcc3); }
void RemoveAllHui(ElemListe* record, void* id) { KillPlacing(record, id, kListHui3); }
void RemoveAllAcc2D(ElemListe* record, void* id) { KillPlacing(record, id, kListAcc2); }

std::uint32_t GetNbUseLibrary(BaseDD* base, std::uint32_t listType, std::uint32_t id)
{
  if (!base)
    return 0;
  // Remembers whether the caller already held the lock: unlocking here in that case would pull the
  // records away from under the caller's own pointers.
  const bool locked = base->IsLocked();
  std::uint32_t count = 0;
  for (std::uint32_t i = 1; i <= base->GetNbElem(); ++i)
    if (Places(base->GetElem(i), listType, id))
      ++count;
  if (!locked)
    base->Unlock();
  return count;
}

// ElemBddListe

ElemBddListe::ElemBddListe()
{
  taille = tailleMax = sizeof(ElemBddListe);
}

ElemBddListe::~ElemBddListe()
{
  DeleteBase();
}

// Every pointer obtained earlier through GetBase or GetAccBase for this entry is dangling after
// this call. Clearing the field makes a second call harmless.
void ElemBddListe::DeleteBase()
{
  delete fBase;
  fBase = nullptr;
}

// Copies where the library is, not the library: the source keeps its database, and this entry
// loads its own on the first GetBase. The use count starts at 0 because no element refers to the
// new entry yet.
std::int16_t ElemBddListe::IElemBddListe(const ElemBddListe& source)
{
  std::memcpy(fFile, source.fFile, sizeof(fFile));
  std::memcpy(fReference, source.fReference, sizeof(fReference));
  fFileValid = source.fFileValid;
  fKind = source.fKind;
  fCompteur = 0;
  DeleteBase();
  fLoaded = 0;
  return 0;
}

std::int16_t ElemBddListe::EClone(Liste*)
{
  // The copy shares the bytes of the original, its database pointer included: only the original
  // owns the database.
  fBase = nullptr;
  // Cleared together with the pointer, otherwise GetBase would take the load as already tried and
  // return null for good.
  fLoaded = 0;
  return 0;
}

platform::TFileName ElemBddListe::GetFileName() const
{
  platform::TFileName name;
  if (fFileValid)
    name.IFileNameFromFile(fFile, false, 0);
  return name;
}

// A path of kPathBytes characters or more is refused, not shortened: the entry then has an empty
// path and is marked invalid, which makes later loads fail early.
void ElemBddListe::SetFileName(const platform::TFileName& file)
{
  fFileValid = file.IsValid() && file.GetPath().string().size() < kPathBytes;
  CopyPath(fFile, fFileValid ? file.GetPath() : std::filesystem::path());
}

platform::TFileName ElemBddListe::GetReference() const
{
  platform::TFileName name;
  if (fReference[0])
    name.IFileNameFromFile(fReference, false, 0);
  return name;
}

void ElemBddListe::SetReference(const std::filesystem::path& document)
{
  CopyPath(fReference, document);
}

// Gives the text that Write stores and FindFile later resolves. The kind decides the starting
// point: the reference document, none for an absolute path, or the default of GetFileNameRelatif
// when no reference is given. A deleted entry gives "Unused", an entry without a valid file an
// empty string.
std::string ElemBddListe::GetRelatifName() const
{
  if (fCompteur == -1)
    return kUnused;
  const platform::TFileName file = GetFileName();
  if (!file.IsValid())
    return {};
  if (fKind == kFromDocument) {
    const platform::TFileName reference = GetReference();
    return file.GetFileNameRelatif(&reference);
  }
  return fKind == kAbsolute ? file.GetPathName() : file.GetFileNameRelatif(nullptr);
}

// Follows two steps in the file's resource fork: the first 'pnot' resource holds the number of a
// 'PICT' resource, whose bytes are returned. Any missing fork, resource or field gives an empty
// vector.
std::vector<std::uint8_t> ElemBddListe::GetPictHandle() const
{
  // A preview note's picture number is its 16-bit field at byte 10.
  constexpr std::size_t kPictureField = 10;
  const platform::TFileName file = GetFileName();
  if (!file.IsValid())
    return {};
  platform::ResourceFork fork;
  if (fork.OpenRsrcFork(file.GetPath()) != 0)
    return {};
  const std::vector<std::int16_t> notes = fork.GetResourceIds('pnot');
  if (notes.empty())
    return {};
  const auto note = fork.GetResource('pnot', notes.front());
  // The field covers bytes 10 and 11, so a note needs at least 12 bytes. It is stored high byte
  // first: 00 80 gives picture 128.
  if (!note || note->size() < kPictureField + 2)
    return {};
  const auto id = static_cast<std::int16_t>(platform::BigEndian16(note->data() + kPictureField));
  const auto picture = fork.GetResource('PICT', id);
  if (!picture)
    return {};
  return {picture->begin(), picture->end()};
}

std::string ElemBddListe::GetFullName() const
{
  return fCompteur == -1 ? std::string(kUnused) : GetFileName().GetFileName();
}

std::string ElemBddListe::GetPathName() const
{
  return fCompteur == -1 ? std::string(kUnused) : GetFileName().GetPathName();
}

// Keeps what follows the last colon and puts a space before it: "Disk:Lib:Door" gives " Door".
// Text without a colon comes back unchanged, without the space.
std::string ElemBddListe::GetShortName(const std::string& text)
{
  const std::size_t colon = text.rfind(':');
  return colon == std::string::npos ? text : " " + text.substr(colon + 1);
}

// The caller's buffer must hold 256 bytes: up to 255 of text and the final zero. The prefix tells
// apart entries whose relative paths read the same but start from different places.
void ElemBddListe::GetName(char* name)
{
  std::string text;
  // A deleted entry normally shows the deleted name. "Unused" appears when a valid file has been
  // set while the count is still -1, as happens while SetAccBase fills a reused slot.
  if (fCompteur == -1)
    text = std::strcmp(fFile, kDeletedName) == 0 || !fFileValid ? kDeletedName : kUnused;
  else if (fKind == kFromApplication)
    text = "{KuV}" + GetRelatifName();
  else if (fKind == kFromDocument)
    text = "{File}" + GetRelatifName();
  else
    text = GetRelatifName();
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  std::memcpy(name, text.data(), n);
  name[n] = 0;
}

// Returns 0 and changes nothing while elements still use the entry. Otherwise the slot stays in
// the list, so the ids of the other entries do not shift, and its database is deleted. SetAccBase
// can fill the slot again later.
std::int16_t ElemBddListe::Effacer()
{
  if (fCompteur > 0)
    return 0;
  fCompteur = -1;
  fFileValid = 0;
  CopyPath(fFile, kDeletedName);
  DeleteBase();
  return 1;
}

// Loads the file at fFile and replaces the entry's database. Failures before the read, such as a
// missing file or too deep a nesting, leave the old database and fLoaded untouched; a failed read
// drops the old database as well. Only a missing file returns kFileNotFound, which UpdateAll
// relies on to ask the user.
std::int16_t ElemBddListe::IElemBddListe()
{
  static std::int32_t depth = 0;
  if (depth >= kMaxLibraryNesting || !fFileValid)
    return -1;
  const std::filesystem::path file(fFile);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return platform::kFileNotFound;
  // A library that is loading already would load itself again without end.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
  // The canonical form makes two spellings of one file compare equal. If A places B and B places
  // A, gLoading holds A and B when A comes up again, and that inner load returns -1. The total
  // limit also stops lists that branch widely without ever repeating a file in progress.
  if (std::find(gLoading.begin(), gLoading.end(), canonical) != gLoading.end() || gLoads >= kMaxLibraryLoadsPerOpen)
    return -1;

  TKuvFile in(kDocumentType, 0);
  in.Specify(file);
  if (std::int16_t err = in.OpenDataFork(platform::kReadPermission); err != 0)
    return err;
  auto* base = new (std::nothrow) BaseDD;
  std::int16_t err = base ? base->IBaseDD(nullptr, 0, 1) : std::int16_t(-1);
  if (err == 0) {
    // Depth and gLoading describe only the loads still open, so both are undone right after the
    // read, whatever its result. gLoads stays raised.
    ++depth;
    ++gLoads;
    gLoading.push_back(canonical);
    err = ReadLibrary(base, in);
    gLoading.pop_back();
    --depth;
  }
  in.CloseFile();
  DeleteBase();
  // Set even when the read failed, so that GetBase does not read a bad file again at every
  // request.
  fLoaded = 1;
  if (err != 0) {
    delete base;
    return -1;
  }
  base->Compacter();
  fBase = base;
  return 0;
}

// Loads on first use and may return null. The entry keeps ownership of the result, so callers must
// not delete it.
BaseDD* ElemBddListe::GetBase()
{
  if (!fBase && !fLoaded && fCompteur != -1)
    IElemBddListe();
  return fBase;
}

// Any error from the dialog, cancelling included, returns before the entry is changed. Once a file
// is chosen the entry keeps its path even if the load fails, so a caller that must know about a
// cancelled choice has to compare with kSelectCancelled.
std::int16_t ElemBddListe::SetBddListe()
{
  platform::TFileName chosen = GetFileName();
  if (std::int16_t err = platform::SelectFile(chosen, {kDocumentType, kLibraryType}); err != 0)
    return err;
  SetFileName(chosen);
  return IElemBddListe();
}

std::int16_t ElemBddListe::Edit()
{
  // A chosen file that could not be loaded still counts as an edit, since the entry's path has
  // been replaced by then.
  return SetBddListe() != platform::kSelectCancelled ? 1 : 0;
}

std::int16_t ElemBddListe::EditPlus(Liste* list)
{
  BaseDD* base = OwnerBase(list);
  TKuvDoc* doc = base ? static_cast<TKuvDoc*>(base->GetProprietaire()) : nullptr;
  DocumentServices* shell = GetDocumentServices();
  RecordDialogs* dialogs = GetRecordDialogs();
  switch (dialogs ? dialogs->QuestionBddListe(doc, this) : 0) {
  case 'remo':
    // Effacer refuses while the use count is above 0; the entry then stays as it was and the user
    // is told that it is in use.
    if (Effacer()) {
      list->Trier(3);
      if (shell)
        shell->UpdatePalKuV(doc, PaletteOf(list->GetType()));
      list->Modified(1);
    } else {
      Question(kViewOneButton, kMsgEntryInUse);
    }
    break;
  case 'repl':
    if (Edit()) {
      list->Modified(1);
      if (base)
        base->CalculEncombrement(1);
      if (shell)
        shell->Tracer(doc, 2);
    }
    break;
  case 'upda':
    // Reads the same path again. If the file has gone, the database loaded earlier stays in place.
    IElemBddListe();
    if (shell)
      shell->Tracer(doc, 2);
    break;
  case 'open':
    OpenNewDocument();
    break;
  default:
    break;
  }
  return 1;
}

void ElemBddListe::OpenNewDocument() const
{
  if (DocumentServices* shell = GetDocumentServices(); shell && fFileValid)
    shell->OpenDocumentFile(std::filesystem::path(fFile), kCommandOpenDocuments);
}

// Stores the path in the entry even when no file is there, so a failed attempt still leaves its
// name behind. An absent path changes nothing.
bool ElemBddListe::TryPath(const std::optional<std::string>& colonPath)
{
  if (!colonPath)
    return false;
  platform::TFileName name;
  name.IFileName(*colonPath, false, 0);
  SetFileName(name);
  std::error_code ec;
  return fFileValid && std::filesystem::is_regular_file(std::filesystem::path(fFile), ec);
}

// Tries the starting point given by the stored kind first and then the others, so a document moved
// to another place can still find its libraries. The reference has to be set before the call. A
// refused text returns false before the entry's name is touched.
bool ElemBddListe::FindFile(const std::string& text)
{
  // A stored path names a file here one colon-separated component at a time; a component that is
  // empty inside the path, '.', '..' or holds a '/' would name some other file.
  std::string_view body(text);
  while (body.starts_with(':'))
    body.remove_prefix(1);
  for (std::size_t start = 0; start <= body.size();) {
    const std::size_t colon = std::min(body.find(':', start), body.size());
    const std::string_view part = body.substr(start, colon - start);
    // An empty last part is accepted, so "Lib:" passes while "Lib::Door" is refused. For
    // "Lib:Door" the parts start at 0 and 4, and the loop ends once start reaches 9, past the size
    // of 8.
    if ((part.empty() && colon != body.size()) || part == "." || part == ".." || part.find('/') != std::string_view::npos)
      return false;
    start = colon + 1;
  }
  const platform::TFileName reference = GetReference();
  // The resolver is given relative names with a leading colon: "Lib:Door" becomes ":Lib:Door". A
  // text that already starts with a colon is relative and is never tried as an absolute path.
  const std::string relative = text.starts_with(':') ? text : ":" + text;
  const auto fromDocument = [&] {
    return TryPath(reference.IsValid() ? platform::TFileName::GetAbsoluteNameFromRelatifName(relative, &reference)
                                       : std::nullopt);
  };
  const auto fromApplication = [&] { return TryPath(platform::TFileName::GetAbsoluteNameFromRelatifName(relative)); };
  const auto absolute = [&] { return TryPath(text.starts_with(':') ? std::nullopt : std::optional<std::string>(text)); };

  bool found = fKind == kFromDocument && fromDocument();
  if (!found && (fKind == kFromApplication || fKind == kFromDocument))
    found = fromApplication();
  if (!found) {
    found = absolute();
    if (!found && fromDocument()) {
      // The kind changes with the place where the file was found, so that the next Write stores a
      // path relative to the document.
      fKind = kFromDocument;
      return true;
    }
    if (!found) {
      // Nothing found: the name keeps the last of the three usual attempts.
      if (fKind == kFromDocument)
        fromDocument();
      // The order matters, as each attempt overwrites the name. For "Lib:Door" the absolute form
      // remains; for ":Lib:Door" the absolute attempt does nothing and the application's form
      // stays.
      fromApplication();
      absolute();
    }
  }
  return found;
}

// Returns 0 with the library loaded, 1 for an entry worth keeping without a database (deleted, not
// found or not loadable), and -1 when the record itself cannot be read. ReadListe keeps the entry
// in the first two cases.
std::int16_t ElemBddListe::Read(TKuvFile* file)
{
  std::int32_t word = 0;
  char text[kPathText] = {};
  std::int32_t count = kPathText;
  if (file->Read(&word) != 0 || file->Read(text, &count) != 0)
    return -1;
  // The stored text may fill the field without a final zero, so the last byte is forced to zero
  // before it is used as a string.
  text[kPathText - 1] = 0;
  const std::uint32_t packed = std::uint32_t(word);
  // The low 24 bits hold the use count and the high 8 bits the path kind: 0x02000005 gives count 5
  // and kind 2. An unknown kind is read as absolute.
  fCompteur = (packed & 0xFFFFFF) == kDeletedCount ? -1 : std::int32_t(packed & 0xFFFFFF);
  fKind = std::int16_t(packed >> 24);
  if (fKind < kFromApplication || fKind > kAbsolute)
    fKind = kAbsolute;
  SetReference(file->GetPath());
  if (fCompteur == -1) {
    fFileValid = 0;
    CopyPath(fFile, kDeletedName);
    return 1;
  }
  const bool found = FindFile(text);
  if (found && IElemBddListe() == 0) {
    UpdateFlagAffichageBDD(fBase, kPointType, kStateHidden);
    return 0;
  }
  // The load may have stopped before setting this itself, or never have started. Setting it here
  // keeps GetBase from trying again, while the path stays available for UpdateAll and Write.
  fLoaded = 1;
  return 1;
}

std::int16_t ElemBddListe::Write(TKuvFile* file)
{
  // Must come before GetRelatifName, which measures document-relative paths from this reference.
  SetReference(gSavedDocument.empty() ? file->GetPath() : gSavedDocument);
  // The upper limit is one below the deleted mark, so a very large count cannot be read back as a
  // deleted entry.
  const std::uint32_t count = fCompteur == -1 ? kDeletedCount : std::uint32_t(std::clamp<std::int32_t>(fCompteur, 0, 0xFFFFFE));
  const std::int32_t word = std::int32_t(count | (std::uint32_t(std::uint16_t(fKind) & 0xFF) << 24));
  char text[kPathText] = {};
  const std::string path = GetRelatifName();
  std::memcpy(text, path.data(), std::min(path.size(), kPathText - 1));
  std::int32_t bytes = kPathText;
  std::int16_t err = file->Write(&word);
  return std::int16_t(err | file->Write(text, &bytes));
}

// BddListe

std::uint32_t BddListe::AddAcc(const platform::TFileName& file)
{
  ElemBddListe entry;
  entry.SetFileName(file);
  entry.SetPathKind(ElemBddListe::kFromApplication);
  // An equal entry already in the list is reused, so adding the same file twice gives the same id.
  // The library is not loaded here; GetBase does that when it is needed.
  std::uint32_t id = ExisteElem(&entry);
  Unlock();
  if (id == 0)
    id = Ajouter(&entry);
  // The list holds its own byte copy; the local entry never owned a database.
  return id;
}

std::uint32_t BddListe::AddElem(ElemBddListe& source)
{
  ElemBddListe entry;
  entry.IElemBddListe(source);
  std::uint32_t id = ExisteElem(&entry);
  Unlock();
  if (id == 0)
    id = Ajouter(&entry);
  return id;
}

std::uint32_t BddListe::AddStarterLibrary(const std::filesystem::path& root)
{
  const std::filesystem::path folder = StarterLibraryFolder(root, GetType());
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    return 0;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec))
    if (item.is_regular_file(ec) && item.path().extension() == kLibrarySuffix)
      files.push_back(item.path());
  // A directory is listed in no guaranteed order; sorting makes the entries, and the id returned
  // as the first one, the same at each run.
  std::sort(files.begin(), files.end());
  std::uint32_t first = 0;
  for (const auto& file : files) {
    platform::TFileName name;
    if (name.IFileNameFromFile(file, true, 0) != 0)
      continue;
    const std::uint32_t id = AddAcc(name);
    if (first == 0)
      first = id;
  }
  return first;
}

BaseDD* BddListe::GetAccBase(std::uint32_t id)
{
  // Ids start at 1, and an element without a library may ask with 0. The database is a separate
  // allocation owned by the entry, so the pointer stays usable after the list is unlocked.
  if (id == 0 || id > GetNbElem())
    return nullptr;
  auto* entry = static_cast<ElemBddListe*>(GetElement(id));
  BaseDD* base = entry->GetBase();
  Unlock();
  return base;
}

std::uint32_t BddListe::DialAdd()
{
  // Relative library paths start from the document's file, so the document must be the one whose
  // database holds this list, not none.
  auto const* base = static_cast<BaseDD const*>(GetProprietaire());
  return SetAccBase(base != nullptr ? static_cast<TKuvDoc*>(base->GetProprietaire()) : nullptr);
}

// Lets the user choose a library and returns its id, or 0 when nothing was added. A deleted slot
// is filled before a new entry is made, so the list grows only when it has no free slot.
std::uint32_t BddListe::SetAccBase(TKuvDoc* doc)
{
  std::uint32_t reused = FirstDeleted();
  ElemBddListe fresh;
  if (reused == 0) {
    const std::int32_t group = GetType() == kListAcc2 ? (gPref ? gPref->fChemins2 : 0) : (gPref ? gPref->fChemins1 : 0);
    if (group == PreferenceApp::kRelatifFichier) {
      DocumentServices* shell = GetDocumentServices();
      const std::filesystem::path docFile = shell ? shell->GetDocumentFile(doc) : std::filesystem::path();
      // A document that has no file yet offers no starting point for relative paths, so the
      // request ends before the file dialog opens.
      if (docFile.empty()) {
        Question1(kMsgNoDocumentFile);
        return 0;
      }
      fresh.SetReference(docFile);
      fresh.SetPathKind(ElemBddListe::kFromDocument);
    }
  }
  ElemBddListe* entry = reused ? static_cast<ElemBddListe*>(GetElement(reused)) : &fresh;
  if (entry->SetBddListe() == platform::kSelectCancelled) {
    Unlock();
    return 0;
  }
  char name[256];
  entry->GetName(name);
  Unlock();
  // A reused slot is itself part of the list, so finding its own id is not a duplicate. If another
  // entry already has the file, that id is returned and the database just loaded is deleted, by
  // Effacer for a slot or by the destructor of fresh.
  if (const std::uint32_t existing = ExisteElem(entry == &fresh ? &fresh : static_cast<ElemBddListe*>(GetElement(reused)));
      existing != 0 && existing != reused) {
    Unlock();
    if (reused) {
      // The deleted slot goes back to being deleted.
      static_cast<ElemBddListe*>(GetElement(reused))->Effacer();
      Unlock();
    }
    return existing;
  }
  Unlock();
  std::uint32_t id = reused;
  if (reused) {
    // Replaces the -1 of a deleted slot; until then GetName calls the entry unused and Write would
    // store it as deleted.
    static_cast<ElemBddListe*>(GetElement(reused))->SetCompteur(0);
    Unlock();
  } else {
    id = Ajouter(&fresh);
    // The list's copy owns the database now.
    fresh.EClone(nullptr);
  }
  if (id != 0)
    Modified(1);
  return id;
}

std::int16_t BddListe::ReadListe(TKuvFile* file)
{
  Vider();
  std::uint32_t count = 0;
  std::int32_t chunkEnd = 0;
  std::int16_t err = 0;
  if (!ReadChunkCounts(file, count, chunkEnd, err))
    return err;
  std::int16_t kept = 0;
  // Counts are kept apart for level 0 and for everything deeper: a level of 3 is counted under
  // index 1.
  const std::int32_t level = std::clamp<std::int32_t>(gNiveauBuf, 0, 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    void* place = GetNouveau(sizeof(ElemBddListe));
    if (!place)
      return kNoRoom;
    // Built directly in the room reserved in the list, so no copy of the entry and its database
    // pointer is made. AjouterNouveau makes it a member; on the paths where it does not become
    // one, the destructor has to be called by hand to release the database.
    auto* entry = new (place) ElemBddListe;
    const std::int16_t result = entry->Read(file);
    if (kept == 0 && (result == 0 || result == 1)) {
      // Result 1 covers deleted entries too, and those are not missing libraries.
      if (result == 1 && !entry->EstEffacable())
        ++gElemBddListeNotFound[level];
      if (AjouterNouveau() == 0) {
        entry->~ElemBddListe();
        return kNoRoom;
      }
      Unlock();
    } else {
      entry->~ElemBddListe();
      // The first error is kept and returned. The entries after it are still read but no longer
      // added.
      if (kept == 0)
        kept = result;
    }
  }
  if (kept != 0)
    return kept;
  std::int32_t mark = 0;
  if ((err = file->GetDataMark(mark)) != 0)
    return err;
  // Entries that ran past the end of the chunk mean a damaged count or size. When bytes are left
  // over, the mark moves to the chunk's end so that the next reader starts in the right place.
  if (mark > chunkEnd)
    return platform::kFileEndOfFile;
  return mark < chunkEnd ? file->SetDataMark(chunkEnd, platform::kFromStart) : 0;
}

void BddListe::HandleMissing(TKuvDoc* doc, std::uint32_t id, bool& stop)
{
  auto* entry = static_cast<ElemBddListe*>(GetElement(id));
  const std::string oldName = entry->GetFullName();
  Unlock();
  BaseDD* base = OwnerBase(this);
  DocumentServices* shell = GetDocumentServices();
  const std::uint32_t palette = PaletteOf(GetType());
  switch (Question(kViewMissingQuestion, kMsgLibraryMissing, oldName.c_str())) {
  case 'repl': {
    // Fetched again because the list was unlocked while the question was on screen.
    entry = static_cast<ElemBddListe*>(GetElement(id));
    entry->SetBddListe();
    const std::string newName = entry->GetFullName();
    Unlock();
    Modified(1);
    std::uint32_t key = id;
    if (newName != oldName && base && GetNbUseLibrary(base, GetType(), id) > 0) {
      // The elements store only the entry id, which has not changed, so their display lists have
      // to be marked stale for the new library to show.
      base->DoToAll(UpdateVisitor(GetType()), &key);
      base->Modified(1);
      if (shell) {
        shell->UpdatePalKuV(doc, palette);
        shell->PostCommand(doc, kCommandLibrariesChanged);
      }
    }
    break;
  }
  case 'stop':
    stop = true;
    break;
  case 'remo': {
    std::uint32_t users = base ? GetNbUseLibrary(base, GetType(), id) : 0;
    if (users > 0 && Question(kViewRemoveQuestion, kMsgRemoveElements) == 'remo') {
      std::uint32_t key = id;
      base->DoToAll(RemoveVisitor(GetType()), &key);
      base->Compacter();
      base->Modified(1);
      if (shell) {
        shell->ResetCurrentLibrary(doc, GetType());
        shell->UpdatePalKuV(doc, palette);
        shell->PostCommand(doc, kCommandLibrariesChanged);
      }
      users = 0;
    }
    entry = static_cast<ElemBddListe*>(GetElement(id));
    // The count found by the walk replaces the stored one, and Effacer decides by it. With 3 users
    // and a refused removal it is set to 3 and the entry stays; after a removal, or with no users
    // at all, it is 0 and the entry is deleted.
    entry->SetCompteur(std::int32_t(users));
    entry->Effacer();
    Unlock();
    break;
  }
  default:
    break;
  }
}

// Reloads each entry that is not skipped as erasable and asks the user only about files that no
// longer exist. Other load failures pass without a question. Choosing 'stop' ends the walk and
// leaves the remaining entries as they are.
void BddListe::UpdateAll(TKuvDoc* doc)
{
  bool stop = false;
  for (std::uint32_t id = 1; id <= GetNbElem() && !stop; ++id) {
    auto* entry = static_cast<ElemBddListe*>(GetElement(id));
    const bool skip = entry->EstEffacable();
    const std::int16_t loaded = skip ? 0 : entry->IElemBddListe();
    // Released before the question, since HandleMissing fetches the entry itself and may change
    // the list and the database.
    Unlock();
    if (!skip && loaded == platform::kFileNotFound)
      HandleMissing(doc, id, stop);
  }
  Unlock();
}

// An empty path means that the application's own location is not known.
std::filesystem::path StarterLibraryRoot()
{
  if (!platform::gTFN_Application.IsValid())
    return {};
  return platform::gTFN_Application.GetFolder() / "Library";
}

// An unknown list type gives an empty path, which AddStarterLibrary takes as nothing to add.
std::filesystem::path StarterLibraryFolder(const std::filesystem::path& root, std::uint32_t listType)
{
  switch (listType) {
    case kListAcc3: return root / "Accessories";
    case kListHui3: return root / "Frames";
    case kListAcc2: return root / "Symbols";
    default: return {};
  }
}
