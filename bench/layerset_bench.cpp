// The layer-set file of 5 000 layers written and read back, against a raw write and read of the
// same bytes through the same file calls.
#include "database/Calque.h"
#include "database/LayerSetFile.h"
#include "platform/system/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint32_t kLayers = 5000;

struct Fixture {
  Fixture()
  {
    layers.IListe('CAL1', nullptr, 0);
    for (std::uint32_t i = 1; i <= kLayers; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Layer %u of the plan", i);
      const std::uint32_t id = layers.AddECalque(name);
      static_cast<ECalque*>(layers.GetElement(id))->SetState(std::int16_t(i % 3 + 1));
      layers.Unlock();
    }
    file = std::filesystem::temp_directory_path() / "kuv-layerset-bench.txt";
  }
  ~Fixture() { std::filesystem::remove(file); }
  LCalque layers;
  std::filesystem::path file;
};

void BM_LayerSetWriteRead(benchmark::State& state)
{
  Fixture f;
  for (auto _ : state) {
    WriteLayerSetFile(f.file, f.layers);
    LayerSetReadResult r;
    ReadLayerSetFile(f.file, f.layers, false, &r);
    benchmark::DoNotOptimize(r.layersRead);
  }
}
BENCHMARK(BM_LayerSetWriteRead)->Unit(benchmark::kMillisecond);

// The floor: the same bytes written through a temporary file and read back whole.
void BM_RawWriteRead(benchmark::State& state)
{
  Fixture f;
  const std::string bytes = FormatLayerSetFile(f.layers, "Mon Dec 14 17:00:00 2026 ");
  for (auto _ : state) {
    platform::ReplaceFileContents(f.file, bytes);
    platform::TFile input;
    input.Specify(f.file);
    input.OpenDataFork(platform::kReadPermission);
    std::string back(bytes.size(), '\0');
    std::int32_t count = std::int32_t(back.size());
    input.ReadData(back.data(), count);
    input.CloseFile();
    benchmark::DoNotOptimize(back.data());
  }
}
BENCHMARK(BM_RawWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
