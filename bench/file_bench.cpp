// Saving and opening a document of 100 000 elements as a building holds them (walls, each with an
// opening, and segments), against a raw write and read of the same bytes.
//
// Each round saves the base and opens the file into a new base, then writes the file's bytes with
// one fwrite and reads them back with one fread. Both sides are taken as the least of their rounds,
// so that neither a cold page cache nor a busy moment of the machine sets the ratio; "over_raw" is
// the document's least over the raw least.
#include "database/BaseDD.h"
#include "database/KuvDocFile.h"
#include "elements/ElementKinds.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Segment3.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace {

// A third of the elements are walls, a third their openings, a third segments.
constexpr std::uint32_t kWalls = 33'334;
constexpr std::uint32_t kElements = 3 * kWalls;
constexpr int kRounds = 5;
// 1 m in model units.
constexpr double kM = 100'000.0;

template <typename F>
double Seconds(F&& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class K>
K* Reserve(BaseDD& base)
{
  base.Unlock();
  return new (base.GetNouveau(sizeof(K))) K;
}

// The corners of a box from (x0, y0, z0) to (x1, y1, z1), bottom then top, counter-clockwise.
void Corners(double x0, double y0, double z0, double x1, double y1, double z1, XPoint3* bottom, XPoint3* top)
{
  const double xs[4] = {x0, x1, x1, x0};
  const double ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) {
    bottom[i] = XPoint3(xs[i], ys[i], z0);
    top[i] = XPoint3(xs[i], ys[i], z1);
  }
}

// Walls 5 m long, 20 cm thick and 2.5 m high on a grid, each with a window 1.2 × 1.4 m and a segment
// along its foot. The family links are set as the tools leave them.
void Fill(BaseDD& base)
{
  // Room for every record at once, so that making the base is not what takes the time.
  base.GetNouveau((Liste::Footprint(sizeof(Bloc)) + Liste::Footprint(sizeof(Ouv)) + Liste::Footprint(sizeof(Segment3))) *
                  kWalls);
  base.Unlock();
  for (std::uint32_t i = 0; i < kWalls; ++i) {
    const double x = double(i % 200) * 6 * kM, y = double(i / 200) * 3 * kM;
    XPoint3 bottom[4], top[4];
    Corners(x, y, 0, x + 5 * kM, y + 0.2 * kM, 2.5 * kM, bottom, top);
    auto* wall = Reserve<Bloc>(base);
    wall->IBloc(bottom, top, &base, nullptr, 0);
    wall->CalculEncombrement();
    base.AjouterElement(wall, 0, 0);
    const std::uint32_t wallId = base.GetNbElem();
    Corners(x + 1.9 * kM, y, 0.9 * kM, x + 3.1 * kM, y + 0.2 * kM, 2.3 * kM, bottom, top);
    auto* opening = Reserve<Ouv>(base);
    opening->IOuv(bottom, top, &base, nullptr, 0, wallId);
    opening->CalculEncombrement();
    base.AjouterElement(opening, 0, 0);
    const std::uint32_t openingId = base.GetNbElem();
    base.Unlock();
    base.GetElem(wallId)->SetIDFils(openingId);
    base.Unlock();
    XPoint3 a(x, y - 0.5 * kM, 0), b(x + 5 * kM, y - 0.5 * kM, 0);
    auto* segment = Reserve<Segment3>(base);
    segment->ISegment3(&a, &b, &base, nullptr);
    base.AjouterElement(segment, 0, 0);
    base.Unlock();
  }
}

void BM_SaveOpen(benchmark::State& state)
{
  RegisterElementKinds();
  const auto path = std::filesystem::temp_directory_path() / "kuv_file_bench.kf01";
  const auto rawPath = std::filesystem::temp_directory_path() / "kuv_file_bench.raw";
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  Fill(base);
  if (base.GetNbElem() != kElements) {
    state.SkipWithError("the building was not made whole");
    return;
  }
  std::vector<double> kuv, raw;
  std::vector<char> bytes;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      kuv.push_back(Seconds([&] {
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
      }));
      bytes.resize(std::filesystem::file_size(path));
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
      }
      raw.push_back(Seconds([&] {
        std::FILE* f = std::fopen(rawPath.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::vector<char> back(bytes.size());
        f = std::fopen(rawPath.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), f));
        std::fclose(f);
      }));
    }
  }
  const double leastKuv = *std::min_element(kuv.begin(), kuv.end());
  const double leastRaw = *std::min_element(raw.begin(), raw.end());
  state.counters["over_raw"] = leastKuv / leastRaw;
  state.counters["least_ms"] = leastKuv * 1e3;
  state.counters["least_raw_ms"] = leastRaw * 1e3;
  state.counters["bytes"] = double(bytes.size());
  std::filesystem::remove(path);
  std::filesystem::remove(rawPath);
}
BENCHMARK(BM_SaveOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
