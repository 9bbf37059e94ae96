// The visibility partition of a face over its parameter square, its larger fixed forms, and the
// chain of overflow stores that takes partitions too long for their owner.
#pragma once

#include "hiddenline/core/DecoupFac.h"
#include "hiddenline/core/PersCodes.h"

#include <cstdint>

class CoupSegE;
class TabFacM;
class XPlan;
struct XPoint3;

// Which parts of a face are visible: ribbons of bands over the square [0, E]², x from corner 0 to
// corner 1 and y from corner 0 to corner 2. Built at the end of its owner, its data run on into the
// owner's room. Objects are never copied by value; Init(CoupFac const&) copies the partition.
class CoupFac {
public:
  static constexpr std::int32_t E = kPosE;
  static constexpr std::int32_t kMinMots = DecoupFac::kMinMots;

  CoupFac() = default;
  ~CoupFac() { Vider(); }
  CoupFac(CoupFac const&) = delete;
  CoupFac& operator=(CoupFac const&) = delete;

  // Bytes a partition of n data words occupies; the capacity that fits in size bytes.
  static std::int64_t EvalueTaille(std::int64_t n);
  static std::int32_t GetNbCoupure(std::uint64_t size);

  void Vider() { Init(kND); }
  void Init(std::int32_t code)
  {
    Libere();
    fEtat = code;
  }
  // Answers the global answer of the cut.
  std::int32_t InitCoup(XPoint3 const* corners, XPlan const& plane);
  // The cut by a convex region of n planes: `inside` where every plane's cut gives it (its front
  // is '__VI'), `outside` elsewhere, built in one pass rather than merging plane after plane.
  // Answers the global answer.
  std::int32_t InitCoupConvexe(XPoint3 const* corners, XPlan const* planes, std::int32_t n, std::int32_t inside,
                               std::int32_t outside);
  // The whole answer from the four corner signs; kPA when the face is cut (the state is then left
  // to the caller).
  std::int32_t InitGlo(std::int16_t const* signs);
  void InitCoin(std::int32_t a, std::int32_t b);
  void InitCoupElt(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  void InitDemi(std::int16_t k);
  void Init(CoupFac const& src);
  void SetMaxCoupure(std::int32_t n) { fDecoup.SetMax(n); }
  std::int32_t GetMaxCoupure() const { return fDecoup.GetMax(); }
  // Shrinks the capacity to the words in use; it never grows.
  void SetVraieTaille();
  void SetPA() const;

  bool EstVide() const { return fEtat == kND || fEtat == kCA; }
  std::int32_t GetEtat() const { return fEtat; }
  std::int32_t GetRef() const { return fRef; }
  std::int32_t VisibleGlobal() const;
  std::int32_t GetNbCoupure() const;
  std::int64_t GetTaille() const;
  std::int32_t GetNbSousFacetteVI() const;
  // The smallest rectangle {x0, x1, y0, y1} of the square holding every visible part; false when
  // nothing is visible.
  bool GetCadreVisible(std::int32_t* cadre) const;
  // GetCadreVisible when VisibleGlobal() answers '__PA'; false otherwise. One walk of the bands where
  // asking both would take two.
  bool GetCadreVisiblePartiel(std::int32_t* cadre) const;
  std::int32_t GetFirstSousFacetteVI(std::int32_t& y0, std::int32_t& y1) const;
  std::int32_t GetNextSousFacetteVI(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const;
  void GetLimSousFacette(std::int32_t* lim, std::int32_t i) const;
  // Two points where the plane of the corner products d (signs s) crosses the square's border.
  static std::int32_t GetBip(double const* d, std::int16_t const* s, std::int32_t* pts);
  std::int32_t GetFirstSegH(std::int32_t& ruban, std::int32_t& y, std::int32_t* out, std::int32_t max) const;
  std::int32_t GetNextSegH(std::int32_t& ruban, std::int32_t& y, std::int32_t* out, std::int32_t max) const;
  void GetSeg(CoupSegE& out, std::int32_t const* pq) const;
  // The working form that answers for this partition (its overflow entry's in '__RF').
  DecoupFac const& GetDecoup() const;

  void Inverser();
  void AjouterPA(CoupFac const& other, std::int32_t code);
  // The same where the global answers of this partition (`mine`) and of the other (`theirs`) are
  // known; answers the result's, walking the data only when they were merged or cut short.
  std::int32_t AjouterPA(CoupFac const& other, std::int32_t code, std::int32_t mine, std::int32_t theirs);
  void AjouterCA(CoupFac const& other) { AjouterPA(other, kCA); }
  void GereFusion(CoupFac const& a, CoupFac const& b, std::int32_t code);
  void Fusion(CoupFac const& a, CoupFac const& b, std::int32_t code);
  void FusionConcave(CoupFac const& a, CoupFac const& b);
  void AjouterConcave(CoupFac const& other);
  void Simplifier();
  void EnleveAutourDe(std::int32_t x, std::int32_t y);

  // The chain of overflow stores, built in a zone the caller owns for as long as partitions use
  // it; a null or too small zone leaves none, and partitions then keep forced copies in place.
  static void InitSurplu(char* zone, std::uint64_t size);
  static void RAZSurplu();
  static TabFacM* GetSurplu() { return fSurplu; }

protected:
  explicit CoupFac(std::int32_t capacity) : fDecoup(capacity) {}

private:
  friend class TabFacM;

  // The cut by one plane crossing the face along the chord; answers its global answer.
  std::int32_t InitCorde(Corde const& chord);
  // The partition that answers for this one: itself, or at the end of its chain of overflow
  // entries. Asked by every query, it follows the chain out of line.
  CoupFac const* Resolu() const { return fEtat == kRF ? ResoluEntree() : this; }
  CoupFac const* ResoluEntree() const;
  CoupFac* Entree() const;
  // Hands an overflow entry back.
  void Libere()
  {
    if (fEtat == kRF)
      LibereEntree();
  }
  void LibereEntree();

  static TabFacM* fSurplu;

  std::int32_t fEtat = kND;
  std::int32_t fRef = 0;
  DecoupFac fDecoup;
};

// Partitions of 200, 500, 4 000 and 8 000 data words: the entries of the three overflow stores and
// the temporary of every merge.
template <std::int32_t N>
class CoupFacEn : public CoupFac {
public:
  static constexpr std::int32_t kMots = N;
  CoupFacEn() : CoupFac(N) {}

private:
  std::int32_t fSuite[N - kMinMots];
};

class CoupFacE1 : public CoupFacEn<200> {};
class CoupFacE2 : public CoupFacEn<500> {};
class CoupFacE3 : public CoupFacEn<4000> {};
class CoupFacE4 : public CoupFacEn<8000> {};

static_assert(sizeof(CoupFac) == 208 && sizeof(CoupFacE1) == 816 && sizeof(CoupFacE2) == 2016 &&
              sizeof(CoupFacE3) == 16016 && sizeof(CoupFacE4) == 32016);
