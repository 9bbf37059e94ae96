// A full redraw of a plan of 100 000 segment elements by the database drawing pass into a 1920 x 1080
// image, against the same lines drawn straight with QPainter::drawLine: at 1 cm a pixel, where every
// segment shows (with and without the clip change that recomputes the inside-clip bits), and from far
// out, 1 m a pixel, where most segments fall into pixels other segments already inked.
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
#include <vector>

namespace {

using namespace linebench;

// Units of a pixel of the benchmark segments in the plan where they show: 1 cm (1 m = 100 000), so
// they are 20 cm to 2 m long in a floor of 15 m x 7 m.
constexpr std::int32_t kPlanUnitsPerPixel = 1000;
// From far out: the floor takes 15 x 7 pixels.
constexpr std::int32_t kFarUnitsPerPixel = 100000;

// The model point of a benchmark segment's device point in the plan where they show: the image's
// centre at the origin, y up.
XPoint3 ModelPoint(double x, double y)
{
  return XPoint3((x - kWidth / 2.0) * kPlanUnitsPerPixel, (kHeight / 2.0 - y) * kPlanUnitsPerPixel, 0.0);
}

// The benchmark segments as segment elements of a database, and a plan view of them at a scale,
// cut by the window clip.
class Redraw {
public:
  explicit Redraw(std::int32_t unitsPerPixel) : image_(platform::CreateOffscreenImage(kWidth, kHeight))
  {
    previous_ = RegisterDessinServices();
    base_.IBaseDD(nullptr, 1, 1);
    for (const Segment& s : Segments()) {
      XPoint3 a = ModelPoint(s.x0, s.y0);
      XPoint3 b = ModelPoint(s.x1, s.y1);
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

  // Whether the first segment's middle was painted: a pass that drew nothing would time nothing.
  bool Drawn() const
  {
    const Segment& s = Segments().front();
    return image_->PixelAt(static_cast<int>((s.x0 + s.x1) / 2), static_cast<int>((s.y0 + s.y1) / 2)) != 0xFFFFFF;
  }
  BaseDD& Base() { return base_; }
  TDessin& Dessin() { return dessin_; }

private:
  WindowClipServices clip_;
  DessinServices* previous_ = nullptr;
  std::unique_ptr<platform::OffscreenImage> image_;
  BaseDD base_;
  TDessin dessin_;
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
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 1.0));
  for (auto _ : state) {
    painter.fillRect(image.rect(), Qt::white);
    for (const QLineF& line : lines)
      painter.drawLine(line);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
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

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
