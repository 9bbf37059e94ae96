// The engine's circle: construction through three points and its crossing with a plane.
#include "hiddenline/core/PCercle.h"

#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cmath>

void PCercle::Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  XPoint3 centre;
  if (!GetCentre(p1, p2, p3, centre)) {
    Init();
    centre_ = p1;
    return;
  }
  XVecteur3 normal = (p1 - p3) ^ (p1 - p2);
  normal.Normer(1.0);
  Init(centre, normal, Distance(centre, p1));
}

bool PCercle::GetCentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3& centre)
{
  XPoint3 const m1 = Milieu(a, c);
  XPoint3 const m2 = Milieu(c, b);
  XVecteur3 const u = c - a;
  XVecteur3 const w = b - c;
  // Along the bisector of cb, in the plane of the three points.
  XVecteur3 const d = w ^ (u ^ w);
  double const du = d * u;
  if (du == 0.0) {
    centre = a;
    return false;
  }
  centre = m2 + d * (((m1 - m2) * u) / du);
  return true;
}

void PCercle::GetPlan(XPlan& plane) const
{
  plane.Init(centre_, normal_);
}

int32_t PCercle::CoupeEntier(XPlan const& plane, XPoint3* out) const
{
  if (plane.EstOrtho(normal_))
    return 0;
  XPlan own;
  GetPlan(own);
  XDroiteInfinie meeting;
  meeting.Init(own, plane);
  XPoint3 const f = meeting.PlusProche(centre_);
  double const h = Distance(f, centre_);
  if (h > radius_)
    return 0;
  if (h == radius_) {
    out[0] = f;
    return 1;
  }
  XVecteur3 half = meeting.GetDir();
  half.Normer(std::sqrt(radius_ * radius_ - h * h));
  out[0] = f + half;
  out[1] = f - half;
  return 2;
}
