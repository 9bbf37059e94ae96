// The segment and arc answers of the element edits.
#include "elements/drafting/IntersectionEdits.h"

#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"

namespace {

// Each entry tests the kind of the element before using it, so a null pointer or another kind ends
// in a no-op or a neutral answer. The two AsSegment overloads make that test for segments, const
// for the readers and mutable for the writers, while GetArcPoints makes its own for arcs. No state
// is kept between calls.
const Segment3* AsSegment(const ElemBase* e)
{
  // The kind test must come first, since static_cast checks nothing at run time.
  return e && e->GetType() == elemtype::kSegment3 ? static_cast<const Segment3*>(e) : nullptr;
}

Segment3* AsSegment(ElemBase* e)
{
  return e && e->GetType() == elemtype::kSegment3 ? static_cast<Segment3*>(e) : nullptr;
}

}  // namespace

namespace draftingedits {

void GetSegmentEnds(const ElemBase* segment, XPoint3* p1, XPoint3* p2)
{
  if (const Segment3* s = AsSegment(segment)) {
    *p1 = s->GetPt1();
    *p2 = s->GetPt2();
  }
}

void SetSegmentEnds(ElemBase* segment, XPoint3 const* p1, XPoint3 const* p2)
{
  if (Segment3* s = AsSegment(segment)) {
    s->SetPt1(p1);
    s->SetPt2(p2);
  }
}

XVecteur3 GetDir(const ElemBase* segment)
{
  const Segment3* s = AsSegment(segment);
  return s ? s->GetDir() : XVecteur3();
}

bool IsCoherentSegment(const ElemBase* segment)
{
  const Segment3* s = AsSegment(segment);
  return s && s->IsCoherent();
}

void Allonger(ElemBase* segment, XPoint3 p, std::int16_t end)
{
  if (Segment3* s = AsSegment(segment))
    s->Allonger(p, end);
}

void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle)
{
  if (!arc || arc->GetType() != elemtype::kCercle)
    return;
  const auto* c = static_cast<const Cercle*>(arc);
  c->GetPDep(start);
  c->GetPFin(end);
  c->GetPInter(middle);
}

}  // namespace draftingedits
