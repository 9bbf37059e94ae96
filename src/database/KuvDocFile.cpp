// The native document file: writing and reading a database's chunks, the environment block, the element kinds.
#include "database/KuvDocFile.h"
#include "database/UnreadRecord.h"

#include "database/BddListe.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/DocumentServices.h"
#include "database/ElemD.h"
#include "database/Groupe.h"
#include "database/Action.h"
#include "database/Historique.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "foundation/BDate.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMemo.h"
#include "platform/system/Memory.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

FileEntete gFileEntete;
const FileHead gKuvDocHead('KF01', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0);
const FileHead gKuvLayoutHead('KFLY', 'KUV1', 'DATA', '0001', '2000', '0006', '0008', 0);

namespace {

constexpr std::int16_t kNoRoom = -1;
// Type, size word and in-memory size: the smallest element record.
constexpr std::int32_t kElemHeader = 12;
// Fields 1 to 11, then fields 13 to 15, around the camera of the settings chunk.
constexpr std::int32_t kAnnexAvantPhoto = 90;
constexpr std::int32_t kAnnexApresPhoto = 52;
// After the settings: a mark, the paper of page setup (width, height, orientation) and whether the
// print origin was chosen. Readers that do not know it pass it over with the rest of the chunk.
constexpr std::int32_t kPageSetupMark = 'PGST';
constexpr std::int32_t kPageSetupSize = 4 + 8 + 8 + 1 + 1;

// Bytes from the stream position to the end of the file; 0 when that cannot be told.
std::int32_t BytesLeft(TKuvFile* file)
{
  std::int32_t mark = 0, end = 0;
  if (file->GetDataMark(mark) != 0 || file->GetDataLength(end) != 0 || end < mark)
    return 0;
  return end - mark;
}

// Reads a chunk's length word; end gets the position right after the chunk. A length that is
// negative or runs past the end of the file is a truncated file.
std::int16_t ReadChunkLength(TKuvFile* file, std::int32_t& length, std::int32_t& end)
{
  if (std::int16_t err = file->Read(&length); err != 0)
    return err;
  if (length < 0 || length > BytesLeft(file))
    return platform::kFileEndOfFile;
  std::int32_t mark = 0;
  if (std::int16_t err = file->GetDataMark(mark); err != 0)
    return err;
  end = mark + length;
  return 0;
}

std::map<std::uint32_t, ElemKind>& KindTable()
{
  static std::map<std::uint32_t, ElemKind> table = {
      {elemtype::kGroupe, CurrentElemKind<Groupe>()},
      {elemtype::kAction, CurrentElemKind<Action>()},
  };
  return table;
}

bool IsLibraryChunk(std::uint32_t tag)
{
  return tag == 'ACC1' || tag == 'HUI1' || tag == 'AC21';
}

// A library list is read one level deeper: level 0 for the document being opened, 1 for any library
// opened from it. The kind's count of missing libraries at that level goes through the list reader
// and back, also when the read fails.
std::int16_t ReadLibraryListe(Liste* list, TKuvFile* file, std::uint32_t tag)
{
  std::int32_t* counts = tag == 'ACC1' ? gAccessoireNotFound : tag == 'HUI1' ? gHuisserieNotFound : gAccessoire2NotFound;
  ++gNiveau;
  gNiveauMax = std::max(gNiveauMax, gNiveau);
  const std::int32_t level = std::min<std::int32_t>(1, gNiveau - 1);
  const std::int32_t outer = gNiveauBuf;
  gNiveauBuf = level;
  gElemBddListeNotFound[level] = counts[level];
  const std::int16_t err = list->ReadListe(file);
  counts[level] = gElemBddListeNotFound[level];
  gNiveauBuf = outer;
  --gNiveau;
  return err;
}

int SousListeIndex(std::uint32_t tag)
{
  const auto* at = std::find(std::begin(kuvtag::kSousListes), std::end(kuvtag::kSousListes), tag);
  return at == std::end(kuvtag::kSousListes) ? -1 : int(at - std::begin(kuvtag::kSousListes));
}

// Places of the known chunks in the writing order, after which kept chunks are written back: the
// environment block, the settings, the sub-lists in their order, then the elements.
constexpr int kPlaceEnvironnement = 0;
constexpr int kPlaceReglages = 1;
constexpr int kPlaceSousListes = 2;
constexpr int kPlaceData = kPlaceSousListes + int(std::size(kuvtag::kSousListes));

// The place of a known chunk other than the elements; an older form takes the place of the chunk
// that replaced it.
int WritePlace(std::uint32_t tag)
{
  if (tag == kuvtag::kEnvironnement)
    return kPlaceEnvironnement;
  if (tag >= 'PRM1' && tag <= 'PRM8')
    return kPlaceReglages;
  if (tag == kuvtag::kCoupesAnciennes)
    tag = 'CUT2';
  else if (tag == kuvtag::kDessins3 || tag == kuvtag::kDessins4)
    tag = 'DLS5';
  return kPlaceSousListes + SousListeIndex(tag);
}

PreferenceDoc* SettingsOf(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  return services ? services->GetPreferences(doc) : nullptr;
}

std::int16_t WriteVecteur(TKuvFile* file, const XVecteur3& v)
{
  std::int16_t err = file->Write(&v.x);
  err |= file->Write(&v.y);
  return std::int16_t(err | file->Write(&v.z));
}

std::int16_t ReadVecteur(TKuvFile* file, XVecteur3& v)
{
  std::int16_t err = file->Read(&v.x);
  err |= file->Read(&v.y);
  return std::int16_t(err | file->Read(&v.z));
}

std::uint32_t Four(const char* text)
{
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

}  // namespace

void RegisterElemKind(std::uint32_t type, ElemKind kind)
{
  KindTable()[type] = kind;
}

const ElemKind* FindElemKind(std::uint32_t type)
{
  auto& table = KindTable();
  auto at = table.find(type);
  return at == table.end() ? nullptr : &at->second;
}

// Environment block

void FileEntete::IFileEntete()
{
  std::memset(fTexte, 0, sizeof fTexte);
  std::snprintf(fTexte, sizeof fTexte, "%s", __DATE__);
  fSysteme = 'Mac ';
  fVersion = 3;
  std::fill(std::begin(fValeurs), std::end(fValeurs), 0u);
  // The words a reader may show: the memory in bytes (capped to 31 bits) and who made system and machine.
  const std::uint64_t ram = std::min<std::uint64_t>(platform::FreeMemory(), 0x7FFFFFFF);
  fValeurs[7] = std::uint32_t(ram);   // 'ram '
  fValeurs[8] = std::uint32_t(ram);   // 'lram'
  fValeurs[12] = Four("Lnux");        // 'hrad'
  fValeurs[14] = Four("Lnux");        // 'srad'
  fZero = 0;
}

std::int16_t FileEntete::Write(TKuvFile* file) const
{
  std::int32_t n = sizeof fTexte;
  std::int16_t err = file->Write(fTexte, &n);
  std::int32_t count = 28;
  err |= file->Write(&count);
  std::int32_t version = std::int32_t(fVersion);
  err |= file->Write(&version);
  for (std::uint32_t v : fValeurs) {
    std::int32_t w = std::int32_t(v);
    err |= file->Write(&w);
  }
  std::int32_t zero = std::int32_t(fZero), reserved = 0;
  err |= file->Write(&zero);
  return std::int16_t(err | file->Write(&reserved));
}

std::int16_t FileEntete::Read(TKuvFile* file, std::int32_t length)
{
  char text[32];
  std::int32_t n = sizeof text;
  std::int32_t count = 0;
  if (length < 36)
    return platform::kFileEndOfFile;
  std::int16_t err = file->Read(text, &n);
  err |= file->Read(&count);
  if (err != 0)
    return err;
  if (count < 1)
    return 0;
  if (std::int64_t(count) * 4 > length - 36)
    return platform::kFileEndOfFile;
  std::int32_t version = 0;
  if ((err = file->Read(&version)) != 0)
    return err;
  fVersion = std::uint32_t(version);
  file->SetFormatVersion(fVersion);
  return 0;
}

void FileEntete::WriteTexte(const std::filesystem::path& folder) const
{
  std::FILE* f = std::fopen((folder / "KUV_ENV.txt").c_str(), "w");
  if (!f)
    return;
  auto text4 = [](std::uint32_t v, char* out) {
    for (int i = 0; i < 4; ++i)
      out[i] = char(v >> (24 - 8 * i));
    out[4] = 0;
  };
  auto value = [this](int i) { return long(std::int32_t(fValeurs[i])); };
  auto hex = [this](int i) { return static_cast<unsigned long>(fValeurs[i]); };
  char four[5];
  std::fprintf(f, "//Session : %s\n\n", DateAndTimeStr());
  std::fprintf(f, "Date version    : %s\n", fTexte);
  text4(fSysteme, four);
  std::fprintf(f, "KuV Version     : %4s\n", four);
  std::fprintf(f, "KuV Numero      : %ld\n\n", long(fVersion));
  std::fprintf(f, "RAM Total       : %ld M\n", value(8) / 1048576);
  std::fprintf(f, "RAM physique    : %ld M\n", value(7) / 1048576);
  std::fprintf(f, "ROM             : %ld K\n", value(9) / 1024);
  std::fprintf(f, "Rom version     : 0x%8lX\n\n", hex(10));
  std::fprintf(f, "Horloge         : %ld MHz\n", value(11) / 1000000);
  const char* machine[] = {"Type machine    : 0x%8lX\n", "Syst version    : 0x%8lX\n", "Syst update     : 0x%8lX\n",
                           "SysArchitecture : 0x%8lX\n", "CPU type        : 0x%8lX\n", "CPU familly     : 0x%8lX\n\n"};
  for (int i = 0; i < 6; ++i)
    std::fprintf(f, machine[i], hex(i));
  const std::pair<const char*, int> vendors[] = {{"Vendeur Hard    : %4s\n", 12}, {"Vendeur Hard    : %4s\n", 13},
                                                 {"Vendeur Soft    : %4s\n", 14}, {"Vendeur Soft    : %4s\n", 15},
                                                 {"Vendeur Soft    : %4s\n\n", 16}};
  for (auto [format, i] : vendors) {
    text4(fValeurs[i], four);
    std::fprintf(f, format, four);
  }
  const std::pair<const char*, int> attributes[] = {
      {"HardwareAttr    : 0x%8lX\n", 17}, {"FSMVersion      : 0x%8lX\n", 18}, {"AddressingMo    : 0x%8lX\n", 19},
      {"AliasMgrAttr    : 0x%8lX\n", 20}, {"OSAttr          : 0x%8lX\n", 6},  {"GraphicsVersi   : 0x%8lX\n", 21},
      {"QuickdrawVers   : 0x%8lX\n", 22}, {"QD3DVersion     : 0x%8lx\n", 23}, {"Font            : 0x%8lx\n", 24}};
  for (auto [format, i] : attributes)
    std::fprintf(f, format, hex(i));
  std::fclose(f);
}

// Sizes

void BaseDD::DoNeedDataDiskSpace(std::int32_t& total)
{
  total += kElemHeader;
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    e->DoNeedDiskSpace(total);
    e->DoNeedDiskSpaceHistoriques(total);
  }
  Unlock();
}

void BaseDD::DoNeedDiskListesSpace(std::int32_t& total)
{
  for (std::uint32_t tag : kuvtag::kSousListes)
    if (Liste* list = GetSousListe(tag))
      list->DoNeedDiskSpace(total);
  for (const KeptChunk& chunk : fKeptChunks)
    total += 8 + std::int32_t(chunk.bytes.size());
  DoNeedDataDiskSpace(total);
  total += 4;
}

void BaseDD::DoNeedDiskSpaceAnnexParam(std::int32_t& total)
{
  total += kAnnexAvantPhoto;
  fAnnex.fPhoto.DoNeedDiskSpace(total);
  total += kAnnexApresPhoto + 4;
  if (PreferenceDoc* prefs = SettingsOf(static_cast<TKuvDoc*>(GetProprietaire())))
    prefs->DoNeedDiskSpaceParam(total);
  total += kPageSetupSize;
}

void BaseDD::DoNeedDiskSpace(std::int32_t& total)
{
  total += FileEntete::kDiskSize;
  DoNeedDiskListesSpace(total);
}

// Writing

std::int16_t BaseDD::WriteKuVFile(TKuvFile* file)
{
  std::int16_t err = WriteKeptChunks(file, -1);
  std::int32_t tag = std::int32_t(kuvtag::kEnvironnement);
  std::int32_t length = FileEntete::kDiskSize;
  err |= file->Write(&tag);
  err |= file->Write(&length);
  gFileEntete.fVersion = 3;
  err |= gFileEntete.Write(file);
  err |= WriteKeptChunks(file, kPlaceEnvironnement);
  if (!gPref || !gPref->fSansReglages) {
    tag = 'PRM8';
    length = 0;
    DoNeedDiskSpaceAnnexParam(length);
    err |= file->Write(&tag);
    err |= file->Write(&length);
    err |= WriteAnnexParam(file);
  }
  err |= WriteKeptChunks(file, kPlaceReglages);
  err |= WriteListesAndKept(file);
  if (err == 0)
    Modified(0);
  return err;
}

std::int16_t BaseDD::WriteAnnexParam(TKuvFile* file)
{
  const AnnexParam& a = fAnnex;
  std::int16_t err = file->Write(&a.fUnite);
  err |= file->Write(char(fImposeCouleur));
  std::int32_t colour = std::int32_t(fCouleurImposee);
  err |= file->Write(&colour);
  colour = std::int32_t(a.fCouleurFond);
  err |= file->Write(&colour);
  err |= file->Write(&a.fBoite1, 1);
  err |= file->Write(&a.fBoite2, 1);
  err |= file->Write(char(a.fBoiteVisible));
  err |= file->Write(&a.fReserve1);
  err |= file->Write(&a.fReserve2);
  err |= file->Write(&a.fReserve3);
  err |= file->Write(&a.fIndexPhoto);
  err |= a.fPhoto.Write(file);
  err |= file->Write(&a.fOriginePlan, 1);
  err |= WriteVecteur(file, a.fNormalePlan);
  err |= file->Write(&a.fOutil);
  PreferenceDoc* prefs = SettingsOf(static_cast<TKuvDoc*>(GetProprietaire()));
  std::int32_t settings = 0;
  if (prefs)
    prefs->DoNeedDiskSpaceParam(settings);
  err |= file->Write(&settings);
  if (prefs)
    err |= prefs->WriteParam(file);
  return std::int16_t(err | WritePageSetup(file, prefs != nullptr ? prefs->fPrintingParam : nullptr));
}

std::int16_t BaseDD::WritePageSetup(TKuvFile* file, const PrintingParam* printing)
{
  std::int32_t mark = kPageSetupMark;
  double width = printing != nullptr ? printing->fPaperWidth : 0.0;
  double height = printing != nullptr ? printing->fPaperHeight : 0.0;
  std::int16_t err = file->Write(&mark);
  err |= file->Write(&width);
  err |= file->Write(&height);
  err |= file->Write(char(printing != nullptr ? printing->fPaperLandscape : 0));
  err |= file->Write(char(fAnnex.fPrintOriginChosen));
  return err;
}

std::int16_t BaseDD::ReadPageSetup(TKuvFile* file, std::int32_t end, AnnexParam& annex, PrintingParam* printing)
{
  std::int32_t at = 0;
  if (end < 0 || file->GetDataMark(at) != 0 || end - at < kPageSetupSize)
    return 0;
  std::int32_t mark = 0;
  double width = 0.0, height = 0.0;
  char landscape = 0, chosen = 0;
  std::int16_t err = file->Read(&mark);
  if (err != 0 || mark != kPageSetupMark)
    return err;
  err |= file->Read(&width);
  err |= file->Read(&height);
  err |= file->Read(&landscape);
  err |= file->Read(&chosen);
  if (err != 0)
    return err;
  annex.fPrintOriginChosen = chosen != 0 ? 1 : 0;
  // A paper that is not a size is the printer's own.
  const bool paper = std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0;
  if (printing != nullptr) {
    printing->fPaperWidth = paper ? width : 0.0;
    printing->fPaperHeight = paper ? height : 0.0;
    printing->fPaperLandscape = landscape != 0 ? 1 : 0;
  }
  return 0;
}

std::int16_t BaseDD::WriteListes(TKuvFile* file)
{
  // Without the environment block and the settings in front, what followed them comes first.
  std::int16_t err = 0;
  for (int place : {-1, kPlaceEnvironnement, kPlaceReglages})
    err |= WriteKeptChunks(file, place);
  return std::int16_t(err | WriteListesAndKept(file));
}

std::int16_t BaseDD::WriteListesAndKept(TKuvFile* file)
{
  std::int16_t err = 0;
  for (std::size_t i = 0; i < std::size(kuvtag::kSousListes); ++i) {
    const std::uint32_t tag = kuvtag::kSousListes[i];
    if (Liste* list = GetSousListe(tag))
      err |= list->WriteListe(file, tag);
    err |= WriteKeptChunks(file, kPlaceSousListes + int(i));
  }
  err |= WriteListe(file, kuvtag::kData);
  err |= WriteKeptChunks(file, kPlaceData);
  std::int32_t fin = std::int32_t(kuvtag::kFin);
  return std::int16_t(err | file->Write(&fin));
}

std::int16_t BaseDD::WriteKeptChunks(TKuvFile* file, int after)
{
  std::int16_t err = 0;
  for (const KeptChunk& chunk : fKeptChunks) {
    if (chunk.after != after)
      continue;
    std::int32_t tag = std::int32_t(chunk.tag);
    std::int32_t length = std::int32_t(chunk.bytes.size());
    std::int32_t count = length;
    err |= file->Write(&tag);
    err |= file->Write(&length);
    if (length > 0)
      err |= file->Write(chunk.bytes.data(), &count);
  }
  return err;
}

std::int16_t BaseDD::WriteListePref(TKuvFile* file)
{
  std::int16_t err = 0;
  for (std::uint32_t tag : kuvtag::kListesPref)
    if (Liste* list = GetSousListe(tag))
      err |= list->WriteListe(file, tag);
  std::int32_t fin = std::int32_t(kuvtag::kFin);
  return std::int16_t(err | file->Write(&fin));
}

std::int16_t BaseDD::WriteListe(TKuvFile* file, std::uint32_t tag)
{
  const bool wasLocked = IsLocked();
  std::int32_t length = 0;
  DoNeedDataDiskSpace(length);
  length -= 8;
  std::int32_t word = std::int32_t(tag);
  std::int32_t count = std::int32_t(GetNbElem());
  std::int16_t err = file->Write(&word);
  err |= file->Write(&length);
  err |= file->Write(&count);
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id)
    err |= GetElem(id)->WriteElemBase(file);
  if (!wasLocked)
    Unlock();
  return err;
}

// Capturing the view state

void BaseDD::SetAnnexparam(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  TDessin* drawing = services ? services->GetDessin(doc) : nullptr;
  if (!drawing)
    return;
  fAnnex.fIndexPhoto = std::int32_t(services->GetIndexPhoto(drawing));
  services->GetCurrentPhoto(drawing, &fAnnex.fPhoto);
  services->GetPlanTravail(drawing, fAnnex.fOriginePlan, fAnnex.fNormalePlan);
  fAnnex.fOutil = std::int32_t(services->GetActiveToolCommand(doc));
}

// Reading

std::int16_t BaseDD::ReadKuVFile(TKuvFile* file, TKuvDoc* doc)
{
  // A document read replaces every chunk; a chunk loop alone (settings files, nested bases) adds to them.
  fKeptChunks.clear();
  std::int16_t err = ReadListes(file, doc);
  gFileEntete.IFileEntete();
  // The layer bits stored with each element may disagree with the layer list read beside them (an
  // older writer, an edited file): the list decides what can be seen and picked.
  if (err == 0)
    CacherParCalque();
  return err;
}

std::int16_t BaseDD::ReadAnnexParam(TKuvFile* file, int version, TKuvDoc* doc, std::int32_t end)
{
  AnnexParam a = fAnnex;
  std::uint8_t impose = fImposeCouleur;
  std::uint32_t imposed = fCouleurImposee;
  std::int16_t err = file->Read(&a.fUnite);
  if (version >= 2) {
    char c = 0;
    err |= file->Read(&c);
    impose = std::uint8_t(c);
    err |= file->ReadColor(&imposed);
    err |= file->ReadColor(&a.fCouleurFond);
  }
  if (version >= 3) {
    char c = 0;
    err |= file->Read(&a.fBoite1, 1);
    err |= file->Read(&a.fBoite2, 1);
    err |= file->Read(&c);
    a.fBoiteVisible = std::uint8_t(c);
  }
  if (version >= 4) {
    err |= file->Read(&a.fReserve1);
    err |= file->Read(&a.fReserve2);
    err |= file->Read(&a.fReserve3);
  }
  if (version >= 5) {
    err |= file->Read(&a.fIndexPhoto);
    err |= a.fPhoto.Read(file);
    err |= file->Read(&a.fOriginePlan, 1);
    err |= ReadVecteur(file, a.fNormalePlan);
  }
  if (version >= 6)
    err |= file->Read(&a.fOutil);
  if (err != 0)
    return err;
  if (version >= 7) {
    std::int32_t settings = 0;
    if ((err = file->Read(&settings)) != 0)
      return err;
    if (settings < 0 || settings > BytesLeft(file))
      return platform::kFileEndOfFile;
    PreferenceDoc* prefs = SettingsOf(doc);
    std::int32_t expected = 0;
    if (prefs)
      prefs->DoNeedDiskSpaceParam(expected);
    // Settings of another layout are passed over: the document keeps its own.
    if (prefs && settings == expected)
      err = prefs->ReadParam(file);
    else
      err = file->SetDataMark(settings, platform::kFromMark);
    if (err == 0 && version >= 8)
      err = ReadPageSetup(file, end, a, prefs != nullptr && settings == expected ? prefs->fPrintingParam : nullptr);
    if (err != 0)
      return err;
  }
  fAnnex = a;
  fImposeCouleur = impose;
  fCouleurImposee = imposed;
  return 0;
}

std::int16_t BaseDD::ReadListes(TKuvFile* file, TKuvDoc* doc)
{
  // One alert of each kind per read, however many chunks are damaged or kept.
  bool settingsAlert = true, keptAlert = true;
  auto alert = [doc](bool& allowed, std::uint32_t message) {
    if (allowed && doc)
      if (DocumentServices* services = GetDocumentServices())
        services->PostAlerteCommand(doc, message);
    allowed = false;
  };
  fElementsRead = false;
  // The place of the last known chunk, after which a chunk not known is written back.
  int place = -1;
  for (;;) {
    std::int32_t word = 0;
    if (std::int16_t err = file->Read(&word); err != 0)
      return err;
    const std::uint32_t tag = std::uint32_t(word);
    if (tag == kuvtag::kFin)
      return 0;
    if (tag == kuvtag::kData) {
      if (std::int16_t err = ReadListe(file); err != 0)
        return err;
      fElementsRead = true;
      place = kPlaceData;
      continue;
    }
    std::int32_t length = 0, end = 0;
    if (std::int16_t err = ReadChunkLength(file, length, end); err != 0)
      return err;
    std::int16_t err = 0;
    bool known = true;
    Liste* list = SousListeIndex(tag) >= 0 ? GetSousListe(tag) : nullptr;
    if (tag == kuvtag::kEnvironnement) {
      err = gFileEntete.Read(file, length);
    } else if (tag >= 'PRM1' && tag <= 'PRM8') {
      const int version = int(tag - 'PRM0');
      err = ReadAnnexParam(file, version, doc, end);
      // The document's settings are written anew at the next save.
      if (err != 0 && version == 8) {
        alert(settingsAlert, kMsgChunkInconnu);
        err = 0;
      }
    } else if (list) {
      // The list reads its own length word again and is held to its chunk.
      err = file->SetDataMark(-4, platform::kFromMark);
      if (err == 0)
        err = IsLibraryChunk(tag) ? ReadLibraryListe(list, file, tag) : list->ReadListe(file);
    } else if ((tag == kuvtag::kDessins3 || tag == kuvtag::kDessins4) && GetDrawingListe()) {
      // Named drawings of the older layouts go into the same drawing list.
      DListe* drawings = GetDrawingListe();
      err = file->SetDataMark(-4, platform::kFromMark);
      if (err == 0)
        err = tag == kuvtag::kDessins3 ? drawings->ReadListe260300(file, doc) : drawings->ReadListe220405(file);
    } else if (tag != kuvtag::kCoupesAnciennes) {
      // What this program cannot read goes back into the file as it came, where it stood.
      known = false;
      KeptChunk chunk{tag, place, std::vector<unsigned char>(std::size_t(length))};
      std::int32_t count = length;
      if (length > 0 && (err = file->Read(chunk.bytes.data(), &count)) == 0 && count != length)
        err = platform::kFileEndOfFile;
      if (err == 0) {
        fKeptChunks.push_back(std::move(chunk));
        alert(keptAlert, kMsgChunksGardes);
      }
    }
    if (err != 0)
      return err;
    if (known)
      place = WritePlace(tag);
    if ((err = file->SetDataMark(end, platform::kFromStart)) != 0)
      return err;
  }
}

std::int16_t BaseDD::InitElem(void* place, std::uint32_t type, TKuvFile* file, std::uint32_t room)
{
  const ElemKind* kind = FindElemKind(type);
  ElemBase* e = kind ? kind->build(place) : new (place) Groupe;
  e->SetBase(this);
  if (!kind)
    return -1;
  // The kind's reader may rebuild the record as another kind in the same place.
  e->SetTaille(room);
  e->SetTailleMax(room);
  if (std::int16_t err = kind->read(e, file); err != 0)
    return err;
  return static_cast<ElemBase*>(place)->ReadHistoriques(file);
}

namespace {

// The bytes a record read from a file keeps: up to the end of its history, or to where its history
// would start.
std::uint32_t MeasuredTaille(ElemBase* e)
{
  Historique* h = e->GetHistoriquePos();
  if (!h)
    return e->GetTaille();
  std::uint64_t size = std::uint64_t(reinterpret_cast<unsigned char*>(h) - reinterpret_cast<unsigned char*>(e));
  if (e->HasHistorique())
    size += h->GetTaille();
  return std::uint32_t(size);
}

// Replaces a record whose kind is unknown or whose read failed by the record's stored bytes, read
// again from its start: size bytes after its type and size words. Null when they cannot be read.
ElemBase* KeepUnread(void* place, ElemBase* failed, BaseDD* base, TKuvFile* file, std::uint32_t type,
                     std::int32_t start, std::int32_t size)
{
  failed->~ElemBase();
  auto* kept = new (place) UnreadRecord(type, std::uint32_t(size));
  kept->SetBase(base);
  std::int32_t count = size;
  if (file->SetDataMark(start, platform::kFromStart) != 0 || file->Read(kept->Bytes(), &count) != 0 || count != size) {
    kept->~UnreadRecord();
    return nullptr;
  }
  return kept;
}

using LinkGet = std::uint32_t (ElemBase::*)() const;
using LinkSet = void (ElemBase::*)(std::uint32_t);

// Cuts the link that closes a loop of fathers (or of mothers); true when one was cut.
bool BreakLoops(BaseDD& base, LinkGet get, LinkSet set)
{
  const std::uint32_t n = base.GetNbElem();
  std::vector<std::uint8_t> state(n + 1, 0);  // 0 unseen, 1 on the walk, 2 done
  std::vector<std::uint32_t> walk;
  bool cut = false;
  for (std::uint32_t start = 1; start <= n; ++start) {
    walk.clear();
    for (std::uint32_t x = start; x != 0 && state[x] == 0;) {
      state[x] = 1;
      walk.push_back(x);
      ElemBase* e = base.GetElem(x);
      std::uint32_t next = (e->*get)();
      if (next != 0 && state[next] == 1) {
        (e->*set)(0);
        cut = true;
        next = 0;
      }
      x = next;
    }
    for (std::uint32_t x : walk)
      state[x] = 2;
  }
  return cut;
}

// The children chains of every element, as each element's own rebuild makes them, in one pass.
void RebuildChains(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  std::vector<std::uint32_t> last(n + 1, 0);
  for (std::uint32_t id = 1; id <= n; ++id)
    base.GetElem(id)->SetIDFils(0);
  for (std::uint32_t id = 1; id <= n; ++id) {
    ElemBase* e = base.GetElem(id);
    if (e->GetDeces() != 0)
      continue;
    const std::uint32_t father = e->GetIDPere(), mother = e->GetIDMere();
    if (father != 0)
      e->SetIDFrereP(0);
    if (mother != 0)
      e->SetIDFrereM(0);
    for (std::uint32_t parent : {father, mother}) {
      // A parent that is both father and mother chains its child once.
      if (parent == 0 || last[parent] == id)
        continue;
      ElemBase* p = base.GetElem(parent);
      if (last[parent] == 0) {
        p->SetIDFils(id);
      } else {
        ElemBase* previous = base.GetElem(last[parent]);
        if (previous->GetIDPere() == parent)
          previous->SetIDFrereP(id);
        else
          previous->SetIDFrereM(id);
      }
      last[parent] = id;
    }
  }
}

// Links of a read database that name no record, or a record itself, are cleared; loops of fathers
// or mothers are cut; then the children chains are made again.
void RepairLinks(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  const std::pair<LinkGet, LinkSet> links[] = {
      {&ElemBase::GetIDPere, &ElemBase::SetIDPere},     {&ElemBase::GetIDFrereP, &ElemBase::SetIDFrereP},
      {&ElemBase::GetIDMere, &ElemBase::SetIDMere},     {&ElemBase::GetIDFrereM, &ElemBase::SetIDFrereM},
      {&ElemBase::GetIDFils, &ElemBase::SetIDFils}};
  bool mended = false;
  for (std::uint32_t id = 1; id <= n; ++id) {
    ElemBase* e = base.GetElem(id);
    for (auto [get, set] : links) {
      std::uint32_t v = (e->*get)();
      if (v > n || v == id) {
        (e->*set)(0);
        mended = true;
      }
    }
  }
  mended |= BreakLoops(base, &ElemBase::GetIDPere, &ElemBase::SetIDPere);
  mended |= BreakLoops(base, &ElemBase::GetIDMere, &ElemBase::SetIDMere);
  if (mended)
    RebuildChains(base);
  base.Unlock();
}

}  // namespace

std::int16_t BaseDD::ReserveRecordRoom(std::uint32_t n)
{
  std::uint32_t size = 0;
  if (fRecords->GetSize(&size) != 0)
    return kNoRoom;
  const std::uint64_t need = std::uint64_t(fDataSize) + Footprint(n) + 8;
  if (need <= size)
    return 0;
  // Growing by half at least keeps a long read linear.
  const std::uint64_t grown = std::min<std::uint64_t>(std::max<std::uint64_t>(need, size + size / 2), UINT32_MAX - 16);
  if (grown < need)
    return kNoRoom;
  Unlock();
  return fRecords->Reserve(std::uint32_t(grown)) == 0 ? 0 : kNoRoom;
}

std::int16_t BaseDD::ReadListe(TKuvFile* file)
{
  Vider();
  fUnreadRecords = 0;
  std::int32_t length = 0, end = 0;
  if (std::int16_t err = ReadChunkLength(file, length, end); err != 0)
    return err;
  if (length < 4)
    return platform::kFileEndOfFile;
  // Records are larger in memory than on disk: twice the chunk is room for most documents at once.
  if (ReserveRecordRoom(std::uint32_t(std::min<std::int64_t>(2 * std::int64_t(length), INT32_MAX))) != 0)
    return kNoRoom;
  std::int32_t count = 0;
  if (std::int16_t err = file->Read(&count); err != 0)
    return err;
  if (count < 0 || std::int64_t(count) * kElemHeader > length - 4)
    return platform::kFileEndOfFile;

  std::int16_t result = 0;
  std::uint64_t stamp = fNOFonc;
  // Each record starts where the one before ended; only a kind's own read needs the stream asked.
  std::int32_t recordEnd = end - length + 4;
  for (std::int32_t i = 0; i < count && result == 0; ++i) {
    std::int32_t type = 0, size = 0, memory = 0;
    result = file->Read(&type);
    result |= file->Read(&size);
    result |= file->Read(&memory);
    if (result != 0)
      break;
    const std::int32_t start = recordEnd + 8;
    if (size < 4 || size > end - start) {
      result = platform::kFileEndOfFile;
      break;
    }
    recordEnd = start + size;
    // The stored in-memory size describes another program's layout: the room is the kind's own
    // object and at most the record's bytes for its history.
    // A record that fails to read is kept as its bytes in the same place, so the room holds that too.
    const ElemKind* kind = FindElemKind(std::uint32_t(type));
    const std::uint32_t own = kind ? std::max<std::uint32_t>(kind->size, sizeof(UnreadRecord)) : sizeof(UnreadRecord);
    const std::uint32_t room = Footprint(own) + std::uint32_t(size);
    if (ReserveRecordRoom(room) != 0) {
      result = kNoRoom;
      break;
    }
    void* place = GetNouveau(room);
    if (!place) {
      result = kNoRoom;
      break;
    }
    std::int16_t read = InitElem(place, std::uint32_t(type), file, room);
    ElemBase* e = static_cast<ElemBase*>(place);
    std::int32_t mark = -1;
    if (file->GetDataMark(mark) != 0)
      mark = -1;
    if (read == 0 && (mark < 0 || mark > recordEnd))
      read = platform::kFileBadParameter;
    if (read != 0) {
      e = KeepUnread(place, e, this, file, std::uint32_t(type), start, size);
      if (!e) {
        result = platform::kFileEndOfFile;
        break;
      }
      ++fUnreadRecords;
      mark = recordEnd;
    }
    if (mark != recordEnd && (result = file->SetDataMark(recordEnd, platform::kFromStart)) != 0) {
      e->~ElemBase();
      break;
    }
    e->FlagON(elemflag::kInDrawing | elemflag::kInClip);
    const std::uint32_t taille = MeasuredTaille(e);
    e->SetTaille(taille);
    e->SetTailleMax(taille);
    const std::uint32_t birth = e->GetNaissance(), death = e->GetDeces();
    const std::uint32_t id = AjouterNouveau();
    if (id == 0) {
      e->~ElemBase();
      result = kNoRoom;
      break;
    }
    e = GetElem(id);
    e->Modified();
    e->FlagON(elemflag::kInDrawing);
    stamp = std::max<std::uint64_t>({stamp, birth, death});
  }
  Unlock();
  // The next operation must still be counted after the largest stamp read.
  fNOFonc = std::uint32_t(std::min<std::uint64_t>(stamp, UINT32_MAX - 1));
  fLastUndoFonc = fNOFonc + 1;
  RepairLinks(*this);
  if (result == 0)
    result = file->SetDataMark(end, platform::kFromStart);
  return result;
}

std::int16_t WriteKuVDocument(BaseDD* base, TKuvFile* file, bool layout)
{
  std::int16_t err = (layout ? gKuvLayoutHead : gKuvDocHead).Write(file);
  return std::int16_t(err | base->WriteKuVFile(file));
}

std::int16_t ReadKuVDocument(BaseDD* base, TKuvFile* file, TKuvDoc* doc)
{
  FileHead head;
  if (std::int16_t err = head.Read(file); err != 0)
    return err;
  if (!head.IsCompatible(gKuvDocHead))
    return kKuvEnteteEtranger;
  file->SetFormatVersion(3);
  return base->ReadKuVFile(file, doc);
}
