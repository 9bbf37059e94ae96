// A model of real elements spread on a site, as the snapping and OpenGL view benchmarks build it:
// segments, arcs and walls of 20 cm to 3 m (one in ten a wall, one in five an arc).
#pragma once

#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"

#include <cmath>
#include <random>

namespace benchsite {

inline void Ajouter(BaseDD& base, ElemBase* e)
{
  base.AjouterElement(e, 0, 0);
  base.Unlock();
}

inline void AjouterSegment(BaseDD& base, XPoint3 a, XPoint3 b)
{
  auto* s = new (base.GetNouveau(sizeof(Segment3))) Segment3;
  s->ISegment3(&a, &b, &base, nullptr);
  Ajouter(base, s);
}

// Adds a wall of l along x from a, 20 cm thick and 2.5 m high, cm units to the centimetre.
inline void AjouterMur(BaseDD& base, XPoint3 a, double l, double cm = 1.0)
{
  Bloc box(a, a + XVecteur3(l, 20.0 * cm, 250.0 * cm));
  XPoint3 bas[4], haut[4];
  box.GetPtBasHaut(bas, haut);
  auto* wall = new (base.GetNouveau(sizeof(Bloc))) Bloc;
  wall->SetTaille(sizeof(Bloc));
  wall->SetTailleMax(sizeof(Bloc));
  wall->IBloc(bas, haut, &base, nullptr, 0);
  Ajouter(base, wall);
}

// Adds count elements starting anywhere in the square of side extent from origin, drawn from rng in
// the same order for a given seed; lengths are in cm units to the centimetre (a document has 1 000).
inline void AjouterSite(BaseDD& base, std::mt19937& rng, int count, XPoint3 origin, double extent, double cm = 1.0)
{
  std::uniform_real_distribution<double> where(0.0, extent);
  std::uniform_real_distribution<double> length(20.0 * cm, 300.0 * cm);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  for (int i = 0; i < count; ++i) {
    // The same expression as ever, so that a seed gives the same model.
    XPoint3 a(where(rng), where(rng), 0.0);
    a = a + (origin - XPoint3(0.0, 0.0, 0.0));
    const double l = length(rng), w = angle(rng);
    const XVecteur3 u(std::cos(w), std::sin(w), 0.0);
    XPoint3 b = a + u * l;
    if (i % 10 == 0) {
      AjouterMur(base, a, l, cm);
    } else if (i % 5 == 1) {
      XPoint3 m = a + u * (l / 2) + XVecteur3(-u.y, u.x, 0.0) * (l / 4);
      auto* c = new (base.GetNouveau(sizeof(Cercle))) Cercle;
      c->ICercle(&a, &b, &m, &base, nullptr);
      Ajouter(base, c);
    } else {
      AjouterSegment(base, a, b);
    }
  }
}

}  // namespace benchsite
