// The opening: the hole of a door or window through its father wall block.
#pragma once

#include "elements/building/BlocGeo.h"

#include <cstdint>

class Bloc;
struct BipO;
class EqListe;
class PersGroupe;
class VolBloc;
class VolTrou;

// An eight-corner solid, element type 6, spanning its father wall block from one side face to the
// other; the wall cuts it out of its faces. Its corners come from its history, replayed against the
// wall's faces. Its record has the wall block's layout, two reserved words in place of kind and mask.
class Ouv : public BlocGeo {
public:
  static constexpr std::int32_t kDiskSize = BlocGeo::kDiskSize + 8;
  // The no-sill flag, read by the wall's face meshes.
  static constexpr std::uint32_t kSansTablette = 0x80000000;

  Ouv();

  std::uint32_t GetType() const override { return elemtype::kOuv; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  std::int32_t DoExplosion(ProcAction& pa) const override;
  // Every edge of an opening is shown, whatever the mask of its wall.
  void Trace(TDessin* d) override;
  // Drawn through a visitor as on screen: the edges of its box (its explosion is its frame's, which
  // draws itself as the opening's child).
  void TraceCorps(ProcDessin& pd) const override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Ouv));
  }
  std::int16_t ExecuteHisto(Historique* h) override;
  // The property dialog of the opening and of its door or window frame's placement.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::int32_t CoinProche(XPoint3* p) override;

  // Hidden-line runs: an opening makes nothing of its own; its wall block asks it for its hole.
  std::uint64_t GetTailleObj(PrmPers&) override { return 0; }
  void CreeObj(PrmPers&) const override {}
  void CreeObjOrient(PrmPers&) override {}
  void CreeVolume(PrmPers&) const override {}
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers&) override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  bool IsObjCoupe(PrmPers&) const override { return false; }
  void CreeObjCoupe(PrmPers&) const override {}
  void CreeObjSansCoupe(PrmPers&) const override {}
  void CreeFaceCoupe(PrmPers&, std::int32_t) const override {}
  void CreeFaceCoupeSeule(PrmPers&, std::int32_t) const override {}
  void CreeObjInterCoupe(PrmPers&, std::int32_t) const override {}
  // The front outline B0 B1 H1 H0; the back outline B3 B2 H2 H3: front point i and back point i end
  // the i-th front-to-back edge.
  void PointsAv(XPoint3* front) const;
  void PointsAr(XPoint3* back) const;
  // Both outlines; answers 4.
  std::int32_t PointsAvAr(XPoint3* front, XPoint3* back) const;
  // The reveals' outlines, the two outlines of the solid; answers 4.
  std::int32_t GetTableau(XPoint3* front, XPoint3* back) const;
  // The hole's four point pairs, front point first; answers 4.
  std::int32_t GetTableau(BipO* pairs) const;
  // Whether the opening takes part in its block's engine operations: not empty, and not clipped away.
  bool IsChildForPers(EqPers* clip, std::uint8_t all) const;
  // The hole as a volume, with the block's six face-test planes or without; added to a block volume.
  void CreeVol(XPlan const* planes, VolTrou& hole) const;
  void CreeVol(VolTrou& hole) const;
  void CreeVol(XPlan const* planes, VolBloc& volume) const;
  void CreeVol(XPlan const* planes, VolBloc& volume, std::int32_t side) const;
  // The hole as far as a section keeps its reveals.
  void CreeVol(XPlan const* planes, VolBloc& volume, PrmCoupe const& coupe) const;
  // Sends the visible reveals (sill, jambs, head) to a visitor, each after its normal pointing into
  // the hole: faces classified by the block's outer occluders, outlines by its face occluders. A
  // reveal lying on a face of the block (the sill of a door standing on the floor) is no reveal: the
  // block's six face-test planes tell it.
  void Decompose(EqListe& outer, EqListe& faces, XPlan const* blockPlanes, ProcAction& pa) const;
  // The placement frame of the opening tools: the twelve edges of the opening's solid, each with the
  // opening's attribute, added to `group`; an empty group takes that attribute as its own.
  void CreeSegReticule(PersGroupe& group) const;

  // Initialisers: the third (and fifth) arguments play no part; the last is the father wall.
  std::uint32_t IOuv(BaseDD* base, ElemParam* param, std::uint32_t, std::uint32_t father);
  std::uint32_t IOuv(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, std::uint32_t,
                     std::uint32_t father);
  void SetOuvSansTab(std::uint8_t on) { SetFlag(kSansTablette, on != 0); }

  std::uint32_t GetReserve1() const { return fReserve1; }
  std::uint32_t GetReserve2() const { return fReserve2; }
  void SetReserves(std::uint32_t first, std::uint32_t second)
  {
    fReserve1 = first;
    fReserve2 = second;
  }

  // The two half-width vectors of an opening of width w laid along a x b, by justification and face.
  static void GetPlan2Vec(double w, std::int32_t j, std::int16_t f, XVecteur3 const& a, XVecteur3 const& b,
                          XVecteur3& vm, XVecteur3& vp);

  // Construction-history replays.
  std::int32_t FCreaOuv(Historique* h);
  std::int32_t FCreaOuvVert(Historique* h);
  std::int32_t FCreaOuvHuis(Historique* h);
  std::int32_t FCreaOuv4Pt(Historique* h);
  std::int32_t FCreaOuv2Pt(Historique* h);

protected:
  // The database's mapping first, then m: the corners end up stored as handed out.
  void TransformeCoins(TMatrice4* m) override;

private:
  // The father wall block, null when the father is missing or is not a wall block.
  Bloc* GetBloc(std::uint32_t id) const;
  // The opening laid from q - vm to q + vp and vh high between faces f and opp(f) of the wall.
  std::int32_t PoseSurFaces(Bloc const& wall, std::int16_t f, bool fixedCorners, XPoint3 const& q,
                            XVecteur3 const& vm, XVecteur3 const& vp, XVecteur3 const& vh, XVecteur3 const& nf);
  // Steps 4-9 of the click-based replays, from the click p, the face and the measures.
  std::int32_t PoseClic(Bloc const& wall, XPoint3 const& p, double w, double h, double s, std::int16_t f,
                        std::int32_t j);
  // Four clicks carried along d onto face f and its opposite, fixed corner numbers.
  std::int32_t PoseQuatre(Bloc const& wall, std::int16_t f, std::int16_t vertical, XPoint3 const* p,
                          std::int16_t readCode);

  std::uint32_t fReserve1 = 0;
  std::uint32_t fReserve2 = 0;
};
