// The observer of a hidden-line run: an eye point, a viewing direction, or none.
#pragma once

#include "foundation/LPlan.h"
#include "foundation/XPoint.h"

#include <cstdint>

// Kind 1 is an eye point (central projection), 2 a viewing direction (parallel projection),
// 0 no observer.
class PVec3 {
public:
  PVec3() = default;

  // No observer, coordinates at the origin.
  void Init();
  void Init(PVec3 const& w) { *this = w; }
  void Init(XPoint3 const& eye);
  void Init(XVecteur3 const& direction);
  // The double value, then its integer copy (truncated, saturated).
  void Set(double x, double y, double z);
  // Kind 0 only; the coordinates stay.
  void SetNul() { kind_ = 0; }

  bool IsNul() const { return kind_ == 0; }
  bool IsPoint() const { return kind_ == 1; }
  bool IsVecteur() const { return kind_ == 2; }

  XPoint3 GetPoint() const { return value_; }
  XPoint3 GetXPoint() const { return value_; }
  XVecteur3 GetVecteur() const { return {value_.x, value_.y, value_.z}; }
  XVecteur3 GetXVecteur() const { return GetVecteur(); }
  // The viewing vector at p: towards the eye point, the stored direction, or zero.
  XVecteur3 GetVecteur(XPoint3 const& p) const;
  // From an eye point to p; 0 for a direction or no observer.
  double Distance(XPoint3 const& p) const;
  Point3 GetPoint3() const { return integer_; }

private:
  int32_t kind_ = 0;
  Point3 integer_;
  XPoint3 value_;
};
