// The saved camera of a view and the OpenGL matrices it gives.
#pragma once

#include "foundation/XPoint.h"

#include <array>
#include <cstdint>
#include <memory>

class Projection;
class TKuvFile;
class XPlan;

// A saved camera: target, eye, a drawing scale as the ratio numerator / denominator and the 2-D
// offset of the picture. Stored in 72 bytes in this order.
class Photo {
public:
  static constexpr std::int32_t kDiskSize = 72;
  // View indexes with a meaning of their own; the others are parallel views.
  static constexpr std::uint32_t kPlanView = 0;
  static constexpr std::uint32_t kPerspectiveView = 2;

  // A 4 x 4 matrix as OpenGL loads it: column-major, element (row r, column c) at [c * 4 + r].
  using GLMatrix = std::array<double, 16>;

  Photo();
  Photo(const XPoint3& target, const XPoint3& eye, std::int32_t numerator, std::int32_t denominator,
        const XPoint2& offset);
  Photo(const Photo&) = default;
  Photo& operator=(const Photo&) = default;

  bool operator==(const Photo& other) const;

  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) const;
  void DoNeedDiskSpace(std::int32_t& total) const;

  // A new projection for view index: a plan view for 0, a perspective from the eye towards the
  // target for 2, a parallel view from the eye's side for 1 and 3 to 6, null for any other index.
  // Its working plane is plane. Built by the drawing layer.
  std::unique_ptr<Projection> InitProjection(std::uint32_t index, XPlan const& plane) const;

  // The model-view matrix of view index: a uniform scale of twice the drawing scale, then the
  // look-at of the view (from high above the origin for the plan view). A camera without a
  // positive scale gives the identity.
  GLMatrix GL_MatrixView(std::uint32_t index) const;
  // The projection matrix of view index for a viewport of width x height pixels, its depth range
  // fitted to the box spanned by corner1 and corner2: a frustum for the perspective view, an
  // orthographic box for the others. Where OpenGL would refuse the box (no width, height or depth,
  // a frustum not wholly in front of the eye), or the camera has no positive scale or looks
  // nowhere, the matrix stays the identity, as OpenGL leaves it.
  GLMatrix GL_MatrixProjection(std::uint32_t index, int width, int height, XPoint3 corner1,
                               XPoint3 corner2) const;

  XPoint3 fTarget;
  // The observer of a perspective; for a parallel view, eye to target is the viewing direction.
  XPoint3 fEye;
  std::int32_t fNumerator;
  std::int32_t fDenominator;
  XPoint2 fOffset;
};
