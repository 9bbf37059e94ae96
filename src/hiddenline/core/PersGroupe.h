// The engine's object group: the container every run places, cuts and hands back its objects in.
#pragma once

#include "hiddenline/core/PersObj.h"

#include <cstdint>

class CoupFac;
class CoupSeg;
class PTexte;
class PersCer;
class PersFac;
class PersFace;
class PersPnt;
class PersSeg;
class TDessin;
class TMatrice4;

// A header followed by its committed children, one after another in the order they were added.
// A child placed at the free end belongs to the group only once committed; until then the next
// placement simply overwrites it.
class PersGroupe final : public PersObj {
public:
  static constexpr std::uint32_t kTaille = 184;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  // State '__PA', no children, envelope to compute, size recomputed; the capacity is set.
  void Init(std::uint32_t capacity);
  void Init();
  // A copy of src whose empty children are dropped; a chain of single-child groups is copied
  // from its innermost group.
  void Init(PersGroupe const& src);

  std::int32_t GetNb() const { return fNb; }
  std::int32_t GetEtat() const { return fEtat; }
  PersObj* GetFirst() const;
  PersObj* GetNext(PersObj* child) const;

  // Places an uncommitted sub-group at the free end with all the free budget; null (with
  // anomaly 272) when short.
  PersGroupe* GetSGroupe();
  // Places an uncommitted T at the free end with all the free budget when the budget holds
  // `besoin` and the area holds T; null otherwise.
  template <class T>
  T* PlaceSuivant(std::uint32_t besoin)
  {
    T* object = PlacerSuivant<T>(besoin);
    fPendant = object;
    return object;
  }
  // Commits the object placed last at the free end (anomalies 296, 297, 298).
  void AjouteLeSuivant();
  // Adds a copy of an object (nothing when it is empty; anomaly 274 when short).
  void Ajoute(PersObj& object);
  void AjoutePnt(PersPnt const& p);
  void AjoutePnt(XPoint3 const& p, Attribut const& a);

  // Places an uncommitted segment at the free end (anomaly 785 when short).
  PersSeg* GetSSeg();
  // Commits the segment placed last at the free end; its two ends widen the envelope.
  void AjouteSuivantSeg(PersSeg& s);
  void AjouteSeg(PersSeg const& s, CoupSeg const& c);
  void AjouteSeg(PersSeg const& s);
  void AjouteSeg(XPoint3 const& p, XPoint3 const& q, Attribut const& a);
  void AjouteSeg(XPoint3 const* pq, CoupSeg const& c, Attribut const& a);
  void AjouteSeg(XPoint3 const* pq, Attribut const& a);
  // Places an uncommitted arc, facet or face at the free end (anomalies 786, 273, 787 when short).
  PersCer* GetSCer();
  PersFac* GetSFac();
  PersFace* GetSFace();
  // Commits the arc placed last at the free end; its circle widens the envelope.
  void AjouteSuivantCer(PersCer& c);
  // Commits the facet or face placed last at the free end when its shape is sound (anomalies 937,
  // 938 otherwise); its four corners widen the envelope.
  void AjouteSuivantFac(PersFac& f);
  void AjouteSuivantFace(PersFace& f);
  void AjouteCer(PersCer const& c, CoupSeg const& t);
  void AjouteCer(PersCer const& c);
  void AjouteFac(PersFac const& f, CoupFac const& c);
  void AjouteFac(XPoint3 const* p, Attribut const& a);
  void AjouteFac3(XPoint3 const* p, Attribut const& a);
  void AjouteFace(PersFace const& f, CoupFac const& c);
  // A text face (type 5) and a dimension face (type 6) over four points.
  void AjouteFaceT(XPoint3 const* p, Attribut const& a, PTexte const& t);
  void AjouteFaceC(XPoint3 const* p, Attribut const& a, TMatrice4 const& m);
  // Empties every segment whose ends repeat one of the first 16 kept, group by group.
  void KillDoubleSeg();

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  std::uint32_t GetTailleCopie() override;

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kGroupe; }
  void CalculVolume();
  Envelope GetVolume() override;
  void MAJVolume(Envelope& e) override;

  void TestVide() override;
  bool EstVide() override { return fNb == 0 || fEtat == kCA; }
  bool EstPlein() override;
  void Vider() override;
  // '__CA' for a group without children.
  std::int32_t VisibleGlobal() override;
  std::int32_t SetVisibleGlobal() override;
  bool WhollyHidden() const override { return fEtat == kCA; }

  void Modifier(ModifAttribut const& m) override;
  void ModifierSeg(ModifAttribut const& m) override;
  void ModifierSegFixe(ModifAttribut const& m) override;
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  void KillPetitSeg() override;
  // The group and every child are hidden.
  void CacherTout() override;

  void PartVisible(EqPers& eq) override;
  // PartVisible for an occluder already known to hide something of the group's box: the children
  // are asked without that question again.
  void PartVisibleEnfants(EqPers& eq);
  void PartieVisible(PersGroupe& dest, EqPers& eq) override;
  void PartieCache(PersGroupe& dest, EqPers& eq) override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) override;
  // The sub-group of what lies in the plane is committed into dest when it is not empty.
  void Intersection(PersGroupe& dest, XPlan const& plane) override;

  // A quick outline of the visible pieces of the group's own segments for a tool's feedback: at
  // most twelve distinct pieces, in device coordinates, drawn as one path; other children are not
  // drawn. Built where drawings are known.
  void Trace2(TDessin* d);

private:
  void Reset();
  // A segment at the free end, or null with the anomaly.
  PersSeg* NewSeg(std::int32_t anomaly);
  // Commits the child at the free end; the envelope is widened by `box` unless still new.
  bool Engage(PersObj& child, Envelope const& box);
  // A T at the free end with all the free budget as its capacity, or null with the anomaly.
  template <class T>
  T* NewSuivant(std::int32_t anomaly);
  // Commits a facet or face placed at the free end.
  void AjouteSuivantSur(PersObj& s, bool coherent, Envelope const& box, std::int32_t anomaly);
  template <class F>
  void ForEach(F&& f) const;

  std::int32_t fNb = 0;
  std::int32_t fEtat = kPA;
  Envelope fVolume;
  PersObj* fPendant = nullptr;
};
