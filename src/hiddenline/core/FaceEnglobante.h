// The stand-in face of a section face.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class PersSur;
class XPlan;

// Four corners out[0..3] of a face of plane pl standing in for the face pts[0..n−1]: the triangle
// completed to a parallelogram, the quadrilateral without its inner corner, or the bounding
// rectangle in the plane's frame from five points on; answers 1 when that face is usable.
int32_t GetFaceEnglobante(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n);

// Where the plane crosses the twelve edges of a solid of four bottom and four top corners: for each
// corner its bottom, vertical and top edge in turn, an end lying on the plane counting. Answers the
// count, at most twelve.
int32_t CroisementsAretes(XPlan const& p, XPoint3 const* bottom, XPoint3 const* top, XPoint3* out);

// The face enclosing the cut of an eight-corner solid (bottom corners b0-b3, top corners t0-t3) by
// plane pl: the plane's crossings with the twelve edges, enclosed as above; f becomes that face,
// wholly visible, and the answer is 1; 0, f untouched, when fewer than three edges cross or the
// enclosing face is degenerate.
int32_t GrandeFaceCoupeSolide(PersSur& f, XPlan const& pl, XPoint3 const* bottom, XPoint3 const* top);
