// The outline element: its record in three layouts, its sub-elements and points, its plane, its
// queries, exploration, fill, history replay, and the four-point outline of the engine.
#pragma once

#include "database/Element3D.h"
#include "drawing/ContourTrace.h"

#include <cstdint>
#include <utility>
#include <vector>

class PVec3;
class StyleHachure;

// The header of one sub-element of an outline's data: its kind and its count, followed in the data by
// its points (n for a point run, 2 n for an arc run). Held in the data as 4 bytes, read by copy.
struct SousElContour {
  static constexpr std::int16_t kPoints = 1;
  static constexpr std::int16_t kArcs = 2;
  static constexpr std::uint32_t kTailleEntete = 4;
  static constexpr std::uint32_t kTaillePoint = 24;

  std::int16_t kind = 0;
  std::int16_t count = 0;

  // Points it stores: n for a point run, 2 n for an arc run, none for another kind.
  std::uint32_t NbPoints() const;
};

// A planar outline: runs of points, optionally closed, drawn as a line with an optional start symbol
// and filled with the hatch style of its brush or plainly in its inner colour. Points are stored as
// placed; every accessor that hands one out maps it through the database once.
class Contour : public ElementTEB, public ContourTrace {
public:
  // Bytes of the outline's own fields on disk before its data, in the current layout.
  static constexpr std::int32_t kOwnDiskSize = 50;
  // Flags.
  static constexpr std::uint32_t kFerme = 0x80000000;
  static constexpr std::uint32_t kMarqueMoteur = 0x20000000;
  static constexpr std::uint32_t kTypeAncienEtape = 0x1000000B;
  static constexpr std::uint32_t kTypeAncien = 11;

  // History commands.
  static constexpr std::uint32_t kPolyligne = 1600;
  static constexpr std::uint32_t kRectangle = 1601;
  static constexpr std::uint32_t kRectangleArrondi = 1602;
  static constexpr std::uint32_t kRectangleVide = 1603;
  static constexpr std::uint32_t kRectangleArrondiVide = 1604;
  static constexpr std::uint32_t kPolyligneVide = 1605;
  static constexpr std::uint32_t kPolygone = 1613;
  static constexpr std::uint32_t kPolygoneVide = 1614;
  static constexpr std::uint32_t kEllipse = 1615;
  static constexpr std::uint32_t kEllipseVide = 1616;
  static constexpr std::uint32_t kDeuxSegments = 1619;
  static constexpr std::uint32_t kPartieContour = 1621;

  // Caps on one fill: beyond them the fill is skipped, so that a damaged style cannot hang a redraw.
  static constexpr std::int64_t kMaxLignesHachure = 200000;
  static constexpr std::int64_t kMaxCellulesMotif = 1000000;

  Contour();

  // Appends a sub-element header, then a point, at the end of the data; 0, or -1 when the record has
  // no room left for it.
  std::int16_t AddNewType(std::int16_t kind, std::int16_t n);
  std::int16_t AddPt(XPoint3 const* p);
  void SetCouleurInt(std::uint32_t colour) { fCouleurInt = colour; }
  void SetExt0Type(std::int16_t kind) { fExt0Type = kind; }
  void SetExt1Type(std::int16_t kind) { fExt1Type = kind; }
  void SetExt2Type(std::int16_t kind) { fExt2Type = kind; }
  void SetExtVal(double size) { fExtVal = size; }
  void SetNormal(XVecteur3 const& n) { fNormal = n; }
  std::int16_t GetExt0Type() const { return fExt0Type; }
  std::int16_t GetExt1Type() const { return fExt1Type; }
  std::int16_t GetExt2Type() const { return fExt2Type; }
  double GetExtVal() const { return fExtVal; }
  std::int32_t GetDataLength() const { return fLongueurData; }
  // For editors that resize the data in place: the data length after they moved its bytes.
  void SetDataLength(std::int32_t n) { fLongueurData = n; }

  // Where the sub-elements start: right after the kind's own fields.
  virtual const unsigned char* GetFirstSousElem() const;
  unsigned char* GetFirstSousElem() { return const_cast<unsigned char*>(std::as_const(*this).GetFirstSousElem()); }
  // The inner colour, or the colour the database imposes on its elements.
  std::uint32_t GetCouleurInt() const override;

  // The sub-elements in data order, each with the offset of its points in the data. The walk ends at
  // a negative count and at a header or points that would pass the data length or the record.
  struct SousElPlace {
    SousElContour entete;
    std::uint32_t debutPoints;
  };
  std::vector<SousElPlace> GetSousElems() const;
  // The sub-element after `cur` (the first when cur is null) into `next`; false past the end.
  bool GetSousElem(SousElPlace const* cur, SousElPlace& next) const;
  std::uint32_t GetNbPt() const;
  // Point i of a sub-element, mapped once through the database.
  XPoint3 GetPnt(SousElPlace const& se, std::uint32_t i) const;
  // Point i of the outline, mapped; -1 past the last point.
  std::int16_t GetPt(XPoint3* out, std::uint32_t i) const override;
  // Stores p unchanged as point i; -1 past the last point.
  std::int16_t SetPt(XPoint3 const* p, std::uint32_t i);
  std::int32_t CoinProche(XPoint3* p) override;

  // Geometry.
  void CalculNormal() const;
  XVecteur3 GetNormal(std::uint32_t) const override;
  void GetPlan(XPlan& plane, std::uint32_t) const override;
  XPoint3* PointProche(XPoint3* p) override;
  double DistPtElem(XPoint3* p) override;
  // The nearest point of the outline's path (its straight sides).
  XPoint3 GetProche(XPoint3 const& p) const;
  bool Contient(XPoint3 const* p) const;
  bool IsPlan() const override;
  // An outline answers the pick volume by its border around the sight's point on its plane.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  // The 1-based number of the nearest side in path order, 0 when there is none.
  std::int16_t CoteProche(XPoint3 const* p) const;

  // Hidden-line runs: the border and hatch lines as segments, a solid fill as one facet cut to the
  // outline, and a solid outline hides what lies behind its inside.
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleFac() const override;
  std::uint64_t GetTailleCer() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  std::uint64_t GetTailleVolume() const override { return 0; }
  std::uint64_t GetTailleMasque() const override;
  // The room of its section occluders: one share of its mask for each domain its box meets.
  std::uint64_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override;
  void CreeObjMasque(PrmPers& prm) override;
  void CreeMasque(PrmPers& prm) const override;
  // The section objects, then the section occluder.
  void CreeObjMasqueCoupe(PrmPers& prm) override;
  // In a section run an opaque outline hides only within the part of its plane that the section
  // keeps.
  void CreeMasqueCoupe(PrmPers& prm) const override;
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeVolume(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  // Appends to the list the concave occluder of the outline's inside, hiding ('__CA') what lies
  // behind it as seen from the eye, or along the direction, `d` the in-plane direction its crossings
  // are counted along.
  void GetFac(EqListe& list, XPoint3 const& eye, XVecteur3 const& d) const;
  void GetFac(EqListe& list, XVecteur3 const& direction, XVecteur3 const& d) const;
  // The fill's lines alone (hatching or vector pattern), as the drawing explosion sends them.
  std::int32_t DoExplosionRemplissage(ProcAction& v) const;
  // Opaque: filled by a solid hatch style that the document holds.
  bool IsOpaque() const;
  // The attribute of the fill on a freshly initialised one.
  void SetAttributHachure(Attribut& a) const;
  // The outline as one engine facet: its bounding face, visible inside the border only.
  bool Converti(PersFac& facet) const;
  bool GetFaceEnglobante(XPoint3* quad) const;
  bool GetPlanSupport(XPlan& plane) const;
  // The plain-view occluder of the outline seen by observer (none: along its normal), appended to list.
  void CreeMasque(EqListe& list, PVec3 const& observer) const;

  // Area, perimeter and their texts (the room's values).
  // Square metres: the area of the outline's engine face / 1e10; 0 while the engine cannot give it.
  double GetSurface(XPlan* plane) const;
  double GetValeurSurface() const;
  void GetTexteSurface(char* out) const;
  double GetPerimetrePiece() const;
  void GetTextePerimetre(char* out) const;

  // Exploration.
  std::int32_t DoExplosion(ProcAction& v) const override;
  std::int32_t DoExplosionContour(ProcAction& v) const override;
  std::int32_t DoExplosionContourBase(ProcAction& v) const;
  std::int32_t DoExplosionHachure(ProcAction& v) const override;
  std::int32_t DoExplosionPatVec(ProcAction& v) const override;
  std::int32_t DoExplosionFace(ProcAction& v) const;

  // What the drawing reads.
  std::uint32_t GetFlagElem() const override { return GetFlag(); }
  std::uint32_t GetCouleurTrace() const override { return GetCouleur(0); }
  bool HasBase() const override { return fBase != nullptr; }
  bool GetStyleHachure(StyleHachureTrace& style) const override;
  bool PremierSousElemPoints(std::uint32_t& nbPoints) const override;
  bool Converti(std::vector<XPoint3>& polygone) const override;

  // Element protocol.
  // The outline dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::uint32_t GetType() const override { return elemtype::kContour; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  // The intermediate layout (no inner colour) and the oldest one (data only).
  std::int16_t Read190606(TKuvFile* file);
  std::int16_t Read170200(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a ContourParam.
  void GetVElemParam(ElemParam* param) override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  void MajListeAnnexe(BaseDD* source) override;

  // History replay (one builder per command family).
  std::int16_t FCrCont(Historique* h);
  std::int16_t FCrContR(Historique* h);
  std::int16_t FCrContR2(Historique* h);
  std::int16_t FCrContPoly(Historique* h);
  std::int16_t FCrContEllipse(Historique* h);
  std::int16_t FCrCont2Seg(Historique* h);
  std::int16_t FCoupeContour2(Historique* h);

protected:
  // The stored fields after the line part, in the layout of the given reader: with the inner colour
  // and extremity fields (full), without the inner colour (intermediate), or data only.
  enum class Disposition { kCourante, kIntermediaire, kAncienne };
  std::int16_t ReadContour(TKuvFile* file, Disposition layout);
  std::int16_t WriteContour(TKuvFile* file);
  // Bytes the data may take: the record's capacity after the fixed part, less reserve.
  std::uint64_t PlaceData(std::uint64_t reserve) const;
  // Rewrites the data as one point run; -1 (nothing written) when it does not fit beside a history
  // of historySize bytes.
  std::int16_t EcrirePoints(std::vector<XPoint3> const& points, std::uint64_t historySize);
  // Recomputes the normal from the points, keeping the old one when they give none.
  void RecalculNormalGarde();
  // After a rebuild: modified and its box recomputed.
  void Reconstruit();
  XPoint3 Mapped(XPoint3 p) const;
  XVecteur3 MappedVec(XVecteur3 v) const;
  double MappedLength(double length) const;
  // The polygon of the first sub-element, mapped; empty when it has no points.
  std::vector<XPoint3> PolygonePremier() const;
  // A copy of the style of the brush in the database's list; false when there is none.
  bool StyleDeBrosse(StyleHachure& style) const;
  // Stored point i (no mapping), through the data bytes.
  XPoint3 LirePoint(std::uint32_t offset) const;
  void EcrirePoint(std::uint32_t offset, XPoint3 const& p);
  // The data offset of point i, or -1 past the last point.
  std::int64_t OffsetPoint(std::uint32_t i) const;

  std::uint32_t fCouleurInt;
  std::int16_t fExt0Type = 0;
  std::int16_t fExt1Type = 0;
  std::int16_t fExt2Type = 0;
  double fExtVal = 0.0;
  mutable XVecteur3 fNormal;
  std::int32_t fReserve = 0;
  std::int32_t fLongueurData = 0;
};

// The four-point outline the engine builds on the fly to hatch section faces; never stored in a list.
class Contour4 : public Contour {
public:
  Contour4();
  ~Contour4() override = default;

  // Keeps p[0] and each of p[1 … 3] not near the last kept point: four kept become the points, three
  // kept become points 0 to 2 with the third repeated; fewer leave the points as they were. The
  // normal is recomputed in every case.
  void Set4Pt(XPoint3 const* p);

  const unsigned char* GetFirstSousElem() const override { return fDonnees; }

private:
  static constexpr std::uint32_t kTailleDonnees = SousElContour::kTailleEntete + 4 * SousElContour::kTaillePoint;
  alignas(8) unsigned char fDonnees[kTailleDonnees] = {};
};
