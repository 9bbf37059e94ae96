// The whole import of an older two-dimensional drawing into a database, at two sizes: the time per
// record must stay nearly flat, t(10^5 records) / t(10^4) ≤ 12 (a quadratic import would give 100).
//
// The drawings mix lines, arcs, texts and hatched areas, generated here. "ratio_to_10k" on the large
// run is its time over the time of the small run measured in the same process.
#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "exchange/import/Importation.h"
#include "exchange/import/Old2DMacLoader.h"
#include "foundation/Fontes.h"
#include "foundation/TKuvFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& b, int v)
{
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
  b.push_back(std::uint8_t(v & 0xFF));
}

std::filesystem::path MakeDrawing(int n)
{
  std::vector<std::uint8_t> records;
  for (int i = 0; i < n; ++i) {
    const int x = i % 1000, y = (i / 1000) % 1000;
    switch (i % 4) {
    case 0:
      records.insert(records.end(), {1, 0, 0, 14, 0, std::uint8_t(i % 8)});
      for (int v : {y, x, y + 5, x + 7})
        Put16(records, v);
      break;
    case 1:
      records.insert(records.end(), {2, 0, 0, 24, 0, 1});
      for (int v : {0, 0, 0, 0, y, x, 10 + i % 50, 0, 900})
        Put16(records, v);
      break;
    case 2: {
      records.insert(records.end(), {3, 0, 0, 44, 0, 2});
      for (int v : {0, 0, 0, 0, y, x, 0, 0, 12, 0, 15, 0, 0})
        Put16(records, v);
      const char text[12] = "Room 101 a";
      records.insert(records.end(), text, text + 12);
      break;
    }
    default:
      records.insert(records.end(), {6, 0, 0, 38, 0, 3});
      for (int v : {0, 0, 0, 0, 3, 10, 450, 0, 0, 0, y, x, y + 9, x, y + 9, x + 9})
        Put16(records, v);
      break;
    }
  }
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 4);
  Put16(file, int(records.size() >> 16));
  Put16(file, int(records.size() & 0xFFFF));
  file.insert(file.end(), records.begin(), records.end());
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("kuv_import_walk_" + std::to_string(n));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return path;
}

// Seconds of one whole import of the drawing of n records into an empty database.
double ImportSeconds(int n)
{
  static PreferenceDoc prefs;
  static ImportParam settings;
  static const bool ready = [] {
    InitColorMaps();
    RegisterElementKinds();
    RegisterStyleLists();
    gFontes.Init();
    return prefs.InitPreference(nullptr) == 0;
  }();
  if (!ready)
    return 0;
  static std::map<int, std::filesystem::path> drawings;
  if (!drawings.count(n))
    drawings[n] = MakeDrawing(n);
  TKuvFile file;
  file.Specify(drawings[n]);
  file.OpenDataFork(platform::kReadPermission);
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(&file);
  const auto start = std::chrono::steady_clock::now();
  Importation(base, prefs, settings).Importer(loader);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  file.CloseFile();
  return seconds;
}

void BM_ImportWhole(benchmark::State& state)
{
  const int n = int(state.range(0));
  double total = 0;
  double small = 0;
  for (auto _ : state) {
    const double t = ImportSeconds(n);
    state.SetIterationTime(t);
    total += t;
    if (n > 10'000) {
      state.PauseTiming();
      small += ImportSeconds(10'000);
      state.ResumeTiming();
    }
  }
  if (n > 10'000 && small > 0)
    state.counters["ratio_to_10k"] = total / small;
}

BENCHMARK(BM_ImportWhole)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
