// Face volumes: the occluding volumes of one planar triangle or quadrilateral.
#pragma once

#include "hiddenline/core/VolPers.h"

#include <cstdint>

class Faclip;
class PFace4;

// A triangle seen from the observer: it hides what lies in the pyramid from the eye through it,
// beyond its plane. Edge flag i gives the edge from corner i to the next a plane through the eye.
class VolFac3 : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 100;
  // Plane arrays the callers give: occluder planes, mask planes.
  static constexpr std::int32_t kPlansEq = 4;
  static constexpr std::int32_t kPlansMasque = 6;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolFac3();
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void Init(XPoint3 const* points) { Init(points[0], points[1], points[2]); }
  XPoint3 GetPoint(std::int32_t i) const { return fPoints[i]; }

  // The face plane moved back from the eye, then the edge planes; answers their number.
  std::int32_t CalculVEq(XPlan* planes, PVec3 const& observer);
  // The same planes with every side reversed and the face plane not moved.
  std::int32_t CalculAntiEqS(XPlan* planes, PVec3 const& observer);
  // The edge planes, then the face plane, by the run's modes.
  std::int32_t GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer);
  // Where the outline meets the plane: 0, 1 or 2 points.
  std::int32_t GetBip(XPoint3* points, XPlan const& plane) const;
  // The prism over the face along its normal: inside '__VI'.
  void CalculEqC(Faclip& prism);

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  Envelope GetVolume() override;
  void MAJ(Envelope& e) override { e.Ajoute(3, fPoints); }
  // Two consecutive corners exactly equal.
  bool EstVide() override;
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  std::int32_t Voir(XPlan const& plane) override;

private:
  void SetBords(PVec3 const& observer);

  XPoint3 fPoints[3];
  std::uint8_t fBords[3] = {0, 0, 0};
};

// A quadrilateral face. One that degenerates to a triangle acts as that triangle; one that is not
// planar acts as its two triangles (corners 0, 1, 2 and 2, 3, 0).
class VolFac4 : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 124;
  static constexpr std::int32_t kPlansEq = 5;
  static constexpr std::int32_t kPlansMasque = 7;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolFac4();
  void Init(XPoint3 const* points);
  void Init(PFace4 const& face);
  XPoint3 GetPoint(std::int32_t i) const { return fPoints[i]; }

  // True when two consecutive corners are near: the triangle of the first and the two others.
  bool IsFac3(VolFac3& triangle) const;
  // True when the corners are not coplanar: the two triangles.
  bool IsGauche(VolFac3& first, VolFac3& second) const;

  std::int32_t CalculVEq(XPlan* planes, PVec3 const& observer);
  std::int32_t CalculAntiEqS(XPlan* planes, PVec3 const& observer);
  std::int32_t GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer);
  std::int32_t GetBip(XPoint3* points, XPlan const& plane) const;
  // A quadrilateral that is not planar gets the prism over its whole outline along its mean normal,
  // so that a point over either triangle lies inside.
  void CalculEqC(Faclip& prism);

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  Envelope GetVolume() override;
  void MAJ(Envelope& e) override { e.Ajoute(4, fPoints); }
  // Not usable as one convex occluder.
  bool EstVide() override;
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  std::int32_t Voir(XPlan const& plane) override;

private:
  void SetBords(PVec3 const& observer);
  // Runs `op` on the triangle the quadrilateral reduces to, on both triangles of a quadrilateral
  // that is not planar, or answers false (after `anomaly` when it is not coherent) for the
  // quadrilateral's own operation to run.
  template <class Op>
  bool Reduit(std::int32_t anomaly, Op&& op);

  XPoint3 fPoints[4];
  std::uint8_t fBords[4] = {0, 0, 0, 0};
};
