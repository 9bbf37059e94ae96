// The engine's circle or arc of circle: angles along it, its crossing with a plane, its arc limits.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class CoupSeg;
class Envelope;
class XPlan;

// A circle of model space with an optional arc. Angles run from the horizontal axis (0) towards the
// vertical axis (π/2); a fixed-point angle counts a whole turn as 1 048 576 000.
class PCercle {
public:
  // Whole circle; kind 1: the arc runs from start to end; kind 2: the arc is the rest of the circle.
  static constexpr int32_t kEntier = 0;
  static constexpr int32_t kDedans = 1;
  static constexpr int32_t kDehors = 2;

  PCercle() = default;

  void Init() { *this = PCercle(); }
  void Init(PCercle const& c) { *this = c; }
  // Whole circle of centre c, normal n and radius r, with its two axes of length r.
  void Init(XPoint3 const& centre, XVecteur3 const& normal, double radius);
  // The whole circle through three points; aligned points give an empty circle at p1.
  void Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  // The circle through the three points limited to the arc from start to end through middle.
  void InitArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle);
  // Limits the circle to the arc from start to end through middle.
  void SetCoupe(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end);
  void SetEntier() { kind_ = kEntier; }
  // The centre of the circle through a, b and c; false (centre a) when they are aligned.
  static bool GetCentre(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3& centre);

  XPoint3 GetCentre() const { return centre_; }
  double GetRayon() const { return radius_; }
  XVecteur3 GetNormal() const { return normal_; }
  XVecteur3 GetHoriz() const { return horizontal_; }
  XVecteur3 GetVertic() const { return vertical_; }
  int32_t GetDebut() const { return start_; }
  int32_t GetFin() const { return end_; }
  int32_t GetGenre() const { return kind_; }
  bool EstVide() const { return radius_ == 0.0; }
  void GetPlan(XPlan& plane) const;

  // Angle of p's nearest circle point, in [0, 2π).
  double GetAngle(XPoint3 const& p) const;
  // The same as a fixed-point angle, truncated toward zero.
  int32_t GetCoeff(XPoint3 const& p) const;
  XPoint3 GetPoint(double angle) const;
  XPoint3 GetPointCoeff(int32_t k) const;
  // Nearest point of the whole circle, of the arc.
  XPoint3 Projette(XPoint3 const& p) const;
  XPoint3 GetProche(XPoint3 const& p) const;
  XPoint3 GetMilieuArc() const;
  // The cube centre ± radius.
  Envelope GetVolume() const;

  // Where the whole circle meets the plane: writes 0, 1 or 2 points to out and answers how many.
  int32_t CoupeEntier(XPlan const& plane, XPoint3* out) const;
  // The whole circle cut by a plane into a partition, visible on the plane's front.
  void Coupe(XPlan const& plane, CoupSeg& partition) const;
  // Visible on the arc, hidden elsewhere.
  void GetCoupInterne(CoupSeg& partition) const;
  // The side of the plane on which the arc lies.
  int32_t Voir(XPlan const& plane) const;

  // A fixed-point angle from radians, truncated toward zero and kept in [0, E]; not a number gives 0.
  static int32_t AngleToCoeff(double angle);

private:
  XPoint3 centre_;
  double radius_ = 0.0;
  XVecteur3 normal_;
  XVecteur3 vertical_;
  XVecteur3 horizontal_;
  int32_t start_ = 0;
  int32_t end_ = 0;
  int32_t kind_ = kEntier;
};
