// The plane operations that take the engine's observer or its point pairs.
#include "foundation/XPlan.h"
#include "hiddenline/core/BipO.h"
#include "hiddenline/core/PVec3.h"

void XPlan::Init(BipO const& s, BipO const& t)
{
  XPoint3 const start = s.GetDeb();
  Init(start, s.GetFin() - start, t.GetDeb() - start);
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& w)
{
  Init(a, b - a, w.GetVecteur(a));
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& w, XPoint3 const& r1, XPoint3 const& r2,
                 int32_t side)
{
  Init(a, b, w);
  Orienter(r1, side);
  Orienter(r2, side);
  AjusterVI(a);
  AjusterVI(b);
}

int16_t XPlan::Sens(PVec3 const& w) const
{
  if (w.IsPoint())
    return Sens(w.GetXPoint());
  if (w.IsVecteur())
    return Sens(w.GetXVecteur());
  return 0;
}

int32_t XPlan::Voir(PVec3 const& w) const
{
  return SideCode(Sens(w));
}

void XPlan::Orienter(BipO const& b, int32_t side)
{
  Orienter(b.GetDeb(), side);
  Orienter(b.GetFin(), side);
}

void XPlan::MakeVisi(PVec3 const& w)
{
  if (Sens(w) < 0)
    Inverser();
}

void XPlan::MakeVisi(BipO const& b)
{
  MakeVisi(b.GetDeb());
  MakeVisi(b.GetFin());
}

void XPlan::MakeCach(PVec3 const& w)
{
  if (Sens(w) > 0)
    Inverser();
}

void XPlan::MakeCach(BipO const& b)
{
  MakeCach(b.GetDeb());
  MakeCach(b.GetFin());
}

void XPlan::AjusterVI(BipO const& b)
{
  AjusterVI(b.GetDeb());
  AjusterVI(b.GetFin());
}

void XPlan::AjusterCA(BipO const& b)
{
  AjusterCA(b.GetDeb());
  AjusterCA(b.GetFin());
}
