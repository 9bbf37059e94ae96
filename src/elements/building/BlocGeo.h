// The eight-corner solid under wall blocks and openings: numbering, faces, measures, coherence, fitting.
#pragma once

#include "database/Element3D.h"
#include "drawing/BlocTrace.h"

#include <cstdint>

struct ElemSec;
class XPlan;

// A hexahedron of four bottom corners B0-B3 and four top corners T0-T3 (Ti above Bi), flat convex
// faces otherwise free. Faces 0 and 2 are the sides, 1 and 3 the ends, 4 the bottom and 5 the top;
// edges 0-3 run along the bottom, 4-7 up the verticals, 8-11 along the top. Corners are stored as
// placed and handed out through the owning database's point mapping; every plane handed out has
// its front outside the solid.
class BlocGeo : public Element3D, public BlocTrace {
public:
  // Bytes the solid adds to the Element3D part of a record.
  static constexpr std::int32_t kDiskSize = Element3D::kDiskSize + 192;
  static constexpr std::int16_t kNbFaces = 6;
  static constexpr std::uint32_t kNbSegments = 12;
  // Source file and class names under which coherence failures reach the anomaly report.
  static constexpr const char* kAnomalySource = "Source/S2/Pers/S/PrsOuv";

  BlocGeo();
  BlocGeo(BlocGeo const& other);
  // Copies the base part (links and identifier included) and the corners; the copy's display lists
  // are cleared. A derived kind's own fields are not copied.
  BlocGeo& operator=(BlocGeo const& other);

  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  std::int32_t DoExplosion(ProcAction& pa) const override;
  std::int32_t DoTrace(ProcDessin& pd) const override;
  std::int32_t DoExplosionGreen(ProcDessin& pd) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t FaceProche(XPoint3* p, TDessin* d, std::uint32_t excluded) override;
  void GetPlan(XPlan& plane, std::uint32_t f) const override;
  std::uint32_t GetNbSegment() const override { return kNbSegments; }
  void GetSegment(std::uint32_t n, XPoint3& a, XPoint3& b) const override;
  XVecteur3 GetNormal(std::uint32_t f) const override;
  // 0 for a point inside the solid or within about one unit of it, else 2e20.
  double DistPtElem(XPoint3* p) override;
  // Corner-index pairs of the edges drawn; every edge for a plain solid. Answers how many.
  std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const override;
  // The flag word, with the selected bit also set for a block whose family above it is selected (a
  // wall of a selected group, an opening of a selected wall): such a block draws as selected, or the
  // selection would not show on it at all.
  std::uint32_t GetFlagElem() const override;

  // Corners.
  void SetPtBas(XPoint3 const& p, std::uint32_t i);
  void SetPtHaut(XPoint3 const& p, std::uint32_t i);
  void SetPtBasHaut(XPoint3 const* bottom, XPoint3 const* top);
  XPoint3 GetPtBas(std::uint32_t i) const;
  XPoint3 GetPtHaut(std::uint32_t i) const;
  void GetPtBas(XPoint3* p, std::uint32_t i) const { *p = GetPtBas(i); }
  void GetPtHaut(XPoint3* p, std::uint32_t i) const { *p = GetPtHaut(i); }
  void GetPtBasHaut(XPoint3* bottom, XPoint3* top) const;
  // Corner n (0-3 bottom, 4-7 top), handed out; -1 for n above 7 with p untouched.
  std::int16_t GetPt8(XPoint3* p, std::uint32_t n) const override;
  // The stored corners, as placed.
  XPoint3 const& StoredBas(std::uint32_t i) const { return fBas[i & 3]; }
  XPoint3 const& StoredHaut(std::uint32_t i) const { return fHaut[i & 3]; }

  // Topology: pure functions of the numbers. Numbers outside their range leave outputs untouched.
  static void GetContourFaceIndices(std::int16_t f, std::uint32_t* four);
  void GetContourFace(std::int16_t f, XPoint3* four) const;
  static std::int16_t GetFaceOppose(std::int16_t f);
  static void GetFaceLateral(std::int16_t f, std::int16_t* four);
  static void GetFaceLateralSeg(std::int16_t e, std::int16_t* two);
  static void GetFaceExtremiteSeg(std::int16_t e, std::int16_t* two);
  static void GetSegLateral(std::int16_t e, std::int16_t* two);
  static void GetSegLateralFace(std::int16_t f, std::int16_t* four);
  static std::int16_t GetSegOpposeFace(std::int16_t e, std::int16_t f);
  // Where the line through p along d meets the plane; false when it is parallel to it or d is zero.
  static bool Croise(XPoint3 const& p, XVecteur3 const& d, XPlan const& plane, XPoint3& out);
  // Corner indices (0-7) of edge e's first and second corners; false for e outside 0-11.
  static bool GetSegCoins(std::int16_t e, std::uint32_t* first, std::uint32_t* second);

  // Planes and measures.
  void GetPlanCN(std::int16_t f, XPoint3* origin, XVecteur3* normal) const;
  void GetPlanOppose(XPlan& plane, std::uint32_t f) const;
  double GetLongeur() const;
  double GetHauteur() const;
  double GetLargeur() const;
  XVecteur3 GetVerticaleLocale() const;
  bool IsCoherent() const;

  // Nearest face among the four neighbours of f; -1 when none qualifies.
  std::int32_t Face2LatProche(std::int16_t f, XPoint3* p, TDessin* d, std::uint32_t excluded);
  // The segments of the cut by the drawing's working plane (at most six) into a[i], b[i]; how many.
  std::int32_t GetSegGreen(TDessin* d, XPoint3* a, XPoint3* b) const override;
  // Where a box of half side r about p lies against the solid: '__VI' outside, '__CA' inside, else '__PA'.
  std::int32_t Voir(XPoint3 const& p, double r) const;

  // Moves face f onto the plane, sliding its corners along the edges that leave it; 1 done, 0 refused
  // (a line parallel to the plane, a face number below 0, or with check an incoherent result).
  std::int16_t AjusteSurPlan(XPlan* plane, std::int16_t f, std::uint8_t check);

  // Reshaping: each works on a copy and keeps only a coherent result.
  std::int16_t ForceLargeur(double w, std::int16_t f);
  std::int16_t ForceLargeurSym(double w, std::int16_t f);
  std::int16_t Elargir(XPoint3* p, double d, std::int16_t f, std::uint8_t both);
  std::int16_t Dep4Faces(XPoint3* a, XPoint3* b);

protected:
  // The stored corner handed out through the database's point mapping.
  XPoint3 Montre(XPoint3 p) const;
  // The eight corners handed out: 0-3 bottom, 4-7 top.
  void Coins8(XPoint3* eight) const;
  // The working-plane cut of the drawing into at most six records; how many.
  std::int32_t CoupeParPlanTravail(TDessin* d, ElemSec* records) const;
  void TraceSegments(ProcAction& pa) const;
  // The edges GetSegIndice leaves, as segments.
  void TraceSegmentsVus(ProcAction& pa) const;
  // What DoTrace draws between the pen and the working-plane cut: the explosion.
  virtual void TraceCorps(ProcDessin& pd) const;
  // The stored corners through m; the opening maps them into the database first.
  virtual void TransformeCoins(TMatrice4* m);
  // Of the characteristic points 0 to count - 1, the number of the nearest to p (the lowest on a tie).
  std::int32_t NumeroPlusProche(XPoint3 const& p, std::uint32_t count) const;
  // The colour of the working-plane cut, from the application preferences.
  static std::uint32_t CouleurPlanTravail();

  XPoint3 fBas[4];
  XPoint3 fHaut[4];
};
