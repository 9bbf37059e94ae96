// Regenerating a model of wall blocks by replaying every history: each wall from its axis, two
// openings in each against the wall's faces, and an L junction mitring each wall to the next; at two
// sizes to show how it scales, against the plain arithmetic of the same axis-wall corners.
#include "../tests/elements/BlocEditsForward.h"
#include "database/BaseDD.h"
#include "database/Historique.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/building/Raccord.h"
#include "hiddenline/core/InitPers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace {

constexpr double kLength = 500000.0;
constexpr double kWidth = 20000.0;
constexpr double kHeight = 250000.0;

// The axis points of a staircase of walls turning a quarter left and right in turn.
XPoint3 Coin(std::uint32_t i)
{
  return XPoint3(double((i + 1) / 2) * kLength, double(i / 2) * kLength, 0.0);
}

template <class K>
K* Reserve(BaseDD& base, std::uint32_t history)
{
  const std::uint32_t size = std::uint32_t(sizeof(K)) + history;
  base.Unlock();
  auto* k = new (base.GetNouveau(size)) K;
  k->SetTaille(size);
  k->SetTailleMax(size);
  return k;
}

void Remplir(Historique* h, std::vector<XPoint3> points, std::vector<XVecteur3> vectors, std::vector<double> params)
{
  std::uint32_t n = 1;
  for (XPoint3& p : points) {
    PntC c;
    c.Init(&p);
    h->SetPntC(c, n++);
  }
  for (XVecteur3& v : vectors) {
    PntC c;
    c.Init(&v);
    h->SetPntC(c, n++);
  }
  for (std::uint32_t i = 0; i < params.size(); ++i)
    h->SetParam(params[i], i + 1);
}

void Add(BaseDD& base, ElemBase* e)
{
  base.AjouterElement(e, 0, 0);
  base.Unlock();
}

// count walls, each followed by its two openings and by the junction to the wall before it.
void Construire(BaseDD& base, std::uint32_t count)
{
  base.IBaseDD(nullptr, 0, 1);
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const XPoint3 a = Coin(i), e = Coin(i + 1);
    Bloc* wall = Reserve<Bloc>(base, std::uint32_t(Historique::Taille(3, 7)));
    wall->IElemBase(&base, nullptr);
    Historique* h = nullptr;
    wall->GetNewHistorique(&h, 1000, 3, 7);
    Remplir(h, {a, e}, {XVecteur3(0, 0, 1000)}, {kWidth, 0, kHeight, 2, kLength, 0, 0});
    Add(base, wall);
    const std::uint32_t id = base.GetNbElem();
    for (double along : {1.0 / 3.0, 2.0 / 3.0}) {
      Ouv* o = Reserve<Ouv>(base, std::uint32_t(Historique::Taille(1, 5)));
      o->IOuv(&base, nullptr, 0, id);
      o->GetNewHistorique(&h, 1100, 1, 5);
      Remplir(h, {a + (e - a) * along + XVecteur3(0, 0, 50000)}, {}, {140000, 120000, 80000, 0, 2});
      Add(base, o);
    }
    if (previous != 0) {
      RaccordL* j = Reserve<RaccordL>(base, 0);
      j->IRaccordL(&base, nullptr, previous, id, std::int16_t(0 * 256 + 1), std::int16_t(0 * 256 + 3));
      Add(base, j);
    }
    base.GetElem(id)->MiseAJourFamille(1);
    if (previous != 0)
      base.GetElem(previous)->MiseAJourFamille(1);
    previous = id;
  }
}

void BM_WallRegeneration(benchmark::State& state)
{
  InitPersTolerances();
  blocstand::BuildingEditsForward edits;
  BaseDD::OpenBuffer();
  {
    BaseDD base;
    Construire(base, std::uint32_t(state.range(0)));
    if (base.ExecuteAllHistorique(1) != 0)
      state.SkipWithError("a wall, opening or junction does not replay");
    for (auto _ : state)
      benchmark::DoNotOptimize(base.ExecuteAllHistorique(1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    base.Unlock();
  }
  BaseDD::CloseBuffer();
}
BENCHMARK(BM_WallRegeneration)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The floor: the eight corners of each axis wall computed straight from its two axis points.
void BM_AxisCornersArithmetic(benchmark::State& state)
{
  const auto count = std::uint32_t(state.range(0));
  std::vector<XPoint3> corners(8 * std::size_t(count));
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const XPoint3 a = Coin(i), e = Coin(i + 1);
      XVecteur3 s = XVecteur3(0, 0, 1) ^ (e - a);
      s.Normer(kWidth / 2);
      const XVecteur3 up(0, 0, kHeight);
      XPoint3* c = &corners[8 * std::size_t(i)];
      c[0] = a + s;
      c[1] = e + s;
      c[2] = e - s;
      c[3] = a - s;
      for (int k = 0; k < 4; ++k)
        c[k + 4] = c[k] + up;
    }
    benchmark::DoNotOptimize(corners.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AxisCornersArithmetic)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
