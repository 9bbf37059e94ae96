// The occluding volume of a wall block: an eight-corner solid with the holes of its openings.
#pragma once

#include "hiddenline/core/VolPers.h"
#include "hiddenline/core/VolTrou.h"

#include <cstdint>
#include <functional>

class Bloc;
class EqListe;
class PersFac;
class PrmCoupe;
class PrmPers;

// Four bottom corners b0-b3 and four top corners t0-t3 whose six faces may be warped or dressed by a
// mesh (each face then a slab between an inner and an outer point), followed in its buffer by the
// holes of its openings. Volume faces: 0 bottom, 1 to 4 the lateral faces between b(k-1) and b(k mod
// 4), 5 top.
class VolBloc : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 512;
  static constexpr std::int32_t kNbFaces = 6;
  // The most planes a pyramid gathers: six faces and twelve silhouette edges. A convex solid needs
  // at most eleven; a warped one more, and no array may overflow.
  static constexpr std::int32_t kMaxPlans = 18;
  // Mask bytes of the solid and of each hole.
  static constexpr std::uint32_t kMasqueBloc = 712;
  static constexpr std::uint32_t kMasqueTrou = 960;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  VolBloc();

  // Takes the corners; no hole, size recomputed on demand; the mark is left to the caller.
  void Init(XPoint3 const* bottom, XPoint3 const* top);
  // The corners of the wall block at the minimum capacity: a volume without holes.
  void InitSansOuv(Bloc const& bloc);
  // Takes the solid of another volume as built, corners, slabs, faces and mark, without its holes:
  // cheaper than building the same solid again.
  void InitForme(VolBloc const& o);
  // Widens the face's slab to contain the points; points exactly at the origin are skipped.
  void Epaissir(std::int32_t face, XPoint3 const* points, std::int32_t n);
  void Epaissir(std::int32_t face, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  void UnSetFace(std::int32_t face) { fFaces[face] = 0; }
  bool IsFace(std::int32_t face) const { return fFaces[face] != 0; }
  XPoint3 GetPtInt(std::int32_t face) const { return fInt[face]; }
  XPoint3 GetPtExt(std::int32_t face) const { return fExt[face]; }
  XPoint3 GetBas(std::int32_t i) const { return fBas[i & 3]; }
  XPoint3 GetHaut(std::int32_t i) const { return fHaut[i & 3]; }

  // Appends a hole of n pairs, its jamb flags from the six face-test planes.
  void Ajoute(XPlan const* planes, BipO const* pairs, std::int32_t n);
  // The same with pair `side` not in use.
  void Ajoute(XPlan const* planes, std::int32_t side, BipO const* pairs, std::int32_t n);
  // The same with jamb flags taken with the section.
  void Ajoute(XPlan const* planes, BipO const* pairs, std::int32_t n, PrmCoupe const& coupe);
  VolTrou const* GetFirstTrou() const;
  VolTrou const* GetNextTrou(VolTrou const* hole) const;

  // The four corners of volume face 0 to 5.
  void GetFace(XPoint3* out, std::int32_t face) const;
  // Faces 0 to 5, or for k = 6, 7 the section of the solid by the first or second cut plane; 1 filled.
  std::int32_t GetFace(XPoint3* out, std::int32_t k, XPlan const* cuts, std::int32_t n) const;
  // The face's plane through its three plane points, and the reference point of the opposite side.
  void GetFace(XPlan& plane, std::int32_t face, XPoint3& opposite) const;
  // The reference point of the side opposite the face.
  XPoint3 PointOppose(std::int32_t face) const;
  void CalculFaceS(XPlan* planes) const;
  // The six face planes of the corners as GetFace gives them, valid until the next call on this
  // thread.
  XPlan const* FacesDesCoins() const;
  void MakeCachCentre(XPlan* planes) const;
  void MakeVisiCentre(XPlan* planes) const;
  void CalculFace(XPlan* planes) const;
  void FaceTestTableaux(XPlan* planes) const;
  void CalculAntiFace(XPlan* planes) const;

  // '__CA' inside, '__PA' on a face plane, '__VI' outside.
  std::int32_t IsIn(XPoint3 const& p) const;
  // '__VI' outside the solid or in one of its holes; the solid's answer otherwise, with anomalies.
  std::int32_t IsInStone(XPoint3 const& p) const;
  // 1 when the quadrilateral is a real jamb face against the six face-test planes.
  static std::int32_t IsTableau(XPlan const* planes, XPoint3 const* quad);
  bool EstVideConst() const;

  // Occluder sets appended to a list.
  void CalculAirBag(EqListe& list) const;
  // The air bag pushed out twice as far: what a neighbour's face mesh keeps clear of.
  void CalculBigAirBag(EqListe& list) const;
  void CalculCacheExt(EqListe& list) const;
  void CalculCacheFaces(EqListe& list) const;
  void CalculCacheAretes(EqListe& list) const;
  void CalculMasqueFiltre(EqListe* list) const;
  void MasqueFiltreRaccord(EqListe* list) const;
  void CalculEqCFiltre(EqListe& list) const;
  void CalculEqCS(EqListe& list) const;
  void CalculEqC(EqListe& list) const;
  void CalculAntiEqSLarge(EqListe& list) const;
  void CalculAutoCache(EqListe& list) const;
  void CalculEqTS(EqListe& list, std::int16_t kind) const;
  void CalculEqT(EqListe& list, std::int16_t kind) const;
  // The solid's shadow from the observer (planes gathered into `out`, answers the count), its
  // complement.
  std::int32_t CalculVEqPlans(XPlan* out, PVec3 const& observer) const;
  void CalculVEq(EqListe& list, PVec3 const& observer) const;
  void CalculAntiEqS(EqListe& list, PVec3 const& observer) const;
  void CalculAntiEqLarge(EqListe& list) const;
  // Hides the part of a face that lies inside the masonry.
  void CoupeFace(PersFac& face) const;

  // The run's masks.
  std::int32_t MasqueBlocSeul(PrmPers& prm, XPlan* out) const;
  std::int32_t MasqueBlocSeulEnv(PrmPers& prm, XPlan* out) const;
  void BorLat(XPlan& out, PrmPers& prm, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) const;
  void CalculMasqueB(PrmPers& prm, VolTrou const& hole) const;
  void CalculMasqueT(PrmPers& prm, std::int32_t n, XPlan* planes) const;
  void BorOuv(PrmPers& prm, EqListe& list, std::int32_t face, XPlan const& facePlane, std::int32_t n,
              XPlan const* planes) const;
  // The reveal occluders of the hole the eye stands in; in section domain `domaine` only the part of
  // the reveals within the domain.
  void CalculMasqueInOuv(PrmPers& prm) const;
  void CalculMasqueInOuv(PrmPers& prm, std::int32_t domaine) const;
  // The block's cut by the plane, its holes left open, as occluders of the run's mask list, when the
  // observer stands in front of the plane: what the masonry a section keeps hides from an eye standing
  // in one of its openings beyond the cut.
  void MasqueBlocPlan(PrmPers& prm, XPlan const& plane) const;
  // In an opaque domain the block straddles, each of the domain's cut planes opens the block like a
  // hole's jambs: what lies beyond the plane is seen through.
  void CalculMasqueIPC(PrmPers& prm, std::int32_t domaine) const;

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  Envelope GetVolume() override;
  void MAJ(Envelope& e) override;
  bool EstVide() override { return EstVideConst(); }
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  // The mask of the part of the block within section domain `domaine`.
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  // The masonry: the solid less its holes.
  void CalculInterieur(EqListe& list) override;
  std::int32_t Voir(XPlan const& plane) override;

private:
  // The six face planes turned outward or inward, each adjusted with its inner or outer point.
  enum class Sens : std::uint8_t { kOut, kIn };
  enum class Point : std::uint8_t { kAucun, kIntVI, kExtVI, kIntCA, kExtCA };
  void Plans(XPlan* planes, Sens sens, Point point, std::int32_t shift) const;
  // The pyramid of the solid from the observer; `envelope` is the variant the engine's envelope uses.
  std::int32_t Pyramide(PrmPers& prm, XPlan* out, bool envelope) const;
  // The nested list of the reveal occluders of the first hole holding the eye, filled by `reveals`
  // and committed; given up when no hole holds the eye. The anomalies of the variant.
  void DansOuverture(PrmPers& prm, std::int32_t noList, std::int32_t noNested,
                     std::function<void(VolTrou const&, EqListe&, XPoint3 const&)> const& reveals) const;
  // Appends a hole built at the free end; the anomalies of the variant.
  template <class InitHole>
  void AjouteTrou(std::int32_t degenerate, std::int32_t noRoom, std::int32_t n, InitHole&& init);
  // Commits the hole just built.
  void AjouteLeSuivant(VolTrou& hole);
  // Edge j of lateral face k (0 its bottom edge, 1 the edge it shares with the previous lateral face,
  // 2 its top edge): the edge's two corners, then two corners on the masonry's side of it.
  void Arete(std::int32_t k, std::int32_t j, XPoint3* four) const;
  // The neighbour of lateral face k across edge j.
  static std::int32_t Voisine(std::int32_t k, std::int32_t j) { return j == 0 ? 0 : j == 2 ? 5 : (k == 1 ? 4 : k - 1); }
  // Appends, after `count` planes, the plane through the observer and each edge where a lateral face
  // seen one way meets a neighbour seen the other way, the masonry on side `tag`; answers the count.
  std::int32_t Silhouettes(XPlan* out, std::int32_t count, std::int32_t const* s, PVec3 const& observer,
                           std::int32_t tag) const;

  std::uint8_t fFaces[kNbFaces] = {1, 1, 1, 1, 1, 1};
  XPoint3 fInt[kNbFaces];
  XPoint3 fExt[kNbFaces];
  XPoint3 fBas[4];
  XPoint3 fHaut[4];
};
