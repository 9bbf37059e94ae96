// Segment partition merges against the same merge done on sorted vectors of visible intervals.
#include "hiddenline/core/CoupSeg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t E = CoupSeg::E;
using Intervals = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A cut list of `inner` random positions (visible from the first to the second, and so on), ending with E.
std::vector<std::int32_t> RandomCuts(std::mt19937& rng, std::int32_t inner)
{
  // Drawing from 1 to E - 1 keeps E free to be the closing entry alone.
  std::uniform_int_distribution<std::int32_t> pos(1, E - 1);
  std::set<std::int32_t> s;
  // The set sorts the positions and drops repeats, so the loop counts distinct ones; inner must
  // not exceed E - 1 or it never ends.
  while (static_cast<std::int32_t>(s.size()) < inner)
    s.insert(pos(rng));
  std::vector<std::int32_t> c(s.begin(), s.end());
  c.push_back(E);
  return c;
}

Intervals ToIntervals(std::vector<std::int32_t> const& c)
{
  Intervals v;
  // With 8 inner cuts the list has 9 entries: four pairs, and the closing E stays unpaired. With
  // an odd count the last interval ends at E.
  for (std::size_t i = 0; i + 1 < c.size(); i += 2)
    v.emplace_back(c[i], c[i + 1]);
  return v;
}

// What is visible in both: the classic two-pointer intersection of sorted interval lists.
void Intersect(Intervals const& a, Intervals const& b, Intervals& out)
{
  // Clearing first means out must be neither a nor b.
  out.clear();
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::int32_t const lo = std::max(a[i].first, b[j].first);
    std::int32_t const hi = std::min(a[i].second, b[j].second);
    // Strict, so intervals that merely touch add no empty piece.
    if (lo < hi)
      out.emplace_back(lo, hi);
    // The interval that ends first can meet nothing further; on a tie b advances, and a's interval
    // is dropped on a later pass.
    if (a[i].second < b[j].second)
      ++i;
    else
      ++j;
  }
}

struct Inputs {
  std::vector<std::int32_t> a;
  std::vector<std::int32_t> b;
};

Inputs MakeInputs(std::int32_t cuts)
{
  // The fixed seed gives both benchmarks the same cuts for a given count.
  std::mt19937 rng(7);
  return {RandomCuts(rng, cuts), RandomCuts(rng, cuts)};
}

void BM_CoupSegAjouterPA(benchmark::State& state)
{
  Inputs const in = MakeInputs(static_cast<std::int32_t>(state.range(0)));
  CoupSegE a, b, work;
  a.InitTable(in.a.data(), static_cast<std::int32_t>(in.a.size()));
  b.InitTable(in.b.data(), static_cast<std::int32_t>(in.b.size()));
  for (auto _ : state) {
    // Restarting from a puts this copy in the timed work, like the assign in the vector version.
    work.Init(a);
    work.AjouterPA(b, kCA);
    benchmark::DoNotOptimize(work.GetNbCoupure());
  }
}

void BM_IntervalVectorIntersection(benchmark::State& state)
{
  Inputs const in = MakeInputs(static_cast<std::int32_t>(state.range(0)));
  Intervals const a = ToIntervals(in.a), b = ToIntervals(in.b);
  Intervals work, out;
  // An intersection has fewer pieces than both lists together, so neither buffer grows while
  // timed, even after the swaps.
  work.reserve(a.size() + b.size());
  out.reserve(a.size() + b.size());
  for (auto _ : state) {
    work.assign(a.begin(), a.end());
    Intersect(work, b, out);
    std::swap(work, out);
    benchmark::DoNotOptimize(work.size());
  }
}

} // namespace

BENCHMARK(BM_CoupSegAjouterPA)->Arg(8)->Arg(24)->Arg(48);
BENCHMARK(BM_IntervalVectorIntersection)->Arg(8)->Arg(24)->Arg(48);
