// Normalisation, arithmetic and comparison of interval-bound angles.
#include "foundation/TAngle.h"

#include <cmath>

// The last two steps keep the interval half-open when rounding of the whole-turn shift lands a
// value just outside it (a tiny negative angle plus one turn rounds to exactly lowerEnd + 2π).
double TAngle::Normalise(double value, double lowerEnd)
{
  double a = value;
  if (a < lowerEnd)
    a += k2Pi * std::ceil((lowerEnd - a) / k2Pi);
  else if (a >= lowerEnd + k2Pi)
    a -= k2Pi * std::floor((a - lowerEnd) / k2Pi);
  if (a < lowerEnd)
    a += k2Pi;
  if (a >= lowerEnd + k2Pi)
    a = lowerEnd;
  return a;
}

TAngle::TAngle(double angle, double lowerEnd) : fAngle(0), fMini(lowerEnd)
{
  SetAngleRadian(0);
  SetAngleRadian(angle);
}

double TAngle::GetAngleDegres() const
{
  return fAngle / kPi * 180;
}

void TAngle::SetAngleRadian(double angle)
{
  fAngle = Normalise(angle, fMini);
}

void TAngle::SetAngleRadian(double angle, double lowerEnd)
{
  fMini = lowerEnd;
  SetAngleRadian(angle);
}

void TAngle::SetAngleDegres(double degrees)
{
  SetAngleRadian(degrees / 180 * kPi);
}

void TAngle::SetAngleIntervalleMini(double lowerEnd)
{
  fMini = lowerEnd;
  SetAngleRadian(fAngle);
}

int TAngle::SetAnglePente(double dy, double dx, double* out)
{
  if (dy == 0 && dx == 0)
    return 0;
  SetAngleRadian(std::atan2(dy, dx));
  if (out)
    *out = fAngle;
  return 1;
}

TAngle TAngle::operator=(double angle)
{
  SetAngleRadian(angle);
  return *this;
}

TAngle TAngle::operator+(const TAngle& b) const
{
  return TAngle(fAngle + b.fAngle, 0);
}

TAngle TAngle::operator-(const TAngle& b) const
{
  return TAngle(fAngle - b.fAngle, 0);
}

TAngle TAngle::operator-() const
{
  return TAngle(-fAngle, 0);
}

bool TAngle::operator>(const TAngle& b) const
{
  if (Normalise(fAngle, b.fMini) == b.fAngle)
    return false;
  return fAngle > Normalise(b.fAngle, fMini);
}

bool TAngle::operator<(const TAngle& b) const
{
  return b > *this;
}
