// Whole hidden-line runs over real wall blocks with two window openings each, in a database, timed
// phase by phase (feeding, classification) for N = 100, 1 000 and 10 000 walls laid in a grid, and
// 1 000 in one line, at the program's unit with faces on (one row at the small unit); and one wall
// with 4, 40, 400 and 800 openings, against a cost that would grow with the openings alone.
#include "HiddenlineBlocs.h"

#include "foundation/TMemo.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <new>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace blocs;

// Seconds the kernel has spent for the process so far: feeding first touches the run's whole block,
// and the kernel clears each fresh page then, so this is where the feed's cost leaves the user code.
double KernelSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_stime.tv_usec);
}

// One run from an eye 40 m in front of the scene and 15 m up, feeding and classification timed apart,
// with the kernel's share of the feed beside them; answers the mean time of a whole run in seconds.
double Run(benchmark::State& state, BaseDD& base, XPoint3 const& centre)
{
  double feed = 0;
  double visibility = 0;
  double feedKernel = 0;
  for (auto _ : state) {
    PVec3 eye;
    eye.Init(XPoint3(centre.x, -40 * gMetre, 15 * gMetre));
    PrmPers prm;
    Reglages(prm, eye);
    TMemo result;
    std::int32_t count = 0;
    double const k0 = KernelSeconds();
    auto const t0 = std::chrono::steady_clock::now();
    if (base.CalculPers(&prm, &result, &count, nullptr, 0) != 0)
      state.SkipWithError("the run did not complete");
    auto const t1 = std::chrono::steady_clock::now();
    feedKernel += KernelSeconds() - k0;
    prm.CalculVisible();
    auto const t2 = std::chrono::steady_clock::now();
    feed += std::chrono::duration<double>(t1 - t0).count();
    visibility += std::chrono::duration<double>(t2 - t1).count();
    result.UnlockAll();
  }
  state.counters["feed_s"] = benchmark::Counter(feed / double(state.iterations()));
  state.counters["feed_kernel_s"] = benchmark::Counter(feedKernel / double(state.iterations()));
  state.counters["visibility_s"] = benchmark::Counter(visibility / double(state.iterations()));
  return (feed + visibility) / double(state.iterations());
}

// Argument 0: the number of walls; argument 1: 1 for a grid, 0 for one line; argument 2: 1 at the
// program's unit, 0 at the small one.
void BM_Building(benchmark::State& state)
{
  gMetre = state.range(2) != 0 ? kMetreProgramme : kMetrePetit;
  // The program opens the database's work buffers at launch: the run's replay of the walls'
  // histories rebuilds each wall there.
  BaseDD::OpenBuffer();
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    XPoint3 const centre = Scene(base, static_cast<int>(state.range(0)), state.range(1) != 0);
    Run(state, base, centre);
  }
  DeleteBufPers();
  BaseDD::CloseBuffer();
}
BENCHMARK(BM_Building)
  ->ArgsProduct({{100, 1000, 10000}, {1}, {1}})
  ->Args({1000, 0, 1})
  ->Args({1000, 1, 0})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);

// One wall holding n openings 1.5 m apart.
void BM_OneWallOpenings(benchmark::State& state)
{
  gMetre = kMetreProgramme;
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    int const n = static_cast<int>(state.range(0));
    std::vector<double> starts;
    for (int i = 0; i < n; ++i)
      starts.push_back((0.3 + 1.5 * i) * gMetre);
    double const length = (1.5 * n + 0.3) * gMetre;
    Mur(base, XPoint3(0, 0, 0), length, starts);
    double const t = Run(state, base, XPoint3(length / 2, 0, 1.5 * gMetre));
    // The baseline is the 40-opening wall of the same run: a wall whose cost grows with its openings
    // alone keeps this ratio near 1, one that grows with their square reaches n / 40.
    static double perOpeningAt40 = 0;
    if (n == 40)
      perOpeningAt40 = t / n;
    if (perOpeningAt40 > 0)
      state.counters["vs_linear_from_40"] = benchmark::Counter(t / (perOpeningAt40 * n));
  }
  DeleteBufPers();
}
BENCHMARK(BM_OneWallOpenings)->Arg(4)->Arg(40)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
