// One pointer move of the four-corner wall tool after three clicks, over a plan of walls and
// segments: the document's snap, the tool's feedback (cross-hair, label, preview block) and the
// coordinate display, on the offscreen view. Run at 1 000 and 100 000 elements; reports the 50th
// and 99th percentiles of a move.
#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/drafting/Segment3.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include "PlanViewDocument.h"
#include "tools/RegisterTools.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 500;

struct Fixture : benchplan::PlanViewDocument {
  explicit Fixture(int elements)
  {
    const Rect2& r = drawing->GetUserRect();
    BaseDD* base = doc->GetBase();
    std::mt19937 rng(17);
    // Half walls, half segments, spread over a plan a hundred views wide so that the spatial
    // index, not the count, decides what a move looks at.
    const double spread = std::sqrt(elements / 1000.0);
    std::uniform_real_distribution<double> x(r.xmin * spread, r.xmax * spread);
    std::uniform_real_distribution<double> y(r.ymin * spread, r.ymax * spread);
    for (int i = 0; i < elements; ++i) {
      XPoint3 a(x(rng), y(rng), 0.0);
      if (i % 2 == 0) {
        XPoint3 b = a + XVecteur3(2000, 0, 0);
        auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
        s->ISegment3(&a, &b, base, nullptr);
        base->AjouterElement(s, 0, 0);
      } else {
        Bloc box(a, a + XVecteur3(2000, 200, 2500));
        XPoint3 bas[4];
        XPoint3 haut[4];
        box.GetPtBasHaut(bas, haut);
        auto* b = new (base->GetNouveau(sizeof(Bloc))) Bloc;
        b->SetTaille(sizeof(Bloc));
        b->SetTailleMax(sizeof(Bloc));
        b->IBloc(bas, haut, base, nullptr, 0);
        base->AjouterElement(b, 0, 0);
      }
      base->Unlock();
    }
    doc->DoMenuChoice(1003);
    platform::VPoint size = view->GetSize();
    const CLongPoint_AC clicks[3] = {{size.v / 4, size.h / 4}, {size.v / 4, 3 * size.h / 4},
                                     {3 * size.v / 4, 3 * size.h / 4}};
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

void BM_WallToolMove(benchmark::State& state)
{
  Fixture f(static_cast<int>(state.range(0)));
  benchplan::TimeMoves(state, f, f.moves);
}
BENCHMARK(BM_WallToolMove)->Arg(1000)->Arg(100000)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
