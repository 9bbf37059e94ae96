// Test helpers for settings records: the bytes a record writes, its announced size, reading it from
// bytes, and the checks every record table runs (size against bytes written, round trip, cut reads).
#pragma once

#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace paramrecords {

using streambytes::Bytes;

template <class R>
Bytes BytesOf(R& record)
{
  return streambytes::Written([&](TKuvFile* f) { return record.Write(f); });
}

template <class R>
std::int32_t SizeOf(R& record)
{
  std::int32_t total = 0;
  record.DoNeedDiskSpace(total);
  return total;
}

// Reads record from bytes as a file of the given format version would hold them.
template <class R>
std::int16_t ReadBytes(R& record, const Bytes& bytes, std::uint32_t formatVersion = 3)
{
  return streambytes::ReadFrom(bytes, [&](TKuvFile* f) {
    f->SetFormatVersion(formatVersion);
    return record.Read(f);
  });
}

// One row per record: the size its tables give, and a change of stored fields away from the defaults.
struct RecordCase {
  std::string name;
  std::int32_t size;
  // The announced size of a fresh record and the bytes it writes.
  std::function<void(std::int32_t& announced, Bytes& written)> sizes;
  // The bytes of a fresh record, of the changed one, and of a fresh record that read the changed bytes.
  std::function<void(Bytes& defaults, Bytes& changed, Bytes& readBack)> roundTrip;
  // Reads the first `cut` bytes of the changed record into a fresh one: the code, and the bytes the
  // fresh record writes before and after.
  std::function<std::int16_t(std::size_t cut, Bytes& before, Bytes& after)> cutRead;
};

template <class R>
RecordCase Row(const char* name, std::int32_t size, std::function<void(R&)> change)
{
  RecordCase row;
  row.name = name;
  row.size = size;
  row.sizes = [](std::int32_t& announced, Bytes& written) {
    R record;
    announced = SizeOf(record);
    written = BytesOf(record);
  };
  row.roundTrip = [change](Bytes& defaults, Bytes& changed, Bytes& readBack) {
    R fresh;
    defaults = BytesOf(fresh);
    R record;
    change(record);
    changed = BytesOf(record);
    R reader;
    EXPECT_EQ(ReadBytes(reader, changed), 0);
    readBack = BytesOf(reader);
  };
  row.cutRead = [change](std::size_t cut, Bytes& before, Bytes& after) {
    R record;
    change(record);
    Bytes changed = BytesOf(record);
    changed.resize(cut);
    R reader;
    before = BytesOf(reader);
    std::int16_t code = ReadBytes(reader, changed);
    after = BytesOf(reader);
    return code;
  };
  return row;
}

// Every record announces exactly the size its tables give, and writes that many bytes.
inline void ExpectAnnouncedSizeIsTheBytesWritten(const std::vector<RecordCase>& rows)
{
  for (const RecordCase& row : rows) {
    std::int32_t announced = -1;
    Bytes written;
    row.sizes(announced, written);
    EXPECT_EQ(announced, row.size) << row.name;
    EXPECT_EQ(written.size(), std::size_t(row.size)) << row.name;
  }
}

// A record that stores nothing has no change to show in its bytes.
inline void ExpectReadingWhatWasWrittenGivesTheSameRecord(const std::vector<RecordCase>& rows)
{
  for (const RecordCase& row : rows) {
    Bytes defaults, changed, readBack;
    row.roundTrip(defaults, changed, readBack);
    if (row.size > 0) {
      EXPECT_NE(changed, defaults) << row.name << ": the change must reach the file";
    }
    EXPECT_EQ(readBack, changed) << row.name;
  }
}

// One type that reads itself, for the check that a read is whole or nothing.
struct CutCase {
  std::string name;
  // Bytes of the stored form of a changed instance.
  std::size_t size;
  // Where to cut the stored form; SpreadCuts(size) when empty.
  std::vector<std::size_t> cuts;
  // Reads the first `cut` bytes of that stored form into a fresh instance: the code, and the bytes
  // the fresh instance writes before and after.
  std::function<std::int16_t(std::size_t cut, Bytes& before, Bytes& after)> read;
};

inline CutCase CutCaseOf(const RecordCase& row)
{
  return CutCase{row.name, std::size_t(row.size), {}, row.cutRead};
}

// The cuts at the start of each field of the given sizes laid one after another from start, one
// byte into it and one byte before its end.
inline std::vector<std::size_t> FieldCuts(const std::vector<std::size_t>& sizes, std::size_t start = 0)
{
  std::vector<std::size_t> cuts;
  std::size_t at = start;
  for (std::size_t size : sizes) {
    cuts.push_back(at);
    if (size > 1)
      cuts.push_back(at + 1);
    if (size > 2)
      cuts.push_back(at + size - 1);
    at += size;
  }
  return cuts;
}

// For a stored form whose fields the test does not list: every prefix of a short one; for a long
// one, every prefix of its first 64 bytes, then about 64 cuts spread over the rest, the last
// byte included.
inline std::vector<std::size_t> SpreadCuts(std::size_t size)
{
  constexpr std::size_t kEveryByte = 128;
  constexpr std::size_t kHead = 64;
  constexpr std::size_t kSpread = 64;
  std::vector<std::size_t> cuts;
  std::size_t head = size <= kEveryByte ? size : kHead;
  for (std::size_t cut = 0; cut < head; ++cut)
    cuts.push_back(cut);
  if (head < size) {
    std::size_t step = (size - head) / kSpread + 1;
    for (std::size_t cut = head; cut < size; cut += step)
      cuts.push_back(cut);
    cuts.push_back(size - 1);
  }
  return cuts;
}

// Every cut of the stored form fails and leaves the fresh instance's bytes as they were; then the
// whole stored form reads and changes the instance, so a change made by a partial read would have
// shown. A read that stores field after field into the live instance is caught by any cut after
// the first changed field. The whole form is read last, so a row may read every cut into one
// instance.
inline void ExpectEveryCutReadFailsAndChangesNothing(const std::vector<CutCase>& rows)
{
  for (const CutCase& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes before, after;
    for (std::size_t cut : row.cuts.empty() ? SpreadCuts(row.size) : row.cuts) {
      if (cut >= row.size)
        continue;
      std::int16_t code = row.read(cut, before, after);
      EXPECT_NE(code, 0) << "cut at " << cut;
      EXPECT_EQ(after, before) << "cut at " << cut;
    }
    ASSERT_EQ(row.read(row.size, before, after), 0);
    if (row.size > 0) {
      EXPECT_NE(after, before) << "the changed instance must differ from a fresh one";
    }
  }
}

// The settings records of the settings and of the tool and output tables.
std::vector<RecordCase> SettingsRecordRows();
std::vector<RecordCase> ToolAndOutputRecordRows();

// Reading any cut of the changed bytes fails and leaves the fresh record as it was.
inline void ExpectFailedReadLeavesTheRecordAsItWas(const std::vector<RecordCase>& rows)
{
  for (const RecordCase& row : rows) {
    const std::size_t size = std::size_t(row.size);
    for (std::size_t cut : {std::size_t(0), std::size_t(1), size / 2, size - 1}) {
      if (cut >= size)
        continue;  // a record of one byte or none has fewer cuts
      Bytes before, after;
      std::int16_t code = row.cutRead(cut, before, after);
      EXPECT_NE(code, 0) << row.name << " cut at " << cut;
      EXPECT_EQ(after, before) << row.name << " cut at " << cut;
    }
  }
}

}  // namespace paramrecords
