// Loading an older two-dimensional drawing into canonical records against a raw read of its bytes.
//
// The drawing holds 10^6 lines and 10^5 texts, generated here. Each round times LoadCanonic and, on
// the same file, one raw read of all its bytes with one fread into a buffer allocated for it, as a
// program that reads a file does. Both sides are the least of their rounds, so that the first
// round's page faults, paid once by whichever side comes first, set neither: "over_raw" is the
// loader's least over the read's least.
#include "exchange/import/Old2DMacLoader.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kTexts = 100'000;

void Put16(std::vector<std::uint8_t>& b, int v)
{
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
  b.push_back(std::uint8_t(v & 0xFF));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
  Put16(b, int(v >> 16));
  Put16(b, int(v & 0xFFFF));
}

std::filesystem::path MakeDrawing()
{
  std::vector<std::uint8_t> records;
  records.reserve(std::size_t(kLines) * 14 + std::size_t(kTexts) * 52);
  for (int i = 0; i < kLines; ++i) {
    records.insert(records.end(), {1, 0, 0, 14, 0, std::uint8_t(i % 8)});
    for (int v : {i % 1000, i % 777, (i + 5) % 1000, (i + 9) % 777})
      Put16(records, v);
    if (i % 10 == 0) {
      records.insert(records.end(), {3, 0, 0, 52, 0, 1});
      for (int v : {0, 0, 0, 0, i % 500, i % 300, 900, 0, 12, 0, 15, 0, 0})
        Put16(records, v);
      const char text[20] = "Room 101, level two";
      records.insert(records.end(), text, text + 20);
    }
  }
  std::vector<std::uint8_t> file;
  Put32(file, 4);
  Put32(file, std::uint32_t(records.size()));
  file.insert(file.end(), records.begin(), records.end());
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kuv_import_bench_2d";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return path;
}

template <typename F>
double Seconds(F&& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadCanonic(benchmark::State& state)
{
  const std::filesystem::path path = MakeDrawing();
  const std::size_t size = std::filesystem::file_size(path);
  std::vector<double> loads, reads;
  for (auto _ : state) {
    double t = Seconds([&] {
      TKuvFile file;
      file.Specify(path);
      file.OpenDataFork(platform::kReadPermission);
      Old2DMacLoader loader;
      loader.IOld2DMacLoader(&file);
      std::int16_t code = loader.ReadInfo();
      code |= loader.LoadCanonic(nullptr);
      benchmark::DoNotOptimize(code);
      file.CloseDataFork();
    });
    state.SetIterationTime(t);
    loads.push_back(t);
    reads.push_back(Seconds([&] {
      std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
      std::FILE* in = std::fopen(path.c_str(), "rb");
      std::size_t got = std::fread(bytes.get(), 1, size, in);
      std::fclose(in);
      benchmark::DoNotOptimize(got);
      benchmark::DoNotOptimize(bytes.get());
    }));
  }
  const double load = *std::min_element(loads.begin(), loads.end());
  const double read = *std::min_element(reads.begin(), reads.end());
  state.counters["over_raw"] = load / read;
  state.counters["least_load_ms"] = load * 1e3;
  state.counters["least_read_ms"] = read * 1e3;
  state.counters["bytes"] = double(size);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_LoadCanonic)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
