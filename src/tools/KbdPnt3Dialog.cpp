// The click-edit dialog: fills view 1028 from a typed point, takes back the form the user edited
// and hands the document the point it gives.
#include "tools/KbdPnt3Dialog.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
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
  bool Lire(const std::string& text, double& value) const
  {
    if (fUnit != nullptr && fUnit->PouceToNum(text.c_str(), &value) == 0)
      return std::isfinite(value);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
      return false;
    value = v;
    return true;
  }

private:
  Unite* fUnit;
};

std::string Degres(double radians)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", radians / kDegre);
  return text;
}

bool LireDegres(const std::string& text, double& radians)
{
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v))
    return false;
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
// working-plane rectangular form, then the polar one. False when a changed field does not read.
bool Reprendre(platform::TWindow& w, const Textes& shown, const Longueurs& units, bool absolute, KbdPnt3& k)
{
  auto changed = [&](std::uint32_t id) { return TexteDe(w, id) != shown.at(id); };
  auto length = [&](std::uint32_t id, double& v) { return units.Lire(TexteDe(w, id), v); };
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
    if (!length('rayo', k.fRayon) || !LireDegres(TexteDe(w, 'angl'), k.fAnglePolaire))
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
    if (Reprendre(*window, shown, units, box != nullptr && box->IsOn(), fEdited)) {
      fEdited.SetMode(1);
      point = XPoint3(fEdited.fX, fEdited.fY, fEdited.fZ);
      PntC free;
      free.Init(&point);
      const XPoint2 projected = drawing->Projette(point);
      tool->SetLastPntS(nullptr, &free, &point, &projected);
    } else {
      result = 'cncl';
    }
  }
  window->Close();
  return result;
}
