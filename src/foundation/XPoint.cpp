// Points and vectors: lengths, rescaling, angles and the tolerant tests.
#include "foundation/XPoint.h"

#include "foundation/Numeric.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <numbers>

namespace {

// Tolerance of Clean0 and of the near-orthogonal test.
constexpr double kNegligible = 1e-6;
// Largest length a vector may have and still count as nearly zero.
constexpr double kPresqueVide = 1e-9;
// Coordinates beyond this magnitude mark an unset or overflowed point.
constexpr double kCoherenceLimit = 1e20;
// Unit of the engine's fixed-point fractions.
constexpr double kFixedPointUnit = 1048576000.0;

double CleanComponent(double c)
{
  return std::fabs(c) < kNegligible ? 0.0 : c;
}

}  // namespace

double PVX::epsilon = 1.0;
int32_t PVL::epsilon = 1;

void PVX::InitEpsilon(double e)
{
  epsilon = Max(e, 0.0);
}

void PVL::InitEpsilon(int32_t e)
{
  epsilon = Max(e, int32_t{0});
}

bool XVecteur3::operator==(double d) const
{
  return Norme() == d;
}

bool XVecteur3::EstPresqueVide() const
{
  return Norme() <= kPresqueVide;
}

void XVecteur3::Normer(double L)
{
  if (EstVide())
    return;
  if (L == 0.0) {
    Init();
    return;
  }
  double const ratio = Norme() / L;
  x /= ratio;
  y /= ratio;
  z /= ratio;
}

void XVecteur3::Normer0(double L)
{
  Normer(L);
  Clean0();
}

void XVecteur3::Clean0()
{
  x = CleanComponent(x);
  y = CleanComponent(y);
  z = CleanComponent(z);
}

void XVecteur3::Limiter(double L)
{
  if (L == 0.0) {
    Init();
    return;
  }
  double const m = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
  double const q = (m - 1.0) / L + 1.0;
  if (q > 1.0)
    *this /= q;
}

void XVecteur3::PrdReduit(int32_t f)
{
  double const k = f / kFixedPointUnit;
  x *= k;
  y *= k;
  z *= k;
}

XVecteur3 XVecteur3::GetOrtho() const
{
  if (x != 0.0)
    return {y, -x, 0.0};
  return {0.0, -z, y};
}

bool XVecteur3::EstParallele(XVecteur3 const& b) const
{
  return (*this ^ b).EstVide();
}

bool XVecteur3::EstPresqueOrtho(XVecteur3 const& b) const
{
  XVecteur3 u = *this;
  XVecteur3 v = b;
  u.Normer(1.0);
  v.Normer(1.0);
  return std::fabs(u * v) < kNegligible;
}

double XVecteur3::Angle(XVecteur3 const& b) const
{
  double const lengths = Norme() * b.Norme();
  if (lengths == 0.0)
    return 0.0;
  // Rounding can push the cosine of (anti)parallel vectors just past ±1.
  double const c = std::fmax(-1.0, std::fmin(1.0, (*this * b) / lengths));
  return std::acos(c);
}

bool XVecteur3::EstPetitAngle(XVecteur3 const& b, double tol) const
{
  double const a = std::fabs(Angle(b));
  double const r = a - arrondit(a / std::numbers::pi) * std::numbers::pi;
  return -tol < r && r < tol;
}

bool XVecteur3::EstDeMemeSens(XVecteur3 const& b) const
{
  if (EstVide() || b.EstVide())
    return true;
  double const ax = std::fabs(x);
  double const ay = std::fabs(y);
  double const az = std::fabs(z);
  if (ax >= ay && ax >= az)
    return Signe(x) == Signe(b.x);
  if (ax < ay && ay >= az)
    return Signe(y) == Signe(b.y);
  return Signe(z) == Signe(b.z);
}

double XVecteur3::GetComposantLineaire(XVecteur3 const& b) const
{
  double const squared = b * b;
  if (squared == 0.0)
    return 0.0;
  return (*this * b) / squared;
}

void XVecteur3::GetComposant(XVecteur3 const& a, XVecteur3& out) const
{
  // The origin projected on the plane through this vector's tip, normal to a, is the tip's
  // component along a.
  XPlan const plane(XPoint3(x, y, z), a);
  out.Init(plane.Projette(XPoint3()));
}

double XVecteur3::GetComposant(XVecteur3 const& a) const
{
  if (a.EstVide())
    return 0.0;
  XVecteur3 component;
  GetComposant(a, component);
  return component.GetComposantLineaire(a);
}

void XVecteur3::GetComposant(XVecteur3 const& u, XVecteur3 const& v, XVecteur3& pu, XVecteur3& pv) const
{
  // A plane containing v and u x v: its normal is perpendicular to v, so measuring along it
  // ignores whatever part of this vector runs along v.
  XPlan plane;
  plane.Init(XPoint3(), v, u ^ v);
  XVecteur3 const normal = plane.GetNormal();
  double const s = *this * normal;
  double const t = u * normal;
  pu = t == 0.0 ? u : u * (s / t);
  pv = *this - pu;
}

double XVecteur2::Norme() const
{
  return std::sqrt(x * x + y * y);
}

void XVecteur2::Clean0()
{
  x = CleanComponent(x);
  y = CleanComponent(y);
}

void XVecteur2::Normer(double L)
{
  if (x == 0.0 && y == 0.0)
    return;
  if (L == 0.0) {
    x = y = 0.0;
    return;
  }
  double const ratio = Norme() / L;
  x /= ratio;
  y /= ratio;
}

void XVecteur2::Normer0(double L)
{
  Normer(L);
  Clean0();
}

bool XPoint3::IsCoherent() const
{
  auto inRange = [](double c) { return !(c < -kCoherenceLimit || c > kCoherenceLimit); };
  return inRange(x) && inRange(y) && inRange(z);
}

bool XPoint3::EstProcheDe(XPoint3 const& q) const
{
  double const e = PVX::epsilon;
  return std::fabs(x - q.x) <= e && std::fabs(y - q.y) <= e && std::fabs(z - q.z) <= e;
}

XPoint3 XPoint3::PlusProcheD(XPoint3 const& p, XVecteur3 const& v) const
{
  XPlan const plane(*this, v);
  return plane.Intersection(p, v);
}

void XPoint2::MAJLasso(XPoint2& mini, XPoint2& maxi) const
{
  if (x < mini.x)
    mini.x = x;
  else if (x > maxi.x)
    maxi.x = x;
  if (y < mini.y)
    mini.y = y;
  else if (y > maxi.y)
    maxi.y = y;
}

XPoint2 MaxLasso(XPoint2 const& a, XPoint2 const& b)
{
  return {Max(a.x, b.x), Max(a.y, b.y)};
}

XPoint2 Max(XPoint2 const& a, XPoint2 const& b)
{
  return MaxLasso(a, b);
}

XPoint2 MinLasso(XPoint2 const& a, XPoint2 const& b)
{
  return {Min(a.x, b.x), Min(a.y, b.y)};
}

XPoint2 Min(XPoint2 const& a, XPoint2 const& b)
{
  return MinLasso(a, b);
}

XPoint2 Milieu(XPoint2 const& a, XPoint2 const& b)
{
  return a + 0.5 * (b - a);
}
