// The base of the dimension elements: defining points, plane normal, style reference, value texts,
// drawing, bounding box and style re-mapping.
#pragma once

#include "drawing/CotationTrace.h"
#include "elements/drafting/ElementTx.h"
#include "elements/drafting/StyleCotation.h"

#include <cstdint>
#include <string>

class StyleTexte;

// What linear and angular dimensions share: two defining points, the normal of their plane and the
// index of their dimension style. Points are stored as placed and handed out through the database's
// point mapping.
class Cotation : public ElementTx, public CotationTrace, public CotationStyleUse {
public:
  // Bytes of the dimension part of the record, after the box-and-colour part.
  static constexpr std::int32_t kOwnDiskSize = 74;
  // Flag of a dimension drawn without terminators and texts.
  static constexpr std::uint32_t kSansTexte = 0x2000;
  // Characters of a stored text model, its terminating 0 included.
  static constexpr std::size_t kTailleModele = 32;

  Cotation();

  // Stores the three; the style index too unless style is -1.
  void SetCotation(XPoint3 origin, XPoint3 extremity, XVecteur3 normal, std::int16_t style);
  void SetOrigine(XPoint3 const* p) { fOrigine = *p; }
  void SetExtremite(XPoint3 const* p) { fExtremite = *p; }
  std::int16_t SetStyleIndex(std::uint32_t index);
  std::int16_t GetStyleIndex() const { return fStyle; }
  XPoint3* GetExtremite(XPoint3* p) const;
  XPoint3 GetOrigineStockee() const { return fOrigine; }
  XPoint3 GetExtremiteStockee() const { return fExtremite; }
  XVecteur3 GetNormalStocke() const { return fNormal; }
  // The dimension's own frame: X along extremity − origin, Z the plane normal, Y = Z × X, all unit.
  void GetPlan(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const;

  // The direction of the dimension at its start; v untouched here.
  virtual void GetTangenteDep(XVecteur3*) const {}
  // The frame the texts are laid out in; nothing here.
  virtual void GetPlanTexte(XVecteur3&, XVecteur3&, XVecteur3&) const {}
  // Puts a text back at its default position; nothing here.
  virtual void ResetTextePosition(std::uint32_t) {}

  // The style at the dimension's index copied into dst; dst is left as it was when there is none.
  void GetStyleCotation(StyleCotation* dst) const;
  // The text style of that dimension style copied into dst, likewise.
  void GetStyleTexteCotation(StyleTexte& dst) const;
  // The model with every "^0" replaced by value written as a length in the style's unit.
  std::string TraiterTexte(StyleCotation const* style, const char* model, double value) const;

  std::int16_t GetStyleTexteIndex() const override;
  std::uint32_t GetStyleCotIndex() const override { return std::uint32_t(std::int32_t(fStyle)); }

  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a CotaParam.
  void GetVElemParam(ElemParam* param) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  // The distance from p to the nearest point of the dimension (PointProche).
  double DistPtElem(XPoint3* p) override;
  void GetPlan(XPlan& plane, std::uint32_t) const override;
  void MajListeAnnexe(BaseDD* source) override;
  XVecteur3 GetNormal(std::uint32_t) const override;
  void GetOrigine(XPoint3* p) const override;

  // The corners of the dimension's face: the bounding rectangle of its box in its plane.
  void GetContour(XPoint3* quad) const;
  // A dimension in a hidden-line run: one dimension face, drawn whole, never an occluder.
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  void CreeMasque(PrmPers&) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}

protected:
  XPoint3 Mapped(XPoint3 p) const;
  XVecteur3 MappedVec(XVecteur3 v) const;
  double MappedLength(double length) const;
  // The stored normal, (0, 0, 1) for the zero vector.
  XVecteur3 NormalStocke() const;
  // The frame of first direction x: X along x, Z the plane normal, Y = Z × X, all unit.
  void Repere(XVecteur3 const& x, XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const;
  // Whether the index names a style of the database that is not deleted.
  bool StyleValide() const;

  XPoint3 fOrigine;
  XPoint3 fExtremite;
  XVecteur3 fNormal;
  std::int16_t fStyle = -1;
};

class SCotListe;

// A stored text model: at most 31 characters, padded with 0 bytes.
void CopieModele(char* field, const char* model);
// The model (at most 31 characters) with every "^0" replaced by value; every other character,
// a "^" not followed by "0" included, is copied.
std::string RemplacerValeur(const char* model, std::string const& value);
// The dimension-style list of base, null when it has none.
SCotListe* ListeStylesCotation(BaseDD const* base);
