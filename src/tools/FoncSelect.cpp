// The selection tool: picking, lasso, feedback of a moved selection and the selection transforms.
#include "tools/FoncSelect.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "foundation/PlanProj.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/framework/Input.h"
#include "shell/ElementCommands.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Handles picking, lasso and moving of the selection. The first click settles which element was
// picked; while the mouse moves, Reticule decides between dragging the selection and drawing a
// lasso and leaves the answer in fMoving, which Do reads to finish the action.
// CalculerSelectVolume keeps the selection's box and a limited sample of its ids, which the
// feedback and the transformation context rely on, so it is run again after a change.
// fTransformation is the shared result: DrawSelection shows it on copies and Transformer applies
// it to the database.
constexpr std::uint32_t kSonSelection = 0x60000;
// The commands whose tools keep the selection when they replace the selection tool.
bool GardeLaSelection(std::int16_t command)
{
  // Numbers missing from these ranges make the selection go when the tool is replaced. 11014 and
  // 11018 are among them: the chain rotations pick a wall block of their own.
  return command == 9996 || command == 9997 || (command >= 11000 && command <= 11008) || command == 11010
         || command == 11012 || command == 11013 || (command >= 11015 && command <= 11017) || command == 11019
         || command == 11020;
}

bool SonSelection()
{
  return gPref != nullptr && gPref->fSonManipulation != 0;
}

// The feedback copy of a record: a byte copy that shares whatever the record refers to (a 2-D
// symbol's content), so it is released without running the element's destructor, which would free
// what the element in the database still holds.
class CopieTrace {
public:
  CopieTrace(BaseDD& base, std::uint32_t id) : fMemo(base.GetCopyElement(id))
  {
    void* bytes = nullptr;
    if (fMemo != nullptr && fMemo->Lock(&bytes) == 0)
      fElement = static_cast<ElemBase*>(bytes);
  }
  ~CopieTrace()
  {
    if (fElement != nullptr)
      fMemo->Unlock();
    delete fMemo;
  }
  // A copied object would unlock and delete the same memory block twice.
  CopieTrace(const CopieTrace&) = delete;
  CopieTrace& operator=(const CopieTrace&) = delete;
  ElemBase* Get() const { return fElement; }

private:
  TMemo* fMemo;
  ElemBase* fElement = nullptr;
};

// The eight corners of the box of min and max, bottom four then top four.
void CoinsBoite(const XPoint3& min, const XPoint3& max, XPoint3 (&corners)[8])
{
  const XPoint3 bottom[4] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = bottom[i];
    corners[i + 4] = XPoint3(bottom[i].x, bottom[i].y, max.z);
  }
}

}  // namespace

FoncSelect::FoncSelect(std::uint32_t command) : FonctionT(command == 9996 ? 9996 : 9997)
{
  fAcceptRepeat = 1;
  fMouseUpIsClick = 1;
}

FoncSelect::FoncSelect() : FonctionT(9997)
{
  fMouseUpIsClick = 1;
}

std::int16_t FoncSelect::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  std::int16_t err = FonctionT::IFonction(doc, cmd);
  fEchantillon.clear();
  fEchantillon.reserve(fTailleEchantillon);
  return err;
}

// True only while the button is held and a selection is being dragged, so a lasso is left out of
// it.
bool FoncSelect::AvecContrainte(XPoint2&)
{
  return !IsButtonUp() && fMoving != 0;
}

void FoncSelect::DoBeforeDelete(std::int16_t command)
{
  if (!GardeLaSelection(command) && fBase != nullptr)
    fBase->DeselectAll(fDoc, 1);
}

bool FoncSelect::EqualViewPoint(const CLongPoint_AC& held, const CLongPoint_AC& p) const
{
  if (IsButtonUp())
    return held == p;
  // While the button is down a small tremor still counts as the same place: 10 units each way,
  // edges included. From (100,100), the point (110,95) is equal and (111,100) is not. The
  // difference is taken in 64 bits so that distant coordinates cannot overflow.
  return std::abs(static_cast<std::int64_t>(held.h) - p.h) <= 10 && std::abs(static_cast<std::int64_t>(held.v) - p.v) <= 10;
}

XPoint3 FoncSelect::LastClickPt() const
{
  return fMoving != 0 ? fLastClick : FonctionT::LastClickPt();
}

void FoncSelect::DoAfterClear()
{
  // The last click is reduced to its coordinates and the picked id dropped, since both could refer
  // to elements that are no longer there.
  XPoint3 p = fLastClickPntC.GetStoredPt();
  fLastClickPntC.Init(&p);
  fElementPris = 0;
}

std::int16_t FoncSelect::Do0()
{
  // The box and sample are refreshed before each click is handled, because the selection may have
  // changed since the last one and the steps below work from them.
  CalculerSelectVolume();
  switch (fNbClics) {
    case 1:
      return Do1();
    case 2:
      return Do2();
    case 3:
      return Do3();
    case 4:
      return Do4();
    case 5:
      return Do5();
    default:
      return 0;
  }
}

std::int16_t FoncSelect::Do1()
{
  FonctionT::Do1();
  fElementPris = 0;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 p1;
  GetPnt3(&p1, 1);
  std::uint32_t id = GetPntC(1).GetId1();
  ElemBase* e = id != 0 ? fBase->GetElem(id) : nullptr;
  // The element the click snapped to is preferred; only when it is missing or cannot be picked is
  // the nearest suitable one searched for within the snapping radius.
  if (e == nullptr || !e->Is(selectflag::kPrenable)) {
    double radius = fDoc->GetPreferences()->fSelectParam->GetRayonCalage(drawing);
    e = fBase->ChercherUn(&p1, radius, selectflag::kPrenable, fFiltre);
    id = e != nullptr ? e->GetID() : 0;
  }
  // A part stands for its whole family, so the pick climbs to the topmost father: with 12 a son of
  // 7 and 7 a son of 3, the result is 3. Elements marked kSansPere are kept as they are.
  if (e != nullptr && !e->Is(selectflag::kSansPere)) {
    while (e->GetIDPere() != 0) {
      ElemBase* father = fBase->GetElem(e->GetIDPere());
      if (father == nullptr)
        break;
      e = father;
    }
    id = e->GetID();
  }
  fElementPris = id;
  fBase->Unlock();
  return 0;
}

void FoncSelect::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  fMoving = 0;
  TDessin* drawing = GetDessin();
  if (fNbClics == 0 || fBase == nullptr || drawing == nullptr || fDoc == nullptr)
    return;
  XPoint3 p1;
  GetPnt3(&p1, 1);
  ElemBase* picked = fElementPris != 0 ? fBase->GetElem(fElementPris) : nullptr;
  // It is a move only when the cursor has left the first click and the picked element is already
  // selected; anything else is a lasso. This is decided afresh at each call, so going back to the
  // starting point ends the move.
  if (p != p1 && picked != nullptr && picked->Is(elemflag::kSelected)) {
    fMoving = 1;
    XPoint3 a = p1;
    XPoint3 b = p;
    // With this setting both points are brought onto the working plane, which keeps the
    // displacement within it. Do projects in the same way, so the result matches the feedback.
    if (fDoc->GetPreferences()->fSelectParam->fMvwp != 0) {
      XPlan plane;
      drawing->GetPlanTravail(plane);
      a = plane.Projette(a);
      b = plane.Projette(b);
    }
    InitTransformation(&a, &b, nullptr);
    fBase->Unlock();
    DrawSelection();
  } else {
    XPoint3 bottom[4];
    XPoint3 top[4];
    InitLasso(p, p1, bottom, top);
    XPoint3 corners[8];
    std::copy(bottom, bottom + 4, corners);
    std::copy(top, top + 4, corners + 4);
    drawing->DrawOptBlocTrav(corners);
  }
  fBase->Unlock();
}

void FoncSelect::DrawSelection()
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  const bool openGL = drawing->UseOpenGL() != 0;
  bool premierTexte = true;
  for (std::uint32_t id : fEchantillon) {
    CopieTrace copie(*fBase, id);
    ElemBase* e = copie.Get();
    if (e == nullptr)
      continue;
    e->SetIndexGL(0);
    e->SetIndexGreenGL(0);
    // A group is shown by its box alone, put through the transformation, and its members are not
    // drawn one by one.
    if (e->GetType() == elemtype::kGroupe) {
      XPoint3 min;
      XPoint3 max;
      ElemBase* original = fBase->GetElem(id);
      if (original != nullptr && original->GetEncombrement(&min, &max) != 0) {
        XPoint3 corners[8];
        CoinsBoite(min, max, corners);
        fTransformation.Transforme(corners, 8);
        drawing->DrawOptBlocTrav(corners);
      }
      fBase->Unlock();
      continue;
    }
    // The copy still carries the links of the original record. The son link and history flag are
    // cleared so that drawing its family does not bring in the untransformed sons of the element
    // in the database.
    e->SetIDFils(0);
    e->FlagON(selectflag::kCopieTrace);
    e->FlagOFF(elemflag::kHistory);
    if (e->ModifierElem(&fTransformation, 0) != 0)
      e->ExecuteHistos();
    e->FlagOFF(elemflag::kSelected);
    if (!openGL && e->GetType() == elemtype::kTexte && premierTexte) {
      e->FlagOFF(selectflag::kCopieTrace);
      premierTexte = false;
    }
    e->TraceFamille(drawing);
  }
  // The sample may hold only part of the selection, so the box of the whole is drawn as well. For
  // a single element its own drawing is enough.
  if (fEchantillon.size() != 1) {
    XPoint3 corners[8];
    CoinsBoite(fBoite.min, fBoite.max, corners);
    fTransformation.Transforme(corners, 8);
    drawing->DrawOptBlocTrav(corners);
  }
}

void FoncSelect::CalculerSelectVolume()
{
  fBoite.min = XPoint3();
  fBoite.max = XPoint3();
  fEchantillon.clear();
  if (fBase == nullptr)
    return;
  bool first = true;
  for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id) {
    ElemBase* e = fBase->GetElem(id);
    XPoint3 min;
    XPoint3 max;
    if (e == nullptr || !e->Is(selectflag::kDansSelection) || e->GetEncombrement(&min, &max) == 0)
      continue;
    // The first element sets the box instead of extending it. Otherwise the origin, to which both
    // corners were reset, would be taken in: an element from (5,5,0) to (8,9,3) would give a box
    // starting at (0,0,0).
    if (first) {
      fBoite.Init(&min, &max);
      first = false;
    } else {
      fBoite.AddPnt3(&min);
      fBoite.AddPnt3(&max);
    }
    // The limit applies to the sample alone; the box goes on growing with the elements after it.
    if (fEchantillon.size() < fTailleEchantillon)
      fEchantillon.push_back(id);
  }
  fBase->Unlock();
}

// Builds the volume of the lasso as a list of six planes inside the caller's buffer, so the answer
// lives no longer than that buffer. It is null when a face has no area, as with a lasso of zero
// width, or when the list cannot be set up.
EqListe* FoncSelect::ListeLasso(const XPoint3& p1, const XPoint3& p2, unsigned char* area, std::uint32_t size)
{
  XPoint3 a = p1;
  XPoint3 b = p2;
  XPoint3 bottom[4];
  XPoint3 top[4];
  InitLasso(a, b, bottom, top);
  XPoint3 centre;
  for (int i = 0; i < 4; ++i)
    centre = centre + (bottom[i] - XPoint3()) * 0.125 + (top[i] - XPoint3()) * 0.125;
  // The six faces of the box, each facing out: a point inside lies behind all of them.
  XPlan faces[6];
  auto face = [&](XPlan& plane, const XPoint3& o, const XPoint3& u, const XPoint3& v) {
    XVecteur3 n = (u - o) ^ (v - o);
    if (n.Norme() == 0 || !std::isfinite(n.Norme()))
      return false;
    // The order of the corners does not tell which way a normal points, so it is compared with the
    // centre and turned round when it faces inwards.
    if (n * (centre - o) > 0)
      n = -n;
    plane.Init(o, n);
    return true;
  };
  for (int i = 0; i < 4; ++i)
    if (!face(faces[i], bottom[i], bottom[(i + 1) % 4], top[i]))
      return nullptr;
  if (!face(faces[4], bottom[0], bottom[1], bottom[2]) || !face(faces[5], top[0], top[1], top[2]))
    return nullptr;
  EqListe* list = PersElem::Placer<EqListe>(area, area + size);
  if (list == nullptr)
    return nullptr;
  list->Init(size, kCA);
  list->AjouteFixe(kPA);
  list->AjouteFac(6, faces);
  return list->EstVide() ? nullptr : list;
}

// Works in two passes, since the new state of an element depends on counts over the whole lasso.
// The first marks what is caught and counts it in n, with the unselected ones in m; the second
// sets the flags, clears the marks and redraws what is concerned.
void FoncSelect::Selectionner(bool replace)
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  XPoint3 p1;
  XPoint3 p2;
  XPoint2 a;
  XPoint2 b;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  GetPnt2(&a, 1);
  GetPnt2(&b, 2);
  alignas(PersElem::kAlignement) unsigned char area[1000];
  EqListe* list = ListeLasso(p1, p2, area, sizeof area);
  if (list == nullptr)
    return;
  const bool leftToRight = a.x <= b.x;
  std::uint32_t n = 0;
  std::uint32_t m = 0;
  for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id) {
    ElemBase* e = fBase->GetElem(id);
    if (e == nullptr)
      continue;
    e->FlagOFF(selectflag::kDansLasso);
    if (!e->Is(selectflag::kCandidatLasso))
      continue;
    bool inside = false;
    // The direction of the drag chooses the test. From left to right the element itself is asked;
    // from right to left only two opposite corners of its box are tried against the planes.
    if (leftToRight) {
      inside = e->IsIn(list);
    } else {
      XPoint3 min;
      XPoint3 max;
      inside = e->GetEncombrement(&min, &max) != 0 && list->ExactVoirP(min) != kVI && list->ExactVoirP(max) != kVI;
    }
    if (inside) {
      e->FlagON(selectflag::kDansLasso);
      ++n;
      if (!e->Is(elemflag::kSelected))
        ++m;
    }
  }
  const bool shift = platform::IsShiftKeyDown();
  drawing->BeginDrawing(0);
  for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id) {
    ElemBase* e = fBase->GetElem(id);
    if (e == nullptr)
      continue;
    bool s = e->Is(elemflag::kSelected);
    bool redraw = false;
    if (replace && s) {
      s = false;
      redraw = true;
    }
    if (e->Is(selectflag::kDansLasso)) {
      // With Shift, a lasso holding only selected elements deselects them. A single element is
      // toggled, or simply selected when replacing; several are all selected. With three caught,
      // one of them unselected, a first Shift lasso selects the three and a second one deselects
      // them.
      if (m == 0 && shift)
        s = false;
      else if (n == 1)
        s = !e->Is(elemflag::kSelected) || replace;
      else
        s = true;
      redraw = true;
      e->FlagOFF(selectflag::kDansLasso);
    }
    if (!redraw)
      continue;
    // Erased under its old state and drawn under the new one, so the flag must change between the
    // two calls.
    e->EffaceFamille(drawing);
    e->SetFlag(elemflag::kSelected, s);
    e->TraceFamille(drawing);
  }
  fBase->Unlock();
  if (n == 0 && !shift)
    fBase->DeselectAll(fDoc, 0);
  fBase->Unlock();
  drawing->EndDrawing(fBase);
}

// Do has checked the database and the drawing before calling. When the others are deselected
// first, the toggle comes after it and leaves the picked element selected.
void FoncSelect::BasculeSelection(std::uint32_t id, bool deselectOthers)
{
  TDessin* drawing = GetDessin();
  drawing->BeginDrawing(0);
  if (deselectOthers)
    fBase->DeselectAll(fDoc, 0);
  if (ElemBase* e = fBase->GetElem(id)) {
    e->EffaceFamille(drawing);
    e->FlagONOFF(elemflag::kSelected);
    if (SonSelection())
      MessageSonore(kSonSelection);
    e->TraceFamille(drawing);
  }
  fBase->Unlock();
  drawing->EndDrawing(fBase);
}

std::int16_t FoncSelect::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 p1;
  XPoint3 p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  ElemBase* picked = fElementPris != 0 ? fBase->GetElem(fElementPris) : nullptr;
  const bool S = picked != nullptr && picked->Is(selectflag::kPrenableSelectionne);
  const bool pickedExists = picked != nullptr;
  fBase->Unlock();
  fBase->Modified(1);
  const bool shift = platform::IsShiftKeyDown();
  std::int16_t answer = 0;
  if (fMoving == 0 && !shift) {
    // A plain click without movement: on nothing it clears the selection, on an unselected element
    // it selects that one alone, and on a selected one it opens the editing only for a double
    // click. With two different points it becomes a lasso that replaces the selection.
    if (p1 == p2) {
      if (!pickedExists) {
        fBase->DeselectAll(fDoc, 1);
      } else if (!S) {
        BasculeSelection(fElementPris, true);
        CalculerSelectVolume();
      } else if (gApplicationKuV != nullptr && gApplicationKuV->DoubleClick()) {
        EditeSelection();
      }
      fBase->Unlock();
      return 0;
    }
    Selectionner(true);
  } else if (fMoving == 0) {
    // With Shift the selection is added to or toggled, and two points close together count as a
    // click rather than a lasso.
    if (!p1.EstLoinDe(p2)) {
      if (pickedExists)
        BasculeSelection(fElementPris, false);
    } else {
      Selectionner(false);
    }
  } else if (!S) {
    Selectionner(true);
  } else {
    XPoint3 q1 = p1;
    XPoint3 q2 = p2;
    if (fDoc->GetPreferences()->fSelectParam->fMvwp != 0) {
      XPlan plane;
      drawing->GetPlanTravail(plane);
      q1 = plane.Projette(q1);
      q2 = plane.Projette(q2);
    }
    // Holding the option key during the move asks for a copy instead of a displacement.
    answer = Transformer(IsKuvOptionKeyDown(), &q1, &q2, nullptr);
    fDoc->Tracer(fDoc->GetDrawingView());
  }
  fMoving = 0;
  CalculerSelectVolume();
  return answer;
}

namespace {

// Puts a byte copy of a whole record back as record id, resizing the record to the copy's size.
bool RemetRecord(BaseDD& base, std::uint32_t id, TMemo& bytes)
{
  void* copy = nullptr;
  if (bytes.Lock(&copy) != 0)
    return false;
  const std::uint32_t size = static_cast<ElemListe*>(copy)->GetTaille();
  ElemListe* record = base.GetElement(id);
  bool done = false;
  if (record != nullptr) {
    // The difference is signed, so the record can also shrink: a copy of 480 bytes over a record
    // of 512 gives -32. The lock is released before resizing and the record fetched again, since
    // resizing may move it.
    const std::int32_t delta = static_cast<std::int32_t>(size) - static_cast<std::int32_t>(record->GetTaille());
    base.Unlock();
    if (delta == 0 || base.AgrandirElement(id, delta, 0) == 0) {
      record = base.GetElement(id);
      if (record != nullptr) {
        std::memcpy(static_cast<void*>(record), copy, size);
        done = true;
      }
    }
  }
  base.Unlock();
  bytes.Unlock();
  return done;
}

}  // namespace

void FoncSelect::EditeSelection()
{
  if (fBase->GetNbSelection(0) < 2) {
    const std::uint32_t id = fElementPris;
    TDessin* drawing = GetDessin();
    // The dialog works on the element itself; the undo step is taken only once it changed
    // something, the old record standing in for the moment of the snapshot, so that a cancelled
    // dialog leaves the four undo steps as they were.
    std::unique_ptr<TMemo> avant(fBase->GetCopyElement(id));
    ElemBase* e = fBase->GetElem(id);
    const bool changed = e != nullptr && e->Edit(fDoc) != 0;
    fBase->Unlock();
    if (!changed)
      return;
    std::unique_ptr<TMemo> apres(fBase->GetCopyElement(id));
    // The order matters: the old bytes go back, the snapshot is taken of that state, then the
    // edited bytes return. If a copy is missing or the old bytes cannot go back, the edit stands
    // but no undo step is taken.
    if (avant != nullptr && apres != nullptr && RemetRecord(*fBase, id, *avant)) {
      fBase->ReserveData();
      RemetRecord(*fBase, id, *apres);
    }
    drawing->BeginDrawing(0);
    void* old = nullptr;
    if (avant != nullptr && avant->Lock(&old) == 0) {
      // The old copy does the erasing, because the element in the database already has its new
      // form and would no longer cover what is on screen.
      static_cast<ElemBase*>(old)->EffaceFamille(drawing);
      avant->Unlock();
    }
    if (ElemBase* now = fBase->GetElem(id))
      now->TraceFamille(drawing);
    fBase->Unlock();
    drawing->EndDrawing(fBase);
    return;
  }
  ElementCommandServices* services = ElementCommandServicesRegistration::Get();
  if (services == nullptr)
    return;
  fBase->ReserveData();
  if (services->EditAll(*fDoc) != 0)
    fDoc->Tracer(2);
}

TransformContext FoncSelect::Contexte(const PlanProj& plane) const
{
  TransformContext context;
  // The context keeps only the address of the plane, so the caller's plane must outlive it.
  // Without preferences the step, scales, count and grid setting keep their defaults.
  context.plane = &plane;
  context.boxCentre = XPoint3((fBoite.min.x + fBoite.max.x) / 2, (fBoite.min.y + fBoite.max.y) / 2,
                              (fBoite.min.z + fBoite.max.z) / 2);
  GetPnt3(&context.firstClick, 1);
  if (fDoc != nullptr && fDoc->GetPreferences() != nullptr) {
    PreferenceDoc& prefs = *fDoc->GetPreferences();
    SelectParam& select = *prefs.fSelectParam;
    context.rotationStep = select.fPang.Get();
    context.scale[0] = select.fScaleX.Get();
    context.scale[1] = select.fScaleY.Get();
    context.scale[2] = select.fScaleZ.Get();
    context.copyCount = static_cast<std::uint32_t>(select.fRepeat);
    context.gridSnap = prefs.fTrame != nullptr && prefs.fTrame->fCalage != 0;
  }
  return context;
}

TransformResult FoncSelect::InitTransformation(const XPoint3* a, const XPoint3* b, const XPoint3* c)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return TransformResult::Degenerate;
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  return TransformationParCommande(fTransformation, fCommand, a, b, c, Contexte(plane));
}

TransformResult FoncSelect::InitRotation(const XPoint3* c, double angle)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || c == nullptr)
    return TransformResult::Degenerate;
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  return TransformationRotation(fTransformation, *c, angle, Contexte(plane));
}

std::int16_t FoncSelect::Transformer(bool copy, const XPoint3* a, const XPoint3* b, const XPoint3* c)
{
  if (fBase == nullptr || fDoc == nullptr)
    return -1;
  // The empty plane only serves to fill the context, from which nothing but the copy count is used
  // here.
  const PlanProj none;
  const TransformContext settings = Contexte(none);
  std::int16_t answer = 0;
  if (EstCommandeArc(fCommand)) {
    ArcDeTranslation arc;
    if (a == nullptr || b == nullptr || c == nullptr || !InitArcDeTranslation(arc, *a, *b, *c))
      return -1;
    // Taken after the arc is known to exist and before the first translation, so a failed
    // construction costs no undo step and one snapshot covers the whole series.
    fBase->ReserveData();
    auto translation = [&](const XPoint3& from, const XPoint3& to, std::uint32_t count) {
      TMatrice4 m;
      m.SetTranslate(to.x - from.x, to.y - from.y, to.z - from.z);
      fTransformation = m;
      return fBase->Transformer(m, count);
    };
    if (fCommand == 11013) {
      // Each step goes from one point of the arc to the next, so it starts where the last one
      // ended. A count of 4 gives three steps; a count of 0 or 1 gives none. The series stops at
      // the first failure.
      for (std::uint32_t k = 1; k < settings.copyCount && answer == 0; ++k)
        answer = translation(arc.Point(k - 1), arc.Point(k), 2);
    } else {
      answer = translation(*a, arc.Point(1), 1);
    }
  } else {
    // These two commands turn about the first point by the angle in the settings, so they need
    // only a; the others take their transformation from the points given.
    if (fCommand == 11007 || fCommand == 11008) {
      if (a == nullptr || InitRotation(a, fDoc->GetPreferences()->fSelectParam->fRang.Get()) != TransformResult::Built)
        return -1;
    } else if (InitTransformation(a, b, c) == TransformResult::Degenerate) {
      return -1;
    }
    fBase->ReserveData();
    answer = fBase->Transformer(fTransformation, NombreInstances(fCommand, copy, settings.copyCount));
  }
  CalculerSelectVolume();
  return answer != 0 ? -1 : 0;
}
