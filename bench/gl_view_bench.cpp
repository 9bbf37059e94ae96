// A plan of real segment elements in a document's drawing view in OpenGL display mode 1, under the X
// server (xvfb-run): one frame of the model (the display lists replayed, read back and shown in the
// view), and one pointer move with the idle tool's cross-hair, side by side in the same run.
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "platform/graphics/GL.h"
#include "tools/RegisterTools.h"

#include "PlanViewDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 200;

// A new document whose plan holds the given number of segments of 2 to 30 cm (1 m = 100 000) spread
// over its view, shown through OpenGL line mode, its lists built by a first frame.
struct GLPlan : benchplan::PlanViewDocument {
  explicit GLPlan(int elements)
  {
    std::mt19937 rng(29);
    AddRandomSegments(rng, elements, 2000.0, 30000.0);
    drawing->SetModeOpenGL(1);
    view->SetDrawArea(false);
    ready = drawing->UseOpenGL() != 0 && drawing->GetSurface().glContext != nullptr;
    if (ready) {
      doc->Tracer(view);
      view->Flush();
    }
    moves = benchplan::RandomViewPoints(view, rng, kMoves);
  }

  bool ready = false;
  std::vector<CLongPoint_AC> moves;
};

// The frame a redraw ends with: every element's list replayed into the buffer, read back and shown.
void BM_GLModelFrame(benchmark::State& state)
{
  GLPlan plan(static_cast<int>(state.range(0)));
  if (!plan.ready) {
    state.SkipWithError("no OpenGL context: run under an X server (xvfb-run)");
    return;
  }
  for (auto _ : state)
    plan.view->Flush();
  plan.Close();
}
BENCHMARK(BM_GLModelFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A pointer move over the same plan: the snap, the cross-hair and whatever frame it costs.
void BM_GLPointerMove(benchmark::State& state)
{
  GLPlan plan(static_cast<int>(state.range(0)));
  if (!plan.ready) {
    state.SkipWithError("no OpenGL context: run under an X server (xvfb-run)");
    return;
  }
  benchplan::TimeMoves(state, plan, plan.moves);
}
BENCHMARK(BM_GLPointerMove)->Arg(10'000)->Arg(100'000)->Iterations(kMoves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools, false);
}
