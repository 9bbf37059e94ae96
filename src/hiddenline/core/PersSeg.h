// The engine's straight segment: two end points, an attribute and a visibility partition.
#pragma once

#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/PersObj.h"

#include <cstddef>
#include <cstdint>

// A segment whose partition is its last member: the partition's cut list runs on into the room the
// segment is given, 4 logical bytes per cut.
class PersSeg final : public PersObj {
public:
  static constexpr std::uint32_t kTete = 132;

  static constexpr std::uint32_t EvalueTaille() { return kTete + 28; }

  PersSeg() { Init(); }

  // Origin to origin, partition undetermined.
  void Init();
  // Wholly visible, default attribute.
  void Init(XPoint3 const& p, XPoint3 const& q);
  void Init(XPoint3 const& p, XPoint3 const& q, Attribut const& a);
  void Init(XPoint3 const* pq, CoupSeg const& c, Attribut const& a);
  void Init(PersSeg const& s);
  void Init(PersSeg const& s, CoupSeg const& c);
  // New end points, wholly visible, attribute unchanged.
  void SetContour(XPoint3 const& p, XPoint3 const& q);

  XPoint3 GetDebut() const { return fDebut; }
  XPoint3 GetFin() const { return fFin; }
  CoupSeg const& GetCoupSeg() const { return fCoupSeg; }
  double GetLongueur() const;
  double GetPosSousElement(XPoint3 const& x) const;
  XPoint3 GetPoint(std::int32_t pos) const;
  std::int32_t GetNbSousElement() const { return EstVideConst() ? 0 : fCoupSeg.GetNbSousSegment(); }
  XPoint3 GetDebutSousElement(std::int32_t i) const { return GetPoint(fCoupSeg.GetDebutSousSegment(i)); }
  XPoint3 GetFinSousElement(std::int32_t i) const { return GetPoint(fCoupSeg.GetFinSousSegment(i)); }
  bool AMemeContour(PersSeg const& other) const;

  std::uint32_t GetTailleCopie() override;
  void CalculTaille() override;
  // The partition gets the cuts that fit both the budget and the area.
  void SetTaille(std::uint32_t capacity) override;
  void SetVraieTaille() override;
  std::uint32_t GetTailleMini() override { return EvalueTaille(); }

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kSegment; }
  Envelope GetVolume() override;
  // The box of the stretch from the first visible piece to the last: the whole segment's while
  // nothing is hidden.
  Envelope GetVolumeVisible() override;
  void MAJVolume(Envelope& e) override;
  bool EstVide() override { return EstVideConst(); }
  bool EstPlein() override { return fCoupSeg.VisibleGlobal() == kVI; }
  void Vider() override;
  std::int32_t VisibleGlobal() override { return EstVide() ? kCA : fCoupSeg.VisibleGlobal(); }
  bool WhollyHidden() const override { return fCoupSeg.VisibleGlobal() == kCA; }
  void ModifierSeg(ModifAttribut const& m) override { m.Modifier(fAttribut); }
  void ModifierSegFixe(ModifAttribut const& m) override;
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  std::uint32_t GetCouleurDebut() const { return fCouleurDebut; }
  std::uint32_t GetCouleurFin() const { return fCouleurFin; }
  // Hides every visible piece of at most one model unit; a segment without length is emptied.
  void KillPetitSeg() override;
  void CacherTout() override;

  void PartVisible(EqPers& eq) override;
  bool PartVisibleVu(EqPers& eq, Envelope const& vu) override;
  void PartieVisible(PersGroupe& dest, EqPers& eq) override;
  void PartieCache(PersGroupe& dest, EqPers& eq) override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) override;
  void Intersection(PersGroupe&, XPlan const&) override {}

private:
  bool EstVideConst() const;
  // Both ends when they are finite (true); otherwise anomaly 942 and an undetermined segment.
  bool SetEnds(XPoint3 const& p, XPoint3 const& q);
  // Real bytes up to the end of a partition of n cuts.
  std::size_t OctetsPour(std::int32_t n) const;
  void SetPartitionCapacity();
  // The cut by eq, a partly hidden segment asked by `vu`, its visible box made when null; false when
  // nothing changed.
  bool CoupePar(EqPers& eq, Envelope const* vu);
  // The occluder's cut of the segment, hidden too where the segment already is.
  void CoupeVisible(EqPers const& eq, CoupSeg& cut) const;
  void Ends(XPoint3* pq) const
  {
    pq[0] = fDebut;
    pq[1] = fFin;
  }

  std::uint32_t fCouleurDebut = 0;
  std::uint32_t fCouleurFin = 0;
  XPoint3 fDebut;
  XPoint3 fFin;
  CoupSeg fCoupSeg;
};
