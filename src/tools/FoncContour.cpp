// The outline tools: a free outline drawn vertex by vertex (and the leader line ending at a text),
// rectangles, regular polygons, ellipses and the outline spanned by two segments.
#include "tools/FoncContour.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Texte.h"
#include "foundation/Messages.h"
#include "foundation/XPlan.h"
#include "shell/ElementCommands.h"
#include "shell/TKuvDoc.h"
#include "tools/FoncTexte.h"

#include <cmath>
#include <new>

namespace {

constexpr std::uint32_t kRempli = 0x40000000;
constexpr std::uint32_t kUni = 0x4000000;
constexpr std::uint32_t kCache = 0x20000000;
constexpr std::uint32_t kBord = 0x10000000;
constexpr std::uint32_t kMasqueAffiche = 0x7E0;
constexpr std::int16_t kVueQuestion = 1055;
constexpr std::int16_t kQuestionHorsPlan = 224;

std::uint32_t TailleRun(std::uint32_t n)
{
  return SousElContour::kTailleEntete + SousElContour::kTaillePoint * n;
}

bool Rempli(std::uint32_t command)
{
  switch (command) {
  case Contour::kPolyligne:
  case Contour::kRectangle:
  case Contour::kRectangleArrondi:
  case Contour::kPolygone:
  case Contour::kEllipse:
  case Contour::kDeuxSegments:
    return true;
  default:
    return false;
  }
}

ContourParam* Reglages(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fContourParam : nullptr;
}

// The outline settings' attributes and flags for the command; the extremities are left at none.
void AppliquerReglages(Contour& c, BaseDD* base, ContourParam& s, std::uint32_t command)
{
  c.IElement3D(base, &s);
  c.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fLineType)));
  c.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fThickness)));
  c.SetCouleur(static_cast<std::uint32_t>(s.fColour));
  c.SetCouleurInt(static_cast<std::uint32_t>(s.fFillColour));
  c.SetBrosse(static_cast<std::uint32_t>(s.fHatchStyle));
  const bool filled = Rempli(command);
  c.SetFlag(Contour::kFerme, s.fClos != 0);
  c.SetFlag(kRempli, filled);
  c.SetFlag(kUni, filled && s.fUni != 0);
  c.SetFlag(kCache, s.fOutlineToolsByte != 0);
  c.SetFlag(kBord, s.fCont != 0);
}

XVecteur3 NormalePlan(TDessin* drawing, XPoint3* origin = nullptr)
{
  XPoint3 o;
  XVecteur3 n(0, 0, 1);
  if (drawing != nullptr)
    drawing->GetPlanTravail(o, n);
  if (origin != nullptr)
    *origin = o;
  return n;
}

PntC Vecteur(XVecteur3 v)
{
  PntC c;
  c.Init(&v);
  return c;
}

// Builds an outline of `run` points from the history; the normal of the working plane when its
// history leaves none.
Contour* ConstruitContour(BaseDD& base, const TKuvDoc* doc, TDessin* drawing, std::uint32_t command,
                          std::uint32_t run, const std::vector<PntC>& points, const std::vector<double>& params,
                          const std::function<void(Contour&)>& init)
{
  Construction what;
  what.ownSize = sizeof(Contour) + TailleRun(run);
  what.command = command;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(doc);
  ElemBase* e = ConstruitAvecHistorique(
      base, what, [](void* place) -> ElemBase* { return new (place) Contour; },
      [&](ElemBase& element) { init(static_cast<Contour&>(element)); },
      [&](Historique& history) {
        for (std::size_t i = 0; i < points.size(); ++i)
          history.SetPntC(points[i], static_cast<std::uint32_t>(i + 1));
        for (std::size_t j = 0; j < params.size(); ++j)
          history.SetParam(params[j], static_cast<std::uint32_t>(j + 1));
      });
  auto* c = static_cast<Contour*>(e);
  if (c != nullptr && c->GetNormal(0).EstVide())
    c->SetNormal(NormalePlan(drawing));
  return c;
}

}  // namespace

// --- Free outline -----------------------------------------------------------------------------

FoncCrContour::FoncCrContour(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fHistoParams = 3;
}

FoncCrContour::~FoncCrContour() = default;

std::int16_t FoncCrContour::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  fTexte = std::make_unique<FoncCrTexte>(Texte::kUnPoint);
  if (std::int16_t err = fTexte->IFonction(doc, cmd); err != 0)
    return err;
  return FonctionT::IFonction(doc, cmd);
}

std::int16_t FoncCrContour::GetPntCPt(XPoint3* p, std::uint32_t i) const
{
  if (i < 1 || i > fSommets.size())
    return -1;
  *p = fSommets[i - 1].GetStoredPt();
  if (fBase != nullptr)
    fSommets[i - 1].GetPt(p, fBase);
  return 0;
}

std::int16_t FoncCrContour::Do()
{
  if (fNbClicsMax == 1) {
    fSommets.assign(1, GetPntC(1));
    fNbClicsMax = 2;
    fNonPlanAccepte = false;
    return 0;
  }
  XPoint3 previous, now;
  GetPnt3(&previous, 1);
  GetPnt3(&now, 2);
  if (!(previous == now)) {
    fSommets.push_back(GetPntC(2));
    fAcceptRepeat = 1;
    // The new vertex becomes click 1.
    fNbClics = 1;
    SupprimeClic(1);
    DecalePntC();
    if (!fNonPlanAccepte)
      VerifierPlan();
    return 0;
  }
  return Finir();
}

void FoncCrContour::VerifierPlan()
{
  std::vector<XPoint3> p(fSommets.size());
  for (std::uint32_t i = 0; i < p.size(); ++i)
    GetPntCPt(&p[i], i + 1);
  std::size_t second = 1;
  while (second < p.size() && p[second] == p[0])
    ++second;
  for (std::size_t third = second + 1; third < p.size(); ++third) {
    const XVecteur3 n = (p[second] - p[0]) ^ (p[third] - p[0]);
    if (!(n.Norme() > 0.0))
      continue;
    const XPlan plane(p[0], p[second], p[third]);
    for (const XPoint3& q : p)
      if (plane.Voir(q) != '__PA') {
        const std::uint32_t answer = Question(kVueQuestion, kQuestionHorsPlan);
        if (answer == 'cncl')
          fSommets.pop_back();
        else if (answer == 'okok')
          fNonPlanAccepte = true;
        return;
      }
    return;
  }
}

Contour* FoncCrContour::CalculNewContour()
{
  if (fBase == nullptr || fSommets.empty())
    return nullptr;
  fSommets.back() = GetPntC(2);
  TDessin* drawing = GetDessin();
  const auto n = static_cast<std::uint32_t>(fSommets.size());
  const std::vector<double> params(3, 0.0);
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  if (fCommand == Texte::kPointReference) {
    TexteParam* text = prefs != nullptr ? prefs->fTexteParam : nullptr;
    if (text == nullptr)
      return nullptr;
    return ConstruitContour(*fBase, fDoc, drawing, Contour::kPolyligne, n, fSommets, params, [&](Contour& c) {
      c.IElemBase(fBase, text);
      c.SetTexture(0);
      c.SetEpaisseur(0);
      c.SetCouleur(static_cast<std::uint32_t>(text->fColour));
      c.SetCouleurInt(static_cast<std::uint32_t>(text->fColour));
      c.SetBrosse(0);
      c.FlagOFF(Contour::kFerme | kRempli | kCache | kUni);
      c.FlagON(kBord);
      c.SetExt0Type(static_cast<std::int16_t>(text->fExtremity));
      c.SetExt1Type(static_cast<std::int16_t>(text->fValue1));
      c.SetExt2Type(static_cast<std::int16_t>(text->fValue2));
      c.SetExtVal(text->fExtension.Get());
      c.SetNormal(NormalePlan(drawing));
    });
  }
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  return ConstruitContour(*fBase, fDoc, drawing, Contour::kPolyligne, n, fSommets, params,
                          [&](Contour& c) { AppliquerReglages(c, fBase, *settings, fCommand); });
}

std::int16_t FoncCrContour::Finir()
{
  std::int16_t answer = -1;
  std::uint8_t snapshot = 1;
  TDessin* drawing = GetDessin();
  if (fCommand == Texte::kPointReference && fTexte != nullptr && gInputTexte.GetPtr()[0] != '\0' && fBase != nullptr)
    if (Texte* text = fTexte->CalculNewTexte(GetPntC(2))) {
      if (AjouteEtTrace(*fBase, text, drawing, 1)) {
        // The leader's last point follows the text's attach point.
        snapshot = 0;
        PreferenceDoc* prefs = fDoc->GetPreferences();
        const auto attach = static_cast<std::int32_t>(static_cast<std::int16_t>(prefs->fTexteParam->fAttachment));
        XPoint3 near;
        GetPntCPt(&near, fSommets.size() > 1 ? static_cast<std::uint32_t>(fSommets.size() - 1) : 1u);
        PntC bound;
        bound.Init(ePointElement, &near, fBase->GetNbElem(), attach, 0, 0, nullptr, 0, 0);
        SetPntC(bound, 2);
      }
    }
  if (Contour* outline = CalculNewContour())
    answer = AjouteEtTrace(*fBase, outline, drawing, snapshot) ? 0 : -1;
  fNbClicsMax = 1;
  fAcceptRepeat = 0;
  fNbClics = 0;
  fSommets.clear();
  return answer;
}

void FoncCrContour::DoBeforeDelete(std::int16_t command)
{
  if (fNbClicsMax == 2 && fSommets.size() >= 3) {
    // As if the last vertex had been clicked twice.
    SetPntC(GetPntC(1), 2);
    fNbClics = 2;
    Finir();
  }
  FonctionT::DoBeforeDelete(command);
}

void FoncCrContour::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fSommets.empty() || drawing == nullptr)
    return;
  drawing->StartPath();
  drawing->MoveTo(&p);
  for (std::size_t i = fSommets.size(); i >= 1; --i) {
    XPoint3 q;
    GetPntCPt(&q, static_cast<std::uint32_t>(i));
    drawing->LineTo(&q);
  }
  drawing->EndPath();
  if (fCommand == Texte::kPointReference && fNbClics >= 1 && fTexte != nullptr && fBase != nullptr)
    if (Texte* text = fTexte->CalculNewTexte(GetLastPntC()))
      TraceBrouillon(*fBase, text, drawing);
}

// --- Rectangle, polygon, ellipse --------------------------------------------------------------

FoncCrContourRect::FoncCrContourRect(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fMouseUpIsClick = 1;
  fHistoPoints = 4;
  fHistoParams = command == Contour::kRectangleArrondi || command == Contour::kRectangleArrondiVide ? 1 : 0;
}

std::uint32_t FoncCrContourRect::NbPoints() const
{
  switch (fCommand) {
  case Contour::kRectangle:
  case Contour::kRectangleVide:
    return 4;
  case Contour::kRectangleArrondi:
  case Contour::kRectangleArrondiVide:
    return 28;
  default: {
    ContourParam* settings = Reglages(fDoc);
    return settings != nullptr ? static_cast<std::uint32_t>(settings->fSides) : 0;
  }
  }
}

Contour* FoncCrContourRect::Construit(const std::vector<PntC>& points, const std::vector<double>& params)
{
  ContourParam* settings = Reglages(fDoc);
  const std::uint32_t run = NbPoints();
  if (fBase == nullptr || settings == nullptr || run == 0)
    return nullptr;
  return ConstruitContour(*fBase, fDoc, GetDessin(), fCommand, run, points, params,
                          [&](Contour& c) { AppliquerReglages(c, fBase, *settings, fCommand); });
}

Contour* FoncCrContourRect::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  XPoint3 origin;
  const XVecteur3 n = NormalePlan(GetDessin(), &origin);
  // The sides run along the grid's direction in the working plane.
  XVecteur3 H, V, W;
  XPlan(origin, n).GetVecDirH(H, V, W);
  double angle = 0.0;
  if (PreferenceDoc* prefs = fDoc->GetPreferences(); prefs != nullptr && prefs->fTrame != nullptr)
    angle = prefs->fTrame->fAngle.GetAngleDegres() * (3.14159265358979323846 / 180.0);
  const XVecteur3 direction = H * std::cos(angle) + V * std::sin(angle);
  std::vector<double> params;
  if (fHistoParams == 1)
    params.push_back(settings->fCornerRadius.Get());
  return Construit({Vecteur(n), GetPntC(1), last, Vecteur(direction)}, params);
}

std::int16_t FoncCrContourRect::Do()
{
  fNbClics = 0;
  Contour* c = CalculNewContour(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  if (c == nullptr)
    return -1;
  return AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}

void FoncCrContourRect::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics < 1 || fBase == nullptr)
    return;
  if (Contour* c = CalculNewContour(GetLastPntC())) {
    c->SetTexture(0);
    c->SetEpaisseur(0);
    c->FlagOFF(kRempli);
    TraceBrouillon(*fBase, c, GetDessin());
  }
}

FoncCrPolygone::FoncCrPolygone(std::uint32_t command) : FoncCrContourRect(command)
{
  fHistoPoints = 3;
  fHistoParams = 1;
}

Contour* FoncCrPolygone::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  return Construit({Vecteur(NormalePlan(GetDessin())), GetPntC(1), last},
                   {static_cast<double>(static_cast<std::uint32_t>(settings->fSides))});
}

FoncCrEllipse::FoncCrEllipse(std::uint32_t command) : FoncCrContourRect(command)
{
  fNbClicsMax = 3;
  fHistoPoints = 4;
  fHistoParams = 1;
}

Contour* FoncCrEllipse::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  return Construit({Vecteur(NormalePlan(GetDessin())), GetPntC(1), GetPntC(2), last},
                   {static_cast<double>(static_cast<std::uint32_t>(settings->fSides))});
}

void FoncCrEllipse::Reticule(XPoint3& p)
{
  if (fNbClics != 1) {
    FoncCrContourRect::Reticule(p);
    return;
  }
  FonctionT::Reticule(p);
  if (TDessin* drawing = GetDessin()) {
    XPoint3 centre;
    GetPnt3(&centre, 1);
    drawing->StartPath();
    drawing->MoveTo(&centre);
    drawing->LineTo(&p);
    drawing->EndPath();
  }
}

// --- Between two segments ---------------------------------------------------------------------

FoncCrContour2Seg::FoncCrContour2Seg(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = 0;
}

std::int16_t FoncCrContour2Seg::Do()
{
  ContourParam* settings = Reglages(fDoc);
  TDessin* drawing = GetDessin();
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  if (fBase == nullptr || settings == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr || drawing == nullptr)
    return -1;
  const double radius = prefs->fSelectParam->GetRayonCalage(drawing);
  std::vector<PntC> refs;
  for (std::uint32_t k = 1; k <= 2; ++k) {
    XPoint3 p;
    GetPnt3(&p, k);
    ElemBase* e = fBase->ChercherUn(&p, radius, kMasqueAffiche, SegmentSeul);
    if (e == nullptr) {
      fBase->Unlock();
      return -1;
    }
    XPoint3 zero;
    PntC ref;
    ref.Init(eElement, &zero, e->GetID(), 0, 0, 0, nullptr, 0, 0);
    refs.push_back(ref);
    fBase->Unlock();
  }
  // A store that refuses the record leaves the clicks complete: the next click replaces the second.
  const std::uint32_t size = TailleAvecHistorique(sizeof(Contour) + TailleRun(4), 2, 0);
  if (fBase->GetNouveau(size) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  fNbClics = 0;
  Contour* c = ConstruitContour(*fBase, fDoc, drawing, Contour::kDeuxSegments, 4, refs, {},
                                [&](Contour& outline) { AppliquerReglages(outline, fBase, *settings, fCommand); });
  if (c == nullptr)
    return -1;
  return AjouteEtTrace(*fBase, c, drawing, 1) ? 0 : -1;
}
