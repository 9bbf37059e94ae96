// Cuts of solid geometry by a plane, and the named section definitions with their list.
#include "database/Coupe.h"

// ElemSec

void ElemSec::Init()
{
  fDebut.Init();
  fFin.Init();
  fID = 0;
  fFace = -1;
}

void ElemSec::Init(const XPoint3& start, const XPoint3& end, std::uint32_t id, std::int16_t face)
{
  fDebut = start;
  fFin = end;
  fID = id;
  fFace = face;
}

// Section

void Section::Init(const XPoint3& origin, const XVecteur3& normal)
{
  fPlan.Init(origin, normal);
  fPlan.Normer();
  fPlanBDD.Init(origin, fPlan.GetNormal());
}

std::int32_t Section::Coupe(std::int32_t n, const XPoint3* polygon, XPoint3* out) const
{
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const XPoint3& p = polygon[i];
    if (fPlan.Contient(p)) {
      out[count++] = p;
      continue;
    }
    const XPoint3& q = polygon[(i + 1) % n];
    if (!fPlan.Contient(q) && fPlan.IntersecteS(p, q))
      out[count++] = fPlan.IntersectionI(p, q);
  }
  return count;
}

std::int16_t Section::Coupe(const XPoint3* quad, ElemSec& segment, std::uint32_t id, std::int16_t face) const
{
  XPoint3 points[4];
  if (Coupe(4, quad, points) != 2)
    return 0;
  segment.Init(points[0], points[1], id, face);
  return 1;
}
