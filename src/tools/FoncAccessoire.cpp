// The 3-D accessory tools: building an accessory from its clicks and the accessory settings, and
// the tools that swap or open the library of a placed accessory.
#include "tools/FoncAccessoire.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ChercherFiltres.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire3D.h"
#include "foundation/Messages.h"
#include "foundation/PlanProj.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

// FoncPermuteAcc::Reticule sets this flag on a placed accessory for the length of one Trace, then
// puts its earlier state back.
constexpr std::uint32_t kFlagBoites = 0x2000;
constexpr std::uint32_t kPaletteAcc3 = 1021;
constexpr std::uint32_t kMasquePick = 0x87E2;
constexpr std::uint32_t kMasqueVisible = 0x7E0;
constexpr std::uint32_t kSonEchec = 0x40000;

// Bottom corners with the edge midpoints between and the bottom centre, the middle level the same
// way with the centre, the top level with the top centre, then the library's own origin.
constexpr std::array<std::int16_t, 28> kCycleInsertion = {0,  8,  1,  9,  2,  10, 3,  11, 20, 12, 21, 13, 22, 14,
                                                          23, 15, 24, 26, 4,  16, 5,  17, 6,  18, 7,  19, 25, -1};

// Wraps a plain vector as a PntC so that axes and normals can go in the same point list as the
// clicks.
PntC Vecteur(XVecteur3 v)
{
  PntC c;
  c.Init(&v);
  return c;
}

// Without a document the message is skipped, but the sound is still played.
void Alerte(TKuvDoc* doc, std::int16_t n)
{
  if (doc != nullptr)
    doc->AfficheMessage(GetKuvMessage(n));
  MessageSonore(kSonEchec);
}

}  // namespace

// Steps through kCycleInsertion as a ring. Forward, 0 gives 8, and -1 at index 27 gives (27 + 1) %
// 28 = 0, so type 0 again. Backwards, type 0 gives index (0 + 28 - 1) % 28 = 27, so -1. The index
// is unsigned, so n is added before 1 is taken off; otherwise index 0 would wrap round to a huge
// number.
std::int16_t TypeInsertionSuivant(std::int16_t type, bool back)
{
  const auto* at = std::find(kCycleInsertion.begin(), kCycleInsertion.end(), type);
  if (at == kCycleInsertion.end())
    return type;
  const std::size_t n = kCycleInsertion.size();
  const std::size_t i = static_cast<std::size_t>(at - kCycleInsertion.begin());
  return kCycleInsertion[back ? (i + n - 1) % n : (i + 1) % n];
}

// The 4 points are the click and the three axes, the 3 parameters those of ParamsCommuns: the
// sizes of the lists CalculNewAcc hands to Construit. A derived tool that changes its lists sets
// these counts to match.
FoncPoseAcc::FoncPoseAcc(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 4;
  fHistoParams = 3;
}

// AxesPlan, ParamsCommuns and LongueursAxes dereference this result without a test, so their
// callers check it for null first.
Acc3Param* FoncPoseAcc::Settings() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fAcc3Param : nullptr;
}

// The Reticule methods ask this before building, so that moving the pointer does not reach the
// SetAcc3Base call in Construit; that is left to the click.
bool FoncPoseAcc::BibliothequeChargee() const
{
  Acc3Param* settings = Settings();
  return fBase != nullptr && settings != nullptr &&
         fBase->GetAcc3Base(static_cast<std::uint32_t>(settings->fLibrary)) != nullptr;
}

// Needs non-null Settings. A scale of 1.5 gives an axis 1500 long. Without a drawing the axes are
// those of a default PlanProj.
std::vector<PntC> FoncPoseAcc::AxesPlan() const
{
  PlanProj plane;
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(plane);
  Acc3Param& s = *Settings();
  XVecteur3 x = plane.GetX();
  XVecteur3 y = plane.GetY();
  // Taken before x and y are rescaled, so that their scales have no part in its direction.
  XVecteur3 z = x ^ y;
  x.Normer(s.fScaleX.Get() * 1000.0);
  y.Normer(s.fScaleY.Get() * 1000.0);
  z.Normer(s.fScaleZ.Get() * 1000.0);
  return {Vecteur(x), Vecteur(y), Vecteur(z)};
}

// Needs non-null Settings. The order matters: the row and grid tools append their steps after
// these three values, and the two-point tool its three lengths. The cast to int16_t keeps the
// insertion type -1 as -1.
std::vector<double> FoncPoseAcc::ParamsCommuns() const
{
  Acc3Param& s = *Settings();
  return {s.fAngle.Get() * 1000.0, static_cast<double>(static_cast<std::int16_t>(s.fInsertionPoint)),
          static_cast<double>(s.fVert)};
}

// For the tools that take their directions from the clicks: they pass the sizes as parameters,
// where the others pass scaled axis vectors as points. Needs non-null Settings.
std::vector<double> FoncPoseAcc::LongueursAxes() const
{
  Acc3Param& s = *Settings();
  return {s.fScaleX.Get() * 1000.0, s.fScaleY.Get() * 1000.0, s.fScaleZ.Get() * 1000.0};
}

// Each placing tool ends here with its own command, points and parameters. A missing library entry
// is first asked for through SetAcc3Base; then the element is constructed in place, set up from
// the settings and given its history.
Accessoire3D* FoncPoseAcc::Construit(std::uint32_t command, const std::vector<PntC>& points,
                                     const std::vector<double>& params)
{
  Acc3Param* settings = Settings();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  std::uint32_t entry = static_cast<std::uint32_t>(settings->fLibrary);
  if (fBase->GetAcc3Base(entry) == nullptr) {
    entry = fBase->SetAcc3Base();
    // Stored before the test, so a failed SetAcc3Base leaves the settings at entry 0 and a
    // successful one serves the following clicks too.
    settings->fLibrary.Set(entry);
    if (entry == 0)
      return nullptr;
  }
  Construction what;
  // Has to be the size of the class that the placement new below constructs.
  what.ownSize = sizeof(Accessoire3D);
  what.command = command;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(fDoc);
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Accessoire3D; },
      [&](ElemBase& element) {
        auto& acc = static_cast<Accessoire3D&>(element);
        acc.IAccessoire(fBase, settings, entry);
        acc.SetInsertPtType(static_cast<std::int16_t>(settings->fInsertionPoint));
      },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  // A null result passes through the cast as null, so callers need only one test.
  return static_cast<Accessoire3D*>(e);
}

// Settings are tested before AxesPlan, which dereferences them. The point order is the click, then
// X, Y and Z.
Accessoire3D* FoncPoseAcc::CalculNewAcc(const PntC& last)
{
  if (Settings() == nullptr)
    return nullptr;
  std::vector<PntC> points{last};
  for (const PntC& axis : AxesPlan())
    points.push_back(axis);
  return Construit(fCommand, points, ParamsCommuns());
}

// The command is an argument, not fCommand, because the grid tool previews its first row with the
// row command. The lists hold 2 + 3 = 5 points and 3 + 1 = 4 parameters.
Accessoire3D* FoncPoseAcc::ConstruitLigne(std::uint32_t command, const PntC& first, const PntC& last)
{
  if (Settings() == nullptr)
    return nullptr;
  std::vector<PntC> points{first, last};
  for (const PntC& axis : AxesPlan())
    points.push_back(axis);
  std::vector<double> params = ParamsCommuns();
  params.push_back(Settings()->fStepX.Get());
  return Construit(command, points, params);
}

void FoncPoseAcc::TraceBoites(Accessoire3D* acc)
{
  TraceBrouillon(*fBase, acc, GetDessin());
}

// Draws only when a single click is missing: at 0 clicks for a one-click tool, at 1 for a
// two-click tool. CalculNewAcc is virtual, so the row tool gets its preview from here without a
// Reticule of its own.
void FoncPoseAcc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics != fNbClicsMax - 1 || !BibliothequeChargee())
    return;
  if (Accessoire3D* acc = CalculNewAcc(GetLastPntC()))
    TraceBoites(acc);
}

// Builds from the last click and resets the count before looking at the result, so a failure also
// starts a new placement. A null accessory gives -1 when the library is loaded, since the history
// then failed, and 0 when there is no library.
std::int16_t FoncPoseAcc::Do()
{
  Accessoire3D* acc = CalculNewAcc(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  fNbClics = 0;
  // An accessory its history cannot place (a row with no step, clicks at one point) is not placed,
  // and the user is told so.
  if (acc == nullptr)
    return BibliothequeChargee() ? -1 : 0;
  acc->CalculEncombrement();
  AjouteEtTrace(*fBase, acc, GetDessin(), 1);
  return 0;
}

void FoncPoseAcc::MiseAJourPalette() const
{
  if (DocumentServices* services = GetDocumentServices())
    services->UpdatePalKuV(fDoc, kPaletteAcc3);
}

void FoncPoseAcc::SwapParam1()
{
  if (Acc3Param* settings = Settings()) {
    settings->fInsertionPoint.Set(TypeInsertionSuivant(static_cast<std::int16_t>(settings->fInsertionPoint), false));
    MiseAJourPalette();
  }
}

void FoncPoseAcc::SwapParam2()
{
  if (Acc3Param* settings = Settings()) {
    settings->fInsertionPoint.Set(TypeInsertionSuivant(static_cast<std::int16_t>(settings->fInsertionPoint), true));
    MiseAJourPalette();
  }
}

// Two clicks and three axes make 5 points; the common parameters and one step make 4.
FoncPoseAccLigne::FoncPoseAccLigne(std::uint32_t command) : FoncPoseAcc(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 5;
  fHistoParams = 4;
}

Accessoire3D* FoncPoseAccLigne::CalculNewAcc(const PntC& last)
{
  return ConstruitLigne(fCommand, GetPntC(1), last);
}

// Three clicks and three axes make 6 points; the common parameters and two steps make 5.
FoncPoseAccPlan::FoncPoseAccPlan(std::uint32_t command) : FoncPoseAcc(command)
{
  fNbClicsMax = 3;
  fHistoPoints = 6;
  fHistoParams = 5;
}

// Does not go through FoncPoseAcc::Reticule, which would show nothing after the first click. At
// that stage CalculNewAcc cannot serve, as it reads click 2, so a row from click 1 to the pointer
// is built instead.
void FoncPoseAccPlan::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics == 0 || !BibliothequeChargee())
    return;
  Accessoire3D* acc = fNbClics == 1 ? ConstruitLigne(Accessoire3D::kCreaAccesLigne, GetPntC(1), GetLastPntC())
                                    : CalculNewAcc(GetLastPntC());
  if (acc != nullptr)
    TraceBoites(acc);
}

Accessoire3D* FoncPoseAccPlan::CalculNewAcc(const PntC& last)
{
  if (Settings() == nullptr)
    return nullptr;
  std::vector<PntC> points{GetPntC(1), GetPntC(2), last};
  for (const PntC& axis : AxesPlan())
    points.push_back(axis);
  std::vector<double> params = ParamsCommuns();
  params.push_back(Settings()->fStepX.Get());
  params.push_back(Settings()->fStepY.Get());
  return Construit(fCommand, points, params);
}

// Two clicks and the plane's normal make 3 points; the common parameters and three lengths make 6.
FoncPoseAcc2Pt::FoncPoseAcc2Pt(std::uint32_t command) : FoncPoseAcc(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 3;
  fHistoParams = 6;
}

// The line from the first click to the pointer is drawn on top of the base preview, and also when
// no library is loaded.
void FoncPoseAcc2Pt::Reticule(XPoint3& p)
{
  FoncPoseAcc::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics != 1 || drawing == nullptr)
    return;
  XPoint3 first;
  GetPnt3(&first, 1);
  drawing->StartPath();
  drawing->DrawSeg(first, p, 1);
  drawing->EndPath();
}

// The vertical (0, 0, 1000) stands when there is no drawing to give a working plane. Either way
// the normal is rescaled: a Z scale of 2 makes it 2000 long.
Accessoire3D* FoncPoseAcc2Pt::CalculNewAcc(const PntC& last)
{
  Acc3Param* settings = Settings();
  if (settings == nullptr)
    return nullptr;
  XPoint3 origin;
  XVecteur3 normal(0, 0, 1000);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, normal);
  normal.Normer(settings->fScaleZ.Get() * 1000.0);
  std::vector<double> params = ParamsCommuns();
  for (double length : LongueursAxes())
    params.push_back(length);
  return Construit(fCommand, {GetPntC(1), last, Vecteur(normal)}, params);
}

// Three clicks and the plane's normal make 4 points. The 3 parameters are the axis lengths, not
// the common ones: angle and insertion type are not passed.
FoncPose1Acc3Pt::FoncPose1Acc3Pt(std::uint32_t command) : FoncPoseAcc(command)
{
  fNbClicsMax = 3;
  fHistoPoints = 4;
  fHistoParams = 3;
}

void FoncPose1Acc3Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics == 1 && drawing != nullptr) {
    XPoint3 first;
    GetPnt3(&first, 1);
    drawing->MoveTo(&first);
    drawing->LineTo(&p);
  } else if (fNbClics == 2 && BibliothequeChargee()) {
    if (Accessoire3D* acc = CalculNewAcc(GetLastPntC())) {
      if (drawing != nullptr)
        acc->Trace(drawing);
      // The accessory is drawn in full here instead of through TraceBoites, so this method
      // releases the lock itself. It does so only for a non-null result, because a null one comes
      // with the database already unlocked.
      fBase->Unlock();
    }
  }
}

Accessoire3D* FoncPose1Acc3Pt::CalculNewAcc(const PntC& last)
{
  Acc3Param* settings = Settings();
  if (settings == nullptr)
    return nullptr;
  PlanProj plane;
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(plane);
  return Construit(fCommand, {GetPntC(1), GetPntC(2), last, Vecteur(plane.GetNormal())}, LongueursAxes());
}

namespace {

// The folder of the entry's library file; "Unused" for an entry no element uses.
std::string Dossier(const ElemBddListe& entry)
{
  return entry.GetCompteur() == -1 ? entry.GetPathName() : entry.GetFileName().GetFolder().string();
}

}  // namespace

// Sorted positions run from 1 to n and wrap at both ends: with 4 entries, back from 1 gives 4.
// With folders A, B, A, B and sameFolder, going forward from 1 passes 2 and stops at 3. An entry
// alone in its folder is its own neighbour.
std::uint32_t EntreeVoisine(Liste& list, std::uint32_t current, bool sameFolder, bool back)
{
  const std::uint32_t n = list.GetNbElemTrier();
  auto entryAt = [&](std::uint32_t position) { return static_cast<ElemBddListe*>(list.GetElementTrier(position)); };
  std::uint32_t position = 0;
  std::string folder;
  // The loop stops as soon as the position is found, which leaves folder holding the current
  // entry's folder for the comparison below.
  for (std::uint32_t i = 1; i <= n && position == 0; ++i) {
    ElemBddListe* entry = entryAt(i);
    if (entry == nullptr)
      continue;
    folder = Dossier(*entry);
    if (entry->GetID() == current)
      position = i;
  }
  if (position == 0) {
    list.Unlock();
    return 0;
  }
  std::uint32_t reached = current;
  // At worst a walk of the whole list comes back to the entry itself.
  for (std::uint32_t steps = 0; steps < n; ++steps) {
    position = back ? (position == 1 ? n : position - 1) : (position == n ? 1 : position + 1);
    ElemBddListe* entry = entryAt(position);
    if (entry == nullptr)
      continue;
    reached = entry->GetID();
    if (!sameFolder || Dossier(*entry) == folder)
      break;
  }
  list.Unlock();
  return reached;
}

FoncPermuteAcc::FoncPermuteAcc(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
}

// fElem is overwritten at each move, with 0 as well, so Do acts on what the latest search found
// and not on an accessory the pointer has left.
void FoncPermuteAcc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  fElem = ChercheElement(p, kMasquePick, Acc3DSeul);
  TDessin* drawing = GetDessin();
  if (fElem == 0 || drawing == nullptr)
    return;
  if (ElemBase* acc = fBase->GetElem(fElem)) {
    // An OpenGL feedback list draws the accessory as it is.
    if (drawing->UseOpenGL() != 0) {
      acc->Trace(drawing);
    } else {
      // This is the placed element itself, not a draft, so its flag is saved and restored around
      // the drawing.
      const bool boxes = acc->Is(kFlagBoites);
      acc->FlagON(kFlagBoites);
      acc->Trace(drawing);
      acc->SetFlag(kFlagBoites, boxes);
    }
  }
  fBase->Unlock();
}

std::int16_t FoncPermuteAcc::Do()
{
  fNbClics = 0;
  if (fElem == 0) {
    Alerte(fDoc, 409);
    return 0;
  }
  auto* acc = static_cast<Accessoire3D*>(ElementVivant(*fBase, fElem, elemtype::kAccessoire3D));
  Liste* list = fBase->GetAcc3Liste();
  if (acc == nullptr || list == nullptr) {
    fBase->Unlock();
    return -1;
  }
  // The ID is copied out while the database is still locked; acc is not used again until it is
  // fetched anew below.
  const std::uint32_t current = acc->GetBibID();
  fBase->Unlock();
  const bool sameFolder = fCommand == 1706;
  // A list without the accessory's entry, or without any entry it shows, has nowhere to go.
  const std::uint32_t reached = EntreeVoisine(*list, current, sameFolder, IsKuvOptionKeyDown());
  if (reached == 0)
    return -1;
  // Taken so that an undo brings back this entry, not the state before the previous edit.
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  TDessin* drawing = GetDessin();
  // Fetched again, because the database was unlocked and ReserveData has run since the first
  // pointer was obtained.
  acc = static_cast<Accessoire3D*>(fBase->GetElem(fElem));
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    // Erased while the accessory still has its old entry; after SetBibID it would no longer match
    // what is on screen.
    acc->EffaceFamille(drawing);
    drawing->EndDrawing(fBase);
  }
  acc->SetBibID(reached);
  acc->Modified();
  // The box was computed for the previous library object, so it is marked stale before the redraw.
  acc->FlagON(elemflag::kBoxStale);
  if (drawing != nullptr)
    acc->TraceUneFamille(drawing);
  fBase->Unlock();
  list->Unlock();
  return 0;
}

// The defaults suit the 3-D tool; FoncOpenAcc2D replaces the filter and the message number and
// keeps the mask.
FoncOpenAcc::FoncOpenAcc(std::uint32_t command)
    : FonctionT(command), fMasque(kMasqueVisible), fExclusion(Acc3DSeul), fMessageAbsent(409)
{
  fNbClicsMax = 1;
}

Liste* FoncOpenAcc::ListeBibliotheque() const
{
  return fBase->GetAcc3Liste();
}

// A search that finds nothing leaves fElem as it was, so the last accessory met stays the one Do
// opens, even if the pointer has since moved off it.
void FoncOpenAcc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  const std::uint32_t found = ChercheElement(p, fMasque, fExclusion);
  if (found == 0)
    return;
  fElem = found;
  if (ElemBase* e = fBase->GetElem(fElem))
    if (TDessin* drawing = GetDessin())
      e->TraceUneFamille(drawing);
  fBase->Unlock();
}

// The click point is searched only when no element was remembered from the pointer's moves.
std::int16_t FoncOpenAcc::Do()
{
  fNbClics = 0;
  std::uint32_t id = fElem;
  if (id == 0) {
    XPoint3 p;
    GetPnt3(&p, 1);
    id = ChercheElement(p, fMasque, fExclusion);
  }
  ElemBase* e = id != 0 ? fBase->GetElem(id) : nullptr;
  // The cast gives null both for a null element and for one that is not placed from a library, so
  // one test covers both.
  auto* placed = dynamic_cast<ElemBibliotheque*>(e);
  if (placed == nullptr) {
    fBase->Unlock();
    Alerte(fDoc, fMessageAbsent);
    return 0;
  }
  // Read before Unlock, since placed must not be used after it.
  const std::uint32_t entry = placed->GetBibID();
  fBase->Unlock();
  if (Liste* list = ListeBibliotheque()) {
    // An entry that is not in the list, or is of another type, opens nothing, and the tool still
    // answers 0.
    if (auto* library = dynamic_cast<ElemBddListe*>(list->GetElement(entry)))
      library->OpenNewDocument();
    list->Unlock();
  }
  // Forgotten so that the next click does not reopen this one.
  fElem = 0;
  return 0;
}

FoncOpenAcc2D::FoncOpenAcc2D(std::uint32_t command) : FoncOpenAcc(command)
{
  fExclusion = Acc2DSeul;
  fMessageAbsent = 421;
}

// Do looks up the entry ID in the list given here, so it has to be the list that the picked 2-D
// symbols refer to.
Liste* FoncOpenAcc2D::ListeBibliotheque() const
{
  return fBase->GetAcc2Liste();
}
