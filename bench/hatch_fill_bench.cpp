// Filling a closed outline of 1 000 vertices with 1 000 and 10 000 hatch lines and with 10^4 and 10^5
// pattern cells into a counting visitor, through the brute-force clipper of the element tests (the
// engine registers its own later), against the same lines cut by that clipper alone.
#include "../tests/elements/ContourEngineDouble.h"
#include "database/BaseDD.h"
#include "drawing/ProcAction.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/StyleHachure.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kVertices = 1000;
constexpr double kRadius = 1000000.0;

// A star-shaped (so concave) closed polygon of the plane z = 0.
std::vector<XPoint3> Polygone()
{
  std::mt19937 rng(1000);
  std::uniform_real_distribution<double> radius(0.6 * kRadius, kRadius);
  std::vector<XPoint3> points;
  for (std::uint32_t i = 0; i < kVertices; ++i) {
    const double a = 2 * M_PI * i / kVertices;
    const double r = radius(rng);
    points.push_back(XPoint3(r * std::cos(a), r * std::sin(a), 0));
  }
  return points;
}

class Compteur : public ProcAction {
public:
  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override
  {
    ++segments;
    return 0;
  }
  std::uint64_t segments = 0;
};

// A database holding the outline, filled with a style of the given values.
struct Scene {
  contourtest::MoteurContour engine;
  BaseDD base;
  std::uint32_t id = 0;

  explicit Scene(ValeursHachure const& style)
  {
    RegisterStyleLists();
    base.IBaseDD(nullptr, 0, 0);
    auto* styles = static_cast<SHachureListe*>(base.GetListeHachure());
    const std::uint32_t brush = styles->AddStyleHachure(0, "Bench", style);
    const std::vector<XPoint3> poly = Polygone();
    const auto size = std::uint32_t(sizeof(Contour) + 4 + 24 * poly.size());
    auto* c = new (base.GetNouveau(size)) Contour;
    c->SetTaille(size);
    c->SetTailleMax(size);
    c->IElemBase(&base, nullptr);
    c->FlagON(Contour::kFerme | ContourTrace::kRempli);
    c->SetBrosse(brush);
    c->AddNewType(SousElContour::kPoints, std::int16_t(poly.size()));
    for (XPoint3 const& p : poly)
      c->AddPt(&p);
    base.AjouterElement(c, 0, 0);
    id = base.GetNbElem();
    base.Unlock();
  }
  Contour* Get() { return static_cast<Contour*>(base.GetElem(id)); }
};

// The box of the outline is 2 R wide: a diagonal of 2 R √2 across which the lines are spaced.
double StepFor(std::int64_t lines)
{
  return 2 * kRadius * std::sqrt(2.0) / double(lines);
}

// Explores the outline's fill of the given style into a counting visitor on every iteration.
void Remplir(benchmark::State& state, ValeursHachure const& style, bool motif)
{
  Scene scene(style);
  Contour* c = scene.Get();
  std::uint64_t sent = 0;
  for (auto _ : state) {
    Compteur count;
    if (motif)
      c->DoExplosionPatVec(count);
    else
      c->DoExplosionHachure(count);
    sent = count.segments;
  }
  scene.base.Unlock();
  state.counters["segments"] = double(sent);
}

void BM_HatchLines(benchmark::State& state)
{
  ValeursHachure style;
  style.kind = StyleHachure::kHachure;
  style.angle = 0.3;
  style.step = StepFor(state.range(0));
  Remplir(state, style, false);
}
BENCHMARK(BM_HatchLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PatternCells(benchmark::State& state)
{
  ValeursHachure style;
  style.kind = StyleHachure::kMotifVecteur;
  style.angle = 0.3;
  // The enlarged box holds about (2 R √2)² / w² cells.
  const double w = 2 * kRadius * std::sqrt(2.0) / std::sqrt(double(state.range(0)));
  style.values[0] = style.values[1] = w;
  const XPoint2 segments[4] = {{0.1 * w, 0.2 * w}, {0.9 * w, 0.7 * w}, {0.5 * w, 0}, {0.5 * w, w}};
  style.nbSegments = 2;
  style.points = segments;
  Remplir(state, style, true);
}
BENCHMARK(BM_PatternCells)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the same number of parallel lines across the outline cut by the clipper alone.
void BM_ClipperAlone(benchmark::State& state)
{
  const std::vector<XPoint3> poly = Polygone();
  contourtest::ClipExact clip(poly, XVecteur3(0, 0, 1), XVecteur3(0, 1, 0));
  const std::int64_t lines = state.range(0);
  std::vector<XPoint3> pieces;
  std::uint64_t sent = 0;
  for (auto _ : state) {
    sent = 0;
    for (std::int64_t k = 0; k < lines; ++k) {
      const double y = -kRadius * std::sqrt(2.0) + StepFor(lines) * double(k);
      clip.Couper(XPoint3(-2 * kRadius, y, 0), XPoint3(2 * kRadius, y, 0), pieces);
      sent += pieces.size() / 2;
    }
  }
  state.counters["segments"] = double(sent);
}
BENCHMARK(BM_ClipperAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
