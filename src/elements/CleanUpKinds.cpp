// What the database check asks of wall blocks, openings, dimensions, meshes, arcs and segments.
#include "elements/CleanUpKinds.h"

#include "database/CleanUpServices.h"
#include "elements/building/Bloc.h"
#include "elements/building/BlocGeo.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/Segment3.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PFace4.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Whether some part of segment ab lies inside the convex solid bounded by the planes (each
// oriented with the solid on its negative side), widened by tolerance.
bool SegmentDansSolide(XPoint3 const& a, XPoint3 const& b, std::array<XPlan, 6> const& planes, double tolerance)
{
  double t0 = 0.0, t1 = 1.0;
  for (XPlan const& plane : planes) {
    const double da = plane.DistanceAlgebrique(a) - tolerance;
    const double db = plane.DistanceAlgebrique(b) - tolerance;
    if (da > 0.0 && db > 0.0)
      return false;
    if (da > 0.0)
      t0 = std::max(t0, da / (da - db));
    else if (db > 0.0)
      t1 = std::min(t1, da / (da - db));
    if (t0 > t1)
      return false;
  }
  return true;
}

// The six face planes of a block turned so that its centre lies behind each.
std::array<XPlan, 6> PlansExterieurs(BlocGeo const& bloc)
{
  XPoint3 bas[4], haut[4];
  bloc.GetPtBasHaut(bas, haut);
  XVecteur3 somme(0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    somme = somme + (bas[i] - XPoint3()) + (haut[i] - XPoint3());
  const XPoint3 centre = XPoint3() + somme / 8.0;
  std::array<XPlan, 6> planes;
  for (std::uint32_t f = 0; f < 6; ++f) {
    bloc.GetPlan(planes[f], f);
    if (planes[f].DistanceAlgebrique(centre) > 0.0)
      planes[f].Init(planes[f].GetOrigine(), -planes[f].GetNormal());
  }
  return planes;
}

class CleanUpDesElements final : public CleanUpServices {
public:
  bool BlocEstCoherent(ElemBase* bloc) override
  {
    auto* b = dynamic_cast<BlocGeo*>(bloc);
    return !b || b->IsCoherent();
  }
  void GetPtBasHaut(ElemBase* bloc, XPoint3 bottom[4], XPoint3 top[4]) override
  {
    if (auto* b = dynamic_cast<BlocGeo*>(bloc))
      b->GetPtBasHaut(bottom, top);
  }
  void AjusteSurPlan(ElemBase* bloc, XPlan const& plane, std::uint32_t face) override
  {
    XPlan target = plane;
    if (auto* b = dynamic_cast<BlocGeo*>(bloc))
      b->AjusteSurPlan(&target, std::int16_t(face), 0);
  }
  bool EstCoplanaire(XPoint3 const face[4]) override
  {
    PFace4 f;
    f.Init(face);
    return f.EstCoplanaire();
  }
  // The opening's edges against its block's solid widened by the containment tolerance.
  bool OuvDansBloc(ElemBase* opening, ElemBase* bloc) override
  {
    auto* o = dynamic_cast<Ouv*>(opening);
    auto* b = dynamic_cast<BlocGeo*>(bloc);
    if (!o || !b)
      return true;
    const std::array<XPlan, 6> planes = PlansExterieurs(*b);
    for (std::uint32_t n = 0; n < o->GetNbSegment(); ++n) {
      XPoint3 a, c;
      o->GetSegment(n, a, c);
      if (SegmentDansSolide(a, c, planes, XPlan::fEcart))
        return true;
    }
    return false;
  }
  // Anything but a dimension answers a point equal to none (not a number), so it is never taken
  // for a null dimension.
  XPoint3 GetExtremite(ElemBase* dimension) override
  {
    XPoint3 end(std::nan(""), std::nan(""), std::nan(""));
    if (auto* c = dynamic_cast<Cotation*>(dimension))
      c->GetExtremite(&end);
    return end;
  }
  std::uint32_t GetTypeMF(ElemBase* mesh) override
  {
    auto* m = dynamic_cast<MultiFace*>(mesh);
    return m ? std::uint32_t(std::int32_t(m->GetTypeMF())) : UINT32_MAX;
  }
  bool HasEnfantRaccord(ElemBase* bloc, std::uint32_t kind) override
  {
    auto* b = dynamic_cast<Bloc*>(bloc);
    ElemBase* found = nullptr;
    return b && b->GetEnfantRaccord(std::int16_t(kind), &found, 1) != 0;
  }
  void VisibiliteON(ElemBase* bloc, std::uint32_t mask) override
  {
    if (auto* b = dynamic_cast<Bloc*>(bloc))
      b->VisibiliteON(mask);
  }
  bool CercleEstCoherent(ElemBase* arc) override
  {
    auto* c = dynamic_cast<Cercle*>(arc);
    return !c || c->IsCoherent();
  }
  bool SegmentEstCoherent(ElemBase* segment) override
  {
    auto* s = dynamic_cast<Segment3*>(segment);
    return !s || s->IsCoherent();
  }
};

}  // namespace

void RegisterCleanUpServices()
{
  static CleanUpDesElements kinds;
  CleanUpRegistration::Set(&kinds);
}
