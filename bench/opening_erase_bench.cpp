// Erasing an opening with the erase tool (1117): the undo snapshot, the opening killed with its
// family, the wall redrawn and the database compacted. Run at 10 000 and 100 000 elements; the time
// grows with the count through the snapshot and the compaction, at most linearly.
#include "database/BaseDD.h"
#include "database/PntC.h"
#include "elements/building/Ouv.h"

#include "WallToolMove.h"
#include "tools/RegisterTools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr int kErases = 20;

// The plan with a row of walls across the middle of the view, each with one opening, and the
// erase tool active; the openings and a point on each.
struct OpeningErase : benchplan::PlanViewDocument {
  explicit OpeningErase(int elements)
  {
    std::mt19937 rng(17);
    benchplan::FillPlan(*this, elements, rng);
    BaseDD* base = doc->GetBase();
    const Rect2& r = drawing->GetUserRect();
    const double cy = (r.ymin + r.ymax) / 2;
    const double step = 0.8 * (r.xmax - r.xmin) / kErases;
    for (int i = 0; i < kErases; ++i) {
      const double x0 = r.xmin + 0.1 * (r.xmax - r.xmin) + i * step;
      benchplan::AddWallBox(base, XPoint3(x0, cy - 100, 0), XPoint3(x0 + 0.9 * step, cy + 100, 2500));
      const std::uint32_t wall = base->GetNbElem();
      const double a = x0 + 0.3 * step;
      const double b = x0 + 0.6 * step;
      XPoint3 bottom[4] = {{a, cy - 100, 500}, {b, cy - 100, 500}, {b, cy + 100, 500}, {a, cy + 100, 500}};
      XPoint3 top[4];
      for (int k = 0; k < 4; ++k)
        top[k] = bottom[k] + XVecteur3(0, 0, 1200);
      auto* opening = new (base->GetNouveau(sizeof(Ouv))) Ouv;
      opening->SetTailleMax(sizeof(Ouv));
      opening->SetTaille(sizeof(Ouv));
      opening->IOuv(bottom, top, base, nullptr, 0, wall);
      base->AjouterElement(opening, 0, 0);
      base->GetElem(wall)->MiseAJourFamille(1);
      base->Unlock();
      openings.push_back(base->GetNbElem());
      points.emplace_back((a + b) / 2, cy, 1000);
    }
    doc->DoMenuChoice(1117);
  }

  std::vector<std::uint32_t> openings;
  std::vector<XPoint3> points;
};

void BM_OpeningErase(benchmark::State& state)
{
  OpeningErase f(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  // From the last opening back, so that the compaction leaves the ids still to erase.
  std::size_t i = f.openings.size();
  for (auto _ : state) {
    --i;
    // The pointer on the opening picks it, as snapping onto it does; the click erases it.
    PntC on;
    on.Init(ePointProche, &f.points[i], f.openings[i], 0, 0, 0, nullptr, 0, 0);
    Fonction* tool = f.doc->FonctionActive();
    tool->SetLastPntS(XPoint2(f.points[i].x, f.points[i].y), on, f.doc->GetBase(), f.drawing->GetProj());
    tool->SetCurPt(f.points[i]);
    tool->Reticule(f.points[i]);
    f.doc->GetBase()->Unlock();
    const std::uint32_t before = f.doc->GetBase()->GetNbElem();
    auto t0 = Clock::now();
    f.doc->DoTrackMouseBegin(f.points[i]);
    f.doc->DoTrackMouseEnd(f.points[i]);
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (f.doc->GetBase()->GetNbElem() != before - 1) {
      state.SkipWithError("the click erased no opening");
      break;
    }
  }
  f.Close();
}
BENCHMARK(BM_OpeningErase)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kErases)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
