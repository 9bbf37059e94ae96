// Plane products of a few points taken two at a time: a convex occluder asks each of its planes
// about the same corners or ends, so they are laid out by coordinate once and every plane then
// costs half the arithmetic.
#pragma once

#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

// Two reals in one register: both lanes take the same operations in the same order as the scalar
// plane product, so each is rounded exactly as that product is.
using PaireReels = double __attribute__((vector_size(16)));

// 2 * N points by coordinate, points 2k and 2k + 1 in pair k.
template <int N>
struct PointsParPaires {
  PaireReels x[N];
  PaireReels y[N];
  PaireReels z[N];

  explicit PointsParPaires(XPoint3 const* p)
  {
    for (int k = 0; k < N; ++k) {
      x[k] = PaireReels{p[2 * k].x, p[2 * k + 1].x};
      y[k] = PaireReels{p[2 * k].y, p[2 * k + 1].y};
      z[k] = PaireReels{p[2 * k].z, p[2 * k + 1].z};
    }
  }

  // (point - origin) . normal for pair k, as XPlan's product gives it for each point. The plane's
  // reals are read one by one: copied whole, they would pass through memory on their way.
  PaireReels Produits(int k, XPlan const& plane) const
  {
    double const ox = plane.GetOrigine().x, oy = plane.GetOrigine().y, oz = plane.GetOrigine().z;
    double const nx = plane.GetNormal().x, ny = plane.GetNormal().y, nz = plane.GetNormal().z;
    return (x[k] - ox) * nx + (y[k] - oy) * ny + (z[k] - oz) * nz;
  }
};

// Whether any of n plane products lies beyond the side-test dead band behind, and in front: each
// product decided as Signe decides it, so a product that is not a number is on neither side.
template <int N>
struct CotesBande {
  bool derriere = false;
  bool devant = false;

  explicit CotesBande(double const* d)
  {
    for (int k = 0; k < N; ++k) {
      derriere = derriere | (d[k] < -0.001);
      devant = devant | (d[k] > 0.001);
    }
  }
};
