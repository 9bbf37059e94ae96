// What the drawing reads of a point element.
#pragma once

#include "foundation/XPoint.h"

// A point element as the drawing sees it; the point element implements it.
class PntBTrace {
public:
  virtual ~PntBTrace() = default;
  // The position through the database's placement.
  virtual XPoint3 GetPt() const = 0;
  // The size of its mark in view units.
  virtual double GetForce() const = 0;
};
