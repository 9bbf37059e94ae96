// The segments the line benchmarks draw into a 1920 x 1080 image, the raw QPainter baseline that
// draws them, and the main of those benchmarks.
#pragma once

#include "drawing/TDessinDevice.h"
#include "platform/qt/GraphicsBackend.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace linebench {

inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;
inline constexpr int kSegments = 100000;

struct Segment {
  double x0, y0, x1, y1;  // device pixels
};

// 100 000 segments of shortest to longest pixels, of any direction, each starting at least margin
// pixels inside the image; the same ones for a given seed.
inline std::vector<Segment> RandomSegments(unsigned seed, double shortest, double longest, double margin)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> length(shortest, longest);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
  std::uniform_real_distribution<double> x(margin, kWidth - margin);
  std::uniform_real_distribution<double> y(margin, kHeight - margin);
  std::vector<Segment> list;
  for (int i = 0; i < kSegments; ++i) {
    const double l = length(random);
    const double a = angle(random);
    const double x0 = x(random);
    const double y0 = y(random);
    list.push_back({x0, y0, x0 + l * std::cos(a), y0 + l * std::sin(a)});
  }
  return list;
}

// The same 100 000 segments of 20 to 200 pixels, wholly inside the image, for every benchmark.
inline const std::vector<Segment>& Segments()
{
  static const std::vector<Segment> segments = RandomSegments(13, 20.0, 200.0, 200.0);
  return segments;
}

inline void BM_QPainterDrawLine(benchmark::State& state)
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

// Raw QPainter as a redraw's frame is drawn: the image filled white at every frame, then the lines
// drawn one drawLine each.
inline void DrawLinesOnErasedImage(benchmark::State& state, const std::vector<QLineF>& lines)
{
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 1.0));
  for (auto _ : state) {
    painter.fillRect(image.rect(), Qt::white);
    for (const QLineF& line : lines)
      painter.drawLine(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

// Runs the registered benchmarks on the offscreen Qt backend with the drawing system started.
inline int RunWithQt(int argc, char** argv)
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

}  // namespace linebench
