// The point element: a marked position with a colour and a force, its queries and history replay.
#pragma once

#include "database/ElemBase.h"
#include "drawing/PntBTrace.h"

#include <cstdint>

// A single marked point. Its force is the half-size of its marker, the radius within which a
// position counts as on it and the half-size of its box. The read accessors answer the position
// through the database's point mapping; the setter, the replay, the transform and the file work on
// the stored position.
class PntB : public ElemBase, public PntBTrace {
public:
  // Bytes of the point's own fields on disk, after the element base part of the record.
  static constexpr std::int32_t kOwnDiskSize = 36;

  // History commands.
  static constexpr std::uint32_t kUnClic = 1900;
  static constexpr std::uint32_t kDistance = 1901;
  static constexpr std::uint32_t kPourcentage = 1902;
  static constexpr std::uint32_t kDivision = 1903;
  static constexpr std::uint32_t kSurElement = 1908;

  PntB();

  std::uint32_t IPntB(XPoint3* position, BaseDD* base, ElemParam* param, double force);

  void SetPnt(XPoint3* p) { fPnt = *p; }
  XPoint3 GetPnt() const;
  double GetForce() const override { return fForce; }
  void SetForce(double force) { fForce = force; }

  // The point dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::uint32_t GetType() const override { return elemtype::kPntB; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a PntBParam.
  void GetVElemParam(ElemParam* param) override;
  std::uint32_t GetCouleur(std::uint8_t mode) const override;
  void SetCouleur(std::uint32_t colour) override { fCouleur = colour; }
  std::int32_t DoExplosion(ProcAction& p) const override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override { return 1; }
  // A point is all position and no extent, yet it is never empty: it takes part in hidden-line runs
  // that want points.
  bool EstVide() const override { return false; }
  std::int16_t GetEncombrement(XPoint3* min, XPoint3* max) const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3*) override { return 0; }
  bool IsIn(EqListe* regions) override;

  // A point in a hidden-line run: one engine point, never an occluder.
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  void MAJTailles(PrmPers& prm) override;
  void MAJTaillesC(PrmPers& prm) override;
  std::uint64_t GetTaillePnt() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  std::uint64_t GetTailleMasque() const override { return 0; }
  std::uint64_t GetTailleMasqueCoupe(PrmPers&) const override { return 0; }
  void CreePnt(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeMasque(PrmPers&) const override {}
  void CreeMasqueGlobal(PrmPers&) const override {}
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  bool IsObjCoupe(PrmPers& prm) const override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeObjSansCoupe(PrmPers& prm) const override { CreeObj(prm); }
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;
  void CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const override;

private:
  // The point at k per cent along the segment or arc that constrained point 1 names, into placed;
  // -1 when it names neither. Read failures are ORed into code.
  std::int16_t SurElement(Historique* h, double k, std::int16_t& code, XPoint3& placed) const;

  XPoint3 fPnt;
  std::uint32_t fCouleur;
  double fForce = 0.0;
};
