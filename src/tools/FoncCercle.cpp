// The arc and circle tools: each stores its clicks, picks and settings in the new arc's history and
// lets the arc compute itself by running it.
#include "tools/FoncCercle.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "shell/TKuvDoc.h"

#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kMasqueAffiche = 0x7E0;

CercleParam* Reglages(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fCercleParam : nullptr;
}

}  // namespace

FoncCrCercle::FoncCrCercle(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 3;
  // Besides the three clicks, 1312 and 1313 store the working plane's normal, and 1313 the radius
  // as well. Derived constructors replace these values.
  fHistoPoints = command == 1312 || command == 1313 ? 4 : 3;
  fHistoParams = command == 1313 ? 1 : 0;
}

Cercle* FoncCrCercle::CalculNewCercle(const PntC& p)
{
  CercleParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  XPoint3 origin;
  XVecteur3 n(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, n);
  PntC normal;
  normal.Init(&n);
  const double radius = settings->fRadius.Get();
  const double a1 = settings->fStartAngle.Get();
  const double a2 = settings->fEndAngle.Get();

  std::vector<PntC> points;
  std::vector<double> params;
  switch (fCommand) {
  case 1300: points = {normal, p}; params = {radius}; break;
  case 1308: points = {normal, p}; params = {radius, a1, a2}; break;
  case 1301:
  case 1303:
  case 1306: points = {normal, GetPntC(1), p}; break;
  case 1311: points = {normal, GetPntC(1), p}; params = {a1, a2}; break;
  // The last click goes between the other two: clicks A, B, C are stored as A, C, B.
  case 1302:
  case 1307: points = {GetPntC(1), p, GetPntC(2)}; break;
  case 1312: points = {GetPntC(1), p, GetPntC(2), normal}; break;
  case 1313: points = {GetPntC(1), p, GetPntC(2), normal}; params = {radius}; break;
  // The pick stands in for the first click here, since fRef1 carries the element's id along with
  // the point.
  case 1304:
  case 1309: points = {normal, fRef1, p}; break;
  case 1305: points = {normal, fRef1, fRef2, p}; break;
  case 1310: points = {normal, fRef1, fRef2, GetPntC(3), p}; break;
  // Left before anything is reserved, so the caller has no lock to release.
  default: return nullptr;
  }
  Construction what;
  what.ownSize = sizeof(Cercle);
  what.command = fCommand;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(fDoc);
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Cercle; },
      [&](ElemBase& element) {
        auto& arc = static_cast<Cercle&>(element);
        arc.IElement3D(fBase, settings);
        arc.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(settings->fLineType)));
        arc.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(settings->fThickness)));
        arc.SetCouleur(static_cast<std::uint32_t>(settings->fColour));
      },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  return static_cast<Cercle*>(e);
}

bool FoncCrCercle::Construit(std::int16_t lastClick)
{
  Cercle* arc = CalculNewCercle(GetPntC(lastClick));
  // The null test comes first because fBase may be dereferenced only once an arc exists:
  // CalculNewCercle answers none without a database.
  return arc != nullptr && AjouteEtTrace(*fBase, arc, GetDessin(), 1);
}

void FoncCrCercle::Apercu()
{
  if (fBase == nullptr)
    return;
  if (Cercle* arc = CalculNewCercle(GetLastPntC())) {
    // Line type and thickness go to 0 on the draft alone, while the colour from the settings
    // stays.
    arc->SetTexture(0);
    arc->SetEpaisseur(0);
    TraceBrouillon(*fBase, arc, GetDessin());
  }
}

std::int16_t FoncCrCercle::Do()
{
  fNbClics = 0;
  return Construit(3) ? 0 : 1;
}

// One click shows a line to the pointer and two show the arc itself. The derived tools call
// FonctionT::Reticule directly, because their previews start at other click counts.
void FoncCrCercle::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (drawing != nullptr && fNbClics == 1) {
    XPoint3 first;
    GetPnt3(&first, 1);
    drawing->StartPath();
    drawing->MoveTo(&first);
    drawing->LineTo(&p);
    drawing->EndPath();
  } else if (fNbClics == 2) {
    Apercu();
  }
  FonctionT::Reticule(p);
}

FoncCrCercle1Pt::FoncCrCercle1Pt(std::uint32_t command) : FoncCrCercle(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 2;
  fHistoParams = command == 1308 ? 3 : 1;
}

std::int16_t FoncCrCercle1Pt::Do()
{
  fNbClics = 0;
  return Construit(1) ? 0 : 1;
}

void FoncCrCercle1Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  Apercu();
}

FoncCrCercle2Pt::FoncCrCercle2Pt(std::uint32_t command) : FoncCrCercle(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 3;
  fHistoParams = command == 1311 ? 2 : 0;
}

std::int16_t FoncCrCercle2Pt::Do()
{
  XPoint3 q;
  GetPnt3(&q, 2);
  if (fDernierSecond && *fDernierSecond == q) {
    // The same second point twice in a row ends a series of concentric circles.
    fNbClics = 0;
    return 0;
  }
  // Remembered before the build, so a circle that fails still counts when the next click is
  // compared.
  fDernierSecond = q;
  const bool built = Construit(2);
  // For 1306 the first click stays as the centre, so the next click is again number two and gives
  // another circle round it.
  fNbClics = fCommand == 1306 ? 1 : 0;
  return built ? 0 : -1;
}

void FoncCrCercle2Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics >= 1)
    Apercu();
}

FoncCrCercleTang1::FoncCrCercleTang1(std::uint32_t command) : FoncCrCercle(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 3;
  fHistoParams = 0;
}

std::int16_t FoncCrCercleTang1::Do()
{
  // fNbClicsMax doubles as the stage: at 1 the click picks the element, at 2 it places the point
  // to pass through.
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    const std::uint32_t pick = ChercheElement(p, kMasqueAffiche, SegmentOuCercle);
    if (pick == 0) {
      fNbClics = 0;
      return -1;
    }
    fRef1 = PointSurElement(p, pick);
    // The click count stays at 1, so with the maximum raised the next click arrives as the second.
    fNbClicsMax = 2;
    return 0;
  }
  const bool built = Construit(2);
  fNbClics = 0;
  // Back to picking an element, whether or not the arc was built.
  fNbClicsMax = 1;
  return built ? 0 : -1;
}

void FoncCrCercleTang1::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClicsMax == 2 && fNbClics >= 1)
    Apercu();
}

FoncCrCercleTang2::FoncCrCercleTang2(std::uint32_t command) : FoncCrCercle(command)
{
  fNbClicsMax = 2;
  fHistoPoints = command == 1310 ? 5 : 4;
  fHistoParams = 0;
}

std::int16_t FoncCrCercleTang2::Do()
{
  if (fNbClicsMax == 2) {
    TDessin* drawing = GetDessin();
    if (fBase == nullptr || drawing == nullptr)
      return -1;
    const double radius = RayonCalage();
    std::uint32_t ids[2] = {0, 0};
    XPoint3 at[2];
    // Click k + 1 gives element k. The id is copied before the unlock so that no element pointer
    // is needed after it; the second candidate is not used.
    for (std::uint32_t k = 0; k < 2; ++k) {
      GetPnt3(&at[k], k + 1);
      ElemBase* first = nullptr;
      ElemBase* second = nullptr;
      fBase->ChercherDeuxSegCer(&at[k], &first, &second, radius, kMasqueAffiche);
      if (first != nullptr)
        ids[k] = first->GetID();
      fBase->Unlock();
    }
    // Both clicks must hit an element, and not the same one: ids 7 and 7 are refused just like 7
    // and 0.
    if (ids[0] == 0 || ids[1] == 0 || ids[0] == ids[1]) {
      fNbClics = 0;
      return -1;
    }
    fRef1 = PointSurElement(at[0], ids[0]);
    fRef2 = PointSurElement(at[1], ids[1]);
    // 1305 needs one more click and 1310 two, so the last slot is 3 or 4, and the maximum serves
    // as that slot number when Construit is called below.
    fNbClicsMax = fCommand == 1305 ? 3 : 4;
    return 0;
  }
  const bool built = Construit(static_cast<std::int16_t>(fNbClicsMax));
  fNbClics = 0;
  fNbClicsMax = 2;
  return built ? 0 : -1;
}

void FoncCrCercleTang2::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClicsMax == 2 || fNbClics < 2)
    return;
  // Before its third click an arc shows the whole tangent circle it will be cut from.
  const std::uint32_t command = fCommand;
  // The 1305 layout reads no third click, unlike 1310's, which takes slot 3. The command is put
  // back after the drawing, or Do would build with the wrong layout.
  if (fNbClics == 2)
    fCommand = 1305;
  Apercu();
  fCommand = command;
}
