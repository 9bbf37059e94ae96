// One pointer move of the one-click opening tool (1100) over a wall among 100 000 elements: the
// scratch opening built in the wall, its outside test against the wall and the database put back,
// beside the four-corner wall tool's move measured in the same run. Reports the 50th and 99th
// percentiles of a move.
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "tools/FoncOuv.h"

#include "WallToolMove.h"
#include "tools/RegisterTools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 500;

// The plan with one long wall across the middle of the view, and the opening tool active.
struct OpeningToolMove : benchplan::PlanViewDocument {
  explicit OpeningToolMove(int elements)
  {
    std::mt19937 rng(17);
    benchplan::FillPlan(*this, elements, rng);
    const Rect2& r = drawing->GetUserRect();
    const double cx = (r.xmin + r.xmax) / 2;
    const double cy = (r.ymin + r.ymax) / 2;
    const double half = 0.3 * (r.xmax - r.xmin);
    benchplan::AddWallBox(doc->GetBase(), XPoint3(cx - half, cy - 100, 0), XPoint3(cx + half, cy + 100, 2500));
    OuvParam* settings = doc->GetPreferences()->fOuvParam;
    settings->fWidth.Set(std::round(half / 5));
    settings->fHeight.Set(1200);
    settings->fSill.Set(500);
    doc->DoMenuChoice(1100);
    // A first move builds what the document builds once (as the wall tool's clicks do in its
    // benchmark): the measured moves are the steady ones.
    view->DoReticule(CLongPoint_AC{0, 0}, false);
    // Along the wall's axis, one in five beyond its ends, where the opening misses the wall.
    std::uniform_real_distribution<double> along(-1.25 * half, 1.25 * half);
    for (int i = 0; i < kMoves; ++i) {
      double dx = 0;
      double dy = 0;
      drawing->UserToDeviceCoord(cx + along(rng), cy, &dx, &dy);
      moves.push_back(CLongPoint_AC{static_cast<std::int32_t>(std::lround(dy)), static_cast<std::int32_t>(std::lround(dx))});
    }
  }

  std::vector<CLongPoint_AC> moves;
};

void BM_WallToolMove(benchmark::State& state)
{
  benchplan::TimeWallToolMoves(state);
}
BENCHMARK(BM_WallToolMove)->Arg(100000)->Iterations(benchplan::kWallMoves)->Unit(benchmark::kMicrosecond);

void BM_OpeningToolMove(benchmark::State& state)
{
  OpeningToolMove f(static_cast<int>(state.range(0)));
  auto* tool = static_cast<FoncCrOuv*>(f.doc->FonctionActive());
  std::vector<double> move;
  int onWall = 0;
  using Clock = std::chrono::steady_clock;
  std::size_t i = 0;
  for (auto _ : state) {
    const CLongPoint_AC& p = f.moves[i++ % f.moves.size()];
    auto t0 = Clock::now();
    f.view->DoReticule(p, false);
    auto t1 = Clock::now();
    move.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (!tool->IsDehors())
      ++onWall;
  }
  // The preview must reach the wall, or the benchmark measures nothing of it.
  if (onWall == 0)
    state.SkipWithError("no move previewed an opening in the wall");
  state.counters["on_wall"] = onWall;
  state.counters["move_p50_us"] = benchplan::Percentile(move, 0.50);
  state.counters["move_p99_us"] = benchplan::Percentile(move, 0.99);
  f.Close();
}
BENCHMARK(BM_OpeningToolMove)->Arg(100000)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
