// The projection kinds: moves along the line of sight, the 2-D frame of a view, click capture.
#include "drawing/Projection.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the projections' anomalies are reported from.
constexpr char kSourceLabel[] = "Source/S2/Pers/S/Projec";

}  // namespace

// Resets the working plane as well, so InitTravail has to follow any Init. The angle and shift
// keep their old values but have no effect while fDepRot is 0.
void Projection::Init()
{
  fPlanProj.Init();
  fPlanTravail.Init();
  fType = kTypeRien;
  fAxo = 0;
  fConique = 0;
  fDepRot = 0;
}

void Projection::SetDepRot(double angle, XVecteur2 const& shift)
{
  fAngle = angle;
  fDep = shift;
  fDepRot = 1;
}

PVec3 Projection::GetObs() const
{
  return PVec3();
}

void Projection::GetPlanTravail(XPoint3& origin, XVecteur3& normal) const
{
  origin = fPlanTravail.GetOrigine();
  normal = fPlanTravail.GetNormal();
}

void Projection::GetPlanProj(XPoint3& origin, XVecteur3& normal) const
{
  origin = fPlanProj.GetOrigine();
  normal = fPlanProj.GetNormal();
}

TMatrice4 Projection::GetMatrice() const
{
  return TMatrice4();
}

// Goes through BDDToProj2 rather than Projette, so the view's turn and shift are left out.
XPoint3 Projection::BDDToProj2Z0(XPoint3 const& P) const
{
  XPoint2 const p = BDDToProj2(P);
  return {p.x, p.y, 0.0};
}

XPoint2 Projection::Projette(XPoint3 const& P) const
{
  XPoint2 p = Converti2D(DeplaceProj(P));
  if (fDepRot)
    DoDepRot(p);
  return p;
}

void Projection::DoDepRot(XPoint2& p) const
{
  double const c = std::cos(fAngle);
  double const s = std::sin(fAngle);
  // Turns about the 2-D origin, then shifts. With an angle of π/2 and a shift of (10, 0), the
  // point (1, 0) becomes (10, 1). Both coordinates are computed before p is assigned, so y still
  // uses the old x.
  p = XPoint2(p.x * c - p.y * s + fDep.x, p.x * s + p.y * c + fDep.y);
}

std::int32_t Projection::ProjetterVue(XPoint3 const& A, XPoint3 const& B, XPoint2* out, std::int32_t capacity) const
{
  if (capacity < 2)
    return 0;
  // GetNbPoint must answer at least 2, as every kind declared with this class does. A larger
  // count, say 5, would put three points between the ends at quarter steps; B is projected itself,
  // so the additions' rounding never reaches the last point.
  std::int32_t const n = std::min(GetNbPoint(A, B, capacity), capacity);
  out[0] = Projette(A);
  if (n > 2) {
    XVecteur3 const step = (B - A) / double(n - 1);
    XPoint3 P = A;
    for (std::int32_t i = 1; i < n - 1; ++i) {
      P += step;
      out[i] = Projette(P);
    }
  }
  out[n - 1] = Projette(B);
  return n;
}

XDroite ProjRien::GetAxeVisee(XPoint3 const& P) const
{
  XDroite line;
  line.Init(P, XVecteur3());
  return line;
}

void PConique::Init()
{
  Projection::Init();
  fConique = 1;
  fType = kTypeConique;
  fObs = fPlanProj.GetOrigine();
  fDistObs = 0.0;
}

PVec3 PConique::GetObs() const
{
  PVec3 w;
  w.Init(fObs);
  return w;
}

XDroite PConique::GetAxeVisee(XPoint3 const& P) const
{
  XDroite line;
  line.InitFiniInfini(fObs, P);
  return line;
}

// Reads the first two entries, so points must hold at least two.
std::int32_t PConique::GetNombrePoint(XPoint3 const* points, std::int32_t capacity) const
{
  return GetNbPoint(points[0], points[1], capacity);
}

ProjectionConique::ProjectionConique()
{
  PConique::Init();
  // Set after PConique::Init, which writes its own type code.
  fType = kTypeProjectionConique;
}

void ProjectionConique::Init(XPoint3 const& observer, XPoint3 const& target)
{
  PConique::Init();
  fType = kTypeProjectionConique;
  NProj(observer, target);
}

void ProjectionConique::NProj(XPoint3 const& observer, XPoint3 const& target)
{
  // The normal runs from target to observer, which puts the eye on the positive side of the plane.
  // The type, the working plane and any turn are left alone.
  fPlanProj.Init(target, observer - target);
  fObs = observer;
  fDistObs = fPlanProj.Distance(observer);
}

XPoint3 ProjectionConique::DeplaceProj(XPoint3 const& P) const
{
  double const d = fPlanProj.Distance(P);
  if (d == 0.0)
    return P;
  // Here P lies in the plane through the eye parallel to the projection plane. Its line of sight
  // never meets that plane, so the target is returned in place of an image.
  if (fDistObs - d == 0.0) {
    gBilanPers.SetBug(443, __LINE__, kSourceLabel, "ProjectionConique");
    return GetCible();
  }
  // Similar triangles from the eye; the scale of the distances cancels out. With the eye at 10, a
  // point at 5 gives k = 10 / 5 = 2, a point at -10 gives 0.5, and one behind the eye at 12 gives
  // -5. At 10.001, k is about -10000 and is held at -1000 below.
  double k = fDistObs / (fDistObs - d);
  // A point in front of the eye has one true image, however near the eye it lies: the hidden-line
  // result keeps such pieces inside the view pyramid, and a bounded factor drew them in the wrong
  // place. Only a point at or behind the eye, which has no image of its own, is held within bounds.
  if (k > 0.0 && std::isfinite(k))
    return fObs + (P - fObs) * k;
  if (k > kFacteurMax || k < -kFacteurMax) {
    gBilanPers.SetBug(930, __LINE__, kSourceLabel, "ProjectionConique");
    k = std::clamp(k, -kFacteurMax, kFacteurMax);
  }
  return fObs + (P - fObs) * k;
}

void ProjAxo::Init()
{
  Projection::Init();
  fType = kTypeAxo;
  fAxo = 1;
  fVecteur = XVecteur3(0.0, 0.0, -1.0);
}

bool ProjAxo::IsVerticale() const
{
  return fVecteur.EstParallele(XVecteur3(0.0, 0.0, 1.0));
}

PVec3 ProjAxo::GetObs() const
{
  PVec3 w;
  w.Init(fVecteur);
  return w;
}

XDroite ProjAxo::GetAxeVisee(XPoint3 const& P) const
{
  XDroite line;
  line.Init(P, fVecteur);
  return line;
}

TMatrice4 ProjAxo::GetMatrice() const
{
  XVecteur3 rows[3] = {fPlanProj.GetX(), fPlanProj.GetY(), fPlanProj.GetZ()};
  XVecteur3 const origin(fPlanProj.GetOrigine().x, fPlanProj.GetOrigine().y, fPlanProj.GetOrigine().z);
  TMatrice4 m;
  for (int r = 0; r < 3; ++r) {
    // The axes may have any length, so each is made unit; a null axis is left as it is to avoid
    // dividing by zero. The last column brings the target to 0: with the target at x = 5 and the
    // first axis along x, it holds -5 and a model x of 7 maps to 2.
    double const length = rows[r].Norme();
    if (length != 0.0)
      rows[r] /= length;
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
    m.m[r][3] = -(rows[r] * origin);
  }
  return m;
}

std::int32_t ProjAxo::EstACouper(XPoint3 const*) const
{
  gBilanPers.SetBug(445, __LINE__, kSourceLabel, "ProjAxo");
  return 0;
}

ProjectionAxo::ProjectionAxo()
{
  ProjAxo::Init();
  fType = kTypeProjectionAxo;
}

void ProjectionAxo::Init(XVecteur3 const& vector, XPoint3 const& target)
{
  ProjAxo::Init();
  fType = kTypeProjectionAxo;
  fPlanProj.Init(target, vector);
  fVecteur = vector;
}

// Unlike Init, keeps the working plane and the turn, since it does not go through
// Projection::Init.
void ProjectionAxo::NProj(XPoint3 const& observer, XPoint3 const& target)
{
  fVecteur = observer - target;
  fPlanProj.Init(target, fVecteur);
}

void ProjZ::Init(XPoint3 const& target)
{
  ProjAxo::Init();
  fVecteur = XVecteur3(0.0, 0.0, 1.0);
  fPlanProj.Init(target, fVecteur);
  // Must come last, because ProjAxo::Init writes another code and IsUnturnedPlan relies on this
  // one to choose the short path.
  fType = kTypeZ;
}

// Has to agree with the inline branch of Projetter, which copies x and y without calling this. The
// target is not subtracted.
XPoint2 ProjZ::Projette(XPoint3 const& P) const
{
  XPoint2 p(P.x, P.y);
  if (fDepRot)
    DoDepRot(p);
  return p;
}

std::optional<Rect2> ProjectedBox(const Projection& projection, XPoint3 const& min, XPoint3 const& max)
{
  // The plan not turned, the most drawn of all, maps a point to its x and y.
  if (projection.IsUnturnedPlan())
    return Rect2{min.x, min.y, max.x, max.y};
  Rect2 box;
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner choose max over min for x, y and z: corner 5 is (max.x, min.y,
    // max.z).
    const XPoint2 p = projection.Projette(XPoint3((corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                                                  (corner & 4) != 0 ? max.z : min.z));
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return std::nullopt;
    // The first corner starts the box, so that no default value of Rect2 widens it.
    if (corner == 0)
      box = Rect2{p.x, p.y, p.x, p.y};
    box.AddPnt2(&p);
  }
  return box;
}
