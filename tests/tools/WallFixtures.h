// Wall blocks placed straight into a database for the wall-tool tests.
#pragma once

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "elements/building/Bloc.h"
#include "elements/building/MultiFaceFiltres.h"

#include <new>

namespace kuvtest {

// Adds a block of these corners; its id.
inline std::uint32_t AjouteBloc(BaseDD& base, XPoint3* bottom, XPoint3* top)
{
  void* place = base.GetNouveau(sizeof(Bloc));
  auto* block = new (place) Bloc;
  ElemParam param;
  block->IBloc(bottom, top, &base, &param, 0);
  block->CalculEncombrement();
  base.AjouterElement(block, 0, 0);
  base.Unlock();
  return base.GetNbElem();
}

// Adds a wall of width w and height h along the axis from p to q (face 0 on the left of p→q, face
// 3 at p, face 1 at q), corners numbered as the axis-wall tools number them; its id.
inline std::uint32_t AjouteMur(BaseDD& base, const XPoint3& p, const XPoint3& q, double w, double h)
{
  XVecteur3 axis = q - p;
  XVecteur3 left = XVecteur3(0, 0, 1) ^ axis;
  left.Normer(w / 2.0);
  const XVecteur3 up(0, 0, h);
  XPoint3 bottom[4] = {p + left, q + left, q - left, p - left};
  XPoint3 top[4];
  for (int i = 0; i < 4; ++i)
    top[i] = bottom[i] + up;
  return AjouteBloc(base, bottom, top);
}

// Mesh filters that leave every list without masks: a face mesh then takes its face's whole shape.
class FiltresVides : public MultiFaceFiltres {
public:
  void CalculFiltreEnfant(MultiFace const&, EqListe&, std::uint32_t, std::uint8_t) override {}
  void CalculFiltreVoisin1(MultiFace const&, EqListe&, std::uint32_t) override {}
  void CalculFiltreVoisin2(MultiFace const&, EqListe&, std::uint32_t) override {}
  void CalculFiltreOuv(MultiFace const&, EqListe&, std::uint32_t) override {}
  void CalculFiltreOuvSansTab(MultiFace const&, EqListe&, std::uint32_t) override {}
};

// While it lives, the face meshes of junctions are built with the filters above.
struct MaillagesDeFace {
  MaillagesDeFace() { MultiFaceFiltresRegistration::Set(&filtres); }
  ~MaillagesDeFace() { MultiFaceFiltresRegistration::Set(nullptr); }
  MaillagesDeFace(const MaillagesDeFace&) = delete;
  MaillagesDeFace& operator=(const MaillagesDeFace&) = delete;
  FiltresVides filtres;
};

}  // namespace kuvtest
