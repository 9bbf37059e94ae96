// The wall-block tools: each stores its clicks and the wall settings in the new block's history
// and lets the block compute its corners by running it.
#include "tools/FoncBloc.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <new>
#include <optional>

namespace {

constexpr std::uint32_t kFlagTransparent = 0x800000;
constexpr std::uint32_t kMasqueAffiche = 0x7E0;
constexpr std::uint32_t kWallPalette = 1003;
// Room a node of three blocks asks for beyond three records.
constexpr std::uint32_t kMargeNoeud = 468;

// Angles go into the history as hundredths of a degree: 45.5 degrees is stored as 4550.
double Centiemes(EAngle& angle)
{
  return angle.GetAngleDegres() * 100.0;
}

}  // namespace

BlocParam* FoncCrBloc::Settings() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fBlocParam : nullptr;
}

std::optional<FoncCrBloc::Reglages> FoncCrBloc::Prepare() const
{
  Reglages r;
  r.settings = Settings();
  if (r.settings == nullptr)
    return std::nullopt;
  PointsDuPlan(r.origin, r.normal);
  return r;
}

void FoncCrBloc::PointsDuPlan(PntC& origin, PntC& normal) const
{
  XPoint3 o;
  XVecteur3 n(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(o, n);
  n.Normer(1000.0);
  origin.Init(&o);
  normal.Init(&n);
}

// The counts come from the same vectors that RemplitHistorique later copies, so the room asked for
// and the history written agree. Values are told apart by position alone, so callers must keep
// each command's order.
Bloc* FoncCrBloc::ConstruitBloc(const std::vector<PntC>& points, const std::vector<double>& params) const
{
  // Tested again here because FoncBloc3Pt does not go through Prepare: its history falls back on
  // zeros without settings, and this test then stops the block from being built.
  BlocParam* settings = Settings();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Construction what;
  what.ownSize = sizeof(Bloc);
  what.command = fCommand;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(fDoc);
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Bloc; },
      [&](ElemBase& element) {
        auto& block = static_cast<Bloc&>(element);
        block.IBloc(fBase, settings);
        block.SetGenre(settings->fBlockKind);
        block.SetCouleur(static_cast<std::uint32_t>(settings->fColour));
      },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  return static_cast<Bloc*>(e);
}

void FoncCrBloc::AjouteBloc(Bloc* block, std::uint8_t undo) const
{
  AjouteEtTrace(*fBase, block, GetDessin(), undo);
}

void FoncCrBloc::TracePreview(Bloc* block) const
{
  TraceBrouillon(*fBase, block, GetDessin());
}

// The count is cleared first, so the next click starts a new series even when the block cannot be
// built. The points are read afterwards by slot number, which relies on the slots outliving the
// count.
std::int16_t FoncCrBloc::Do()
{
  fNbClics = 0;
  Bloc* block = CalculBloc(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  if (block == nullptr)
    return -1;
  // A successful CalculBloc leaves the database locked and AjouteBloc releases it; the failure
  // return above has no lock to release.
  AjouteBloc(block, 1);
  return 0;
}

void FoncCrBloc::Apercu()
{
  if (fBase != nullptr)
    if (Bloc* preview = CalculBloc(GetLastPntC()))
      TracePreview(preview);
}

FoncBloc4Pt::FoncBloc4Pt(std::uint32_t command) : FoncCrBloc(command)
{
  fNbClicsMax = 4;
  // The counts mirror the lists in CalculBloc: four corners plus origin and normal with one number
  // for 1024, four corners plus the normal with three numbers otherwise.
  if (command == 1024) {
    fHistoPoints = 6;
    fHistoParams = 1;
  } else {
    fHistoPoints = 5;
    fHistoParams = 3;
  }
}

Bloc* FoncBloc4Pt::CalculBloc(const PntC& last)
{
  const std::optional<Reglages> r = Prepare();
  if (!r)
    return nullptr;
  BlocParam* settings = r->settings;
  const PntC& origin = r->origin;
  const PntC& normal = r->normal;
  std::vector<PntC> points = {GetPntC(1), GetPntC(2), GetPntC(3), last};
  std::vector<double> params;
  if (fCommand == 1024) {
    points.push_back(origin);
    points.push_back(normal);
    params = {static_cast<double>(settings->fVert)};
  } else {
    points.push_back(normal);
    params = {settings->fBase.Get(), settings->fHeight.Get(), static_cast<double>(settings->fVert)};
  }
  // Both branches already match the constructor's counts, 6 and 1 or 5 and 3. If a list changed
  // without its count, this would cut it or pad it with default values.
  points.resize(fHistoPoints);
  params.resize(fHistoParams);
  return ConstruitBloc(points, params);
}

void FoncBloc4Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr)
    return;
  // CalculBloc reads slots 1 to 3, so a preview has to wait for three real clicks.
  if (fNbClics < 3) {
    if (fNbClics != 0)
      TraceClics(1, fNbClics, p);
    return;
  }
  Apercu();
}

FoncBloc2Pt::FoncBloc2Pt(std::uint32_t command) : FoncCrBloc(command)
{
  // ConstruitBloc counts the vectors it is given, so these two must be changed by hand along with
  // the list in CalculBloc.
  fHistoPoints = 3;
  fHistoParams = 7;
}

Bloc* FoncBloc2Pt::CalculBloc(const PntC& last)
{
  const std::optional<Reglages> r = Prepare();
  if (!r)
    return nullptr;
  BlocParam* settings = r->settings;
  const PntC& normal = r->normal;
  return ConstruitBloc({GetPntC(1), last, normal},
                       {settings->fWidth.Get(), settings->fBase.Get(), settings->fHeight.Get(),
                        static_cast<double>(settings->fAlignment), settings->fLength.Get(),
                        static_cast<double>(settings->fVert), Centiemes(settings->fSecondAngle)});
}

void FoncBloc2Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics >= 1)
    Apercu();
}

void FoncBloc2Pt::SwapParam1()
{
  BlocParam* settings = Settings();
  if (settings == nullptr)
    return;
  switch (settings->fAlignment) {
  case 1: settings->fAlignment = 2; break;
  case 2: settings->fAlignment = 3; break;
  case 3: settings->fAlignment = 1; break;
  // Another alignment value is kept as it is, and the palette is not refreshed because nothing
  // changed.
  default: return;
  }
  if (DocumentServices* services = GetDocumentServices())
    services->UpdatePalKuV(fDoc, kWallPalette);
}

FoncBlocCentre::FoncBlocCentre(std::uint32_t command) : FoncCrBloc(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 2;
  fHistoParams = 8;
}

Bloc* FoncBlocCentre::CalculBloc(const PntC& last)
{
  const std::optional<Reglages> r = Prepare();
  if (!r)
    return nullptr;
  BlocParam* settings = r->settings;
  const PntC& normal = r->normal;
  // This is not the order of the two-click tool: here the angle takes sixth place and fVert moves
  // to seventh, so the two lists cannot be exchanged.
  return ConstruitBloc({last, normal},
                       {settings->fWidth.Get(), settings->fBase.Get(), settings->fHeight.Get(),
                        static_cast<double>(static_cast<std::int16_t>(settings->fInsertionPoint)), settings->fLength.Get(),
                        Centiemes(settings->fAngle), static_cast<double>(settings->fVert),
                        Centiemes(settings->fSecondAngle)});
}

void FoncBlocCentre::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  Apercu();
}

void FoncBlocCentre::SwapParam1()
{
  BlocParam* settings = Settings();
  if (settings == nullptr)
    return;
  static constexpr std::int16_t kCycle[] = {1, 3, 11, 0, 10, 20, 8, 2, 9};
  constexpr std::size_t n = sizeof kCycle / sizeof kCycle[0];
  const std::int16_t anchor = static_cast<std::int16_t>(settings->fInsertionPoint);
  // The step wraps round: 9 is at index 8 and (8 + 1) % 9 is 0, which gives 1. An anchor absent
  // from the table is left unchanged.
  for (std::size_t i = 0; i < n; ++i)
    if (kCycle[i] == anchor) {
      settings->fInsertionPoint.Set(kCycle[(i + 1) % n]);
      return;
    }
}

FoncBloc3Pt::FoncBloc3Pt(std::uint32_t command) : FoncCrBloc(command)
{
  fNbClicsMax = 3;
  fAcceptRepeat = Chaine() ? 1 : 0;
  if (SurPlan()) {
    fHistoPoints = 5;
    fHistoParams = 1;
  } else {
    fHistoPoints = 4;
    fHistoParams = 3;
  }
}

std::uint32_t FoncBloc3Pt::TailleRecord() const
{
  return TailleAvecHistorique(sizeof(Bloc), fHistoPoints, fHistoParams);
}

void FoncBloc3Pt::Historique3(const PntC& a, const PntC& b, const PntC& c, std::vector<PntC>& points,
                              std::vector<double>& params) const
{
  BlocParam* settings = Settings();
  PntC origin;
  PntC normal;
  PointsDuPlan(origin, normal);
  const double vertical = settings != nullptr ? static_cast<double>(settings->fVert) : 0.0;
  if (SurPlan()) {
    points = {a, b, c, origin, normal};
    params = {vertical};
  } else {
    points = {a, b, c, normal};
    params = {settings != nullptr ? settings->fBase.Get() : 0.0, settings != nullptr ? settings->fHeight.Get() : 0.0,
              vertical};
  }
}

// Tries the three corners in turn and answers the first block that can be built, so the preview
// shows one block of the node and not all three.
Bloc* FoncBloc3Pt::CalculBloc(const PntC& last)
{
  if (fBase == nullptr)
    return nullptr;
  const PntC p[3] = {GetPntC(1), GetPntC(2), last};
  std::vector<PntC> points;
  std::vector<double> params;
  for (int r = 0; r < 3; ++r) {
    // The returned place is only compared with null: this asks whether three records and a margin
    // would fit, and the lock is released on both outcomes before ConstruitBloc makes its own
    // reservation.
    if (fBase->GetNouveau(3 * TailleRecord() + kMargeNoeud) == nullptr) {
      fBase->Unlock();
      return nullptr;
    }
    fBase->Unlock();
    Historique3(p[r], p[(r + 1) % 3], p[(r + 2) % 3], points, params);
    if (Bloc* block = ConstruitBloc(points, params))
      return block;
  }
  return nullptr;
}

void FoncBloc3Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fNbClics < 1)
    return;
  drawing->StartPath();
  for (std::int16_t i = 1; i <= fNbClics && i <= 2; ++i) {
    XPoint3 q = GetPntC(i).GetStoredPt();
    GetPntC(i).GetPt(&q, fBase);
    if (i == 1)
      drawing->MoveTo(&q);
    else
      drawing->LineTo(&q);
  }
  drawing->LineTo(&p);
  drawing->EndPath();
  if (fNbClics == 2)
    Apercu();
}

std::int16_t FoncBloc3Pt::Do()
{
  const PntC P[3] = {GetPntC(1), GetPntC(2), GetPntC(3)};
  XPoint3 p2 = P[1].GetStoredPt();
  XPoint3 p3 = P[2].GetStoredPt();
  P[1].GetPt(&p2, fBase);
  P[2].GetPt(&p3, fBase);
  // A third click on the second point builds nothing and clears the clicks, which also ends a
  // chain.
  if (p2 == p3) {
    fNbClics = 0;
    return 0;
  }
  if (fBase->GetNouveau(3 * TailleRecord() + kMargeNoeud) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  // One undo takes the whole node away: the snapshot goes with the first block actually added.
  std::uint8_t undo = 1;
  std::vector<PntC> points;
  std::vector<double> params;
  for (int r = 0; r < 3; ++r) {
    // The check above covers the first round. Later rounds ask again, since blocks may have been
    // added meanwhile; if room runs out, those already added stay and the loop ends.
    if (r > 0) {
      if (fBase->GetNouveau(TailleRecord()) == nullptr) {
        fBase->Unlock();
        break;
      }
      fBase->Unlock();
    }
    // Each round puts another corner first: r = 1 gives the second, third and first click.
    Historique3(P[r], P[(r + 1) % 3], P[(r + 2) % 3], points, params);
    if (Bloc* block = ConstruitBloc(points, params)) {
      AjouteBloc(block, undo);
      undo = 0;
    }
  }
  // With clicks A, B, C a strip drops slot 1 and goes on from B and C, while a fan drops slot 2
  // and goes on from A and C. A is kept in fGarde for SwapParam1.
  if (Chaine() && fNbClics == 3) {
    fGarde = P[0];
    fNbClics = 2;
    SupprimeClic(fStrip != 0 ? 1 : 2);
    DecalePntC();
    return 0;
  }
  fNbClics = 0;
  return 0;
}

// After a strip step from A, B, C, slot 1 holds B and fGarde holds A. The swap puts A in slot 1
// and B in fGarde, so the next triangle starts from A and C; a second swap restores both.
void FoncBloc3Pt::SwapParam1()
{
  fStrip = fStrip != 0 ? 0 : 1;
  PntC first = GetPntC(1);
  SetPntC(fGarde, 1);
  fGarde = first;
}

FoncReprendBloc::FoncReprendBloc(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 1;
  fMouseUpIsClick = 0;
}

Bloc* FoncReprendBloc::BlocSous(XPoint3 p) const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr || drawing == nullptr)
    return nullptr;
  const double radius = prefs->fSelectParam->GetRayonCalage(drawing);
  // The cast relies on the BlocSeul filter letting nothing but wall blocks through.
  return static_cast<Bloc*>(fBase->ChercherUn(&p, radius, kMasqueAffiche, BlocSeul));
}

void FoncReprendBloc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (Bloc* block = BlocSous(p)) {
    if (TDessin* drawing = GetDessin())
      block->Trace(drawing);
  }
  // Runs whether or not a block was found, and comes after the drawing because the block is used
  // under the lock.
  if (fBase != nullptr)
    fBase->Unlock();
}

std::int16_t FoncReprendBloc::Do()
{
  XPoint3 p;
  GetPnt3(&p, 1);
  if (Bloc* block = BlocSous(p)) {
    // fDoc and its preferences need no test here: BlocSous answers null when either is missing.
    PreferenceDoc* prefs = fDoc->GetPreferences();
    BlocParam* settings = prefs->fBlocParam;
    if (settings != nullptr) {
      // Measurements are rounded to whole units, so 199.6 becomes 200; with the default rounding
      // mode a half goes to the even neighbour, 2.5 to 2.
      settings->fWidth.Set(std::rint(block->GetLargeur()));
      settings->fHeight.Set(std::rint(block->GetHauteur()));
      settings->fBlockKind = block->GetGenre();
      settings->fColour.Set(block->GetCouleur(1));
      settings->fTran = block->Is(kFlagTransparent) ? 1 : 0;
      settings->fLayer.Set(block->GetCalque());
      settings->fDrawings = block->GetDrawingFlag();
      settings->fReference.Set(block->GetReference());
      if (DocumentServices* services = GetDocumentServices())
        services->UpdatePalKuV(fDoc, kWallPalette);
    }
  }
  if (fBase != nullptr)
    fBase->Unlock();
  fNbClics = 0;
  return 0;
}
