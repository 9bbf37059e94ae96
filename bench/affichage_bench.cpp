// The display page's work over a large database: switching a kind's display state and recounting
// every kind, against a plain walk of the same records reading each element's type and flag word,
// at 10^5 and 10^6 elements to show how it scales.
#include "database/AffichageBDD.h"
#include "database/BaseDD.h"
#include "database/Element3D.h"

#include "WarmWalk.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

namespace {

// An element of a given type code; the types cycle through the page's rows and one kind it omits.
class TypedElem : public Element3D {
public:
  TypedElem() { taille = tailleMax = sizeof(TypedElem); }
  std::uint32_t GetType() const override { return type; }
  std::uint32_t type = 0;
};

constexpr std::uint32_t kTypes[] = {1, 6, 2, 3, 10, 0x1000000D, 0x2000000B, 0x1000010B, 0x10C, 0x1000020C,
                                    5, 7, 0x10000004, 0x20000011, 0x99};

void Fill(BaseDD& base, std::uint32_t count)
{
  base.IBaseDD(nullptr, 0, 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* e = new (base.GetNouveau(sizeof(TypedElem))) TypedElem;
    e->type = kTypes[i % std::size(kTypes)];
    e->IElemBase(&base, nullptr);
    base.AjouterElement(e, 0, 0);
    base.Unlock();
  }
}

void BM_UpdateFlagAffichage(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  std::int32_t s = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UpdateFlagAffichageBDD(&base, 0x2000000B, s));
    s = s % 3 + 1;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateFlagAffichage)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

void BM_CompterAffichage(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  for (auto _ : state)
    benchmark::DoNotOptimize(CompterAffichageBDD(&base));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompterAffichage)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The floor: the same records walked by identifier, reading the type and the flag word.
void BM_PlainWalk(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      ElemBase* e = base.GetElem(id);
      sum += e->GetType() ^ e->GetFlag();
    }
    base.Unlock();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWalk)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
