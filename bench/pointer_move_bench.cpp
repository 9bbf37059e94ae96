// One pointer move over a drawing view of a 10 000-segment plan: the document's snap (Saisie, with
// snapping while moving) and the cross-hair drawn into the overlay, against the snap alone
// (ChercherPntC) plus two raw QPainter lines, alternating in the same run. Reports the 50th and 99th
// percentiles of both and the ratio of the 99th percentiles.
#include "database/BaseDD.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include "PlanViewDocument.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kElements = 10'000;
constexpr int kMoves = 2000;

// The idle tool of the benchmark: its feedback is the cross-hair, a horizontal and a vertical line
// through the point across the view.
class CrossHairTool : public Fonction {
public:
  explicit CrossHairTool(std::uint32_t command) : Fonction(command) {}
  bool EstRepetitive() const override { return true; }
  void Reticule(XPoint3& p) override
  {
    TDessin* d = GetView()->PeekDessin();
    XPoint2 q = d->Projette(p);
    const Rect2& r = d->GetUserRect();
    d->StartPath();
    d->MoveTo2(r.xmin, q.y, 1);
    d->LineTo2(r.xmax, q.y);
    d->MoveTo2(q.x, r.ymin, 1);
    d->LineTo2(q.x, r.ymax);
    d->EndPath();
  }
};

struct Fixture : benchplan::PlanViewDocument {
  Fixture()
  {
    std::mt19937 rng(17);
    AddRandomSegments(rng, kElements, 200.0, 3000.0);
    platform::VPoint size = view->GetSize();
    std::uniform_int_distribution<int> v(0, size.v - 1);
    std::uniform_int_distribution<int> h(0, size.h - 1);
    for (int i = 0; i < kMoves; ++i)
      moves.push_back(CLongPoint_AC{v(rng), h(rng)});
    image = QImage(size.h, size.v, QImage::Format_ARGB32_Premultiplied);
  }

  std::vector<CLongPoint_AC> moves;
  QImage image;
};

void BM_PointerMove(benchmark::State& state)
{
  Fixture f;
  BaseDD* base = f.doc->GetBase();
  PrefSnap snap = *f.doc->GetPreferences()->fPrefSnap;
  double tol = f.doc->GetPreferences()->fSelectParam->GetRayonCalage(f.drawing);
  std::vector<double> move;
  std::vector<double> baseline;
  std::vector<double> saisie;
  using Clock = std::chrono::steady_clock;
  std::size_t i = 0;
  for (auto _ : state) {
    const CLongPoint_AC& p = f.moves[i++ % f.moves.size()];
    auto ts = Clock::now();
    benchmark::DoNotOptimize(f.view->Saisie(p, true));
    auto t0 = Clock::now();
    saisie.push_back(std::chrono::duration<double, std::micro>(t0 - ts).count());
    f.view->DoReticule(p, false);
    auto t1 = Clock::now();
    XPoint2 u;
    f.view->ViewToUserCoord(p, u);
    XPoint3 q(u.x, u.y, 0.0);
    PntC found;
    benchmark::DoNotOptimize(base->ChercherPntC(f.drawing, &q, &found, &snap, tol, 0x7E0, 0, nullptr));
    {
      f.image.fill(Qt::transparent);
      QPainter painter(&f.image);
      painter.drawLine(0, p.v, f.image.width(), p.v);
      painter.drawLine(p.h, 0, p.h, f.image.height());
    }
    auto t2 = Clock::now();
    move.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    baseline.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  state.counters["move_p50_us"] = benchplan::Percentile(move, 0.50);
  state.counters["move_p99_us"] = benchplan::Percentile(move, 0.99);
  state.counters["base_p50_us"] = benchplan::Percentile(baseline, 0.50);
  state.counters["base_p99_us"] = benchplan::Percentile(baseline, 0.99);
  state.counters["saisie_p99_us"] = benchplan::Percentile(saisie, 0.99);
  state.counters["saisie_p50_us"] = benchplan::Percentile(saisie, 0.50);
  state.counters["p99_ratio"] = benchplan::Percentile(move, 0.99) / benchplan::Percentile(baseline, 0.99);
  f.doc->Close(false);
  f.application.ProcessPostedCommands();
}
BENCHMARK(BM_PointerMove)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  // The documents start their idle tool as they open: the benchmark's tool is registered first.
  return benchplan::RunWithShell(argc, argv, [] {
    RegisterToolMaker(9998, [](std::uint32_t c) { return std::make_unique<CrossHairTool>(c); });
  });
}
