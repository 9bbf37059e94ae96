// The working form of a face partition (capacity, count and the ribbon words), a sub-facet record,
// and the walks, cuts, merges and simplifications done on that form.
#pragma once

#include "hiddenline/core/PersCodes.h"

#include <cstdint>

struct Ruban;

// One band of a face partition seen as a piece of the parameter square: its code, its ribbon
// [y0, y1], its lower edge (lo0 at y0, lo1 at y1) and its upper edge (hi0, hi1).
struct CoupElem {
  std::int32_t code = 0;
  std::int32_t y0 = 0;
  std::int32_t y1 = 0;
  std::int32_t lo0 = 0;
  std::int32_t lo1 = 0;
  std::int32_t hi0 = 0;
  std::int32_t hi1 = 0;

  // The piece's x extent at height y, each end truncated toward zero.
  void GetXX(std::int32_t y, std::int32_t& lo, std::int32_t& hi) const;
  // The two pieces touch along a line: across a shared ribbon boundary with overlapping extents of
  // positive length, or inside one ribbon through a shared edge.
  bool IsAdjacent(CoupElem const& other) const;
};

// A plane's cut of the square as its partition gives it: the chord from (xa, ya) to (xb, yb),
// ya <= yb, between two border points; below ya the code `bas`, above yb the code `haut`, and
// between them `gauche` left of the chord and the other code right of it.
struct Corde {
  std::int32_t xa = 0;
  std::int32_t ya = 0;
  std::int32_t xb = 0;
  std::int32_t yb = 0;
  std::int32_t bas = 0;
  std::int32_t haut = 0;
  std::int32_t gauche = 0;

  // From the two border points and the four corner signs.
  static Corde De(std::int32_t const* pts, std::int16_t const* signs);
  // The chord's x at a height within [ya, yb], truncated toward zero.
  std::int32_t XAu(std::int32_t y) const;
};

// Capacity, count and data of a face partition. Data: ribbons of y one after another from y = 0,
// each a stack of bands (code, upper edge x at the ribbon's lower y, x at its upper y) from x = 0
// up to a band with the edge (E, E), then the y at which the ribbon ends; the last ribbon ends at
// E, so the data end with three E values. The object runs on into its owner's room.
class DecoupFac {
public:
  static constexpr std::int32_t E = kPosE;
  static constexpr std::int32_t kMinMots = 48;
  // Words of the merge temporaries and sub-ribbon buffers.
  static constexpr std::int32_t kMotsFusion = 8000;
  // Chords a region built in one pass takes: their ribbons fit the merge temporaries.
  static constexpr std::int32_t kMaxCordes = 16;

  DecoupFac() = default;
  DecoupFac(DecoupFac const&) = delete;
  DecoupFac& operator=(DecoupFac const&) = delete;

  std::int32_t GetMax() const { return fMax; }
  void SetMax(std::int32_t n) { fMax = n < kMinMots ? kMinMots : n; }
  std::int32_t GetNb() const { return fNb; }
  std::int32_t* Data() { return fData; }
  std::int32_t const* Data() const { return fData; }

  // The count, found again from the end mark when it is not positive.
  std::int32_t GetNbCoupure() const;
  void CalculNbCoupure() const;
  // Copies n words; a copy that does not fit reports and is forced.
  void Init(std::int32_t const* words, std::int32_t n);
  // Keeps the first capacity words, the last band found early enough closing the data.
  void InitForce(std::int32_t const* words, std::int32_t n);
  // One band of the given code over the whole square.
  void InitUne(std::int32_t code) const;
  // The ribbons of a face cut by a plane along its chord; answers the global answer of the bands
  // laid.
  std::int32_t SetRuban(Corde const& c);
  // The region where every chord gives `inside`, `outside` elsewhere, built in one pass: the
  // ribbons break at the chords' ends and crossings, and each holds the region between the nearest
  // chords that bound it. Answers the global answer; it needs room for the ribbons of n chords.
  std::int32_t SetRegion(Corde const* chords, std::int32_t n, std::int32_t inside, std::int32_t outside);

  std::int32_t VisibleGlobal() const;
  void Inverser();
  std::int32_t GetNbSousFacetteVI() const;
  // The smallest rectangle {x0, x1, y0, y1} of the square holding every visible band; false when
  // none is visible.
  bool GetCadreVI(std::int32_t* cadre) const;
  // GetCadreVI when the partition is partly visible (VisibleGlobal() answers '__PA'), in one walk of
  // the bands; false otherwise.
  bool GetCadreVIPartiel(std::int32_t* cadre) const;
  // Walk: the word index of the band after band i, moving y0, y1 to the next ribbon when band i
  // ends its own; -1 at the end.
  std::int32_t GetNextSousFacette(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const;
  std::int32_t GetFirstSousFacetteVI(std::int32_t& y0, std::int32_t& y1) const;
  std::int32_t GetNextSousFacetteVI(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const;
  void GetLimSousFacette(std::int32_t* lim, std::int32_t i) const;
  // The sub-facet of the band at word i of the ribbon [y0, y1].
  CoupElem GetElem(std::int32_t i, std::int32_t y0, std::int32_t y1) const;
  bool GetSousFacette(CoupElem& elem, std::int32_t x, std::int32_t y) const;
  // Outline pieces along the boundary below ribbon `ruban` (the top of the square when it is the
  // number of ribbons); answers the number of intervals written as pairs into out.
  std::int32_t GetSegH(std::int32_t ruban, std::int32_t* out, std::int32_t max) const;
  // The y where ribbon r ends, and the number of ribbons.
  std::int32_t GetFinRuban(std::int32_t r) const;
  std::int32_t GetNbRuban() const;
  void Marquer(CoupElem const& elem, std::int32_t code);
  void PropagePA(std::int32_t code);
  void RemplaceCodes();

  // Merging (the slice loops and their pieces).
  void Fusion(DecoupFac const& a, DecoupFac const& b, std::int32_t code);
  void FusionConcave(DecoupFac const& a, DecoupFac const& b);
  void GetSousRuban(std::int32_t* out, double y0, double y1) const;
  static std::int32_t GetListeSousRuban(std::int32_t const* a, std::int32_t const* b, double y0, double y1, double* list);
  void FusionRuban(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd, std::int32_t code);
  void FusionRubanConcave(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd);
  void TermineRuban(std::int32_t pos);
  void SimplifierM();
  void SimplifierR();
  // Whether the ribbon of n2 band words at s2 from ymid to y2 continues the one of n1 band words at
  // s1 from y0 to ymid with the same bands on straight edges (within 2 units).
  bool RubanFusionable(std::int32_t s1, std::int32_t n1, std::int32_t s2, std::int32_t n2, std::int32_t y0,
                       std::int32_t ymid, std::int32_t y2) const;
  // The number of band words of the ribbon starting at word `start`.
  std::int32_t GetTailleRuban(std::int32_t start) const;
  // Whether the data are whole: every ribbon closed, boundaries ascending, the last one E, all
  // within the count and the capacity (a forced copy may leave spare E words after the end mark).
  bool EstBienForme() const;

  explicit DecoupFac(std::int32_t capacity) : fMax(capacity) {}

private:
  // GetCadreVI, telling on the way whether some band is hidden.
  bool CadreVI(std::int32_t* cadre, bool& hidden) const;
  enum class Regle { Dominant, Concave };
  void FusionBoucle(DecoupFac const& a, DecoupFac const& b, std::int32_t code, Regle regle, std::int32_t* srubA,
                    std::int32_t* srubB);
  // False when the ribbon had to be cut short.
  bool FusionRubanRegle(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd, std::int32_t code,
                        Regle regle);
  // The first ribbon ending above y; false when there is none. With `passe`, a ribbon found before
  // that ends at or below y, the walk is taken up after it.
  bool RubanAuDessus(std::int32_t y, Ruban& out, Ruban const* passe = nullptr) const;
  // GetSousRuban of ribbon r, the one GetSousRuban would find for y1, or of none when r is null.
  void SousRuban(Ruban const* r, std::int32_t* out, double y0, double y1) const;
  // The same for a ribbon of one band, whatever the slice: the band itself.
  void SousRubanUneBande(Ruban const& r, std::int32_t* out) const;
  // GetSousRuban where `above` (when not null) is the first ribbon ending above y, which holds the
  // slice [y0, y1] when y1 lies above y: the walk to it is then not made again.
  void SousRubanDepuis(Ruban const* above, std::int32_t y, std::int32_t* out, double y0, double y1) const;

  std::int32_t fMax = kMinMots;
  // A whole partition is given explicit data when it is walked like a partial one, and the count
  // is found on demand: both change under const queries.
  mutable std::int32_t fNb = 0;
  // Read only up to the count, so a new partition (a merge temporary above all) leaves them as
  // they are.
  mutable std::int32_t fData[kMinMots];
};
