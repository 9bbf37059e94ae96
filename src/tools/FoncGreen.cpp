// The working-plane tools.
#include "tools/FoncGreen.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/BlocGeo.h"
#include "foundation/Fontes.h"
#include "foundation/XPlan.h"
#include "shell/TKuvDoc.h"
#include "tools/VueCalculs.h"

namespace {

// Snapping on, with the point-on-element mode alone.
constexpr std::uint32_t kSnapSurElement = 0x22;

void Redessine(TKuvDoc* doc)
{
  if (doc != nullptr)
    doc->Tracer(4);
}

}  // namespace

// The tool starts with one click allowed. Do then raises the limit to 2, so the release of the
// same press arrives as a second click and ends the orienting drag.
FoncChoixGreen::FoncChoixGreen(std::uint32_t command) : FonctionEtat(command)
{
  fNbClicsMax = 1;
  fMouseUpIsClick = 1;
  fAcceptRepeat = 1;
  fFiltre = ElementAvecPlan;
  // Commands 32016 and 32019 rely on the snap to record the element and face in the click. The
  // others leave the mode at 0 and search for the element in Do.
  fSnapMode = command == 32016 || command == 32019 ? kSnapSurElement : 0;
}

// The derived constructors replace 9998 with their own command number; the click limit is left to
// them or to the base.
FoncChoixGreen::FoncChoixGreen() : FonctionEtat(9998)
{
  fMouseUpIsClick = 1;
  fAcceptRepeat = 1;
}

bool FoncChoixGreen::AvecSnapSpecial(std::uint32_t* mode)
{
  // Without a special mode, *mode is left unwritten and the result is false.
  if (fSnapMode == 0)
    return false;
  *mode = fSnapMode;
  return true;
}

void FoncChoixGreen::Oriente(const XPoint2& a, const XPoint2& b, bool redraw)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  XPoint3 origin;
  XVecteur3 normal;
  drawing->GetPlanTravail(origin, normal);
  // The normal just read is overwritten. The call above matters for the origin, which keeps the
  // plane passing through the same point while the drag changes its direction.
  normal = CalculNewVecNormal(drawing, a, b);
  drawing->SetPlanTravail(origin, normal);
  if (redraw)
    Redessine(fDoc);
}

void FoncChoixGreen::Fleche(const XPoint3& p, const XPoint2& a, const XPoint2& b)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return;
  XVecteur3 v = CalculNewVecNormal(drawing, a, b);
  const Trame* grid = fDoc->GetPreferences()->fTrame;
  // The arrow is sized on the mean of the two grid steps: steps of 10 and 20 give 15.
  v.Normer((grid->fPasX.Get() + grid->fPasY.Get()) / 2);
  XPoint3 q = p;
  drawing->DrawVecteur(&q, &v);
}

void FoncChoixGreen::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics == 1)
    Fleche(p, fPntDepart, GetLastPntS().viewPoint);
}

// Runs twice per use. The first pass picks the element and sets the plane, the second orients that
// plane with the drag, and fNbClicsMax tells them apart.
std::int16_t FoncChoixGreen::Do()
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fDoc == nullptr) {
    fNbClics = 0;
    return 0;
  }
  if (fNbClicsMax == 2) {
    fNbClics = 0;
    XPoint2 a;
    GetPntP(&a, 1);
    Oriente(a, GetLastPntS().viewPoint, true);
    return 0;
  }
  XPoint3 p;
  GetPnt3(&p, 1);
  ElemBase* e = nullptr;
  std::int32_t face = -1;
  // These two commands search around the clicked point, while the others reuse the element already
  // identified by the snap.
  if (fCommand == 32010 || fCommand == 32011) {
    e = fBase->ChercherUn(&p, RayonCalage(), elemflag::kDisplayableInClip, ElementAvecPlan);
  } else {
    const PntC c = GetPntC(1);
    e = c.GetId1() != 0 ? fBase->GetElem(c.GetId1()) : nullptr;
    // The face sits in the upper 16 bits. Going through an unsigned type keeps the shift from
    // spreading a sign bit: 0x00030001 gives face 3, and an upper half of 0xFFFF gives 65535,
    // which the range test below rejects.
    face = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.GetMod1()) >> 16);
  }
  if (e == nullptr) {
    // Nothing was hit: the plane and the limit of one click stay as they are, so the next press
    // picks again.
    fBase->Unlock();
    fNbClics = 0;
    return -1;
  }
  if (e->GetType() == elemtype::kBloc) {
    auto* bloc = static_cast<BlocGeo*>(e);
    if (fCommand == 32010 || fCommand == 32011)
      face = bloc->FaceProche(&p, drawing, 0);
    // A block has faces 0 to 5. Any other value, including the initial -1, leaves the current
    // plane in place, and the drag then orients that one.
    if (face >= 0 && face <= 5) {
      // Called while the previous plane is still the current one, before SetPlanTravail replaces
      // it. Oriente does not call it again for the drag.
      drawing->ChangeOldGreen();
      XPoint3 origin;
      XVecteur3 normal;
      bloc->GetPlanCN(static_cast<std::int16_t>(face), &origin, &normal);
      if (fCommand == 32011 || fCommand == 32019) {
        XPoint3 other;
        XVecteur3 otherNormal;
        bloc->GetPlanCN(BlocGeo::GetFaceOppose(static_cast<std::int16_t>(face)), &other, &otherNormal);
        // Halfway between the two face origins: y = 0 and y = 20 give y = 10. The normals are
        // subtracted because opposed ones would cancel in a sum: (0,1,0) - (0,-1,0) = (0,2,0), so
        // the result need not have unit length.
        origin = XPoint3((origin.x + other.x) / 2, (origin.y + other.y) / 2, (origin.z + other.z) / 2);
        normal = normal - otherNormal;
      }
      // The test is on the picked face and comes after the mid-plane step, so a mid-plane picked
      // from face 4 is reversed too.
      if (face == 4)
        normal = -normal;
      drawing->SetPlanTravail(origin, normal);
    }
  } else {
    XPlan plane;
    e->GetPlan(plane, 0);
    // An element with an empty plane changes nothing here, but the orienting pass still follows.
    if (!plane.EstVide()) {
      drawing->ChangeOldGreen();
      XPoint3 origin = plane.GetOrigine();
      XVecteur3 normal = plane.GetNormal();
      drawing->SetPlanTravail(origin, normal);
    }
  }
  fBase->Unlock();
  // fNbClics is not reset on this path, so the release counts as click 2 and Do enters its
  // orienting branch. fPntDepart gives Reticule the start of the drag.
  fNbClicsMax = 2;
  GetPntP(&fPntDepart, 1);
  return 0;
}

FoncChoixGreenPer::FoncChoixGreenPer(std::uint32_t command) : FonctionEtat(command)
{
  fNbClicsMax = 3;
}

void FoncChoixGreenPer::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return;
  if (fNbClics == 1) {
    XPoint3 c1;
    GetPnt3(&c1, 1);
    XPoint3 q = p;
    drawing->StartPath();
    drawing->MoveTo(&c1);
    drawing->LineTo(&q);
    drawing->EndPath();
  } else if (fNbClics == 2) {
    XVecteur3 v = CalculNewVecNormal(drawing, fPntDepart, GetLastPntS().viewPoint);
    const Trame* grid = fDoc->GetPreferences()->fTrame;
    v.Normer((grid->fPasX.Get() + grid->fPasY.Get()) / 2);
    XPoint3 q = p;
    drawing->DrawVecteur(&q, &v);
  }
}

// Sets the plane from the line between clicks 1 and 2. When no normal can be found it returns -1
// before touching the drawing's plane.
std::int16_t FoncChoixGreenPer::Do2()
{
  FonctionT::Do2();
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return -1;
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  XPoint3 origin;
  XVecteur3 N;
  drawing->GetPlanTravail(origin, N);
  XPoint3 target;
  XVecteur3 V;
  drawing->GetPlanProj(target, V);
  XVecteur3 normal;
  if (!NormalePerpendiculaire(N, c1, c2, V, &normal))
    return -1;
  drawing->ChangeOldGreen();
  drawing->SetPlanTravail(c1, normal);
  GetPntP(&fPntDepart, 2);
  // Only from here on does a release count as a click: the two points of the line are separate
  // presses, and the release of the second one becomes click 3.
  fMouseUpIsClick = 1;
  fAcceptRepeat = 1;
  return 0;
}

std::int16_t FoncChoixGreenPer::Do3()
{
  FonctionT::Do3();
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return 0;
  XPoint2 a;
  GetPntP(&a, 2);
  XPoint3 origin;
  XVecteur3 normal;
  drawing->GetPlanTravail(origin, normal);
  // As in Oriente, the origin set by Do2 is kept and the normal is replaced.
  normal = CalculNewVecNormal(drawing, a, GetLastPntS().viewPoint);
  drawing->SetPlanTravail(origin, normal);
  return 0;
}

std::int16_t FoncChoixGreenPer::Do()
{
  Redessine(fDoc);
  fNbClics = 0;
  return 0;
}

FoncChoixGreenH::FoncChoixGreenH(std::uint32_t command) : FonctionEtat(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncChoixGreenH::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 p;
  GetPnt3(&p, 1);
  // Preset to the click, so the plane passes through the clicked point if the search writes no
  // other.
  XPoint3 found = p;
  std::uint32_t id = 0;
  std::int16_t index = 0;
  fBase->ChercherPt(&p, drawing, &found, &id, &index, RayonCalage());
  fBase->Unlock();
  drawing->ChangeOldGreen();
  XPoint3 origin;
  XVecteur3 normal;
  drawing->GetPlanTravail(origin, normal);
  // Command 32239 forces a vertical normal. Otherwise the current normal is kept and the plane
  // only shifts, parallel to itself.
  if (fCommand == 32239)
    normal = XVecteur3(0, 0, 1);
  drawing->SetPlanTravail(found, normal);
  Redessine(fDoc);
  return 0;
}

FoncChoixSensGreen::FoncChoixSensGreen()
{
  fCommand = 32018;
  fSnapMode = kSnapSurElement;
}

void FoncChoixSensGreen::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics != 1)
    return;
  XPoint2 a;
  GetPntP(&a, 1);
  Fleche(p, a, GetLastPntS().viewPoint);
}

std::int16_t FoncChoixSensGreen::Do()
{
  fNbClics = 0;
  XPoint2 a;
  XPoint2 b;
  GetPntP(&a, 1);
  GetPntP(&b, 2);
  // The redraw depends on the fMarqueOrigine preference, and is skipped when there are no
  // preferences.
  Oriente(a, b, gPref != nullptr && gPref->fMarqueOrigine != 0);
  return 0;
}

FoncGreen3Pt::FoncGreen3Pt()
{
  fCommand = 32014;
  fNbClicsMax = 3;
  // Undoes the base constructor's settings: the three points are separate presses, and Do turns
  // the release into a click after the third.
  fMouseUpIsClick = 0;
  fAcceptRepeat = 0;
  fSnapMode = kSnapSurElement;
}

// Uses fBase unchecked, so callers test it first.
XPoint3 FoncGreen3Pt::PointProche(const XPoint3& p)
{
  TDessin* drawing = GetDessin();
  XPoint3 q = p;
  XPoint3 found = p;
  std::uint32_t id = 0;
  std::int16_t index = 0;
  fBase->ChercherPt(&q, drawing, &found, &id, &index, RayonCalage());
  fBase->Unlock();
  return found;
}

void FoncGreen3Pt::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fDoc == nullptr)
    return;
  if (fNbClics == 3) {
    XPoint2 a;
    GetPntP(&a, 3);
    Fleche(p, a, GetLastPntS().viewPoint);
    return;
  }
  XPoint3 q = PointProche(p);
  drawing->DrawMarker(&q, 3, ColorFromClut(0));
}

std::int16_t FoncGreen3Pt::Do()
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fDoc == nullptr) {
    fNbClics = 0;
    return 0;
  }
  if (fNbClicsMax == 3) {
    XPoint3 q[3];
    for (std::uint32_t n = 1; n <= 3; ++n) {
      GetPnt3(&q[n - 1], n);
      // Same search as the marker drawn by Reticule, so the point taken is the one shown under the
      // cursor.
      q[n - 1] = PointProche(q[n - 1]);
    }
    XPoint3 origin;
    XVecteur3 normal;
    // Aligned points span no plane: the current one stays, and the drag still orients it.
    if (PlanTroisPoints(q[0], q[1], q[2], &origin, &normal))
      drawing->SetPlanTravail(origin, normal);
    fMouseUpIsClick = 1;
    fAcceptRepeat = 1;
    // With three clicks already counted, a limit of 4 makes the release of the third press the
    // click that orients the plane.
    fNbClicsMax = 4;
    return 0;
  }
  // Back to the three-point state set by the constructor, so the tool can start over.
  fNbClicsMax = 3;
  fMouseUpIsClick = 0;
  fAcceptRepeat = 0;
  fNbClics = 0;
  XPoint2 a;
  XPoint2 b;
  GetPntP(&a, 3);
  GetPntP(&b, 4);
  Oriente(a, b, true);
  return 0;
}
