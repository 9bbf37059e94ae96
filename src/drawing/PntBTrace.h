// What the drawing reads of a point element.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

// A point element as the drawing sees it; the point element implements it.
class PntBTrace {
public:
  virtual ~PntBTrace() = default;
  // Point 0, the position, through the database's placement; 0, or non-zero for another point.
  virtual std::int16_t GetPt(XPoint3* p, std::uint32_t n) const = 0;
  // The size of its mark in view units.
  virtual double GetForce() const = 0;
};
