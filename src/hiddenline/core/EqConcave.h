// The concave occluder: a planar outline of any shape, decided by counting its convex pieces.
#pragma once

#include "hiddenline/core/EqPers.h"

#include <cstdint>

class EqFaceC;
class PVec3;

// One convex piece per outline edge; a thing covered by an odd number of pieces is inside the
// outline, as a ray crossing its edges. Every question, and every cut, follows that even-odd rule.
class EqConcave : public EqPers {
public:
  static constexpr std::uint32_t kTaille = 32;
  // Room asked per outline point before building.
  static constexpr std::uint32_t kParPoint = 216;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  using EqPers::Init;
  void SetVue(std::int32_t view, std::int32_t defaut);
  std::int32_t GetVue() const { return fVue; }
  std::int32_t GetDefaut() const { return fDefaut; }
  // The pieces of an outline of n points swept along its normal; default answer `code`.
  void Init(std::int32_t n, XPoint3 const* outline, std::int32_t code);
  // A copy: view taken from src, default answer derived from it.
  void Init(EqConcave const& src);

  // The wedge piece of edge pq seen from an apex, its inside towards w.
  void AjouteFaceContour(XPoint3 const& p, XPoint3 const& q, XPoint3 const& apex, XVecteur3 const& w);
  // The half-strip piece of edge pq swept along d, its inside towards w.
  void AjouteFaceContour(XPoint3 const& p, XPoint3 const& q, XVecteur3 const& d, XVecteur3 const& w);
  void AjouteEqFaceC(XPoint3 const& centre, std::int32_t n, XPlan const* planes);
  void AjouteLeSuivant();
  void Ajoute(EqPers const& piece);
  EqPers* GetFirst() const;
  EqPers* GetNext(EqPers const* piece) const;

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  std::int32_t Voir(Envelope const& e) const override;
  std::int32_t VoirP(XPoint3 const& p) const override;
  std::int32_t Voir4P(XPoint3 const* p) const override;
  std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t VoirB(XPoint3 const* pq) const override;
  std::int32_t VoirC(PCercle const& c) const override;
  // The default answer, toggled where an odd number of pieces cover the thing.
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  void PartVisible(PersObj& object) override;
  bool PartVisibleVu(PersObj& object, Envelope const& vu) override;

private:
  void AddPiece(XPoint3 const& p, XPoint3 const& q, XPlan face, XPlan side1, XPlan side2, XVecteur3 const& w);
  template <class Ask>
  std::int32_t Parity(Ask&& ask) const;
  template <class Temp, class Part, class Cut>
  void CutByPieces(Part& out, Cut&& cut) const;

  std::int32_t fVue = kCA;
  std::int32_t fDefaut = kVI;
  EqPers* fPendant = nullptr;
};
