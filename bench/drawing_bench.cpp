// Lines through the two-dimensional layer and the drawing device into a 1920 x 1080 image, against
// the same lines drawn straight with QPainter::drawLine: what the device chain costs per segment.
#include "drawing/TDessin2D.h"
#include "platform/graphics/Port.h"
#include "platform/qt/GraphicsBackend.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSegments = 100000;

struct Segment {
  double x0, y0, x1, y1;  // device pixels
};

// The same 100 000 segments of 20 to 200 pixels, wholly inside the image, for every benchmark.
const std::vector<Segment>& Segments()
{
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(13);
    std::uniform_real_distribution<double> length(20.0, 200.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    std::uniform_real_distribution<double> x(200.0, kWidth - 200.0);
    std::uniform_real_distribution<double> y(200.0, kHeight - 200.0);
    std::vector<Segment> list;
    for (int i = 0; i < kSegments; ++i) {
      const double l = length(random);
      const double a = angle(random);
      const double x0 = x(random);
      const double y0 = y(random);
      list.push_back({x0, y0, x0 + l * std::cos(a), y0 + l * std::sin(a)});
    }
    return list;
  }();
  return segments;
}

void BM_QPainterDrawLine(benchmark::State& state)
{
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 1.0));
  for (auto _ : state) {
    for (const Segment& s : Segments())
      painter.drawLine(QLineF(s.x0, s.y0, s.x1, s.y1));
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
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
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  TDessinDevice::InitDessinSystem();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TDessinDevice::ReleaseDessinSystem();
  return 0;
}
