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
#include <new>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 200;

// A wall 2 m long, 20 cm thick and 2.5 m high from corner a, along x or along y.
void AjouteMur(BaseDD& base, const XPoint3& a, bool alongX)
{
  const double dx = alongX ? 2000 : 200, dy = alongX ? 200 : 2000;
  XPoint3 bottom[4] = {a, a + XVecteur3(dx, 0, 0), a + XVecteur3(dx, dy, 0), a + XVecteur3(0, dy, 0)};
  XPoint3 top[4];
  for (int k = 0; k < 4; ++k)
    top[k] = bottom[k] + XVecteur3(0, 0, 2500);
  auto* wall = new (base.GetNouveau(sizeof(Bloc))) Bloc;
  wall->SetTaille(sizeof(Bloc));
  wall->SetTailleMax(sizeof(Bloc));
  wall->IBloc(bottom, top, &base, nullptr, 0);
  wall->CalculEncombrement();
  base.AjouterElement(wall, 0, 0);
  base.Unlock();
}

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
    for (int i = 0; i < elements; ++i)
      AjouteMur(*base, XPoint3(x(rng), y(rng), 0.0), i % 2 == 0);
    doc->DoMenuChoice(1501);
    // The fence across a quarter of the view, as across a building's rooms.
    const platform::VPoint size = view->GetSize();
    Clique({size.v / 2, 3 * size.h / 8});
    Clique({size.v / 2 + 7, 5 * size.h / 8});
    moves = benchplan::RandomViewPoints(view, rng, kMoves);
  }

  // A press and a release of the view at p.
  void Clique(const CLongPoint_AC& p)
  {
    for (platform::TrackPhase phase : {platform::TrackPhase::Begin, platform::TrackPhase::End}) {
      view->DoReticule(p, true);
      doc->DoTrackMouse(view->GetRetPt(), phase);
      view->ClearRetPending();
    }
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
