// One pointer move while the selection tool drags the selection: the moved copies the feedback
// draws and the selection's box, on the offscreen view, snapping off. Run with 10 and with
// 10 000 elements selected; reports the 50th and 99th percentiles of a move.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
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

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kMoves = 500;

struct Fixture : benchplan::PlanViewDocument {
  explicit Fixture(int selected)
  {
    const Rect2& r = drawing->GetUserRect();
    BaseDD* base = doc->GetBase();
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> x(r.xmin, r.xmax);
    std::uniform_real_distribution<double> y(r.ymin, r.ymax);
    // The first segment lies across the view's centre, where the drag starts; the others anywhere
    // in the view. Every one is selected.
    for (int i = 0; i < selected; ++i) {
      XPoint3 a = i == 0 ? XPoint3(-2000, 0, 0) : XPoint3(x(rng), y(rng), 0.0);
      XPoint3 b = a + XVecteur3(4000, 0, 0);
      auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
      s->ISegment3(&a, &b, base, nullptr);
      base->AjouterElement(s, 0, 0);
      base->Unlock();
      if (ElemBase* e = base->GetElem(base->GetNbElem()))
        e->SetFlag(elemflag::kSelected, true);
      base->Unlock();
    }
    // Without snapping: a move then costs the same whatever lies under the pointer, and what is
    // left is the feedback.
    doc->GetPreferences()->fPrefSnap->IPrefSnap(0);
    doc->DoMenuChoice(9997);
    double h = 0;
    double v = 0;
    drawing->UserToDeviceCoord(0, 0, &h, &v);
    const CLongPoint_AC start{static_cast<std::int32_t>(std::lround(v)), static_cast<std::int32_t>(std::lround(h))};
    view->DoReticule(start, false);
    view->DoReticule(start, true);
    doc->DoTrackMouseBegin(view->GetRetPt());
    view->ClearRetPending();
    moves = benchplan::RandomViewPoints(view, rng, kMoves);
  }

  std::vector<CLongPoint_AC> moves;
};

void BM_DragFeedbackMove(benchmark::State& state)
{
  Fixture f(static_cast<int>(state.range(0)));
  benchplan::TimeMoves(state, f, f.moves);
}
BENCHMARK(BM_DragFeedbackMove)->Arg(10)->Arg(10000)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
