// A full redraw of 100 000 elements, each drawing one segment, by the database drawing pass in a plan
// view into a 1920 x 1080 image, against the same lines drawn straight with QPainter::drawLine: what
// the pass costs per element, with and without the clip change that recomputes the inside-clip bits.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "drawing/TDessin.h"
#include "platform/graphics/Port.h"

#include "LineSegments.h"
#include "WindowClip.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <new>

namespace {

using namespace linebench;

BENCHMARK(BM_QPainterDrawLine)->Unit(benchmark::kMillisecond);

// An element kind of this benchmark: one model segment, drawn in one stroke.
class SegmentElem : public Element3D {
public:
  SegmentElem() { taille = tailleMax = sizeof(SegmentElem); }
  std::uint32_t GetType() const override { return 0x7E01; }
  std::int16_t CalculEncombrement() const override
  {
    const XPoint3 lo(std::min(a.x, b.x), std::min(a.y, b.y), 0);
    const XPoint3 hi(std::max(a.x, b.x), std::max(a.y, b.y), 0);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  void Trace(TDessin* d) override
  {
    d->StartPath();
    d->DrawSeg(a, b, 1);
    d->EndPath();
  }

  XPoint3 a;
  XPoint3 b;
};

// The benchmark segments as elements of a database, and a plan view showing model (x, -y) at device
// (x, y), one pixel a unit, cut by the window clip.
class Redraw {
public:
  Redraw() : image_(platform::CreateOffscreenImage(kWidth, kHeight))
  {
    base_.IBaseDD(nullptr, 0, 0);
    for (const Segment& s : Segments()) {
      auto* e = new (base_.GetNouveau(sizeof(SegmentElem))) SegmentElem;
      e->IElemBase(&base_, nullptr);
      e->a = XPoint3(s.x0, -s.y0, 0);
      e->b = XPoint3(s.x1, -s.y1, 0);
      base_.AjouterElement(e, 0, 0);
      base_.Unlock();
    }
    ShowPlanPixels(dessin_, image_->GetPort());
    // The first pass after the view was set computes every element's inside-clip bit.
    base_.Trace(&dessin_, nullptr, 1);
  }
  // Whether the first segment's middle was painted: a pass that drew nothing would time nothing.
  bool Drawn() const
  {
    const Segment& s = Segments().front();
    return image_->PixelAt(static_cast<int>((s.x0 + s.x1) / 2), static_cast<int>((s.y0 + s.y1) / 2)) == 0;
  }
  BaseDD& Base() { return base_; }
  TDessin& Dessin() { return dessin_; }

private:
  WindowClipServices clip_;
  std::unique_ptr<platform::OffscreenImage> image_;
  BaseDD base_;
  TDessin dessin_;
};

void BM_TraceUnchangedClip(benchmark::State& state)
{
  Redraw redraw;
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
  Redraw redraw;
  if (!redraw.Drawn())
    state.SkipWithError("the pass drew nothing");
  for (auto _ : state)
    redraw.Base().TraceBDD(&redraw.Dessin());
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_TraceAfterClipChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
