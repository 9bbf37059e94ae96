// Functions of points and point sets, with the anomalies their degenerate inputs record.
#include "foundation/PointSet.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/XPlan.h"

namespace {

// The anomaly report names these reporting sites by this source and these classes.
constexpr char kSource[] = "Source/S2/Pers/S/PtVecBDD";
constexpr char kPointClass[] = "Fonc. Pnt3";
constexpr char kGroupClass[] = "Fonc. groupe XPnt3";

// The codes and line values passed in are fixed literals that end up in the report, so moving code
// in this file does not change them. LigneConcave alone replaces the default class name.
void RecordAnomaly(int32_t code, int32_t line, char const* className = kPointClass)
{
  gBilanPers.SetBug(code, line, kSource, className);
}

// The plane through a and b that contains the face normal n: it cuts the face along ab.
XPlan DiagonalPlane(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& n)
{
  XPlan q;
  q.Init(a, b, n);
  return q;
}

// The normal of the plane through a, b and c; when those give none (a doubled corner, three
// corners in line), the next triple of corners, so that a triangle listed with a repeated corner
// is judged as the triangle it is instead of as a bow tie.
XVecteur3 FaceNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  XPlan face;
  face.Init4(a, b, c, d);
  return face.GetNormal();
}

}  // namespace

double Distance(XPoint2 const& a, XPoint2 const& b)
{
  return (a - b).Norme();
}

double Distance(XPoint3 const& a, XPoint3 const& b)
{
  return (a - b).Norme();
}

void Swap(XVecteur3& a, XVecteur3& b)
{
  XVecteur3 const t = a;
  a = b;
  b = t;
}

void Swap(XPoint3& a, XPoint3& b)
{
  XPoint3 const t = a;
  a = b;
  b = t;
}

XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  // The cross product of the two edges leaving a is null when the corners are in line. Corners
  // (0,0,0), (1,0,0) and (0,1,0) give (0,0,1).
  return (b - a) ^ (c - a);
}

XVecteur3 GetNormal3(XPoint3 const* p)
{
  return GetNormal(p[0], p[1], p[2]);
}

XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // Using the diagonals lets all four corners count. The unit square gives (1,1,0) ^ (-1,1,0) =
  // (0,0,2), twice its area.
  return (c - a) ^ (d - b);
}

XVecteur3 GetNormal(XPoint3 const* p)
{
  return GetNormal(p[0], p[1], p[2], p[3]);
}

XVecteur3 GetNormal(XPoint3 const* p, int32_t n)
{
  if (n <= 2) {
    RecordAnomaly(890, 444);
    return {};
  }
  // The remainders wrap the triples round the outline: with n = 4 they are 0-1-2, 1-2-3, 2-3-0 and
  // 3-0-1. A doubled corner or an aligned run therefore costs a few steps, and anomaly 891 is left
  // for outlines where each triple is degenerate.
  for (int32_t i = 1; i <= n; ++i) {
    XVecteur3 const normal = GetNormal(p[i - 1], p[i % n], p[(i + 1) % n]);
    if (!normal.EstVide())
      return normal;
  }
  RecordAnomaly(891, 453);
  return {};
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b)
{
  return a + (b - a) / 2.0;
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return a + ((b - a) + (c - a)) / 3.0;
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // The midpoint of two midpoints gives each corner a weight of one quarter.
  return Milieu(Milieu(a, b), Milieu(c, d));
}

XPoint3 Milieu(XPoint3 const* p)
{
  return Milieu(p[0], p[1], p[2], p[3]);
}

XPoint3 Milieu(XPoint3 const* p, int32_t n)
{
  if (n < 1) {
    RecordAnomaly(885, 203);
    return {};
  }
  // Each offset is divided before it is added, relative to the first point.
  XPoint3 m = p[0];
  // p[0] has a null offset from itself, so the sum can start at 1 and still divide by n. For
  // abscissas 0, 3 and 6 this adds 1 and 2 to 0 and gives 3.
  for (int32_t i = 1; i < n; ++i)
    m += (p[i] - p[0]) / static_cast<double>(n);
  return m;
}

XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b)
{
  // Each component is taken separately, so the result is a corner of the box and need not be one
  // of the points: (1,5,0) and (2,3,4) give (1,3,0).
  return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)};
}

XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b)
{
  return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)};
}

XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return MinLasso(MinLasso(a, b), c);
}

XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return MaxLasso(MaxLasso(a, b), c);
}

XPoint3 Min(XPoint3 const& a, XPoint3 const& b)
{
  return MinLasso(a, b);
}

XPoint3 Max(XPoint3 const& a, XPoint3 const& b)
{
  return MaxLasso(a, b);
}

XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return MinLasso(a, b, c);
}

XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return MaxLasso(a, b, c);
}

XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  return MinLasso(MinLasso(a, b, c), d);
}

XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  return MaxLasso(MaxLasso(a, b, c), d);
}

namespace {

// Folds a two-point box function over p[0..n-1]; an empty set records the anomaly and gives zero.
template <typename Fold>
XPoint3 FoldPoints(XPoint3 const* p, int32_t n, int32_t code, int32_t line, Fold fold)
{
  if (n < 1) {
    RecordAnomaly(code, line);
    return {};
  }
  // Starting from the first point, and not from zero, keeps the origin out of the box: points that
  // all lie beyond x = 5 must not get a minimum of 0.
  XPoint3 r = p[0];
  for (int32_t i = 1; i < n; ++i)
    r = fold(r, p[i]);
  return r;
}

// MinLasso is overloaded, so its bare name could not be deduced as the Fold argument. This
// wrapper, like MaxOf, has a single signature.
XPoint3 MinOf(XPoint3 const& a, XPoint3 const& b)
{
  return MinLasso(a, b);
}

XPoint3 MaxOf(XPoint3 const& a, XPoint3 const& b)
{
  return MaxLasso(a, b);
}

}  // namespace

XPoint3 Min(XPoint3 const* p, int32_t n)
{
  // Gives the same corner as MinLasso over the set; the two differ in the anomaly recorded for an
  // empty set, 886 here and 888 there.
  return FoldPoints(p, n, 886, 260, MinOf);
}

XPoint3 Max(XPoint3 const* p, int32_t n)
{
  return FoldPoints(p, n, 887, 313, MaxOf);
}

XPoint3 MinLasso(XPoint3 const* p, int32_t n)
{
  return FoldPoints(p, n, 888, 370, MinOf);
}

XPoint3 MaxLasso(XPoint3 const* p, int32_t n)
{
  return FoldPoints(p, n, 889, 427, MaxOf);
}

void GetPlan(XPlan& pl, XPoint3 const* p, int32_t n)
{
  pl.Init(Milieu(p, n), GetNormal(p, n));
}

XPoint3 Coupe(XPoint3 const& a, XPoint3 const& b, int32_t k)
{
  // PrdReduit scales the offset in place, hence the local copy. With k = 524 288 000 the result is
  // the middle of the segment.
  XVecteur3 v = b - a;
  v.PrdReduit(k);
  return a + v;
}

bool IsAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return (b - a).EstParallele(c - a);
}

bool IsPresqueAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return (b - a).EstPresqueParallele(c - a);
}

int32_t GetNombreProche(XPoint3 const* p)
{
  // Counts the four sides, the closing one from 3 to 0 included, but not the diagonals. A triangle
  // given as a, b, c, c counts 1, which IsCoherent still accepts.
  int32_t count = 0;
  for (int i = 0; i < 4; ++i) {
    if (p[i].EstProcheDe(p[(i + 1) % 4]))
      ++count;
  }
  return count;
}

bool EstPapillon(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  XVecteur3 const n = FaceNormal(a, b, c, d);
  XPlan const q1 = DiagonalPlane(a, c, n);
  // A face is a bow tie when neither diagonal separates the other two corners. With a (0,0), b
  // (1,1), c (1,0) and d (0,1), b and d are on one side of ac, and a and c on one side of bd.
  if (q1.Voir(b) != q1.Voir(d))
    return false;
  XPlan const q2 = DiagonalPlane(b, d, n);
  return q2.Voir(a) == q2.Voir(c);
}

int16_t LigneConcave(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // The bow tie has to be ruled out first: there both diagonals fail to separate, and the test on
  // ac below could answer 1.
  if (EstPapillon(a, b, c, d)) {
    RecordAnomaly(893, 536, kGroupClass);
    return -1;
  }
  XVecteur3 const n = FaceNormal(a, b, c, d);
  XPlan const q1 = DiagonalPlane(a, c, n);
  // With a (0,0), b (2,1), c (4,0) and d (2,4), both b and d lie above ac and the answer is 1. Two
  // equal '__PA' answers do not make the face concave.
  int32_t const sideB = q1.Voir(b);
  if (sideB == q1.Voir(d) && sideB != '__PA')
    return 1;
  XPlan const q2 = DiagonalPlane(b, d, n);
  int32_t const sideA = q2.Voir(a);
  if (sideA == q2.Voir(c) && sideA != '__PA')
    return 2;
  return 0;
}

bool EstPresqueCoplanaire(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // When a, b and c define no plane, d is accepted whatever it is; IsPresqueCoplanaire makes up
  // for this by trying the other triples.
  XPlan const pl(a, b, c);
  return pl.EstVide() || pl.ContientPresque(d);
}

bool IsPresqueCoplanaire(XPoint3 const* p)
{
  for (int i = 0; i < 4; ++i) {
    if (!EstPresqueCoplanaire(p[i], p[(i + 1) % 4], p[(i + 2) % 4], p[(i + 3) % 4]))
      return false;
  }
  return true;
}

bool IsCoherent(XPoint3 const* p)
{
  // Testing collapsed sides first also means that such a face is refused before LigneConcave can
  // record a bow tie anomaly for it.
  if (GetNombreProche(p) > 1)
    return false;
  if (LigneConcave(p[0], p[1], p[2], p[3]) != 0)
    return false;
  return IsPresqueCoplanaire(p);
}
