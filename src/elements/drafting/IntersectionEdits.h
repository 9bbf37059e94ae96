// The segment and arc answers of the element edits, on any element: a kind that is not theirs is refused.
#pragma once

#include <cstdint>

class ElemBase;
struct XPoint3;
struct XVecteur3;

// What modification records and constrained points ask of segments and arcs, each checking the kind
// of the element it is handed. The single element-edits implementation forwards its drafting entries
// here; IntersectionElement (Intersection.h) answers its crossing entry.
namespace draftingedits {

// A segment's ends through its database's mapping; the outputs are untouched for another kind.
void GetSegmentEnds(const ElemBase* segment, XPoint3* p1, XPoint3* p2);
// Stores a segment's ends; nothing for another kind.
void SetSegmentEnds(ElemBase* segment, XPoint3 const* p1, XPoint3 const* p2);
// Second end minus first; the zero vector for another kind.
XVecteur3 GetDir(const ElemBase* segment);
// A segment whose ends differ; false for another kind.
bool IsCoherentSegment(const ElemBase* segment);
// Moves one end of a segment to the level of p; nothing for another kind or a segment of no length.
void Allonger(ElemBase* segment, XPoint3 p, std::int16_t end);
// An arc's start, end and intermediate points; the outputs are untouched for another kind.
void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle);

}  // namespace draftingedits
