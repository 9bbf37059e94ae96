// Face volumes: the occluding volumes of one planar triangle or quadrilateral.
#pragma once

#include "hiddenline/core/VolPers.h"

#include <cstdint>

class Faclip;
class PFace4;

// What triangles and quadrilaterals share: a face of N corners seen from the observer hides what
// lies in the pyramid from the eye through it, beyond its plane. Edge flag i gives the edge from
// corner i to the next a plane through the eye.
template <int N>
class VolFace : public VolPers {
public:
  // Plane arrays the callers give: occluder planes, mask planes.
  static constexpr std::int32_t kPlansEq = N + 1;
  static constexpr std::int32_t kPlansMasque = N + 3;

  XPoint3 GetPoint(std::int32_t i) const { return fPoints[i]; }

  // The face plane moved back from the eye, then the edge planes; answers their number.
  std::int32_t CalculVEq(XPlan* planes, PVec3 const& observer);
  // The same planes with every side reversed and the face plane not moved.
  std::int32_t CalculAntiEqS(XPlan* planes, PVec3 const& observer);
  // The edge planes, then the face plane, by the run's modes.
  std::int32_t GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer) const;
  // Where the outline meets the plane: 0, 1 or 2 points.
  std::int32_t GetBip(XPoint3* points, XPlan const& plane) const;

  Envelope GetVolume() override;
  void MAJ(Envelope& e) override { e.Ajoute(N, fPoints); }
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  // Corners on the plane count for neither side, so a face lying in the plane answers '__VI'.
  std::int32_t Voir(XPlan const& plane) override { return VoirPoints(plane, N, fPoints); }

protected:
  void SetPoints(XPoint3 const* points);
  // The prism over the outline along the normal, inside '__VI'.
  void Prisme(Faclip& prism, XVecteur3 const& normal) const;

  XPoint3 fPoints[N];
  std::uint8_t fBords[N] = {};

private:
  void SetBords(PVec3 const& observer);
  // Occluder or complementary planes; -1 for a degenerate face plane.
  std::int32_t Plans(XPlan* planes, PVec3 const& observer, bool complement) const;
  // Adds to the mask planes those that keep only the part of the face inside the domain.
  std::int32_t PlansInterCoupe(XPlan* planes, std::int32_t count, PrmPers& prm, PVec3 const& observer,
                               std::int32_t domaine) const;
};

// A triangle, 100 bytes in a buffer.
class VolFac3 : public VolFace<3> {
public:
  static constexpr std::uint32_t kTaille = 100;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolFac3();
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void Init(XPoint3 const* points) { SetPoints(points); }

  // The prism over the triangle along its normal.
  void CalculEqC(Faclip& prism);

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  // Two consecutive corners exactly equal.
  bool EstVide() override;
};

// A quadrilateral, 124 bytes in a buffer. One that degenerates to a triangle acts as that
// triangle; one that is not planar acts as its two triangles (corners 0, 1, 2 and 2, 3, 0).
class VolFac4 : public VolFace<4> {
public:
  static constexpr std::uint32_t kTaille = 124;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolFac4();
  void Init(XPoint3 const* points) { SetPoints(points); }
  void Init(PFace4 const& face);

  // True when two consecutive corners are near: the triangle of the first and the two others.
  bool IsFac3(VolFac3& triangle) const;
  // True when the corners are not coplanar: the two triangles.
  bool IsGauche(VolFac3& first, VolFac3& second) const;
  // A quadrilateral that is not planar gets the prism over its whole outline along its mean normal,
  // so that a point over either triangle lies inside.
  void CalculEqC(Faclip& prism);

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  // Not usable as one convex occluder.
  bool EstVide() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;

private:
  // Runs `op` on the triangle the quadrilateral reduces to, or on both triangles of one that is
  // not planar, and answers true; records `anomaly` for an incoherent one and answers true; answers
  // false when the quadrilateral's own operation is to run.
  template <class Op>
  bool Reduit(std::int32_t anomaly, Op&& op);
};

extern template class VolFace<3>;
extern template class VolFace<4>;
