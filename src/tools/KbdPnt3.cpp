// The typed point's conversions between its coordinate forms.
#include "tools/KbdPnt3.h"

#include <algorithm>
#include <cmath>

namespace {

// kZero snaps single coordinates to 0; kLongueurMin is the length, in model units, at or below
// which no zenith angle is computed, which also avoids dividing by zero.
constexpr double kZero = 0.001;
constexpr double kLongueurMin = 1e-5;

void Zero(double& v)
{
  if (std::fabs(v) < kZero)
    v = 0;
}

// acos of a cosine that rounding may have pushed just past ±1.
double Acos(double k)
{
  return std::acos(std::clamp(k, -1.0, 1.0));
}

}  // namespace

void Tourne(XPoint3& p, double a)
{
  if (a == 0)
    return;
  // Both results use the old x and y, hence the locals. With a = π/2, (1,0) becomes (0,-1);
  // calling again with -a undoes the turn.
  const double x = p.x * std::cos(a) + p.y * std::sin(a);
  const double y = p.y * std::cos(a) - p.x * std::sin(a);
  p.x = x;
  p.y = y;
}

void KbdPnt3::Init(const XPoint3& p, const XPoint3& ref, std::uint8_t mode, const PlanProj& plane, double angle)
{
  fX = p.x;
  fY = p.y;
  fZ = p.z;
  fRef = XVecteur3(ref.x, ref.y, ref.z);
  // p arrives absolute, so the mode starts at 1 and SetMode(0) subtracts the reference: p (10,5,0)
  // with reference (4,5,0) gives (6,0,0). The plane must be set first, because SetMode already
  // computes the working-plane forms.
  fMode = 1;
  fPlan.Init(plane);
  SetMode(mode);
  fAngleGrille = angle;
  // SetMode ran with the previous grid angle, so the forms are computed again with the new one.
  RectToOther();
}

std::int16_t KbdPnt3::SetMode(std::uint8_t m)
{
  // The reference is applied only on a change of mode, so repeating the same mode does not shift
  // the point twice.
  if (m == 0 && fMode != 0) {
    fX -= fRef.x;
    fY -= fRef.y;
    fZ -= fRef.z;
  } else if (m == 1 && fMode != 1) {
    fX += fRef.x;
    fY += fRef.y;
    fZ += fRef.z;
  }
  Zero(fX);
  Zero(fY);
  Zero(fZ);
  fMode = m;
  RectToOther();
  return 1;
}

void KbdPnt3::BDD2TRV(XPoint3& p) const
{
  XVecteur3 X = fPlan.GetX();
  XVecteur3 Y = fPlan.GetY();
  XVecteur3 N = fPlan.GetNormal();
  // Unit axes make the dot products below true lengths.
  X.Normer(1.0);
  Y.Normer(1.0);
  N.Normer(1.0);
  const XPoint3 O = fPlan.GetOrigine();
  auto frame = [&](const XPoint3& q) { return XPoint3((q - O) * X, (q - O) * Y, (q - O) * N); };
  if (fMode != 0) {
    p = frame(p);
  } else {
    // In relative mode p is an offset, so the plane's origin must cancel out: with origin x 100,
    // reference x 110 and offset 5, the frame gives 15 - 10 = 5.
    const XPoint3 R(fRef.x, fRef.y, fRef.z);
    const XPoint3 a = frame(p + fRef);
    const XPoint3 b = frame(R);
    p = XPoint3(a.x - b.x, a.y - b.y, a.z - b.z);
    Zero(p.x);
    Zero(p.y);
    Zero(p.z);
  }
  Tourne(p, fAngleGrille);
}

void KbdPnt3::TRV2BDD(XPoint3& p) const
{
  // Undoes BDD2TRV in reverse order: the grid turn goes first, then the plane axes.
  Tourne(p, -fAngleGrille);
  XVecteur3 X = fPlan.GetX();
  XVecteur3 Y = fPlan.GetY();
  XVecteur3 N = fPlan.GetNormal();
  X.Normer(1.0);
  Y.Normer(1.0);
  N.Normer(1.0);
  const XVecteur3 v = X * p.x + Y * p.y + N * p.z;
  // A relative point is an offset, so the plane's origin is added only in absolute mode.
  if (fMode != 0)
    p = fPlan.GetOrigine() + v;
  else
    p = XPoint3(v.x, v.y, v.z);
}

bool KbdPnt3::VersTrv()
{
  XPoint3 w(fX, fY, fZ);
  BDD2TRV(w);
  fX2 = w.x;
  fY2 = w.y;
  fZ2 = w.z;
  fRayon = std::hypot(fX2, fY2);
  const bool polar = fX2 != 0 || fY2 != 0;
  if (polar)
    fAnglePolaire = std::atan2(fY2, fX2);
  return polar;
}

// An undefined angle keeps its previous value. For (0,0,3) the length is 3 and the zenith 0, the
// azimuth is kept and the result is -1.
std::int16_t KbdPnt3::RectToOther()
{
  fLongueur = std::sqrt(fX * fX + fY * fY + fZ * fZ);
  fLongueurH = std::hypot(fX, fY);
  const bool azimuth = fX != 0 || fY != 0;
  if (azimuth)
    fAzimut = std::atan2(fY, fX);
  if (fLongueur > kLongueurMin)
    fZenith = Acos(fZ / fLongueur);
  const bool polar = VersTrv();
  return !azimuth || !polar || fLongueur <= kLongueurMin ? -1 : 0;
}

std::int16_t KbdPnt3::TrvRectToOther()
{
  fRayon = std::hypot(fX2, fY2);
  // At the plane's origin the polar angle becomes 0 here, whereas VersTrv keeps the old one.
  fAnglePolaire = fX2 != 0 || fY2 != 0 ? std::atan2(fY2, fX2) : 0.0;
  DepuisTrv();
  return 0;
}

void KbdPnt3::DepuisTrv()
{
  XPoint3 p(fX2, fY2, fZ2);
  TRV2BDD(p);
  fX = p.x;
  fY = p.y;
  fZ = p.z;
  fLongueur = std::sqrt(fX * fX + fY * fY + fZ * fZ);
  if (fLongueur > kLongueurMin)
    fZenith = Acos(fZ / fLongueur);
}

std::int16_t KbdPnt3::TrvPolToOther()
{
  // The height fZ2 is left alone: radius 2 at angle π/2 gives (0,2) in the plane at the same
  // height.
  fX2 = fRayon * std::cos(fAnglePolaire);
  fY2 = fRayon * std::sin(fAnglePolaire);
  DepuisTrv();
  return 0;
}

std::int16_t KbdPnt3::SphToOther()
{
  // The zenith is measured from the Z axis: length 10, zenith π/2 and azimuth 0 give (10,0,0).
  fX = fLongueur * std::sin(fZenith) * std::cos(fAzimut);
  fY = fLongueur * std::sin(fZenith) * std::sin(fAzimut);
  fZ = fLongueur * std::cos(fZenith);
  fLongueurH = std::hypot(fX, fY);
  if (!VersTrv())
    fAnglePolaire = 0;
  return 0;
}
