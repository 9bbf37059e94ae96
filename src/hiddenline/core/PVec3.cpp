// The observer of a hidden-line run.
#include "hiddenline/core/PVec3.h"

#include "foundation/PointSet.h"

void PVec3::Init()
{
  kind_ = 0;
  Set(0.0, 0.0, 0.0);
}

void PVec3::Init(XPoint3 const& eye)
{
  kind_ = 1;
  Set(eye.x, eye.y, eye.z);
}

void PVec3::Init(XVecteur3 const& direction)
{
  kind_ = 2;
  Set(direction.x, direction.y, direction.z);
}

void PVec3::Set(double x, double y, double z)
{
  value_.Init(x, y, z);
  // Reads the value just stored, so it must come second; otherwise the integer copy would keep the
  // previous coordinates.
  integer_.Init(value_);
}

double PVec3::Distance(XPoint3 const& p) const
{
  return IsPoint() ? ::Distance(value_, p) : 0.0;
}

XVecteur3 PVec3::GetVecteur(XPoint3 const& p) const
{
  // The vector runs from p to the eye unnormalised, so its length is their distance.
  if (IsPoint())
    return value_ - p;
  if (IsVecteur())
    return GetVecteur();
  return {};
}
