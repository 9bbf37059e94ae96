// The drawing of a run's visible result: surfaces, then the lines over them.
#include "hiddenline/conversion/PersTrace.h"

#include "drawing/TDessin.h"
#include "hiddenline/conversion/PersParcours.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"

namespace {

// Draws a group in two passes over the same objects, so that fills cannot cover the lines whatever
// the order of the objects in the group. EstSurface picks what the first pass fills and also
// guards its cast to PersSur; TraceLigne then ignores those types and draws segments, arcs and
// points.
bool EstSurface(std::int32_t type)
{
  return type == PersObj::kSurface || type == PersObj::kFacette || type == PersObj::kFace;
}

void TraceLigne(PersObj& o, TDessin* d)
{
  switch (o.GetType()) {
    case PersObj::kSegment: {
      auto& s = static_cast<PersSeg&>(o);
      s.GetAttribut().SelectPen(d);
      // The pen is chosen once for all the pieces of the segment; a segment with no piece left
      // draws nothing.
      for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i) {
        XPoint3 a = s.GetDebutSousElement(i);
        XPoint3 b = s.GetFinSousElement(i);
        d->DrawSegSansClip(a, b);
      }
      break;
    }
    case PersObj::kArc:
      static_cast<PersCer&>(o).Trace(d);
      break;
    case PersObj::kPoint:
      // A point has no pieces to walk through, so its global state alone decides whether the
      // marker is drawn.
      if (o.VisibleGlobal() != kCA) {
        auto& p = static_cast<PersPnt&>(o);
        p.GetAttribut().SelectPen(d);
        XPoint3 const at = p.GetPoint();
        d->DrawMarker(&at, 1, p.GetAttribut().GetCouleurSeg());
      }
      break;
    default:
      break;
  }
}

}  // namespace

void TraceOrdre(PersGroupe& objets, TDessin* d, std::uint8_t lumiere)
{
  PourChaqueObjet(objets, [d, lumiere](PersObj& o) {
    if (!EstSurface(o.GetType()))
      return;
    auto& s = static_cast<PersSur&>(o);
    if (lumiere != 0)
      s.TraceFaceEclairee(d);
    else
      s.TraceFaceSimple(d);
  });
  PourChaqueObjet(objets, [d](PersObj& o) { TraceLigne(o, d); });
}
