// The projection a saved camera gives for a view index.
#include "database/Photo.h"
#include "drawing/Projection.h"
#include "foundation/XPlan.h"

namespace {

// The largest view index: plan, parallel, perspective, cut, section and two elevations.
constexpr std::uint32_t kLastViewIndex = 6;

}  // namespace

std::unique_ptr<Projection> Photo::InitProjection(std::uint32_t index, XPlan const& plane) const
{
  std::unique_ptr<Projection> projection;
  if (index == kPlanView) {
    projection = std::make_unique<ProjZ>();
  } else if (index == kPerspectiveView) {
    auto perspective = std::make_unique<ProjectionConique>();
    perspective->Init(fEye, fTarget);
    projection = std::move(perspective);
  } else if (index <= kLastViewIndex) {
    auto parallel = std::make_unique<ProjectionAxo>();
    parallel->Init(fEye, fTarget);
    projection = std::move(parallel);
  } else {
    return nullptr;
  }
  projection->InitTravail(plane.GetOrigine(), plane.GetNormal());
  return projection;
}
