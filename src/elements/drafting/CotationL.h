// The linear and chained dimension: its spans, record, queries, explosion, transform and history
// replay.
#pragma once

#include "elements/drafting/Cotation.h"

#include <cstdint>

class Projection;

// One span of a linear dimension, 64 bytes on file and in the record.
struct SousCotL {
  // Distance from the previous point along the dimension line.
  double longueur = 0;
  // Signed length of the witness line at the span's far point.
  double rappel = 0;
  // Added to the default text position; (0, 0) is the default.
  XPoint2 decalage;
  char modele[Cotation::kTailleModele] = {};
};
static_assert(sizeof(SousCotL) == 64, "a span is stored as 64 bytes");

// A run of spans laid end to end along a dimension line from its origin: one span is an ordinary
// linear dimension, several a chained or cumulative one; radius and diameter dimensions are one span.
// The spans follow the object in its record, and the construction history follows the spans.
class CotationL : public Cotation {
public:
  static constexpr std::uint32_t kTailleSousCot = 64;
  // Bytes of the span count and first witness length on disk.
  static constexpr std::int32_t kOwnDiskSize = 12;
  // The most spans an automatic dimension makes.
  static constexpr std::uint32_t kMaxAuto = 200;

  // History commands.
  static constexpr std::uint32_t kDeuxPoints = 1500;
  static constexpr std::uint32_t kAuto = 1501;
  static constexpr std::uint32_t kChaine = 1502;
  static constexpr std::uint32_t kChaineCumulee = 1503;
  static constexpr std::uint32_t kRayonInterne = 1504;
  static constexpr std::uint32_t kRayonExterne = 1505;
  static constexpr std::uint32_t kDiametreInterne = 1506;
  static constexpr std::uint32_t kDiametreExterne = 1507;
  static constexpr std::uint32_t kAutoSO = 1511;
  static constexpr std::uint32_t kAutoTriple = 1512;
  static constexpr std::uint32_t kAutoGlobal = 1513;
  static constexpr std::uint32_t kAutoBis = 1516;
  static constexpr std::uint32_t kAutoBisSO = 1517;

  CotationL() { taille = tailleMax = sizeof(CotationL); }

  // The record size of a dimension of n spans without history.
  static std::uint32_t TailleRecord(std::uint32_t n) { return std::uint32_t(sizeof(CotationL)) + kTailleSousCot * n; }

  // A dimension of base of n empty spans: -1 when the record has no room for them (nothing set).
  std::int16_t ICotationL(BaseDD* base, ElemParam* param, std::uint32_t n);
  // This element made a copy of src flattened by proj for base (the record holds src's spans).
  std::int16_t ICotationL(BaseDD* base, CotationL* src, Projection* proj);
  void Init1(double first, double length, double witness, XPoint2 const* offset);
  void Init2(double first) { fLRap1F = first; }
  // Span i's length and witness length; its model when given; its text offset, reset when null.
  void Init3(std::uint32_t i, double length, double witness, XPoint2 const* offset, const char* model);
  // Span i's model, every span's for i = 0; a null model changes nothing.
  void SetTexte(std::uint32_t i, const char* model);
  void ResetTextePosition(std::uint32_t i) override;

  std::uint32_t GetNbSousCotL() const { return fNb; }
  // Span i (1 to n) copied into out: 0, or -1 outside that range.
  std::int16_t GetSousCotL(std::uint32_t i, SousCotL* out) const;
  // Span i (1 to n) replaced by span: 0, or -1 outside that range.
  std::int16_t SetSousCotL(std::uint32_t i, SousCotL const& span);
  double GetLRap1F() const { return fLRap1F; }
  void GetTangenteDep(XVecteur3* v) const override;
  void GetPlanTexte(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const override;
  // Point i−1 plus span i's text offset in the text frame; (0, 0, 0) for an index outside 1 to n.
  XPoint3 GetTextePos(std::uint32_t i) const;
  // The span whose text position (mode 1) or middle (mode 2) is nearest to p, the lower on a tie.
  std::uint32_t ChercherSousCotLIndex(XPoint3 const& p, std::int16_t mode) const;
  bool IsCoherent() const;
  // Removes point i (0 the origin): 1 when removed, 0 for the last span or an index above n.
  std::int16_t SuppressionSousCot(std::uint32_t i);
  // The witness line at point i from a to b; false when there is none.
  bool GetLigneRappel(StyleCotation const& style, XPoint3* a, XPoint3* b, std::uint32_t i) const;

  std::uint32_t GetType() const override { return elemtype::kCotationL; }
  // The property dialog of the dimension and of the span nearest the active tool's last click.
  std::int16_t Edit(TKuvDoc* doc) override;
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t i) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;

  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

private:
  unsigned char* SpanBytes(std::uint32_t i);
  const unsigned char* SpanBytes(std::uint32_t i) const;
  SousCotL Span(std::uint32_t i) const;
  void PutSpan(std::uint32_t i, SousCotL const& span);
  // Point i in stored coordinates.
  XPoint3 PointStocke(std::uint32_t i) const;
  // Makes the count n, new spans empty: false when the record has no room for n spans beside a
  // history of history bytes (nothing changed).
  bool SetNbSousCot(std::uint32_t n, std::uint64_t history);
  std::int16_t FCrCotationL(Historique* h);
  std::int16_t FCrCotationLAuto(Historique* h);
  std::int16_t FCrCotationLChaine(Historique* h);
  std::int16_t FCrCotationLRadial(Historique* h);

  std::uint32_t fNb = 0;
  double fLRap1F = 0;
};

// Inserts x into the ascending table of count entries unless an entry lies within 1.0 of it.
void InserTab(double x, double* table, std::int32_t& count);
