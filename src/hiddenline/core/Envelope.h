// The engine's bounding envelope: a box with its centre, half-diagonal and radius.
#pragma once

#include "foundation/XPoint.h"

// The radius is the half-diagonal's length for a real box, or a marker: -1 empty (holds
// nothing), -2 full (holds everything), -3 new (not computed yet).
class Envelope {
public:
  Envelope() = default;

  void Init() { SetNouvelle(); }
  void SetNouvelle() { Reset(kNew); }
  void InitVide() { Reset(kEmpty); }
  void InitPleine() { Reset(kFull); }
  void InitMinMax(XPoint3 const& min, XPoint3 const& max);

  bool EstVide() const { return radius_ == kEmpty; }
  bool EstNouvelle() const { return radius_ == kNew; }
  XPoint3 GetCentre() const { return centre_; }
  // -1 for an empty box, 0 for a full or new one.
  double GetRayon() const;

private:
  static constexpr double kEmpty = -1.0;
  static constexpr double kFull = -2.0;
  static constexpr double kNew = -3.0;

  void Reset(double marker);

  XPoint3 centre_;
  XPoint3 max_;
  XPoint3 min_;
  XVecteur3 halfDiagonal_;
  double radius_ = kNew;
};
