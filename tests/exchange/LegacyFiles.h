// Test helpers for the legacy readers: big-endian byte builders, files on disk and loader runs.
#pragma once

#include "database/Calque.h"
#include "exchange/import/KnowLoader.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace legacy_test {

using Bytes = std::vector<std::uint8_t>;

inline void Be16(Bytes& b, std::int32_t v)
{
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
  b.push_back(std::uint8_t(v & 0xFF));
}

inline void Be32(Bytes& b, std::int64_t v)
{
  Be16(b, std::int32_t((v >> 16) & 0xFFFF));
  Be16(b, std::int32_t(v & 0xFFFF));
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A two-dimensional drawing: format word 4, the data length, then the records.
inline Bytes Drawing2D(const Bytes& records)
{
  Bytes b;
  Be32(b, 4);
  Be32(b, std::int64_t(records.size()));
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

// A record: head (kind, a byte, length), then the 16-bit values from offset 4.
inline Bytes Record(std::uint8_t kind, std::uint16_t length, std::initializer_list<std::int32_t> values)
{
  Bytes b{kind, 0};
  Be16(b, length);
  for (std::int32_t v : values)
    Be16(b, v);
  return b;
}

// Offset 4 holds a byte not read and the layer byte; then the 16-bit fields from offset 6.
inline std::int32_t LayerWord(std::uint8_t layer)
{
  return layer;
}

inline Bytes Line(std::uint8_t layer, std::int16_t v1, std::int16_t h1, std::int16_t v2, std::int16_t h2)
{
  return Record(1, 14, {LayerWord(layer), v1, h1, v2, h2});
}

inline Bytes Arc(std::uint8_t layer, std::int16_t cv, std::int16_t ch, std::int16_t r, std::int16_t a, std::int16_t b)
{
  return Record(2, 24, {LayerWord(layer), 0, 0, 0, 0, cv, ch, r, a, b});
}

inline std::filesystem::path OutputFolder(const std::string& name)
{
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "legacy" / name;
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::filesystem::path WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

inline Bytes ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path Fixture(const std::string& name)
{
  return std::filesystem::path(KUV_FIXTURES_DIR) / "legacy" / name;
}

// An open file whose data is read from the start, as the read step hands it to a reader.
inline std::unique_ptr<TKuvFile> OpenFile(const std::filesystem::path& path)
{
  auto file = std::make_unique<TKuvFile>();
  file->Specify(path);
  file->OpenDataFork(platform::kReadPermission);
  return file;
}

// What a loader that makes its records all at once left: every record of its walk, in order.
inline std::vector<TCanonique*> Walk(KnowLoader& loader)
{
  std::vector<TCanonique*> records;
  std::uint32_t from = 0;
  for (TCanonique* record = loader.GetFirst(from); record; record = loader.GetNext())
    records.push_back(record);
  return records;
}

inline std::vector<XPoint3> Points(KnowLoader& loader, const TCanonique* record)
{
  std::vector<XPoint3> points(record->nbPt);
  if (record->nbPt)
    loader.GetPt(record, 0, points.data(), record->nbPt);
  return points;
}

// Every record of a loader's walk in order, each copied with its points when the walk stood on it: a
// reader that makes each record only as its walk reaches it holds no other.
class WalkedRecords {
public:
  WalkedRecords() = default;
  explicit WalkedRecords(KnowLoader& loader)
  {
    std::uint32_t from = 0;
    for (TCanonique* record = loader.GetFirst(from); record; record = loader.GetNext()) {
      const std::size_t size = gCanSize[record->type];
      fBytes.push_back(std::make_unique<std::uint64_t[]>((size + 7) / 8));
      std::memcpy(fBytes.back().get(), record, size);
      fRecords.push_back(reinterpret_cast<TCanonique*>(fBytes.back().get()));
      fPoints.push_back(Points(loader, record));
    }
  }

  std::size_t size() const { return fRecords.size(); }
  bool empty() const { return fRecords.empty(); }
  TCanonique* operator[](std::size_t i) const { return fRecords[i]; }
  TCanonique* back() const { return fRecords.back(); }
  auto begin() const { return fRecords.begin(); }
  auto end() const { return fRecords.end(); }
  // The points of one of these records.
  const std::vector<XPoint3>& PointsOf(const TCanonique* record) const
  {
    const auto at = std::find(fRecords.begin(), fRecords.end(), record);
    return fPoints[std::size_t(at - fRecords.begin())];
  }

private:
  std::vector<std::unique_ptr<std::uint64_t[]>> fBytes;
  std::vector<TCanonique*> fRecords;
  std::vector<std::vector<XPoint3>> fPoints;
};

inline std::vector<XPoint3> Points(const WalkedRecords& walked, const TCanonique* record)
{
  return walked.PointsOf(record);
}

// An empty layer list of a document.
struct Layers : LCalque {
  Layers() { IListe('CAL1', nullptr, 0); }
};

// Runs the reader's header and load steps as the import does, with a log; the first failing code.
struct LoadResult {
  std::int16_t code = 0;
  std::string log;
};

inline LoadResult Load(KnowLoader& loader)
{
  LoadResult result;
  std::FILE* log = std::tmpfile();
  loader.SetLog(log);
  result.code = loader.ReadInfo();
  if (result.code == 0)
    result.code = loader.LoadCanonic(nullptr);
  loader.SetLog(nullptr);
  std::fflush(log);
  std::rewind(log);
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, log)) > 0)
    result.log.append(buffer, n);
  std::fclose(log);
  return result;
}

}  // namespace legacy_test
