// Selection by criteria and the edit-all apply step over a large database, against a plain walk of
// the same records reading each flag word, at 10^5 and 10^6 elements to show how they scale. Every
// run walks its records once before timing, so each measures a database already in memory.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/ViewParams.h"
#include "elements/EditAllP.h"
#include "elements/SelectionCriteres.h"

#include "WarmWalk.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

namespace {

// A plain element with a colour; every other one is selected.
class Plain : public Element3D {
public:
  Plain() { taille = tailleMax = sizeof(Plain); }
  std::uint32_t GetType() const override { return 0x7101; }
};

void Fill(BaseDD& base, std::uint32_t count)
{
  base.IBaseDD(nullptr, 0, 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* e = new (base.GetNouveau(sizeof(Plain))) Plain;
    e->IElemBase(&base, nullptr);
    e->SetCouleur(i % 16);
    e->SetFlag(elemflag::kSelected, i % 2 == 0);
    base.AjouterElement(e, 0, 0);
    base.Unlock();
  }
}

void BM_SelectionnerParCriteres(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  SelectParam criteria;
  criteria.fByColour = 1;
  criteria.fColour.Set(3);
  for (auto _ : state)
    benchmark::DoNotOptimize(SelectionnerParCriteres(base, criteria, CritereMode::kSeulement, nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectionnerParCriteres)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The apply step alone (SetElem and SetProthese on every selected element), without the undo
// snapshot that the confirmed dialog takes once.
void BM_EditAllApply(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  EditAllP p;
  p.fChangeColour = 1;
  p.fChangeReference = 1;
  p.fReference.Set(12);
  std::uint32_t colour = 0;
  for (auto _ : state) {
    p.fColour.Set(++colour % 16);
    const std::uint32_t count = base.GetNbElem();
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = base.GetElem(id);
      if (e->Is(elemflag::kPickableSelected)) {
        p.SetElem(e);
        p.SetProthese(e);
      }
    }
    base.Unlock();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditAllApply)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The floor: the same records walked by identifier, reading each flag word.
void BM_PlainWalk(benchmark::State& state)
{
  BaseDD base;
  Fill(base, std::uint32_t(state.range(0)));
  benchwalk::Warm(base);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      sum += base.GetElem(id)->GetFlag();
    base.Unlock();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWalk)->Arg(100'000)->Arg(1'000'000)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
