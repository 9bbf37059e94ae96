// The engine's bounding envelope.
#include "hiddenline/core/Envelope.h"

#include "foundation/PointSet.h"

void Envelope::Reset(double marker)
{
  centre_.Init();
  max_.Init();
  min_.Init();
  halfDiagonal_.Init();
  radius_ = marker;
}

void Envelope::InitMinMax(XPoint3 const& min, XPoint3 const& max)
{
  centre_ = Milieu(min, max);
  max_ = max;
  min_ = min;
  halfDiagonal_ = max - centre_;
  radius_ = halfDiagonal_.Norme();
}

double Envelope::GetRayon() const
{
  if (radius_ == kEmpty || radius_ >= 0.0)
    return radius_;
  return 0.0;
}
