// The geometry of wall junctions: T stops and L mitres, by fitting faces onto planes.
#include "elements/building/IntersectionBloc.h"

#include "elements/building/Bloc.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

namespace {

bool FaceValide(std::int32_t f)
{
  return f >= 0 && f < BlocGeo::kNbFaces;
}

// The plane through the line where the first two planes meet and a point of where the other two meet.
bool Onglet(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d, XPlan& mitre)
{
  XDroite l1, l2;
  l1.Init(a, b);
  l2.Init(c, d);
  if (l1.EstVide() || l2.EstVide())
    return false;
  mitre.Init(l1.GetPoint(0.0), l1.GetPoint(1000.0), l2.GetPoint());
  return !mitre.EstVide();
}

// A far point of a wall: the origin of the raw plane of the face opposite its cut end.
XPoint3 Loin(Bloc const& block, std::int16_t end)
{
  XPoint3 origin;
  XVecteur3 normal;
  block.GetPlanCN(BlocGeo::GetFaceOppose(end), &origin, &normal);
  return origin;
}

}  // namespace

std::int16_t IntersectionBlocT(Bloc* a, Bloc* b, std::int16_t fa, std::int16_t fb)
{
  if (!FaceValide(fa) || !FaceValide(fb))
    return 0;
  XPlan plane;
  b->GetPlan(plane, std::uint32_t(fb));
  return a->AjusteSurPlan(&plane, fa, 1) ? 1 : 0;
}

std::int16_t IntersectionBlocL(Bloc* a, Bloc* b, std::int16_t* ca, std::int16_t* cb)
{
  std::int16_t sa = std::int16_t(*ca >> 8), ea = std::int16_t(*ca & 0xFF);
  const std::int16_t sb = std::int16_t(*cb >> 8), eb = std::int16_t(*cb & 0xFF);
  if (!FaceValide(sa) || !FaceValide(ea) || !FaceValide(sb) || !FaceValide(eb))
    return 0;
  XPlan pa, pb, pa2, pb2;
  a->GetPlan(pa, std::uint32_t(sa));
  b->GetPlan(pb, std::uint32_t(sb));
  a->GetPlanOppose(pa2, std::uint32_t(sa));
  b->GetPlanOppose(pb2, std::uint32_t(sb));
  XPlan mitre;
  if (!Onglet(pa, pb, pa2, pb2, mitre))
    return 0;
  if (mitre.Sens(Loin(*a, ea)) == mitre.Sens(Loin(*b, eb))) {
    // The sides were paired crosswise: pair a's side with b's other side.
    if (!Onglet(pa, pb2, pa2, pb, mitre))
      return 0;
    sa = BlocGeo::GetFaceOppose(sa);
  }
  if (!a->AjusteSurPlan(&mitre, ea, 1) || !b->AjusteSurPlan(&mitre, eb, 1))
    return 0;
  *ca = std::int16_t(sa * 256 + ea);
  *cb = std::int16_t(sb * 256 + eb);
  return 1;
}
