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
};
