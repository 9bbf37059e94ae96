// The visitor that receives the visible quadrilateral pieces of an engine face.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

// Given the four corners of each visible piece (a triangle repeats a corner); answering 0 refuses
// the piece and stops the sweep.
class ActionSF {
public:
  virtual ~ActionSF() = default;
  virtual std::int32_t ActionFace4(XPoint3* pts) = 0;
};
