// Oriented planes: initialisers, products, side tests, intersections and frames.
#include "foundation/XPlan.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"

#include <cmath>

namespace {

// The anomaly report names the planes' reporting sites by this source and class.
void RecordAnomaly(int32_t code, int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PlanLX", "XPlan");
}


}  // namespace

double XPlan::fEcart = 0.0;

void XPlan::InitEcart(double e)
{
  // Zero is kept as a valid tolerance; only a negative e is replaced by 1. The value is shared by
  // all planes.
  fEcart = e < 0.0 ? 1.0 : e;
}

void XPlan::Init(XPoint3 const& o, XVecteur3 const& n)
{
  origin_ = o;
  normal_ = n;
  normal_.Diminuer();
}

void XPlan::Init(XPoint3 const& o, XVecteur3 const& u, XVecteur3 const& v)
{
  // The order of u and v decides which side is the front: swapping them turns the plane over.
  Init(o, u ^ v);
}

void XPlan::Init4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // If a and b coincide, the first three corners give an empty normal and b, c, d are tried
  // instead. When the last attempt fails too, the plane stays empty.
  Init(a, b, c);
  if (EstVide())
    Init(b, c, d);
  if (EstVide())
    Init(c, d, a);
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const&)
{
  Init(a, b, c);
  RecordAnomaly(438, 1370);
}

void XPlan::Init(XPoint3 const* p, int32_t n)
{
  origin_ = Milieu(p, n);
  // The global function needs its :: because the member GetNormal would hide it.
  normal_ = ::GetNormal(p, n);
}

void XPlan::Init(XPoint3 const* p, XPoint3 const& r, int32_t side)
{
  // The turn must precede the moves, since AjusterVI judges "behind" by the current normal. Each
  // move only carries the plane backwards, so corners already handled do not fall behind it again.
  Init(p[0], p[1], p[2]);
  if (Voir(r) != side)
    Inverser();
  for (int k = 0; k < 4; ++k)
    AjusterVI(p[k]);
}

void XPlan::InitVI(XPoint3 const* p, int32_t n, XPoint3 const& r)
{
  Init(p[0], p[1], p[2]);
  // Unlike the form taking a side, this keeps the orientation of p[0..2] when r is on the plane.
  MakeVisi(r);
  for (int32_t k = 0; k < n; ++k)
    AjusterVI(p[k]);
}

double XPlan::DistanceAlgebrique(XPoint3 const& p) const
{
  double const length = normal_.Norme();
  if (length == 0.0) {
    RecordAnomaly(865, 1804);
    return 0.0;
  }
  // Dividing by the length makes this a distance in model units for a normal of any length.
  return (*this * p) / length;
}

double XPlan::Distance(XPoint3 const& p) const
{
  double const length = normal_.Norme();
  if (length == 0.0) {
    RecordAnomaly(864, 1792);
    return 0.0;
  }
  return std::fabs(*this * p) / length;
}

bool XPlan::ContientPresque(int32_t n, XPoint3 const* p) const
{
  for (int32_t i = 0; i < n; ++i) {
    // Written as a negated <= so that a NaN distance counts as outside. With n = 0 the answer is
    // true.
    if (!(Distance(p[i]) <= fEcart))
      return false;
  }
  return true;
}

int16_t XPlan::Sens(XPoint3 const& p) const
{
  // With a normal of length 1000 the dead band is a millionth of a unit: a point 0.0005 in front
  // gives 0.5 and counts as front. After Normer the same band is 0.001 unit wide on each side.
  return static_cast<int16_t>(Signe(*this * p));
}

int16_t XPlan::Sens(XVecteur3 const& v) const
{
  return static_cast<int16_t>(Signe(v * normal_));
}

int32_t XPlan::SideCode(int16_t sens)
{
  if (sens < 0)
    return '__CA';
  if (sens > 0)
    return '__VI';
  return '__PA';
}

int32_t XPlan::Voir(int32_t n, XPoint3 const* p) const
{
  int32_t behind = 0;
  int32_t front = 0;
  for (int32_t i = 0; i < n; ++i) {
    int16_t const s = Sens(p[i]);
    if (s < 0)
      ++behind;
    else if (s > 0)
      ++front;
    // Corners on the plane count for neither side, so one corner in front and the rest on the
    // plane answer '__VI'. The answer is settled as soon as both sides are occupied.
    if (behind != 0 && front != 0)
      return '__PA';
  }
  if (front != 0)
    return '__VI';
  if (behind != 0)
    return '__CA';
  return '__PA';
}

int32_t XPlan::Voir(XPoint3 const* p) const
{
  bool behind = false;
  bool front = false;
  for (int i = 0; i < 4; ++i) {
    int16_t const s = Sens(p[i]);
    behind = behind || s < 0;
    front = front || s > 0;
  }
  if (front && !behind)
    return '__VI';
  if (behind && !front)
    return '__CA';
  return '__PA';
}

bool XPlan::IntersecteS(XPoint3 const& a, XPoint3 const& b) const
{
  int16_t const sa = Sens(a);
  int16_t const sb = Sens(b);
  return (sa < 0 && sb > 0) || (sa > 0 && sb < 0);
}

void XPlan::Orienter(int16_t s, int32_t side)
{
  // s is the side where the reference now lies; 0 leaves the plane as it is, there being no side
  // to correct.
  if ((s > 0 && side == '__CA') || (s < 0 && side == '__VI'))
    Inverser();
}

void XPlan::MakeVisi(XPoint3 const& p)
{
  if (Sens(p) < 0)
    Inverser();
}

void XPlan::MakeVisi(XVecteur3 const& v)
{
  if (Sens(v) < 0)
    Inverser();
}

void XPlan::MakeCach(XPoint3 const& p)
{
  if (Sens(p) > 0)
    Inverser();
}

int16_t XPlan::AjusterVI(XPoint3 const& p)
{
  // The answer is the side of p before the move, so a negative value tells the caller that the
  // plane was shifted.
  int16_t const s = Sens(p);
  if (s < 0)
    origin_ = p;
  return s;
}

int16_t XPlan::AjusterCA(XPoint3 const& p)
{
  int16_t const s = Sens(p);
  if (s < 0)
    return s;
  origin_ = p;
  // Puts the plane 0.01 in front of p. With a normal of length 1000, p then has the product -10,
  // well outside the dead band, and reads as behind.
  Ecarter(0.01);
  return s;
}

void XPlan::Ecarter(double d)
{
  XVecteur3 shift = normal_;
  shift.Normer(d);
  origin_ += shift;
}

XPoint3 XPlan::IntersectionC(XPoint3 const& p, XVecteur3 const& v) const
{
  // v must not be parallel to the plane, as the divisor is not tested; Intersection tests it
  // first. For z = 0 with normal (0,0,1000), p = (0,0,4) and v = (0,0,-2), the ratio is 4000 /
  // -2000 = -2 and the result is (0,0,0).
  return p - v * ((*this * p) / (v * normal_));
}

XPoint3 XPlan::Intersection(XPoint3 const& p, XVecteur3 const& v) const
{
  if (v * normal_ == 0.0) {
    RecordAnomaly(440, 2235);
    return origin_;
  }
  return IntersectionC(p, v);
}

bool XPlan::IntersecS(XPoint3 const& a, XPoint3 const& b, XPoint3& out) const
{
  double const pa = *this * a;
  double const pb = *this * b;
  // Exact signs are compared here, without the dead band of IntersecteS, so a segment that ends on
  // the plane is accepted.
  if ((pa > 0.0 && pb > 0.0) || (pa < 0.0 && pb < 0.0))
    return false;
  return Intersec(a, b, out);
}

bool XPlan::Intersec(XPoint3 const& a, XPoint3 const& b, XPoint3& out) const
{
  double const pa = *this * a;
  double const pb = *this * b;
  if (pb - pa == 0.0)
    return false;
  // The factor may fall outside 0 to 1, since the whole line through a and b is meant. Products
  // 3000 and -1000 give 0.75.
  out = a + (b - a) * (-pa / (pb - pa));
  return true;
}

XPoint3 XPlan::Projette(XPoint3 const& p) const
{
  return p - normal_ * ((*this * p) / (normal_ * normal_));
}

int32_t XPlan::Cacher(XPoint3* p, int32_t n, int32_t capacity) const
{
  if (n > kCacherMaxPoints)
    return kCacherRefused;
  int32_t const m = Max(n, 0);
  XPoint3 corners[kCacherMaxPoints];
  int32_t sides[kCacherMaxPoints];
  auto crosses = [&](int32_t i) {
    int32_t const j = (i + 1) % m;
    return (sides[i] == '__VI' && sides[j] == '__CA') || (sides[i] == '__CA' && sides[j] == '__VI');
  };
  int32_t needed = 0;
  for (int32_t i = 0; i < m; ++i) {
    // The corners are copied because the output overwrites p and can run ahead of the reading
    // index.
    corners[i] = p[i];
    sides[i] = Voir(corners[i]);
  }
  // Counting before writing lets a refusal leave p untouched. A square with one corner behind
  // needs 3 kept corners and 2 crossings, 5 points. A corner on the plane is kept but makes no
  // crossing, so it is not doubled.
  for (int32_t i = 0; i < m; ++i)
    needed += (sides[i] != '__CA' ? 1 : 0) + (crosses(i) ? 1 : 0);
  if (needed > capacity)
    return kCacherRefused;
  int32_t written = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (sides[i] != '__CA')
      p[written++] = corners[i];
    if (crosses(i))
      p[written++] = IntersectionI(corners[i], corners[(i + 1) % m]);
  }
  return written;
}

void XPlan::GetVecDir(XVecteur3& u, XVecteur3& v) const
{
  XVecteur3 const& n = normal_;
  if (n.EstPresqueParallele(XVecteur3(0.0, 0.0, 1.0))) {
    double const s = n.z > 0.0 ? 1.0 : -1.0;
    u.Init(s, 0.0, 0.0);
    v.Init(0.0, s, 0.0);
    return;
  }
  // u is horizontal and perpendicular to the normal. In both branches below v has a positive z,
  // and u ^ v points along the normal.
  u.Init(-n.y, n.x, 0.0);
  if (std::fabs(n.z) > 1e-6) {
    v = n ^ u;
    v.Normer(1.0);
  } else {
    v.Init(0.0, 0.0, 1.0);
  }
  u.Normer(1.0);
}

void XPlan::GetVecDir(XVecteur3& u, XVecteur3& v, XVecteur3& w) const
{
  GetVecDir(u, v);
  w = normal_;
}

void XPlan::GetVecDirH(XVecteur3& u, XVecteur3& v, XVecteur3& w) const
{
  GetVecDir(u, v);
  u.Clean0();
  v.Clean0();
  // w is rebuilt from the unit vectors. Where it points down, it is reversed together with either
  // u or v, which keeps w = u ^ v: normal (600,0,-800) ends as u (0,1,0), v (-0.8,0,-0.6), w
  // (-0.6,0,0.8).
  w = u ^ v;
  bool const uNegative = u.x < 0.0 || (u.x == 0.0 && u.y < 0.0);
  if (w.z > 0.0)
    return;
  if (w.z < 0.0) {
    w = -w;
    if (uNegative)
      u = -u;
    else
      v = -v;
    return;
  }
  if (v.z > 0.0) {
    if (uNegative) {
      u = -u;
      w = -w;
    }
  } else if (v.z < 0.0) {
    v = -v;
    if (uNegative)
      u = -u;
    else
      w = -w;
  } else {
    XVecteur3 const t = u;
    u = v;
    v = t;
  }
}
