// The mesh element: points, segments, triangles and quadrilaterals stored inline in one record, built
// item by item, rebuilt as the face mesh of a wall block, queried, drawn and exploded.
#pragma once

#include "database/Element3D.h"
#include "drawing/MultiFaceTrace.h"

#include <cstdint>

class EqListe;
class Historique;

// A mesh. Its four item arrays lie back to back in the record right after the object (points of
// 24 bytes, segments of two indices, triangles of three indices and a zero word, quadrilaterals of
// four indices and a zero word), the history after them; adding an item moves what follows its
// array up. Indices name the mesh's own points from 0. Points are stored as placed and read through
// the database's point mapping.
class MultiFace : public Element3D, public MultiFaceTrace {
public:
  // The older stored layout, with 16-bit counts and indices.
  static constexpr std::uint32_t kTypeAncien = 4;
  // Bytes of the mesh's own fields on disk, before the items.
  static constexpr std::int32_t kOwnDiskSize = 22;
  // The answer of an add that found the record full.
  static constexpr std::int32_t kEchec = -1;
  // Flag of a mesh whose facets are drawn.
  static constexpr std::uint32_t kFacettesVisibles = 0x80000000;
  // History commands of the face meshes of wall blocks.
  static constexpr std::uint32_t kFaceDeBloc = 331;
  static constexpr std::uint32_t kFaceDeBlocRaccord = 1899;
  // History of the mesh tool: two picks and a length make a prism of these counts.
  static constexpr std::uint32_t kPrisme = 1800;
  static constexpr std::uint32_t kPrismePoints = 6;
  static constexpr std::uint32_t kPrismeSegments = 9;
  static constexpr std::uint32_t kPrismeTriangles = 2;
  static constexpr std::uint32_t kPrismeQuadrilateres = 3;
  // The shortest segment between the picks, and the shortest length, that make a prism.
  static constexpr double kPrismeBaseMinimale = 1.0;

  static constexpr std::uint32_t kOctetsPoint = 24;
  static constexpr std::uint32_t kOctetsSegment = 8;
  static constexpr std::uint32_t kOctetsFacette3 = 16;
  static constexpr std::uint32_t kOctetsFacette4 = 20;

  MultiFace();

  // The element base from the settings, the four counts and the record size; the zero words of the
  // facets cleared, points and indices left to the caller. The base initialiser's answer.
  std::uint32_t IMultiFace(BaseDD* base, ElemParam* param, std::uint32_t p, std::uint32_t s, std::uint32_t t,
                           std::uint32_t q);
  // The record size of a mesh with these counts and an empty history.
  static std::uint64_t EvalueTaille(std::uint64_t p, std::uint64_t s, std::uint64_t t, std::uint64_t q);
  // The largest record a mesh may take: the database's first work buffer.
  static std::uint32_t CalculTailleMax();
  // Sets the counts and the record size when they fit the record's room: 0, else -1 and no change.
  std::int16_t SetNbPointSegFac3Fac4(std::uint32_t p, std::uint32_t s, std::uint32_t t, std::uint32_t q);
  // Empties the mesh, all four counts 0: 0, else -1 and no change.
  std::int16_t SetNbPSFMini() { return SetNbPointSegFac3Fac4(0, 0, 0, 0); }

  std::uint32_t GetNbPoint() const { return fNbPoint; }
  std::uint32_t GetNbSegment() const override { return fNbSegment; }
  std::uint32_t GetNbFacette3() const override { return fNbFacette3; }
  std::uint32_t GetNbFacette4() const override { return fNbFacette4; }
  std::int16_t GetTypeMF() const { return fTypeMF; }
  void SetTypeMF(std::int16_t type) { fTypeMF = type; }
  std::uint32_t GetTexture() const override { return std::uint32_t(std::int32_t(fTexture)); }
  std::uint32_t GetEpaisseur() const override { return std::uint32_t(std::int32_t(fEpaisseur)); }
  void SetTexture(std::uint32_t v) override;
  void SetEpaisseur(std::uint32_t v) override;

  // Raw setters; the index must be below its count.
  void SetPoint(std::uint32_t i, XPoint3 const& p);
  void SetSegment(std::uint32_t i, std::uint32_t a, std::uint32_t b);
  void SetFacette3(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void SetFacette4(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

  // Point i through the database's mapping; the origin for i at or past the count.
  XPoint3 GetPoint(std::uint32_t i) const;
  virtual void GetSegment(std::uint32_t i, std::uint32_t& a, std::uint32_t& b) const;
  void GetSegment(std::uint32_t i, XPoint3& a, XPoint3& b) const override;
  void GetFacette3(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c) const override;
  void GetFacette4(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const override;

  // Adds an item, merging its points with existing ones within the tolerance; the new item's index,
  // kEchec when the record is full. A triangle with two equal corners adds nothing and answers 0;
  // a quadrilateral with two equal corners adds the triangle of the others.
  std::int32_t AjouterPoint(XPoint3 const& p);
  std::int32_t AjouterSegment(XPoint3 const& a, XPoint3 const& b);
  std::int32_t AjouterFacette3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  std::int32_t AjouterFacette4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // Adds the parts of ab that the masks leave visible; how many pieces were added.
  std::int32_t AjoutSegmentFiltre(XPoint3 const& a, XPoint3 const& b, EqListe* masks);
  // Adds the parts of ab that both lists leave visible, the second only when it holds a mask.
  void AddSegFiltre(XPoint3 const& a, XPoint3 const& b, EqListe& premier, EqListe& second);
  // The lines where the face of the block meets the blocks joined to it by L junctions.
  void AjoutSegments(EqListe* masks, std::uint32_t blockId);
  // Rebuilds a face mesh from its father block; -1 without father or engine filters.
  std::int16_t FaceDeBloc(Historique* h);
  // Rebuilds the mesh tool's prism from its two picks A, B and its length L: the gable A, B, C whose
  // apex C stands L above the middle of AB, square to AB in the vertical plane through it, carried
  // L deep square to that plane (to the left of A towards B seen from above). -1 when the picks are
  // less than a unit apart, the length is under a unit or a value is not a number, or the record
  // does not hold the prism's counts; a failed read's code.
  std::int16_t Prisme(Historique* h);
  // Gives the wall block its mesh of face `face` unless it has one: a record of the largest mesh
  // size with the block's settings and the face-mesh history, replayed once and added without undo.
  // The mesh's ID (the one already there), 0 when none could be made.
  static std::uint32_t AjouterFaceDeBloc(BaseDD& base, std::uint32_t blockId, std::int16_t face);

  // Whether P lies inside the face of n corners (winding of the angles seen from P).
  static bool FaceContient(XPoint3 const& P, XPoint3 const* corners, std::uint16_t n);
  // Whether both planes hold both points within 1 and meet in a line.
  static bool TestSegIntersection(XPlan const& a, XPlan const& b, XPoint3 const& p0, XPoint3 const& p1);

  // A mesh is always treated as a concave surface that is not flat.
  bool EstConcave() const { return true; }
  bool EstPlan() const { return false; }

  // Reads a record of the older layout.
  std::int16_t Read151099(TKuvFile* file);

  std::uint32_t GetType() const override { return elemtype::kMultiFace; }
  void GetName(char* name) override;
  std::int16_t Edit(TKuvDoc* doc) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int32_t DoExplosionGreen(ProcDessin& p) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  bool EstVide() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ChangeTaille() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  XPoint3* PointProche(XPoint3* p) override;

  // A mesh in a hidden-line run: its segments and facets, and its facets as volumes and occluders.
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleFac() const override;
  std::uint64_t GetTailleVolume() const override;
  std::uint64_t GetTailleMasque() const override;
  std::uint64_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeVolume(PrmPers& prm) const override;
  void CreeMasque(PrmPers& prm) const override;
  // Sections: occluders as if uncut or per section domain, objects on the cut planes and per domain.
  void CreeMasqueCoupe(PrmPers& prm) const override;
  void CreeMasqueSansCoupe(PrmPers& prm) const override;
  void CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const override;
  bool IsMasqueCoupe(PrmPers& prm) override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeObjSansCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;
  std::int32_t InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t n) override;
  std::int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t n, PrmCoupe& c) override;
  std::int32_t InterBip2(XDroite& d, double* t, std::int32_t n) override;
  std::int32_t InterDroite2(XDroite& d, double* t, std::int32_t n) override;
  // Sends the mesh to a drawing visitor: one normal for a face mesh of a wall block, else one per
  // facet; an exporter gets no segments of a face mesh. The visitor's last non-zero answer.
  std::int32_t DoSegFac34(ProcAction& p) const;

  std::uint32_t GetFlagElem() const override { return GetFlag(); }
  std::uint32_t GetCouleurTrace() const override { return GetCouleur(0); }

private:
  unsigned char* Donnees() { return reinterpret_cast<unsigned char*>(this) + sizeof(MultiFace); }
  const unsigned char* Donnees() const { return reinterpret_cast<const unsigned char*>(this) + sizeof(MultiFace); }
  std::uint32_t DebutSegments() const { return kOctetsPoint * fNbPoint; }
  std::uint32_t DebutFacettes3() const { return DebutSegments() + kOctetsSegment * fNbSegment; }
  std::uint32_t DebutFacettes4() const { return DebutFacettes3() + kOctetsFacette3 * fNbFacette3; }
  std::uint32_t FinItems() const { return DebutFacettes4() + kOctetsFacette4 * fNbFacette4; }
  std::uint32_t Indice(std::uint32_t at) const;
  void SetIndice(std::uint32_t at, std::uint32_t v);
  // Opens n bytes at offset `at` of the item data, moving everything after it up; false when the
  // record's room cannot take them.
  bool Ouvrir(std::uint32_t at, std::uint32_t n);
  // Reads the items of the counts just read; 16-bit indices for the older layout.
  std::int16_t ReadItems(TKuvFile* file, bool ancien);
  // The cut of the quadrilaterals by the drawing's working plane: at most five pieces.
  std::int32_t CoupesGreen(TDessin* d, XPoint3 (*pieces)[2]) const;
  void TraceGreen(TDessin* d) const;
  // Removes every item, keeping a history that follows them.
  void Vider();

  std::int16_t fTexture = 0;
  std::int16_t fEpaisseur = 0;
  std::int16_t fTypeMF = 0;
  std::uint32_t fNbPoint = 0;
  std::uint32_t fNbSegment = 0;
  std::uint32_t fNbFacette3 = 0;
  std::uint32_t fNbFacette4 = 0;
};
