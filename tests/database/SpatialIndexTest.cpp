// The grids over element boxes and spheres: the searches give the same answers with them as by a
// full scan.
#include "database/ChercherDoubles.h"
#include "database/ChercherFiltres.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// Coordinates on a coarse lattice, so that equal distances (ties) are frequent.
double Lattice(std::mt19937& rng, int extent)
{
  return double(std::uniform_int_distribution<int>(-extent, extent)(rng));
}

// A random database: segments and arcs of lattice ends, and elements at set distances, some
// without a box, some with a box spanning everything or an infinite one, some selected.
void Fill(BaseDD& base, std::mt19937& rng, int n, int extent)
{
  std::uniform_int_distribution<int> kind(0, 19);
  for (int i = 0; i < n; ++i) {
    const int k = kind(rng);
    std::uint32_t id = 0;
    if (k < 12) {
      XPoint3 a(Lattice(rng, extent), Lattice(rng, extent), Lattice(rng, 2));
      XPoint3 b = a + XVecteur3(Lattice(rng, 4), Lattice(rng, 4), 0);
      id = AddTrait(base, a, b, k % 3 == 0 ? elemtype::kCercle : elemtype::kSegment3);
    } else {
      id = Add<Tache>(base, [&](Tache& t) {
        t.lo = XPoint3(Lattice(rng, extent), Lattice(rng, extent), -1);
        t.hi = t.lo + XVecteur3(Lattice(rng, 3) + 3, Lattice(rng, 3) + 3, 2);
        t.dist = double(std::uniform_int_distribution<int>(0, 4)(rng));
        if (k == 12)
          t.boxed = false;
        if (k == 13)
          t.lo = XPoint3(-1e300, -1e300, -1e300), t.hi = XPoint3(1e300, 1e300, 1e300);
        if (k == 14)
          t.hi.x = std::numeric_limits<double>::infinity();
        if (k == 15)
          t.lo.y = std::numeric_limits<double>::quiet_NaN();
      });
    }
    if (k % 2 == 0)
      base.GetElem(id)->FlagON(elemflag::kSelected);
    base.Unlock();
  }
}

struct Answers {
  std::uint32_t one, first, second, point, pointIndex, picked;
  bool operator==(Answers const&) const = default;
};

Answers Ask(BaseDD& base, bool indexed, XPoint3 p, double tol, std::uint32_t mask, BaseDD::Filtre filter)
{
  base.SetRechercheIndexee(indexed);
  Answers a{};
  ElemBase* e = base.ChercherUn(&p, tol, mask, filter);
  a.one = e ? e->GetID() : 0;
  base.Unlock();
  ElemBase* f = nullptr;
  ElemBase* s = nullptr;
  base.ChercherDeuxSegCer(&p, &f, &s, tol, mask);
  a.first = f ? f->GetID() : 0;
  a.second = s ? s->GetID() : 0;
  base.Unlock();
  XPoint3 out;
  std::int16_t index = -1, face = 0, segment = 0;
  if (base.ChercherPt(&p, nullptr, &out, &a.point, &index, tol * 4))
    a.pointIndex = std::uint32_t(index);
  base.GetPtOnObj(&p, nullptr, &out, &a.picked, &face, &segment, tol, filter);
  return a;
}

}  // namespace

TEST(SpatialIndex, IndexedAndFullScansGiveTheSameAnswersTiesIncluded)
{
  const double tols[] = {0.0, 0.5, 1.0, 2.5, 40.0, 1e9};
  const BaseDD::Filtre filters[] = {nullptr, SegmentSeul, CercleSeul};
  int found = 0;
  VueDouble vue;
  KindsDouble kinds;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    vue.perspective = seed % 3 == 0;
    vue.eye = XPoint3(-40, -25, 60);
    std::mt19937 rng(seed);
    TestBase t;
    const int extent = seed % 2 ? 30 : 200;
    Fill(t.base, rng, 300 + int(seed) * 150, extent);
    for (int q = 0; q < 300; ++q) {
      XPoint3 p(Lattice(rng, extent + 5) + (q % 3) * 0.5, Lattice(rng, extent + 5), Lattice(rng, 2));
      const double tol = tols[std::size_t(q) % std::size(tols)];
      const std::uint32_t mask = q % 4 == 0 ? elemflag::kSelected : 0;
      BaseDD::Filtre filter = filters[std::size_t(q / 7) % std::size(filters)];
      const Answers full = Ask(t.base, false, p, tol, mask, filter);
      const Answers indexed = Ask(t.base, true, p, tol, mask, filter);
      ASSERT_EQ(indexed, full) << "query " << q << " at " << p.x << ", " << p.y << ", " << p.z << " tol " << tol;
      found += full.one != 0 && full.point != 0 && full.picked != 0;
    }
  }
  EXPECT_GT(found, 200) << "the queries must mostly find something to compare";
}

TEST(SpatialIndex, FollowsTheDatabaseWhenItChanges)
{
  TestBase t;
  const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  XPoint3 p(5, 0, 0), far(500, 0, 0);
  EXPECT_EQ(t.base.ChercherUn(&p, 1.0, 0, nullptr)->GetID(), s);
  t.base.Unlock();
  // A new element: the record count moved.
  const std::uint32_t s2 = AddTrait(t.base, {500, 0, 0}, {510, 0, 0});
  ASSERT_NE(t.base.ChercherUn(&far, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(t.base.GetElem(s2)->GetID(), s2);
  t.base.Unlock();
  // An element moved in place, then the database told: the modification count moved.
  auto* moved = static_cast<Trait*>(t.base.GetElem(s));
  moved->a = XPoint3(1000, 0, 0);
  moved->b = XPoint3(1010, 0, 0);
  moved->Modified();
  t.base.Unlock();
  t.base.Modified(1);
  XPoint3 there(1005, 0, 0);
  ElemBase* e = t.base.ChercherUn(&there, 1.0, 0, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetID(), s);
  t.base.Unlock();
  EXPECT_EQ(t.base.ChercherUn(&p, 1.0, 0, nullptr), nullptr);
}
