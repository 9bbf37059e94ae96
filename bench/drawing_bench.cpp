// Lines through the two-dimensional layer and the drawing device into a 1920 x 1080 image, against
// the same lines drawn straight with QPainter::drawLine: what the device chain costs per segment.
#include "drawing/TDessin2D.h"
#include "platform/graphics/Port.h"
#include "platform/qt/GraphicsBackend.h"

#include "LineSegments.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace linebench;

BENCHMARK(BM_QPainterDrawLine)->Unit(benchmark::kMillisecond);

// A drawing showing user (x, -y) at device (x, y): origin (960, -540) at one pixel a unit.
class Drawing {
public:
  Drawing() : image_(platform::CreateOffscreenImage(kWidth, kHeight))
  {
    dessin_.ITDessinDevice(nullptr, 0, 0);
    dessin_.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    XPoint2 origin(kWidth / 2.0, -kHeight / 2.0);
    dessin_.SetScale(&origin, 1, 1, 0);
    dessin_.SetCurrentCGContext(&image_->GetPort());
    dessin_.SelectPen(0, 0, 0x000000);
  }
  TDessin2D& Dessin() { return dessin_; }

private:
  std::unique_ptr<platform::OffscreenImage> image_;
  TDessin2D dessin_;
};

// Every segment in one path, stroked once: how a drawing pass draws a run of lines.
void BM_DessinLinesOnePath(benchmark::State& state)
{
  Drawing drawing;
  TDessin2D& d = drawing.Dessin();
  for (auto _ : state) {
    d.StartPath();
    for (const Segment& s : Segments()) {
      d.MoveTo2(s.x0, -s.y0, 1);
      d.LineTo2(s.x1, -s.y1);
    }
    d.EndPath();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DessinLinesOnePath)->Unit(benchmark::kMillisecond);

// One path and one stroke per segment: the worst case, each element drawing a single line.
void BM_DessinLinesStrokeEach(benchmark::State& state)
{
  Drawing drawing;
  TDessin2D& d = drawing.Dessin();
  for (auto _ : state) {
    for (const Segment& s : Segments()) {
      d.StartPath();
      d.MoveTo2(s.x0, -s.y0, 1);
      d.LineTo2(s.x1, -s.y1);
      d.EndPath();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DessinLinesStrokeEach)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
