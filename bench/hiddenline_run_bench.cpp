// Whole hidden-line runs over the product's walls with two window openings each at the program's unit,
// fed as segments with the walls' volumes hiding them, timed phase by phase (feeding, classification)
// for N = 100 and 1000 walls; and the engine alone on the scene the comparison with OpenCASCADE times.
#include "HiddenlineBlocs.h"

#include "hiddenline/core/InitPers.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_RunWalls(benchmark::State& state)
{
  blocs::gMetre = blocs::kMetreProgramme;
  BaseDD::OpenBuffer();
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    XPoint3 const centre = blocs::Scene(base, static_cast<int>(state.range(0)), true);
    double feed = 0;
    double visibility = 0;
    for (auto _ : state) {
      PVec3 eye;
      eye.Init(blocs::Oeil(centre));
      PrmPers prm;
      blocs::Reglages(prm, eye, false);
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
  DeleteBufPers();
  BaseDD::CloseBuffer();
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

// The parallel run alone on the same scene, the one the polygonal comparison times (second
// argument 0: edges only, as that comparison runs it): under callgrind,
// --toggle-collect='*RunParallele*' counts its instructions without the perspective run the
// scene's set-up makes.
void BM_BlocRunParallel(benchmark::State& state)
{
  blocs::SceneComparee scene(static_cast<int>(state.range(0)), state.range(1) != 0);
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
BENCHMARK(BM_BlocRunParallel)->ArgNames({"walls", "faces"})->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
