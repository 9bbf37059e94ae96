// Typed writes and reads of the binary file stream against stdio's fwrite/fread and a raw memory copy.
//
// Each benchmark times the stream (the reported time) and, in the same iteration, the two baselines on
// the same values: "over_stdio" is stream time / fwrite-or-fread time with one call per value, as the
// stream is used; "over_stdio_bulk" the same with one call for all the values; "over_memcpy" is stream
// time / the time to copy the same bytes in memory.
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Ten million values make each pass move 80 MB of doubles or 40 MB of 32-bit integers, so the cost
// of a single call shows up as a measurable total.
constexpr std::size_t kValues = 10'000'000;

std::filesystem::path BenchFile(const char* name)
{
  return std::filesystem::temp_directory_path() / name;
}

template <typename F>
double Seconds(F&& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Halving 3i + 1 gives 0.5, 2, 3.5 for doubles; the integer division truncates the same terms to
// 0, 2, 3. The largest term before halving is 29 999 998, which still fits a 32-bit integer.
template <typename T>
std::vector<T> Values()
{
  std::vector<T> values(kValues);
  for (std::size_t i = 0; i < kValues; ++i)
    values[i] = static_cast<T>(i * 3 + 1) / static_cast<T>(2);
  return values;
}

// Removal, creation, opening and closing all count in the stream's time, as they do in StdioWrite,
// so the two compare whole file writes.
template <typename T>
void StreamWrite(const std::filesystem::path& path, const std::vector<T>& values)
{
  std::filesystem::remove(path);
  TKuvFile f;
  f.Specify(path);
  f.CreateFile();
  f.OpenDataFork(platform::kWritePermission);
  std::int16_t code = 0;
  // Every result is ORed into one code, which goes to DoNotOptimize below so that the results
  // count as used.
  for (const T& v : values)
    code |= f.Write(&v);
  code |= f.CloseDataFork();
  benchmark::DoNotOptimize(code);
}

template <typename T>
void StdioWrite(const std::filesystem::path& path, const std::vector<T>& values)
{
  std::filesystem::remove(path);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  for (const T& v : values)
    std::fwrite(&v, sizeof v, 1, out);
  // fclose writes out what stdio still buffers, so it has to stay inside the timed call.
  std::fclose(out);
}

template <typename T>
void StdioWriteBulk(const std::filesystem::path& path, const std::vector<T>& values)
{
  std::filesystem::remove(path);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(values.data(), sizeof(T), values.size(), out);
  std::fclose(out);
}

// The vector must already have its full size: fread fills the existing elements and never grows
// it.
template <typename T>
void StdioReadBulk(const std::filesystem::path& path, std::vector<T>& values)
{
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::size_t got = std::fread(values.data(), sizeof(T), values.size(), in);
  std::fclose(in);
  benchmark::DoNotOptimize(got);
}

template <typename T>
void StreamRead(const std::filesystem::path& path, std::vector<T>& values)
{
  TKuvFile f;
  f.Specify(path);
  f.OpenDataFork(platform::kReadPermission);
  std::int16_t code = 0;
  for (T& v : values)
    code |= f.Read(&v);
  f.CloseDataFork();
  benchmark::DoNotOptimize(code);
}

template <typename T>
void StdioRead(const std::filesystem::path& path, std::vector<T>& values)
{
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::size_t got = 0;
  for (T& v : values)
    got += std::fread(&v, sizeof v, 1, in);
  std::fclose(in);
  benchmark::DoNotOptimize(got);
}

// The destination must hold at least as many elements as the source. ClobberMemory makes the
// compiler treat the copied bytes as observed, so the copy can't be dropped.
template <typename T>
double MemoryCopy(const std::vector<T>& from, std::vector<T>& to)
{
  return Seconds([&] {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(T));
    benchmark::ClobberMemory();
  });
}

// The times are sums over the same iterations, so their ratios need no division by the count: 3 s
// of stream against 2 s of stdio gives 1.5, and above 1 the stream is the slower. The benchmark's
// argument is the size of one value in bytes and must agree with the type it is instantiated for.
void Report(benchmark::State& state, double stream, double stdio, double bulk, double copy)
{
  state.counters["over_stdio"] = stream / stdio;
  state.counters["over_stdio_bulk"] = stream / bulk;
  state.counters["over_memcpy"] = stream / copy;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kValues * state.range(0)));
}

template <typename T>
void BM_StreamWrite(benchmark::State& state)
{
  const std::vector<T> values = Values<T>();
  std::vector<T> copy(kValues);
  const auto path = BenchFile("kuv_stream_bench.bin");
  const auto stdioPath = BenchFile("kuv_stream_bench_stdio.bin");
  double stream = 0, stdio = 0, bulk = 0, memory = 0;
  for (auto _ : state) {
    double s = Seconds([&] { StreamWrite(path, values); });
    stream += s;
    stdio += Seconds([&] { StdioWrite(stdioPath, values); });
    bulk += Seconds([&] { StdioWriteBulk(stdioPath, values); });
    memory += MemoryCopy(values, copy);
    // Only the stream's seconds are reported; the baselines run in the same iteration but stay out
    // of the benchmark's own time.
    state.SetIterationTime(s);
  }
  Report(state, stream, stdio, bulk, memory);
  std::filesystem::remove(path);
  std::filesystem::remove(stdioPath);
}

template <typename T>
void BM_StreamRead(benchmark::State& state)
{
  const std::vector<T> values = Values<T>();
  std::vector<T> read(kValues);
  const auto path = BenchFile("kuv_stream_bench_read.bin");
  // The input is written once by stdio as the values' bytes in memory, so the stream must read
  // that same layout for the comparison in the loop to hold.
  StdioWrite(path, values);
  double stream = 0, stdio = 0, bulk = 0, memory = 0;
  for (auto _ : state) {
    double s = Seconds([&] { StreamRead(path, read); });
    stream += s;
    // Compared outside the timed call, and before the baselines overwrite the buffer.
    if (read != values) {
      state.SkipWithError("the stream read back different values");
      // SkipWithError doesn't leave the loop by itself.
      break;
    }
    stdio += Seconds([&] { StdioRead(path, read); });
    bulk += Seconds([&] { StdioReadBulk(path, read); });
    memory += MemoryCopy(values, read);
    state.SetIterationTime(s);
  }
  Report(state, stream, stdio, bulk, memory);
  std::filesystem::remove(path);
}

}  // namespace

// UseManualTime makes the time set in the loop the reported one. The argument 8 is the size of a
// double, used for the bytes processed; the integer runs pass 4.
BENCHMARK(BM_StreamWrite<double>)->Name("StreamWrite/double")->Arg(8)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamWrite<std::int32_t>)->Name("StreamWrite/long")->Arg(4)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamRead<double>)->Name("StreamRead/double")->Arg(8)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamRead<std::int32_t>)->Name("StreamRead/long")->Arg(4)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
