// Crossing points of segments and arcs, each taken as its infinite line or its whole circle.
#pragma once

#include <cstdint>

class Cercle;
class ElemBase;
class Segment3;
struct XPoint3;

// The crossing of two elements, dispatched by their kinds (segments and arcs, either order). p holds
// a hint on entry: of two crossings, the one nearer to it is answered. 0 found, -1 none or a pair of
// kinds that has no crossing; p is then unchanged, except for touching circles.
std::int16_t IntersectionElement(ElemBase* e1, ElemBase* e2, XPoint3* p);
// For skew lines, the point of the first line nearest to the second; p is only written.
std::int16_t IntersectionSegSeg(Segment3* s1, Segment3* s2, XPoint3* p);
// A segment that leaves the arc's plane is projected onto it along the arc's normal.
std::int16_t IntersectionSegCer(Segment3* s, Cercle* c, XPoint3* p);
// Arcs of one plane only; touching circles write their point and answer -1.
std::int16_t IntersectionCerCer(Cercle* c1, Cercle* c2, XPoint3* p);
