// Whole hidden-line runs over rows of walls with two window holes each, fed as face volumes and
// segments, timed phase by phase (feeding, classification) for N = 100 and 1000 walls.
#include "HiddenlineBlocs.h"
#include "HiddenlineWalls.h"

#include "hiddenline/core/InitPers.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RunWalls(benchmark::State& state)
{
  InitPers();
  int const n = static_cast<int>(state.range(0));
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    XPoint3 centre;
    murs::Scene(base, n, centre);
    double feed = 0;
    double visibility = 0;
    for (auto _ : state) {
      murs::Temps const t = murs::Run(base, centre);
      if (!t.ok)
        state.SkipWithError("the run did not complete");
      feed += t.feed;
      visibility += t.visibility;
    }
    state.counters["feed_s"] = benchmark::Counter(feed / double(state.iterations()));
    state.counters["visibility_s"] = benchmark::Counter(visibility / double(state.iterations()));
  }
  DeleteBufPers();
}
BENCHMARK(BM_RunWalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Our engine alone on the scene the comparison with OpenCASCADE times, with the same settings: the
// product's wall blocks with two windows, a perspective run and a parallel run per iteration, each
// into the block of the run before. Without the other library in the process it is the one to run
// under a profiler; its counters give the two runs' times and what each draws.
void BM_BlocRuns(benchmark::State& state)
{
  blocs::SceneComparee scene(static_cast<int>(state.range(0)));
  double sums[2] = {};
  for (auto _ : state) {
    double perspective = 0;
    double parallel = 0;
    if (!scene.Runs(&perspective, &parallel))
      state.SkipWithError("the engine's run did not complete");
    sums[0] += perspective;
    sums[1] += parallel;
  }
  scene.Compteurs(state, sums[0], sums[1]);
}
BENCHMARK(BM_BlocRuns)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parallel run alone on the same scene, the one the polygonal comparison times: under
// callgrind, --toggle-collect='*RunParallele*' counts its instructions without the perspective run
// the scene's set-up makes.
void BM_BlocRunParallel(benchmark::State& state)
{
  blocs::SceneComparee scene(static_cast<int>(state.range(0)));
  double sum = 0;
  for (auto _ : state) {
    double const s = scene.RunParallele();
    if (s < 0)
      state.SkipWithError("the engine's run did not complete");
    sum += s;
  }
  state.counters["kuv_parallel_s"] = sum / double(state.iterations());
  blocs::CompteursDessin(state, "kuv_parallel", scene.dessinParallele);
}
BENCHMARK(BM_BlocRunParallel)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
