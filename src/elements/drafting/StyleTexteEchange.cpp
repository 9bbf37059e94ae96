// The text-style exchange file: export, and import line by line with abbreviated keys.
#include "elements/drafting/StyleTexteEchange.h"

#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "foundation/BDate.h"
#include "platform/system/File.h"
#include "platform/system/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

namespace {

// Lines are read into a buffer of this size; a longer line comes in pieces.
constexpr std::size_t kTailleLigne = 254;

template <class... Args>
void Append(std::string& out, const char* format, Args... args)
{
  char line[512];
  const int n = std::snprintf(line, sizeof line, format, args...);
  if (n > 0)
    out.append(line, std::min<std::size_t>(std::size_t(n), sizeof line - 1));
}

// The pieces the line reader hands out: each line with its line feed, longer ones cut in pieces of
// at most 253 characters.
std::vector<std::string_view> Pieces(std::string_view text)
{
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    end = std::min(end, kTailleLigne - 1);
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return pieces;
}

enum class Cle { Style, Name, PlateForme, Version, Hauteur, Interligne, Ratio, Face, Attache, Cadre, Mac, Dos, Aucune };

// The first known key that the key, without its last character, begins.
Cle Reconnaitre(std::string_view key)
{
  static const std::pair<const char*, Cle> kCles[] = {
      {"STYLE[]", Cle::Style},        {"Name", Cle::Name},
      {"PlateForme", Cle::PlateForme}, {"Version", Cle::Version},
      {"HauteurTexte", Cle::Hauteur}, {"Interligne", Cle::Interligne},
      {"LargeurSurHauteur", Cle::Ratio}, {"Face", Cle::Face},
      {"AttachPt", Cle::Attache},     {"TypeEncadrement", Cle::Cadre},
      {"MacPoliceName", Cle::Mac},    {"DosPoliceName", Cle::Dos},
  };
  const std::string_view stem = key.substr(0, key.size() - 1);
  for (auto const& [name, cle] : kCles)
    if (std::string_view(name).substr(0, stem.size()) == stem)
      return cle;
  return Cle::Aucune;
}

// The value's first word read as a number; false when it holds none.
bool Reel(std::string const& value, double& out)
{
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  if (end == value.c_str())
    return false;
  out = v;
  return true;
}

bool Entier(std::string const& value, std::int16_t& out)
{
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str())
    return false;
  out = std::int16_t(std::uint16_t(std::uint32_t(v) & 0xFFFF));
  return true;
}

// One style's block of the text: the value of its Name line and the keys that follow, in order.
struct BlocStyle {
  std::string name;
  std::vector<std::pair<Cle, std::string>> keys;
};

// The style blocks of the text, up to the key that ends it; keys before the first Name are ignored.
std::vector<BlocStyle> Blocs(std::string_view text)
{
  std::vector<BlocStyle> blocs;
  for (std::string_view line : Pieces(text)) {
    if (line.size() <= 3)
      continue;
    if (line.back() == '\n')
      line.remove_suffix(1);
    // The first word is the key, whatever blanks and tabs come before it.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    const std::size_t keyEnd = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view key = line.substr(0, keyEnd);
    if (key.empty() || key[0] == '/')
      continue;
    const std::size_t valueStart = std::min(line.find_first_not_of(" \t", keyEnd), line.size());
    std::string value(line.substr(valueStart));
    const Cle cle = Reconnaitre(key);
    if (cle == Cle::Aucune) {
      if (key.substr(0, 3) == "FIN")
        break;
      continue;
    }
    if (cle == Cle::Name)
      blocs.push_back({std::move(value), {}});
    else if (!blocs.empty() && cle != Cle::Style && cle != Cle::Version)
      blocs.back().keys.emplace_back(cle, std::move(value));
  }
  return blocs;
}

// Appends default styles until the list holds count; false, with the list as it was, when memory
// runs short. No record is held while the list grows, since a held record keeps its block in place.
bool Completer(STxtListe& list, std::uint32_t count)
{
  const std::uint32_t before = list.GetNbElem();
  bool ok = true;
  while (ok && list.GetNbElem() < count) {
    list.Unlock();
    void* place = list.GetNouveau(sizeof(StyleTexte));
    ok = place != nullptr;
    if (ok) {
      auto* style = new (place) StyleTexte;
      ok = list.AjouterNouveau() != 0;
      if (!ok)
        style->~StyleTexte();
    }
  }
  while (!ok && list.GetNbElem() > before) {
    const std::uint32_t last = list.GetNbElem();
    if (ElemListe* record = list.GetElement(last))
      record->~ElemListe();
    list.SupprimeLastElement(last);
  }
  list.Unlock();
  return ok;
}

// Sizes must be positive numbers, attach points and frames those a text can take: another value
// leaves the field as it was.
bool Taille(double v) { return std::isfinite(v) && v > 0; }
bool Attache(std::int16_t v) { return v >= 0 && v <= 13; }
bool Cadre(std::int16_t v) { return v >= 0 && v <= 3; }

void Appliquer(StyleTexte& style, Cle cle, std::string const& value)
{
  double real = 0;
  std::int16_t word = 0;
  switch (cle) {
  case Cle::PlateForme:
    if (!value.empty())
      style.SetPlateForme(value[0]);
    break;
  case Cle::Hauteur:
    if (Reel(value, real) && Taille(real))
      style.SetHauteurTexte(real);
    break;
  case Cle::Interligne:
    if (Reel(value, real) && Taille(real))
      style.SetInterligne(real);
    break;
  case Cle::Ratio:
    if (Reel(value, real) && Taille(real))
      style.SetLargeurSurHauteur(real);
    break;
  case Cle::Face:
    if (Entier(value, word))
      style.SetFace(word);
    break;
  case Cle::Attache:
    if (Entier(value, word) && Attache(word))
      style.SetAttachPt(word);
    break;
  case Cle::Cadre:
    if (Entier(value, word) && Cadre(word))
      style.SetTypeEncadrement(word);
    break;
  case Cle::Mac:
    style.SetPoliceName(value.substr(0, StyleTexte::kTaillePolice - 1).c_str(), StyleTexte::kPlateFormeMac);
    break;
  case Cle::Dos:
    style.SetPoliceName(value.substr(0, StyleTexte::kTaillePolice - 1).c_str(), StyleTexte::kPlateFormeDos);
    break;
  default:
    break;
  }
}

}  // namespace

std::string ExportStylesTexte(STxtListe& list, std::string_view session)
{
  std::string out = "//Session : ";
  out.append(session);
  out += "\n\n//\tSTYLE[]: number\n";
  long i = 1;
  for (ElemListe* record = list.GetPremier(); record; record = list.GetSuivant(), ++i) {
    auto* s = static_cast<StyleTexte*>(record);
    char name[256] = {};
    s->GetName(name);
    Append(out, "STYLE[]: %ld\n", i);
    Append(out, "\tName:\t\t\t\t\t\t%s\n", name);
    Append(out, "\tPlateForme:\t\t\t\t%c\n", s->GetPlateForme());
    Append(out, "\tVersion:\t\t\t\t\t%i\n", int(s->GetVersion()));
    Append(out, "\tHauteurTexte:\t\t\t%.3f\n", s->GetHauteurTexte());
    Append(out, "\tInterligne:\t\t\t\t%.3f\n", s->GetInterligne());
    Append(out, "\tLargeurSurHauteur:\t%.3f\n", s->GetLargeurSurHauteur());
    Append(out, "\tFace:\t\t\t\t\t\t%d\n", int(s->GetFace()));
    Append(out, "\tAttachPt:\t\t\t\t%d\n", int(s->GetAttachPt()));
    Append(out, "\tTypeEncadrement:\t\t%d\n", int(s->GetTypeEncadrement()));
    Append(out, "\tMacPoliceName:\t\t\t%s\n", s->GetPoliceName(StyleTexte::kPlateFormeMac));
    Append(out, "\tDosPoliceName:\t\t\t%s\n", s->GetPoliceName(StyleTexte::kPlateFormeDos));
  }
  list.Unlock();
  out += "\nFIN\n";
  return out;
}

std::uint32_t ImportStylesTexte(STxtListe& list, std::string_view text, std::int16_t* error)
{
  if (error)
    *error = 0;
  const std::vector<BlocStyle> blocs = Blocs(text);
  const std::uint32_t before = list.GetNbElem();
  // Every style the text needs is made first, so that it is read whole or not at all.
  if (!Completer(list, std::uint32_t(blocs.size()))) {
    if (error)
      *error = platform::kMemFull;
    return 0;
  }
  for (std::uint32_t k = 1; k <= blocs.size(); ++k) {
    auto* style = static_cast<StyleTexte*>(list.GetElement(k));
    if (!style)
      continue;
    BlocStyle const& bloc = blocs[k - 1];
    style->SetName(bloc.name.substr(0, StyleTexte::kTailleNom).c_str());
    for (auto const& [cle, value] : bloc.keys)
      Appliquer(*style, cle, value);
    list.Unlock();
  }
  list.Unlock();
  if (!blocs.empty())
    list.Modified(1);
  return list.GetNbElem() - before;
}

std::int16_t ExportStylesTexteFichier(STxtListe& list, const std::filesystem::path& file)
{
  const std::string text = ExportStylesTexte(list, DateAndTimeStr());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    return platform::kFileNotFound;
  out.write(text.data(), std::streamsize(text.size()));
  return out.good() ? 0 : platform::kFileIOError;
}

std::int16_t ImportStylesTexteFichier(STxtListe& list, const std::filesystem::path& file, std::uint32_t* appended)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return platform::kFileNotFound;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return platform::kFileIOError;
  std::int16_t error = 0;
  const std::uint32_t count = ImportStylesTexte(list, text, &error);
  if (appended)
    *appended = count;
  return error;
}
