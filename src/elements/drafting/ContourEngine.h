// What outlines and rooms ask of the engine: the clip region of a fill, a face's area, room detection.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseDD;

// The region inside one closed polygon of a plane, against which a fill's lines and cells are cut.
class ContourClip {
public:
  virtual ~ContourClip() = default;
  // True when the region holds no mask: nothing is inside it.
  virtual bool EstVide() const = 0;
  // The quadrilateral's envelope against the region: '__CA' wholly outside, '__VI' wholly inside,
  // any other code when it may cross the polygon.
  virtual std::int32_t ExactVoir(XPoint3 const (&quad)[4]) const = 0;
  // The pieces of segment [a, b] that lie inside the polygon, in order along it (pieces is emptied
  // first).
  virtual void Couper(XPoint3 const& a, XPoint3 const& b, std::vector<XPoint3>& pieces) const = 0;
};

// The engine's side of outlines. The engine's element conversion implements it and registers it at
// start-up; until then a fill sends no lines or cells, an area is unknown and no room is detected.
class ContourEngine {
public:
  virtual ~ContourEngine() = default;
  // The clip region of the polygon (closed back to its first point) in the plane of normal `normal`,
  // axis an in-plane direction; null when no region can be made.
  virtual std::unique_ptr<ContourClip> GetClip(std::vector<XPoint3> const& polygon, XVecteur3 const& normal,
                                               XVecteur3 const& axis) = 0;
  // The area, in square model units, of the engine face the polygon converts to; false when it
  // converts to none.
  virtual bool GetAire(std::vector<XPoint3> const& polygon, double& area) = 0;
  // Room detection: from a rectangle centred on seed in the plane of normal `normal`, sized from
  // size, the footprints of the base's wall blocks removed, the region around seed: at most max
  // points of its outline and its area. 0 on success.
  virtual std::int16_t GenererSurface(BaseDD& base, XPoint3 const& seed, XVecteur3 const& normal,
                                      XVecteur3 const& size, std::uint32_t max, std::vector<XPoint3>& points,
                                      double& area) = 0;
};

using ContourEngineRegistration = platform::Registration<ContourEngine>;

// Registers the engine's side of outlines (clip regions and areas) at start-up; part of the engine's
// services for element kinds, tests call it alone.
void RegisterContourEngine();
