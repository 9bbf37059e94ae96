// A four-corner face of the engine, with its bow-tie repair and its inner-corner search.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

// Four corners in order around the face (a triangle or a degenerate face included); its
// edges are corner i to corner i + 1 (mod 4).
class PFace4 {
public:
  PFace4() = default;

  void Init(XPoint3 const* p);
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  XPoint3 GetPoint(int32_t i) const { return corners_[i]; }

  // Mean of the four corners.
  XPoint3 GetCentre() const;
  // Unit normal of the first corner triangle that is not degenerate.
  XVecteur3 GetNormal() const;
  void GetSupport(XPlan& plane) const;

  // Every corner within the plane dead band of the support plane, or no support plane at all.
  bool EstCoplanaire() const;
  bool EstPapillon() const;
  // Swaps two corners of a bow tie so that its outline no longer crosses itself; answers 0
  // when nothing changed, 3 when corners 2 and 3 were swapped, 1 for corners 1 and 2.
  int16_t EnlevePapillon();
  // A corner lying inside the angle the three others make, or -1.
  int16_t CoinInterne() const;

private:
  XPoint3 const& Corner(int32_t i) const { return corners_[i & 3]; }

  XPoint3 corners_[4];
};
