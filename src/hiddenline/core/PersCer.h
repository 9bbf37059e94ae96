// The engine's arc or full circle: a circle with a visibility partition over the whole turn.
#pragma once

#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersObj.h"

#include <cstddef>
#include <cstdint>

class TDessin;

// An arc whose partition is its last member: the cut list runs on into the room the arc is given.
// Positions on the circle are fixed-point fractions of the whole turn, 0 to E.
class PersCer : public PersObj {
public:
  static constexpr std::uint32_t kTete = 200;
  static constexpr std::int32_t E = kPosE;

  static std::uint32_t EvalueTaille() { return kTete + static_cast<std::uint32_t>(CoupSeg::EvalueTaille(CoupSeg::kMinCoupure)); }

  PersCer() { Init(); }

  // Default attribute, empty circle, partition undetermined.
  void Init();
  // The whole circle through three points; partition undetermined.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void Init(XPoint3 const& centre, XVecteur3 const& normal, double radius);
  void Init(PersCer const& o);
  void Init(PersCer const& o, CoupSeg const& t);
  // Limits the circle to the arc from start through middle to end: the arc visible, the rest hidden.
  void SetCoupe(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end);
  void SetCoupe(std::int32_t code);
  void SetCoupe(CoupSeg const& c);

  PCercle const& GetCercle() const { return fCercle; }
  CoupSeg const& GetCoupSeg() const { return fCoupSeg; }
  std::uint32_t GetCouleur() const { return fCouleur; }
  XPoint3 GetPoint(std::int32_t pos) const { return fCercle.GetPointCoeff(pos); }
  // Positions 0, a quarter and a half turn: three points that define the whole circle.
  XPoint3 GetDebut() const { return GetPoint(0); }
  XPoint3 GetMillieu() const { return GetPoint(E / 4); }
  XPoint3 GetFin() const { return GetPoint(E / 2); }
  std::int32_t GetNbSousElement() const { return fCoupSeg.GetNbSousSegment(); }
  XPoint3 GetDebutSousElement(std::int32_t i) const { return GetPoint(fCoupSeg.GetDebutSousSegment(i)); }
  XPoint3 GetFinSousElement(std::int32_t i) const { return GetPoint(fCoupSeg.GetFinSousSegment(i)); }
  XPoint3 GetMillieuSousElement(std::int32_t i) const;
  std::int32_t GetPos(XPoint3 const& p) const { return fCercle.GetCoeff(p); }

  // One whole circle when wholly visible, else each visible piece; nothing (anomaly 590) when the
  // attribute is empty.
  void Trace(TDessin* d) const;
  void TraceLin(TDessin* d) const { Trace(d); }
  void TraceSur(TDessin*, unsigned char) const {}

  std::uint32_t GetTailleCopie() override;
  void CalculTaille() override;
  // The partition gets the cuts that fit both the budget and the area.
  void SetTaille(std::uint32_t capacity) override;
  void SetVraieTaille() override;
  std::uint32_t GetTailleMini() override { return EvalueTaille(); }

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kArc; }
  Envelope GetVolume() override { return fCercle.GetVolume(); }
  void MAJVolume(Envelope& e) override { e.Ajoute(fCercle); }
  // An empty circle hides its whole partition.
  void TestVide() override;
  bool EstVide() override;
  bool EstPlein() override { return fCoupSeg.VisibleGlobal() == kVI; }
  void Vider() override;
  std::int32_t VisibleGlobal() override { return EstVide() ? kCA : fCoupSeg.VisibleGlobal(); }
  bool WhollyHidden() const override { return fCoupSeg.VisibleGlobal() == kCA; }
  void LumiereSimple() override { fCouleur = fAttribut.GetCouleurSeg(); }
  void Colorer(ColorLight const& light) override;
  // Visible pieces of at most 10 units of the turn become hidden.
  void KillPetitSeg() override;
  void CacherTout() override;

  void PartVisible(EqPers& eq) override;
  void PartieVisible(PersGroupe& dest, EqPers& eq) override;
  void PartieCache(PersGroupe& dest, EqPers& eq) override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) override;
  // An arc gives no section point.
  void Intersection(PersGroupe&, XPlan const&) override {}

private:
  // Real bytes up to the end of a partition of n cuts.
  std::size_t OctetsPour(std::int32_t n) const;
  void SetPartitionCapacity();
  // Room in the group for a minimal arc; otherwise the anomaly.
  static bool APlaceDans(PersGroupe& g, std::int32_t anomaly, std::int32_t line);

  std::uint32_t fCouleur = 0;
  PCercle fCercle;
  CoupSeg fCoupSeg;
};
