// Groups: elements whose members are their children.
#pragma once

#include "database/Element3D.h"

// A group of elements; its members are its children, their father being the group.
class Groupe : public Element3D {
public:
  Groupe() { taille = tailleMax = sizeof(Groupe); }

  std::uint32_t GetType() const override { return elemtype::kGroupe; }
  void GetName(char* name) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Groupe));
  }

  // In a hidden-line run a group gives nothing of its own: its members come through the family walk,
  // the group heading a family only from two members on.
  bool IsChefDeFamille() const override;
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleFac() const override;
  std::uint64_t GetTailleCer() const override;
  std::uint64_t GetTailleObj(PrmPers&) override { return 0; }
  std::uint64_t GetTailleVolume() const override { return 0; }
  std::uint64_t GetTailleMasque() const override { return 0; }
  std::uint64_t GetTailleMasqueCoupe(PrmPers&) const override { return 0; }
  void CreeObj(PrmPers&) const override {}
  void CreeObjOrient(PrmPers&) override {}
  void CreeVolume(PrmPers&) const override {}
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers&) override {}
  void CreeObjMasqueCoupe(PrmPers&) override {}
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  void CreeObjCoupe(PrmPers&) const override {}
  void CreeObjSansCoupe(PrmPers&) const override {}
  void CreeFaceCoupe(PrmPers&, std::int32_t) const override {}
  void CreeObjInterCoupe(PrmPers&, std::int32_t) const override {}
};
