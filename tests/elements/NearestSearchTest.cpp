// The nearest-element searches of snapping through the grids, which weigh the nearest boxes first and
// stop early, against the full scan in identifier order, on dense plans of real segments and arcs
// with ties.
#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

void Ajouter(BaseDD& base, ElemBase* e)
{
  base.AjouterElement(e, 0, 0);
  base.Unlock();
}

void AjouterSegment(BaseDD& base, XPoint3 a, XPoint3 b)
{
  auto* s = new (base.GetNouveau(sizeof(Segment3))) Segment3;
  s->ISegment3(&a, &b, &base, nullptr);
  Ajouter(base, s);
}

void AjouterArc(BaseDD& base, XPoint3 a, XPoint3 b, XPoint3 m)
{
  auto* c = new (base.GetNouveau(sizeof(Cercle))) Cercle;
  c->ICercle(&a, &b, &m, &base, nullptr);
  Ajouter(base, c);
}

}  // namespace

TEST(NearestSearch, ThroughTheGridsAnswersAsTheFullScanOnDensePlans)
{
  // Thousands of short segments in a small square, some of them twice (a tie the later one wins in
  // the nearest search and the earlier one in the two-nearest), arcs whose distance runs to the whole
  // circle, beyond their box, and arcs through aligned points, which have no circle and give no box
  // of what their distance measures to; pointers on and off the lattice the ends lie on.
  int nearest = 0, pairs = 0;
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    elemtest::TestBase t;
    std::uniform_int_distribution<int> lattice(0, 300);
    std::uniform_real_distribution<double> length(2.0, 30.0);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_int_distribution<int> sorte(0, 19);
    for (int i = 0; i < 2000; ++i) {
      const XPoint3 a(lattice(rng), lattice(rng), 0.0);
      const double l = length(rng), w = angle(rng);
      const XVecteur3 u(std::cos(w), std::sin(w), 0.0);
      const XPoint3 b = a + u * l;
      const int k = sorte(rng);
      if (k == 0) {
        AjouterArc(t.base, a, b, a + u * (l / 2));
      } else if (k < 4) {
        AjouterArc(t.base, a, b, a + u * (l / 2) + XVecteur3(-u.y, u.x, 0.0) * (l / 4));
      } else {
        AjouterSegment(t.base, a, b);
        if (k == 19)
          AjouterSegment(t.base, a, b);
      }
    }
    for (int q = 0; q < 200; ++q) {
      const XPoint3 p(lattice(rng) + (q % 3) * 0.25, lattice(rng), q % 7 == 0 ? 30.0 : 0.0);
      const double tol = (q % 4) * 4.0;
      std::uint32_t un[2] = {}, deux[2][2] = {};
      for (int way = 0; way < 2; ++way) {
        t.base.SetRechercheIndexee(way != 0);
        XPoint3 at = p;
        ElemBase* e = t.base.ChercherUn(&at, tol, 0, nullptr);
        un[way] = e ? e->GetID() : 0;
        t.base.Unlock();
        ElemBase* first = nullptr;
        ElemBase* second = nullptr;
        t.base.ChercherDeuxSegCer(&at, &first, &second, tol, 0);
        deux[way][0] = first ? first->GetID() : 0;
        deux[way][1] = second ? second->GetID() : 0;
        t.base.Unlock();
      }
      EXPECT_EQ(un[1], un[0]) << "nearest element, query " << q;
      EXPECT_EQ(deux[1][0], deux[0][0]) << "nearest segment or arc, query " << q;
      EXPECT_EQ(deux[1][1], deux[0][1]) << "second nearest segment or arc, query " << q;
      nearest += un[0] != 0;
      pairs += deux[0][1] != 0;
    }
  }
  EXPECT_GT(nearest, 200) << "the queries must mostly find an element to compare";
  EXPECT_GT(pairs, 200);
}
