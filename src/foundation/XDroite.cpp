// Lines, rays and segments: construction, parameters, nearest points, plane and line crossings.
#include "foundation/XDroite.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"

#include <cmath>

namespace {

// The anomaly report names the lines' reporting sites by this source and class.
void RecordAnomaly(int32_t code, int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/Droite", "XDroiteInfinie");
}

// Directions closer than this to parallel (unit dot product) give no reliable crossing.
constexpr double kNearlyParallel = 1e-6;

// |v|, negated when v runs against d.
double SignedLength(XVecteur3 const& v, XVecteur3 const& d)
{
  double const length = v.Norme();
  return v.EstDeMemeSens(d) ? length : -length;
}

}  // namespace

void XDroiteInfinie::Init()
{
  point_.Init();
  dir_.Init();
}

void XDroiteInfinie::Init(XDroiteInfinie const& o)
{
  point_ = o.point_;
  dir_ = o.dir_;
}

void XDroiteInfinie::Init(XPoint3 const& p, XVecteur3 const& v)
{
  point_ = p;
  dir_ = v;
  // Diminuer fixes the unit in which t counts: with d of length 1000, a point 500 further along
  // the line has t = 0.5.
  dir_.Diminuer();
}

void XDroiteInfinie::Init(XPoint3 const& a, XPoint3 const& b)
{
  Init(a, b - a);
}

void XDroiteInfinie::Init(XPlan const& p1, XPlan const& p2)
{
  XVecteur3 const n1 = p1.GetNormal();
  XVecteur3 d = n1 ^ p2.GetNormal();
  if (d.EstVide()) {
    Init();
    return;
  }
  d.Diminuer();
  // A direction of p1 across the meeting line: from p1's origin it must reach p2.
  XVecteur3 const across = d ^ n1;
  // across lies in p1, so the point found stays on p1. Its product with the normal of p2 equals d
  // · (n1 ^ n2), which is not zero once d is not empty; that matters because IntersectionC divides
  // by it without a test.
  Init(p2.IntersectionC(p1.GetOrigine(), across), d);
}

XPoint3 XDroiteInfinie::GetPointPosition(double s) const
{
  XVecteur3 v = dir_;
  v.Normer(s);
  return point_ + v;
}

double XDroiteInfinie::GetCoef(XPoint3 const& q) const
{
  if (dir_.EstVide()) {
    RecordAnomaly(3, 969);
    return 0.0;
  }
  // q must already be on the line, because its whole distance from P0 is taken, not its projection
  // on d. With d of length 10, a q lying 14 from P0 against d gives -1.4.
  return SignedLength(q - point_, dir_) / dir_.Norme();
}

double XDroiteInfinie::GetPosition(XPoint3 const& q) const
{
  if (dir_.EstVide()) {
    RecordAnomaly(4, 980);
    return 0.0;
  }
  return SignedLength(q - point_, dir_);
}

XPoint3 XDroiteInfinie::PlusProche(XPoint3 const& q) const
{
  // A line without direction is the single point P0, and that is the nearest point of it.
  if (dir_.EstVide())
    return point_;
  return q.PlusProcheD(point_, dir_);
}

double XDroiteInfinie::Distance(XPoint3 const& q) const
{
  return (PlusProche(q) - q).Norme();
}

bool XDroiteInfinie::EstParallele(XPlan const& p) const
{
  return p * dir_ == 0.0;
}

bool XDroiteInfinie::Intersecte(XPlan const& p, double& t) const
{
  double const k = p * dir_;
  if (k == 0.0)
    return false;
  // Putting P0 + t·d into the plane product gives p * P0 + t (p * d) = 0. With p * P0 = 5000 and p
  // * d = -10000, t is 0.5.
  t = -(p * point_) / k;
  return true;
}

bool XDroiteInfinie::Intersection(XPlan const& p, XPoint3& out) const
{
  double t = 0.0;
  if (!Intersecte(p, t))
    return false;
  out = GetPoint(t);
  return true;
}

void XDroite::Init()
{
  XDroiteInfinie::Init();
  SetInfini();
}

void XDroite::Init(XPoint3 const& p, XVecteur3 const& v)
{
  XDroiteInfinie::Init(p, v);
  SetInfini();
}

void XDroite::Init(XPoint3 const& a, XPoint3 const& b)
{
  XDroiteInfinie::Init(a, b);
  SetInfini();
}

void XDroite::Init(XPlan const& p1, XPlan const& p2)
{
  XDroiteInfinie::Init(p1, p2);
  SetInfini();
}

void XDroite::SetInfini()
{
  // Only the flags change: upper_ and lower_ keep their old values, which WithinBounds ignores
  // while the flags are set.
  upperUnbounded_ = 1;
  lowerUnbounded_ = 1;
}

void XDroite::InitFini(XPoint3 const& a, XPoint3 const& b)
{
  point_ = a;
  // Set directly rather than through Init, whose Diminuer would rescale d and move b away from t =
  // 1.
  dir_ = b - a;
  lower_ = 0.0;
  upper_ = 1.0;
  lowerUnbounded_ = 0;
  upperUnbounded_ = 0;
}

void XDroite::InitFiniInfini(XPoint3 const& a, XPoint3 const& b)
{
  InitFini(a, b);
  upperUnbounded_ = 1;
}

bool XDroite::EstVide() const
{
  if (dir_.EstVide())
    return true;
  // Equal bounds still hold one point; only crossed bounds are empty, the state Raccourci leaves
  // when nothing remains.
  return !upperUnbounded_ && !lowerUnbounded_ && upper_ < lower_;
}

bool XDroite::EstParallele(XDroite const& o) const
{
  return dir_.EstParallele(o.dir_);
}

bool XDroite::WithinBounds(double t) const
{
  return (upperUnbounded_ || t <= upper_) && (lowerUnbounded_ || t >= lower_);
}

bool XDroite::Intersecte(XPlan const& p, double& t) const
{
  XVecteur3 n = p.GetNormal();
  XVecteur3 d = dir_;
  // Unit copies make n * d the sine of the angle between line and plane; the stored vectors, often
  // 1000 long, would make the threshold depend on their lengths.
  n.Normer(1.0);
  d.Normer(1.0);
  if (std::fabs(n * d) < kNearlyParallel)
    return false;
  // The stored direction goes into t, not the unit copy, so that GetPoint(t) lands on the plane.
  t = -(p * point_) / (p * dir_);
  return WithinBounds(t);
}

bool XDroite::Intersection(XPlan const& p, XPoint3& out) const
{
  double t = 0.0;
  if (!Intersecte(p, t))
    return false;
  out = GetPoint(t);
  return true;
}

bool XDroite::Intersecte(XDroite const& o, double& t) const
{
  // This test has to come first: parallel directions have a zero cross product, which would leave
  // the plane below without a normal.
  if (EstParallele(o))
    return false;
  // The plane holding o and the common normal of the two lines: this line crosses it at its
  // point nearest to o.
  XPlan plane;
  plane.Init(o.point_, o.dir_, o.dir_ ^ dir_);
  return Intersecte(plane, t);
}

bool XDroite::Intersection(XDroite const& o, XPoint3& out) const
{
  double t = 0.0;
  if (!Intersecte(o, t))
    return false;
  out = GetPoint(t);
  return true;
}

bool XDroite::Contient(XPoint3 const& q) const
{
  // The unbounded distance settles whether q is on the line at all, which GetCoef requires; this
  // class's own Distance would measure to the bounded part.
  if (XDroiteInfinie::Distance(q) != 0.0)
    return false;
  return WithinBounds(GetCoef(q));
}

XPoint3 XDroite::GetExtremG() const
{
  return lowerUnbounded_ ? point_ : GetPoint(lower_);
}

XPoint3 XDroite::GetExtremD() const
{
  return upperUnbounded_ ? point_ : GetPoint(upper_);
}

XPoint3 XDroite::GetCentre() const
{
  if (upperUnbounded_ && lowerUnbounded_)
    return point_;
  if (upperUnbounded_)
    return GetPoint(upper_);
  if (lowerUnbounded_)
    return GetPoint(lower_);
  return GetPoint((upper_ + lower_) * 0.5);
}

XPoint3 XDroite::PlusProche(XPoint3 const& q) const
{
  // Projects on the endless line, then clamps. For the segment (0,0,0) to (10,0,0) and q =
  // (14,3,0), r is (14,0,0) and t is 1.4, so the end (10,0,0) is answered and Distance gives 5.
  XPoint3 const r = XDroiteInfinie::PlusProche(q);
  if (upperUnbounded_ && lowerUnbounded_)
    return r;
  double const t = GetCoef(r);
  if (!upperUnbounded_ && t > upper_)
    return GetExtremD();
  if (!lowerUnbounded_ && t < lower_)
    return GetExtremG();
  return r;
}

double XDroite::Distance(XPoint3 const& q) const
{
  return (PlusProche(q) - q).Norme();
}

XPoint3 XDroite::PlusProche(XPlan const& p) const
{
  double const k = p * dir_;
  // All points of a parallel line are equally far from the plane, so the centre is as near as any
  // other.
  if (k == 0.0)
    return GetCentre();
  double const t = -(p * point_) / k;
  if (!upperUnbounded_ && t > upper_)
    return GetExtremD();
  if (!lowerUnbounded_ && t < lower_)
    return GetExtremG();
  return GetPoint(t);
}

void XDroite::Raccourci(XPlan const& p)
{
  // A parallel line lies wholly on one side. Behind the plane it gets crossed bounds, which
  // EstVide reports as empty; in front or on the plane it stays whole.
  if (XDroiteInfinie::EstParallele(p)) {
    if (p.Voir(point_) == '__CA') {
      upper_ = 0.0;
      lower_ = 1.0;
      upperUnbounded_ = 0;
      lowerUnbounded_ = 0;
    }
    return;
  }
  double t = 0.0;
  XDroiteInfinie::Intersecte(p, t);
  int32_t const side = p.Voir(dir_);
  // A direction heading behind the plane loses what follows t, one heading to the front loses what
  // precedes it, and a bound is only ever tightened. For x = 0 facing +x, the segment from x = -5
  // to x = 15 gives t = 0.25, which becomes lower_.
  if (side == '__CA' && (upperUnbounded_ || t <= upper_)) {
    upper_ = t;
    upperUnbounded_ = 0;
  } else if (side == '__VI' && (lowerUnbounded_ || t >= lower_)) {
    lower_ = t;
    lowerUnbounded_ = 0;
  }
}
