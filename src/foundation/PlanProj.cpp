// Frames and planes with a 2-D frame, and the crossing and flattening tests of faces.
#include "foundation/PlanProj.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"

namespace {

// The side codes of GetBipointContour go into a table of this many corners.
constexpr int32_t kMaxContourCorners = 4;

}  // namespace

void Triedre::Init()
{
  Init(XVecteur3(0.0, 1.0, 0.0));
}

void Triedre::Init(XVecteur3 const& U)
{
  XVecteur3 const x(1.0, 0.0, 0.0);
  Init(U, U * x == 0.0 ? U.GetOrtho() : x);
}

void Triedre::Init(XVecteur3 const& U, XVecteur3 const& V, XVecteur3 const& W)
{
  axes_[0] = U;
  axes_[1] = V;
  axes_[2] = W;
  for (int i = 0; i < 3; ++i)
    lengths_[i] = axes_[i].Norme();
}

XVecteur3 Triedre::Converti(XVecteur3 const& w) const
{
  // Each dot product is divided by the axis length once, which gives a distance: along an axis (2,
  // 0, 0), the vector (3, 0, 0) has component 6 / 2 = 3. Extrait multiplies by the stored axis and
  // would give (6, 0, 0).
  return {w * axes_[0] / lengths_[0], w * axes_[1] / lengths_[1], w * axes_[2] / lengths_[2]};
}

XPoint3 Triedre::Converti(XPoint3 const& p) const
{
  XVecteur3 const c = Converti(XVecteur3(p.x, p.y, p.z));
  return {c.x, c.y, c.z};
}

XVecteur3 Triedre::Extrait(XVecteur3 const& c) const
{
  return axes_[0] * c.x + axes_[1] * c.y + axes_[2] * c.z;
}

XPoint3 Triedre::Extrait(XPoint3 const& p) const
{
  XVecteur3 const v = Extrait(XVecteur3(p.x, p.y, p.z));
  return {v.x, v.y, v.z};
}

void PlanProj::Init()
{
  Init(XPoint3(0.0, 0.0, 0.0), XVecteur3(0.0, 0.0, 1.0));
}

void PlanProj::Init(XPoint3 const& origin, XVecteur3 const& N)
{
  plan_.Init(origin, N);
  origin_ = origin;
  XVecteur3 X = XVecteur3(0.0, 0.0, 1.0) ^ N;
  // The cross product vanishes for a vertical normal. Giving X the sign of N.z keeps Y = N ^ X at
  // (0, 1, 0) for both (0, 0, 1) and (0, 0, -1).
  if (X.EstVide())
    X = N.z >= 0.0 ? XVecteur3(1.0, 0.0, 0.0) : XVecteur3(-1.0, 0.0, 0.0);
  frame_.Init(N, X, N ^ X);
  // Must follow frame_.Init, which recomputes the lengths; a zero normal also leaves Y zero.
  ReplaceZeroLengths();
}

void PlanProj::Init(PlanProj const& other)
{
  *this = other;
  ReplaceZeroLengths();
}

void PlanProj::ReplaceZeroLengths()
{
  for (double& length : frame_.lengths_) {
    if (length == 0.0)
      length = 1.0;
  }
}

XPoint2 PlanProj::Converti(XPoint3 const& P) const
{
  XVecteur3 const w = P - origin_;
  // Axis 0 is the normal and is left out, which makes this a projection. With N = (0, 0, 1000), Y
  // is (0, 1000, 0), and an offset of (3, 4, 5) gives x = 3 and y = 4000 / 1000 = 4.
  return {(w * frame_.axes_[1]) / frame_.lengths_[1], (w * frame_.axes_[2]) / frame_.lengths_[2]};
}

XPoint3 PlanProj::Converti(double x, double y) const
{
  return origin_ + frame_.axes_[1] * (x / frame_.lengths_[1]) + frame_.axes_[2] * (y / frame_.lengths_[2]);
}

bool PlanProj::EstOrtho(PlanProj const& other) const
{
  // The leading colons are needed: inside the class the member of the same name hides the global
  // function.
  return ::EstOrtho(GetZ(), other.GetZ());
}

bool PlanProj::EstParallele(PlanProj const& other) const
{
  return ::EstParallele(GetZ(), other.GetZ());
}

bool PlanProj::Contient(XPoint3 const& P) const
{
  return ::EstOrtho(P - origin_, GetZ());
}

bool PlanProj::IsEgal(PlanProj const& other) const
{
  return EstParallele(other) && Contient(other.origin_);
}

int32_t GetBipointContour(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n)
{
  if (n < 1 || n > kMaxContourCorners)
    return 0;
  int32_t sides[kMaxContourCorners];
  bool offPlane = false;
  for (int32_t i = 0; i < n; ++i) {
    sides[i] = pl.Voir(pts[i]);
    offPlane = offPlane || sides[i] != '__PA';
  }
  // Without this exit, a face lying in the plane would answer its first two corners as a crossing.
  if (!offPlane)
    return 0;
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t const j = (i + 1) % n;
    // A corner on the plane is taken itself, and edges that touch such a corner are skipped, so no
    // corner counts twice. A face that only touches the plane at one corner ends with k = 1 and
    // answers 0, although out[0] has been written.
    if (sides[i] == '__PA') {
      out[k++] = pts[i];
    } else if (sides[j] != '__PA' && sides[j] != sides[i]) {
      if (pl.Intersec(pts[i], pts[j], out[k]))
        ++k;
    }
    if (k == 2)
      return 1;
  }
  return 0;
}

int32_t GetFaceAplatie(XPoint3* out, XPoint3 const* pts, int32_t n)
{
  if (n < 2) {
    gBilanPers.SetBug(860, 131, "Source/S2/Pers/S/Plan", "Fonc. Plan");
    return 0;
  }
  if (n == 2) {
    if (pts[0].EstProcheDe(pts[1]))
      return 0;
    out[0] = pts[0];
    out[1] = pts[1];
    return 1;
  }
  out[0] = pts[0];
  int32_t k = 1;
  while (k < n && pts[k].EstProcheDe(out[0]))
    ++k;
  if (k == n)
    return 0;
  out[1] = pts[k];
  double d = Distance(out[0], out[1]);
  for (int32_t j = k + 1; j < n; ++j) {
    XPoint3 const& p = pts[j];
    if (p.EstProcheDe(out[0]) || p.EstProcheDe(out[1]))
      continue;
    // One accepted order of the three points is enough; a point that fails all three means the
    // face is not flat.
    if (!IsPresqueAligne(out[0], out[1], p) && !IsPresqueAligne(out[1], out[0], p) &&
        !IsPresqueAligne(p, out[1], out[0]))
      return 0;
    double const d0 = Distance(out[0], p);
    double const d1 = Distance(out[1], p);
    // Nearer to both ends than they are to each other, p lies between them. For positions 0, 2, 5,
    // -1 on a line the pair goes from (0, 2) to (0, 5), then to (-1, 5).
    if (d > d0 && d > d1)
      continue;
    // The kept pair is always the farther apart.
    d = d0 > d1 ? d0 : d1;
    if (d0 > d1)
      out[1] = p;
    else
      out[0] = p;
  }
  return 1;
}
