// Modification records: replaying the edits of wall blocks, openings and segments, and the join geometry.
#include "database/Action.h"

#include "database/BaseDD.h"
#include "database/ElementEdits.h"
#include "database/Historique.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Start value in Param. If nothing replaces it, the NaN fails the finite tests of AsShort,
// AsOption and EditBlock, so a parameter they need is refused instead of being read as 0.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// A parameter used as a face, corner or end: truncated toward zero when it is a number the target
// type can hold; false (never converted) otherwise.
bool AsShort(double v, std::int16_t* out)
{
  // The bounds are one unit wider than the type because the value is truncated afterwards: 32767.9
  // becomes 32767 and -32768.9 becomes -32768. The test must come first, since converting an
  // out-of-range double is undefined behaviour.
  if (!std::isfinite(v) || v <= -32769.0 || v >= 32768.0)
    return false;
  *out = std::int16_t(std::trunc(v));
  return true;
}

bool AsOption(double v, std::uint8_t* out)
{
  // Same widening as in AsShort: -0.5 gives 0 and 255.9 gives 255, while -1.0 and 256.0 are
  // refused.
  if (!std::isfinite(v) || v <= -1.0 || v >= 256.0)
    return false;
  *out = std::uint8_t(std::trunc(v));
  return true;
}

double Param(Historique* h, std::uint32_t i)
{
  double v = kMissing;
  h->GetParam(&v, i);
  return v;
}


// The ends are written as a pair, so both are read first and the other one goes back as it was.
// Any end other than 0 means the second.
void SetEnd(ElementEdits* edits, ElemBase* segment, std::int16_t end, XPoint3 const& p)
{
  XPoint3 p1, p2;
  edits->GetSegmentEnds(segment, &p1, &p2);
  (end == 0 ? p1 : p2) = p;
  edits->SetSegmentEnds(segment, &p1, &p2);
}

}  // namespace

namespace joingeometry {

// Finds the point of line a nearest to line b, by cutting line a with the plane that holds line b
// and the common perpendicular n. With a = (0,0,0) along x and b = (5,0,3) along y, that plane is
// x = 5 and the result is (5,0,0), still on line a. Parallel lines make n zero and the plane
// empty, hence false.
bool PiedCommun(XPoint3 const& a, XVecteur3 const& da, XPoint3 const& b, XVecteur3 const& db, XPoint3* out)
{
  const XVecteur3 n = da ^ db;
  XPlan plane;
  plane.Init(b, db, n);
  if (plane.EstVide())
    return false;
  XDroite line;
  line.Init(a, da);
  XPoint3 meet;
  if (!line.Intersection(plane, meet) || !meet.IsCoherent())
    return false;
  *out = meet;
  return true;
}

// Finds where the line from q towards e crosses the circle, working in the plane that contains q,
// e and the direction n. `out` is written only when the answer is true.
bool SurArc(XPoint3 const& q, XPoint3 const& e, XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end,
            XVecteur3 const& n, XPoint3* out)
{
  // The whole circle through the three points.
  const XVecteur3 u = middle - start;
  const XVecteur3 v = end - start;
  const XVecteur3 w = u ^ v;
  const double ww = w * w;
  // Collinear or coincident points define no circle, and the centre formula below divides by ww.
  if (ww == 0.0)
    return false;
  // Circumcentre from the two chords leaving start. For (0,0), (1,1), (2,0): ww = 4, the numerator
  // is (8,0,0), divided by 8 it gives the centre (1,0) and so a radius of 1.
  const XPoint3 centre = start + ((v ^ w) * (u * u) + (w ^ u) * (v * v)) / (2.0 * ww);
  const double radius = (start - centre).Norme();
  // The line where the cutting plane meets the circle's plane, run in the direction of e.
  XPlan cut;
  cut.Init(q, e - q, n);
  XDroite line;
  line.Init(XPlan(centre, w), cut);
  if (cut.EstVide() || line.EstVide())
    return false;
  XVecteur3 dir = line.GetDir();
  // With dir running the way of e, `first` is the crossing met earlier in that direction and
  // `second` the later one; the choice below relies on this order.
  if (dir * (e - q) < 0.0)
    dir = -dir;
  dir.Normer(1.0);
  const XPoint3 foot = line.PlusProche(centre);
  const double h2 = radius * radius - (centre - foot) * (centre - foot);
  if (h2 < 0.0)
    return false;
  const double h = std::sqrt(h2);
  const XPoint3 first = foot - dir * h;
  const XPoint3 second = foot + dir * h;
  if (h == 0.0) {
    *out = first;
    return true;
  }
  // With e outside the circle, the crossing nearer to q wins.
  if ((e - centre).Norme() > radius + 1e-9) {
    *out = (second - q).Norme() < (first - q).Norme() ? second : first;
    return true;
  }
  // With e inside or on the circle, the first crossing counts only if it lies ahead of q and not
  // practically on it. For radius 5 about the origin, q = (-10,0) and e = (0,0) give (-5,0); q =
  // (0,0) and e = (3,0) have (-5,0) behind them and give (5,0).
  const XVecteur3 toFirst = first - q;
  *out = toFirst.EstDeMemeSens(e - q) && !toFirst.EstPresqueVide() ? first : second;
  return true;
}

}  // namespace joingeometry

// The caller's buffer must hold at least 7 characters, terminator included.
void Action::GetName(char* name)
{
  std::strcpy(name, "Action");
}

std::uint32_t Action::IAction(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother)
{
  std::uint32_t answer = IElemBase(base, param);
  // Parents are kept as identifiers, 0 meaning none, and are looked up again at each replay.
  fIDPere = father;
  fIDMere = mother;
  FlagOFF(elemflag::kOrdinary | elemflag::kDisplayable);
  return answer;
}

// JoinT only reads its mother and writes to the father alone; for that function the answer is 1
// without asking ElemBase.
std::int16_t Action::ClnAutorisationMere()
{
  Historique* h = nullptr;
  if (GetHistorique(&h) == 0 && h->GetNumFonction() == kJoinT)
    return 1;
  return ElemBase::ClnAutorisationMere();
}

// Chooses the edit from the function number stored in the history. A null history or an unlisted
// number gives -1 and touches nothing.
std::int16_t Action::ExecuteHisto(Historique* h)
{
  if (!h)
    return -1;
  switch (h->GetNumFonction()) {
  case kMoveFace:
  case kMoveFaceBy:
  case kForceWidth:
  case kForceWidthSym:
  case kMoveCorner:
  case kMoveFaceBy2:
  case kTurnFace:
  case kForceFaceAngle:
  case kForceFaceAngle0:
  case kTurnFaceToward:
  case kOpeningFace:
  case kOpeningFace1:
  case kOpeningFourFaces:
    return EditBlock(h);
  case kExtendSegment:
  case kMoveEnd:
  case kMoveSharedEnd:
    return EditSegment(h);
  case kJoinL:
    return JoinL(h);
  case kJoinT:
    return JoinT(h);
  default:
    return -1;
  }
}

// Checks every parameter the function needs before marking the father modified, so a record
// refused here leaves it untouched. After that the result is whatever the edit service answers.
std::int16_t Action::EditBlock(Historique* h)
{
  ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!father || !edits)
    return -1;
  const std::uint32_t f = h->GetNumFonction();
  XPoint3 p1, p2;
  h->GetPt(&p1, 1, fBase);
  h->GetPt(&p2, 2, fBase);
  double k2 = Param(h, 2), k3 = Param(h, 3);
  std::int16_t k1Short = 0, k2Short = 0;
  std::uint8_t option = 0;
  // The four-face edit works from the two points alone, so it does not require parameter 1.
  if (f != kOpeningFourFaces && !AsShort(Param(h, 1), &k1Short))
    return -1;
  const bool turns = f == kTurnFace || f == kForceFaceAngle || f == kForceFaceAngle0 || f == kTurnFaceToward;
  if (turns && !AsShort(k2, &k2Short))
    return -1;
  if (f == kOpeningFace && !AsOption(k2, &option))
    return -1;
  // Only these functions use the parameters as real numbers; for the others a missing value is no
  // reason to refuse. kTurnFaceToward takes a point in place of parameter 3.
  const bool usesK2 = f == kMoveFaceBy || f == kMoveFaceBy2 || f == kForceWidth || f == kForceWidthSym;
  const bool usesK3 = f == kTurnFace || f == kForceFaceAngle || f == kForceFaceAngle0;
  if ((usesK2 && !std::isfinite(k2)) || (usesK3 && !std::isfinite(k3)))
    return -1;
  father->Modified();
  switch (f) {
  case kMoveFace:
    return edits->Elargir(father, &p1, 0.0, k1Short, 0);
  case kMoveFaceBy:
  case kMoveFaceBy2:
    return edits->Elargir(father, &p1, k2, k1Short, 0);
  case kForceWidth:
    return edits->ForceLargeur(father, k2, k1Short);
  case kForceWidthSym:
    return edits->ForceLargeurSym(father, k2, k1Short);
  case kMoveCorner:
    return edits->ChangeCoin(father, &p1, k1Short);
  case kTurnFace:
    return edits->RotFace(father, &k3, k1Short, k2Short);
  case kForceFaceAngle:
  case kForceFaceAngle0:
    return edits->ForceFaceAng(father, &k3, k1Short, k2Short, f == kForceFaceAngle ? 1 : 0);
  case kTurnFaceToward:
    return edits->RotFace(father, &p1, k1Short, k2Short);
  case kOpeningFace:
    return edits->Elargir(father, &p1, 0.0, k1Short, option);
  case kOpeningFace1:
    return edits->Elargir(father, &p1, 0.0, k1Short, 1);
  default:
    return edits->Dep4Faces(father, &p1, &p2);
  }
}

std::int16_t Action::EditSegment(Historique* h)
{
  ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!father || !edits)
    return -1;
  const std::uint32_t f = h->GetNumFonction();
  XPoint3 p1;
  h->GetPt(&p1, 1, fBase);
  const double k1 = Param(h, 1);
  if (f == kMoveSharedEnd) {
    XPoint3 first, second;
    edits->GetSegmentEnds(father, &first, &second);
    // The old position is held by value, so it stays the reference while the loop rewrites
    // segments.
    const XPoint3 oldPt = k1 == 0.0 ? first : second;
    const XPoint3 newPt = p1;
    for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id) {
      ElemBase* e = fBase->GetElem(id);
      if (!e || e->GetType() != elemtype::kSegment3)
        continue;
      XPoint3 a, b;
      edits->GetSegmentEnds(e, &a, &b);
      // At most one end of a segment moves, so a segment with both ends close to the old point is
      // not collapsed onto the new one.
      if (a.EstProcheDe(oldPt))
        a = newPt;
      else if (b.EstProcheDe(oldPt))
        b = newPt;
      edits->SetSegmentEnds(e, &a, &b);
      e->Modified();
    }
    return 0;
  }
  // The edit is made on a copy that goes back only once the segment proves coherent; a refusal
  // leaves the father as it was.
  ElemRecordCopy copy(father);
  if (f == kMoveEnd) {
    SetEnd(edits, copy.Get(), k1 == 0.0 ? 0 : 1, p1);
  } else {
    std::int16_t end = 0;
    if (!AsShort(k1, &end))
      return -1;
    edits->Allonger(copy.Get(), p1, end);
  }
  if (!edits->IsCoherentSegment(copy.Get()))
    return -1;
  copy.CopyBackTo(father);
  father->Modified();
  return 0;
}

// Extends or trims two segments to their meeting point. With a from (0,0,0) to (4,0,0), b from
// (6,1,0) to (6,5,0), endA 1 and endB 0, both chosen ends go to (6,0,0).
std::int16_t Action::JoinL(Historique* h)
{
  ElemBase* a = fIDPere ? Element(fIDPere) : nullptr;
  ElemBase* b = fIDMere ? Element(fIDMere) : nullptr;
  ElementEdits* edits = ElementEditsRegistration::Get();
  std::int16_t endA = 0, endB = 0;
  if (!a || !b || !edits || !AsShort(Param(h, 1), &endA) || !AsShort(Param(h, 2), &endB))
    return -1;
  ElemRecordCopy copyA(a), copyB(b);
  XPoint3 a1, a2, b1, b2;
  edits->GetSegmentEnds(copyA.Get(), &a1, &a2);
  edits->GetSegmentEnds(copyB.Get(), &b1, &b2);
  const XVecteur3 dA = edits->GetDir(copyA.Get());
  const XVecteur3 dB = edits->GetDir(copyB.Get());
  XPoint3 iA, iB;
  // Both feet are computed before either end moves. For lines that pass without touching, iA and
  // iB differ and each segment stays on its own line.
  if (!joingeometry::PiedCommun(a1, dA, b1, dB, &iA) || !joingeometry::PiedCommun(b1, dB, a1, dA, &iB))
    return -1;
  SetEnd(edits, copyA.Get(), endA == 0 ? 0 : 1, iA);
  SetEnd(edits, copyB.Get(), endB == 0 ? 0 : 1, iB);
  // Both copies must pass before either is written back, otherwise one segment could move without
  // its partner.
  if (!edits->IsCoherentSegment(copyA.Get()) || !edits->IsCoherentSegment(copyB.Get()))
    return -1;
  copyA.CopyBackTo(a);
  copyB.CopyBackTo(b);
  a->Modified();
  b->Modified();
  return 0;
}

std::int16_t Action::JoinT(Historique* h)
{
  ElemBase* a = fIDPere ? Element(fIDPere) : nullptr;
  ElemBase* target = fIDMere ? Element(fIDMere) : nullptr;
  ElementEdits* edits = ElementEditsRegistration::Get();
  std::int16_t e = 0;
  if (!a || !target || !edits || !AsShort(Param(h, 1), &e))
    return -1;
  const std::int16_t moving = e == 0 ? 0 : 1;
  ElemRecordCopy copy(a);
  const std::uint32_t kind = target->GetType();
  if (kind == elemtype::kSegment3) {
    XPoint3 a1, a2, m1, m2, meet;
    edits->GetSegmentEnds(copy.Get(), &a1, &a2);
    edits->GetSegmentEnds(target, &m1, &m2);
    // A segment parallel to the target never meets it: refused rather than kept as a junction
    // that moves nothing.
    if (!joingeometry::PiedCommun(a1, edits->GetDir(copy.Get()), m1, edits->GetDir(target), &meet))
      return -1;
    SetEnd(edits, copy.Get(), moving, meet);
  }
  XPoint3 p1, p2;
  edits->GetSegmentEnds(copy.Get(), &p1, &p2);
  // q is the end that stays and fixes the direction; `end` is the one to be replaced.
  const XPoint3 q = moving == 0 ? p2 : p1;
  const XPoint3 end = moving == 0 ? p1 : p2;
  if (kind == elemtype::kBloc) {
    double t[20];
    XPoint3 from = q, to = end;
    const std::int32_t n = edits->FInterDroite(target, from, to, t, 20);
    if (n <= 0)
      return -1;
    XVecteur3 dir = end - q;
    dir.Normer(1.0);
    // dir has length 1, so the values in t serve as distances from q. The crossing nearest to q is
    // kept: for 7, 4 and -9 that is 4.
    XPoint3 best = q + dir * t[0];
    // The count is capped at the size of t, so a larger n cannot read past the array.
    for (std::int32_t i = 1; i < std::min<std::int32_t>(n, 20); ++i)
      if (XPoint3 c = q + dir * t[i]; (c - q).Norme() < (best - q).Norme())
        best = c;
    SetEnd(edits, copy.Get(), moving, best);
  } else if (kind == elemtype::kCercle) {
    XPlan plane;
    target->GetPlan(plane, 0);
    // SurArc cuts the circle's plane even for a segment lying outside it, so both ends must be
    // nearly in the target's plane first.
    if (!plane.ContientPresque(q) || !plane.ContientPresque(end))
      return -1;
    XPoint3 start, finish, middle, found;
    edits->GetArcPoints(target, &start, &finish, &middle);
    if (!joingeometry::SurArc(q, end, start, middle, finish, target->GetNormal(0), &found))
      return -1;
    SetEnd(edits, copy.Get(), moving, found);
  }
  if (!edits->IsCoherentSegment(copy.Get()))
    return -1;
  copy.CopyBackTo(a);
  a->Modified();
  return 0;
}
