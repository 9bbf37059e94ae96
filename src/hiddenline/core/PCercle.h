// The engine's circle: the whole circle through three points and where it meets a plane.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

// A whole circle of model space: centre, radius (0 for an empty circle) and the normal of its plane.
class PCercle {
public:
  PCercle() = default;

  void Init() { *this = PCercle(); }
  void Init(XPoint3 const& centre, XVecteur3 const& normal, double radius)
  {
    centre_ = centre;
    normal_ = normal;
    radius_ = radius;
  }
  // The whole circle through three points; aligned points give an empty circle at p1.
  void Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  // The centre of the circle through a, b and c; false (centre a) when they are aligned.
  static bool GetCentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3& centre);

  XPoint3 GetCentre() const { return centre_; }
  double GetRayon() const { return radius_; }
  XVecteur3 GetNormal() const { return normal_; }
  bool EstVide() const { return radius_ == 0.0; }
  void GetPlan(XPlan& plane) const;

  // Where the whole circle meets the plane: writes 0, 1 or 2 points to out and answers how many.
  int32_t CoupeEntier(XPlan const& plane, XPoint3* out) const;

private:
  XPoint3 centre_;
  double radius_ = 0.0;
  XVecteur3 normal_;
};
