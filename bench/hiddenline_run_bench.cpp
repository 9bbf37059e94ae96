// Whole hidden-line runs over rows of walls with two window holes each, fed as face volumes and
// segments, timed phase by phase (feeding, classification) for N = 100 and 1000 walls.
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

}  // namespace
