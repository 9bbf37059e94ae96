// Section parameters of a hidden-line run, and the filter of primitive kinds carried beside them.
#pragma once

#include "foundation/XPlan.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/Attribut.h"

#include <cstdint>

class Envelope;
class PrmPers;

// Which primitive kinds a run produces, and whether it takes only the selection (1 = on).
class PrmFiltre {
public:
  bool IsSeg() const { return fSeg == 1; }
  bool IsFac() const { return fFac == 1; }
  bool IsCer() const { return fCer == 1; }
  bool IsPnt() const { return fPnt == 1; }
  bool IsOnlySelect() const { return fSelection == 1; }
  // None of segments, arcs and faces is requested, and points are not.
  bool IsRien() const { return fSeg != 1 && fCer != 1 && fFac != 1 && fPnt != 1; }

  std::uint8_t fSelection = 0;
  std::uint8_t fSeg = 0;
  std::uint8_t fFac = 0;
  std::uint8_t fCer = 0;
  std::uint8_t fPnt = 0;
};

// Up to four cut planes cutting space into domains, each plane and domain with its attribute
// override and each domain opaque or not. Domain 0 lies behind plane 0, domain k between plane
// k − 1 and plane k, domain n in front of plane n − 1: a domain lies behind each of its bounding
// planes (GetContourIP), and the classification answers '__VI' for what lies outside a domain.
class PrmCoupe {
public:
  static constexpr std::int32_t kMaxPlans = 4;
  static constexpr std::int32_t kMaxDomaines = kMaxPlans + 1;
  // Section modes.
  static constexpr std::int32_t kSansCoupe = 0;
  static constexpr std::int32_t kPlanPrincipal = 1;
  static constexpr std::int32_t kDomaines = 2;

  PrmCoupe();

  std::int32_t GetMode() const { return fMode; }
  void SetMode(std::int32_t mode) { fMode = mode; }
  std::int32_t GetNbPlan() const { return fNbPlan; }
  std::int32_t GetNbInterPlan() const { return fNbPlan + 1; }
  std::int32_t GetIndexPrincipal() const { return fIndexPrincipal; }
  void GetPlan(XPlan& plane, std::int32_t i) const { plane = fPlans[i]; }
  void GetPlanPrincipal(XPlan& plane) const { plane = fPlans[fIndexPrincipal]; }

  void GetAttributPlan(ModifAttribut& m, std::int32_t i) const { m.Init(fAttributPlan[i]); }
  void GetAttributInter(ModifAttribut& m, std::int32_t k) const { m.Init(fAttributInter[k]); }
  ModifAttribut& AttributPlan(std::int32_t i) { return fAttributPlan[i]; }
  ModifAttribut& AttributInter(std::int32_t k) { return fAttributInter[k]; }
  // Resets the plane or domain overrides: nothing forced.
  void SetAttributPlan();
  void SetAttributInter();
  void SetOpaque(std::int32_t k, bool opaque) { fOpaque[k] = opaque ? 1 : 0; }
  // Contour planes: when the switch is on, what lies behind any of them is not shown.
  void SetContour(XPlan const* planes, std::int32_t m);

  bool IsUtilePlan(std::int32_t i) const;
  bool IsUtileInterPlan(std::int32_t k) const;
  bool IsOpaque(std::int32_t k) const;

  // The bounding planes of domain k: 0, 1 or 2.
  std::int32_t GetContourIP(XPlan* planes, std::int32_t k) const;
  // The same for an opaque domain, 0 for one that is not.
  std::int32_t GetPlanOpaque(XPlan* planes, std::int32_t k) const;
  std::int32_t GetInterPlan(XPlan* planes, std::int32_t k) const { return GetPlanOpaque(planes, k); }

  // n points against plane i: '__CA' none in front, '__PA' some on each side, '__VI' none behind.
  std::int32_t IsOnPlan(std::int32_t n, XPoint3 const* points, std::int32_t i) const;
  std::int32_t IsInInterPlan(std::int32_t n, XPoint3 const* points, std::int32_t k) const;
  std::int32_t IsInInterPlan(XPoint3 const& p, std::int32_t k) const;
  std::int32_t IsInInterPlan(Envelope const& e, std::int32_t k) const;
  std::int32_t IsAffichable(XPoint3 const& p) const;
  std::int32_t IsAffichable(Envelope const& e) const;
  std::int32_t IsOpaque(XPoint3 const& p) const;
  std::int32_t IsOpaque(XPoint3 const* points, std::int32_t n) const;
  std::int32_t IsOpaque(Envelope const& e) const;
  std::int32_t GetNbDomaine(Envelope const& e) const;
  std::int32_t GetNbDomaine3D(Envelope const& e) const;

  void CreeMasqueInterPlan(PrmPers& prm, std::int32_t k) const;
  void CreeAntiMasqueInterPlan(PrmPers& prm, std::int32_t k) const;
  void CreeMasqueGlobal(PrmPers& prm) const;

  void Init();
  void Init(XPoint3 const& origin, double a, double b);
  void Init(XPlan const& plane, double a, double b);
  void InitSection(XPlan const& plane);
  void InitCoupe(XPlan const& plane);
  void SetPlan(XPlan const* planes, std::int32_t n, std::int32_t principal);
  void SetPlan(XPlan const& plane);
  void SetPlan(XPlan const& plane, double a, double b);
  void Init(PrmCoupe const& src);

private:
  struct Brut {};
  // Default members only, for the one set every fresh one copies.
  explicit PrmCoupe(Brut);
  static PrmCoupe const& Vierge();
  // The overrides reset, the switches of the planes set, no contour plane.
  void Reinit();
  // The answer of domain k from the answers of the planes (by index).
  template <class Plane>
  std::int32_t DansDomaine(std::int32_t k, Plane&& answer) const;
  // The contour planes when they apply: true when one of them hides the thing.
  template <class Plane>
  bool HorsContour(Plane&& answer) const;
  template <class Plane, class Domain>
  std::int32_t Affichable(Plane&& plane, Domain&& domain) const;
  template <class Plane, class Domain>
  std::int32_t Opaque(Plane&& plane, Domain&& domain) const;
  template <class Plane, class Domain>
  std::int32_t NbDomaine(bool planes, Plane&& plane, Domain&& domain) const;

  std::int32_t fMode = kSansCoupe;
  std::int32_t fNbPlan = 0;
  std::int32_t fIndexPrincipal = 0;
  XPlan fPlans[kMaxPlans];
  ModifAttribut fAttributPlan[kMaxPlans];
  ModifAttribut fAttributInter[kMaxDomaines];
  std::uint8_t fOpaque[kMaxDomaines] = {0, 0, 0, 0, 0};
  std::int32_t fActif[kMaxPlans] = {0, 0, 0, 0};
  std::int32_t fContour = 0;
  std::int32_t fNbContour = 0;
  XPlan fContours[kMaxPlans];
};
