// The visitor that collects the border segments of a surface and chains them into one outline.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

// Segments kept in two arrays the caller owns (starts and ends), then sorted into chains, merged
// where collinear, and read back as a simple closed outline.
class ContourSuivi {
public:
  // The room a surface gives its follower.
  static constexpr std::int32_t kPlaceSurface = 600;

  void Init(XPoint3* debuts, XPoint3* fins, std::int32_t capacite);
  std::int32_t GetNb() const { return fNb; }
  XPoint3 GetDebut(std::int32_t i) const { return fDebuts[i]; }
  XPoint3 GetFin(std::int32_t i) const { return fFins[i]; }

  // Keeps the segment ab; a segment of no length is ignored, one beyond the capacity dropped.
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b);
  std::int32_t ActionPoint(XPoint3 const&) { return 0; }

  // Moves after each segment one that continues it, reversed when it runs the other way.
  void Trier();
  // Joins each segment to its predecessor when it continues it in a straight line, the seam of a
  // closed outline included.
  void EnleveAligne();
  // The outline from the first segment's start through the ends of the segments that follow on
  // exactly; at most max points; answers the number of points.
  std::int32_t ExtraitContourSimple(XPoint3* out, std::int32_t max) const;

private:
  void Echange(std::int32_t i, std::int32_t k);
  void Inverse(std::int32_t i);

  XPoint3* fDebuts = nullptr;
  XPoint3* fFins = nullptr;
  std::int32_t fNb = 0;
  std::int32_t fCapacite = 0;
};
