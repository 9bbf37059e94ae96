// The hole an opening cuts through its wall block: a tube of point pairs and the occluders made of it.
#pragma once

#include "hiddenline/core/BipO.h"
#include "hiddenline/core/VolPers.h"

#include <cstdint>

class EqListe;
class PrmCoupe;
class PrmPers;
class VolBloc;

// Where a convex polygon of n corners crosses a plane: 2 with the chord's ends in pq, else 0.
std::int32_t CordePlan(XPoint3 const* poly, std::int32_t n, XPlan const& plane, XPoint3* pq);
// The plane through a chord pq of a face and the observer, turned so that `direction` (across the
// chord, in the face) points to its side `code`, then moved back so that neither end lies behind it;
// false when the observer stands on the chord's line.
bool PlanContour(XPlan& out, XPoint3 const* pq, PVec3 const& observer, XVecteur3 const& faceNormal,
                 XVecteur3 const& direction, std::int32_t code);

// A tube whose edges are point pairs running through the wall, from one face (start) to the other
// (end); side i lies between pairs i and i + 1. It never hides anything by itself: the wall block's
// volume asks it for the members that reopen the wall where the line of sight passes through it.
class VolTrou : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 248;
  static constexpr std::uint32_t kParPaire = 56;
  // Every builder's plane arrays are sized for four sides: a hole of more pairs is refused.
  static constexpr std::int32_t kMaxPaires = 4;

  // 248 bytes hold four pairs, each further pair 56 more; computed in 64 bits and saturated.
  static constexpr std::uint32_t EvalueTaille(std::int64_t n)
  {
    std::int64_t const extra = n > kMaxPaires ? n - kMaxPaires : 0;
    std::int64_t const total = kTaille + static_cast<std::int64_t>(kParPaire) * extra;
    return total > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
  }
  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolTrou();

  // Copies the pairs with their flags; more than four pairs (or fewer than none) are refused with an
  // anomaly and leave an empty hole.
  void Init(BipO const* pairs, std::int32_t n);
  // The same, pair `side` then marked not in use.
  void Init(std::int32_t side, BipO const* pairs, std::int32_t n);
  // Each pair in use is a jamb when its side is a real jamb face against the block's face-test planes.
  void SetTableaux(XPlan const* planes);
  void SetTableaux(XPlan const* planes, PrmCoupe const& coupe);

  BipO const& GetPaire(std::int32_t i) const { return fPaires[i]; }
  // Jamb face of side i: start i, start i+1, end i+1, end i.
  void GetContourTrou(XPoint3* quad, std::int32_t i) const;
  // The plane of side i, through start i, containing the pair's direction and start i + 1.
  XPlan PlanCote(std::int32_t i) const;

  // One plane per jamb side, turned so that the start of pair i + 2 answers `code`, moved back so no
  // corner of the side lies behind it; answers the count (at most four).
  std::int32_t GetTableaux(XPlan* out, std::int32_t code) const;
  // Sides 0 to 3 in use and jambs, facing out of the hole.
  std::int32_t GetTableaux(XPlan* out, VolBloc const& volume) const;
  // '__CA' inside the tube of the jamb planes, '__PA' on one, '__VI' outside.
  std::int32_t IsIn(XPoint3 const& p) const;

  // The closed prism (sides in use, then start and end planes), tagged by code; the tube alone.
  std::int32_t GetEqTrouBase(XPlan* out, std::int32_t code) const;
  std::int32_t GetEqTrouBase2(XPlan* out, std::int32_t code) const;
  void GetEqTrou(EqListe& list) const;
  void GetEqTrouLarge(EqListe& list) const;
  void GetEqTrou2(EqListe& list) const;
  void GetAntiEqTrou(EqListe& list) const;
  void GetAntiEqTrouLarge(EqListe& list) const;
  void GetAntiEqTrouEtroite(EqListe& list) const;
  // The hole's prism hiding what lies inside it, its two ends pushed out when all four sides are in
  // use; nothing for an empty hole.
  void CalculEqT(EqListe& list) const;
  void CalculEqCS(EqListe& list) const;
  void CalculCacheExt(EqListe& list) const;

  // For each side, the normal of its plane pointing into the hole.
  void GetDirTrou(XVecteur3* out) const;
  // The planes through the observer and the hole's outline on a face plane; answers the count.
  std::int32_t GetPlanEqContour(XPlan const& facePlane, XPlan* out, std::int32_t code, PVec3 const& observer) const;
  void GetEqContour(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const;
  void GetEqContourLarge(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const;
  void GetAntiEqContour(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const;
  void GetAntiEqContourLarge(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const;

  // The hole's part of its wall block's occluders seen from the observer.
  void CalculEq(EqListe& list, PVec3 const& observer, VolBloc const& volume) const;
  void CalculEqLarge(EqListe& list, PVec3 const& observer, VolBloc const& volume) const;
  void CalculAntiEqu(EqListe& list, PVec3 const& observer, VolBloc const& volume) const;
  void CalculAntiEqLarge(EqListe& list, PVec3 const& observer, VolBloc const& volume) const;
  // What the reveals hide from an eye standing in the hole: with section hiding, only the part of the
  // reveals the section keeps; in section domain `domaine` (when drawn), the part within the domain.
  void CalculMasqueInOuv(PrmPers& prm, EqListe& list, XPoint3 const& eye) const;
  void CalculMasqueInOuv(PrmPers& prm, std::int32_t domaine, EqListe& list, XPoint3 const& eye) const;

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  Envelope GetVolume() override;
  void MAJ(Envelope&) override {}
  // Fewer than three pairs, or none both in use and a jamb.
  bool EstVide() override { return EstVideConst(); }
  bool EstVideConst() const;
  std::uint32_t GetTailleMasque() override { return 0; }
  void CalculEqV(EqListe&, PVec3 const&) override {}
  void CalculAntiEq(EqListe&, PVec3 const&) override {}
  void CalculMasque(PrmPers&) override {}
  std::int32_t Voir(XPlan const& plane) override;

private:
  // One occluder per jamb face clipped to the front of the m planes, seen from the eye.
  void RevealsInOuv(EqListe& list, XPoint3 const& eye, XPlan const* kept, std::int32_t m) const;
  // The planes of the four-sided table of the hole's occluders: S1 view, S2 and S3 views, contour.
  template <class Contour, class Prism>
  void Occluders(EqListe& list, PVec3 const& observer, XPlan const* faces, std::int32_t s1View, std::int32_t s2Code,
                 std::int32_t s3Code, bool dropWhenNoEntry, std::int32_t const* anomalies, Contour&& contour,
                 Prism&& prism) const;

  BipO fPaires[kMaxPaires];
};
