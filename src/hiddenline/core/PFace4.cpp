// Four-corner faces of the engine: support plane, bow ties and inner corners.
#include "hiddenline/core/PFace4.h"

#include "foundation/PointSet.h"
#include "foundation/XPlan.h"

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
  return Milieu(Milieu(corners_[0], corners_[1]), Milieu(corners_[2], corners_[3]));
}

XVecteur3 PFace4::GetNormal() const
{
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
  plane.Init(GetCentre(), GetNormal());
}

bool PFace4::EstCoplanaire() const
{
  XPlan support;
  GetSupport(support);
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
    int32_t const side1 = LooseSide(alongSR, p);
    if (side1 == '__VI')
      continue;
    XPlan alongQR;
    alongQR.Init(s, r - q, n);
    alongQR.MakeCach(q);
    int32_t const side2 = LooseSide(alongQR, p);
    if (side2 == '__VI')
      continue;
    if (side1 == '__PA' && side2 == '__PA')
      return -1;
    return i;
  }
  return -1;
}
