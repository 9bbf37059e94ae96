// Cuts of solid geometry by a plane, and the named section definitions of a document.
#pragma once

#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

#include <cstdint>

// One segment along which a cutting plane crosses a face of an element.
struct ElemSec {
  ElemSec() { Init(); }

  void Init();
  void Init(const XPoint3& start, const XPoint3& end, std::uint32_t id, std::int16_t face);

  XPoint3 fDebut;
  XPoint3 fFin;
  std::uint32_t fID;    // the element cut
  std::int16_t fFace;   // 0 to 3 a block's lateral faces, 4 its bottom, 5 its top; -1 none
};

// A cutting plane for drawing the working-plane cut of solids. Its own plane has a unit normal,
// so that the side tests' dead band (0.001 on the plane product) is a true distance.
class Section {
public:
  Section() = default;

  void Init(const XPoint3& origin, const XVecteur3& normal);

  // Cuts the closed polygon of n points: a vertex on the plane is kept, and each edge that crosses
  // the plane strictly between two vertices off it gives its crossing point. out must have room for
  // n points; answers how many were written.
  std::int32_t Coupe(std::int32_t n, const XPoint3* polygon, XPoint3* out) const;
  // Cuts a quadrilateral: when it gives exactly two points, segment becomes them with the element
  // and face given, and the answer is 1; otherwise 0 and segment is unchanged.
  std::int16_t Coupe(const XPoint3* quad, ElemSec& segment, std::uint32_t id, std::int16_t face) const;

  // The same plane as a regular plane, its normal of length 1000.
  const XPlan& GetPlan() const { return fPlanBDD; }

private:
  XPlan fPlan;
  XPlan fPlanBDD;
};
