// What the drawing reads of an arc element to draw it.
#pragma once

#include "foundation/XPoint.h"

// An arc or full circle as the drawing sees it: the arc element implements it.
class ArcTrace {
public:
  // Indexes of the stored points.
  static constexpr int kDebut = 1;
  static constexpr int kFin = 2;
  static constexpr int kIntermediaire = 3;

  virtual ~ArcTrace() = default;
  virtual XPoint3 GetCentre() const = 0;
  virtual double GetRayon() const = 0;
  // The normal of the arc's plane.
  virtual XVecteur3 GetNormaleArc() const = 0;
  // Stored point i (kDebut, kFin or kIntermediaire) through the database's transform.
  virtual XPoint3 GetPt(int i) const = 0;
  // A full circle rather than an arc.
  virtual bool EstPlein() const = 0;
};
