// Four-corner faces of the engine: support plane, bow ties and inner corners.
#include "hiddenline/core/PFace4.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"

#include <algorithm>

namespace {

// The plane through a and b that contains the face normal n: it cuts the face along ab.
XPlan EdgePlane(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& n)
{
  XPlan q;
  q.Init(a, b, n);
  return q;
}

// The side of p, counting a point within the plane tolerance as on the plane.
int32_t LooseSide(XPlan const& q, XPoint3 const& p)
{
  return q.ContientPresque(p) ? '__PA' : q.Voir(p);
}

}  // namespace

void PFace4::Init(XPoint3 const* p)
{
  Init(p[0], p[1], p[2], p[3]);
}

void PFace4::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  corners_[0] = a;
  corners_[1] = b;
  corners_[2] = c;
  corners_[3] = d;
}

XPoint3 PFace4::GetCentre() const
{
  // The mean of the four corners, which need not lie in one plane.
  return Milieu(Milieu(corners_[0], corners_[1]), Milieu(corners_[2], corners_[3]));
}

XVecteur3 PFace4::GetNormal() const
{
  // Three triples are enough: if the first two are aligned, either all four corners are, or
  // corners 1 and 2 coincide and the third triple holds every distinct corner. At a concave corner
  // the triple turns the other way, so the normal's sense does not always follow the outline.
  XVecteur3 n = ::GetNormal(corners_[0], corners_[1], corners_[2]);
  if (n.EstVide())
    n = ::GetNormal(corners_[1], corners_[2], corners_[3]);
  if (n.EstVide())
    n = ::GetNormal(corners_[2], corners_[3], corners_[0]);
  n.Normer(1.0);
  return n;
}

void PFace4::GetSupport(XPlan& plane) const
{
  // Passing through the centre spreads the error of a warped face: with corner 3 lifted 4 off the
  // plane of the others, they lie 1 from the support and corner 3 lies 3 from it.
  plane.Init(GetCentre(), GetNormal());
}

bool PFace4::EstCoplanaire() const
{
  XPlan support;
  GetSupport(support);
  // A face whose corners are all aligned has no support, yet some plane contains it: it counts as
  // coplanar.
  if (support.EstVide())
    return true;
  for (XPoint3 const& c : corners_) {
    if (!support.Contient(c))
      return false;
  }
  return true;
}

bool PFace4::EstPapillon() const
{
  XVecteur3 const n = GetNormal();
  // A convex outline has its other two corners on opposite sides of both diagonals, a concave one
  // on opposite sides of just one. Only a crossed outline has them on the same side of both.
  XPlan const q1 = EdgePlane(corners_[0], corners_[2], n);
  if (q1.Voir(corners_[1]) != q1.Voir(corners_[3]))
    return false;
  XPlan const q2 = EdgePlane(corners_[1], corners_[3], n);
  return q2.Voir(corners_[0]) == q2.Voir(corners_[2]);
}

int16_t PFace4::EnlevePapillon()
{
  if (!EstPapillon())
    return 0;
  // If edge 0-1 does not separate corners 2 and 3, the crossing edges are 1-2 and 3-0, and
  // exchanging 2 and 3 uncrosses them; otherwise 0-1 crosses 2-3. For (0,0), (2,2), (2,0), (0,2),
  // exchanging 1 and 2 gives a square. The answer tells which exchange was made.
  XPlan const q = EdgePlane(corners_[0], corners_[1], GetNormal());
  if (q.Voir(corners_[2]) == q.Voir(corners_[3])) {
    Swap(corners_[2], corners_[3]);
    return 3;
  }
  Swap(corners_[1], corners_[2]);
  return 1;
}

int16_t PFace4::CoinInterne() const
{
  XVecteur3 const n = GetNormal();
  for (int16_t i = 0; i < 4; ++i) {
    XPoint3 const& p = Corner(i);
    XPoint3 const& q = Corner(i + 1);
    XPoint3 const& r = Corner(i + 2);
    XPoint3 const& s = Corner(i + 3);
    // The two sides of the parallelogram q, r, s, q + s - r that meet opposite r.
    XPlan alongSR;
    alongSR.Init(q, r - s, n);
    alongSR.MakeCach(s);
    // With q (4,0), r (0,0) and s (0,4), the sides are x = 4 and y = 4: p (3,3) is past neither
    // and its index is answered, while p (5,3) is past the first and the next corner is tried.
    int32_t const side1 = LooseSide(alongSR, p);
    if (side1 == '__VI')
      continue;
    XPlan alongQR;
    alongQR.Init(s, r - q, n);
    alongQR.MakeCach(q);
    int32_t const side2 = LooseSide(alongQR, p);
    if (side2 == '__VI')
      continue;
    // Here p is the parallelogram's fourth corner, so the face is a parallelogram and no corner
    // lies inside.
    if (side1 == '__PA' && side2 == '__PA')
      return -1;
    return i;
  }
  return -1;
}

XPoint3 PSeg::GetProche(XPoint3 const& p) const
{
  XVecteur3 const dir = GetDir();
  if (dir.EstVide())
    return start_;
  XPlan const across(p, dir);
  int16_t const s1 = across.Sens(start_);
  int16_t const s2 = across.Sens(end_);
  if (s1 == 0)
    return start_;
  if (s2 == 0)
    return end_;
  // Ends on opposite sides of the plane through p put the foot of the perpendicular between them;
  // otherwise the nearer end is the answer.
  if (s1 != s2)
    return across.Intersection(start_, dir);
  return Distance(end_, p) < Distance(start_, p) ? end_ : start_;
}

int16_t PFace4::Init3Test(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  if (IsPresqueAligne(p1, p2, p3)) {
    *this = PFace4();
    return 0;
  }
  // The fourth corner completes a parallelogram: (0,0), (4,0), (4,3) give (0,3). A failure for
  // corners too close keeps these corners, whereas one for alignment empties the face.
  Init(p1, p2, p3, p1 + (p3 - p2));
  bool const collapsed = corners_[0].EstProcheDe(corners_[1]) || corners_[0].EstProcheDe(corners_[2]) ||
                         corners_[1].EstProcheDe(corners_[2]);
  return collapsed ? 0 : 1;
}

void PFace4::InitCentre(XPoint3 const& p, XVecteur3 const& n, double d)
{
  XVecteur3 u = n.GetOrtho();
  u.Normer(d);
  XVecteur3 v = u ^ n;
  v.Normer(d);
  // d is half the side, not half the diagonal: 5 gives a square of side 10.
  Init(p + u + v, p - u + v, p - u - v, p + u - v);
}

void PFace4::InitCentre(XPoint3 const& p, XVecteur3 const& n, XVecteur3 w)
{
  XVecteur3 u = n.GetOrtho();
  u.Normer(1.0);
  XVecteur3 v = u ^ n;
  v.Normer(1.0);
  // Only w's parts along the two axes count, each as a half side: parts 3 and 2 give a 6 by 4
  // rectangle. What w has along n is dropped.
  u = u * (u * w);
  v = v * (v * w);
  Init(p + u + v, p - u + v, p - u - v, p + u - v);
}

bool PFace4::InitFaceEnglobante(XPlan const& plane, XPoint3 const* p, int32_t n)
{
  *this = PFace4();
  if (n < 1) {
    gBilanPers.SetBug(442, 200, "Source/S2/Pers/S/PersGeo", "PFace4");
    return false;
  }
  if (n <= 2)
    return false;
  if (n == 3)
    return Init3Test(p[0], p[1], p[2]) != 0;
  // From four points on the face is a rectangle in the given plane; three points make a
  // parallelogram of twice the triangle's area and ignore that plane.
  return GetRectangleEnglobant(plane, corners_, p, n) != 0;
}

bool PFace4::InitFaceEnglobante(XPoint3 const* p, int32_t n)
{
  XPlan plane;
  // With no points the plane stays unset; the overload called below rejects the count before using
  // it.
  if (n >= 1)
    GetPlan(plane, p, n);
  return InitFaceEnglobante(plane, p, n);
}

XPoint3 PFace4::Projette(XPoint3 const& p) const
{
  XPlan support;
  GetSupport(support);
  return support.Projette(p);
}

double PFace4::GetAire() const
{
  // Half the cross product of the diagonals, right for convex and concave flat faces; in a crossed
  // outline the two lobes count against each other.
  return ((corners_[0] - corners_[2]) ^ (corners_[1] - corners_[3])).Norme() / 2.0;
}

double PFace4::GetMesureVolumePyramide(XPoint3 const& s) const
{
  // A face without area (its corners on one line, or a wall block of no height) has no support
  // plane to measure the height from; the pyramid over it holds nothing.
  double const area = GetAire();
  if (!(area > 0.0))
    return 0.0;
  return Distance(s, Projette(s)) * area / 3.0;
}

namespace {

int32_t StripCount(double longest, double l)
{
  if (!(l > 0.0))
    return 1;
  // One more than the whole number of times l fits, so strips stay shorter than l: 10 by 4 gives 3
  // strips, and 8 by 4 also gives 3, not 2.
  return std::max(1, TruncatedToInt32((longest + l) / l));
}

}  // namespace

int32_t PFace4::GetNbSousFaceV(double l) const
{
  double const longest = std::max(Distance(corners_[0], corners_[3]), Distance(corners_[1], corners_[2]));
  return StripCount(longest, l);
}

int32_t PFace4::GetNbSousFaceH(double l) const
{
  double const longest = std::max(Distance(corners_[1], corners_[0]), Distance(corners_[2], corners_[3]));
  return StripCount(longest, l);
}

void PFace4::GetSousFaceV(PFace4& strip, int32_t i, int32_t n) const
{
  // Strips run from edge 3-2 (i = 0) to edge 0-1 (i = n - 1), with n at least 1. Neighbours
  // compute their common edge by the same formula, so they leave no gap.
  XVecteur3 const d1 = (corners_[0] - corners_[3]) * (1.0 / n);
  XVecteur3 const d2 = (corners_[1] - corners_[2]) * (1.0 / n);
  XPoint3 a = corners_[3] + d1 * (i + 1.0);
  XPoint3 b = corners_[2] + d2 * (i + 1.0);
  XPoint3 c = corners_[2] + d2 * double(i);
  XPoint3 d = corners_[3] + d1 * double(i);
  if (i == 0) {
    c = corners_[2];
    d = corners_[3];
  }
  // The outermost corners are copied rather than computed, so that rounding cannot move the strips
  // off the face's own edges.
  if (i == n - 1) {
    a = corners_[0];
    b = corners_[1];
  }
  strip.Init(a, b, c, d);
}

void PFace4::GetSousFaceH(PFace4& strip, int32_t i, int32_t n) const
{
  // These strips run from edge 1-2 to edge 0-3 and keep the face's corner order.
  XVecteur3 const d1 = (corners_[0] - corners_[1]) * (1.0 / n);
  XVecteur3 const d2 = (corners_[3] - corners_[2]) * (1.0 / n);
  XPoint3 a = corners_[1] + d1 * (i + 1.0);
  XPoint3 b = corners_[1] + d1 * double(i);
  XPoint3 c = corners_[2] + d2 * double(i);
  XPoint3 d = corners_[2] + d2 * (i + 1.0);
  if (i == 0) {
    b = corners_[1];
    c = corners_[2];
  }
  if (i == n - 1) {
    a = corners_[0];
    d = corners_[3];
  }
  strip.Init(a, b, c, d);
}

int16_t PFace4::GetPresqueConfondu() const
{
  for (int16_t i = 0; i < 4; ++i)
    if (Corner(i).EstProcheDe(Corner(i + 1)))
      return i;
  // Edges answer 0 to 3, so the diagonal pairs need codes outside that range.
  if (corners_[0].EstProcheDe(corners_[2]))
    return 20;
  if (corners_[1].EstProcheDe(corners_[3]))
    return 13;
  return -1;
}

bool PFace4::ContientAlignement() const
{
  for (int i = 0; i < 4; ++i)
    if (IsPresqueAligne(Corner(i), Corner(i + 1), Corner(i + 2)))
      return true;
  return false;
}

bool PFace4::IsAplati() const
{
  for (int i = 0; i < 4; ++i)
    if (!IsAligne(Corner(i), Corner(i + 1), Corner(i + 2)))
      return false;
  return true;
}

bool PFace4::EstPresqueCoplanaire() const
{
  XPlan support;
  GetSupport(support);
  if (support.EstVide())
    return true;
  for (XPoint3 const& c : corners_)
    if (!support.ContientPresque(c))
      return false;
  return true;
}

int16_t PFace4::CoinConcave() const
{
  // Must come first: a crossed outline also has two corners on one side of a diagonal and would
  // pass for concave.
  if (EstPapillon()) {
    gBilanPers.SetBug(544, 420, "Source/S2/Pers/S/PersGeo", "PFace4");
    return -2;
  }
  XVecteur3 const n = GetNormal();
  XPlan const d02 = EdgePlane(corners_[0], corners_[2], n);
  int32_t const s1 = d02.Voir(corners_[1]);
  if (s1 == d02.Voir(corners_[3]) && s1 != '__PA') {
    XPlan const e03 = EdgePlane(corners_[0], corners_[3], n);
    return e03.Voir(corners_[1]) != e03.Voir(corners_[2]) ? 3 : 1;
  }
  XPlan const d13 = EdgePlane(corners_[1], corners_[3], n);
  int32_t const s0 = d13.Voir(corners_[0]);
  if (s0 == d13.Voir(corners_[2]) && s0 != '__PA') {
    XPlan const e12 = EdgePlane(corners_[1], corners_[2], n);
    // For (0,0), (4,0), (1,1), (0,4), the line through corners 1 and 2 separates 0 and 3, so the
    // answer is 2.
    return e12.Voir(corners_[0]) != e12.Voir(corners_[3]) ? 2 : 0;
  }
  return -1;
}

bool PFace4::EstConvexe() const
{
  // CoinConcave answers -1 for a corner lying exactly on a diagonal, so flat corners need their
  // own test.
  return CoinConcave() == -1 && !ContientAlignement();
}

bool PFace4::IsCoherent() const
{
  // CoinConcave comes last because it records an anomaly for a crossed outline. Three aligned
  // corners are accepted here, unlike in EstConvexe.
  return GetPresqueConfondu() == -1 && EstPresqueCoplanaire() && CoinConcave() == -1;
}
