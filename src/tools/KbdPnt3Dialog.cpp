// The click-edit dialog: fills view 1028 from a typed point, takes back the form the user edited
// and hands the document the point it gives.
#include "tools/KbdPnt3Dialog.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/Utf.h"
#include "shell/Fonction.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr std::int16_t kClickEditView = 1028;
constexpr std::uint32_t kOk = 'okok';
constexpr double kDegre = 0.017453292519943295;
// The largest length a length field holds, either way.
constexpr double kLongueurMax = 2e20;
// "A text is not a number" and "a number outside the limits" (the typed text, then the limits).
constexpr std::int16_t kMsgPasUnNombre = 480;
constexpr std::int16_t kMsgHorsLimites = 481;

// Why a typed field was not taken: its text, and whether it gave a number at all.
struct Refus {
  std::string texte;
  bool nombre = false;
};

// How the dialog shows and reads lengths: in the document's unit, or in model units without one.
class Longueurs {
public:
  explicit Longueurs(Unite* unit) : fUnit(unit) {}
  std::string Texte(double value) const
  {
    char text[Unite::kTailleTexte];
    if (fUnit == nullptr || fUnit->NumToPouce(value, text, sizeof text) != 0)
      std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  // The length of a text; a text that gives no finite length within the largest one is refused.
  bool Lire(const std::string& text, double& value, Refus& refus) const
  {
    double v = 0;
    bool read = false;
    if (fUnit != nullptr) {
      read = fUnit->EstLisible(text.c_str()) && fUnit->PouceToNum(text.c_str(), &v) == 0;
    } else {
      char* end = nullptr;
      v = std::strtod(text.c_str(), &end);
      read = end != text.c_str();
    }
    if (read && std::isfinite(v) && std::fabs(v) <= kLongueurMax) {
      value = v;
      return true;
    }
    refus = {text, read && !std::isnan(v)};
    return false;
  }
  std::string Limite(double value) const { return Texte(value); }

private:
  Unite* fUnit;
};

std::string Degres(double radians)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", radians / kDegre);
  return text;
}

bool LireDegres(const std::string& text, double& radians, Refus& refus)
{
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) {
    refus = {text, false};
    return false;
  }
  radians = v * kDegre;
  return true;
}

// The fields of the dialog, by identifier, as they were filled.
using Textes = std::map<std::uint32_t, std::string>;

Textes Remplir(const KbdPnt3& k, const Longueurs& units)
{
  return {{'xxxx', units.Texte(k.fX)},    {'yyyy', units.Texte(k.fY)},    {'zzzz', units.Texte(k.fZ)},
          {'rrrr', units.Texte(k.fLongueur)}, {'xxx2', units.Texte(k.fX2)}, {'yyy2', units.Texte(k.fY2)},
          {'rayo', units.Texte(k.fRayon)}, {'angl', Degres(k.fAnglePolaire)}};
}

std::string TexteDe(platform::TWindow& w, std::uint32_t id)
{
  auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView(id));
  return field != nullptr ? platform::Utf16ToUtf8(field->GetText()) : std::string();
}

// Takes the form the user changed into k: the model-axis form first, then the length, the
// working-plane rectangular form, then the polar one. False, with the text refused, when a field of
// that form does not read as a length or an angle.
bool Reprendre(platform::TWindow& w, const Textes& shown, const Longueurs& units, bool absolute, KbdPnt3& k,
               Refus& refus)
{
  auto changed = [&](std::uint32_t id) { return TexteDe(w, id) != shown.at(id); };
  auto length = [&](std::uint32_t id, double& v) { return units.Lire(TexteDe(w, id), v, refus); };
  if (absolute || changed('xxxx') || changed('yyyy') || changed('zzzz')) {
    if (absolute)
      k.SetMode(1);
    if (!length('xxxx', k.fX) || !length('yyyy', k.fY) || !length('zzzz', k.fZ))
      return false;
    k.RectToOther();
  } else if (changed('rrrr')) {
    if (!length('rrrr', k.fLongueur))
      return false;
    k.SphToOther();
  } else if (changed('xxx2') || changed('yyy2')) {
    if (!length('xxx2', k.fX2) || !length('yyy2', k.fY2))
      return false;
    k.TrvRectToOther();
  } else if (changed('rayo') || changed('angl')) {
    if (!length('rayo', k.fRayon) || !LireDegres(TexteDe(w, 'angl'), k.fAnglePolaire, refus))
      return false;
    k.TrvPolToOther();
  }
  return true;
}

}  // namespace

std::uint32_t KbdPnt3Editor::EditClickPt(TKuvDoc& doc, XPoint3& point, const XPoint3& reference)
{
  TDessin* drawing = doc.GetDessin();
  Fonction* tool = doc.FonctionActive();
  if (drawing == nullptr || tool == nullptr)
    return 'cncl';
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  XPoint3 origin = point;
  XVecteur3 normal;
  if (tool->UseAutreGreen(origin, normal))
    plane.Init(origin, normal);
  PreferenceDoc* prefs = doc.GetPreferences();
  const double g = prefs != nullptr && prefs->fTrame != nullptr ? prefs->fTrame->fAngle.Get() : 0.0;
  fInitial.Init(point, reference, 0, plane, g);
  fEdited = fInitial;

  platform::TWindow* window = platform::TViewServer::NewTemplateWindow(kClickEditView, nullptr);
  if (window == nullptr)
    return 'cncl';
  const Longueurs units(doc.GetBase() != nullptr ? doc.GetBase()->GetUniteLongeur() : nullptr);
  const Textes shown = Remplir(fEdited, units);
  for (const auto& [id, text] : shown)
    if (auto* field = dynamic_cast<platform::TEditText*>(window->FindSubView(id)))
      field->SetText(platform::Utf8ToUtf16(text), false);
  const std::uint32_t answer = window->PoseModally();
  std::uint32_t result = answer;
  if (answer == kOk) {
    auto* box = dynamic_cast<platform::TCheckBox*>(window->FindSubView('abso'));
    Refus refus;
    bool taken = Reprendre(*window, shown, units, box != nullptr && box->IsOn(), fEdited, refus);
    if (taken) {
      fEdited.SetMode(1);
      // A relative point far enough from its reference may still land out of reach.
      for (double c : {double(fEdited.fX), double(fEdited.fY), double(fEdited.fZ)})
        if (taken && !(std::fabs(c) <= kLongueurMax)) {
          refus = {units.Texte(c), !std::isnan(c)};
          taken = false;
        }
    }
    window->Close();
    if (!taken) {
      // The user is told which text was not taken, and the press is dropped: the tool keeps the
      // clicks it has and no click lands anywhere else.
      if (refus.nombre)
        Alerte(kMsgHorsLimites, refus.texte.c_str(), units.Limite(-kLongueurMax).c_str(),
               units.Limite(kLongueurMax).c_str());
      else
        Alerte(kMsgPasUnNombre, refus.texte.c_str(), "", "");
      return 'ignr';
    }
    point = XPoint3(fEdited.fX, fEdited.fY, fEdited.fZ);
    PntC free;
    free.Init(&point);
    const XPoint2 projected = drawing->Projette(point);
    tool->SetLastPntS(nullptr, &free, &point, &projected);
    return result;
  }
  window->Close();
  return result;
}
