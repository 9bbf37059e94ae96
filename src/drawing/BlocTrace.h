// What the block drawing reads of a wall block, an opening or any eight-corner solid.
#pragma once

#include "foundation/XPoint.h"

#include <array>
#include <cstdint>

class TDessin;

// An eight-corner solid as the drawing sees it: corners 0 to 3 at the bottom, corner i + 4 above
// corner i. Wall blocks, openings (as a block with every edge shown) and boxes implement it.
class BlocTrace {
public:
  // The most edges and working-plane cut segments a solid gives.
  static constexpr std::uint32_t kNbAretes = 12;
  static constexpr std::uint32_t kNbSegGreen = 6;
  // The twelve edges as corner pairs in their fixed order: bottom, top, verticals.
  static constexpr std::array<std::array<std::uint32_t, 2>, kNbAretes> kAretes = {
    {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

  virtual ~BlocTrace() = default;
  // The element's flag word (0x1 selected, 0x2000 simplified display).
  virtual std::uint32_t GetFlagElem() const = 0;
  // A box drawn around an element (its selection box, or the element in simplified display) rather
  // than a solid of the model: its cut by the working plane is drawn with the caller's pen like its
  // edges, or in plan the cut, which lies on the box's outline, would hide the selection colour.
  virtual bool IsBoite() const { return false; }
  // Corner n (0 to 7) through the database's placement; 0, or non-zero for another n.
  virtual std::int16_t GetPt8(XPoint3* p, std::uint32_t n) const = 0;
  // The edges the solid shows as corner pairs, at most kNbAretes: a wall block lists those of its
  // visibility mask (bits 0-3, then 8-11, then 4-7), other solids all twelve; answers their number.
  virtual std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const = 0;
  // The cut of the solid by the drawing's working plane, at most one segment per face in face order
  // 0 to 5 (at most kNbSegGreen); answers their number.
  virtual std::int32_t GetSegGreen(TDessin* d, XPoint3* from, XPoint3* to) const = 0;
};
