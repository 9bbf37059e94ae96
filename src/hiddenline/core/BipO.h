// A pair of points of the hidden-line engine, such as the two ends of an opening's jamb edge.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

// Start and end points with an in-use flag and a jamb flag; planes read only the two points.
struct BipO {
  BipO() = default;

  // Both points, both flags set.
  void Init(XPoint3 const& start, XPoint3 const& end)
  {
    start_ = start;
    end_ = end;
    useful_ = 1;
    jamb_ = 1;
  }
  void Init(BipO const& b) { *this = b; }

  XPoint3 GetDeb() const { return start_; }
  XPoint3 GetFin() const { return end_; }
  bool EstUtile() const { return useful_ != 0; }
  bool EstTableau() const { return jamb_ != 0; }
  void UnSet() { useful_ = 0; }
  void SetTableau(uint8_t jamb) { jamb_ = jamb; }
  void UnSetTableau() { jamb_ = 0; }

private:
  XPoint3 start_;
  XPoint3 end_;
  uint8_t useful_ = 0;
  uint8_t jamb_ = 0;
};
