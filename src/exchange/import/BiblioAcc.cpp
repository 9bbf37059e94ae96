// Symbol conversion: the symbol library and destination folder asked once per run, the symbol's
// 'ACC1' resource written as an accessory library file, and its entry in the 3-D library list.
#include "exchange/import/BiblioAcc.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "exchange/import/KnowLoader.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Application.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileNameDialogs.h"
#include "platform/system/File.h"
#include "platform/system/ResourceFork.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kTypeSymboles = 'KRCA';
constexpr std::uint32_t kTypeBibliotheque = 'KRCD';
constexpr std::uint32_t kCreateur = 'KUV1';
constexpr std::uint32_t kRessourceSymbole = 'ACC1';
constexpr std::int16_t kMsgChoixBibliotheque = 314;
constexpr std::int16_t kMsgNomBibliotheque = 315;
constexpr std::int16_t kMsgSymboleNonConverti = 490;
// The command whose folder dialog receives the converted files.
constexpr platform::CommandNumber kChoixDossier = 1001;
constexpr const char* kSuffixe = ".krcd";
constexpr std::size_t kNomMax = 255;
// The symbol's own size stands for 100 file units when 0.
constexpr double kTailleDefaut = 100;
// Width and height before the records of a symbol resource.
constexpr std::size_t kEnteteSymbole = 4;
// A record shorter than this ends the records of a resource.
constexpr std::size_t kRecordMin = 12;
constexpr std::size_t kHead = 4;
constexpr std::size_t kTextStart = 32;
constexpr std::size_t kContourFixed = 26;
constexpr std::size_t kTexteMax = 255;

// The symbol library and destination folder, once the user has given them in this run.
struct Conversion {
  bool connue = false;
  std::filesystem::path bibliotheque;
  std::filesystem::path dossier;
  // The file each symbol of the library was converted into during this run; none for a symbol
  // that could not be converted.
  std::map<std::int16_t, std::optional<std::filesystem::path>> converties;
  // The user cancelled the library or the folder for the drawing being imported: its other
  // placements do not ask again.
  bool refusee = false;
};

Conversion& Etat()
{
  static Conversion etat;
  return etat;
}

std::uint16_t U16(std::span<const std::uint8_t> record, std::size_t offset)
{
  return platform::BigEndian16(record.data() + offset);
}

// The length a record of a fixed-size kind becomes: that size when the record holds it.
std::size_t Fixe(std::span<const std::uint8_t> record, std::size_t size)
{
  return record.size() >= size ? size : 0;
}

// Writes the first `length` bytes of the record under a head stating that length, then `tail` bytes.
std::int16_t EcrireCoupe(std::span<const std::uint8_t> record, TKuvFile* file, std::size_t length,
                         std::span<const std::uint8_t> tail = {})
{
  if (record.empty() || !file)
    return -1;
  if (length < kHead)
    return 0;
  std::vector<std::uint8_t> bytes(record.begin(), record.begin() + std::ptrdiff_t(length - tail.size()));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes[2] = std::uint8_t(length >> 8);
  bytes[3] = std::uint8_t(length & 0xFF);
  std::int32_t count = std::int32_t(bytes.size());
  return file->Write(bytes.data(), &count);
}

// The characters of a text record: from offset 32 up to their 0 or the record's end, at most 255.
std::size_t Caracteres(std::span<const std::uint8_t> record)
{
  if (record.size() <= kTextStart)
    return 0;
  auto text = record.subspan(kTextStart);
  const auto n = std::size_t(std::find(text.begin(), text.end(), 0) - text.begin());
  // The reader keeps no more characters, and the record's length stays a 16-bit number.
  return std::min(n, kTexteMax);
}

// Walks the records of a symbol resource, each bounded by the resource, until a record shorter than
// 12 bytes or one that would pass the resource's end.
template <class F>
void PourChaqueRecord(std::span<const std::uint8_t> resource, F&& f)
{
  std::size_t at = kEnteteSymbole;
  while (at + kHead <= resource.size()) {
    const std::size_t length = U16(resource, at + 2);
    if (length < kRecordMin || length > resource.size() - at)
      return;
    f(resource.subspan(at, length));
    at += length;
  }
}

std::size_t LongueurEcrite(std::span<const std::uint8_t> record)
{
  switch (record[0]) {
  case 0: return El2Dtxr::Length(record);
  case 1: return El2Dent::Length(record);
  case 2: return El2Dcer::Length(record);
  case 3: return El2Dtxt::Length(record);
  case 4: return El2Dcot::Length(record);
  case 6: return El2Dhac::Length(record);
  default: return 0;
  }
}

std::int16_t EcrireRecord(std::span<const std::uint8_t> record, TKuvFile* file)
{
  switch (record[0]) {
  case 0: return El2Dtxr::Write(record, file);
  case 1: return El2Dent::Write(record, file);
  case 2: return El2Dcer::Write(record, file);
  case 3: return El2Dtxt::Write(record, file);
  case 4: return El2Dcot::Write(record, file);
  case 6: return El2Dhac::Write(record, file);
  default: return 0;
  }
}

std::int16_t EcrireMot(TKuvFile* file, std::uint32_t value, std::int32_t bytes)
{
  const std::uint8_t be[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                              std::uint8_t(value)};
  std::int32_t count = bytes;
  return file->Write(be + (4 - bytes), &count);
}

// Asks for the symbol library and the destination folder unless this run knows them: false when the
// user cancels either.
bool DemanderBibliotheque()
{
  Conversion& etat = Etat();
  if (etat.connue)
    return true;
  if (etat.refusee)
    return false;
  etat.refusee = true;
  platform::TFileName bibliotheque(kMsgChoixBibliotheque, kMsgNomBibliotheque);
  if (platform::SelectFile(bibliotheque, {kTypeSymboles}) != 0 || !bibliotheque.IsValid())
    return false;
  std::optional<std::filesystem::path> dossier =
      platform::gApplication ? platform::gApplication->ChooseFolderWithNavSvcs(kChoixDossier)
                             : platform::GetFileDialogs().ChooseFolder({});
  if (!dossier)
    return false;
  etat = Conversion{true, bibliotheque.GetPath(), *dossier, {}, false};
  return true;
}

// Writes the converted symbol through a temporary file renamed over the target, so that a failed
// conversion never leaves half a file for a later run to reuse.
std::string LireOctets(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The n-th name tried for a converted symbol: the name itself, then "name 2", "name 3" and so on,
// the stem shortened so that the name stays within a file name's 255 bytes.
std::filesystem::path NomCandidat(const std::filesystem::path& cible, int n)
{
  if (n == 1)
    return cible;
  const std::string nom = cible.filename().string();
  // Built by appending: GCC 12 warns falsely of overlapping copies in `" " + std::to_string(n)`.
  std::string suffixe(1, ' ');
  suffixe += std::to_string(n);
  suffixe += nom.substr(nom.size() - std::string_view(kSuffixe).size());
  std::string tronc = nom.substr(0, nom.size() - std::string_view(kSuffixe).size());
  if (tronc.size() + suffixe.size() > 255)
    tronc.resize(255 - suffixe.size());
  return cible.parent_path() / (tronc + suffixe);
}

// Converts a symbol into the folder under its name and answers the file it lies in; none when it
// could not be written. A file of that name already there is reused only when it holds the same
// converted bytes; a name taken by another symbol (names that differ only by characters a file
// name cannot hold) gives a numbered name.
std::optional<std::filesystem::path> Convertir(std::span<const std::uint8_t> resource,
                                               const std::filesystem::path& cible)
{
  std::filesystem::path temporaire;
  if (platform::MakeTemporaryBeside(cible, temporaire) != 0)
    return std::nullopt;
  TKuvFile file(kTypeBibliotheque, kCreateur);
  file.Specify(temporaire);
  std::int16_t code = file.OpenDataFork(platform::kWritePermission);
  if (code == 0)
    code = WriteOutFromACC1(resource, &file);
  const std::int16_t closed = file.CloseFile();
  // A symbol without records gives a file of its format word alone, as it always has.
  if ((code != 0 && code != -1) || closed != 0) {
    std::filesystem::remove(temporaire);
    return std::nullopt;
  }
  const std::string octets = LireOctets(temporaire);
  for (int n = 1; n < 10000; ++n) {
    const std::filesystem::path candidat = NomCandidat(cible, n);
    std::error_code err;
    if (!std::filesystem::exists(candidat, err)) {
      if (platform::ReplaceWithTemporary(temporaire, candidat, false) != 0)
        return std::nullopt;
      return candidat;
    }
    if (LireOctets(candidat) == octets) {
      std::filesystem::remove(temporaire, err);
      return candidat;
    }
  }
  std::error_code err;
  std::filesystem::remove(temporaire, err);
  return std::nullopt;
}

}  // namespace

std::size_t El2Dtxr::Length(std::span<const std::uint8_t> record)
{
  return Fixe(record, 12);
}

std::int16_t El2Dtxr::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  return EcrireCoupe(record, file, Length(record));
}

std::size_t El2Dent::Length(std::span<const std::uint8_t> record)
{
  return Fixe(record, 14);
}

std::int16_t El2Dent::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  return EcrireCoupe(record, file, Length(record));
}

std::size_t El2Dcer::Length(std::span<const std::uint8_t> record)
{
  return Fixe(record, 24);
}

std::int16_t El2Dcer::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  return EcrireCoupe(record, file, Length(record));
}

std::size_t El2Dtxt::Length(std::span<const std::uint8_t> record)
{
  if (record.size() < kTextStart)
    return 0;
  const std::size_t n = Caracteres(record);
  if (n == 0)
    return kTextStart;
  // The characters and their 0, made even by one more 0.
  return kTextStart + n + 1 + ((n + 1) & 1);
}

std::int16_t El2Dtxt::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  const std::size_t length = Length(record);
  const std::uint8_t zeros[2] = {0, 0};
  const std::size_t fin = length > kTextStart ? length - kTextStart - Caracteres(record) : 0;
  return EcrireCoupe(record, file, length, std::span<const std::uint8_t>(zeros, fin));
}

std::size_t El2Dcot::Length(std::span<const std::uint8_t> record)
{
  return Fixe(record, 30);
}

std::int16_t El2Dcot::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  return EcrireCoupe(record, file, Length(record));
}

std::size_t El2Dhac::Length(std::span<const std::uint8_t> record)
{
  if (record.size() < kContourFixed)
    return 0;
  const std::size_t length = kContourFixed + 4 * std::size_t(U16(record, 14));
  return length <= record.size() ? length : 0;
}

std::int16_t El2Dhac::Write(std::span<const std::uint8_t> record, TKuvFile* file)
{
  return EcrireCoupe(record, file, Length(record));
}

std::int16_t WriteOutFromACC1(std::span<const std::uint8_t> resource, TKuvFile* file)
{
  if (!file)
    return -1;
  if (std::int16_t code = EcrireMot(file, 4, 4))
    return code;
  std::uint64_t total = 0;
  PourChaqueRecord(resource, [&](std::span<const std::uint8_t> record) { total += LongueurEcrite(record); });
  if (total <= kRecordMin || total > INT32_MAX)
    return -1;
  std::int16_t code = EcrireMot(file, std::uint32_t(total), 4);
  PourChaqueRecord(resource, [&](std::span<const std::uint8_t> record) {
    if (code == 0)
      code = EcrireRecord(record, file);
  });
  if (code != 0)
    return code;
  return EcrireMot(file, 0, 4);
}

std::optional<std::string> NomFichierSymbole(const std::string& resourceName)
{
  std::u16string nom = platform::MacRomanToUtf16(resourceName);
  for (char16_t& c : nom)
    if (c == u'/' || c == u':' || c < 0x20 || c == 0x7F)
      c = u'-';
  if (nom.empty() || nom == u"." || nom == u"..")
    return std::nullopt;
  const std::size_t place = kNomMax - std::char_traits<char>::length(kSuffixe);
  std::string utf8;
  for (char16_t c : nom) {
    std::string one = platform::Utf16ToUtf8(std::u16string_view(&c, 1));
    if (utf8.size() + one.size() > place)
      break;
    utf8 += one;
  }
  return utf8 + kSuffixe;
}

void OublierBiblioAcc()
{
  Etat() = Conversion{};
}

void NouvelImportBiblioAcc()
{
  Etat().refusee = false;
}

std::uint32_t BaseDD::LoadBiblioAcc(TCanAccessory* placement, double* sx, double* sy)
{
  if (!placement || !DemanderBibliotheque())
    return 0;
  Conversion& etat = Etat();
  platform::ResourceFork fork;
  if (fork.OpenRsrcFork(etat.bibliotheque) != 0)
    return 0;
  const auto id = std::int16_t(std::uint16_t(placement->resource & 0xFFFF));
  const auto resource = fork.GetResource(kRessourceSymbole, id);
  const auto nom = fork.GetResourceName(kRessourceSymbole, id);
  if (!resource || resource->size() < kEnteteSymbole || !nom)
    return 0;
  const std::optional<std::string> fichier = NomFichierSymbole(*nom);
  if (!fichier)
    return 0;
  auto [dejaConvertie, nouvelle] = etat.converties.try_emplace(id);
  if (nouvelle) {
    dejaConvertie->second = Convertir(*resource, etat.dossier / *fichier);
    // Told once, at the symbol's first placement; its placements are then left out.
    if (!dejaConvertie->second)
      Question1(kMsgSymboleNonConverti, nom->c_str());
  }
  if (!dejaConvertie->second)
    return 0;
  const std::filesystem::path cible = *dejaConvertie->second;

  double w = U16(*resource, 0);
  double h = U16(*resource, 2);
  w = w == 0 ? kTailleDefaut : w;
  h = h == 0 ? kTailleDefaut : h;
  if (placement->scale == 0)
    return 0;
  const double x = placement->width / (w * placement->scale);
  const double y = placement->height / (h * placement->scale);

  auto* list = static_cast<BddListe*>(GetAcc3Liste());
  if (!list)
    return 0;
  platform::TFileName name;
  name.IFileNameFromFile(cible, false, 0);
  const std::uint32_t entry = list->AddAcc(name);
  list->Unlock();
  if (entry != 0) {
    *sx = x;
    *sy = y;
  }
  return entry;
}
