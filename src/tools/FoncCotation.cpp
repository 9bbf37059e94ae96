// The dimension creation tools: two-point, automatic (single and triple), chained, radius and
// diameter, and angular dimensions.
#include "tools/FoncCotation.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "foundation/Messages.h"
#include "shell/TKuvDoc.h"

#include <cstring>
#include <new>

namespace {

// General messages holding the initial text models.
constexpr std::int16_t kTexteAngle = 15;
constexpr std::int16_t kTexteDiametre = 16;
constexpr std::int16_t kTexteRayon = 17;
constexpr std::int16_t kTexteLineaire = 18;
// The style a cumulative chain always takes.
constexpr std::int16_t kStyleCumule = 4;
constexpr std::uint32_t kMasqueAffiche = 0x7E0;

// Answers null without a document or without preferences, so each CalculNewCotation below tests
// the result and gives up before anything is built.
CotaParam* Reglages(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fCotaParam : nullptr;
}

// The history stays when the dimension settings or the snap settings ask for it.
bool GardeHistoriqueCotation(const TKuvDoc* doc)
{
  CotaParam* settings = Reglages(doc);
  return (settings != nullptr && settings->fHist != 0) || GardeHistorique(doc);
}

// Packs the working plane's normal as a point record, because the histories built here store it as
// their first entry, ahead of the clicked points. Without a drawing the normal stays (0, 0, 1).
PntC NormaleTravail(TDessin* drawing)
{
  XPoint3 origin;
  XVecteur3 n(0, 0, 1);
  if (drawing != nullptr)
    drawing->GetPlanTravail(origin, n);
  PntC c;
  c.Init(&n);
  return c;
}

XPoint3 PointDe(const PntC& c, BaseDD* base)
{
  // The stored coordinates seed p before GetPt is asked for the point with the database at hand,
  // so p holds a defined position whatever GetPt answers.
  XPoint3 p = c.GetStoredPt();
  c.GetPt(&p, base);
  return p;
}

// What a linear dimension is built from: its history, its spans, a fixed style (-1: the
// settings'), and the message of its first span's text (every span's with allSpans; 0: none).
struct Lineaire {
  std::uint32_t command = 0;
  // The span count handed to ICotationL. It is separate from reservedSpans, which sizes the
  // record: an automatic dimension starts with 1 here and reserves room for kMaxAuto.
  std::uint32_t spans = 1;
  std::uint32_t reservedSpans = 1;
  std::int16_t style = -1;
  std::int16_t texte = kTexteLineaire;
  bool allSpans = false;
  bool keepHistory = false;
  // Order matters: the working plane normal comes first, then the measured points, and the point
  // that places the line or text comes last. A chain also puts its measuring direction right after
  // the normal.
  std::vector<PntC> points;
};

// Builds a linear dimension whose history lies in its record: locked and answered, or null with
// the database unlocked.
CotationL* ConstruitLineaire(BaseDD& base, CotaParam& settings, const Lineaire& what)
{
  Construction build;
  // The record's own part is sized from the reserved spans, not from the spans known now, since an
  // element that finds its spans while it is being initialised has to have room for them already.
  build.ownSize = CotationL::TailleRecord(what.reservedSpans);
  build.command = what.command;
  build.points = static_cast<std::uint32_t>(what.points.size());
  build.keepHistory = what.keepHistory;
  ElemBase* e = ConstruitAvecHistorique(
      base, build, [](void* place) -> ElemBase* { return new (place) CotationL; },
      [&](ElemBase& element) {
        auto& c = static_cast<CotationL&>(element);
        // A style of 0 or more overrides the settings; -1 falls through to the style chosen there.
        // It is set before ICotationL runs, so the initialisation already sees it.
        c.SetStyleIndex(what.style >= 0 ? static_cast<std::uint32_t>(what.style) : static_cast<std::uint32_t>(settings.fStyle));
        c.ICotationL(&base, &settings, what.spans);
        // Index 0 addresses the texts of all spans and index 1 the first span alone. Message 0
        // skips the call and leaves the texts as ICotationL made them.
        if (what.texte != 0)
          c.SetTexte(what.allSpans ? 0 : 1, GetKuvMessage(what.texte));
      },
      [&](Historique& history) { RemplitHistorique(history, what.points, {}); });
  // The box the searches narrow their scans by.
  if (e != nullptr)
    e->CalculEncombrement();
  return static_cast<CotationL*>(e);
}

}  // namespace

// --- Two points -------------------------------------------------------------------------------

FoncCrCotation::FoncCrCotation(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 3;
}

CotationL* FoncCrCotation::CalculNewCotation(const PntC& last)
{
  CotaParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Lineaire what;
  what.command = CotationL::kDeuxPoints;
  what.keepHistory = GardeHistoriqueCotation(fDoc);
  // The normal, the two measured points and the placing point. The same list serves the preview
  // and the final dimension; only last differs, the cursor in one and click 3 in the other.
  what.points = {NormaleTravail(GetDessin()), GetPntC(1), GetPntC(2), last};
  return ConstruitLineaire(*fBase, *settings, what);
}

void FoncCrCotation::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  // Two clicks are down, so the cursor stands in for the third. The draft is built like the real
  // dimension but goes to TraceBrouillon instead of AjouteEtTrace.
  if (fNbClics == 2)
    if (CotationL* c = CalculNewCotation(GetLastPntC()))
      TraceBrouillon(*fBase, c, GetDessin());
}

std::int16_t FoncCrCotation::Do()
{
  // Reset before the build, so that the tool waits for a new first click even when the dimension
  // cannot be made.
  fNbClics = 0;
  CotationL* c = CalculNewCotation(GetPntC(3));
  return c != nullptr && AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}

// --- Automatic --------------------------------------------------------------------------------

FoncCrCotAuto::FoncCrCotAuto(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 3;
}

std::uint32_t FoncCrCotAuto::TailleReservee()
{
  // The 4 is the number of points that CalculNewCotation stores: normal, two clicks and placing
  // point. It has to follow that list, and so does the 4 used there when the record shrinks.
  return TailleAvecHistorique(CotationL::TailleRecord(CotationL::kMaxAuto), 4, 0);
}

std::int16_t FoncCrCotAuto::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  const std::int16_t answer = FonctionT::IFonction(doc, cmd);
  if (fBase == nullptr)
    return answer;
  // A trial request for the largest record this tool can need. No element is constructed in it and
  // nothing is added; the block is zeroed over its full length and the database unlocked again.
  void* place = fBase->GetNouveau(TailleReservee());
  if (place == nullptr) {
    fBase->Unlock();
    return -1;
  }
  std::memset(place, 0, TailleReservee());
  fBase->Unlock();
  return answer;
}

CotationL* FoncCrCotAuto::CalculNewCotation(const PntC& last)
{
  CotaParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Lineaire what;
  what.command = fCommand;
  // How many spans the line crosses is known only once the element has been initialised, so the
  // record is first made for the maximum and cut down afterwards.
  what.reservedSpans = CotationL::kMaxAuto;
  // The element fills the empty texts itself.
  what.texte = 0;
  // The history is built in every case, whatever the settings say. Their choice is applied below,
  // where the record either keeps room for the history or loses it.
  what.keepHistory = true;
  what.points = {NormaleTravail(GetDessin()), GetPntC(1), GetPntC(2), last};
  CotationL* c = ConstruitLineaire(*fBase, *settings, what);
  if (c == nullptr)
    return nullptr;
  // The record shrinks to the spans found.
  const std::uint32_t own = CotationL::TailleRecord(c->GetNbSousCotL());
  if (GardeHistoriqueCotation(fDoc)) {
    // Both the size and the maximum size drop to the spans found plus a history of 4 points and
    // nothing else. With 3 spans, that is TailleRecord(3) + Taille(4, 0) in place of the room for
    // kMaxAuto spans.
    const auto size = static_cast<std::uint32_t>(own + Historique::Taille(4, 0));
    c->SetTaille(size);
    c->SetTailleMax(size);
  } else {
    c->EffaceHistorique(own);
  }
  return c;
}

void FoncCrCotAuto::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics == 2)
    if (CotationL* c = CalculNewCotation(GetLastPntC()))
      TraceBrouillon(*fBase, c, GetDessin());
}

std::int16_t FoncCrCotAuto::Do()
{
  fNbClics = 0;
  CotationL* c = CalculNewCotation(GetPntC(3));
  return c != nullptr && AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}

FoncCrCotAuto3::FoncCrCotAuto3(std::uint32_t command) : FoncCrCotAuto(command)
{
  fVariante = command == 1518 ? 1 : 0;
}

std::uint32_t FoncCrCotAuto3::CommandeEtape() const
{
  // Stage 1 takes kAuto or kAutoBis, stage 2 the matching SO command, and stage 3 kAutoGlobal for
  // both variants.
  switch (fEtape) {
  case 1: return fVariante != 0 ? CotationL::kAutoBis : CotationL::kAuto;
  case 2: return fVariante != 0 ? CotationL::kAutoBisSO : CotationL::kAutoSO;
  default: return CotationL::kAutoGlobal;
  }
}

void FoncCrCotAuto3::Reticule(XPoint3& p)
{
  // CalculNewCotation in the parent class reads fCommand, so the stage's command is lent to it for
  // the duration of the call. It must be put back, or the tool would go on under the stage's
  // command.
  const std::uint32_t own = fCommand;
  fCommand = CommandeEtape();
  FoncCrCotAuto::Reticule(p);
  fCommand = own;
}

std::int16_t FoncCrCotAuto3::Do()
{
  const std::uint32_t own = fCommand;
  fCommand = CommandeEtape();
  CotationL* c = CalculNewCotation(GetPntC(3));
  fCommand = own;
  bool made = false;
  if (c != nullptr) {
    // One snapshot before the first dimension of the series, so one undo removes all three; a
    // series whose first stage made nothing takes it at the first dimension it does make.
    made = AjouteEtTrace(*fBase, c, GetDessin(), fSnapshotPris ? 0 : 1);
    fSnapshotPris = fSnapshotPris || made;
  }
  // The stage advances even when this one made nothing. Setting the count to 2 keeps the first two
  // clicks, so the next click is again click 3 and places the following dimension; after stage 3
  // the whole series starts over.
  if (fEtape < 3) {
    ++fEtape;
    fNbClics = 2;
  } else {
    fEtape = 1;
    fNbClics = 0;
    fSnapshotPris = false;
  }
  return made ? 0 : -1;
}

// --- Chain ------------------------------------------------------------------------------------

FoncCrCotChaine::FoncCrCotChaine(std::uint32_t command) : FonctionT(command)
{
  // The click limit doubles as the state of this tool: 1 waits for the first point, 2 collects
  // further points, and 3 waits for the click that places the line. Do, Reticule and
  // ForceContrainte all branch on it.
  fNbClicsMax = 1;
  fGlobal = command == 1514 ? 1 : 0;
}

CotationL* FoncCrCotChaine::CalculNewCotation(const PntC& last)
{
  CotaParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr || fChaine.size() < 2)
    return nullptr;
  const XPoint3 L = PointDe(fChaine.back(), fBase);
  const XPoint3 Q = PointDe(last, fBase);
  // The direction is derived from the step between the chain's last point and the placing point,
  // so with both at the same place there is nothing to derive it from.
  if (L == Q)
    return nullptr;
  TDessin* drawing = GetDessin();
  const PntC normal = NormaleTravail(drawing);
  XVecteur3 N;
  normal.GetVec(&N);
  N.Normer(1000);
  XVecteur3 toLine = Q - L;
  toLine.Normer(1000);
  // The measuring direction is perpendicular to the step towards the line and lies in the working
  // plane when that step does. With N = (0, 0, 1000) and a step along (0, 1000, 0), the cross
  // product points along x, and the chain is measured in x.
  XVecteur3 measure = toLine ^ N;
  measure.Normer(1000);
  PntC direction;
  direction.Init(&measure);
  Lineaire what;
  what.command = fCommand == CotationL::kChaineCumulee ? CotationL::kChaineCumulee : CotationL::kChaine;
  // A chain of n points has n - 1 spans: 5 points give 4. The size test at the top guarantees at
  // least one span and keeps this unsigned subtraction from wrapping.
  what.spans = static_cast<std::uint32_t>(fChaine.size() - 1);
  what.reservedSpans = what.spans;
  what.style = fCommand == CotationL::kChaineCumulee ? kStyleCumule : -1;
  what.allSpans = true;
  what.keepHistory = GardeHistoriqueCotation(fDoc);
  what.points = {normal, direction};
  what.points.insert(what.points.end(), fChaine.begin(), fChaine.end());
  what.points.push_back(last);
  return ConstruitLineaire(*fBase, *settings, what);
}

// Runs once per completed click group: the first call opens the chain, later ones add points or
// close it through ChaineDo, and the last places the line through PlaceLigne.
std::int16_t FoncCrCotChaine::Do()
{
  if (fNbClicsMax == 1) {
    fChaine.assign(1, GetPntC(1));
    fNbClicsMax = 2;
    return 0;
  }
  if (fNbClicsMax == 2)
    return ChaineDo();
  return PlaceLigne();
}

std::int16_t FoncCrCotChaine::ChaineDo()
{
  // Click 1 is the point added last and click 2 the new one. Equal positions mean that the user
  // clicked the last point again, which closes the chain instead of adding an empty span.
  XPoint3 previous, now;
  GetPnt3(&previous, 1);
  GetPnt3(&now, 2);
  if (previous == now) {
    // A chain of one point cannot be closed, even by a second click that snaps onto it.
    if (fChaine.size() < 2)
      fNbClics = 1;
    else
      fNbClicsMax = 3;
    return 0;
  }
  // A dimension holds 200 spans at most: a further point is refused and the chain kept.
  if (fChaine.size() >= kMaxPoints)
    return -1;
  // The point just added has to serve as click 1 of the next turn, since the comparison above sets
  // the new click against it.
  fChaine.push_back(GetPntC(2));
  fAcceptRepeat = 1;
  GardeDernierClic();
  return 0;
}

std::int16_t FoncCrCotChaine::PlaceLigne()
{
  fNbClics = 0;
  bool made = false;
  if (CotationL* c = CalculNewCotation(GetPntC(3)))
    made = AjouteEtTrace(*fBase, c, GetDessin(), 1);
  // A 1514 chain comes through here twice. The first pass answers 0 and keeps the tool in its
  // placing state even if the chain dimension failed; the second builds the overall one. For A, B,
  // C, D the erase below leaves A and D, hence a single span.
  if (fGlobal == 1) {
    // The overall dimension from the first to the last point follows at the next click.
    if (fChaine.size() > 2)
      fChaine.erase(fChaine.begin() + 1, fChaine.end() - 1);
    fGlobal = 2;
    // The click limit is still 3, so a count of 2 makes the next click the placing click of the
    // overall dimension.
    fNbClics = 2;
    fLastClickPntC = GetPntC(2);
    return 0;
  }
  fNbClicsMax = 1;
  fAcceptRepeat = 0;
  fChaine.clear();
  // Back to 1, so that the next chain drawn with the same tool also gets its overall dimension.
  if (fGlobal == 2)
    fGlobal = 1;
  return made ? 0 : -1;
}

void FoncCrCotChaine::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  // While points are being collected, the path runs from the cursor back through the chain to its
  // first point. Once the chain is closed, a draft of the dimension itself replaces it.
  if (fNbClicsMax == 2 && !fChaine.empty() && drawing != nullptr && fBase != nullptr) {
    drawing->StartPath();
    drawing->MoveTo(&p);
    for (auto it = fChaine.rbegin(); it != fChaine.rend(); ++it) {
      XPoint3 q = PointDe(*it, fBase);
      drawing->LineTo(&q);
    }
    drawing->EndPath();
  } else if (fNbClicsMax == 3) {
    if (CotationL* c = CalculNewCotation(GetLastPntC()))
      TraceBrouillon(*fBase, c, drawing);
  }
}

// --- Radius and diameter ----------------------------------------------------------------------

FoncCrCotRadial::FoncCrCotRadial(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
}

std::int16_t FoncCrCotRadial::Do1()
{
  XPoint3 p;
  GetPnt3(&p, 1);
  const std::uint32_t arc = ChercheElement(p, kMasqueAffiche, CercleSeul);
  // With no arc under the click the count returns to 0, so the tool goes on waiting for click 1
  // and does not report a failure.
  if (arc == 0) {
    fNbClics = 0;
    return 0;
  }
  SetPntC(PointSurElement(p, arc), 1);
  fLastClickPntC = GetPntC(1);
  return 0;
}

CotationL* FoncCrCotRadial::CalculNewCotation(const PntC& last)
{
  CotaParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Lineaire what;
  // The style below is the command's offset from kRayonInterne plus 5, so that command itself
  // gives 5 and the next one 6. This relies on the four commands being consecutive and in the
  // order of the styles.
  what.command = fCommand;
  // Styles 5 to 8 are the default inner and outer radius and diameter styles.
  what.style = static_cast<std::int16_t>(fCommand - CotationL::kRayonInterne + 5);
  what.texte = fCommand <= CotationL::kRayonExterne ? kTexteRayon : kTexteDiametre;
  what.keepHistory = GardeHistoriqueCotation(fDoc);
  what.points = {NormaleTravail(GetDessin()), GetPntC(1), last};
  return ConstruitLineaire(*fBase, *settings, what);
}

void FoncCrCotRadial::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics == 1)
    if (CotationL* c = CalculNewCotation(GetLastPntC()))
      TraceBrouillon(*fBase, c, GetDessin());
}

std::int16_t FoncCrCotRadial::Do()
{
  fNbClics = 0;
  CotationL* c = CalculNewCotation(GetPntC(2));
  return c != nullptr && AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}

// --- Angle ------------------------------------------------------------------------------------

FoncCrCotAngle::FoncCrCotAngle(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 5;
}

CotationA* FoncCrCotAngle::CalculNewCotation(const PntC& arc, const PntC& text)
{
  CotaParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Construction build;
  build.ownSize = sizeof(CotationA);
  build.command = CotationA::kAngle;
  // Must equal the number of entries in the points list below: the normal, the three clicks that
  // define the angle, the arc point and the text point.
  build.points = 6;
  build.keepHistory = GardeHistoriqueCotation(fDoc);
  const std::vector<PntC> points{NormaleTravail(GetDessin()), GetPntC(1), GetPntC(2), GetPntC(3), arc, text};
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, build, [](void* place) -> ElemBase* { return new (place) CotationA; },
      [&](ElemBase& element) {
        auto& c = static_cast<CotationA&>(element);
        // An angle always takes the style made for angles.
        c.SetStyleIndex(static_cast<std::uint32_t>(CotationA::kStyleAngle));
        c.ICotationA(fBase, settings);
        c.SetTexte(GetKuvMessage(kTexteAngle));
      },
      [&](Historique& history) { RemplitHistorique(history, points, {}); });
  if (e != nullptr)
    e->CalculEncombrement();
  return static_cast<CotationA*>(e);
}

void FoncCrCotAngle::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  CotationA* c = nullptr;
  // After three clicks the cursor sets both the arc and the text. After the fourth, the arc stays
  // at click 4 and the cursor moves the text alone.
  if (fNbClics == 3)
    c = CalculNewCotation(GetLastPntC(), GetLastPntC());
  else if (fNbClics == 4)
    c = CalculNewCotation(GetPntC(4), GetLastPntC());
  if (c != nullptr)
    TraceBrouillon(*fBase, c, GetDessin());
}

std::int16_t FoncCrCotAngle::Do()
{
  fNbClics = 0;
  CotationA* c = CalculNewCotation(GetPntC(4), GetPntC(5));
  return c != nullptr && AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}
