// The text-style exchange file: export, and import line by line with abbreviated keys.
#include "elements/drafting/StyleTexteEchange.h"

#include "elements/drafting/STxtListe.h"
#include "elements/drafting/StyleTexte.h"
#include "foundation/BDate.h"
#include "platform/system/File.h"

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

// The style at position k of the list, or a new default style appended there; null when memory is
// short. appended counts the styles added.
StyleTexte* StyleAt(STxtListe& list, std::uint32_t k, std::uint32_t& appended)
{
  if (k <= list.GetNbElem())
    return static_cast<StyleTexte*>(list.GetElement(k));
  void* place = list.GetNouveau(sizeof(StyleTexte));
  if (!place)
    return nullptr;
  auto* style = new (place) StyleTexte;
  const std::uint32_t id = list.AjouterNouveau();
  if (id == 0) {
    style->~StyleTexte();
    return nullptr;
  }
  ++appended;
  return static_cast<StyleTexte*>(list.GetElement(id));
}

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
    if (Reel(value, real))
      style.SetHauteurTexte(real);
    break;
  case Cle::Interligne:
    if (Reel(value, real))
      style.SetInterligne(real);
    break;
  case Cle::Ratio:
    if (Reel(value, real))
      style.SetLargeurSurHauteur(real);
    break;
  case Cle::Face:
    if (Entier(value, word))
      style.SetFace(word);
    break;
  case Cle::Attache:
    if (Entier(value, word))
      style.SetAttachPt(word);
    break;
  case Cle::Cadre:
    if (Entier(value, word))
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

std::uint32_t ImportStylesTexte(STxtListe& list, std::string_view text)
{
  std::uint32_t appended = 0;
  std::uint32_t k = 1;
  std::uint32_t current = 0;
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
    const std::string value(line.substr(valueStart));
    const Cle cle = Reconnaitre(key);
    if (cle == Cle::Aucune) {
      if (key.substr(0, 3) == "FIN")
        break;
      continue;
    }
    if (cle == Cle::Name) {
      // A style that cannot be had leaves the keys that follow to the current one.
      StyleTexte* style = StyleAt(list, k, appended);
      if (!style)
        continue;
      current = k++;
      style->SetName(value.substr(0, StyleTexte::kTailleNom).c_str());
      continue;
    }
    if (current == 0 || cle == Cle::Style || cle == Cle::Version)
      continue;
    Appliquer(*static_cast<StyleTexte*>(list.GetElement(current)), cle, value);
  }
  list.Unlock();
  if (current != 0)
    list.Modified(1);
  return appended;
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
  const std::uint32_t count = ImportStylesTexte(list, text);
  if (appended)
    *appended = count;
  return 0;
}
