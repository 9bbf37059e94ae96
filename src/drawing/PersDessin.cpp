// How engine surfaces, arcs and attributes draw themselves on a view's drawing.
#include "drawing/ProcActionPers.h"
#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersSur.h"

// Engine objects draw by turning their attributes into pen and brush selections on the drawing.
// Faces are swept into an ActionTrace, arcs are drawn whole or piece by piece, and both report a
// bug and draw nothing when their attributes are empty.
void Attribut::SelectPen(TDessin* d) const
{
  d->SelectPen(static_cast<std::uint32_t>(fTexture), static_cast<std::uint32_t>(fEpais), fCouleurSeg);
}

void Attribut::SelectBrush(TDessin* d) const
{
  d->SelectBrush(fBrosse, fCouleurFac);
}

void PersSur::TraceFace(TDessin* d, Attribut const& a) const
{
  if (fAttribut.EstVide()) {
    gBilanPers.SetBug(0, 20, "Source/S2/Pers/S/PersFac", "PersSur");
    return;
  }
  ActionTrace trace;
  trace.Init(d, a);
  BalayageSousFacE(trace);
}

void PersSur::TraceFaceSimple(TDessin* d) const
{
  TraceFace(d, fAttribut);
}

void PersSur::TraceFaceEclairee(TDessin* d) const
{
  // The lit colour goes into a copy, so the surface keeps its own attributes.
  Attribut lit;
  lit.Init(fAttribut);
  lit.SetCouleurFac(fCouleurs[0]);
  TraceFace(d, lit);
}

void PersCer::Trace(TDessin* d) const
{
  if (fAttribut.EstVide()) {
    gBilanPers.SetBug(590, 48, "Source/S2/Pers/S/PersCer", "PersCer");
    return;
  }
  fAttribut.SelectPen(d);
  if (fCoupSeg.VisibleGlobal() == kVI) {
    XPoint3 a = GetDebut(), b = GetFin(), m = GetMillieu();
    d->DrawArc(&a, &b, &m, 1);
    return;
  }
  // An arc that is neither kVI nor kPA draws nothing; a kPA one draws just its sub-elements.
  if (fCoupSeg.VisibleGlobal() != kPA)
    return;
  for (std::int32_t i = 0; i < GetNbSousElement(); ++i) {
    XPoint3 a = GetDebutSousElement(i), b = GetFinSousElement(i), m = GetMillieuSousElement(i);
    d->DrawArc(&a, &b, &m, 0);
  }
}
