// The straight segment element: its record, nearest-point queries, explosion and history replay.
#pragma once

#include "database/Element3D.h"
#include "drawing/Segment3Trace.h"

#include <cstdint>

// A straight 3-D segment between two stored ends, drawn with a line type, a thickness and a colour.
// Every read accessor answers the ends through the database's point mapping; the setters, the
// replay, the transform and the file work on the stored ends.
class Segment3 : public ElementTE, public Segment3Trace {
public:
  // Bytes of the segment's own fields on disk, after the line part of the record.
  static constexpr std::int32_t kOwnDiskSize = 48;

  // History commands.
  static constexpr std::uint32_t kDeuxPoints = 1200;
  static constexpr std::uint32_t kDeuxPointsBis = 1201;
  static constexpr std::uint32_t kPerpendiculaire = 1202;
  static constexpr std::uint32_t kParallele = 1203;
  static constexpr std::uint32_t kTangente = 1204;
  static constexpr std::uint32_t kLongueur = 1205;
  static constexpr std::uint32_t kLongueurCentree = 1206;
  static constexpr std::uint32_t kDeuxPointsTer = 1207;

  Segment3() { taille = tailleMax = sizeof(Segment3); }

  std::uint32_t ISegment3(XPoint3* p1, XPoint3* p2, BaseDD* base, ElemParam* param);

  void SetPt1(XPoint3 const* p) { fPt1 = *p; }
  void SetPt2(XPoint3 const* p) { fPt2 = *p; }
  XPoint3 GetPt1() const override { return Mapped(fPt1); }
  XPoint3 GetPt2() const override { return Mapped(fPt2); }
  XPoint3* GetPt1(XPoint3* p) const { return &(*p = GetPt1()); }
  XPoint3* GetPt2(XPoint3* p) const { return &(*p = GetPt2()); }
  XVecteur3 GetDir() const { return GetPt2() - GetPt1(); }
  // The stored ends differ.
  bool IsCoherent() const { return fPt1 != fPt2; }
  // Moves one end (the second when end is not 0) along the line to the level of p; -1 when the
  // segment has no direction, nothing changed.
  std::int16_t Allonger(XPoint3 p, std::int16_t end);

  // The segment dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::uint32_t GetType() const override { return elemtype::kSegment3; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a SegParam.
  void GetVElemParam(ElemParam* param) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  double DistPtElem(XPoint3* p) override;
  // The distance is to the nearest point of the segment, which lies in its box.
  std::int16_t GetEncombrementDistance(XPoint3* min, XPoint3* max) const override { return GetEncombrement(min, max); }
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  XVecteur3 VecteurNormal(XVecteur3 v, XPoint3* p) override;
  std::uint32_t GetNbSegment() const override { return 1; }
  void GetSegment(std::uint32_t, XPoint3& a, XPoint3& b) const override;

  // A segment in a hidden-line run: one engine segment, never an occluder.
  std::int32_t VisibleGlobal(EqListe& masks) override;
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  std::int32_t InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t n, PrmCoupe& c) override;
  std::int32_t InterBip2(XDroite& d, double* t, std::int32_t n) override;
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override;
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers& prm) override;
  void CreeObjMasqueCoupe(PrmPers& prm) override;
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;
  void CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const override;

private:
  XPoint3 Mapped(XPoint3 p) const;
  std::int16_t FCreaSeg(Historique* h);
  std::int16_t FCreaSegPerPar(Historique* h);
  std::int16_t FCreaSegTang(Historique* h);

  XPoint3 fPt1;
  XPoint3 fPt2;
};

// The points where the tangents from q touch the circle of centre c, radius r, in the plane of unit
// normal n: -1 when q lies inside the circle, 0 when there is none to give, else 1 or 2 points
// written to out.
std::int16_t PointTangentCercle(XPoint3 const& c, double r, XVecteur3 const& n, XPoint3 const& q, XPoint3* out);
