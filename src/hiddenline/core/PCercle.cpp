// The engine's circle: construction through three points and its crossing with a plane.
#include "hiddenline/core/PCercle.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

void RecordAnomaly(int32_t code, int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersCer", "PCercle");
}

}  // namespace

void PCercle::Init(XPoint3 const& centre, XVecteur3 const& normal, double radius)
{
  // Clears any arc limits first, so a circle given a new centre or radius is whole again.
  Init();
  centre_ = centre;
  normal_ = normal;
  radius_ = radius;
  XVecteur3 const ortho = normal.GetOrtho();
  // Both axes carry the radius in their length: GetPoint needs no scaling, and GetAngle divides by
  // their squared length to get a sine or cosine.
  vertical_ = ortho;
  vertical_.Normer(radius);
  horizontal_ = normal ^ ortho;
  horizontal_.Normer(radius);
}

void PCercle::InitArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  Init(start, end, middle);
  // Aligned points leave a circle without axes, on which every angle is 0; SetCoupe then finds
  // equal limits, records an anomaly and keeps the circle whole.
  SetCoupe(start, middle, end);
}

void PCercle::SetCoupe(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end)
{
  int32_t const ks = GetCoeff(start);
  int32_t const ke = GetCoeff(end);
  if (ks == ke) {
    RecordAnomaly(784, 340);
    kind_ = kEntier;
    return;
  }
  // The limits are sorted, so which one was the start is lost; middle alone tells which of the two
  // arcs is meant. From 350° to 10° through 0°, they become 10° and 350°, 0° falls outside them
  // and the kind is kDehors.
  start_ = std::min(ks, ke);
  end_ = std::max(ks, ke);
  int32_t const km = GetCoeff(middle);
  kind_ = start_ <= km && km <= end_ ? kDedans : kDehors;
}

int32_t PCercle::AngleToCoeff(double angle)
{
  double const k = angle * kPosE / kTurn;
  // The negated test also catches not-a-number; with the upper bound below, the cast receives only
  // values within range.
  if (!(k > 0.0))
    return 0;
  if (k >= kPosE)
    return kPosE;
  return static_cast<int32_t>(k);
}

double PCercle::GetAngle(XPoint3 const& p) const
{
  XPlan axisPlane;
  axisPlane.Init(centre_, horizontal_, normal_);
  // Measured on the nearest circle point: p itself may lie off the circle's plane, and its
  // sine would then shrink by its distance from that plane.
  XPoint3 const q = Projette(p);
  XVecteur3 const a = q - centre_;
  XVecteur3 const d = axisPlane.Projette(q) - centre_;
  XVecteur3 const e = a - d;
  double const h2 = horizontal_ * horizontal_;
  double const v2 = vertical_ * vertical_;
  if (!(h2 > 0.0) || !(v2 > 0.0))
    return 0.0;
  double const cosine = (d * horizontal_) / h2;
  // Rounding can push the ratio just past 1, where asin would answer not-a-number.
  double const sine = std::clamp((e * vertical_) / v2, -1.0, 1.0);
  if (std::isnan(sine) || std::isnan(cosine))
    return 0.0;
  // asin covers only the half turn from -90° to 90°, so the cosine's sign picks the other half. At
  // 210° the sine is -0.5, asin gives -30°, and the negative cosine turns it into 180° + 30°. At
  // 330° the -30° just gains a whole turn.
  double t = std::asin(sine);
  if (cosine < 0.0)
    t = std::numbers::pi - t;
  if (t < 0.0)
    t += kTurn;
  return t;
}

int32_t PCercle::GetCoeff(XPoint3 const& p) const
{
  return AngleToCoeff(GetAngle(p));
}

XPoint3 PCercle::GetPoint(double angle) const
{
  return centre_ + std::cos(angle) * horizontal_ + std::sin(angle) * vertical_;
}

XPoint3 PCercle::GetPointCoeff(int32_t k) const
{
  return GetPoint(static_cast<double>(k) * kTurn / kPosE);
}

XPoint3 PCercle::Projette(XPoint3 const& p) const
{
  XPlan own;
  GetPlan(own);
  XVecteur3 v = own.Projette(p) - centre_;
  v.Normer(radius_);
  return centre_ + v;
}

XPoint3 PCercle::GetProche(XPoint3 const& p) const
{
  XPoint3 const q = Projette(p);
  if (kind_ == kEntier)
    return q;
  if (kind_ != kDedans && kind_ != kDehors) {
    RecordAnomaly(256, 520);
    return q;
  }
  int32_t const k = GetCoeff(q);
  bool const onArc = kind_ == kDedans ? start_ <= k && k <= end_ : k <= start_ || k >= end_;
  if (onArc)
    return q;
  int64_t const fromStart = int64_t{k} - start_;
  int64_t const toEnd = int64_t{end_} - k;
  return GetPointCoeff(fromStart < toEnd ? start_ : end_);
}

XPoint3 PCercle::GetMilieuArc() const
{
  int64_t const s = int64_t{start_} + end_;
  switch (kind_) {
  case kDedans:
    return GetPointCoeff(static_cast<int32_t>(s / 2));
  case kDehors:
    // The middle of the outer arc lies half a turn from the middle of the limits; the test keeps
    // it within one turn. Limits 20° and 100° give (120 + 360) / 2 = 240°, limits 300° and 340°
    // give (640 - 360) / 2 = 140°.
    return GetPointCoeff(static_cast<int32_t>(s < kPosE ? (s + kPosE) / 2 : (s - kPosE) / 2));
  case kEntier:
    return GetPoint(0.0);
  default:
    RecordAnomaly(254, 560);
    return GetPoint(0.0);
  }
}

Envelope PCercle::GetVolume() const
{
  Envelope e;
  e.Init(centre_, radius_);
  return e;
}

void PCercle::Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  XPoint3 centre;
  if (!GetCentre(p1, p2, p3, centre)) {
    Init();
    centre_ = p1;
    return;
  }
  // Exchanging two of the points reverses this normal, and with it the direction in which angles
  // grow.
  XVecteur3 normal = (p1 - p3) ^ (p1 - p2);
  normal.Normer(1.0);
  Init(centre, normal, Distance(centre, p1));
}

bool PCercle::GetCentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3& centre)
{
  XPoint3 const m1 = Milieu(a, c);
  XPoint3 const m2 = Milieu(c, b);
  XVecteur3 const u = c - a;
  XVecteur3 const w = b - c;
  // Along the bisector of cb, in the plane of the three points.
  XVecteur3 const d = w ^ (u ^ w);
  // Equals the squared length of u ^ w, so it is zero only for aligned or coincident points. For a
  // (0,0), b (2,2), c (2,0), d is (8,0) and du 16; the factor -2/16 moves m2 (2,1) to the centre
  // (1,1).
  double const du = d * u;
  if (du == 0.0) {
    centre = a;
    return false;
  }
  centre = m2 + d * (((m1 - m2) * u) / du);
  return true;
}

void PCercle::GetPlan(XPlan& plane) const
{
  plane.Init(centre_, normal_);
}

int32_t PCercle::CoupeEntier(XPlan const& plane, XPoint3* out) const
{
  // A plane parallel to the circle's has no single line in common with it; this holds even when
  // the two planes coincide.
  if (plane.EstOrtho(normal_))
    return 0;
  XPlan own;
  GetPlan(own);
  XDroiteInfinie meeting;
  meeting.Init(own, plane);
  XPoint3 const f = meeting.PlusProche(centre_);
  double const h = Distance(f, centre_);
  if (h > radius_)
    return 0;
  if (h == radius_) {
    out[0] = f;
    return 1;
  }
  XVecteur3 half = meeting.GetDir();
  // Half the chord, by Pythagoras: radius 5 and distance 3 give 4.
  half.Normer(std::sqrt(radius_ * radius_ - h * h));
  out[0] = f + half;
  out[1] = f - half;
  return 2;
}

void PCercle::Coupe(XPlan const& plane, CoupSeg& partition) const
{
  XPoint3 meets[2];
  if (CoupeEntier(plane, meets) != 2) {
    // Missed or merely touched, the circle is all on the centre's side. A circle lying in the
    // plane itself counts as kCA.
    partition.Init(plane * centre_ > 0.0 ? kVI : kCA);
    return;
  }
  double const a1 = GetAngle(meets[0]);
  double const a2 = GetAngle(meets[1]);
  int32_t const k1 = AngleToCoeff(a1);
  int32_t const k2 = AngleToCoeff(a2);
  // The mean of the two angles falls between the limits whatever their order, so its side is that
  // of the inner range. Crossings at 30° and 330° are judged at 180°.
  partition.InitCentre(plane.Voir(GetPoint((a1 + a2) / 2.0)), std::min(k1, k2), std::max(k1, k2));
}

void PCercle::GetCoupInterne(CoupSeg& partition) const
{
  switch (kind_) {
  case kDedans:
    partition.InitCentre(kVI, start_, end_);
    return;
  case kDehors:
    partition.InitCentre(kCA, start_, end_);
    return;
  case kEntier:
    partition.Init(kVI);
    return;
  default:
    RecordAnomaly(255, 600);
    partition.Init(kVI);
  }
}

int32_t PCercle::Voir(XPlan const& plane) const
{
  if (plane.Distance(centre_) >= radius_)
    return plane.Voir(centre_);
  CoupSegE cut;
  Coupe(plane, cut);
  int32_t const whole = cut.VisibleGlobal();
  // A whole circle on one side settles the answer for any arc of it, so the arc's own limits
  // matter only when the plane really cuts the circle.
  if (whole == kVI || whole == kCA)
    return whole;
  CoupSegE own;
  GetCoupInterne(own);
  cut.AjouterPA(own, kCA);
  return cut.VisibleGlobal();
}
