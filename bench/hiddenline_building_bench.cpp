// Whole hidden-line runs over real wall blocks with two window openings each, in a database, timed
// phase by phase (feeding, classification) for N = 100 and 1000 walls laid in a grid and in one line;
// and one wall with 4 and with 40 openings, whose cost grows with the square of its openings.
#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <new>
#include <vector>

namespace {

// One metre in model units.
constexpr double kM = 100.0;

template <class K>
K* Nouveau(BaseDD& base)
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
void Mur(BaseDD& base, XPoint3 const& o, double length, std::vector<double> const& starts)
{
  double const W = 0.2 * kM, H = 3 * kM, w = 1.2 * kM, h = 1.4 * kM, s = 0.9 * kM;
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
XPoint3 Scene(BaseDD& base, int n, bool grid)
{
  int const columns = grid ? static_cast<int>(std::ceil(std::sqrt(double(n)))) : n;
  int const rows = (n + columns - 1) / columns;
  for (int i = 0; i < n; ++i)
    Mur(base, XPoint3((i % columns) * 11 * kM, (i / columns) * 5 * kM, 0), 10 * kM, {2.0 * kM, 6.5 * kM});
  return XPoint3((columns - 1) * 11 * kM / 2 + 5 * kM, (rows - 1) * 5 * kM / 2, 1.5 * kM);
}

// One run from an eye 40 m in front of the scene and 15 m up, feeding and classification timed apart.
void Run(benchmark::State& state, BaseDD& base, XPoint3 const& centre)
{
  double feed = 0;
  double visibility = 0;
  for (auto _ : state) {
    PrmPers prm;
    PVec3 eye;
    eye.Init(XPoint3(centre.x, -40 * kM, 15 * kM));
    prm.SetObs(eye);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetFiltre() = PrmFiltre{};
    prm.GetFiltre().fSeg = 1;
    prm.SetAccumuleVolume(true);
    TMemo result;
    std::int32_t count = 0;
    auto const t0 = std::chrono::steady_clock::now();
    if (base.CalculPers(&prm, &result, &count, nullptr, 0) != 0)
      state.SkipWithError("the run did not complete");
    auto const t1 = std::chrono::steady_clock::now();
    prm.CalculVisible();
    auto const t2 = std::chrono::steady_clock::now();
    feed += std::chrono::duration<double>(t1 - t0).count();
    visibility += std::chrono::duration<double>(t2 - t1).count();
    result.UnlockAll();
  }
  state.counters["feed_s"] = benchmark::Counter(feed / double(state.iterations()));
  state.counters["visibility_s"] = benchmark::Counter(visibility / double(state.iterations()));
}

// Argument 0: the number of walls; argument 1: 1 for a grid, 0 for one line.
void BM_Building(benchmark::State& state)
{
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    XPoint3 const centre = Scene(base, static_cast<int>(state.range(0)), state.range(1) != 0);
    Run(state, base, centre);
  }
  DeleteBufPers();
}
BENCHMARK(BM_Building)->ArgsProduct({{100, 1000}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(1);

// One wall holding n openings 1.5 m apart.
void BM_OneWallOpenings(benchmark::State& state)
{
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    int const n = static_cast<int>(state.range(0));
    std::vector<double> starts;
    for (int i = 0; i < n; ++i)
      starts.push_back((0.3 + 1.5 * i) * kM);
    double const length = (1.5 * n + 0.3) * kM;
    Mur(base, XPoint3(0, 0, 0), length, starts);
    Run(state, base, XPoint3(length / 2, 0, 1.5 * kM));
  }
  DeleteBufPers();
}
BENCHMARK(BM_OneWallOpenings)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
