// Model segments through a plan view's 3-D clip and projection into a 1920 x 1080 image, against the
// same lines drawn straight with QPainter::drawLine: what the view's drawing costs per segment.
#include "drawing/TDessin.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/graphics/Port.h"
#include "platform/qt/GraphicsBackend.h"

#include "LineSegments.h"
#include "WindowClip.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace linebench;

BENCHMARK(BM_QPainterDrawLine)->Unit(benchmark::kMillisecond);

// A plan view showing model (x, -y) at device (x, y), one pixel a unit, cut by the window clip;
// every segment through DrawSeg, one path per pass as the database drawing pass draws.
void BM_ViewDrawSegPlan(benchmark::State& state)
{
  WindowClipServices services;
  auto image = platform::CreateOffscreenImage(kWidth, kHeight);
  TDessin dessin;
  ShowPlanPixels(dessin, image->GetPort());
  for (auto _ : state) {
    dessin.StartPath();
    for (const Segment& s : Segments())
      dessin.DrawSeg(XPoint3(s.x0, -s.y0, 0), XPoint3(s.x1, -s.y1, 0), 1);
    dessin.EndPath();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ViewDrawSegPlan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
