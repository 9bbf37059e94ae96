// The arc and circle element: its record, the geometry of its three points, its box, queries,
// explosion and history replay, and the arcs tangent to two elements.
#pragma once

#include "database/Element3D.h"
#include "drawing/ArcTrace.h"
#include "foundation/TAngle.h"

#include <cstdint>

class CoupSeg;
class PCercle;
class PersCer;
class Segment3;

// A circular arc through a start, an intermediate and an end point, or the whole circle through
// them when the full-circle flag is set. Every read accessor answers the points through the
// database's point mapping; the setters, the replay, the transform and the file work on the stored
// points.
class Cercle : public ElementTEB, public ArcTrace {
public:
  // Bytes of the arc's own fields on disk, after the brush part of the record.
  static constexpr std::int32_t kOwnDiskSize = 76;
  // The element flag bit of a whole circle.
  static constexpr std::uint32_t kCerclePlein = 0x80000000;

  // The angle between the points an arc is drawn with: about ten degrees.
  static constexpr double kPas = kPi / 18.0;
  // The steps of kPas an arc's angle is cut into: the nearest whole number, at least one (an arc of
  // a few degrees still takes one, and none may be 0, whose step would be infinite).
  static std::uint32_t NombrePas(double angle);

  // History commands.
  static constexpr std::uint32_t kPremiereCommande = 1300;
  static constexpr std::uint32_t kDerniereCommande = 1313;

  Cercle() { taille = tailleMax = sizeof(Cercle); }

  std::uint32_t ICercle(XPoint3* start, XPoint3* end, XPoint3* intermediate, BaseDD* base, ElemParam* param);

  void SetPDep(XPoint3 const* p) { fDep = *p; }
  void SetPFin(XPoint3 const* p) { fFin = *p; }
  void SetPInter(XPoint3 const* p) { fInter = *p; }
  XPoint3* GetPDep(XPoint3* p) const { return &(*p = Mapped(fDep)); }
  XPoint3* GetPFin(XPoint3* p) const { return &(*p = Mapped(fFin)); }
  XPoint3* GetPInter(XPoint3* p) const { return &(*p = Mapped(fInter)); }
  std::int32_t GetReserve() const { return fReserve; }
  // The centre of the circle through the three points; (0, 0, 0) when they are aligned.
  XPoint3* GetCentre(XPoint3* p) const;
  // The arc as an increasing angular interval [a1, a2] in its plane, cut into n steps of about ten
  // degrees (at least one), with the centre and the in-plane axes U and V of the radius's length.
  void GetParam(double& a1, double& a2, double& step, std::uint32_t& n, XPoint3& centre, XVecteur3& U,
                XVecteur3& V) const;
  // Coordinates within ±1e20, and the intermediate point distinct from both ends.
  bool IsCoherent() const;

  // Arcs tangent to two elements, the first one nearer to the pick point Q; they write the stored
  // points (Intersection.cpp).
  std::int16_t TangSegSeg(XPoint3 Q, Segment3& s1, Segment3& s2);
  std::int16_t TangCerSeg(XPoint3 Q, Cercle& c, Segment3& s);
  std::int16_t TangSegCer(XPoint3 Q, Segment3& s, Cercle& c);
  std::int16_t TangCerCer(XPoint3 Q, Cercle& c1, Cercle& c2);

  // ArcTrace.
  XPoint3 GetCentre() const override;
  double GetRayon() const override;
  XVecteur3 GetNormaleArc() const override { return GetNormal(0); }
  XPoint3 GetPt(int i) const override;
  bool EstPlein() const override { return Is(kCerclePlein); }

  // The arc dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::uint32_t GetType() const override { return elemtype::kCercle; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a CercleParam.
  void GetVElemParam(ElemParam* param) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  double DistPtElem(XPoint3* p) override;
  // The distance is to the whole circle, beyond the arc: the box of the circle and the arc.
  std::int16_t GetEncombrementDistance(XPoint3* min, XPoint3* max) const override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  XVecteur3 VecteurNormal(XVecteur3 v, XPoint3* p) override;
  void GetPlan(XPlan& plane, std::uint32_t) const override;
  bool IsPlan() const override { return true; }
  bool IsIn(EqListe* regions) override;
  XVecteur3 GetNormal(std::uint32_t) const override;

  // The whole supporting circle; that circle limited to the arc (or whole); both at once.
  void GetSupport(PCercle& c) const;
  void GetCoup(PCercle& c) const;
  void GetSupportArc(PCercle& c) const;
  // The visibility partition of an engine arc that follows this arc: the part holding the
  // intermediate point visible.
  void GetCoup(PersCer const& arc, CoupSeg& partition) const;

  // An arc in a hidden-line run: engine arcs, never an occluder.
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  std::uint64_t GetTailleCer() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  void CreeCer(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  void CreeMasque(PrmPers&) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}

private:
  XPoint3 Mapped(XPoint3 p) const;
  // The element named by the first element of constrained point i, null when there is none.
  ElemBase* ElementNomme(Historique* h, std::uint32_t i) const;
  std::int16_t FCreaCercle(Historique* h);
  std::int16_t TangentAUnElement(Historique* h, XVecteur3 const& N, std::int16_t& code);
  std::int16_t TangentADeuxElements(Historique* h, std::uint32_t command);
  void CentreDebutFin(Historique* h, std::uint32_t command, std::int16_t& code);

  XPoint3 fDep;
  XPoint3 fFin;
  XPoint3 fInter;
  std::int32_t fReserve = 0;
};

// The angle of the unit vector w from U towards V (U and V unit and orthogonal), in (−5π/4, 3π/4].
double Angle3Vec(XVecteur3 const& U, XVecteur3 const& V, XVecteur3 const& w);
