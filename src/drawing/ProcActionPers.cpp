// Element visitors that feed the engine and measure for it.
#include "drawing/ProcActionPers.h"

#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

namespace {

// Each visitor here is set up first with its group, face, reference point or drawing, then
// receives an element's primitives one call at a time and accumulates a result in that target or
// in its own fields. The counting visitors derive from the filling ones and override the same
// actions, so one element can be run through either kind, first for the room and then for the
// content. A visitor without a group reports an anomaly and drops the primitive. The action
// handlers answer 0 in that case too, so the emitter goes on.
void Anomaly(std::int32_t code, std::int32_t line, char const* label)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersProc", label);
}

}  // namespace

// ---- segments ----

std::int32_t ProcActionSegPers::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!fGroupe) {
    Anomaly(792, 30, "ProcActionSegPers");
    return 0;
  }
  fGroupe->AjouteSeg(a, b, fAttribut);
  return 0;
}

std::int32_t ProcActionNbSegPers::ActionSeg(XPoint3 const&, XPoint3 const&)
{
  ++fNbSeg;
  return 0;
}

std::uint64_t ProcActionNbSegPers::GetTailleNecessaire() const
{
  return fNbSeg * PersSeg::EvalueTaille();
}

// ---- segments and arcs ----

std::int32_t ProcActionCerPers::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!fGroupe) {
    Anomaly(793, 60, "ProcActionCerPers");
    return 0;
  }
  fGroupe->AjouteSeg(a, b, fAttribut);
  return 0;
}

// forme only sets geometry and cut on a local arc; the group test before it and the attribute
// after it are common to circles and arcs.
template <class Forme>
void ProcActionCerPers::AjouteCercle(std::int32_t anomaly, std::int32_t line, Forme&& forme)
{
  if (!fGroupe) {
    Anomaly(anomaly, line, "ProcActionCerPers");
    return;
  }
  PersCer c;
  forme(c);
  c.SetAttribut(fAttribut);
  fGroupe->AjouteCer(c);
}

std::int32_t ProcActionCerPers::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  AjouteCercle(794, 70, [&](PersCer& c) {
    // Init takes start, middle, end, as ActionArc shows, so p3 goes in as the middle point; the
    // three points still define the same circle.
    c.Init(p1, p3, p2);
    c.SetCoupe(kVI);
  });
  return 0;
}

std::int32_t ProcActionCerPers::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  AjouteCercle(795, 80, [&](PersCer& c) {
    c.Init(start, middle, end);
    c.SetCoupe(start, middle, end);
  });
  return 0;
}

std::int32_t ProcActionNbCerPers::ActionSeg(XPoint3 const&, XPoint3 const&)
{
  ++fNbSeg;
  return 0;
}

std::int32_t ProcActionNbCerPers::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&)
{
  ++fNbCer;
  return 0;
}

std::int32_t ProcActionNbCerPers::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&)
{
  // An arc counts as a circle because both are stored as one PersCer.
  ++fNbCer;
  return 0;
}

std::uint64_t ProcActionNbCerPers::GetTailleNecessaire() const
{
  return fNbSeg * PersSeg::EvalueTaille() + fNbCer * PersCer::EvalueTaille();
}

// ---- concave outlines ----

void ProcActionConcave::Init(PersFac* face)
{
  fFace = face;
  // Must run before the first edge, since each edge is combined into the cut set here. A null face
  // is accepted, and ActionSeg then ignores the edges.
  if (fFace)
    fFace->SetCoupe(kCA);
}

std::int32_t ProcActionConcave::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!fFace)
    return 0;
  CoupFacE1 element;
  fFace->GetCoupEltContour(element, a, b);
  fFace->AjouterConcave(element);
  return 0;
}

// ---- nearest point ----

void ProcActionPointProche::Init(XPoint3 const& ref)
{
  fVide = true;
  fDistance = 0.0;
  fReference = ref;
  fProche = ref;
}

std::int32_t ProcActionPointProche::ActionPoint(XPoint3 const& p)
{
  double const d = Distance(p, fReference);
  // fVide lets the first point in whatever its distance. With distances 5, 3, 3 the second point
  // stays, as 3 < 3 fails.
  if (fVide || d < fDistance) {
    fVide = false;
    fDistance = d;
    fProche = p;
  }
  return 0;
}

std::int32_t ProcActionPointProche::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  PSeg s;
  s.Init(a, b);
  // A segment competes through its single point closest to the reference.
  return ActionPoint(s.GetProche(fReference));
}

XPoint3 ProcActionPointProche::GetPointProche() const
{
  if (fVide) {
    Anomaly(812, 160, "ProcActionPointProche");
    return fReference;
  }
  return fProche;
}

// ---- filled drawing ----

void ActionTrace::Init(TDessin* d, Attribut const& a)
{
  fDessin = d;
  // The brush is selected once here and ActionFac4 relies on it, so Init must precede the faces.
  a.SelectBrush(d);
}

std::int32_t ActionTrace::ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  XPoint3 corners[4] = {a, b, c, d};
  fDessin->FillArea(corners, 4);
  return 0;
}
