// A full redraw of a plan of 100 000 segment elements by the database drawing pass into a 1920 x 1080
// image, against the same lines drawn straight with QPainter::drawLine: at 1 cm a pixel, where every
// segment shows (with and without the clip change that recomputes the inside-clip bits), and from far
// out, 1 m a pixel, where most segments fall into pixels other segments already inked; and a site
// of the same number of segments spread out as a person's large model is, seen whole.
#include "database/BaseDD.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "platform/graphics/Port.h"

#include "LineSegments.h"
#include "WindowClip.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

using namespace linebench;

// Units of a pixel of the benchmark segments in the plan where they show: 1 cm (1 m = 100 000), so
// they are 20 cm to 2 m long in a floor of 15 m x 7 m.
constexpr std::int32_t kPlanUnitsPerPixel = 1000;
// From far out: the floor takes 15 x 7 pixels.
constexpr std::int32_t kFarUnitsPerPixel = 100000;

// A site seen whole at 10 cm a pixel: 190 m x 105 m.
constexpr std::int32_t kSiteUnitsPerPixel = 10000;

// The model point of a segment's device point in the plan where the segments show at unitsPerPixel:
// the image's centre at the origin, y up.
XPoint3 ModelPoint(double x, double y, std::int32_t unitsPerPixel = kPlanUnitsPerPixel)
{
  return XPoint3((x - kWidth / 2.0) * unitsPerPixel, (kHeight / 2.0 - y) * unitsPerPixel, 0.0);
}

// 100 000 segments of 20 cm to 2 m spread over the whole site, in device pixels at 10 cm a pixel:
// 2 to 20 pixels long, most pixels inked once at most, as a large model seen whole draws.
const std::vector<Segment>& SiteSegments()
{
  static const std::vector<Segment> segments = RandomSegments(17, 2.0, 20.0, 20.0);
  return segments;
}

// Segments as segment elements of a database, placed where a plan at placedUnitsPerPixel shows
// them at their device points, and a plan view of them at unitsPerPixel, cut by the window clip.
class Redraw {
public:
  explicit Redraw(std::int32_t unitsPerPixel, std::span<const Segment> segments = Segments(),
                  std::int32_t placedUnitsPerPixel = kPlanUnitsPerPixel)
      : image_(platform::CreateOffscreenImage(kWidth, kHeight)), first_(segments.front())
  {
    previous_ = RegisterDessinServices();
    base_.IBaseDD(nullptr, 1, 1);
    for (const Segment& s : segments) {
      XPoint3 a = ModelPoint(s.x0, s.y0, placedUnitsPerPixel);
      XPoint3 b = ModelPoint(s.x1, s.y1, placedUnitsPerPixel);
      auto* e = new (base_.GetNouveau(sizeof(Segment3))) Segment3;
      e->ISegment3(&a, &b, &base_, nullptr);
      base_.AjouterElement(e, 0, 0);
      base_.Unlock();
    }
    image_->Fill(0xFFFFFF);
    image_->GetPort().SetBackgroundColor(0xFFFFFF);
    dessin_.ITDessinDevice(nullptr, 0, 0);
    dessin_.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    XPoint2 centre(0, 0);
    dessin_.SetScale(&centre, 1, unitsPerPixel, 0);
    dessin_.SetCurrentCGContext(&image_->GetPort());
    // The first pass after the view was set computes every element's inside-clip bit.
    base_.TraceBDD(&dessin_);
  }
  ~Redraw() { DessinRegistration::Set(previous_); }
  Redraw(const Redraw&) = delete;
  Redraw& operator=(const Redraw&) = delete;

  // Whether a pixel at the first segment's middle was painted: a pass that drew nothing would time
  // nothing. A short segment's middle may fall beside the pixel its line inks.
  bool Drawn() const
  {
    const int x = static_cast<int>((first_.x0 + first_.x1) / 2);
    const int y = static_cast<int>((first_.y0 + first_.y1) / 2);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image_->PixelAt(x + dx, y + dy) != 0xFFFFFF)
          return true;
    return false;
  }
  BaseDD& Base() { return base_; }
  TDessin& Dessin() { return dessin_; }

private:
  WindowClipServices clip_;
  DessinServices* previous_ = nullptr;
  std::unique_ptr<platform::OffscreenImage> image_;
  BaseDD base_;
  TDessin dessin_;
  Segment first_;
};

BENCHMARK(BM_QPainterDrawLine)->Unit(benchmark::kMillisecond);

void BM_TraceUnchangedClip(benchmark::State& state)
{
  Redraw redraw(kPlanUnitsPerPixel);
  if (!redraw.Drawn())
    state.SkipWithError("the pass drew nothing");
  for (auto _ : state)
    redraw.Base().Trace(&redraw.Dessin(), nullptr, 1);
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_TraceUnchangedClip)->Unit(benchmark::kMillisecond);

// The scale was applied again: the clip lists are rebuilt and every element's box tested against them.
void BM_TraceAfterClipChange(benchmark::State& state)
{
  Redraw redraw(kPlanUnitsPerPixel);
  if (!redraw.Drawn())
    state.SkipWithError("the pass drew nothing");
  for (auto _ : state)
    redraw.Base().TraceBDD(&redraw.Dessin());
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_TraceAfterClipChange)->Unit(benchmark::kMillisecond);

// The benchmark segments as the plan from far out shows them, drawn with QPainter on a view erased
// first, as the pass's frame is.
void BM_QPainterDrawLineFarOut(benchmark::State& state)
{
  const double shrink = static_cast<double>(kPlanUnitsPerPixel) / kFarUnitsPerPixel;
  std::vector<QLineF> lines;
  for (const Segment& s : Segments())
    lines.emplace_back(kWidth / 2.0 + (s.x0 - kWidth / 2.0) * shrink, kHeight / 2.0 + (s.y0 - kHeight / 2.0) * shrink,
                       kWidth / 2.0 + (s.x1 - kWidth / 2.0) * shrink, kHeight / 2.0 + (s.y1 - kHeight / 2.0) * shrink);
  DrawLinesOnErasedImage(state, lines);
}
BENCHMARK(BM_QPainterDrawLineFarOut)->Unit(benchmark::kMillisecond);

// From far out each frame starts on a white view, as a redraw erases it first.
void BM_TraceFarOut(benchmark::State& state)
{
  Redraw redraw(kFarUnitsPerPixel);
  platform::Port& port = *redraw.Dessin().GetCurrentCGContext();
  for (auto _ : state) {
    port.EraseRect({0, 0, kWidth, kHeight});
    redraw.Base().Trace(&redraw.Dessin(), nullptr, 1);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_TraceFarOut)->Unit(benchmark::kMillisecond);

// A person's large model seen whole: the site's segments drawn with QPainter on a view erased first,
// one drawLine a segment.
void BM_QPainterDrawLineSite(benchmark::State& state)
{
  std::vector<QLineF> lines;
  for (const Segment& s : SiteSegments())
    lines.emplace_back(s.x0, s.y0, s.x1, s.y1);
  DrawLinesOnErasedImage(state, lines);
}
BENCHMARK(BM_QPainterDrawLineSite)->Unit(benchmark::kMillisecond);

void BM_TraceSite(benchmark::State& state)
{
  Redraw redraw(kSiteUnitsPerPixel, SiteSegments(), kSiteUnitsPerPixel);
  if (!redraw.Drawn())
    state.SkipWithError("the pass drew nothing");
  platform::Port& port = *redraw.Dessin().GetCurrentCGContext();
  for (auto _ : state) {
    port.EraseRect({0, 0, kWidth, kHeight});
    redraw.Base().Trace(&redraw.Dessin(), nullptr, 1);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_TraceSite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
