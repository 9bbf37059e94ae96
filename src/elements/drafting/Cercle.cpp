// The arc and circle element: record, geometry, box, queries, explosion, transform and history replay.
#include "elements/drafting/Cercle.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Constructions.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Shared by IsCoherent, which bounds the stored coordinates with it, and by the tangent
// construction, which refuses a larger radius.
constexpr double kLimiteCoordonnee = 1e20;

// The history's readers: each ORs its code into code and leaves its target as it was on failure.
XPoint3 Pt(Historique* h, std::uint32_t i, BaseDD* base, std::int16_t& code)
{
  XPoint3 p;
  // Codes are ORed so that a later successful read cannot hide an earlier failure; FCreaCercle
  // reads on and reports the sum at the end.
  code = std::int16_t(code | h->GetPt(&p, i, base));
  return p;
}

XVecteur3 Vec(Historique* h, std::uint32_t i, BaseDD* base, std::int16_t& code)
{
  XVecteur3 v;
  code = std::int16_t(code | h->GetVec(&v, i, base));
  return v;
}

double Param(Historique* h, std::uint32_t i, std::int16_t& code)
{
  double v = 0.0;
  code = std::int16_t(code | h->GetParam(&v, i));
  return v;
}

// The in-plane axes of the frame of commands 1300, 1308 and 1311, both of length R.
void Repere(XVecteur3 const& N, double R, XVecteur3& u, XVecteur3& v)
{
  // Z ^ N is horizontal, which makes v the steepest direction in the plane: N = (1, 0, 0) gives u
  // along Y and v along Z. When N is vertical that product is null, so Y takes over: N = (0, 0, 1)
  // gives u along X and v along Y.
  u = XVecteur3(0.0, 0.0, 1.0) ^ N;
  if (u.Norme() == 0.0) {
    u = XVecteur3(0.0, 1.0, 0.0) ^ N;
    v = XVecteur3(0.0, 1.0, 0.0);
  } else {
    u.Normer(R);
    v = N ^ u;
  }
  u.Normer(R);
  v.Normer(R);
}

XPoint3 PointAngle(XPoint3 const& O, XVecteur3 const& u, XVecteur3 const& v, double degrees)
{
  // Because u and v already have length R, 0 degrees falls on O + u and 90 degrees on O + v.
  const double t = degrees * kPi / 180.0;
  return O + u * std::cos(t) + v * std::sin(t);
}

// The point of the circle of centre O through O + w a quarter turn clockwise about N from it.
XPoint3 QuartDeTour(XPoint3 const& O, XVecteur3 const& N, XVecteur3 const& w)
{
  // N ^ w is w turned a quarter counterclockwise, hence the subtraction. With N = (0, 0, 1) and w
  // = (2, 0, 0), p is (0, 2, 0) and the answer O + (0, -2, 0). Normer restores the length of w, so
  // N need not be unit.
  XVecteur3 p = N ^ w;
  p.Normer(w.Norme());
  return O - p;
}

// Whether angle t, give or take whole turns, lies within [a1, a2].
bool DansIntervalle(double t, double a1, double a2)
{
  // GetParam's intervals may start or end a turn away from the range of Angle3Vec. For the
  // interval 100 to 260 degrees, the angle -170 is found at k = 1, as 190.
  for (int k = -2; k <= 2; ++k) {
    const double s = t + k * k2Pi;
    if (s >= a1 && s <= a2)
      return true;
  }
  return false;
}

void Elargir(XPoint3& min, XPoint3& max, XPoint3 const& p)
{
  // fmin and fmax pass over a NaN operand, so an undefined coordinate of p leaves the box as it
  // was.
  min = XPoint3(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
  max = XPoint3(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
}

}  // namespace

ElemBase* Cercle::ElementNomme(Historique* h, std::uint32_t i) const
{
  PntC point;
  // Id 0 stands for no element, so a free point answers null just as a failed read does; the
  // tangent commands test for that before using the element.
  if (h->GetPntC(&point, i) != 0 || point.GetId1() == 0)
    return nullptr;
  return Element(point.GetId1());
}

double Angle3Vec(XVecteur3 const& U, XVecteur3 const& V, XVecteur3 const& w)
{
  // c and s are the cosine and sine of the angle. Each branch divides by the larger of the two, so
  // no quotient comes near a division by zero; this needs unit vectors. The jump lies at 135
  // degrees: w = -0.8 U + 0.6 V, at 143.13 degrees, takes the second branch and answers -36.87 -
  // 180 = -216.87 degrees.
  const double c = w * U;
  const double s = w * V;
  if (c > 0.707)
    return std::atan(s / c);
  if (c < -0.707)
    return std::atan(s / c) - kPi;
  if (s > 0.0)
    return std::atan(-c / s) + kPi / 2.0;
  return std::atan(-c / s) - kPi / 2.0;
}

std::uint32_t Cercle::ICercle(XPoint3* start, XPoint3* end, XPoint3* intermediate, BaseDD* base, ElemParam* param)
{
  std::uint32_t answer = IElemBase(base, param);
  // The points are kept as given, unmapped and without a coherence test. Mind the argument order:
  // start, end, intermediate.
  fDep = *start;
  fFin = *end;
  fInter = *intermediate;
  return answer;
}

XPoint3 Cercle::Mapped(XPoint3 p) const
{
  // An element outside a database has no mapping and answers its stored point.
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

void Cercle::GetName(char* name)
{
  std::strcpy(name, "Cercle");
}

XPoint3* Cercle::GetCentre(XPoint3* p) const
{
  // The answer of CentreCercle3Pt is not looked at, so p must hold the origin beforehand for the
  // case of aligned points.
  p->Init();
  const XPoint3 S = Mapped(fDep), E = Mapped(fFin), I = Mapped(fInter);
  CentreCercle3Pt(&S, &E, &I, p);
  return p;
}

XPoint3 Cercle::GetCentre() const
{
  XPoint3 centre;
  return *GetCentre(&centre);
}

double Cercle::GetRayon() const
{
  return Distance(GetCentre(), Mapped(fInter));
}

XVecteur3 Cercle::GetNormal(std::uint32_t) const
{
  const XPoint3 S = Mapped(fDep), E = Mapped(fFin), I = Mapped(fInter);
  // The order of the factors makes the arc run counterclockwise about the normal from start
  // through intermediate to end: (1, 0, 0), (0, 1, 0), (-1, 0, 0) give +Z. Aligned points have a
  // null product, which is why the box methods test the result for emptiness and for finite
  // values.
  XVecteur3 n = (I - S) ^ (E - I);
  n.Normer(1.0);
  return n;
}

void Cercle::GetPlan(XPlan& plane, std::uint32_t) const
{
  plane.Init(Mapped(fDep), Mapped(fFin), Mapped(fInter));
}

XPoint3 Cercle::GetPt(int i) const
{
  switch (i) {
  case kDebut:
    return Mapped(fDep);
  case kFin:
    return Mapped(fFin);
  default:
    return Mapped(fInter);
  }
}

std::int16_t Cercle::GetPt(XPoint3* p, std::uint32_t n) const
{
  // This numbering follows the path of the arc, with the intermediate point as 2, and differs from
  // the member order. CoinProche answers in the same numbers. Any other n leaves p untouched.
  switch (n) {
  case 0:
    GetCentre(p);
    return 0;
  case 1:
    *p = Mapped(fDep);
    return 0;
  case 2:
    *p = Mapped(fInter);
    return 0;
  case 3:
    *p = Mapped(fFin);
    return 0;
  default:
    return -1;
  }
}

bool Cercle::IsCoherent() const
{
  // The test is a negated inclusion, so NaN, which fails both comparisons, is refused along with
  // values that are too large.
  const auto inRange = [](XPoint3 const& p) {
    for (double c : {p.x, p.y, p.z})
      if (!(c >= -kLimiteCoordonnee && c <= kLimiteCoordonnee))
        return false;
    return true;
  };
  return inRange(fDep) && inRange(fFin) && inRange(fInter) && fFin != fInter && fDep != fInter;
}

void Cercle::GetParam(double& a1, double& a2, double& step, std::uint32_t& n, XPoint3& centre, XVecteur3& U,
                      XVecteur3& V) const
{
  const XVecteur3 N = GetNormal(0);
  // The radius as GetRayon gives it, from the centre found once.
  GetCentre(&centre);
  const double R = Distance(centre, Mapped(fInter));
  // The angles are taken while U and V are still unit, as Angle3Vec requires; stretching them to R
  // comes after, so that centre + U cos t + V sin t lies on the circle.
  XPlan(centre, N).GetVecDir(U, V);
  const auto angle = [&](XPoint3 const& p) {
    XVecteur3 w = p - centre;
    w.Normer(1.0);
    return Angle3Vec(U, V, w);
  };
  const double aS = angle(Mapped(fDep)), aI = angle(Mapped(fInter)), aE = angle(Mapped(fFin));
  U.Normer(R);
  V.Normer(R);
  // Two equal angles leave no order to read, so the end angles are used as they stand.
  if (aS == aI || aS == aE || aI == aE) {
    a1 = aS;
    a2 = aE;
  } else if (aS < aI && aI < aE) {
    // This and the cases below choose the interval between the two ends that contains the
    // intermediate angle, adding or removing a whole turn from one end when the arc crosses the
    // jump of Angle3Vec. The lower bound may be either the start or the end of the arc.
    a1 = aS;
    a2 = aE;
  } else if (aS < aE && aE < aI) {
    // With start 0, end 90 and intermediate 120 degrees, the arc goes from 90 through 120 to 360.
    a1 = aE;
    a2 = aS + k2Pi;
  } else if (aE < aS && aS < aI) {
    a1 = aS;
    a2 = aE + k2Pi;
  } else if (aI < aS && aS < aE) {
    // With intermediate -90, start 0 and end 90 degrees, the arc goes from -270 through -90 to 0.
    a1 = aE - k2Pi;
    a2 = aS;
  } else if (aI < aE && aE < aS) {
    a1 = aS - k2Pi;
    a2 = aE;
  } else {
    a1 = aE;
    a2 = aS;
  }
  // n is at least 1, so the division below stays defined even for an empty interval.
  n = NombrePas(a2 - a1);
  step = (a2 - a1) / double(n);
}

std::uint32_t Cercle::NombrePas(double angle)
{
  // A quarter turn gives 9 steps; 4 degrees rounds to 0 and is raised to 1, as is an angle that is
  // not finite. The cap at 1e9 keeps the conversion to 32 bits in range.
  const double steps = std::rint(angle / kPas);
  // Past the test, steps is a number: a comparison bounds it, where fmin takes a call.
  return std::isfinite(steps) && steps >= 1.0 ? std::uint32_t(steps < 1e9 ? steps : 1e9) : 1u;
}

std::int16_t Cercle::Read(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Read(file);
  // On disk the intermediate point comes second, unlike in the members. Everything goes through
  // locals, so a failed read leaves the arc's own fields as they were.
  XPoint3 points[3];
  std::int32_t reserve = 0;
  err |= file->Read(points, 3);
  err |= file->Read(&reserve);
  if (err == 0) {
    fDep = points[0];
    fInter = points[1];
    fFin = points[2];
    fReserve = reserve;
  }
  return err;
}

std::int16_t Cercle::Write(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Write(file);
  // The stored points are written, not the mapped ones, so the database's mapping does not get
  // into the file. The order must stay that of Read.
  const XPoint3 points[3] = {fDep, fInter, fFin};
  err |= file->Write(points, 3);
  err |= file->Write(&fReserve);
  return err;
}

void Cercle::DoNeedDiskSpace(std::int32_t& total)
{
  ElementTEB::DoNeedDiskSpace(total);
  // The 76 bytes are three points of 24 and the 4-byte reserve; a field added to Write must be
  // counted here too.
  total += kOwnDiskSize;
}

void Cercle::GetVElemParam(ElemParam* param)
{
  auto* own = static_cast<CercleParam*>(param);
  own->fLineType.Set(std::int16_t(GetTexture()));
  own->fThickness.Set(std::int16_t(GetEpaisseur()));
  own->fRadius.Set(GetRayon());
  own->fColour.Set(GetCouleur(1));
  GetElemParam(param);
}

std::int32_t Cercle::DoExplosion(ProcAction& p) const
{
  // The pen goes first because the arc that follows is to be drawn with it.
  p.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(p.GetOwnColours() ? 1 : 0), GetPattern());
  const XPoint3 S = Mapped(fDep), E = Mapped(fFin), I = Mapped(fInter);
  if (EstPlein())
    p.ActionCer(S, E, I);
  else
    p.ActionArc(S, E, I);
  return 0;
}

void Cercle::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  PrepareTrace(d);
  d->DrawCercle(*this);
}

std::int32_t Cercle::CoupeGreen(TDessin* d)
{
  // Answers whether the circle meets the slab between two planes set one unit on either side of
  // the working plane. Without a registered drawing service the answer is 0.
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return 0;
  PCercle circle;
  circle.InitArc(Mapped(fDep), Mapped(fFin), Mapped(fInter));
  if (EstPlein())
    circle.SetEntier();
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  drawing->GetPlanTravail(d, origin, normal);
  std::int32_t sides[2] = {};
  for (int k = 0; k < 2; ++k) {
    XPlan plane(origin, normal);
    plane.Ecarter(k == 0 ? 1.0 : -1.0);
    // A centre at least a radius away means the plane cannot cross the circle, so the side of the
    // centre holds for all of it; nearer, the exact cut decides.
    if (plane.Distance(circle.GetCentre()) >= circle.GetRayon()) {
      sides[k] = plane.Voir(circle.GetCentre());
    } else {
      CoupSegE cut;
      circle.Coupe(plane, cut);
      sides[k] = cut.VisibleGlobal();
    }
  }
  // An arc lying wholly between the planes is on opposite sides of them, so its two codes differ.
  // Equal codes other than kPA mean it is entirely beyond one plane, outside the slab.
  return sides[0] == kPA || sides[1] == kPA || sides[0] != sides[1] ? 1 : 0;
}

bool Cercle::IsIn(EqListe* regions)
{
  EqPers* first = regions ? regions->GetFirst() : nullptr;
  if (!first)
    return false;
  // The test is made on the bounding box, and against the first region of the list alone.
  XPoint3 min, max;
  GetEncombrement(&min, &max);
  Envelope box;
  box.InitMinMax(min, max);
  return first->ExactVoir(box) == kCA;
}

std::int16_t Cercle::CalculEncombrement() const
{
  const XPoint3 S = Mapped(fDep), E = Mapped(fFin), I = Mapped(fInter);
  const XVecteur3 n = GetNormal(0);
  XPoint3 min = S, max = S;
  Elargir(min, max, E);
  if (n.EstVide() || !std::isfinite(n.x + n.y + n.z)) {
    // Aligned points have no circle: the box of the points themselves.
    Elargir(min, max, I);
    SetEncombrement(&min, &max);
    return 1;
  }
  double a1 = 0, a2 = 0, step = 0;
  std::uint32_t steps = 0;
  XPoint3 O;
  XVecteur3 U, V;
  GetParam(a1, a2, step, steps, O, U, V);
  const double R = GetRayon();
  // The circle's extreme points along each axis: the axis's part in the plane, made of length R.
  const XVecteur3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (XVecteur3 const& e : axes) {
    // Since n is unit, t is the part of the axis lying in the plane. An axis along the normal has
    // none and is skipped: in a horizontal circle Z adds nothing, as the ends already give its
    // height.
    XVecteur3 t = e - n * (e * n);
    if (t.Norme() < 1e-12)
      continue;
    t.Normer(R);
    for (XVecteur3 const& w : {t, -t}) {
      // Angle3Vec needs unit vectors while U, V and w have length R, so it gets unit copies. A
      // quarter arc from (1, 0) to (0, 1) about the origin keeps neither -X nor -Y, and its box
      // stays 0 to 1 on both axes.
      XVecteur3 unit = w;
      unit.Normer(1.0);
      XVecteur3 u = U, v = V;
      u.Normer(1.0);
      v.Normer(1.0);
      if (EstPlein() || DansIntervalle(Angle3Vec(u, v, unit), a1, a2))
        Elargir(min, max, O + w);
    }
  }
  SetEncombrement(&min, &max);
  return 1;
}

std::int16_t Cercle::GetEncombrementDistance(XPoint3* min, XPoint3* max) const
{
  const XVecteur3 n = GetNormal(0);
  const double R = GetRayon();
  // GetEncombrement stands last because it fills min and max, which the steps below then widen.
  if (n.EstVide() || !std::isfinite(n.x + n.y + n.z) || !std::isfinite(R) || GetEncombrement(min, max) == 0)
    return 0;
  // Along each axis the circle reaches R times the sine of the axis's angle to the normal.
  XVecteur3 unit = n;
  unit.Normer(1.0);
  const XPoint3 O = GetCentre();
  const double c[3] = {unit.x, unit.y, unit.z};
  double half[3];
  // For R = 5 and the normal (0.6, 0, 0.8) the half sizes are 4, 5 and 3. The max with 0 guards
  // the square root against a rounding just below zero.
  for (int k = 0; k < 3; ++k)
    half[k] = std::fabs(R) * std::sqrt(std::max(0.0, 1.0 - c[k] * c[k]));
  Elargir(*min, *max, O - XVecteur3(half[0], half[1], half[2]));
  Elargir(*min, *max, O + XVecteur3(half[0], half[1], half[2]));
  return 1;
}

std::int16_t Cercle::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Modified();
  Historique* h = nullptr;
  // With a history, and unless mode is 1, the matrix goes to the history alone and this method
  // leaves the stored points as they are; moving both would apply it twice once the commands are
  // replayed.
  if (mode != 1 && GetHistorique(&h) == 0) {
    h->Modifier(m);
    return 1;
  }
  // Transforming the three points is enough, and the element remains circular even under an uneven
  // scale.
  XPoint3 points[3] = {fDep, fFin, fInter};
  m->Transforme(points, 3);
  fDep = points[0];
  fFin = points[1];
  fInter = points[2];
  return 1;
}

XPoint3* Cercle::PointProche(XPoint3* p)
{
  const XPoint3 O = GetCentre();
  const XVecteur3 N = GetNormal(0);
  const double R = GetRayon();
  XVecteur3 v = XPlan(O, N).Projette(*p) - O;
  // A point on the circle's axis is equally far from the whole circle, so the start point is
  // chosen. The answer may lie outside the arc, since its ends are not considered.
  if (v.EstVide())
    v = Mapped(fDep) - O;
  v.Normer(R);
  *p = O + v;
  return p;
}

double Cercle::DistPtElem(XPoint3* p)
{
  const XPoint3 O = GetCentre();
  const XVecteur3 N = GetNormal(0);
  const XVecteur3 w = *p - O;
  // u is the in-plane part of w, brought to the radius. With N = Z, R = 5 and w = (9, 0, 3), u is
  // (5, 0, 0) and w - u = (4, 0, 3), giving a distance of 5. The second candidate is the opposite
  // point of the circle.
  XVecteur3 u = (N ^ w) ^ N;
  u.Normer(GetRayon());
  return std::fmin((w + u).Norme(), (w - u).Norme());
}

std::int32_t Cercle::CoinProche(XPoint3* p)
{
  std::int32_t best = 0;
  double bestDistance = 134217727.0;
  for (std::uint32_t i = 1; i <= 3; ++i) {
    XPoint3 q;
    GetPt(&q, i);
    const double d = Distance(*p, q);
    // The strict comparison keeps the first point on a tie; 0 is answered when no point is nearer
    // than the starting bound.
    if (d < bestDistance) {
      bestDistance = d;
      best = std::int32_t(i);
    }
  }
  return best;
}

XVecteur3 Cercle::VecteurNormal(XVecteur3, XPoint3* p)
{
  // PointProche overwrites its argument, so it works on a copy. The answer is the radius vector,
  // pointing outwards, with the length of the radius.
  XPoint3 q = *p;
  return *PointProche(&q) - GetCentre();
}

Historique* Cercle::GetHistoriquePos()
{
  // The history begins right behind the fixed record, so its place moves with the size of the
  // class.
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Cercle));
}

std::int16_t Cercle::ExecuteHisto(Historique* h)
{
  const std::uint32_t command = h->GetNumFonction();
  if (command < kPremiereCommande || command > kDerniereCommande)
    return -1;
  return FCreaCercle(h);
}

std::int16_t Cercle::FCreaCercle(Historique* h)
{
  Modified();
  const std::uint32_t command = h->GetNumFonction();
  std::int16_t code = 0;
  switch (command) {
  case 1300:
  case 1308:
  case 1311: {
    const XVecteur3 N = Vec(h, 1, fBase, code);
    const XPoint3 O = Pt(h, 2, fBase, code);
    double R = 0.0, t1 = -90.0, t2 = 90.0;
    // Failures on the angles are collected apart and do not fail the command. An angle that cannot
    // be read counts as 0, so when both are missing they are equal and the circle is whole.
    std::int16_t angles = 0;
    if (command == 1311) {
      R = Distance(Pt(h, 3, fBase, code), O);
      t1 = Param(h, 1, angles);
      t2 = Param(h, 2, angles);
    } else {
      R = Param(h, 1, code);
      if (command == 1308) {
        t1 = Param(h, 2, angles);
        t2 = Param(h, 3, angles);
      }
    }
    XVecteur3 u, v;
    Repere(N, R, u, v);
    // Equal angles, or angles 360 degrees apart, would put start and end on the same point. The
    // fixed -90 and 90 keep three distinct points, from which the circle can be found again.
    const bool plein = command == 1300 || t1 == t2 || std::fabs(t1 - t2) == 360.0;
    if (plein) {
      t1 = -90.0;
      t2 = 90.0;
    }
    fDep = PointAngle(O, u, v, t1);
    // The middle is that of the numbers: 350 to 370 passes through 360, while 350 to 10 passes
    // through 180.
    fInter = PointAngle(O, u, v, (t1 + t2) / 2.0);
    fFin = PointAngle(O, u, v, t2);
    SetFlag(kCerclePlein, plein);
    break;
  }
  case 1301: {
    const XVecteur3 N = Vec(h, 1, fBase, code);
    fDep = Pt(h, 2, fBase, code);
    fFin = Pt(h, 3, fBase, code);
    // The two points are the ends of a diameter, so their middle is the centre.
    const XPoint3 M = Milieu(fDep, fFin);
    fInter = QuartDeTour(M, N, fDep - M);
    FlagON(kCerclePlein);
    break;
  }
  case 1302:
  case 1307:
    fDep = Pt(h, 1, fBase, code);
    fInter = Pt(h, 2, fBase, code);
    fFin = Pt(h, 3, fBase, code);
    SetFlag(kCerclePlein, command == 1302);
    break;
  case 1303:
  case 1306: {
    const XVecteur3 N = Vec(h, 1, fBase, code);
    const XPoint3 O = Pt(h, 2, fBase, code);
    fDep = Pt(h, 3, fBase, code);
    // One point on the circle is given; the end is set diametrically opposite, and the quarter
    // turn between them supplies the third point.
    fFin = O - (fDep - O);
    fInter = QuartDeTour(O, N, fDep - O);
    FlagON(kCerclePlein);
    break;
  }
  case 1304:
  case 1309: {
    const XVecteur3 N = Vec(h, 1, fBase, code);
    if (TangentAUnElement(h, N, code) != 0)
      return -1;
    SetFlag(kCerclePlein, command == 1304);
    break;
  }
  case 1305:
  case 1310:
    // TangentADeuxElements uses both elements without testing them, so they are checked here.
    if (!ElementNomme(h, 2) || !ElementNomme(h, 3))
      return -1;
    code = TangentADeuxElements(h, command);
    break;
  default:
    // Within the range ExecuteHisto lets through, 1312 and 1313 are what is left for this case.
    CentreDebutFin(h, command, code);
    break;
  }
  Modified();
  if (!IsCoherent())
    return -1;
  return code;
}

std::int16_t Cercle::TangentAUnElement(Historique* h, XVecteur3 const& N, std::int16_t& code)
{
  ElemBase* e = ElementNomme(h, 2);
  if (!e)
    return -1;
  fDep = Pt(h, 2, fBase, code);
  fFin = Pt(h, 3, fBase, code);
  // The start is moved onto the element before the normal is taken there. The centre lies on that
  // normal and, to be equally far from both ends, on the plane halving the chord. For the X axis
  // touched at (0, 0) and an end at (2, 2), the centre is (0, 2) and the radius 2.
  e->PointProche(&fDep);
  const XVecteur3 t = e->VecteurNormal(N, &fDep);
  XDroite tangent;
  tangent.Init(fDep, t);
  XPoint3 O;
  if (!tangent.Intersection(XPlan(Milieu(fDep, fFin), fDep - fFin), O))
    return -1;
  XVecteur3 a = fDep - O;
  const XVecteur3 b = fFin - O;
  const double R = b.Norme();
  // An end point almost on the tangent sends the centre towards infinity; the negated test also
  // refuses a radius that is NaN.
  if (!(R <= kLimiteCoordonnee))
    return -1;
  a.Normer(R);
  XVecteur3 m = a + b;
  // A click diametrically opposite the tangent point leaves no bisector: the intermediate point is
  // then a quarter turn from the tangent point.
  if (!(m.Norme() > R * 1e-9))
    m = N ^ a;
  m.Normer(R);
  fInter = O + m;
  return 0;
}

std::int16_t Cercle::TangentADeuxElements(Historique* h, std::uint32_t command)
{
  ElemBase* e2 = ElementNomme(h, 2);
  ElemBase* e3 = ElementNomme(h, 3);
  std::int16_t code = 0;
  fDep = Pt(h, 2, fBase, code);
  fFin = Pt(h, 3, fBase, code);
  fInter = Pt(h, 4, fBase, code);
  XPoint3 Q = fInter;
  // DistPtElem takes a pointer, so each call gets its own copy of the pick point. On a tie the
  // element of point 2 comes first.
  XPoint3 q2 = Q, q3 = Q;
  const bool secondFirst = e3->DistPtElem(&q3) < e2->DistPtElem(&q2);
  ElemBase* first = secondFirst ? e3 : e2;
  ElemBase* other = secondFirst ? e2 : e3;
  const std::uint32_t t1 = first->GetType(), t2 = other->GetType();
  using elemtype::kCercle;
  using elemtype::kSegment3;
  if (t1 == kSegment3 && t2 == kSegment3)
    code = TangSegSeg(Q, *static_cast<Segment3*>(first), *static_cast<Segment3*>(other));
  else if (t1 == kCercle && t2 == kSegment3)
    code = TangCerSeg(Q, *static_cast<Cercle*>(first), *static_cast<Segment3*>(other));
  else if (t1 == kSegment3 && t2 == kCercle)
    code = TangSegCer(Q, *static_cast<Segment3*>(first), *static_cast<Cercle*>(other));
  else if (t1 == kCercle && t2 == kCercle)
    code = TangCerCer(Q, *static_cast<Cercle*>(first), *static_cast<Cercle*>(other));
  if (command == 1310) {
    // Point 5 tells which side of the chord the arc is wanted on, and failing to read it does not
    // fail the command. A and B are the feet of the two points on the chord; if the points lie on
    // opposite sides, the intermediate point goes to the other end of its diameter.
    std::int16_t ignored = 0;
    const XPoint3 P5 = Pt(h, 5, fBase, ignored);
    XDroite chord;
    chord.Init(fDep, fFin);
    const XPoint3 A = chord.PlusProche(fInter);
    const XPoint3 B = chord.PlusProche(P5);
    if (!(fInter - A).EstDeMemeSens(P5 - B)) {
      const XPoint3 O = GetCentre();
      fInter = O - (fInter - O);
    }
  }
  SetFlag(kCerclePlein, command == 1305);
  return code;
}

void Cercle::CentreDebutFin(Historique* h, std::uint32_t command, std::int16_t& code)
{
  const XPoint3 O = Pt(h, 1, fBase, code);
  fFin = Pt(h, 2, fBase, code);
  fDep = Pt(h, 3, fBase, code);
  const XVecteur3 N = Vec(h, 4, fBase, code);
  XVecteur3 a = fDep - O;
  XVecteur3 b = fFin - O;
  XVecteur3 m = a + b;
  if (command == 1313) {
    // Command 1313 gives the radius as a parameter and moves the start onto it; for 1312 the
    // distance from centre to start is the radius. In both cases the end is then pulled onto the
    // circle.
    a.Normer(Param(h, 1, code));
    fDep = O + a;
  }
  const double R = a.Norme();
  b.Normer(R);
  m.Normer(R);
  fFin = O + b;
  const XVecteur3 k = b ^ m;
  if (!k.EstVide()) {
    // The arc must run counterclockwise about N from start to end. With N = Z and start (1, 0), an
    // end at (0, 1) takes the bisector at 45 degrees; an end at (0, -1) makes k point along N, so
    // the opposite point at 135 degrees is taken.
    fInter = k.EstDeMemeSens(N) ? O - m : O + m;
  } else {
    // Opposite ends have no usable bisector; the point a quarter turn after the start lies on the
    // right half.
    XVecteur3 side = N ^ a;
    side.Normer(R);
    fInter = O + side;
  }
  FlagOFF(kCerclePlein);
}
