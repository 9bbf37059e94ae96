// One pointer move of the automatic dimension tool (1501) after its two clicks, over a plan of
// walls: the document's snap, the tool's feedback (the dimension of every crossing of the fence,
// built and drawn) and the coordinate display, on the offscreen view. Run at 10 000 and 100 000
// elements on a plan that grows with them, so the fence crosses as many walls at either size;
// reports the 50th and 99th percentiles of a move. The walk over every element the crossings once
// took is the baseline: BM_DimensionAutoMoveWalk runs the same moves with the searches unindexed.
#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "tools/RegisterTools.h"

#include "PlanViewDocument.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 200;

struct Fixture : benchplan::PlanViewDocument {
  Fixture(int elements, bool indexed)
  {
    const Rect2& r = drawing->GetUserRect();
    BaseDD* base = doc->GetBase();
    base->SetRechercheIndexee(indexed);
    std::mt19937 rng(23);
    const double spread = std::sqrt(elements / 1000.0);
    std::uniform_real_distribution<double> x(r.xmin * spread, r.xmax * spread);
    std::uniform_real_distribution<double> y(r.ymin * spread, r.ymax * spread);
    for (int i = 0; i < elements; ++i) {
      const XPoint3 a(x(rng), y(rng), 0.0);
      const XVecteur3 size = i % 2 == 0 ? XVecteur3(2000, 200, 2500) : XVecteur3(200, 2000, 2500);
      Bloc box(a, a + size);
      XPoint3 bas[4];
      XPoint3 haut[4];
      box.GetPtBasHaut(bas, haut);
      auto* b = new (base->GetNouveau(sizeof(Bloc))) Bloc;
      b->SetTaille(sizeof(Bloc));
      b->SetTailleMax(sizeof(Bloc));
      b->IBloc(bas, haut, base, nullptr, 0);
      b->CalculEncombrement();
      base->AjouterElement(b, 0, 0);
      base->Unlock();
    }
    doc->DoMenuChoice(1501);
    platform::VPoint size = view->GetSize();
    // The fence across the middle of the view.
    const CLongPoint_AC clicks[2] = {{size.v / 2, size.h / 8}, {size.v / 2 + 7, 7 * size.h / 8}};
    for (const CLongPoint_AC& c : clicks) {
      view->DoReticule(c, true);
      doc->DoTrackMouseBegin(view->GetRetPt());
      doc->DoTrackMouseEnd(view->GetRetPt());
      view->ClearRetPending();
    }
    moves = benchplan::RandomViewPoints(view, rng, kMoves);
  }

  std::vector<CLongPoint_AC> moves;
};

void BM_DimensionAutoMove(benchmark::State& state)
{
  Fixture f(static_cast<int>(state.range(0)), true);
  benchplan::TimeMoves(state, f, f.moves);
}
BENCHMARK(BM_DimensionAutoMove)->Arg(10000)->Arg(100000)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

void BM_DimensionAutoMoveWalk(benchmark::State& state)
{
  Fixture f(static_cast<int>(state.range(0)), false);
  benchplan::TimeMoves(state, f, f.moves);
}
BENCHMARK(BM_DimensionAutoMoveWalk)->Arg(10000)->Arg(100000)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
