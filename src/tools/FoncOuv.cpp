// The opening placement tools: each stores its clicks and the opening settings in the new opening's
// history, lets the opening compute its corners against its wall block, and previews the result.
#include "tools/FoncOuv.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/DessinServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/DisplayLists.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/Messages.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kMasquePick = 0x87E2;
// Faces 1, 3, 4 and 5: the ends, the bottom and the top.
constexpr std::uint32_t kSaufFacesLongues = 0x3A;
constexpr std::uint32_t kFlagFeedback = 0x2000;
constexpr std::uint32_t kSnapPointsOuv = 0x102;
constexpr std::uint32_t kFaceBas = 4;
// Added to the wall's top so that the vertical line of command 1120 ends above it. At 300000 units
// for 3 m this is 10 cm.
constexpr double kHauteurAuDessus = 10000.0;
// The opening is longer than its wall.
constexpr std::int16_t kMessageTropLongue = 153;
// An opening as long as its wall fits it: the corners of both come from the same face planes.
constexpr double kToleranceLongueur = 1.0;

XVecteur3 Unitaire(XVecteur3 v)
{
  v.Normer(1.0);
  return v;
}

// The opening's placement frame (the twelve edges of its solid) cut to its wall's widened masonry,
// handed to `use` when any part of it is left; whether any is.
template <class Use>
bool CadreDansMur(const Ouv& opening, const Bloc& wall, Use&& use)
{
  // The number of holes already in the wall sizes both the volume and the equation list below.
  const std::uint32_t holes = wall.GetNbOuverture();
  std::vector<std::byte> volumeZone(PersElem::Octets<VolBloc>() + holes * PersElem::Octets<VolTrou>() +
                                    2 * PersElem::kAlignement);
  VolBloc* volume = PersElem::Placer<VolBloc>(volumeZone.data(), volumeZone.data() + volumeZone.size());
  if (volume == nullptr)
    return false;
  volume->SetTaille(VolBloc::kTaille + holes * VolTrou::kTaille);
  wall.CreeVolOuvBis(*volume, nullptr, 1);

  // Grows with the holes: a wall with two openings gets 4096 + 2 * 1024 = 6144.
  const std::uint32_t budget = 4096 + 1024 * holes;
  std::vector<std::byte> listZone(budget * PrmPers::kOctetsParTaille + 4 * PersElem::kAlignement);
  EqListe* list = PersElem::Placer<EqListe>(listZone.data(), listZone.data() + listZone.size());
  if (list == nullptr)
    return false;
  list->Init(budget, kVI);
  list->AjouteFixe(kPA);
  volume->CalculAntiEqLarge(*list);

  // Each edge may come out in many pieces: room for a kilobyte of cuts each.
  constexpr std::uint32_t kBudgetCadre = 12 * 1024;
  std::vector<std::byte> frameZone(kBudgetCadre * PrmPers::kOctetsParTaille + 2 * PersElem::kAlignement);
  PersGroupe* frame = PersElem::Placer<PersGroupe>(frameZone.data(), frameZone.data() + frameZone.size());
  bool inside = false;
  if (frame != nullptr) {
    frame->Init(kBudgetCadre);
    // The edges are created, cut against the wall's list, and what is left is tested for
    // emptiness. The three steps depend on each other in this order.
    opening.CreeSegReticule(*frame);
    frame->PartVisible(*list);
    frame->TestVide();
    inside = !frame->EstVide();
    // The group lives in local memory, so `use` must finish with it before returning.
    if (inside)
      use(*frame);
    // Objects placed in byte vectors are not destroyed by them, so the destructors are called by
    // hand while the storage still exists.
    frame->~PersGroupe();
  }
  volume->~VolBloc();
  return inside;
}

// The extent of eight corners along a unit direction.
struct Etendue {
  double min = 0;
  double max = 0;
  double Longueur() const { return max - min; }
};

// Projects the corners on the axis by dot product. The axis has to be of unit length for Longueur
// to be a real length.
Etendue EtendueLe(const BlocGeo& solid, const XVecteur3& axis)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  solid.GetPtBasHaut(bottom, top);
  const XPoint3 origin;
  // Starts from a real corner and not from 0. With corners between 500 and 800 the length is 300;
  // starting at 0 would give 800.
  Etendue e{(bottom[0] - origin) * axis, (bottom[0] - origin) * axis};
  for (const XPoint3* corners : {bottom, top})
    for (int i = 0; i < 4; ++i) {
      const double d = (corners[i] - origin) * axis;
      e.min = std::min(e.min, d);
      e.max = std::max(e.max, d);
    }
  return e;
}

}  // namespace

bool FoncCrOuv::PlusLongueQueMur(const Ouv& opening, const Bloc& wall)
{
  // A wall block's sides 0 and 2 run along its length, from bottom corner 0 to bottom corner 1.
  XVecteur3 along = wall.GetPtBas(1) - wall.GetPtBas(0);
  // A wall without length gives no direction to measure along, so the opening is not called too
  // long.
  if (along.Norme() <= 0.0)
    return false;
  along.Normer(1.0);
  // Both solids are measured along the wall's own direction. For a wall of 400000, an opening of
  // 400001 still fits and one of 400002 does not.
  return EtendueLe(opening, along).Longueur() > EtendueLe(wall, along).Longueur() + kToleranceLongueur;
}

FoncCrOuv::FoncCrOuv(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 1;
  // The counts size the history, so they must cover the parameters CalculOuv sets: 6 for command
  // 1120, 5 for the ordinary opening. Derived tools set their own.
  fHistoParams = command == 1120 ? 6 : 5;
  if (command == 1120) {
    // Starting faces for command 1120, used until a vertical line through a wall has given two
    // crossings.
    fFaceRef = 4;
    fFaceTraverse = 0;
  }
}

OuvParam* FoncCrOuv::Settings() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fOuvParam : nullptr;
}

// A block is returned with the database still locked, and the caller unlocks after use. When the
// search finds none, it is unlocked here.
Bloc* FoncCrOuv::BlocSous(XPoint3 p) const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr || drawing == nullptr)
    return nullptr;
  const double radius = prefs->fSelectParam->GetRayonCalage(drawing);
  auto* block = static_cast<Bloc*>(fBase->ChercherUn(&p, radius, kMasquePick, BlocSeul));
  if (block == nullptr)
    fBase->Unlock();
  return block;
}

void FoncCrOuv::Alerte(std::int16_t n) const
{
  if (fDoc != nullptr)
    fDoc->AfficheMessage(GetKuvMessage(n));
  MessageSonore(0x40000);
}

// Takes the wall by id and checks it first. The element is then built with its wall as father, and
// `fill` writes the points and parameters that the history computes the corners from. On success
// the opening is reserved, not added, and the database stays locked.
Ouv* FoncCrOuv::ConstruitOuv(std::uint32_t wallId, std::uint32_t command, std::uint32_t points, std::uint32_t params,
                             const std::function<void(Historique&, Bloc&)>& fill)
{
  OuvParam* settings = Settings();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  // The remembered wall may have gone with an undo or a compaction since it was found.
  if (ElementVivant(*fBase, wallId, elemtype::kBloc) == nullptr) {
    fBase->Unlock();
    fBlocMemo = 0;
    return nullptr;
  }
  fBase->Unlock();
  Construction what;
  what.ownSize = sizeof(Ouv);
  what.command = command;
  what.points = points;
  what.params = params;
  // Unlike frames, which keep their history in all cases, an opening follows the document's
  // recording switch.
  what.keepHistory = GardeHistorique(fDoc);
  // The history callback returns nothing, so a wall that cannot be fetched is reported through
  // this flag, and the opening with its unfilled history is given up below.
  bool wallFound = true;
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Ouv; },
      [&](ElemBase& element) {
        auto& opening = static_cast<Ouv&>(element);
        ElemParam param;
        if (ElemBase* wall = fBase->GetElem(wallId))
          wall->GetElemParam(&param);
        opening.IOuv(fBase, &param, 0, wallId);
        opening.SetOuvSansTab(settings->fStab);
      },
      [&](Historique& history) {
        auto* wall = static_cast<Bloc*>(fBase->GetElem(wallId));
        if (wall == nullptr) {
          wallFound = false;
          return;
        }
        fill(history, *wall);
      });
  if (e != nullptr && !wallFound) {
    fBase->Unlock();
    return nullptr;
  }
  return static_cast<Ouv*>(e);
}

// Serves both the preview and the commit, so the two cannot differ for the same point. The opening
// comes back reserved with the database locked, and *wall is set only on success.
Ouv* FoncCrOuv::CalculOuv(const PntC& point, Bloc** wall)
{
  OuvParam* settings = Settings();
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  // The stored position is the starting value, which GetPt then updates from the element the point
  // refers to.
  XPoint3 p = point.GetStoredPt();
  point.GetPt(&p, fBase);
  Bloc* block = BlocSous(p);
  std::uint32_t wallId = 0;
  if (block != nullptr) {
    wallId = block->GetID();
  } else {
    // With no wall under the pointer the last one found is kept, so the preview does not drop out
    // when the pointer slips off its edge.
    block = static_cast<Bloc*>(ElementVivant(*fBase, fBlocMemo, elemtype::kBloc));
    if (block == nullptr) {
      fBase->Unlock();
      fBlocMemo = 0;
      return nullptr;
    }
    wallId = fBlocMemo;
  }
  fBlocMemo = wallId;
  // Bits 1, 3, 4 and 5 of 0x3A shut out those faces, leaving 0 and 2, the long sides. Command 1120
  // lets all six compete.
  std::int32_t face = block->FaceProche(&p, drawing, fCommand == 1120 ? 0 : kSaufFacesLongues);
  if (face < 0)
    face = 0;
  // From here the wall is known by wallId only; the callback below receives a freshly fetched
  // block.
  fBase->Unlock();

  const double width = settings->fWidth.Get();
  const double height = settings->fHeight.Get();
  const std::uint32_t entry = fDoc->GetPreferences()->fHuiParam != nullptr
                                  ? static_cast<std::uint32_t>(fDoc->GetPreferences()->fHuiParam->fLibrary)
                                  : 0;
  Ouv* opening = ConstruitOuv(wallId, fCommand, fHistoPoints, fHistoParams, [&](Historique& h, Bloc& w) {
    // Command 1121 stores the library entry where the others store width and height, and has four
    // parameters in all.
    if (fCommand == 1121) {
      h.SetParam(settings->fSill.Get(), 1);
      h.SetParam(static_cast<double>(entry), 2);
      h.SetParam(face, 3);
      h.SetParam(fAlignement, 4);
    } else {
      XPlan bottom;
      w.GetPlan(bottom, kFaceBas);
      // Drops the point onto the bottom plane. The signed distance goes with the normal, so it
      // works whichever way the normal points.
      const XPoint3 onBottom = p - Unitaire(bottom.GetNormal()) * bottom.DistanceAlgebrique(p);
      double sill = settings->fSill.Get();
      // With fPtrv the sill is counted from the working plane: a sill of 90000 with that plane
      // 20000 from the wall's bottom is stored as 110000.
      if (settings->fPtrv != 0 && drawing != nullptr) {
        XPlan working;
        drawing->GetPlanTravail(working);
        sill += working.Distance(onBottom);
      }
      h.SetParam(width, 1);
      h.SetParam(height, 2);
      h.SetParam(sill, 3);
      if (fCommand == 1120) {
        XPoint3 low;
        XPoint3 high;
        w.GetEncombrement(&low, &high);
        XPoint3 a = p;
        XPoint3 b(p.x, p.y, high.z + kHauteurAuDessus);
        double t[2] = {0, 0};
        // Exactly two crossings are needed to tell where the vertical line enters and leaves the
        // wall. Otherwise both faces keep their previous values.
        if (w.InterDroite(a, b, t, 2) == 2) {
          const XVecteur3 up = Unitaire(b - a);
          // The parameters are used as distances along the unit vector. The crossings may come in
          // either order, so their heights are compared below.
          const XPoint3 first = a + up * t[0];
          const XPoint3 second = a + up * t[1];
          XPoint3 lower = first.z < second.z ? first : second;
          // The mask 1u << face shuts out the face already found, so the reference face is the
          // nearest of the others to the lower crossing.
          fFaceRef = static_cast<std::int16_t>(w.FaceProche(&lower, nullptr, 1u << face));
          fFaceTraverse = static_cast<std::int16_t>(face);
        }
        h.SetParam(fFaceTraverse, 4);
        h.SetParam(fFaceRef, 5);
        h.SetParam(fAlignement, 6);
      } else {
        h.SetParam(face, 4);
        h.SetParam(fAlignement, 5);
      }
    }
    h.SetPntC(point, 1);
  });
  // The wall is fetched again after the build, for callers that test or draw the opening against
  // it.
  if (opening != nullptr && wall != nullptr)
    *wall = static_cast<Bloc*>(fBase->GetElem(wallId));
  return opening;
}

bool FoncCrOuv::EstDehors(const Ouv& opening, const Bloc& wall)
{
  // Only the answer matters here, so the callback is empty. An opening that is partly in the
  // masonry counts as inside.
  return !CadreDansMur(opening, wall, [](PersGroupe&) {});
}

// Records the wall's display list again, with whatever children it has at that moment. Once past
// the first test it unlocks the database, so a reserved element and pointers held by the caller
// are lost.
void FoncCrOuv::RetraceMur(std::uint32_t id) const
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr || drawing->UseOpenGL() == 0)
    return;
  ElemBase* wall = ElementVivant(*fBase, id, elemtype::kBloc);
  if (wall == nullptr) {
    fBase->Unlock();
    return;
  }
  // A wall's list cannot be recorded inside the feedback list being compiled: that one is ended
  // and started again around it, and meanwhile the drawing records lists instead of drawing
  // straight into the feedback.
  DisplayListServices* lists = DisplayListRegistration::Get();
  const std::uint8_t overlay = drawing->IsOverlayGL();
  const bool inFeedback = overlay != 0 && lists != nullptr;
  if (inFeedback) {
    lists->EndList();
    drawing->SetOverlayGL(0);
  }
  wall->TraceGL(drawing->GetProcDessin());
  if (inFeedback) {
    // The overlay state is restored before the feedback list is opened again, so that later
    // drawing goes into the feedback as before.
    drawing->SetOverlayGL(overlay);
    ReopenFeedbackListGL(*fBase);
  }
  fBase->Unlock();
}

// Two ways to show the opening. Without OpenGL the visible part of its frame is drawn; with it the
// opening is cut into the wall's display list for a moment. fDehors and fTropLongue are left for
// CalculOuvDedans, and fBlocApercu names the wall whose list holds a preview.
void FoncCrOuv::Apercu()
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  const std::uint32_t before = fBlocApercu;
  Bloc* wall = nullptr;
  Ouv* opening = CalculOuv(GetLastPntC(), &wall);
  if (opening == nullptr) {
    // Nothing could be built, so the wall's list is recorded again without an earlier preview.
    if (fBlocMemo != 0)
      RetraceMur(fBlocMemo);
    return;
  }
  if (wall == nullptr) {
    fBase->Unlock();
    return;
  }
  const std::uint32_t wallId = wall->GetID();
  const bool gl = drawing->UseOpenGL() != 0;
  fTropLongue = PlusLongueQueMur(*opening, *wall) ? 1 : 0;
  if (fTropLongue != 0) {
    // Cut into its wall it would run through the walls beyond: it is not shown, and refused.
    fDehors = 1;
    fBase->Unlock();
    if (fBlocApercu != 0)
      RetraceMur(fBlocApercu);
    fBlocApercu = 0;
    return;
  }
  // The answer is inverted: 0 when some part of the frame is inside the wall, 1 when none is.
  fDehors = CadreDansMur(*opening, *wall, [&](PersGroupe& frame) {
    if (!gl)
      frame.Trace2(drawing);
  })
                ? 0
                : 1;
  if (gl) {
    // The pointer has moved to another wall, and the previous wall's list still shows the opening.
    // RetraceMur unlocks, hence the null that forces a rebuild.
    if (before != 0 && before != wallId) {
      fBase->Unlock();
      RetraceMur(before);
      opening = nullptr;
    }
    fBlocApercu = wallId;
    if (opening == nullptr) {
      // The reservation was given up for the other wall's list: build the opening again.
      opening = CalculOuv(GetLastPntC(), &wall);
      if (opening == nullptr)
        return;
    }
    // Shows the opening cut into its wall's display list: the opening is added and linked as the
    // wall's first child only while the list is recorded, and everything is put back after.
    const std::uint32_t oldChild = wall->GetIDFils();
    const std::uint32_t oldFlag = wall->GetFlag();
    opening->FlagOFF(elemflag::kHistory);
    if (fBase->AjouterElement(opening, 0, 0) != -1) {
      const std::uint32_t scratch = fBase->GetNbElem();
      // The destructor undoes the temporary link at the end of the block, after the list is
      // recorded. It looks the wall up by id because RetraceMur has unlocked in between.
      struct Remise {
        BaseDD& base;
        std::uint32_t wallId;
        std::uint32_t scratch;
        std::uint32_t oldChild;
        std::uint32_t oldFlag;
        ~Remise()
        {
          // The wall's list shows the preview: the next full drawing records it again.
          if (ElemBase* w = base.GetElem(wallId)) {
            // The wall is unlinked before the scratch element is removed, so it does not point at
            // an element that is gone.
            w->SetIDFils(oldChild);
            // All bits are cleared and the saved ones set again, so a flag raised while recording
            // does not stay. Only kListStale is added.
            w->SetFlag(~0u, false);
            w->FlagON(oldFlag | elemflag::kListStale);
          }
          base.SupprimeLastElement(scratch);
        }
      } remise{*fBase, wallId, scratch, oldChild, oldFlag};
      if (ElemBase* added = fBase->GetElem(scratch)) {
        added->SetIDPere(wallId);
        // The former first child becomes the scratch opening's sibling, so the wall's other
        // openings stay in the chain and are recorded as well.
        added->SetIDFrereP(oldChild);
      }
      if (ElemBase* w = fBase->GetElem(wallId)) {
        w->SetIDFils(scratch);
        RetraceMur(wallId);
      }
    }
  }
  fBase->Unlock();
}

void FoncCrOuv::Reticule(XPoint3& p)
{
  // The opening is previewed only when the last click is pending, since earlier there are not
  // enough points for it.
  if (fNbClics == fNbClicsMax - 1)
    Apercu();
  FonctionT::Reticule(p);
}

// Expects an opening as CalculOuv returns it, reserved and with the database locked. Returns the
// id of the added opening, or 0 when adding fails; the wall is redrawn in both cases.
std::uint32_t FoncCrOuv::Valide(Ouv* opening)
{
  TDessin* drawing = GetDessin();
  const std::uint32_t wallId = opening->GetIDPere();
  if (drawing != nullptr)
    drawing->BeginDrawing(0);
  // Erased before the opening is added, while the family still matches what is on screen.
  if (ElemBase* wall = fBase->GetElem(wallId); wall != nullptr && drawing != nullptr)
    wall->EffaceFamille(drawing);
  std::uint32_t id = 0;
  if (fBase->AjouterElement(opening, 1, 0) != -1)
    id = fBase->GetNbElem();
  if (ElemBase* wall = fBase->GetElem(wallId)) {
    wall->MiseAJourFamille(1);
    if (drawing != nullptr)
      wall->TraceFamille(drawing);
  }
  if (drawing != nullptr)
    drawing->EndDrawing(fBase);
  // The wall's mesh children are recomputed once the wall itself is up to date, because their
  // histories may refer to its faces.
  fBase->ExecuteAllEnfantMultiFaceHistorique(wallId);
  fBase->Unlock();
  // The wall has just been drawn with the real opening, so there is no preview left to take out of
  // its list.
  if (fBlocApercu == wallId)
    fBlocApercu = 0;
  return id;
}

Ouv* FoncCrOuv::CalculOuvDedans(const PntC& point, std::int16_t message)
{
  // An opening last previewed outside is refused without building it. One that was too long goes
  // on, to be measured again and given its own message.
  if (fDehors != 0 && fTropLongue == 0) {
    Alerte(message);
    return nullptr;
  }
  Bloc* wall = nullptr;
  Ouv* opening = CalculOuv(point, &wall);
  if (opening == nullptr)
    return nullptr;
  // Tested before EstDehors, so that the length is named as the reason and not the position.
  if (wall != nullptr && PlusLongueQueMur(*opening, *wall)) {
    fBase->Unlock();
    fDehors = 1;
    fTropLongue = 1;
    Alerte(kMessageTropLongue);
    return nullptr;
  }
  fTropLongue = 0;
  // The flag belongs to the last preview, which may have been made at another point (a typed
  // point gets none): the opening committed is tested itself.
  if (wall == nullptr || EstDehors(*opening, *wall)) {
    fBase->Unlock();
    fDehors = 1;
    Alerte(message);
    return nullptr;
  }
  return opening;
}

std::int16_t FoncCrOuv::Do()
{
  if (Ouv* opening = CalculOuvDedans(GetPntC(static_cast<std::int16_t>(fNbClicsMax)), 149))
    Valide(opening);
  // The next opening has to find its wall from the pointer again.
  fBlocMemo = 0;
  fNbClics = 0;
  return 0;
}

// Cycles the alignment 1, 2, 3, 1; another value stays as it is.
void FoncCrOuv::SwapParam1()
{
  switch (fAlignement) {
  case 1: fAlignement = 2; break;
  case 2: fAlignement = 3; break;
  case 3: fAlignement = 1; break;
  default: break;
  }
}

void FoncCrOuv::DoBeforeDelete(std::int16_t)
{
  // Leaving the tool with a preview on screen would keep the opening in the wall's list, so that
  // list is recorded once more without it.
  if (fBlocApercu != 0)
    RetraceMur(fBlocApercu);
  fBlocApercu = 0;
}

bool FoncCrOuvOnFace::AvecSnapSpecial(std::uint32_t* mode)
{
  if (mode != nullptr)
    *mode = 0;
  return false;
}

std::int16_t FoncCrOuvOnFace::Do1()
{
  // The base step runs first, so that the last click read below is the one just made.
  FonctionT::Do1();
  SelectionnerFaceSeg(GetLastClickPntC());
  return 0;
}

// Remembers the wall, the face along the working plane nearest to the point, and that face's
// nearest edge. It answers 1 as soon as a wall is found, even if fFace and fSeg are -1, so callers
// must test those too.
std::uint8_t FoncCrOuvOnFace::SelectionnerFaceSeg(const PntC& point)
{
  if (fBase == nullptr)
    return 0;
  XPoint3 p = point.GetStoredPt();
  point.GetPt(&p, fBase);
  Bloc* wall = BlocSous(p);
  if (wall == nullptr) {
    fBlocMemo = 0;
    fFace = -1;
    fSeg = -1;
    return 0;
  }
  XPoint3 origin;
  // This vertical normal serves when there is no drawing to give a working plane.
  XVecteur3 normal(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, normal);
  normal.Normer(1.0);
  std::int16_t face = -1;
  double best = 0;
  for (std::int16_t f = 0; f < BlocGeo::kNbFaces; ++f) {
    XPlan plane;
    wall->GetPlan(plane, static_cast<std::uint32_t>(f));
    const double d = plane.Distance(p);
    // The cross product of two unit vectors has the sine of their angle as its length. Below
    // 0.0001 the planes are parallel, whichever way their normals point.
    const XVecteur3 cross = Unitaire(plane.GetNormal()) ^ normal;
    const bool parallel = cross.Norme() < 0.0001;
    // The first parallel face is taken at any distance, to give the others something to beat.
    if (face < 0) {
      if (parallel) {
        face = f;
        best = d;
      }
      continue;
    }
    // Only faces along the working plane can take the place: nearer by a unit, or level with it.
    if (parallel && (d <= best - 1.0 || std::trunc(d - best) == 0)) {
      face = f;
      best = d;
    }
  }
  std::int16_t edge = -1;
  if (face >= 0) {
    std::int16_t four[4] = {-1, -1, -1, -1};
    BlocGeo::GetSegLateralFace(face, four);
    double nearest = 0;
    for (std::int16_t e : four) {
      XPoint3 a;
      XPoint3 b;
      wall->GetSegment(static_cast<std::uint32_t>(e), a, b);
      XDroite line;
      line.Init(a, b);
      const double d = line.Distance(p);
      // The first edge is always taken, and a later one only when strictly nearer.
      if (edge < 0 || d < nearest) {
        edge = e;
        nearest = d;
      }
    }
  }
  fSeg = edge;
  fBlocMemo = wall->GetID();
  fFace = face;
  fBase->Unlock();
  return 1;
}

std::int16_t FoncCrOuvOnFace::Do()
{
  // A build that failed leaves its wall's list without the preview; a refusal leaves it as it is.
  if (Ouv* opening = CalculOuvDedans(GetPntC(static_cast<std::int16_t>(fNbClicsMax)), 298))
    Valide(opening);
  else if (fDehors == 0 && fBlocMemo != 0)
    RetraceMur(fBlocMemo);
  fBlocMemo = 0;
  fNbClics = 0;
  return 0;
}

FoncCrOuv2Pt::FoncCrOuv2Pt(std::uint32_t command) : FoncCrOuvOnFace(command)
{
  // Two clicks give two history points; the parameters are face, edge and the vertical setting, as
  // filled in CalculOuv.
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = 3;
}

Ouv* FoncCrOuv2Pt::CalculOuv(const PntC& point, Bloc** wall)
{
  // A point given without a first click on a wall still gets its chance to choose one here.
  if (fBlocMemo == 0 && SelectionnerFaceSeg(point) == 0)
    return nullptr;
  // A wall none of whose faces lies along the working plane gives neither face nor edge.
  if (fFace < 0 || fSeg < 0)
    return nullptr;
  OuvParam* settings = Settings();
  const std::uint32_t wallId = fBlocMemo;
  Ouv* opening = ConstruitOuv(wallId, fCommand, 2, 3, [&](Historique& h, Bloc&) {
    h.SetPntC(GetPntC(1), 1);
    // The last point is passed in and not read from the clicks: it is the pointer during the
    // preview and click 2 at the commit.
    h.SetPntC(point, 2);
    h.SetParam(fFace, 1);
    h.SetParam(fSeg, 2);
    h.SetParam(settings->fVert != 0 ? 1 : 0, 3);
  });
  if (opening != nullptr && wall != nullptr)
    *wall = static_cast<Bloc*>(fBase->GetElem(wallId));
  return opening;
}

FoncCrOuv4Pt::FoncCrOuv4Pt(std::uint32_t command) : FoncCrOuvOnFace(command)
{
  fNbClicsMax = 4;
  fHistoPoints = 4;
  fHistoParams = 2;
}

Ouv* FoncCrOuv4Pt::CalculOuv(const PntC& point, Bloc** wall)
{
  // The wall and face must come from click 1; unlike the tool with two points, none is looked for
  // here.
  if (fBlocMemo == 0 || fFace < 0)
    return nullptr;
  OuvParam* settings = Settings();
  const std::uint32_t wallId = fBlocMemo;
  Ouv* opening = ConstruitOuv(wallId, fCommand, 4, 2, [&](Historique& h, Bloc&) {
    // Clicks 1 to 3 are already made, and the fourth point is the pointer or the last click.
    for (std::int16_t i = 1; i <= 3; ++i)
      h.SetPntC(GetPntC(i), static_cast<std::uint32_t>(i));
    h.SetPntC(point, 4);
    h.SetParam(fFace, 1);
    h.SetParam(settings->fVert != 0 ? 1 : 0, 2);
  });
  if (opening != nullptr && wall != nullptr)
    *wall = static_cast<Bloc*>(fBase->GetElem(wallId));
  return opening;
}

void FoncCrOuv4Pt::Reticule(XPoint3& p)
{
  // Three clicks made: the opening can be built and previewed. With one or two, only the clicks
  // and the pointer are traced.
  if (fNbClics == 3) {
    FoncCrOuv::Reticule(p);
    return;
  }
  if (fNbClics == 0) {
    FonctionT::Reticule(p);
    return;
  }
  TraceClics(1, fNbClics, p);
}

FoncCrOuvHui::FoncCrOuvHui(std::uint32_t command) : FoncCrOuv(command)
{
  // Replaces the counts of the base class: command 1121 fills four parameters. fNbClicsMax, still
  // 1, also tells the phase: 1 while the opening is placed, 2 while its frame is.
  fHistoPoints = 1;
  fHistoParams = 4;
  fAcceptRepeat = 1;
  fMouseUpIsClick = 1;
}

bool FoncCrOuvHui::AvecSnapSpecial(std::uint32_t* mode)
{
  if (fNbClicsMax == 1)
    return false;
  if (mode != nullptr)
    *mode = kSnapPointsOuv;
  return true;
}

Ouv* FoncCrOuvHui::OuvPlacee() const
{
  if (fBase == nullptr)
    return nullptr;
  auto* opening = static_cast<Ouv*>(ElementVivant(*fBase, fOuvPlacee, elemtype::kOuv));
  // After an undo or a compaction the same id may belong to another opening. The birth value noted
  // when this one was placed tells them apart.
  if (opening == nullptr || opening->GetNaissance() != fNaissancePlacee) {
    fBase->Unlock();
    return nullptr;
  }
  return opening;
}

// Builds the frame for the opening placed by the first click, whatever element the point refers
// to. It returns with the database locked and the frame reserved, not added.
Accessoire3D* FoncCrOuvHui::CalculNewHui(const PntC& point)
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  HuiParam* settings = prefs != nullptr ? prefs->fHuiParam : nullptr;
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  std::uint32_t entry = static_cast<std::uint32_t>(settings->fLibrary);
  // An unknown library entry is replaced and stored in the settings, as in
  // FoncPoseHui::CalculNewAcc.
  if (fBase->GetHuiBase(entry) == nullptr) {
    entry = fBase->SetHuiBase();
    settings->fLibrary.Set(entry);
    if (entry == 0)
      return nullptr;
  }
  Ouv* opening = OuvPlacee();
  if (opening == nullptr)
    return nullptr;
  ElemParam param;
  opening->GetElemParam(&param);
  const std::uint32_t openingId = fOuvPlacee;
  // The parameters have been copied and the id kept, so the opening can be released before room is
  // reserved for the frame.
  fBase->Unlock();
  Construction what;
  what.ownSize = sizeof(Accessoire3D);
  what.command = Accessoire3D::kCreaHuisserie;
  what.points = 1;
  what.params = 3;
  what.keepHistory = true;
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Accessoire3D; },
      [&](ElemBase& element) {
        auto& frame = static_cast<Accessoire3D&>(element);
        frame.IAccessoire(fBase, &param, entry);
        frame.SetInsertPtType(static_cast<std::int16_t>(settings->fInsertionPoint));
        frame.FlagOFF(0x2);
        frame.SetFlag(0x2000000, settings->fBcol != 0);
        frame.SetIDPere(openingId);
        frame.SetFlag(0x8000000, settings->fXaut != 0);
        frame.SetFlag(0x10000000, settings->fYaut != 0);
        frame.SetFlag(0x20000000, settings->fZaut != 0);
        frame.FlagOFF(0x40000000);
      },
      [&](Historique& h) {
        h.SetPntC(point, 1);
        // Angle and scale are kept in thousandths, as in ConstruitHuisserie: a scale of 0.5 is
        // stored as 500.
        h.SetParam(settings->fAngle.Get() * 1000.0, 1);
        h.SetParam(static_cast<double>(static_cast<std::int16_t>(settings->fInsertionPoint)), 2);
        h.SetParam(settings->fScale.Get() * 1000.0, 3);
      });
  return static_cast<Accessoire3D*>(e);
}

void FoncCrOuvHui::Reticule(XPoint3& p)
{
  if (fNbClicsMax == 1) {
    FoncCrOuv::Reticule(p);
    return;
  }
  if (Accessoire3D* frame = CalculNewHui(GetLastPntC())) {
    // The flag goes on a frame that is only reserved: it is drawn once and given up by the unlock.
    frame->FlagON(kFlagFeedback);
    if (TDessin* drawing = GetDessin())
      frame->Trace(drawing);
    fBase->Unlock();
  }
}

std::int16_t FoncCrOuvHui::Do()
{
  if (fNbClicsMax == 1) {
    // First phase: the opening is checked and committed like one from the other tools.
    Ouv* opening = CalculOuvDedans(GetPntC(1), 298);
    if (opening == nullptr) {
      if (fDehors == 0 && fBlocMemo != 0)
        RetraceMur(fBlocMemo);
      return 0;
    }
    fOuvPlacee = Valide(opening);
    if (fOuvPlacee == 0)
      return 0;
    // The birth value is noted right after placing, for OuvPlacee to compare on later moves.
    if (ElemBase* placed = fBase->GetElem(fOuvPlacee))
      fNaissancePlacee = placed->GetNaissance();
    fBase->Unlock();
    // Opens the second phase. The click count is left alone, so the next click is number 2 and
    // gives the frame's point.
    fNbClicsMax = 2;
    return 0;
  }
  if (Accessoire3D* frame = CalculNewHui(GetPntC(2))) {
    if (fBase->AjouterElement(frame, 0, 0) != -1) {
      const std::uint32_t frameId = fBase->GetNbElem();
      // The opening's family is updated with its new child before the frame is fetched again and
      // drawn.
      if (ElemBase* opening = fBase->GetElem(fOuvPlacee))
        opening->MiseAJourFamille(1);
      if (ElemBase* added = fBase->GetElem(frameId))
        if (TDessin* drawing = GetDessin())
          added->TraceUneFamille(drawing);
    }
    fBase->Unlock();
  }
  fBlocMemo = 0;
  // Back to the first phase even when no frame could be built; the opening then stays without one.
  fNbClicsMax = 1;
  fNbClics = 0;
  return 0;
}
