// The clip volume: the window of at most four points through which a view is seen.
#pragma once

#include "hiddenline/core/VolPers.h"

#include <cstdint>

// As an occluder it keeps visible only what is seen through the polygon from the eye, or hides
// exactly that. Border flag i makes the edge from point i to the next bound the window.
class VolClip : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 128;
  static constexpr std::int32_t kMaxPoints = 4;
  // Room a list must have left for the window occluder.
  static constexpr std::uint32_t kPlaceEq = 256;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  // At most four points, every border of the count set, marked as a clip.
  void Init(XPoint3 const* points, std::int32_t n);
  void SetClip() { fClip = 1; }
  bool IsClip() const { return fClip != 0; }
  // Sets border flag i; a negative i sets those of every point.
  void SetBord(std::int32_t i);
  bool GetBord(std::int32_t i) const { return i >= 0 && i < kMaxPoints && fBords[i] != 0; }
  void ClearBords();
  XPoint3 GetPoint(std::int32_t i) const { return fPoints[i]; }

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  Envelope GetVolume() override;
  void MAJ(Envelope& e) override { e.InitPleine(); }
  bool EstVide() override;
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  std::int32_t Voir(XPlan const& plane) override;

private:
  // The border planes through the eye, each made `side` towards the other points; answers their number.
  std::int32_t PlansBord(XPlan* planes, PVec3 const& observer, bool visible) const;
  void CalculEq(EqListe& list, PVec3 const& observer, bool visible, std::int32_t anomalyEmpty,
                std::int32_t anomalyRoom);

  std::int16_t fClip = 0;
  XPoint3 fPoints[kMaxPoints];
  std::uint8_t fBords[kMaxPoints] = {0, 0, 0, 0};
};
