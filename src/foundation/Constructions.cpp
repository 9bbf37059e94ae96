// Geometric constructions and distances of the element kinds, the tools and the drawing.
#include "foundation/Constructions.h"

#include "foundation/Numeric.h"
#include "foundation/PlanProj.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <cstdint>

namespace {

// Circles farther apart, or nested deeper, than this do not meet.
constexpr double kCircleTolerance = 1e-5;
// A line whose ends differ by no more than this in x is taken as vertical.
constexpr double kVerticalTolerance = 1e-6;
// Tolerances of IntDroit: parallel products, and the distance that counts as on a segment.
constexpr double kParallelTolerance = 0.01;
constexpr double kOnSegmentTolerance = 0.1;
constexpr double kCoordinateLimit = 1e20;
// Directions closer to vertical than this keep the world frame.
constexpr double kVerticalFrame = 1e-5;

XPoint2 Truncated(double x, double y)
{
  // Truncation goes toward zero, so 2.9 becomes 2 and −2.9 becomes −2.
  return {std::trunc(x), std::trunc(y)};
}

bool OnSegment(XPoint2 const& p, XPoint2 const& a, XPoint2 const& b)
{
  // The tolerance bounds the detour through p, not its distance from the segment. Beside the
  // middle of a segment 10 long, p may lie about 0.7 away; on the line beyond an end, only 0.05.
  return Distance(p, a) + Distance(p, b) - Distance(b, a) <= kOnSegmentTolerance;
}

// A zero vector, negative zeros included, points along direction 0.
double DirectionAngle(XVecteur2 const& v)
{
  // atan2 would answer π for y = 0 and x = −0, so zero vectors are caught first; the comparison
  // holds for both signs of zero.
  if (v.x == 0.0 && v.y == 0.0)
    return 0.0;
  return std::atan2(v.y, v.x);
}

// The foot of the perpendicular from p on the line through a along v (v not zero).
XPoint2 Foot(XPoint2 const& a, XVecteur2 const& v, XPoint2 const& p)
{
  XVecteur2 const w = p - a;
  // k is the position of the foot along v, 0 at a and 1 at a + v. With a (0, 0), v (4, 0) and p
  // (3, 5), k = 12 / 16 = 0.75 and the foot is (3, 0).
  double const k = (w.x * v.x + w.y * v.y) / (v.x * v.x + v.y * v.y);
  return a + k * v;
}

}  // namespace

void Rect2::IRect2(XPoint2 const* a, XPoint2 const* b)
{
  // The two points may be any opposite corners; sorting each coordinate keeps xmin ≤ xmax and ymin
  // ≤ ymax.
  xmin = Min(a->x, b->x);
  ymin = Min(a->y, b->y);
  xmax = Max(a->x, b->x);
  ymax = Max(a->y, b->y);
}

void Rect2::InsetRect2(double dx, double dy)
{
  xmin += dx;
  xmax -= dx;
  ymin += dy;
  ymax -= dy;
  // An inset larger than half the side would cross the bounds, so the side collapses onto its
  // moved maximum: 0 to 4 inset by 3 gives 3 and 1, then 1 and 1.
  if (xmin > xmax)
    xmin = xmax;
  if (ymin > ymax)
    ymin = ymax;
}

void Rect2::AddPnt2(XPoint2 const* p)
{
  if (p->x < xmin)
    xmin = p->x;
  if (xmax < p->x)
    xmax = p->x;
  if (p->y < ymin)
    ymin = p->y;
  if (ymax < p->y)
    ymax = p->y;
}

void Parallelepipede::Init(XPoint3 const* a, XPoint3 const* b)
{
  min = MinLasso(*a, *b);
  max = MaxLasso(*a, *b);
}

void Parallelepipede::AddPnt3(XPoint3 const* p)
{
  auto widen = [](double c, double& lo, double& hi) {
    if (c < lo)
      lo = c;
    if (c > hi)
      hi = c;
  };
  widen(p->x, min.x, max.x);
  widen(p->y, min.y, max.y);
  widen(p->z, min.z, max.z);
}

double modulo(double a, double b)
{
  // With the quotient cut toward zero, the result takes the sign of a: −7 and 3 give −7 + 6 = −1,
  // not 2.
  return a - b * TruncatedToInt32(a / b);
}

double hypothenuse(double a, double b)
{
  return std::sqrt(a * a + b * b);
}

int32_t Angle(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, double* out)
{
  XVecteur2 const u = *A - *B;
  XVecteur2 const v = *E - *B;
  double const n = std::sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
  // With A or E on B there is no angle; −1 is answered and out keeps its value.
  if (n == 0.0)
    return -1;
  double const cosine = (u.x * v.x + u.y * v.y) / n;
  double const sine = (u.x * v.y - u.y * v.x) / n;
  if (cosine == 0.0) {
    if (sine == 0.0)
      return -1;
    *out = sine > 0.0 ? kPi / 2 : -kPi / 2;
    return 0;
  }
  // atan covers only −π/2 to π/2, so a negative cosine needs a half turn added on the side the
  // sine tells. For A (1, 0), B (0, 0), E (−1, 1), atan gives −π/4 and the result is 3π/4.
  double const t = std::atan(sine / cosine);
  if (cosine > 0.0)
    *out = t;
  else
    *out = sine >= 0.0 ? t + kPi : t - kPi;
  return 0;
}

TAngle Angle3Pt(XPoint2 const* P1, XPoint2 const* P2, XPoint2 const* P3)
{
  // The difference of two directions can exceed a half turn, as −3π/4 − 3π/4 = −3π/2 does, so it
  // is handed to SetAngleRadian with −π. A point lying on P2 counts as direction 0 and is not
  // refused.
  long double const difference =
      static_cast<long double>(DirectionAngle(*P3 - *P2)) - static_cast<long double>(DirectionAngle(*P1 - *P2));
  TAngle result;
  result.SetAngleRadian(static_cast<double>(difference), -kPi);
  return result;
}

TAngle Angle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E)
{
  XVecteur3 const U = *A - *B;
  XVecteur3 const V = *E - *B;
  XVecteur3 const N = U ^ V;
  // Aligned or coinciding points give no normal to project along; only a flat angle of 0 or 180
  // degrees is left to choose.
  if (N.EstVide()) {
    TAngle flat;
    if (U.EstDeMemeSens(V))
      flat.SetAngleRadian(0.0);
    else
      flat.SetAngleDegres(180.0);
    return flat;
  }
  // Seen along N, in the frame of the plane of the three points, the turn from BA to BE is
  // counter-clockwise.
  PlanProj plane;
  plane.Init(*B, N);
  XPoint2 const a = plane.Converti(*A);
  XPoint2 const b = plane.Converti(*B);
  XPoint2 const e = plane.Converti(*E);
  return Angle3Pt(&a, &b, &e);
}

TAngle Angle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XVecteur3 const* N)
{
  TAngle const angle = Angle3Pt(A, B, E);
  // N only chooses the sign. For A (1, 0, 0), B at the origin and E (0, 1, 0) the product points
  // along +z, so an N along −z gives the negated right angle.
  if (((*A - *B) ^ (*E - *B)).EstDeMemeSens(*N))
    return angle;
  return -angle;
}

int32_t CentreCercle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XPoint3* centre)
{
  XPlan const own(*A, *B, *E);
  XPlan const bisectorAB(Milieu(*A, *B), *B - *A);
  XPlan const bisectorBE(Milieu(*B, *E), *E - *B);
  XDroite axis;
  // The bisector planes meet in the line of points equally far from A, B and E; the centre is
  // where it crosses their own plane. Aligned points have parallel bisectors and so no axis.
  axis.Init(bisectorAB, bisectorBE);
  if (axis.EstVide())
    return 0;
  return axis.Intersection(own, *centre) ? 1 : 0;
}

int32_t CentreCercle3PtHorizontal(XPoint3 const& A, XPoint3 const& B, XPoint3 const& E, XPoint3& centre)
{
  if (!(A.z == B.z && B.z == E.z))
    return 0;
  // From A, so that points far from the origin keep the digits of their small differences.
  double const bx = B.x - A.x, by = B.y - A.y;
  double const ex = E.x - A.x, ey = E.y - A.y;
  // d is four times the signed area of the triangle, hence 0 for aligned points. For (0, 0), (2,
  // 0), (0, 2) it is 8, and the centre is (8 / 8, 8 / 8) = (1, 1).
  double const d = 2.0 * (bx * ey - by * ex);
  if (d == 0.0 || !std::isfinite(d))
    return 0;
  double const b2 = bx * bx + by * by;
  double const e2 = ex * ex + ey * ey;
  centre = XPoint3(A.x + (ey * b2 - by * e2) / d, A.y + (bx * e2 - ex * b2) / d, A.z);
  return 1;
}

double DisPtPlan(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XPoint3 const* P)
{
  XVecteur3 const N = (*B - *A) ^ (*B - *E);
  if (N.EstVide()) {
    // Aligned points span no plane; the nearest thing they span is their line, or their point.
    if (*A != *B)
      return DisPtDroite(A, B, P);
    return DisPtDroite(B, E, P);
  }
  XPlan const plane(*B, N);
  XDroite normal;
  normal.Init(*P, N);
  XPoint3 foot;
  normal.Intersection(plane, foot);
  return (foot - *P).Norme();
}

double DisPtDroite(XPoint3 const* A, XPoint3 const* B, XPoint3 const* P)
{
  // Equal points give no direction for the plane across the line, so the distance to the point
  // itself is answered.
  if (*A == *B)
    return (*P - *A).Norme();
  // The plane through P square to the line cuts it at the foot of the perpendicular.
  XPlan const across(*P, *B - *A);
  XDroite line;
  line.Init(*A, *B);
  XPoint3 foot;
  line.Intersection(across, foot);
  return (foot - *P).Norme();
}

void GetRepere(XVecteur3 const& W, XVecteur3& X, XVecteur3& Y, XVecteur3& Z)
{
  XVecteur3 w = W;
  w.Normer(1.0);
  X.Init(1.0, 0.0, 0.0);
  Y.Init(0.0, 1.0, 0.0);
  Z.Init(0.0, 0.0, 1.0);
  // For a unit w this length is the sine of its angle to the vertical, so a W pointing straight
  // down also keeps the world frame, with Z up. Otherwise X is horizontal: W (1, 0, 0) gives X (0,
  // 1, 0) and Y (0, 0, 1).
  XVecteur3 const t = Z ^ w;
  if (t.Norme() < kVerticalFrame)
    return;
  X = t;
  X.Normer(1.0);
  Z = w;
  Y = Z ^ X;
  Y.Normer(1.0);
}

void EquationPlan(XPoint3 const* P1, XPoint3 const* P2, XPoint3 const* P3, double* a, double* b, double* c,
                  double* d)
{
  // The plane is a·x + b·y + c·z = d, with d on the right-hand side, as IntersectionDroitePlan
  // expects. The normal is not scaled to length 1, and aligned points give all zeros.
  XVecteur3 const N = (*P2 - *P1) ^ (*P3 - *P1);
  *a = N.x;
  *b = N.y;
  *c = N.z;
  *d = N * XVecteur3(P3->x, P3->y, P3->z);
}

int32_t IntersectionDroitePlan(XPoint3 const* P1, XPoint3 const* P2, XPoint3 const* A, XPoint3 const* B,
                               XPoint3 const* E, XPoint3* out)
{
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double d = 0.0;
  EquationPlan(A, B, E, &a, &b, &c, &d);
  // D points from P2 to P1, so t is 0 at P1 and −1 at P2. 1 means at or beyond P1, 2 strictly
  // between, 3 at or beyond P2. From z = 4 to z = 0 through the plane z = 1, t = −3 / 4 and the
  // answer is 2.
  XVecteur3 const D = *P1 - *P2;
  double const den = a * D.x + b * D.y + c * D.z;
  // The line is parallel to the plane, or A, B and E span none; out is not written.
  if (den == 0.0)
    return 0;
  double const t = (d - (a * P1->x + b * P1->y + c * P1->z)) / den;
  *out = *P1 + D * t;
  if (t >= 0.0)
    return 1;
  return t > -1.0 ? 2 : 3;
}

int32_t IntersectionCercleCercle(XPoint3 const& C1, double r1, XVecteur3 const& N, XPoint3 const& C2, double r2,
                                 XPoint3* out)
{
  // With A as the larger circle, ra − rb is never negative and one test covers nesting either way.
  // The exchange also turns U round, so which side out[0] lies on depends on which radius is
  // larger.
  bool const firstLarger = r1 >= r2;
  XPoint3 const& A = firstLarger ? C1 : C2;
  XPoint3 const& B = firstLarger ? C2 : C1;
  double const ra = firstLarger ? r1 : r2;
  double const rb = firstLarger ? r2 : r1;
  if (A == B)
    return 0;
  double const d = Distance(A, B);
  if ((ra - rb) - d > kCircleTolerance || d - (ra + rb) > kCircleTolerance)
    return 0;
  XVecteur3 U = B - A;
  XVecteur3 V = N ^ U;
  U.Normer(ra);
  V.Normer(ra);
  // Touching from outside or from inside, the common point lies from A toward B at distance ra.
  if (d == ra + rb || d == ra - rb) {
    out[0] = A + U;
    return 1;
  }
  // This is the law of cosines for the angle at A. Radii 5 and 5 at distance 6 give 18 / 30 = 0.6,
  // so the points lie 3 along the line of centres and 4 to either side.
  double const cosine = (d * d + ra * ra - rb * rb) * 0.5 / d / ra;
  // Circles within the tolerance of touching, whose cosine rounding has pushed past ±1, touch.
  if (cosine > 1.0 || cosine < -1.0) {
    out[0] = A + U * std::fmax(-1.0, std::fmin(1.0, cosine));
    return 1;
  }
  double const theta = std::acos(cosine);
  XVecteur3 const along = U * std::cos(theta);
  XVecteur3 const across = V * std::sin(theta);
  out[0] = A + along + across;
  out[1] = A + along - across;
  return 2;
}

double DisPtDroite(XPoint2 const* A, XPoint2 const* B, XPoint2 const* P)
{
  XVecteur2 const ab = *B - *A;
  XVecteur2 const ap = *P - *A;
  double const length = ab.Norme();
  if (length <= 0.0)
    return std::trunc(ap.Norme());
  // Unlike the three-dimensional version, the distance is cut to a whole number: 2.7 gives 2. The
  // tangent test of IntersectionCercleDroite counts on this.
  return std::trunc(std::fabs(ab.x * ap.y - ab.y * ap.x) / length);
}

int32_t IntersectionCercleDroite(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, double r, XPoint2* out)
{
  // A vertical line has no slope, so it is solved directly from the horizontal offset of the
  // centre.
  if (std::fabs(B->x - A->x) <= kVerticalTolerance) {
    double const e = E->x - A->x;
    if (std::fabs(e) > r)
      return 0;
    if (std::fabs(e) == r) {
      out[0] = Truncated(A->x, E->y);
      return 1;
    }
    double const h = std::sqrt(r * r - e * e);
    out[0] = Truncated(A->x, E->y + h);
    out[1] = Truncated(A->x, E->y - h);
    return 2;
  }
  // Putting y = m·x + q into the circle gives a quadratic; halfB is half its middle coefficient,
  // so no factors 2 and 4 appear. For the x axis, centre (3, 0) and radius 5, D = 9 + 16 = 25 and
  // x is 8, then −2. Points outside the segment AB count too.
  double const m = (B->y - A->y) / (B->x - A->x);
  double const q = A->y - m * A->x;
  double const a = 1.0 + m * m;
  double const halfB = m * (q - E->y) - E->x;
  double const c = E->x * E->x + (q - E->y) * (q - E->y) - r * r;
  double const D = halfB * halfB - a * c;
  if (D > 0.0) {
    double const root = std::sqrt(D);
    double const x1 = (-halfB + root) / a;
    double const x2 = (-halfB - root) / a;
    out[0] = Truncated(x1, m * x1 + q);
    out[1] = Truncated(x2, m * x2 + q);
    return 2;
  }
  if (D == 0.0) {
    double const x = -halfB / a;
    out[0] = Truncated(x, m * x + q);
    return 1;
  }
  // Rounding can miss a tangent line: one whose whole-number distance is r (or r + 1) touches.
  double const distance = DisPtDroite(A, B, E);
  if (distance != r && distance != r + 1.0)
    return 0;
  // A and B differ in x here, since the vertical case has already returned, so Foot receives a
  // vector that is not zero.
  XPoint2 const foot = Foot(*A, *B - *A, *E);
  out[0] = Truncated(foot.x, foot.y);
  return 1;
}

int32_t IntDroit(XPoint2 const* A, XPoint2 const* B, double a, double b, double c, XPoint2* out)
{
  // AB is written as P·x + Q·y = K and solved with a·x + b·y = c by determinants. For A (0, 0), B
  // (4, 0) and the line x = 1, t − s = 4 and the point is (1, 0).
  double const P = B->y - A->y;
  double const Q = A->x - B->x;
  double const K = P * A->x + Q * A->y;
  double const s = a * Q;
  double const t = P * b;
  double f = 0.0;
  // For parallel lines the two products are equal and their ratio is 1. The divisor is whichever
  // is large enough; when neither is, the lines are refused.
  if (std::fabs(s) >= kParallelTolerance)
    f = t / s;
  else if (std::fabs(t) >= kParallelTolerance)
    f = s / t;
  else
    return 99;
  if (std::fabs(1.0 - f) <= kParallelTolerance || std::fabs(t - s) < kParallelTolerance)
    return 99;
  double const x = (K * b - c * Q) / (t - s);
  double const y = (P * c - a * K) / (t - s);
  // Written as a negated range, the test also refuses NaN, which fails every comparison.
  if (!(-kCoordinateLimit < x && x < kCoordinateLimit && -kCoordinateLimit < y && y < kCoordinateLimit))
    return 99;
  out->Init(x, y);
  // The point is stored even when it lies off the segment and 0 is answered; only 99 leaves out
  // unwritten.
  return OnSegment(*out, *A, *B) ? 1 : 0;
}

int32_t IntDroit(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, XPoint2 const* F, XPoint2* out)
{
  double const a = F->y - E->y;
  double const b = E->x - F->x;
  int32_t result = IntDroit(A, B, a, b, a * E->x + b * E->y, out);
  // The units digit tells whether the point is on AB, the tens digit whether it is on EF: 11 means
  // both. 99 must be kept out, as it carries no point.
  if (result != 99 && OnSegment(*out, *E, *F))
    result += 10;
  return result;
}
