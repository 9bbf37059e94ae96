// The view tools' computations.
#include "tools/VueCalculs.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Turns points and settings into results with no state kept between calls. The functions that
// return bool work in locals, test them, and write the caller's outputs last, so a refusal leaves
// those outputs as they were. The three camera builders test nothing and leave EstValide to the
// caller, while PasDeMarche applies it itself.
bool Fini(const XPoint3& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

XVecteur3 ALongueur(XVecteur3 v, double length)
{
  v.Normer(length);
  return v;
}

}  // namespace

bool CameraVue::EstValide() const
{
  return Fini(target) && Fini(eye) && target != eye;
}

CameraVue CameraPersDeuxClics(const XPoint3& c1, const XPoint3& c2, XVecteur3 N, double targetHeight,
                              double eyeHeight)
{
  return {c1 + ALongueur(N, targetHeight), c2 + ALongueur(N, eyeHeight)};
}

CameraVue CameraPersTroisClics(const XPoint3& c1, const XPoint3& c2, const XPoint3& c3, XVecteur3 oriented)
{
  // One raise serves both points, so the line of sight stays parallel to c1 c2; with c3 − c2 = (0,
  // 3, 4) both rise by 5.
  XVecteur3 H = ALongueur(oriented, (c3 - c2).Norme());
  return {c1 + H, c2 + H};
}

CameraVue CameraAxo(const XPoint3& c1, const XPoint3& c2, const XPoint3& c3, XVecteur3 oriented)
{
  return {c1, c2 + ALongueur(oriented, (c3 - c2).Norme())};
}

bool RectangleZoom(Rect2* r, const XPoint2& a, const XPoint2& b, double W, double H)
{
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  if (std::fabs(dx) + std::fabs(dy) == 0)
    return false;
  double hx = std::fabs(dx / 2);
  double hy = std::fabs(dy / 2);
  if (W > 0 && H > 0) {
    // The side that fills less of its span is widened: for W = 200, H = 100 and a drag of 40 by
    // 10, 5/100 <= 20/200, so hy becomes 10 and the frame 40 by 20.
    if (hy / H <= hx / W)
      hy = hx / W * H;
    else
      hx = W * (hy / H);
  }
  double cx = (a.x + b.x) / 2;
  double cy = (a.y + b.y) / 2;
  *r = Rect2{cx - hx, cy - hy, cx + hx, cy + hy};
  return true;
}

bool EchelleMultipliee(std::int32_t num, std::int32_t den, std::uint32_t k, std::int32_t* outNum,
                       std::int32_t* outDen)
{
  if (k == 0)
    return false;
  // A 32-bit term times a 32-bit k fits in 64 bits, so the range test below sees the true product.
  // 1/100 by 4 gives 1/25, by 3 gives 3/100.
  std::int64_t n = num;
  std::int64_t d = den;
  if (d % static_cast<std::int64_t>(k) == 0)
    d /= static_cast<std::int64_t>(k);
  else
    n *= static_cast<std::int64_t>(k);
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  if (n > kMax || n < kMin)
    return false;
  *outNum = static_cast<std::int32_t>(n);
  *outDen = static_cast<std::int32_t>(d);
  return true;
}

double FacteurZoomContinu(double cy, double qy, double s, double h)
{
  if (!(h > 0))
    return 1.0;
  return 1.0 + 2.0 * (qy - cy) * s / h;
}

bool GrilleParDeuxPoints(const XPoint2& a, const XPoint2& b, XPoint2* origin, double* angle)
{
  XPoint2 x(a.x + 1.0, a.y);
  double out = 0.0;
  if (a.x == b.x && a.y == b.y)
    return false;
  if (Angle(&x, &a, &b, &out) != 0 || !std::isfinite(out))
    return false;
  *origin = a;
  *angle = out;
  return true;
}

bool PasDeMarche(XPoint3& E, XPoint3& T, const XPoint3& Q, const ReglagesMarche& settings, bool option)
{
  XVecteur3 D1 = T - E;
  XVecteur3 D2 = ALongueur(Q - E, std::fabs(settings.step));
  // Flattened after the scaling, so the step shortens: length 5 along (3, 0, 4) moves the eye by
  // 3.
  if (settings.horizontal)
    D2.z = 0.0;
  XPoint3 eye = E;
  if (!option)
    eye = settings.forward ? eye + D2 : eye - D2;
  XPoint3 target = T;
  // D2 now serves as the view direction, at the old eye-to-target distance.
  D2.Normer(D1.Norme());
  if (!settings.fixedTarget)
    target = eye + D2;
  if (!CameraVue{target, eye}.EstValide())
    return false;
  E = eye;
  T = target;
  return true;
}

bool PlanTroisPoints(const XPoint3& Q1, const XPoint3& Q2, const XPoint3& Q3, XPoint3* origin, XVecteur3* normal)
{
  XVecteur3 u = Q1 - Q3;
  XVecteur3 v = Q2 - Q3;
  XVecteur3 n = u ^ v;
  // Aligned within rounding: the normal is tiny against the sides that make it.
  if (!(n.Norme() > 1e-12 * u.Norme() * v.Norme()) || !std::isfinite(n.Norme()))
    return false;
  *origin = Q3;
  *normal = n;
  return true;
}

bool NormalePerpendiculaire(const XVecteur3& N, const XPoint3& c1, const XPoint3& c2, const XVecteur3& V,
                            XVecteur3* normal)
{
  XVecteur3 D = ALongueur(c2 - c1, 1.0);
  if (D.EstVide())
    return false;
  XVecteur3 n = ALongueur(N ^ D, 1.0);
  if (n.EstVide())
    return false;
  // A normal square to V keeps the sign of N ^ D.
  if (n * V < 0)
    n = -n;
  *normal = n;
  return true;
}
