// The text tool: places the text palette's text, its place-holders expanded, at one click or along
// two clicks.
#include "tools/FoncTexte.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "elements/drafting/Texte.h"
#include "platform/system/File.h"
#include "platform/system/Utf.h"
#include "shell/ElementCommands.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr std::uint32_t kTexteTransforme = 0x40000000;
constexpr std::uint32_t kTexteMisEnPage = 0x20000000;
constexpr std::size_t kMaxNomFichier = 255;

// Both ends are included, and sauf is left out: Plage(0xD0, 0xDF, 0xDD) gives 15 characters, not
// 16.
std::string Plage(unsigned from, unsigned to, unsigned sauf = 0)
{
  std::string out;
  for (unsigned c = from; c <= to; ++c)
    if (c != sauf)
      out += static_cast<char>(c);
  return out;
}

std::string Heure(const std::tm& t, const char* format)
{
  char buffer[128];
  // strftime answers 0 when the result does not fit and leaves the buffer undefined, so the string
  // is built from the count: such a result comes out empty.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &t);
  return std::string(buffer, n);
}

// The last two fields are padded to two digits, the first is not: 7 March 2024 gives "2024/03/07"
// for {ymd} but "7/03/2024" for {dmy}.
std::string Calendrier(long a, long b, long c)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%ld/%02ld/%02ld", a, b, c);
  return buffer;
}

// The replacement of a place-holder, braces included; the place-holder itself when it is unknown.
std::string Remplacement(std::string_view token, const ContexteTexte& c)
{
  const std::tm& t = c.maintenant;
  // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
  const long year = t.tm_year + 1900L, month = t.tm_mon + 1L, day = t.tm_mday;
  if (c.avecDocument) {
    if (token == "{style}")
      return c.style;
    if (token == "{font}")
      return c.police;
    if (token == "{file}")
      return c.fichier;
  }
  if (token == "{now}")
    return Heure(t, "%x %X");
  if (token == "{date}")
    return Heure(t, "%x");
  if (token == "{time}")
    return Heure(t, "%X");
  if (token == "{ymd}")
    return Calendrier(year, month, day);
  if (token == "{dmy}")
    return Calendrier(day, month, year);
  if (token == "{mdy}")
    return Calendrier(month, day, year);
  if (token == "{a}")
    return "abcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (token == "{0}")
    return "0123456789";
  if (token == "{alpha1}")
    return Plage(0x21, 0x2F) + '\n' + Plage(0x30, 0x39) + '\n' + Plage(0x3A, 0x40) + '\n' + Plage(0x41, 0x5A) + '\n' +
           Plage(0x5B, 0x60) + '\n' + Plage(0x61, 0x7A) + '\n' + Plage(0x7B, 0x9F);
  if (token == "{alpha2}")
    return Plage(0xA0, 0xAF) + '\n' + Plage(0xB0, 0xBF) + '\n' + Plage(0xC0, 0xCF) + '\n' + Plage(0xD0, 0xDF, 0xDD) +
           '\n' + Plage(0xE0, 0xEF);
  return std::string(token);
}

}  // namespace

std::string DevelopperTexte(std::string_view texte, const ContexteTexte& contexte)
{
  // Traced on "Le {ymd}.": open is 3 and close 7, "Le " is appended, then the date, pos becomes 8
  // and the final append adds the dot. Replacements go straight to out and are not scanned again,
  // so braces inside a style or file name stay as they are.
  std::string out;
  // Each piece is cut as it is appended, so a text of many samples never grows past what a text
  // keeps; one byte is one character here.
  const auto ajoute = [&](std::string_view piece) {
    // The min keeps the unsigned subtraction from wrapping. With 2040 characters held, a
    // 53-character sample gives its first 7 and the answer is false, which ends the expansion.
    out.append(piece.substr(0, Texte::kLongueurMax - std::min(out.size(), Texte::kLongueurMax)));
    return out.size() < Texte::kLongueurMax;
  };
  std::size_t pos = 0;
  std::size_t open = texte.find('{');
  std::size_t close = texte.find('}');
  while (open != std::string_view::npos && close != std::string_view::npos && open < close) {
    if (!ajoute(texte.substr(pos, open - pos)) || !ajoute(Remplacement(texte.substr(open, close - open + 1), contexte)))
      return out;
    pos = close + 1;
    open = texte.find('{', pos);
    // The closing brace is sought from the new opening one, so a lone "}" between two
    // place-holders is copied as plain text.
    close = open != std::string_view::npos ? texte.find('}', open) : std::string_view::npos;
  }
  ajoute(texte.substr(pos));
  return out;
}

FoncCrTexte::FoncCrTexte(std::uint32_t command) : FonctionT(command)
{
  // History point 1 is the normal of the working plane, so fHistoPoints is one more than the
  // points placed. The reference-point command stores two points after the normal although it
  // takes one click; a second parameter, the offset, goes with two clicks.
  if (command == Texte::kUnPoint || command == Texte::kEtiquettePiece) {
    fNbClicsMax = 1;
    fHistoPoints = 2;
    fHistoParams = 1;
  } else if (command == Texte::kPointReference) {
    fNbClicsMax = 1;
    fHistoPoints = 3;
    fHistoParams = 1;
  } else {
    fNbClicsMax = 2;
    fHistoPoints = 3;
    fHistoParams = 2;
  }
}

ContexteTexte FoncCrTexte::Contexte() const
{
  ContexteTexte c;
  const std::time_t now = std::time(nullptr);
  // localtime may answer null, and then the zeroed time stays. Its result lives in storage that
  // later calls overwrite, hence the copy.
  if (const std::tm* local = std::localtime(&now))
    c.maintenant = *local;
  if (fDoc == nullptr)
    return c;
  c.avecDocument = true;
  c.style = "?";
  c.police = "?";
  PreferenceDoc* prefs = fDoc->GetPreferences();
  Liste* list = fBase != nullptr ? fBase->GetListeStyleTxt() : nullptr;
  if (prefs != nullptr && prefs->fTexteParam != nullptr && list != nullptr && list->GetType() == STxtListe::kType) {
    // The name and font are copied into strings before the list is unlocked; the style pointer
    // must not be used after that.
    if (StyleTexte* style = static_cast<STxtListe*>(list)->GetStyle(static_cast<std::uint32_t>(prefs->fTexteParam->fStyle))) {
      char name[256] = {};
      style->GetName(name);
      c.style = name;
      if (const char* font = style->GetPoliceName(0))
        c.police = font;
    }
    list->Unlock();
  }
  // The cut comes after the conversion to Mac Roman, where one byte is one character; cutting the
  // UTF-8 name could split a character.
  if (platform::TFile* file = fDoc->GetFile())
    c.fichier = platform::Utf8ToMacRoman(file->GetPath().filename().string()).substr(0, kMaxNomFichier);
  return c;
}

// Do and Reticule both build through here, so the preview and the placed text get the same
// settings and history.
Texte* FoncCrTexte::CalculNewTexte(const PntC& place)
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  TexteParam* settings = prefs != nullptr ? prefs->fTexteParam : nullptr;
  if (fBase == nullptr || settings == nullptr || gInputTexte.GetPtr()[0] == '\0')
    return nullptr;
  // Place-holders are expanded before the conversion to UTF-16, because the length limit counts
  // Mac Roman bytes. The clock is read at each call, so {now} in a placed text is the time of
  // placing, not of the preview.
  const std::u16string content = platform::MacRomanToUtf16(DevelopperTexte(gInputTexte.GetPtr(), Contexte()));
  XPoint3 origin;
  // Without a drawing the normal stays the Z axis.
  XVecteur3 n(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, n);
  PntC normal;
  normal.Init(&n);
  Construction what;
  what.ownSize = sizeof(Texte);
  what.command = fCommand;
  what.points = fHistoPoints;
  what.params = fHistoParams;
  what.keepHistory = GardeHistorique(fDoc);
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* where) -> ElemBase* { return new (where) Texte; },
      [&](ElemBase& element) {
        auto& text = static_cast<Texte&>(element);
        text.IElement3D(fBase, settings);
        text.SetCouleur(static_cast<std::uint32_t>(settings->fColour));
        text.SetStyleIndex(static_cast<std::uint32_t>(settings->fStyle));
        text.SetFlag(Texte::kHauteurPropre, settings->fHau0 != 0);
        text.FlagON(kTexteTransforme | kTexteMisEnPage);
        text.SetAttachPt(static_cast<std::int16_t>(settings->fAttachment));
        text.SetEncadrement(static_cast<std::int16_t>(settings->fFrame));
        text.SetTexte(content);
      },
      [&](Historique& history) {
        history.SetParam(settings->fHeight.Get(), 1);
        history.SetPntC(normal, 1);
        if (fHistoPoints == 2) {
          history.SetPntC(place, 2);
          return;
        }
        // With one click, Do passes click 1 as place too, so points 2 and 3 are then the same.
        history.SetPntC(GetPntC(1), 2);
        history.SetPntC(place, 3);
        if (fHistoParams >= 2)
          history.SetParam(settings->fOffset.Get(), 2);
      });
  return static_cast<Texte*>(e);
}

std::int16_t FoncCrTexte::Do()
{
  Texte* text = CalculNewTexte(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  // Reset before the null test, so a failed placement also starts again from the first click.
  fNbClics = 0;
  if (text == nullptr)
    return -1;
  return AjouteEtTrace(*fBase, text, GetDessin(), 1) ? 0 : -1;
}

void FoncCrTexte::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  // Before click 1 a two-click text has no start point to build from, so the base reticule is all
  // that shows; one-click texts preview at once.
  if (fNbClicsMax == 2 && fNbClics == 0)
    return;
  if (fBase != nullptr)
    if (Texte* text = CalculNewTexte(GetLastPntC()))
      TraceBrouillon(*fBase, text, GetDessin());
}
