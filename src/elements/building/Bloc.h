// The wall block: an eight-corner solid with a kind and a mask of the edges it draws.
#pragma once

#include "elements/building/BlocGeo.h"
#include "elements/building/ElemRelation.h"

#include <cstdint>

class BlocParam;
class EqListe;
class Ouv;
class PFace4;
class PersFace;
class PersSeg;
class PersSur;
class PrmCoupe;
class VolBloc;
class XDroiteInfinie;

// A length of wall, element type 1: father of its openings, face meshes and junctions, which it
// draws, explodes, recolours and revives with itself. Its corners come from its construction history.
class Bloc : public BlocGeo {
public:
  static constexpr std::int32_t kDiskSize = BlocGeo::kDiskSize + 8;
  // Every edge shown, as the constructors and replays set it.
  static constexpr std::uint32_t kVisibiliteInitiale = 0x3FFFF;
  // What the initialisers from corners and from another block set.
  static constexpr std::uint32_t kVisibiliteComplete = 0xFFFFF;
  // The element flag of a block that sends no faces.
  static constexpr std::uint32_t kTransparent = 0x800000;

  Bloc();
  // The axis-aligned box between two opposite points.
  Bloc(XPoint3 const& a, XPoint3 const& b);

  std::uint32_t GetType() const override { return elemtype::kBloc; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  void GetVElemParam(ElemParam* param) override;
  void SetCouleur(std::uint32_t colour) override;
  std::int32_t DoExplosion(ProcAction& pa) const override;
  std::int32_t DoExplosionGreen(ProcDessin& pd) const override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Bloc));
  }
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override { return p; }
  void Ressuciter() override;
  bool IsIn(EqListe* masks) override;
  std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const override;
  void Trace(TDessin* d) override;
  void TraceFamille(TDessin* d) override;

  // Hidden-line runs: estimates, objects and the occluding volume with one hole per opening.
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleFac() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  std::uint64_t GetTailleVolume() const override;
  std::uint64_t GetTailleMasque() const override;
  std::uint64_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  // How many times a section repeats the block's masks and its objects: 1 when the run does not hide
  // with its section; else by where the block's box lies (none, whole, or once per domain and more).
  std::int32_t GetMultiCoupeMasque(PrmPers& prm) const;
  std::int32_t GetMultiCoupeObj(PrmPers& prm) const;
  // The block's needs with its section's repeats and the lists that hold them.
  void MAJTailles(PrmPers& prm) override;
  void MAJTaillesC(PrmPers& prm) override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeVolume(PrmPers& prm) const override;

  // Section runs: the cut of the masonry on each plane, its outline, and the objects per domain.
  std::uint64_t GetTailleObjCoupe(PrmPers& prm) override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;
  void CoupeFace(PersFac& face) const override;
  // The face enclosing the block's cut by the plane, wholly visible; 1 when made.
  std::int32_t GrandeFaceCoupe(PersSur& face, XPlan const& plane) const;
  // A face, an edge of the block lying in the plane, or the line where the plane only touches it; 1 when found.
  std::int32_t FacePose(PersFace& face, XPlan const& plane) const;
  std::int32_t AretePose(PersSeg& segment, XPlan const& plane) const;
  std::int32_t AreteCoupe(PersSeg& segment, XPlan const& plane) const;
  // Restricts a section face to the masonry, the holes of the openings taking part cut out.
  void CoupeFaceBis(PersSur& face, EqPers* clip, std::uint8_t all) const;
  // The occluders that hide parts of a section outline, as a nested list of the list.
  void CalculFiltreContour(EqListe& list) const;
  void CreeFaceCoupeSeuleBis(PrmPers& prm, std::int32_t i, EqPers* clip, std::uint8_t all) const;
  void CreeObjCoupeBis(PrmPers& prm, EqPers* clip, std::uint8_t all) const;
  // The block's objects hidden outside domain j, with the domain's overrides; no faces in a domain
  // that is not opaque.
  void CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const override;
  // Engine faces the block emits: its face tiles and four reveals per opening.
  std::uint32_t GetNbFacPers() const;
  // Outline of face index k (0 bottom, 1 to 4 lateral faces 0 to 3, 5 top).
  void Contour1Face(PFace4& face, std::int32_t k) const;
  // The block's solid widened by the meshes that dress its faces; then with the holes of the
  // openings that take part (all of them without a clip).
  void CreeVol(VolBloc& volume) const;
  void CreeVolOuvBis(VolBloc& volume, EqPers* clip, std::uint8_t all) const;
  // The solid with the holes of every opening: what the line crossings meet.
  void CreeVolOuv(VolBloc& volume) const;
  // The same with the holes of the displayable openings as far as the section keeps them; or of
  // the openings that take part.
  void CreeVolOuvCoupe(VolBloc& volume, PrmCoupe const& coupe) const;
  void CreeVolOuvCoupeBis(VolBloc& volume, PrmCoupe const& coupe, EqPers* clip, std::uint8_t all) const;
  // Room a work volume of the block with all its holes needs.
  std::uint32_t GetTailleVolBloc() const;

  // Explosion into visible segments and faces for a visitor, and of its cut by a plane; the
  // occluder sets they and the filters use, each into the given list.
  std::int32_t DoSegFac34(ProcAction& pa) const;
  std::int32_t DoGreenSegFac34(ProcAction& pa, XPlan const& plane) const;
  // The visible pieces of the marked edges, each after its normal; of one edge from p to q.
  void DecomposeAretes(EqListe& outer, ProcAction& pa) const;
  void DecomposeArete(XPoint3 const& p, XPoint3 const& q, Attribut const& attribute, EqListe& outer,
                      ProcAction& pa) const;
  // The visible parts of the faces no mesh dresses, each after its normal, and their outlines
  // where the edge occluders leave them.
  void DecomposeFaces(EqListe& outer, EqListe& edges, ProcAction& pa) const;
  void CreeMasqueArete(EqListe& list) const;
  void CreeMasqueFace(EqListe& list) const;
  void CreeMasqueExt(EqListe& list) const;
  void CreeMasqueInt(EqListe& list) const;
  // The filter of one face for the mesh that dresses it (element face number).
  void CalculFiltre(EqListe& list, std::int16_t face) const;
  // Every wall block bounds rooms; the part of a room face inside its masonry is hidden.
  bool IsGoodForRoomDetector() const { return true; }
  void FiltrerRoomDetector(PersSur& face) const;
  // Crossings of a segment or a line with the masonry, as positions on it; at most max written.
  std::int32_t InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t max) override;
  std::int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t max) override;
  std::int32_t InterBip2(XDroite& line, double* t, std::int32_t max) override;
  std::int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t max) override;
  // InterBip between two positions of a line, answered as positions of that line.
  std::int32_t InterBip3(XDroiteInfinie const& line, double t1, double t2, double* t, std::int32_t max);
  // Whether the line passes outside the block's box.
  bool EstTropLoin(XDroiteInfinie const& line) const;
  // The crossings of the infinite line with the masonry that the section shows.
  std::int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t max, PrmCoupe& coupe) override;

  // The pick volume's answers: in sight when one of its six faces is; the nearest point of the
  // face nearest the sight, the first face winning a tie.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

  // Initialisers: from the wall settings; from corners; from another block.
  std::uint32_t IBloc(BaseDD* base, BlocParam* param);
  std::uint32_t IBloc(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, std::uint32_t kind);
  Bloc& IBloc(Bloc& other);
  // Gross volume of the masonry in cubic model units, openings not subtracted.
  double GetMesureVolume() const;

  std::int32_t GetGenre() const { return fGenre; }
  void SetGenre(std::int32_t kind) { fGenre = kind; }

  // Visibility of the edges: bit k is edge k.
  std::uint32_t GetVisibilite() const { return fVisibilite; }
  void SetVisibilite(std::uint32_t word) { fVisibilite = word; }
  void VisibiliteON(std::uint32_t bits) { fVisibilite |= bits; }
  void VisibiliteOFF(std::uint32_t bits) { fVisibilite &= ~bits; }
  bool VisibiliteIs(std::uint32_t bits) const { return (fVisibilite & bits) == bits; }
  void VisibiliteFaceON(std::int16_t f) { VisibiliteON(ElemRelation::FaceBits(f)); }
  void VisibiliteFaceOFF(std::int16_t f) { VisibiliteOFF(ElemRelation::FaceBits(f)); }

  // Children.
  Ouv* GetFirstOuverture() const;
  Ouv* GetNextOuverture(Ouv* o) const;
  std::uint32_t GetNbOuverture() const;
  ElemBase* GetEnfantMultiFace(std::int16_t type) const;
  std::int16_t ExisteEnfantRaccord0(std::int16_t f1, Bloc* other, std::int16_t f2) const;
  std::uint32_t GetEnfantRaccord(std::int16_t f, ElemBase** found, std::uint8_t asMother) const;

  // Nearest corner (0-7).
  std::int32_t CoinProche8(XPoint3* p) const;

  // Reshaping that keeps the block unchanged on failure.
  std::int16_t ForceFaceAng(double* angle, std::int16_t e, std::int16_t f, std::uint8_t both);
  std::int16_t RotFace(double* angle, std::int16_t e, std::int16_t f);
  std::int16_t RotFace(XPoint3* p, std::int16_t e, std::int16_t f);
  std::int16_t ChangeCoin(XPoint3* p, std::int16_t e);
  // The property dialog: colour, layer of the family, reference, drawings, transparency, edges.
  std::int16_t Edit(TKuvDoc* doc) override;
  // The heights dialog for the top at vertical edges e1, e2, e3 (0 to 3, distinct); on OK those
  // three top corners slide along their edges to the typed lengths and the top is fitted through
  // them, unless the block would fold (the user is told). 1 when confirmed, 0 when cancelled.
  std::int16_t Edit3Z(TKuvDoc* doc, std::int16_t e1, std::int16_t e2, std::int16_t e3);

  // Construction-history replays, one per command family.
  std::int32_t FCreaBloc(Historique* h);
  std::int32_t FCreaBloc2Pt(Historique* h);
  std::int32_t FCreaBlocCentre(Historique* h);
  std::int32_t FCreaBloc4Pt(Historique* h);
  std::int32_t FCreaBloc4PtBF(Historique* h);
  std::int32_t FCreaBloc3Pt(Historique* h);
  std::int32_t FCreaBloc3PtBF(Historique* h);
  std::int32_t FCreaBlocRotVal(Historique* h);

protected:
  void TraceCorps(ProcDessin& pd) const override;

private:
  // Moves edge e onto the line where the two planes meet, its corners where that line crosses the
  // planes of e's end faces; the corners go back unless the block stays coherent. -1 when the line or a
  // crossing cannot be made or the result is incoherent.
  std::int16_t PoseArete(XPlan const& planA, XPlan const& planB, std::int16_t e, bool markWhenStored);
  // Outline walls: the clicks (four, or a triangle's corner quadrilateral) raised along the rising
  // direction, or carried between the working plane and the plane of the first three clicks.
  std::int32_t MurContour(Historique* h, bool triangle);
  std::int32_t MurEntrePlans(Historique* h, bool triangle);
  // Stores the corners of a replay, shows every edge and marks the block modified.
  void PoseContour(XPoint3 const* bas, XPoint3 const* haut);
  // The axis-wall corners and the fits of the bottom and top onto their planes.
  std::int32_t PoseAxe(XPoint3 const& a, XPoint3 const& e, XVecteur3 const& s1, XVecteur3 const& s2,
                       XVecteur3 const& ub, XVecteur3 const& ut, XPlan const* bottom, XPlan const* top);

  std::int32_t fGenre = 0;
  std::uint32_t fVisibilite = kVisibiliteInitiale;
};
