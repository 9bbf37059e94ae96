// The plane operations that take the engine's observer or its point pairs.
#include "hiddenline/core/XPlanObserver.h"

#include "hiddenline/core/BipO.h"
#include "hiddenline/core/PVec3.h"

// Adapts plane operations to point pairs and to an observer that may be an eye point, a viewing
// direction or neither. The observer forms pick the point or vector version of the plane's own
// method, and the turning helpers build on Sens. Pair forms handle the start and then the end, so
// the end has the last word when the two disagree.
void Init(XPlan& plan, BipO const& s, BipO const& t)
{
  XPoint3 const start = s.GetDeb();
  plan.Init(start, s.GetFin() - start, t.GetDeb() - start);
}

void Init(XPlan& plan, XPoint3 const& a, XPoint3 const& b, PVec3 const& w)
{
  plan.Init(a, b - a, w.GetVecteur(a));
}

void Init(XPlan& plan, XPoint3 const& a, XPoint3 const& b, PVec3 const& w, XPoint3 const& r1,
          XPoint3 const& r2, int32_t side)
{
  Init(plan, a, b, w);
  plan.Orienter(r1, side);
  plan.Orienter(r2, side);
  plan.AjusterVI(a);
  plan.AjusterVI(b);
}

int16_t Sens(XPlan const& plan, PVec3 const& w)
{
  if (w.IsPoint())
    return plan.Sens(w.GetXPoint());
  if (w.IsVecteur())
    return plan.Sens(w.GetXVecteur());
  // Without an observer the answer is the same as for one lying on the plane, so MakeVisi and
  // MakeCach leave such a plane unturned.
  return 0;
}

int32_t Voir(XPlan const& plan, PVec3 const& w)
{
  if (w.IsPoint())
    return plan.Voir(w.GetXPoint());
  if (w.IsVecteur())
    return plan.Voir(w.GetXVecteur());
  return '__PA';
}

void Orienter(XPlan& plan, BipO const& b, int32_t side)
{
  plan.Orienter(b.GetDeb(), side);
  plan.Orienter(b.GetFin(), side);
}

void MakeVisi(XPlan& plan, PVec3 const& w)
{
  if (Sens(plan, w) < 0)
    plan.Inverser();
}

void MakeVisi(XPlan& plan, BipO const& b)
{
  plan.MakeVisi(b.GetDeb());
  plan.MakeVisi(b.GetFin());
}

void MakeCach(XPlan& plan, PVec3 const& w)
{
  if (Sens(plan, w) > 0)
    plan.Inverser();
}

void MakeCach(XPlan& plan, BipO const& b)
{
  plan.MakeCach(b.GetDeb());
  plan.MakeCach(b.GetFin());
}

void AjusterVI(XPlan& plan, BipO const& b)
{
  plan.AjusterVI(b.GetDeb());
  plan.AjusterVI(b.GetFin());
}

void AjusterCA(XPlan& plan, BipO const& b)
{
  plan.AjusterCA(b.GetDeb());
  plan.AjusterCA(b.GetFin());
}
