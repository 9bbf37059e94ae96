// A typed point: one point in every coordinate form the click-edit dialog shows (rectangular along
// the database axes, spherical, and rectangular and polar in the working plane turned by the grid
// angle), relative to a reference point or absolute, kept consistent from whichever form was edited.
#pragma once

#include "foundation/PlanProj.h"
#include "foundation/XPoint.h"

#include <cstdint>

// Turns the first two coordinates of p by -a (nothing when a is 0); z is unchanged.
void Tourne(XPoint3& p, double a);

// One typed point in all its forms. Lengths are in model units, angles in radians.
class KbdPnt3 {
public:
  KbdPnt3() = default;

  // x, y, z := p (absolute), reference := ref, working plane := plane; then SetMode(mode), grid
  // angle := angle and RectToOther.
  void Init(const XPoint3& p, const XPoint3& ref, std::uint8_t mode, const PlanProj& plane, double angle);
  // Converts x, y, z into mode m (0 relative, 1 absolute) from the other mode, zeroes components
  // below 0.001 and recomputes the other forms. 1.
  std::int16_t SetMode(std::uint8_t m);
  std::uint8_t GetMode() const { return fMode; }

  // Recompute the other forms after the rectangular, working-plane rectangular, working-plane polar
  // or spherical form was edited. -1 from RectToOther when an angle stayed undefined.
  std::int16_t RectToOther();
  std::int16_t TrvRectToOther();
  std::int16_t TrvPolToOther();
  std::int16_t SphToOther();

  // p between database-axis coordinates and working-plane coordinates, following the mode.
  void BDD2TRV(XPoint3& p) const;
  void TRV2BDD(XPoint3& p) const;

  double fAngleGrille = 0;
  double fX = 0;
  double fY = 0;
  double fZ = 0;
  std::uint8_t fMode = 0;
  PlanProj fPlan;
  XVecteur3 fRef;
  double fLongueurH = 0;
  double fAzimut = 0;
  double fLongueur = 0;
  double fZenith = 0;
  double fX2 = 0;
  double fY2 = 0;
  double fZ2 = 0;
  double fRayon = 0;
  double fAnglePolaire = 0;

private:
  // The working-plane forms from x, y, z; false when the polar angle is undefined (kept).
  bool VersTrv();
  // x, y, z, the length and the zenith angle from the working-plane rectangular form.
  void DepuisTrv();
};
