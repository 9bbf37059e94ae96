// What the drawing reads of a mesh.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

// A mesh element as the drawing sees it; the mesh element implements it. Indices run from 0.
class MultiFaceTrace {
public:
  virtual ~MultiFaceTrace() = default;
  // The element's flag word (0x800 attached to a wall block, 0x2000 simplified display,
  // 0x80000000 its faces are filled).
  virtual std::uint32_t GetFlagElem() const = 0;
  // The colour its faces are filled in (Element3D::GetCouleur(0)).
  virtual std::uint32_t GetCouleurTrace() const = 0;
  virtual std::uint32_t GetNbFacette3() const = 0;
  virtual void GetFacette3(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c) const = 0;
  virtual std::uint32_t GetNbFacette4() const = 0;
  virtual void GetFacette4(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const = 0;
  virtual std::uint32_t GetNbSegment() const = 0;
  virtual void GetSegment(std::uint32_t i, XPoint3& a, XPoint3& b) const = 0;
};
