// The click-edit dialog: shows a typed point in view 1028, brings its forms in step with the field
// the user leaves, and hands the document the point it gives.
#include "tools/KbdPnt3Dialog.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/framework/Command.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Utf.h"
#include "shell/Fonction.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"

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

// The form a field belongs to, and so the conversion that brings the other forms in step with it.
enum class Forme { Rectangulaire, Spherique, PlanRectangulaire, PlanPolaire };

// An edit field of the dialog: the typed point's value it shows, whether that is an angle, its form.
struct Champ {
  std::uint32_t id;
  double KbdPnt3::*valeur;
  bool angle;
  Forme forme;
};

constexpr Champ kChamps[] = {
    {'xxxx', &KbdPnt3::fX, false, Forme::Rectangulaire},
    {'yyyy', &KbdPnt3::fY, false, Forme::Rectangulaire},
    {'zzzz', &KbdPnt3::fZ, false, Forme::Rectangulaire},
    {'rrrr', &KbdPnt3::fLongueur, false, Forme::Spherique},
    {'xxx2', &KbdPnt3::fX2, false, Forme::PlanRectangulaire},
    {'yyy2', &KbdPnt3::fY2, false, Forme::PlanRectangulaire},
    {'rayo', &KbdPnt3::fRayon, false, Forme::PlanPolaire},
    {'angl', &KbdPnt3::fAnglePolaire, true, Forme::PlanPolaire},
};

const Champ* ChampDe(std::uint32_t id)
{
  for (const Champ& champ : kChamps)
    if (champ.id == id)
      return &champ;
  return nullptr;
}

void Convertir(KbdPnt3& k, Forme forme)
{
  switch (forme) {
    case Forme::Rectangulaire:
      k.RectToOther();
      break;
    case Forme::Spherique:
      k.SphToOther();
      break;
    case Forme::PlanRectangulaire:
      k.TrvRectToOther();
      break;
    case Forme::PlanPolaire:
      k.TrvPolToOther();
      break;
  }
}

// Tells the user which typed text a field did not take, once the event that left the field is over,
// so that the message never interrupts the click or the key that moved the keyboard away.
class AlerteRefus : public platform::TCommand {
public:
  AlerteRefus(Refus refus, std::string low, std::string high)
      : TCommand(platform::cNoCommand, nullptr, false, false, nullptr),
        fRefus(std::move(refus)),
        fLow(std::move(low)),
        fHigh(std::move(high))
  {
  }
  void DoIt() override
  {
    if (fRefus.nombre)
      Alerte(kMsgHorsLimites, fRefus.texte.c_str(), fLow.c_str(), fHigh.c_str());
    else
      Alerte(kMsgPasUnNombre, fRefus.texte.c_str(), "", "");
  }

private:
  Refus fRefus;
  std::string fLow;
  std::string fHigh;
};

// The dialog being answered: the typed point it edits and what each field shows. The fields reach
// it through their actions while it is posed; a modal dialog is the only one open, so there is one.
class ChampsPoint {
public:
  ChampsPoint(platform::TWindow& window, KbdPnt3& point, const Longueurs& units)
      : fWindow(window), fPoint(point), fUnits(units), fAbsolu(point.GetMode())
  {
    for (const Champ& champ : kChamps)
      IEdit(&fWindow, champ.id, nullptr, &ChampQuitte);
    IBCheckBox(&fWindow, 'abso', &fAbsolu, &ModeChange);
    Afficher();
    gOuvert = this;
  }
  ~ChampsPoint() { gOuvert = nullptr; }
  ChampsPoint(const ChampsPoint&) = delete;
  ChampsPoint& operator=(const ChampsPoint&) = delete;

  // Takes the text of every field that differs from what it shows (the field the keyboard was in
  // when the dialog closed); false with the first text not taken.
  bool ReprendreTout(Refus& refus)
  {
    for (const Champ& champ : kChamps)
      if (!Reprendre(champ))
        break;
    refus = fRefus;
    return !fRefuse;
  }

private:
  std::string Texte(const Champ& champ) const
  {
    const double v = fPoint.*champ.valeur;
    return champ.angle ? Degres(v) : fUnits.Texte(v);
  }

  platform::TEditText* Field(std::uint32_t id) const
  {
    return dynamic_cast<platform::TEditText*>(fWindow.FindSubView(id));
  }

  // Every field shows the typed point's value in its unit, at the precision shown.
  void Afficher()
  {
    for (const Champ& champ : kChamps) {
      fShown[champ.id] = Texte(champ);
      if (platform::TEditText* field = Field(champ.id))
        field->SetText(platform::Utf8ToUtf16(fShown[champ.id]), true);
    }
  }

  // A field's text that differs from what it shows becomes the typed point's value, and the other
  // forms follow it; an unchanged text keeps the exact value. A text that gives no length or angle
  // is put back to the value kept: while the dialog is open the user is told at once, and when it
  // was closed by that text it is kept to refuse the point.
  bool Reprendre(const Champ& champ)
  {
    platform::TEditText* field = Field(champ.id);
    if (field == nullptr)
      return true;
    const std::string text = platform::Utf16ToUtf8(field->GetText());
    if (text == fShown[champ.id])
      return true;
    double v = 0;
    Refus refus;
    const bool read = champ.angle ? LireDegres(text, v, refus) : fUnits.Lire(text, v, refus);
    if (!read) {
      field->SetText(platform::Utf8ToUtf16(fShown[champ.id]), true);
      if (fWindow.IsDismissed()) {
        if (!fRefuse)
          fRefus = refus;
        fRefuse = true;
      } else {
        platform::Beep();
        field->PostCommand(
            new AlerteRefus(refus, fUnits.Limite(-kLongueurMax), fUnits.Limite(kLongueurMax)));
      }
      return false;
    }
    fPoint.*champ.valeur = v;
    Convertir(fPoint, champ.forme);
    Afficher();
    return true;
  }

  // A text typed in the field the keyboard is in is taken before the mode changes under it.
  void ChangerMode()
  {
    if (const Champ* champ = ChampDe(CibleCourante()))
      Reprendre(*champ);
    const std::uint8_t mode = fAbsolu != 0 ? 1 : 0;
    if (fPoint.GetMode() != mode)
      fPoint.SetMode(mode);
    Afficher();
  }

  std::uint32_t CibleCourante() const
  {
    auto* target = dynamic_cast<platform::TView*>(fWindow.GetWindowTarget());
    return target != nullptr ? target->GetIdentifier() : 0;
  }

  static void ChampQuitte(void* control)
  {
    const auto* field = static_cast<platform::TView*>(control);
    if (const Champ* champ = ChampDe(field->GetIdentifier()); champ != nullptr && gOuvert != nullptr)
      gOuvert->Reprendre(*champ);
  }

  static void ModeChange(void*)
  {
    if (gOuvert != nullptr)
      gOuvert->ChangerMode();
  }

  static ChampsPoint* gOuvert;

  platform::TWindow& fWindow;
  KbdPnt3& fPoint;
  const Longueurs& fUnits;
  std::uint8_t fAbsolu;
  std::map<std::uint32_t, std::string> fShown;
  Refus fRefus;
  bool fRefuse = false;
};

ChampsPoint* ChampsPoint::gOuvert = nullptr;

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
  bool taken = false;
  Refus refus;
  std::uint32_t answer = 0;
  {
    ChampsPoint fields(*window, fEdited, units);
    answer = window->PoseModally();
    if (answer == kOk)
      taken = fields.ReprendreTout(refus);
  }
  const std::uint32_t result = answer;
  if (answer == kOk) {
    if (taken) {
      if (fEdited.GetMode() == 0)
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
