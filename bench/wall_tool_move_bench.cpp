// One pointer move of the four-corner wall tool after three clicks, over a plan of walls and
// segments: the document's snap, the tool's feedback (cross-hair, label, preview block) and the
// coordinate display, on the offscreen view. Run at 1 000 and 100 000 elements; reports the 50th
// and 99th percentiles of a move.
#include "WallToolMove.h"
#include "tools/RegisterTools.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WallToolMove(benchmark::State& state)
{
  benchplan::TimeWallToolMoves(state);
}
BENCHMARK(BM_WallToolMove)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(benchplan::kWallMoves)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
