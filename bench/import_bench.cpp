// Loading an older two-dimensional drawing into canonical records against a raw read of its bytes.
//
// The drawing holds 10^6 lines and 10^5 texts, generated here. Each iteration times LoadCanonic (the
// reported time) and, on the same file, two raw reads of all its bytes with one fread each:
// - "over_read_new": into a buffer allocated for it, as a program that reads a file does (the
//   allocator maps a block this large afresh each time, so the read pays the first touch of its pages
//   as the loader's new buffers do);
// - "over_read_warm": into a buffer touched before the first iteration, the read alone.
// The first iteration is also reported apart ("first_*_ms", "later_*_ms", "later_over_read_new"): on
// a machine that hands a process fresh memory slowly the first touch of each page costs far more than
// the work done in it, and the first iteration pays it for every byte the loader makes.
// "least_over_read_warm" is the least any loader of these records can take against the warm read: the
// read itself, then as many bytes as the canonical records and their points hold filled once in
// memory already touched. Those records are six times the file (points of three doubles, texts in a
// fixed field), so filling them alone outweighs reading the file.
#include "exchange/import/Old2DMacLoader.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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
  double load = 0;
  double readNew = 0;
  double firstLoad = 0;
  double firstReadNew = 0;
  double readWarm = 0;
  double fill = 0;
  std::vector<std::uint8_t> warm(size, 1);
  std::vector<std::uint8_t> records;
  std::uint32_t points = 0;
  const auto read = [&](std::uint8_t* bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(bytes, 1, size, in);
    std::fclose(in);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(bytes);
  };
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
      points = loader.GetNbPtTotal();
      file.CloseDataFork();
    });
    if (records.empty())
      records.assign(std::size_t(kLines) * gCanSize[kCanLine] + std::size_t(kTexts) * gCanSize[kCanText] +
                         std::size_t(points) * gPtSize[kDataKindDouble],
                     1);
    state.SetIterationTime(t);
    load += t;
    const double r = Seconds([&] {
      std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
      read(bytes.get());
    });
    readNew += r;
    if (firstLoad == 0) {
      firstLoad = t;
      firstReadNew = r;
    }
    readWarm += Seconds([&] { read(warm.data()); });
    fill += Seconds([&] {
      std::memset(records.data(), int(fill > 0), records.size());
      benchmark::DoNotOptimize(records.data());
    });
  }
  const double n = double(state.iterations());
  state.counters["over_read_new"] = load / readNew;
  state.counters["over_read_warm"] = load / readWarm;
  state.counters["least_over_read_warm"] = (readWarm + fill) / readWarm;
  state.counters["read_new_ms"] = readNew * 1e3 / n;
  state.counters["first_load_ms"] = firstLoad * 1e3;
  state.counters["first_read_new_ms"] = firstReadNew * 1e3;
  if (n > 1) {
    state.counters["later_load_ms"] = (load - firstLoad) * 1e3 / (n - 1);
    state.counters["later_read_new_ms"] = (readNew - firstReadNew) * 1e3 / (n - 1);
    state.counters["later_over_read_new"] = (load - firstLoad) / (readNew - firstReadNew);
  }
  state.counters["read_warm_ms"] = readWarm * 1e3 / n;
  state.counters["fill_ms"] = fill * 1e3 / n;
  state.counters["record_bytes"] = double(records.size());
  state.counters["bytes"] = double(size);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_LoadCanonic)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
