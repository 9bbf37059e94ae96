// Record lists against a plain std::vector of the same records: appending, access by ID, compaction.
#include "foundation/Liste.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Every benchmark runs over this many records and counts it as the items of one iteration. The
// compaction rates are therefore per record before compaction, not per survivor.
constexpr std::uint32_t kCount = 1'000'000;

// A small live record: the header and one value; a negative value marks it deleted.
class SmallRecord : public ElemListe {
public:
  explicit SmallRecord(std::int32_t value) : fValue(value) { taille = tailleMax = sizeof(SmallRecord); }
  // The value doubles as the deletion mark. The fill functions store 0 to kCount - 1, so a fresh
  // record is live until its value is set to -1.
  bool EstEffacable() override { return fValue < 0; }
  std::int32_t fValue;
};

void FillListe(Liste& list, std::uint32_t count)
{
  list.IListe('BNCH', nullptr, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The record is built in place in the storage GetNouveau returns, and only then does
    // AjouterNouveau, which takes no argument, add it. Value i ends up under ID i + 1.
    new (list.GetNouveau(sizeof(SmallRecord))) SmallRecord(std::int32_t(i));
    list.AjouterNouveau();
  }
}

void FillVector(std::vector<SmallRecord>& records, std::uint32_t count)
{
  for (std::uint32_t i = 0; i < count; ++i) {
    records.emplace_back(std::int32_t(i));
    // IDs start at 1, as in the list: the record at index 0 gets ID 1.
    records.back().SetID(i + 1);
  }
}

// Every other record deleted.
void MarkHalfDeleted(Liste& list)
{
  // Marks IDs 2, 4, 6 and so on, 500,000 of the 1,000,000 records. They stay in the list until
  // Compacter runs.
  for (std::uint32_t id = 2; id <= list.GetNbElem(); id += 2)
    static_cast<SmallRecord*>(list.GetElement(id))->fValue = -1;
  list.Unlock();
}

void BM_ListeAppend(benchmark::State& state)
{
  for (auto _ : state) {
    Liste list;
    FillListe(list, kCount);
    benchmark::DoNotOptimize(list.GetTailleData());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ListeAppend)->Unit(benchmark::kMillisecond);

void BM_VectorAppend(benchmark::State& state)
{
  for (auto _ : state) {
    // Nothing is reserved, so the time includes the reallocations as the vector grows.
    std::vector<SmallRecord> records;
    FillVector(records, kCount);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMillisecond);

// Each access is bracketed the way callers do it: GetElement, use, Unlock.
void BM_ListeGetElement(benchmark::State& state)
{
  Liste list;
  FillListe(list, kCount);
  for (auto _ : state) {
    // The values add up to 499,999,500,000, which a 32-bit sum could not hold.
    std::int64_t sum = 0;
    for (std::uint32_t id = 1; id <= kCount; ++id) {
      sum += static_cast<SmallRecord*>(list.GetElement(id))->fValue;
      list.Unlock();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ListeGetElement)->Unit(benchmark::kMillisecond);

// A walk that holds every record and unlocks once at the end.
void BM_ListeGetElementFast(benchmark::State& state)
{
  Liste list;
  FillListe(list, kCount);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::uint32_t id = 1; id <= kCount; ++id)
      sum += static_cast<SmallRecord*>(list.GetElementFast(id))->fValue;
    list.Unlock();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ListeGetElementFast)->Unit(benchmark::kMillisecond);

void BM_VectorIndex(benchmark::State& state)
{
  std::vector<SmallRecord> records;
  FillVector(records, kCount);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::uint32_t id = 1; id <= kCount; ++id)
      sum += records[id - 1].fValue;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VectorIndex)->Unit(benchmark::kMillisecond);

void BM_ListeCompacter(benchmark::State& state)
{
  for (auto _ : state) {
    // Compaction uses up the deleted records, so each iteration needs a newly filled and marked
    // list, built off the clock.
    state.PauseTiming();
    Liste list;
    FillListe(list, kCount);
    MarkHalfDeleted(list);
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.Compacter());
    state.PauseTiming();
    // Emptied while the timer is stopped, so that releasing the survivors is not counted as
    // compaction.
    list.Vider();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ListeCompacter)->Unit(benchmark::kMillisecond);

// The same work on a vector: drop the deleted records, then renumber the survivors' IDs through an
// old-to-new map, as the list's compaction does.
void BM_VectorCompact(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SmallRecord> records;
    FillVector(records, kCount);
    // Odd indexes hold the even IDs, so the same records are deleted as in MarkHalfDeleted.
    for (std::uint32_t i = 1; i < kCount; i += 2)
      records[i].fValue = -1;
    state.ResumeTiming();
    // Indexed by old ID, hence the extra slot: IDs run from 1 to kCount and slot 0 is unused. An
    // entry left at 0 belongs to a deleted record.
    std::vector<std::uint32_t> renumbering(kCount + 1, 0);
    std::uint32_t kept = 0;
    for (SmallRecord& record : records)
      if (!record.EstEffacable())
        renumbering[record.GetID()] = ++kept;
    // The survivors keep their order and old IDs here, so the new IDs match their positions: old
    // IDs 1, 3, 5 become 1, 2, 3 at indexes 0, 1, 2.
    std::erase_if(records, [](SmallRecord& record) { return record.EstEffacable(); });
    for (SmallRecord& record : records)
      record.SetID(renumbering[record.GetID()]);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VectorCompact)->Unit(benchmark::kMillisecond);

}  // namespace
