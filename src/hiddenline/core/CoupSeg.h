// The visibility partition of a segment or an arc: a cut list of fixed-point positions, its merges,
// and the shared overflow store that takes lists too long for their owner.
#pragma once

#include "hiddenline/core/PersCodes.h"

#include <cstdint>
#include <memory>

class CoupSegE;
class CoupSegM;
class PCercle;
class XPlan;
class LPlan;
struct Point3;
struct XPoint3;

// Which stretches of a segment or an arc are visible. The object is built at the end of its owner
// and its cut list runs on into the owner's room: capacity says how many cuts that room holds.
// Objects are never copied by value; Init(CoupSeg const&) copies the partition.
class CoupSeg {
public:
  // The end of a segment, or one whole turn of an arc.
  static constexpr std::int32_t E = kPosE;
  static constexpr std::int32_t kMinCoupure = 4;

  CoupSeg() = default;
  ~CoupSeg() { Vider(); }
  CoupSeg(CoupSeg const&) = delete;
  CoupSeg& operator=(CoupSeg const&) = delete;

  // Bytes a partition of n cuts occupies; the capacity that fits in size bytes.
  static std::int64_t EvalueTaille(std::int64_t n);
  static std::int32_t GetNbCoupure(std::uint64_t size);
  // The KillPetitSeg length that stands for one model unit on a segment of the given length:
  // max(E / length, 10), and E when the segment is shorter than one unit or its length is not finite.
  static std::int32_t GetLongueurUnite(double length);

  void Vider();
  void Init() { fEtat = kND; }
  void Init(std::int32_t code);
  void Init(std::int32_t a, std::int32_t b, std::int32_t c);
  void Init(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  void InitCentre(std::int32_t code, std::int32_t a, std::int32_t b);
  void InitCoup(XPoint3 const& p, XPoint3 const& q, XPlan const& plane);
  void InitCoup(XPoint3 const* pq, XPlan const& plane);
  void InitCoup(Point3 const& p, Point3 const& q, LPlan const& plane);
  void InitCoup(PCercle const& circle, XPlan const& plane);
  void Init(CoupSeg const& src);
  // Loads n cuts ending with E. A list longer than the capacity keeps its first visible stretches
  // and is hidden past them: a truncated partition may miss a visible piece but never shows a
  // hidden one.
  void InitTable(std::int32_t const* cuts, std::int32_t n);
  std::int32_t SetMaxCoupure(std::int32_t n);
  // Shrinks the capacity to the cuts in use; it never grows.
  void SetVraieTaille();

  bool EstVide() const { return fEtat == kND; }
  std::int32_t GetEtat() const { return fEtat; }
  std::int32_t GetMaxCoupure() const { return fMax; }
  // Both asked for every piece of every cut: a partition in place answers inline, one in the store
  // asks its entry.
  std::int32_t VisibleGlobal() const
  {
    if (fEtat != kRF)
      return fEtat == kND ? kCA : fEtat;
    return VisibleGlobalResolu();
  }
  std::int32_t GetNbCoupure() const
  {
    if (fEtat == kPA && fNb > 0)
      return fNb;
    return GetNbCoupureResolu();
  }
  std::int64_t GetTaille() const;
  std::int32_t GetNbSousSegment() const;
  std::int32_t GetDebutSousSegment(std::int32_t i) const;
  std::int32_t GetFinSousSegment(std::int32_t i) const;
  // Cut i of the list in use (kRF answers for its entry).
  std::int32_t GetCoupure(std::int32_t i) const;

  void Inverser();
  void AjouterPA(CoupSeg const& other, std::int32_t code);
  // The form the face partition merges by when both global answers are known; a segment's costs
  // nothing to ask, so they are asked again. Answers the result's.
  std::int32_t AjouterPA(CoupSeg const& other, std::int32_t code, std::int32_t, std::int32_t)
  {
    AjouterPA(other, code);
    return VisibleGlobal();
  }
  void AjouterPA(CoupSeg const& a, CoupSeg const& b, std::int32_t code);
  // The merge sweep of two partial partitions into this one; f = 1 when kVI dominates. Ajouter
  // expects room for the worst case; AjouterP cuts the result off at the capacity and reports it.
  void Ajouter(CoupSeg const& a, CoupSeg const& b, std::int32_t f);
  void AjouterP(CoupSeg const& a, CoupSeg const& b, std::int32_t f);
  void FusionConcave(CoupSeg const& a, CoupSeg const& b);
  void AjouterConcave(CoupSeg const& other);
  void KillPetitSeg(std::int32_t len);
  void KillPetitSeg() { KillPetitSeg(10); }

  // The overflow store: built in a zone the caller owns for as long as partitions use it; a null or
  // too small zone leaves no store, and partitions then keep truncated lists in their own room.
  static void InitSurplu(char* zone, std::uint64_t size);
  static void RAZSurplu();
  static CoupSegM* GetSurplu() { return fSurplu; }

protected:
  explicit CoupSeg(std::int32_t capacity) : fMax(capacity) {}

private:
  friend class CoupSegM;

  std::int32_t* Cuts() { return fCoupure; }
  std::int32_t const* Cuts() const { return fCoupure; }
  // The partition that answers for this one: its overflow entry when it has one, itself otherwise.
  CoupSeg const* Resolu() const;
  CoupSeg* EntreeSurplu() const;
  std::int32_t VisibleGlobalResolu() const;
  std::int32_t GetNbCoupureResolu() const;
  // Hands an overflow entry back; every new cut list starts with it.
  void Libere()
  {
    if (fEtat == kRF)
      LibereEntree();
  }
  void LibereEntree();
  void CalculNbCoupure() const;
  void Sweep(CoupSeg const& a, CoupSeg const& b, std::int32_t f, bool report);
  void FusionParTroncons(CoupSeg const& a, CoupSeg const& b, std::int32_t f);
  // The state of a merged list of count cuts: only E is hidden, [0, E] visible, the rest partial.
  void FixeEtatFusion(std::int32_t count);
  // The cut of a segment whose ends have the plane products d1 and d2.
  void InitProduits(double d1, double d2);
  // Keeps a result longer than the capacity: in the store when it has room, truncated otherwise
  // (reported with the anomaly code given).
  void GardeResultat(CoupSeg const& result, std::int32_t anomaly);
  // The complement of a list that fills its room, kept through a temporary one cut longer.
  void InverserPlein();

  static CoupSegM* fSurplu;

  std::int32_t fEtat = kND;
  std::int32_t fMax = kMinCoupure;
  mutable std::int32_t fNb = 0;
  // Read only up to the count, so a new partition leaves them as they are.
  std::int32_t fCoupure[kMinCoupure];
};

// A partition with room for 100 cuts: every overflow entry and every merge temporary.
class CoupSegE : public CoupSeg {
public:
  static constexpr std::int32_t kCapacite = 100;
  CoupSegE() : CoupSeg(kCapacite) {}

private:
  // Room for the cuts past the base class's own, reached through its table.
  [[maybe_unused]] std::int32_t fSuite[kCapacite - kMinCoupure];
};

static_assert(sizeof(CoupSeg) == 28 && sizeof(CoupSegE) == 412);

// A merge temporary with room for as many cuts as its inputs may give: a CoupSegE on the stack when
// that is enough, a partition in a heap block of the size needed otherwise, so that a merge is never
// cut off for want of room.
class CoupSegTemp {
public:
  explicit CoupSegTemp(std::int64_t capacity);
  ~CoupSegTemp();
  CoupSegTemp(CoupSegTemp const&) = delete;
  CoupSegTemp& operator=(CoupSegTemp const&) = delete;

  CoupSeg& operator*() { return *fP; }
  CoupSeg* operator->() { return fP; }

private:
  CoupSegE fPetit;
  std::unique_ptr<std::int32_t[]> fGrand;
  CoupSeg* fP;
};
