// A plan of real elements in a document's drawing view in OpenGL display mode 1, under the X server
// (xvfb-run): one frame of the model (the display lists replayed, read back and shown in the view),
// and one pointer move with the idle tool's cross-hair beside the snap alone, in the same run. The
// plan is either dense, short segments packed into the one view, or a site as snapping is measured
// on: segments, arcs and walls spread over 200 m, the view at 1 : 20 over its middle.
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "platform/graphics/GL.h"
#include "tools/RegisterTools.h"

#include "PlanViewDocument.h"
#include "SiteModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMoves = 200;

enum Scene { kDense, kSite };
// A document's units to the centimetre, and the site's side: 200 m.
constexpr double kCentimetre = 1'000.0;
constexpr double kSiteSide = 20'000.0 * kCentimetre;

// A new document whose plan holds the given number of elements, shown through OpenGL line mode, its
// lists built by a first frame: segments of 2 to 30 cm (1 m = 100 000) spread over its view, or the
// site's elements around the view.
struct GLPlan : benchplan::PlanViewDocument {
  GLPlan(int elements, Scene scene)
  {
    std::mt19937 rng(29);
    if (scene == kDense) {
      AddRandomSegments(rng, elements, 2000.0, 30000.0);
    } else {
      const Rect2& r = drawing->GetUserRect();
      const XPoint3 centre((r.xmin + r.xmax) / 2, (r.ymin + r.ymax) / 2, 0.0);
      benchsite::AjouterSite(*doc->GetBase(), rng, elements, centre - XVecteur3(kSiteSide / 2, kSiteSide / 2, 0.0), kSiteSide,
                             kCentimetre);
    }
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
  GLPlan plan(static_cast<int>(state.range(0)), kDense);
  if (!plan.ready) {
    state.SkipWithError("no OpenGL context: run under an X server (xvfb-run)");
    return;
  }
  for (auto _ : state)
    plan.view->Flush();
  plan.Close();
}
BENCHMARK(BM_GLModelFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A pointer move over the dense plan (second argument 0) or the site (1): the snap, the cross-hair
// and whatever frame it costs. Each move is preceded by the document's snap alone at the same point,
// so that the share the frame takes (feedback_*: the move less its snap) shows apart from the snap's,
// which grows with the model. The least, middle and largest of the moves, and the 99th percentile.
void BM_GLPointerMove(benchmark::State& state)
{
  GLPlan plan(static_cast<int>(state.range(0)), state.range(1) == 0 ? kDense : kSite);
  if (!plan.ready) {
    state.SkipWithError("no OpenGL context: run under an X server (xvfb-run)");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::vector<double> move;
  std::vector<double> snap;
  std::vector<double> feedback;
  std::size_t i = 0;
  for (auto _ : state) {
    const CLongPoint_AC& p = plan.moves[i++ % plan.moves.size()];
    const auto t0 = Clock::now();
    plan.doc->Saisie(plan.view, p, true);
    const auto t1 = Clock::now();
    plan.view->DoReticule(p, false);
    const auto t2 = Clock::now();
    snap.push_back(micros(t1 - t0));
    move.push_back(micros(t2 - t1));
    feedback.push_back(move.back() - snap.back());
  }
  for (auto [name, times] : {std::pair{"move", &move}, std::pair{"snap", &snap}, std::pair{"feedback", &feedback}}) {
    state.counters[std::string(name) + "_min_us"] = benchplan::Percentile(*times, 0.0);
    state.counters[std::string(name) + "_p50_us"] = benchplan::Percentile(*times, 0.50);
    state.counters[std::string(name) + "_p99_us"] = benchplan::Percentile(*times, 0.99);
    state.counters[std::string(name) + "_max_us"] = benchplan::Percentile(*times, 1.0);
  }
  state.SetLabel(state.range(1) == 0 ? "dense view" : "site");
  plan.Close();
}
BENCHMARK(BM_GLPointerMove)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Iterations(kMoves)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools, false);
}
