// The element database: an undo snapshot against a raw copy of the record block, and the whole
// history replay when every replay resizes its record, at two sizes to show how it scales.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/Historique.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kSnapshotCount = 100'000;
constexpr std::uint32_t kHistoryPoints = 2;

// An element with a history whose every replay changes its size: it alternates between two payload
// lengths in front of its history.
class ResizingElem : public Element3D {
public:
  static constexpr std::uint32_t kShort = 16;
  static constexpr std::uint32_t kLong = 80;

  ResizingElem() { taille = tailleMax = sizeof(ResizingElem); }
  std::uint32_t GetType() const override { return 0x7301; }
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(ResizingElem) + payload);
  }
  std::int16_t ExecuteHistos() override
  {
    Historique* h = nullptr;
    if (GetHistorique(&h) != 0)
      return 0;
    const std::uint32_t history = std::uint32_t(h->GetTaille());
    const std::uint32_t next = payload == kShort ? kLong : kShort;
    if (sizeof(ResizingElem) + next + history > GetTailleMax())
      return -1;
    unsigned char* start = reinterpret_cast<unsigned char*>(this) + sizeof(ResizingElem);
    std::memmove(start + next, start + payload, history);
    payload = next;
    SetTaille(std::uint32_t(sizeof(ResizingElem)) + next + history);
    return 0;
  }

  std::uint32_t payload = kShort;
};

void Fill(BaseDD& base, std::uint32_t count, std::uint8_t undo)
{
  base.IBaseDD(nullptr, undo, 1);
  const std::uint32_t history = std::uint32_t(Historique::Taille(kHistoryPoints, 1));
  const std::uint32_t size = std::uint32_t(sizeof(ResizingElem)) + ResizingElem::kShort + history;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* e = new (base.GetNouveau(size)) ResizingElem;
    e->SetTaille(size);
    e->SetTailleMax(size);
    e->IElemBase(&base, nullptr);
    Historique* h = nullptr;
    e->GetNewHistorique(&h, 1, kHistoryPoints, 1);
    base.AjouterElement(e, 0, 0);
    base.Unlock();
  }
}

void BM_ReserveData(benchmark::State& state)
{
  BaseDD base;
  Fill(base, kSnapshotCount, 1);
  // An editing session: the ring is full, so each snapshot takes the place of the oldest.
  for (std::uint32_t i = 0; i < BaseDD::kUndoSlots; ++i)
    base.ReserveData();
  for (auto _ : state)
    benchmark::DoNotOptimize(base.ReserveData());
  state.SetBytesProcessed(state.iterations() * std::int64_t(base.GetTailleData()));
}
BENCHMARK(BM_ReserveData)->Unit(benchmark::kMillisecond);

// The same work done the plain way: a byte copy of the record block, kept in a ring of four.
// Argument 0: each copy into a new block, the oldest freed; argument 1: into the oldest block of
// the ring, already in memory, as the snapshots do (the floor under any snapshot).
void BM_MemcpyOfTheBlock(benchmark::State& state)
{
  const bool reuse = state.range(0) != 0;
  BaseDD base;
  Fill(base, kSnapshotCount, 1);
  const std::size_t size = base.GetTailleData();
  auto* source = reinterpret_cast<const unsigned char*>(base.GetElem(1));
  std::deque<std::unique_ptr<unsigned char[]>> ring;
  for (int i = 0; reuse && i < 4; ++i) {
    ring.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[size]));
    std::memset(ring.back().get(), 0, size);
  }
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> copy;
    if (ring.size() == 4) {
      copy = std::move(ring.back());
      ring.pop_back();
    }
    if (!reuse)
      copy.reset(new unsigned char[size]);
    std::memcpy(copy.get(), source, size);
    benchmark::DoNotOptimize(copy.get());
    ring.push_front(std::move(copy));
  }
  base.Unlock();
  state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}
BENCHMARK(BM_MemcpyOfTheBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExecuteAllHistorique(benchmark::State& state)
{
  BaseDD::OpenBuffer();
  {
    BaseDD base;
    Fill(base, std::uint32_t(state.range(0)), 0);
    for (auto _ : state)
      benchmark::DoNotOptimize(base.ExecuteAllHistorique(1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
  BaseDD::CloseBuffer();
}
BENCHMARK(BM_ExecuteAllHistorique)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
