// The enclosing face of a box's cut by a plane.
#include "hiddenline/core/Envelope.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"

// Cuts a real box by a plane and encloses the cut in one rectangle. The plane is tried on the
// twelve box edges, and the crossings go to GetFaceEnglobante, which fills the four corners that
// initialise the face.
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

int32_t Envelope::GrandeFaceCoupe(PersFac& f, XPlan const& p) const
{
  f.Init();
  if (!EstReelle() || VisibleGlobal(p) != kPA)
    return 0;
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetBasHaut(bottom, top);
  XPoint3 points[12];
  int32_t const n = CroisementsAretes(p, bottom, top, points);
  XPoint3 quad[4];
  // Two crossings or fewer span no area, so the face stays as Init left it.
  if (n <= 2 || !GetFaceEnglobante(p, quad, points, n))
    return 0;
  f.InitRectangle(quad);
  return 1;
}
