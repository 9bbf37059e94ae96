// The clip-frame tools of drawing references: every change of a frame is kept only when its four
// corners still form a sound quadrilateral.
#include "tools/FoncClip.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire2D.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/TMatrice4.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

namespace {

constexpr std::uint32_t kMasquePick = 0x87E2;
// Start value of the nearest-distance searches; if no distance is below it, index 0 is answered.
constexpr double kLoin = 2e20;

using Coins = XPoint3[4];

// The reference of that id when it is still one, the database locked; null when not.
Accessoire2D* ReferenceVivante(BaseDD* base, std::uint32_t id)
{
  if (base == nullptr || id == 0)
    return nullptr;
  return static_cast<Accessoire2D*>(ElementVivant(*base, id, elemtype::kAccessoire2D));
}

// Copies the corners out, so the caller can unlock the database before working on them.
bool LitCadre(const Accessoire2D& reference, Coins& corners)
{
  const ClipAccessoire2D* frame = reference.GetClipAccessoire2D();
  if (frame == nullptr)
    return false;
  for (std::uint32_t i = 0; i < 4; ++i)
    corners[i] = frame->GetPt(i);
  return true;
}

// Twice the frame's area vector: its sign tells which way round the corners go.
XVecteur3 Sens(const Coins& c)
{
  // Cross product of the diagonals: the square (0,0), (10,0), (10,10), (0,10) gives (10,10) ^
  // (-10,10), or 200 along z for an area of 100. Going round the other way gives -200.
  return (c[2] - c[0]) ^ (c[3] - c[1]);
}

void Copie(const Coins& from, Coins& to)
{
  for (int i = 0; i < 4; ++i)
    to[i] = from[i];
}

}  // namespace

bool CadreAcceptable(const XPoint3 (&before)[4], const XPoint3 (&after)[4])
{
  XPoint3 corners[4];
  Copie(after, corners);
  // A side shorter than a unit is a corner dropped onto its neighbour: the frame would be flat there.
  for (int i = 0; i < 4; ++i)
    if (!(Distance(after[i], after[(i + 1) % 4]) >= 1.0))
      return false;
  // A positive dot product means both frames turn the same way; a mirrored frame gives a negative
  // one and a frame without area gives zero, so both are refused.
  return IsCoherent(corners) && Sens(before) * Sens(after) > 0.0;
}

std::int32_t CoinProche(const XPoint3 (&corners)[4], const XPoint3& p)
{
  std::int32_t best = 0;
  double nearest = kLoin;
  for (std::int32_t i = 0; i < 4; ++i)
    if (const double d = Distance(corners[i], p); d < nearest) {
      nearest = d;
      best = i;
    }
  return best;
}

// Side i runs from corner i to corner i + 1, and side 3 back to corner 0. The distance is to the
// endless line through the side, so a point beyond its ends is measured the same way.
std::int32_t CoteProche(const XPoint3 (&corners)[4], const XPoint3& p)
{
  std::int32_t best = 0;
  double nearest = kLoin;
  for (std::int32_t i = 0; i < 4; ++i) {
    const XPoint3& a = corners[i];
    XVecteur3 along = corners[(i + 1) % 4] - a;
    XVecteur3 off = p - a;
    // For the side (0,0) to (10,0) and p at (4,3), the part along the side, 4, is removed and
    // (0,3) is left, a distance of 3. A side without length has no direction, so the distance to
    // its corner serves.
    if (along.Norme() > 0.0) {
      along.Normer(1.0);
      off = off - along * (off * along);
    }
    if (const double d = off.Norme(); d < nearest) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

void DeplaceCote(XPoint3 (&corners)[4], std::int32_t side, const XPoint3& p)
{
  // In C++ -1 % 4 is -1, so 4 is added and the remainder taken again: side -1 becomes 3.
  const std::int32_t i = ((side % 4) + 4) % 4;
  const std::int32_t j = (i + 1) % 4;
  XVecteur3 along = corners[j] - corners[i];
  if (along.Norme() == 0.0)
    return;
  along.Normer(1.0);
  // Each corner keeps its place along the side and takes p's across it: with the side (0,0) to
  // (10,0) and p at (4,3), the corners go to (0,3) and (10,3).
  for (std::int32_t k : {i, j})
    corners[k] = p + along * ((corners[k] - p) * along);
}

Accessoire2D* FoncClipBase::Reference(std::uint32_t id) const
{
  return ReferenceVivante(fBase, id);
}

std::uint32_t FoncClipBase::ChercheReference(const XPoint3& p) const
{
  return ChercheElement(p, kMasquePick, Acc2DSeul);
}

bool FoncClipBase::ChoisitSousPointeur(const XPoint3& p, XPoint3 (&corners)[4])
{
  // With nothing under the pointer the earlier choice stays in fRef, so the pointer may leave the
  // reference without losing it.
  if (const std::uint32_t found = ChercheReference(p); found != 0)
    fRef = found;
  Accessoire2D* reference = Reference(fRef);
  if (reference == nullptr)
    return false;
  const bool framed = LitCadre(*reference, corners);
  fBase->Unlock();
  return framed;
}

bool FoncClipBase::CadreChoisi(XPoint3 (&corners)[4]) const
{
  Accessoire2D* reference = Reference(fRef);
  if (reference == nullptr)
    return false;
  const bool framed = LitCadre(*reference, corners);
  fBase->Unlock();
  return framed;
}

void FoncClipBase::TraceCadre(const XPoint3 (&corners)[4]) const
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  XPoint3 points[4];
  Copie(corners, points);
  drawing->StartPath();
  drawing->DrawPLine(points, 4, 1);
  drawing->EndPath();
}

std::int16_t FoncClipBase::ChangeCadre(std::uint32_t id, const XPoint3 (&corners)[4])
{
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  // Looked up after ReserveData, so no pointer from before the reservation is used.
  Accessoire2D* reference = Reference(id);
  if (reference == nullptr)
    return -1;
  // Erased while the old frame still applies, then redrawn once the new corners and extent are in;
  // the other order would erase with the wrong outline.
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    reference->EffaceUneFamille(drawing);
  // The flag goes on before the frame is fetched, since GetClipAccessoire2D can answer null for a
  // reference without a frame and its result is used at once.
  reference->FlagON(AccessoireTrace::kClipPolygone);
  reference->GetClipAccessoire2D()->IClipAccessoire2D(4, corners);
  reference->Modified();
  reference->CalculEncombrement();
  if (drawing != nullptr)
    reference->TraceUneFamille(drawing);
  fBase->Unlock();
  return 0;
}

FoncClipDrag::FoncClipDrag(std::uint32_t command) : FoncClipBase(command)
{
  fNbClicsMax = 2;
  // The press is the first click and the release the second, so a single drag runs through Do1 and
  // then Do.
  fMouseUpIsClick = 1;
}

void FoncClipDrag::Reticule(XPoint3& p)
{
  XPoint3 corners[4];
  if (fNbClics == 0) {
    FonctionT::Reticule(p);
    if (ChoisitSousPointeur(p, corners)) {
      // Repeated on each move before the press, so the corner, side or mode last found is the one
      // the whole drag keeps.
      Attrape(corners, p);
      TraceCadre(corners);
    }
    return;
  }
  if (!CadreChoisi(corners))
    return;
  XPoint3 press;
  GetPnt3(&press, 1);
  XPoint3 moved[4];
  // Each move starts again from the stored corners, so successive shifts do not add up.
  Copie(corners, moved);
  Deplace(moved, press, p);
  TraceDrag(corners, moved);
}

void FoncClipDrag::TraceDrag(const XPoint3 (&corners)[4], const XPoint3 (&moved)[4]) const
{
  // The same test as in Do: while the drag would be refused, the unchanged frame is shown.
  TraceCadre(CadreAcceptable(corners, moved) ? moved : corners);
}

std::int16_t FoncClipDrag::Do1()
{
  if (fRef != 0)
    return DoN(1);
  // No reference was chosen, so the press is forgotten and the release cannot complete a drag.
  fNbClics = 0;
  if (fDoc != nullptr)
    fDoc->AfficheMessage(GetKuvMessage(158));
  MessageSonore(0x40000);
  return 0;
}

std::int16_t FoncClipDrag::Do()
{
  fNbClics = 0;
  const std::uint32_t id = fRef;
  // Cleared before any return, so a refused drag leaves no choice behind for the next one.
  fRef = 0;
  XPoint3 corners[4];
  Accessoire2D* reference = Reference(id);
  if (reference == nullptr)
    return -1;
  const bool framed = LitCadre(*reference, corners);
  fBase->Unlock();
  if (!framed)
    return -1;
  XPoint3 press, release;
  GetPnt3(&press, 1);
  GetPnt3(&release, 2);
  XPoint3 moved[4];
  Copie(corners, moved);
  Deplace(moved, press, release);
  // A drag that would cross, fold, flatten or turn the frame inside out changes nothing.
  if (!CadreAcceptable(corners, moved))
    return -1;
  return ChangeCadre(id, moved);
}

FonctionAddClipAccessoire2D::FonctionAddClipAccessoire2D(std::uint32_t command) : FoncClipBase(command)
{
  fNbClicsMax = 3;
}

void FonctionAddClipAccessoire2D::Reticule(XPoint3& p)
{
  if (fNbClics < 2) {
    FonctionT::Reticule(p);
    return;
  }
  XPoint3 corner;
  GetPnt3(&corner, 2);
  XPoint3 corners[4];
  CoinsRectangle(corner, p, corners);
  TraceCadre(corners);
}

std::int16_t FonctionAddClipAccessoire2D::Do()
{
  fNbClics = 0;
  XPoint3 at, p2, p3;
  GetPnt3(&at, 1);
  GetPnt3(&p2, 2);
  GetPnt3(&p3, 3);
  const std::uint32_t id = ChercheReference(at);
  if (id == 0)
    return -1;
  // Tested before ChangeCadre, which writes the corners it is given without checking them.
  if (!ClipAccessoire2D::RectangleValable(p2, p3))
    return -1;
  XPoint3 corners[4];
  CoinsRectangle(p2, p3, corners);
  // The frame lives inside the reference's record: adding one replaces the corners in place.
  return ChangeCadre(id, corners);
}

FonctionMoveClipAccessoire2D::FonctionMoveClipAccessoire2D(std::uint32_t command) : FoncClipDrag(command) {}

void FonctionMoveClipAccessoire2D::Attrape(const XPoint3 (&corners)[4], const XPoint3& p)
{
  fCoin = CoinProche(corners, p);
  // The key is read up to the press and not after, so letting go of it in mid-drag does not change
  // the mode.
  fModeCoin = IsKuvOptionKeyDown() ? 1 : 0;
}

void FonctionMoveClipAccessoire2D::Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const
{
  if (fModeCoin != 0) {
    corners[fCoin & 3] = p;
    return;
  }
  const XVecteur3 shift = p - press;
  for (XPoint3& c : corners)
    c = c + shift;
}

void FonctionMoveClipAccessoire2D::TraceDrag(const XPoint3 (&corners)[4], const XPoint3 (&moved)[4]) const
{
  if (fModeCoin != 0) {
    FoncClipDrag::TraceDrag(corners, moved);
    return;
  }
  // A plain shift keeps the side lengths and the turning direction, so the moved frame is shown
  // without a test, along with the old one.
  TraceCadre(moved);
  TraceCadre(corners);
}

FonctionFitToClipAccessoire2D::FonctionFitToClipAccessoire2D(std::uint32_t command) : FoncClipBase(command)
{
  fNbClicsMax = 1;
}

void FonctionFitToClipAccessoire2D::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  XPoint3 corners[4];
  if (fNbClics == 0 && ChoisitSousPointeur(p, corners))
    TraceCadre(corners);
}

std::int16_t FonctionFitToClipAccessoire2D::Do()
{
  fNbClics = 0;
  const std::uint32_t id = fRef;
  fRef = 0;
  Accessoire2D* reference = Reference(id);
  if (reference == nullptr)
    return -1;
  const bool framed = reference->GetClipAccessoire2D() != nullptr;
  fBase->Unlock();
  if (!framed)
    return -1;
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  reference = Reference(id);
  if (reference == nullptr)
    return -1;
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    reference->EffaceUneFamille(drawing);
  // The result is held until the reference is redrawn and the database unlocked, so both happen
  // even when the fit reports an error.
  const std::int16_t fit = reference->FitToClip();
  reference->CalculEncombrement();
  if (drawing != nullptr)
    reference->TraceUneFamille(drawing);
  fBase->Unlock();
  return fit;
}

FonctionMoveInClipAccessoire2D::FonctionMoveInClipAccessoire2D(std::uint32_t command) : FoncPoseDrawingFit(command)
{
  fMouseUpIsClick = 0;
  fAcceptRepeat = 1;
}

std::int16_t FonctionMoveInClipAccessoire2D::Do0()
{
  switch (fNbClics) {
  case 1: return Do1();
  case 2: return Do2();
  default: return 0;
  }
}

std::int16_t FonctionMoveInClipAccessoire2D::Do1()
{
  DoN(1);
  fRef = 0;
  if (fBase == nullptr)
    return 0;
  // The element the click was attached to comes first, if it is a drawing reference; otherwise the
  // search goes by position.
  const std::uint32_t id = GetPntC(1).GetId1();
  if (ElemBase* e = id != 0 ? fBase->GetElem(id) : nullptr;
      e != nullptr && e->Is(kMasquePick) && e->GetType() == elemtype::kAccessoire2D)
    fRef = id;
  fBase->Unlock();
  if (fRef == 0) {
    XPoint3 p;
    GetPnt3(&p, 1);
    fRef = ChercheElement(p, kMasquePick, Acc2DSeul);
  }
  return 0;
}

void FonctionMoveInClipAccessoire2D::Reticule(XPoint3& p)
{
  // With no reference picked, the tool behaves as the placing tool it derives from; Do follows the
  // same split through PoseReference.
  if (fRef == 0) {
    FoncPoseDrawingFit::Reticule(p);
    return;
  }
  if (fNbClics != 1)
    return;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  XPoint3 press;
  GetPnt3(&press, 1);
  drawing->StartPath();
  drawing->DrawSeg(press, p, 1);
  drawing->EndPath();
}

std::int16_t FonctionMoveInClipAccessoire2D::Do()
{
  const bool doubleClick = gApplicationKuV != nullptr && gApplicationKuV->DoubleClick();
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  // A release where the press was is no move: the second click is taken back, and the next one
  // serves as the end point. A double click goes on, as it needs no distance.
  if (!doubleClick && p1 == p2) {
    --fNbClics;
    return 0;
  }
  fNbClics = 0;
  const std::uint32_t id = fRef;
  fRef = 0;
  if (id == 0) {
    PoseReference();
    return 0;
  }
  if (ReferenceVivante(fBase, id) == nullptr)
    return -1;
  fBase->Unlock();
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  Accessoire2D* reference = ReferenceVivante(fBase, id);
  if (reference == nullptr)
    return -1;
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    reference->EffaceUneFamille(drawing);
  if (doubleClick) {
    reference->Edit(fDoc);
    // Looked up again rather than trusting the pointer from before the edit; a null is accepted
    // and skips the redraw.
    reference = ReferenceVivante(fBase, id);
  } else {
    // The content moves while the frame stays where it is on the sheet.
    reference->FlagON(Accessoire2D::kClipFixe);
    TMatrice4 shift;
    // A drag from (10,20) to (15,18) shifts the content by (5,-2), with nothing along z.
    shift.InitTranslate(p2.x - p1.x, p2.y - p1.y, 0.0);
    reference->ModifierElem(&shift, 0);
    reference->FlagOFF(Accessoire2D::kClipFixe);
    reference->CalculEncombrement();
  }
  if (reference != nullptr && drawing != nullptr)
    reference->TraceUneFamille(drawing);
  fBase->Unlock();
  if (!doubleClick && fDoc != nullptr)
    if (TKuVView* view = fDoc->GetDrawingView())
      view->InvalidateAll();
  return 0;
}

FonctionMoveCoteClipAcc2::FonctionMoveCoteClipAcc2(std::uint32_t command) : FoncClipDrag(command) {}

void FonctionMoveCoteClipAcc2::Attrape(const XPoint3 (&corners)[4], const XPoint3& p)
{
  fCote = CoteProche(corners, p);
}

void FonctionMoveCoteClipAcc2::Deplace(XPoint3 (&corners)[4], const XPoint3&, const XPoint3& p) const
{
  // The press is not used: the side is made to pass through the pointer itself, wherever it was
  // taken.
  DeplaceCote(corners, fCote, p);
}

FonctionMoveCoinClipAcc2::FonctionMoveCoinClipAcc2(std::uint32_t command) : FoncClipDrag(command) {}

void FonctionMoveCoinClipAcc2::Attrape(const XPoint3 (&corners)[4], const XPoint3& p)
{
  fCoin = CoinProche(corners, p);
}

void FonctionMoveCoinClipAcc2::Deplace(XPoint3 (&corners)[4], const XPoint3&, const XPoint3& p) const
{
  // The mask keeps the index between 0 and 3, within the four corners.
  corners[fCoin & 3] = p;
}
