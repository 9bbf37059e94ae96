// The stand-in face of a section face.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

// Four corners out[0..3] of a face of plane pl standing in for the face pts[0..n−1]: the triangle
// completed to a parallelogram, the quadrilateral without its inner corner, or the bounding
// rectangle in the plane's frame from five points on; answers 1 when that face is usable.
int32_t GetFaceEnglobante(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n);
