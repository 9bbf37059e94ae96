// The opening editing tools: each acts on the opening the snapped pointer lies on.
#include "tools/FoncOuvEdit.h"

#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Param.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <new>

namespace {

constexpr std::uint32_t kSnapFacesOuv = 0x202;
constexpr std::uint32_t kMasquePick = 0x87E2;
constexpr std::uint32_t kOpeningPalette = 1004;
// Faces 0 and 2, through which the opening crosses its wall, never move.
constexpr std::uint32_t kSaufTraversees = 0x5;
// Used both as plane indices for GetPlan, on the opening and on its wall, and as bit positions in
// the exclusion mask of FaceProche.
constexpr std::uint32_t kFaceBas = 4;
constexpr std::uint32_t kFaceHaut = 5;

// Takes null, so an answer of GetElem can be passed straight in. An element with a death stamp or
// the killed flag no longer counts, even while its id still answers.
bool EstOuvVivante(ElemBase* e)
{
  return e != nullptr && e->GetType() == elemtype::kOuv && e->GetDeces() == 0 && !e->Is(elemflag::kKilled);
}

// A plan shows an opening from above: its sill and head lie face-on, only its two sides can be
// meant, and the pointer on the working plane may lie below the sill or above the head. The point
// is carried down the line of sight to the opening's mid-height.
bool VueDePlan(TDessin* drawing)
{
  return drawing != nullptr && drawing->IsProjVerticale();
}

// Moves z alone and takes the point by value: a box from 90 to 210 puts it at 150. When the
// opening gives no box, the point comes back as it was.
XPoint3 AMiHauteur(ElemBase& opening, XPoint3 p)
{
  XPoint3 lo;
  XPoint3 hi;
  if (opening.GetEncombrement(&lo, &hi) != 0)
    p.z = 0.5 * (lo.z + hi.z);
  return p;
}

// The face of the opening a click at p moves, among faces 1, 3, 4 and 5; -1 when none.
std::int32_t FaceDeformee(Ouv& opening, XPoint3 p, TDessin* drawing)
{
  if (VueDePlan(drawing)) {
    XPoint3 inside = AMiHauteur(opening, p);
    // The mask lists the faces to leave out: 0x5 with bits 4 and 5 makes 0x35, so faces 1 and 3
    // remain in a plan. Outside a plan 0x5 alone leaves 1, 3, 4 and 5.
    return opening.FaceProche(&inside, nullptr, kSaufTraversees | 1u << kFaceBas | 1u << kFaceHaut);
  }
  return opening.FaceProche(&p, drawing, kSaufTraversees);
}

// Where the line meets the plane; the line's own point when they are parallel.
XPoint3 Croisement(const XDroite& line, const XPlan& plane, const XPoint3& fallback)
{
  // The answer of Intersection is not looked at, so the result has to hold the fallback
  // beforehand.
  XPoint3 out = fallback;
  line.Intersection(plane, out);
  return out;
}

}  // namespace

// Works in steps of ten, and a value strictly between two multiples goes to the upper one: 92
// gives rint(9.7) = 10, hence 100, and 118 gives rint(12.3) = 12, hence 120.
double ArrondiReprise(double d)
{
  return 10.0 * std::rint((d + 5.0) / 10.0);
}

FoncEffaceOuv::FoncEffaceOuv(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
}

bool FoncEffaceOuv::AvecSnapSpecial(std::uint32_t* mode)
{
  if (mode != nullptr)
    *mode = kSnapFacesOuv;
  return true;
}

void FoncEffaceOuv::Alerte(std::int16_t n) const
{
  if (fDoc != nullptr)
    fDoc->AfficheMessage(GetKuvMessage(n));
  MessageSonore(0x40000);
}

// Looks the opening up again by the id the pointer last left in fOuv, since the element may have
// died in the meantime. A non-null answer leaves the database locked and the caller must unlock
// it; null comes back with it unlocked.
Ouv* FoncEffaceOuv::OuvChoisie() const
{
  if (fBase == nullptr || fOuv == 0)
    return nullptr;
  ElemBase* e = fBase->GetElem(fOuv);
  if (!EstOuvVivante(e)) {
    fBase->Unlock();
    return nullptr;
  }
  return static_cast<Ouv*>(e);
}

void FoncEffaceOuv::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  // Cleared on each move, so that Do acts on what lies under the latest pointer position and not
  // on an opening passed earlier.
  fOuv = 0;
  if (fBase == nullptr)
    return;
  ElemBase* e = fBase->GetElem(GetLastPntC().GetId1());
  if (EstOuvVivante(e)) {
    fOuv = e->GetID();
    if (TDessin* drawing = GetDessin())
      e->Trace(drawing);
  }
  fBase->Unlock();
}

// Erases the chosen opening and brings its wall up to date. The order matters: snapshot, wall
// taken off the screen, opening killed, wall and its children's histories recomputed, wall drawn
// again, and compaction last because it changes the ids used until then.
std::int16_t FoncEffaceOuv::Do()
{
  XPoint3 p;
  GetPnt3(&p, 1);
  std::int16_t answer = 0;
  if (fOuv == 0) {
    Alerte(159);
  } else if (Ouv* opening = OuvChoisie()) {
    // The wall's id is kept rather than a pointer: the database is unlocked next, and each later
    // step fetches its element afresh.
    const std::uint32_t wallId = opening->GetIDPere();
    fBase->Unlock();
    // Without a snapshot the erase could not be taken back: nothing is erased.
    answer = fBase->ReserveData();
    if (answer == 0) {
      TDessin* drawing = GetDessin();
      if (drawing != nullptr)
        drawing->BeginDrawing(0);
      // Done while the opening is still alive, so that the wall is taken off the screen in the
      // state in which it was drawn.
      if (ElemBase* wall = fBase->GetElem(wallId); wall != nullptr && drawing != nullptr)
        wall->EffaceFamille(drawing);
      if (ElemBase* e = fBase->GetElem(fOuv))
        e->TuerFamille(fCommand);
      if (ElemBase* wall = fBase->GetElem(wallId))
        wall->MiseAJourFamille(0);
      fBase->ExecuteAllEnfantMultiFaceHistorique(wallId);
      fBase->Unlock();
      if (ElemBase* wall = fBase->GetElem(wallId); wall != nullptr && drawing != nullptr)
        wall->TraceFamille(drawing);
      if (drawing != nullptr)
        drawing->EndDrawing(fBase);
      fBase->Unlock();
      fBase->Compacter();
    }
  }
  fOuv = 0;
  // The compaction renumbers the elements: the clicked points keep their place only.
  fPntS.pntC.Init(&p);
  fLastClickPntC.Init(&p);
  fNbClics = 0;
  return answer;
}

FoncEditOuv::FoncEditOuv(std::uint32_t command) : FoncEffaceOuv(command) {}

// Takes the wall off the screen, lets the opening edit itself and draws the wall again, so that
// the display follows whatever the edit changed. The drawing session is closed before Edit starts,
// and the elements are fetched again by id afterwards.
std::int16_t FoncEditOuv::Do()
{
  if (fOuv == 0) {
    Alerte(159);
  } else if (Ouv* opening = OuvChoisie()) {
    const std::uint32_t wallId = opening->GetIDPere();
    TDessin* drawing = GetDessin();
    if (drawing != nullptr) {
      drawing->BeginDrawing(0);
      if (ElemBase* wall = fBase->GetElem(wallId))
        wall->EffaceFamille(drawing);
      drawing->EndDrawing(fBase);
    }
    if (ElemBase* e = fBase->GetElem(fOuv))
      e->Edit(fDoc);
    if (ElemBase* wall = fBase->GetElem(wallId); wall != nullptr && drawing != nullptr)
      wall->TraceUneFamille(drawing);
    fBase->Unlock();
  }
  fNbClics = 0;
  return 0;
}

FoncReprendOuv::FoncReprendOuv(std::uint32_t command) : FoncEffaceOuv(command) {}

// Measures the chosen opening and writes the rounded sizes into the opening settings, along with
// its layer, reference, drawing flag and sill board flag. The opening itself is left unchanged.
std::int16_t FoncReprendOuv::Do()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  OuvParam* settings = prefs != nullptr ? prefs->fOuvParam : nullptr;
  if (fOuv == 0) {
    Alerte(159);
  } else if (Ouv* opening = OuvChoisie(); opening != nullptr && settings != nullptr) {
    auto* wall = static_cast<Bloc*>(fBase->GetElem(opening->GetIDPere()));
    if (wall != nullptr && wall->GetType() == elemtype::kBloc) {
      XPoint3 bottom[4];
      XPoint3 top[4];
      opening->GetPtBasHaut(bottom, top);
      XDroite line;
      const XPoint3 centre = Milieu(bottom, 4);
      // Heights are taken along the wall's own vertical through the centre of the opening's
      // bottom, so they follow a wall whose vertical is not the z axis.
      line.Init(centre, wall->GetVerticaleLocale());
      // Centre of the side through corners 1 and 2. Its distance to the plane of face 3, the side
      // opposite, is the width.
      const XPoint3 m = Milieu(bottom[1], bottom[2], top[2], top[1]);
      XPlan side;
      opening->GetPlan(side, 3);
      XPlan sill;
      XPlan head;
      XPlan base;
      opening->GetPlan(sill, kFaceBas);
      opening->GetPlan(head, kFaceHaut);
      wall->GetPlan(base, kFaceBas);
      const XPoint3 atSill = Croisement(line, sill, centre);
      const double width = ArrondiReprise(side.Distance(m));
      const double height = ArrondiReprise(Distance(atSill, Croisement(line, head, centre)));
      const double sillHeight = ArrondiReprise(Distance(Croisement(line, base, centre), atSill));
      settings->fWidth.Set(width);
      settings->fHeight.Set(height);
      settings->fSill.Set(sillHeight);
      // Sum of the two rounded values, not a rounding of the measured head, so that sill, height
      // and lintel agree in the settings: a sill at 92 and a height of 118 become 100 and 120, and
      // the lintel 220.
      settings->fLintel.Set(sillHeight + height);
      settings->fStab = opening->Is(Ouv::kSansTablette) ? 1 : 0;
      settings->fLayer.Set(opening->GetCalque());
      settings->fDrawings = opening->GetDrawingFlag();
      settings->fReference.Set(opening->GetReference());
      if (DocumentServices* services = GetDocumentServices())
        services->UpdatePalKuV(fDoc, kOpeningPalette);
    }
    fBase->Unlock();
  }
  fNbClics = 0;
  return 0;
}

FoncDeformerOuv::FoncDeformerOuv(std::uint32_t command) : FoncEffaceOuv(command)
{
  fAcceptRepeat = 1;
  fMouseUpIsClick = 0;
  // The number of points and parameters each command's history stores. Modifie sizes its record
  // from these counts and fills exactly these slots, so a change here needs the same change there.
  switch (command) {
  case Action::kOpeningFace: fHistoPoints = 1; fHistoParams = 2; break;
  case Action::kOpeningFace1: fHistoPoints = 1; fHistoParams = 1; break;
  default: fHistoPoints = 2; fHistoParams = 0; break;
  }
}

// Applies the gesture to the copy it is given, for the preview. The moved face is chosen from the
// first click and not from p, so it does not switch while the pointer travels. Without a face the
// copy keeps its shape.
void FoncDeformerOuv::Deforme(Ouv& copy, XPoint3 p)
{
  XPoint3 first;
  GetPnt3(&first, 1);
  if (fCommand == Action::kOpeningFourFaces) {
    copy.Dep4Faces(&first, &p);
    return;
  }
  const std::int32_t face = FaceDeformee(copy, first, GetDessin());
  if (face >= 0)
    copy.Elargir(&p, 0, static_cast<std::int16_t>(face), fCommand == Action::kOpeningFace1 ? 1 : 0);
}

void FoncDeformerOuv::Reticule(XPoint3& p)
{
  // Calls the base class directly: FoncEffaceOuv::Reticule would clear fOuv, which must last from
  // the first click to the second.
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  if (fNbClics == 0) {
    XPoint3 q = p;
    const double radius = RayonCalage();
    if (ElemBase* wall = fBase->ChercherUn(&q, radius, kMasquePick, BlocSeul))
      if (ElemBase* child = OuvSous(*wall, q, radius)) {
        fOuv = child->GetID();
        child->Trace(drawing);
      }
  } else if (Ouv* opening = OuvChoisie()) {
    // The preview deforms a temporary copy, so the stored opening stays as it is until the second
    // click. The child id is cleared because the child belongs to the stored opening.
    Ouv copy;
    copy = *opening;
    copy.SetIDFils(0);
    Deforme(copy, p);
    copy.Trace(drawing);
  }
  fBase->Unlock();
}

// Tries the ordinary search first. In a plan it then tests the wall's openings at their own
// mid-height and takes the first one within the radius, which need not be the nearest.
ElemBase* FoncDeformerOuv::OuvSous(ElemBase& wall, XPoint3 q, double radius)
{
  if (ElemBase* child = fBase->ChercherEnfant(&wall, &q, elemtype::kOuv, radius))
    return child;
  if (!VueDePlan(GetDessin()))
    return nullptr;
  for (ElemBase* child = wall.GetFirstEnfant(elemtype::kOuv); child != nullptr;
       child = wall.GetNextEnfant(child, elemtype::kOuv)) {
    XPoint3 inside = AMiHauteur(*child, q);
    if (child->DistPtElem(&inside) < radius)
      return child;
  }
  return nullptr;
}

std::int16_t FoncDeformerOuv::Do()
{
  // fNbClicsMax also tells the stage of the gesture: 1 while the opening is awaited, 2 once
  // PremierClic has accepted it. SecondClic sets it back to 1.
  return fNbClicsMax == 1 ? PremierClic() : SecondClic();
}

std::int16_t FoncDeformerOuv::PremierClic()
{
  Ouv* opening = OuvChoisie();
  if (opening == nullptr) {
    fOuv = 0;
    fNbClics = 0;
    Alerte(158);
    return 0;
  }
  fNbClicsMax = 2;
  // Keeps the shape as it was at the first click. SecondClic builds a duplicate from it and takes
  // this same drawing off the screen at the end.
  fCopie = *opening;
  fCopie.SetIDFils(0);
  // Remembered because an id alone does not prove that SecondClic finds the same opening again.
  fNaissance = opening->GetNaissance();
  if (TDessin* drawing = GetDessin()) {
    drawing->BeginDrawing(0);
    opening->EffaceFamille(drawing);
    drawing->EndDrawing(fBase);
    fCopie.TraceUneFamille(drawing);
  }
  fBase->Unlock();
  return 0;
}

std::int16_t FoncDeformerOuv::SecondClic()
{
  // The gesture is closed before anything can fail, so that each early return below leaves the
  // tool ready for a new first click.
  fNbClicsMax = 1;
  fNbClics = 0;
  const std::uint32_t id = fOuv;
  fOuv = 0;
  XPoint3 p1;
  GetPnt3(&p1, 1);
  TDessin* drawing = GetDessin();
  ElemBase* e = fBase->GetElem(id);
  // An undo or a compaction between the clicks may have taken the opening away or put another
  // element under its id: the deformation is dropped.
  if (!EstOuvVivante(e) || e->GetNaissance() != fNaissance) {
    fBase->Unlock();
    if (drawing != nullptr)
      fCopie.EffaceUneFamille(drawing);
    return 0;
  }
  auto* opening = static_cast<Ouv*>(e);
  const std::int32_t face = FaceDeformee(*opening, p1, drawing);
  const std::uint32_t wallId = opening->GetIDPere();
  PreferenceDoc* prefs = fDoc->GetPreferences();
  // kOpeningFace moves the opening itself whatever the settings say; the other commands work on a
  // duplicate when fDupl is set.
  const bool copyMode = fCommand != Action::kOpeningFace && prefs->fOuvParam != nullptr && prefs->fOuvParam->fDupl != 0;
  const bool histoCopy = opening->HasHistorique() && copyMode;
  // An opening with a history is not duplicated: question 157 is shown and the opening drawn again
  // unchanged. The same redraw, without the question, serves when no face was found.
  if (histoCopy || face < 0) {
    if (drawing != nullptr)
      opening->TraceUneFamille(drawing);
    fBase->Unlock();
    if (histoCopy)
      Question1(157);
    return -1;
  }
  fBase->Unlock();
  fBase->ReserveData();
  // The element to deform: the opening itself, or its duplicate once that has been added. The face
  // number found on the opening is used for either.
  std::uint32_t target = id;
  std::uint32_t copyId = 0;
  if (copyMode) {
    if (auto* place = fBase->GetNouveau(sizeof(Ouv))) {
      auto* copy = new (place) Ouv;
      copy->SetTailleMax(sizeof(Ouv));
      copy->SetTaille(sizeof(Ouv));
      ElemParam param;
      if (ElemBase* wall = fBase->GetElem(wallId))
        wall->GetElemParam(&param);
      copy->IOuv(fBase, &param, 0, wallId);
      copy->SetCalque(fCopie.GetOwnCalque());
      copy->SetFlag(Ouv::kSansTablette, fCopie.Is(Ouv::kSansTablette));
      XPoint3 bottom[4];
      XPoint3 top[4];
      fCopie.GetPtBasHaut(bottom, top);
      copy->SetPtBasHaut(bottom, top);
      // The gesture's snapshot was taken above: the copy and its record go in without another.
      if (fBase->AjouterElement(copy, 0, 0) != -1) {
        // The element just added is the last one, so the element count is its id.
        copyId = target = fBase->GetNbElem();
        if (ElemBase* wall = fBase->GetElem(wallId))
          wall->MiseAJourFamille(0);
      }
    }
    fBase->Unlock();
  }
  std::int16_t answer = Modifie(target, static_cast<std::int16_t>(face), GetPntC(1), GetPntC(2));
  if (answer != 0 && copyId != 0) {
    // The deformation failed: the copy made for it goes too.
    if (ElemBase* copy = fBase->GetElem(copyId))
      copy->Tuer(fBase->GetNOFonc());
    // The copy is still the last element here, because Modifie adds its record only after the
    // deformation has succeeded.
    fBase->SupprimeLastElement(copyId);
    if (ElemBase* wall = fBase->GetElem(wallId))
      wall->MiseAJourFamille(0);
    fBase->Unlock();
  }
  if (prefs->fPrefSnap != nullptr)
    fBase->ExecuteAllHistorique(prefs->fPrefSnap->fAutoHist);
  if (drawing != nullptr) {
    fCopie.EffaceUneFamille(drawing);
    if (ElemBase* wall = fBase->GetElem(wallId))
      wall->TraceUneFamille(drawing);
  }
  fBase->Unlock();
  return answer;
}

// Carries out the deformation by building an action record for target, filling its history with
// the clicks and the face, and executing it. Returns 0 on success; otherwise the record is not
// added and the caller undoes what it prepared.
std::int16_t FoncDeformerOuv::Modifie(std::uint32_t target, std::int16_t face, const PntC& first, const PntC& second)
{
  const std::uint32_t size = TailleAvecHistorique(sizeof(Action), fHistoPoints, fHistoParams);
  void* place = size != 0 ? fBase->GetNouveau(size) : nullptr;
  if (place == nullptr) {
    fBase->Unlock();
    return -1;
  }
  auto* record = new (place) Action;
  record->SetTailleMax(size);
  record->SetTaille(size);
  record->IAction(fBase, nullptr, target, 0);
  Historique* h = nullptr;
  std::int16_t answer = record->GetNewHistorique(&h, fCommand, fHistoPoints, fHistoParams);
  if (answer == 0 && h != nullptr) {
    switch (fCommand) {
    case Action::kOpeningFace:
      h->SetPntC(second, 1);
      h->SetParam(face, 1);
      h->SetParam(0, 2);
      break;
    case Action::kOpeningFace1:
      h->SetPntC(second, 1);
      h->SetParam(face, 1);
      break;
    default:
      h->SetPntC(first, 1);
      h->SetPntC(second, 2);
      break;
    }
    // This is the step that deforms the target. Whether the record is then kept is decided
    // separately below, so the new shape stays even when the document keeps no history.
    answer = record->ExecuteHistos();
  } else if (answer == 0) {
    answer = -1;
  }
  if (answer == 0 && GardeHistorique(fDoc)) {
    if (fBase->AjouterElement(record, 0, 0) != -1) {
      if (ElemBase* e = fBase->GetElem(target))
        e->MiseAJourFamille(1);
    }
  }
  fBase->Unlock();
  return answer;
}

// When the tool is left between the two clicks, PremierClic has already taken the opening off the
// screen, so it is drawn again here.
void FoncDeformerOuv::DoBeforeDelete(std::int16_t)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  if (Ouv* opening = OuvChoisie()) {
    opening->TraceUneFamille(drawing);
    fBase->Unlock();
  }
}
