// The stand-in face of a section face, which needs the engine's four-corner face for quadrilaterals.
#include "hiddenline/core/FaceEnglobante.h"

#include "foundation/BilanPers.h"
#include "foundation/PlanProj.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersSur.h"

namespace {

// Resets the four corners and answers 0, so a caller that refuses can return it directly and
// leaves no stale corners in out.
int32_t NoFace(XPoint3* out)
{
  for (int i = 0; i < 4; ++i)
    out[i].Init();
  return 0;
}

int32_t FromTriangle(XPoint3* out, XPoint3 const* pts)
{
  if (IsAligne(pts[0], pts[1], pts[2]))
    return NoFace(out);
  out[0] = pts[0];
  out[1] = pts[1];
  out[2] = pts[2];
  // The fourth corner completes the parallelogram opposite pts[1]: (0,0), (4,0), (4,3) give (0,3).
  out[3] = pts[0] + (pts[2] - pts[1]);
  // Unlike the aligned case, a collapsed triangle answers 0 with the corners left filled; callers
  // must go by the answer.
  bool const collapsed =
      out[0].EstProcheDe(out[1]) || out[0].EstProcheDe(out[2]) || out[1].EstProcheDe(out[2]);
  return collapsed ? 0 : 1;
}

// A concave quadrilateral loses its inner corner: the three others span a parallelogram.
int32_t FromQuadrilateral(XPoint3* out, XPoint3 const* pts)
{
  PFace4 face;
  face.Init(pts);
  // Crossings from CroisementsAretes come edge by edge, not around the section: a plane cutting
  // sides 0 and 2 through bottom and top gives bottom, top, bottom, top. The corners are therefore
  // read back from face, not from pts.
  face.EnlevePapillon();
  int16_t const inner = face.CoinInterne();
  if (inner == -1) {
    for (int i = 0; i < 4; ++i)
      out[i] = face.GetPoint(i);
  } else {
    // With inner 2, out[0] is corner 0, and out[1] and out[3] are corners 1 and 3. Corners (0,0),
    // (4,0), (1,1), (0,4) then give (4,4) in place of (1,1).
    out[0] = face.GetPoint((inner + 2) % 4);
    out[1] = face.GetPoint((inner + 3) % 4);
    out[3] = face.GetPoint((inner + 1) % 4);
    out[2] = out[1] + (out[3] - out[0]);
  }
  if (out[0].EstProcheDe(out[1]) || out[0].EstProcheDe(out[2]) || out[0].EstProcheDe(out[3]))
    return 0;
  if (IsPresqueAligne(out[0], out[1], out[2]))
    return NoFace(out);
  return 1;
}

}  // namespace

// Needs n of at least 1, since pts[0] seeds both bounds; GetFaceEnglobante ensures it. The sides
// follow the frame's axes, so this need not be the smallest rectangle.
int32_t GetRectangleEnglobant(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n)
{
  PlanProj frame;
  frame.Init(pl);
  XPoint2 min = frame.Converti(pts[0]);
  XPoint2 max = min;
  for (int32_t i = 1; i < n; ++i)
    frame.Converti(pts[i]).MAJLasso(min, max);
  out[0] = frame.Converti(min.x, min.y);
  out[1] = frame.Converti(min.x, max.y);
  out[2] = frame.Converti(max.x, max.y);
  out[3] = frame.Converti(max.x, min.y);
  return min.x != max.x && min.y != max.y ? 1 : 0;
}

int32_t GetFaceEnglobante(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n)
{
  // An empty face is reported as an anomaly, while one or two points are refused silently.
  if (n < 1) {
    gBilanPers.SetBug(442, 46, "Source/S2/Pers/S/Plan", "Fonc. Plan");
    return NoFace(out);
  }
  if (n <= 2)
    return NoFace(out);
  if (n == 3)
    return FromTriangle(out, pts);
  if (n == 4)
    return FromQuadrilateral(out, pts);
  return GetRectangleEnglobant(pl, out, pts, n);
}

// A corner on the plane ends three edges, so it can be given three times: the count is of
// crossings, not of distinct points. out needs room for twelve.
int32_t CroisementsAretes(XPlan const& p, XPoint3 const* bottom, XPoint3 const* top, XPoint3* out)
{
  int32_t n = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t const j = (i + 1) % 4;
    XPoint3 const edges[3][2] = {{bottom[i], bottom[j]}, {bottom[i], top[i]}, {top[i], top[j]}};
    for (auto const& e : edges)
      if (p.IntersecS(e[0], e[1], out[n]))
        ++n;
  }
  return n;
}

int32_t GrandeFaceCoupeSolide(PersSur& f, XPlan const& pl, XPoint3 const* bottom, XPoint3 const* top)
{
  XPoint3 points[12];
  int32_t const n = CroisementsAretes(pl, bottom, top, points);
  if (n <= 2)
    return 0;
  XPoint3 quad[4];
  if (!GetFaceEnglobante(pl, quad, points, n))
    return 0;
  f.InitRectangle(quad);
  return 1;
}
