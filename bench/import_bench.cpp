// Loading an older two-dimensional drawing into canonical records against a raw read of its bytes.
//
// The drawing holds 10^6 lines and 10^5 texts, generated here. Each iteration times LoadCanonic (the
// reported time) and, on the same file, a raw read of all its bytes with one fread: "over_raw_read" is
// the load time / the time to read into a buffer of the heap (which the allocator recycles from one
// iteration to the next), "over_fresh_read" the load time / the time to read into memory just mapped,
// so that the baseline pays the first touch of every page as the loader's new buffers do.
#include "exchange/import/Old2DMacLoader.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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
  double load = 0;
  double raw = 0;
  double fresh = 0;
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
    load += t;
    raw += Seconds([&] {
      std::vector<std::uint8_t> bytes(size);
      std::FILE* in = std::fopen(path.c_str(), "rb");
      std::size_t got = std::fread(bytes.data(), 1, size, in);
      std::fclose(in);
      benchmark::DoNotOptimize(got);
      benchmark::DoNotOptimize(bytes.data());
    });
    fresh += Seconds([&] {
      void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      std::FILE* in = std::fopen(path.c_str(), "rb");
      std::size_t got = std::fread(bytes, 1, size, in);
      std::fclose(in);
      benchmark::DoNotOptimize(got);
      munmap(bytes, size);
    });
  }
  state.counters["over_raw_read"] = load / raw;
  state.counters["over_fresh_read"] = load / fresh;
  state.counters["bytes"] = double(size);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_LoadCanonic)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
