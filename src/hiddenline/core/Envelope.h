// The engine's bounding envelope: a box with its centre, half-diagonal and radius.
#pragma once

#include "foundation/XPoint.h"

#include <cmath>
#include <cstdint>
#include <limits>

class EqListe;
class PCercle;
class PVec3;
class PersFac;
class PrmPers;
class XPlan;

// The radius is the half-diagonal's length for a real box, or a marker: -1 empty (holds
// nothing), -2 full (holds everything), -3 new (not computed yet). A real box's radius is measured
// when first needed: most boxes are decided by their half-diagonal alone, and the square root would
// cost more than the rest of their making.
class Envelope {
public:
  Envelope() = default;

  void Init() { SetNouvelle(); }
  void SetNouvelle() { Reset(kNew); }
  void InitVide() { Reset(kEmpty); }
  void InitPleine() { Reset(kFull); }
  void InitMinMax(XPoint3 const& min, XPoint3 const& max);
  // A box of radius 0 at p.
  void Init(XPoint3 const& p);
  // The box of two points, of n points.
  void Init(XPoint3 const& a, XPoint3 const& b);
  void Init(int32_t n, XPoint3 const* p);
  // The cube of half-side r around p; its radius is r, not the half-diagonal's length.
  void Init(XPoint3 const& p, double r);
  void Init(Envelope const& e) { *this = e; }

  // Widening: a full box stays full, an empty or new one becomes the box of what is added.
  void Ajoute(XPoint3 const& p) { AjouteMinMax(p, p); }
  // Two consecutive points.
  void Ajoute(XPoint3 const* p) { Ajoute(2, p); }
  void Ajoute(int32_t n, XPoint3 const* p);
  void AjouteMinMax(XPoint3 const& min, XPoint3 const& max);
  void Ajoute(Envelope const& e);
  void Ajoute(PCercle const& c);
  // Thickens each flat axis of a real box by 1 000 on both sides.
  void Gonfle();
  // The eight corners: bottom and top, each (min x, min y), (max x, min y), (max x, max y), (min x, max y).
  void GetBasHaut(XPoint3* bottom, XPoint3* top) const;

  // Where the box lies with respect to a plane: '__VI' in front, '__CA' behind, '__PA' across.
  int32_t VisibleGlobal(XPlan const& p) const;
  // The same for a real box, whose markers are then not asked again: a convex occluder asks it of
  // every plane of its own.
  int32_t VisibleGlobalReelle(XPlan const& p) const;
  // The side of the centre.
  int32_t VisibleCentral(XPlan const& p) const;
  // Makes f, reset first, the rectangle of plane p covering the box's cross-section, wholly
  // visible; 0 when the box is not real or p misses it.
  int32_t GrandeFaceCoupe(PersFac& f, XPlan const& p) const;

  // Occluders of the box, made through the block volume of its eight corners. The box's shadow
  // from the observer into `list`; an empty or new box hides nothing, a full one everything.
  void CreeEquation(EqListe& list, PVec3 const& observer) const;
  // The reverse: all but the box's shadow hidden; an empty or new box hides everything.
  void CreeAntiEquation(EqListe& list, PVec3 const& observer) const;
  // The six face planes of the box turned inwards into `planes`, answering '__PA'; '__CA' for an
  // empty or new box and '__VI' for a full one, `planes` then untouched.
  std::int32_t CreeAntiEq(XPlan* planes) const;
  // The coarse occluder of the box for a run: the pyramid of the box, thickened where flat, as the
  // run sees it, hiding by the run's sense; a fixed answer for a box that is not real or has no
  // extent. Always one member when the run has a mask list.
  void CalculMasque(PrmPers& prm) const;

  bool EstVide() const { return radius_ == kEmpty; }
  bool EstPleine() const { return radius_ == kFull; }
  bool EstNouvelle() const { return radius_ == kNew; }
  bool EstReelle() const { return radius_ >= 0.0; }
  XPoint3 GetMin() const { return min_; }
  XPoint3 GetMax() const { return max_; }
  XVecteur3 GetDemiDiagonale() const { return halfDiagonal_; }
  XPoint3 GetCentre() const { return centre_; }
  // -1 for an empty box, 0 for a full or new one.
  double GetRayon() const;

private:
  static constexpr double kEmpty = -1.0;
  static constexpr double kFull = -2.0;
  static constexpr double kNew = -3.0;
  // A real box whose radius is not measured yet; as a length it would hold any box.
  static constexpr double kAMesurer = std::numeric_limits<double>::infinity();

  // The marker of a real box of half-diagonal h: a half-diagonal that is not a number has a radius
  // that is none either, which makes the box not real, so that one is measured at once.
  static double AMesurer(XVecteur3 const& h)
  {
    return std::isnan(h.x + h.y + h.z) ? h.Norme() : kAMesurer;
  }
  // The radius of a real box, measured now if it was not.
  double Rayon() const
  {
    if (radius_ == kAMesurer)
      radius_ = halfDiagonal_.Norme();
    return radius_;
  }
  void Reset(double marker);

  XPoint3 centre_;
  XPoint3 max_;
  XPoint3 min_;
  XVecteur3 halfDiagonal_;
  mutable double radius_ = kNew;
};

