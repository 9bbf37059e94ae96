// The product's walls for the hidden-line benchmarks: wall blocks 0.2 m thick and 3 m high with window
// openings 1.2 × 1.4 m, in a database, laid in a grid or in one line, at the program's unit or at the
// small unit the first engine tests used.
#pragma once

#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "hiddenline/core/PrmPers.h"

#include <cmath>
#include <new>
#include <vector>

namespace blocs {

// One metre in model units: the program's 100 000, or the 100 the first engine tests used, where the
// fixed tolerances and the 5 m wall tiles weigh differently.
constexpr double kMetreProgramme = 100000.0;
constexpr double kMetrePetit = 100.0;
inline double gMetre = kMetreProgramme;

template <class K>
inline K* Nouveau(BaseDD& base)
{
  base.Unlock();
  auto* k = new (base.GetNouveau(sizeof(K))) K;
  k->SetTaille(sizeof(K));
  k->SetTailleMax(sizeof(K));
  k->IElemBase(&base, nullptr);
  return k;
}

// A wall along x from o, 0.2 m thick, 3 m high and `length` long, with window holes 1.2 × 1.4 m at
// sill 0.9 m starting at each of `starts`.
inline void Mur(BaseDD& base, XPoint3 const& o, double length, std::vector<double> const& starts)
{
  double const W = 0.2 * gMetre, H = 3 * gMetre, w = 1.2 * gMetre, h = 1.4 * gMetre, s = 0.9 * gMetre;
  auto box = [&](double x0, double x1, double z0, double z1, XPoint3* bottom, XPoint3* top) {
    double const x[4] = {x0, x1, x1, x0};
    double const y[4] = {0, 0, W, W};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = XPoint3(o.x + x[i], o.y + y[i], o.z + z0);
      top[i] = XPoint3(o.x + x[i], o.y + y[i], o.z + z1);
    }
  };
  XPoint3 bottom[4];
  XPoint3 top[4];
  box(0, length, 0, H, bottom, top);
  Bloc* wall = Nouveau<Bloc>(base);
  wall->SetPtBasHaut(bottom, top);
  wall->CalculEncombrement();
  base.AjouterElement(wall, 0, 0);
  std::uint32_t const id = base.GetNbElem();
  for (double a : starts) {
    box(a, a + w, s, s + h, bottom, top);
    Ouv* o = Nouveau<Ouv>(base);
    o->IOuv(&base, nullptr, 0, id);
    o->SetPtBasHaut(bottom, top);
    o->CalculEncombrement();
    base.AjouterElement(o, 0, 0);
  }
  base.Unlock();
  if (ElemBase* e = base.GetElem(id))
    e->MiseAJourFamille(1);
  base.Unlock();
}

// N walls 10 m long in ceil(√N) columns 11 m apart and rows 5 m apart, or all in one row; answers
// the centre of the scene.
inline XPoint3 Scene(BaseDD& base, int n, bool grid)
{
  int const columns = grid ? static_cast<int>(std::ceil(std::sqrt(double(n)))) : n;
  int const rows = (n + columns - 1) / columns;
  for (int i = 0; i < n; ++i)
    Mur(base, XPoint3((i % columns) * 11 * gMetre, (i / columns) * 5 * gMetre, 0), 10 * gMetre, {2.0 * gMetre, 6.5 * gMetre});
  return XPoint3((columns - 1) * 11 * gMetre / 2 + 5 * gMetre, (rows - 1) * 5 * gMetre / 2, 1.5 * gMetre);
}

// The origin of wall i of the grid Scene lays for n walls.
inline XPoint3 OrigineGrille(int i, int n)
{
  int const columns = static_cast<int>(std::ceil(std::sqrt(double(n))));
  return XPoint3((i % columns) * 11 * gMetre, (i / columns) * 5 * gMetre, 0);
}

// The settings of a benchmark run seen by obs (an eye point for a perspective, a direction for a
// parallel view): segments and faces, volumes kept, the program's inside and outside modes.
inline void Reglages(PrmPers& prm, PVec3 const& obs)
{
  prm.SetObs(obs);
  prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
  prm.GetFiltre() = PrmFiltre{};
  prm.GetFiltre().fSeg = 1;
  prm.GetFiltre().fFac = 1;
  prm.SetAccumuleVolume(true);
}

}  // namespace blocs
