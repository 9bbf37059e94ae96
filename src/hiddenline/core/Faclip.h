// Convex occluders: regions bounded by planes, and the convex pieces of concave occluders.
#pragma once

#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"

#include <cstdint>

// A convex region bounded by planes whose fronts are their '__VI' sides: as a face occluder
// (inside '__CA') it hides what is behind all its planes, as a clip region (inside '__VI') it keeps
// what is in front of all of them. The planes follow the object in its area.
class Faclip final : public EqPers {
public:
  static constexpr std::uint32_t kTete = 32;
  static constexpr std::uint32_t kParPlan = 56;

  static constexpr std::uint32_t EvalueTaille(std::int32_t n) { return kTete + kParPlan * static_cast<std::uint32_t>(n < 0 ? 0 : n); }
  static constexpr std::uint32_t EvalueTaille() { return EvalueTaille(4); }
  // Real bytes after the fixed part for n planes.
  static constexpr std::size_t OctetsPlans(std::int32_t n) { return Aligne(sizeof(XPlan) * static_cast<std::size_t>(n < 0 ? 0 : n)); }

  // Copies n planes (none when n < 0, or when the area cannot hold them).
  void SetPlan(std::int32_t n, XPlan const* planes);
  void SetPlan(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d);
  // Appends n planes when the area holds them.
  void AjouteEq(std::int32_t n, XPlan const* planes);
  void InitFac(std::int32_t n, XPlan const* planes) { InitFaclip(n, planes, kCA); }
  void InitClip(std::int32_t n, XPlan const* planes) { InitFaclip(n, planes, kVI); }
  // Inside `code`, outside '__CA' when `code` is '__VI', else '__VI'.
  void InitFaclip(std::int32_t n, XPlan const* planes, std::int32_t code);
  void SetClip();
  std::int32_t GetInterieur() const { return fInterieur; }
  std::int32_t GetExterieur() const { return fExterieur; }
  XPlan const& GetPlan(std::int32_t i) const { return Plans()[i]; }

  // A point within twice the plane tolerance of a plane counts as on it.
  std::int32_t VoirPresque(XPoint3 const& p) const;

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return EvalueTaille(); }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  std::int32_t Voir(Envelope const& e) const override;
  std::int32_t VoirP(XPoint3 const& p) const override;
  std::int32_t Voir4P(XPoint3 const* p) const override;
  std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t VoirB(XPoint3 const* pq) const override;
  std::int32_t VoirC(PCercle const& c) const override;
  // The inside code behind all planes, the outside code in front of any.
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  std::int32_t CouperGlobal(XPoint3 const* corners, CoupFac& out) const override;
  std::int32_t CouperVuGlobal(XPoint3 const* corners, Envelope const&, CoupFac& out) const override
  {
    return CouperGlobal(corners, out);
  }
  void PartVisible(PersObj& object) override;
  bool PartVisibleVu(PersObj& object, Envelope const& vu) override;
  // A face occluder first asks whether it leaves the whole of `visible` in sight: the object then
  // keeps what it had without a walk of its parts, which the element's occluders standing in a run
  // without a list of their own (and so without its coarse member) would otherwise each make.
  bool PartVisibleTracked(PersObj& object, Envelope& visible) override;

private:
  XPlan* Plans() { return reinterpret_cast<XPlan*>(GetSuite(Octets<Faclip>())); }
  XPlan const* Plans() const { return const_cast<Faclip*>(this)->Plans(); }
  bool PlansTiennent(std::int32_t n) const;
  template <class Side>
  std::int32_t Walk(Side&& side) const;

  std::int32_t fExterieur = kVI;
  std::int32_t fInterieur = kCA;
};

// One convex piece of a concave occluder: a face plane (plane 0) deciding inside side planes
// that hold the piece on their fronts. The planes follow the object in its area.
class EqFaceC : public EqPers {
public:
  static constexpr std::uint32_t kTete = 48;

  static constexpr std::uint32_t EvalueTaille(std::int32_t n) { return kTete + Faclip::kParPlan * static_cast<std::uint32_t>(n < 0 ? 0 : n); }

  // Centre and n planes (none when n < 0, or when the area cannot hold them).
  void Init(XPoint3 const& centre, std::int32_t n, XPlan const* planes);
  XPoint3 GetCentre() const { return fCentre; }
  XPlan const& GetPlan(std::int32_t i) const { return Plans()[i]; }

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return EvalueTaille(5); }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  std::int32_t Voir(Envelope const& e) const override;
  std::int32_t VoirP(XPoint3 const& p) const override;
  std::int32_t Voir4P(XPoint3 const* p) const override;
  std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t VoirB(XPoint3 const* pq) const override;
  std::int32_t VoirC(PCercle const& c) const override;
  std::int32_t Coupe(XPoint3 const*, CoupSeg&) override { return kCA; }
  // '__VI' where the thing is inside the piece and in front of its face plane, '__CA' elsewhere.
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  // A piece acts only through its concave occluder.
  void PartVisible(PersObj&) override {}

private:
  XPlan* Plans() { return reinterpret_cast<XPlan*>(GetSuite(Octets<EqFaceC>())); }
  XPlan const* Plans() const { return const_cast<EqFaceC*>(this)->Plans(); }
  // '__ND' when behind a side plane, else the face plane's answer.
  template <class Side>
  std::int32_t Decide(std::int32_t anomaly, Side&& side) const;

  XPoint3 fCentre;
};
