// Projette of each projection kind over a batch of model points, beside the bare frame arithmetic
// of a parallel view, with the heap allocations counted per call.
#include "drawing/Projection.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<long long> gAllocations{0};

constexpr int kPoints = 4096;

std::vector<XPoint3> Points()
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
  std::vector<XPoint3> points(kPoints);
  for (XPoint3& p : points)
    p = XPoint3(coordinate(random), coordinate(random), coordinate(random));
  return points;
}

XPoint3 const kObserver(40000.0, -60000.0, 30000.0);
XPoint3 const kTarget(100.0, 200.0, 0.0);

void Run(benchmark::State& state, Projection const& projection)
{
  std::vector<XPoint3> const points = Points();
  long long const before = gAllocations.load();
  for (auto _ : state) {
    for (XPoint3 const& p : points)
      benchmark::DoNotOptimize(projection.Projette(p));
  }
  state.counters["allocs/call"] =
      double(gAllocations.load() - before) / (double(state.iterations()) * double(points.size()));
  state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}

void BM_Projette_Plan(benchmark::State& state)
{
  ProjZ plan;
  plan.Init(kTarget);
  Run(state, plan);
}

void BM_Projette_Parallel(benchmark::State& state)
{
  ProjectionAxo parallel;
  parallel.Init(kObserver, kTarget);
  Run(state, parallel);
}

void BM_Projette_Perspective(benchmark::State& state)
{
  ProjectionConique perspective;
  perspective.Init(kObserver, kTarget);
  Run(state, perspective);
}

void BM_Projette_None(benchmark::State& state)
{
  ProjRien none;
  Run(state, none);
}

// The limit for a parallel view: the move along the view vector folded into two dot products with
// precomputed unit axes, no virtual call.
void BM_Baseline_ParallelFrameArithmetic(benchmark::State& state)
{
  std::vector<XPoint3> const points = Points();
  XVecteur3 const n = kObserver - kTarget;
  XVecteur3 X = XVecteur3(0.0, 0.0, 1.0) ^ n;
  XVecteur3 Y = n ^ X;
  X = X / X.Norme();
  Y = Y / Y.Norme();
  for (auto _ : state) {
    for (XPoint3 const& p : points) {
      XVecteur3 const w = p - kTarget;
      benchmark::DoNotOptimize(XPoint2(w * X, w * Y));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}

}  // namespace

void* operator new(std::size_t size)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

// The replaced new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

BENCHMARK(BM_Projette_Plan);
BENCHMARK(BM_Projette_Parallel);
BENCHMARK(BM_Projette_Perspective);
BENCHMARK(BM_Projette_None);
BENCHMARK(BM_Baseline_ParallelFrameArithmetic);
