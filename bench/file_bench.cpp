// Saving and opening a document of 100 000 elements with histories, against a raw write and read of
// the same bytes.
//
// Each iteration saves the base, opens the file into a new base (the reported time), then writes the
// file's bytes with one fwrite and reads them back with one fread; "over_raw" is the first time over
// the second.
#include "database/BaseDD.h"
#include "database/Groupe.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kElements = 100'000;

template <typename F>
double Seconds(F&& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Groups, each with a history of two constrained points and three parameters.
void Fill(BaseDD& base)
{
  const std::uint32_t room = sizeof(Groupe) + std::uint32_t(Historique::Taille(2, 3));
  // Room for every record at once, so that making the base is not what takes the time.
  base.GetNouveau(Liste::Footprint(room) * kElements);
  base.Unlock();
  for (std::uint32_t i = 0; i < kElements; ++i) {
    auto* g = new (base.GetNouveau(room)) Groupe;
    g->SetBase(&base);
    g->SetTailleMax(room);
    g->FlagON(elemflag::kNew);
    Historique* h = nullptr;
    g->GetNewHistorique(&h, 2001, 2, 3);
    for (std::uint32_t p = 1; p <= 3; ++p)
      h->SetParam(double(i + p), p);
    base.AjouterElement(g, 0, 0);
    base.Unlock();
  }
}

void BM_SaveOpen(benchmark::State& state)
{
  const auto path = std::filesystem::temp_directory_path() / "kuv_file_bench.kf01";
  const auto rawPath = std::filesystem::temp_directory_path() / "kuv_file_bench.raw";
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  Fill(base);
  double kuv = 0, raw = 0;
  std::vector<char> bytes;
  for (auto _ : state) {
    kuv += Seconds([&] {
      std::filesystem::remove(path);
      TKuvFile out('KF01', 'KUV1');
      out.Specify(path);
      out.CreateFile();
      out.OpenDataFork(platform::kWritePermission);
      WriteKuVDocument(&base, &out, false);
      out.CloseFile();
      BaseDD opened;
      opened.IBaseDD(nullptr, 0, 1);
      TKuvFile in('KF01', 'KUV1');
      in.Specify(path);
      in.OpenDataFork(platform::kReadPermission);
      if (ReadKuVDocument(&opened, &in, nullptr) != 0 || opened.GetNbElem() != kElements)
        state.SkipWithError("the document did not open whole");
      in.CloseFile();
    });
    bytes.resize(std::filesystem::file_size(path));
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
    raw += Seconds([&] {
      std::FILE* f = std::fopen(rawPath.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      std::vector<char> back(bytes.size());
      f = std::fopen(rawPath.c_str(), "rb");
      benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), f));
      std::fclose(f);
    });
  }
  state.counters["over_raw"] = kuv / raw;
  state.counters["bytes"] = double(bytes.size());
  std::filesystem::remove(path);
  std::filesystem::remove(rawPath);
}
BENCHMARK(BM_SaveOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
