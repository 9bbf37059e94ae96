// The frame a person waits for on a large model: a document's drawing view of 1920 x 1080 pixels
// redrawing a plan of 100 000 real segments seen whole (a zoom, a scroll, an undo), from the view's
// invalidation to the picture handed to the screen; against the same lines drawn straight with one
// QPainter::drawLine each on an image erased first, in the same run.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "platform/framework/Window.h"

#include "LineSegments.h"
#include "PlanViewDocument.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kElements = 100'000;
// 10 cm a pixel: the site is 190 m x 105 m.
constexpr std::int32_t kUnitsPerPixel = 10'000;

// A document whose drawing view is 1920 x 1080 pixels at 10 cm a pixel, holding segments of 20 cm
// to 2 m anywhere in the view: most pixels are inked once at most, as a large model seen whole is.
struct SitePlan : benchplan::PlanViewDocument {
  SitePlan()
  {
    // The preferences file of whoever runs the bench may poll the keyboard at every element (an
    // interval of 0): the frame is timed with the program's own intervals.
    if (gPref != nullptr) {
      PreferenceApp defaults;
      defaults.InitPreference();
      gPref->fKbArret = defaults.fKbArret;
      gPref->fFlush = defaults.fFlush;
    }
    const platform::VPoint size = view->GetSize();
    view->GetWindow()->Resize({view->GetWindow()->GetSize().v + kHeight - size.v,
                               view->GetWindow()->GetSize().h + kWidth - size.h},
                              true);
    XPoint2 centre(0, 0);
    drawing->SetScale(&centre, 1, kUnitsPerPixel, 1);
    std::mt19937 rng(31);
    AddRandomSegments(rng, kElements, 20'000.0, 200'000.0);
    BaseDD* base = doc->GetBase();
    const bool wasLocked = base->IsLocked();
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id) {
      const ElemBase* e = base->GetElem(id);
      if (e == nullptr || e->GetType() != elemtype::kSegment3)
        continue;
      const auto* s = static_cast<const Segment3*>(e);
      const XPoint3 a = s->GetPt1();
      const XPoint3 b = s->GetPt2();
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      drawing->UserToDeviceCoord(a.x, a.y, &x0, &y0);
      drawing->UserToDeviceCoord(b.x, b.y, &x1, &y1);
      lines.emplace_back(x0, y0, x1, y1);
    }
    if (!wasLocked)
      base->Unlock();
    sized = view->GetSize().h == kWidth && view->GetSize().v == kHeight;
  }

  // One whole frame: the view invalidated, the model drawn into its picture and handed to the screen.
  void Frame()
  {
    view->InvalidateAll(0, 1);
    view->Update();
  }

  std::vector<QLineF> lines;  // the segments' ends in the view's device pixels
  bool sized = false;
};

void BM_QPainterDrawLineSite(benchmark::State& state)
{
  SitePlan plan;
  linebench::DrawLinesOnErasedImage(state, plan.lines);
  plan.Close();
}
BENCHMARK(BM_QPainterDrawLineSite)->Unit(benchmark::kMillisecond);

void BM_ViewFrameSite(benchmark::State& state)
{
  SitePlan plan;
  if (!plan.sized) {
    state.SkipWithError("the view could not be made 1920 x 1080");
    return;
  }
  const std::uint32_t draws = plan.view->GetModelDraws();
  plan.Frame();
  if (plan.view->GetModelDraws() == draws) {
    state.SkipWithError("the frame did not draw the model");
    return;
  }
  for (auto _ : state)
    plan.Frame();
  state.SetItemsProcessed(state.iterations() * kElements);
  plan.Close();
}
BENCHMARK(BM_ViewFrameSite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, [] {});
}
