// The list chunk on disk: tag, length, count and records, against hand-made bytes, and corrupt chunks.
#include "foundation/Liste.h"

#include "foundation/ListeRecords.h"
#include "foundation/TKuvFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// A list of NamedRecords that reads its own chunk.
class NamedListe : public Liste {
public:
  // The 'NAME' given here never reaches the disk in these tests: WriteListe takes the chunk's tag
  // as its own argument.
  NamedListe() { IListe('NAME', nullptr, 0); }
  std::int16_t ReadListe(TKuvFile* file) override { return ReadRecordsOf<NamedRecord>(file); }
};

// Any file left by an earlier run is removed, so a test cannot read old bytes by mistake. The
// error code keeps a failed removal from throwing.
fs::path Scratch(const std::string& name)
{
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "liste";
  fs::create_directories(folder);
  fs::path path = folder / name;
  std::error_code ec;
  fs::remove(path, ec);
  return path;
}

Bytes FromHex(const std::string& hex)
{
  // Tokens are split at white space, so the double spaces that group the fields have no effect.
  // Reading into an unsigned parses a number, where an unsigned char would take a single
  // character.
  std::istringstream in(hex);
  Bytes bytes;
  unsigned value;
  while (in >> std::hex >> value)
    bytes.push_back(static_cast<unsigned char>(value));
  return bytes;
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFileBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes WriteListe produces for list with tag.
Bytes ChunkOf(Liste& list, std::uint32_t tag, const std::string& name)
{
  fs::path path = Scratch(name);
  TKuvFile file;
  file.Specify(path);
  EXPECT_EQ(file.CreateFile(), 0);
  EXPECT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
  // WriteListe writes the tag itself, whereas ReadListe starts after it; ReadChunk below makes up
  // for that difference.
  EXPECT_EQ(list.WriteListe(&file, tag), 0);
  EXPECT_FALSE(list.IsLocked());
  // The fork is closed before the file is read back through a separate stream, which must find the
  // whole chunk.
  EXPECT_EQ(file.CloseDataFork(), 0);
  return ReadFileBytes(path);
}

// Reads bytes as a chunk whose tag the caller consumes, into list; the code of ReadListe.
std::int16_t ReadChunk(Liste& list, const Bytes& bytes, const std::string& name, std::int32_t* tag = nullptr)
{
  fs::path path = Scratch(name);
  WriteFileBytes(path, bytes);
  TKuvFile file;
  file.Specify(path);
  EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  std::int32_t consumed = 0;
  // The tag is read first, as a caller does to find out which chunk comes next. If even that
  // fails, its error is returned and the list is not touched.
  std::int16_t err = file.Read(&consumed);
  if (tag)
    *tag = consumed;
  if (err == 0)
    err = list.ReadListe(&file);
  file.CloseDataFork();
  return err;
}

struct Entry {
  std::string name;
  std::int32_t value;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(Liste& list)
{
  std::vector<Entry> entries;
  // IDs run from 1 to the count, with no record 0. Each GetElement leaves a lock, and the single
  // Unlock after the loop drops them all, once the names and values have been copied out.
  for (std::uint32_t id = 1; id <= list.GetNbElem(); ++id) {
    auto* record = static_cast<NamedRecord*>(list.GetElement(id));
    EXPECT_EQ(record->GetID(), id);
    entries.push_back({record->Name(), record->fValue});
  }
  list.Unlock();
  return entries;
}

void Fill(Liste& list, const std::vector<Entry>& entries)
{
  for (const Entry& e : entries)
    AddRecord<NamedRecord>(list, e.name.c_str(), e.value);
}

// Chunk 'STX1' holding ("ab", 7) and ("Zoe", -2), written from the chunk table by hand: the tag as a
// little-endian 32-bit number (so its characters reversed), the length of what follows the length
// field (4 + 8 + 9 = 21), the count, then each record as value (long), name length (short), name.
const std::string kTwoRecordChunk =
    "31 58 54 53  15 00 00 00  02 00 00 00"
    "  07 00 00 00  02 00  61 62"
    "  FE FF FF FF  03 00  5A 6F 65";

}  // namespace

TEST(ListeChunk, EmptyListWritesTagLengthFourAndCountZero)
{
  NamedListe list;
  // The length field counts only what follows it, so an empty list still has 4, the size of its
  // count.
  EXPECT_EQ(ChunkOf(list, 'DATA', "empty.bin"), FromHex("41 54 41 44  04 00 00 00  00 00 00 00"));
}

TEST(ListeChunk, MatchesHandMadeBytes)
{
  NamedListe list;
  Fill(list, {{"ab", 7}, {"Zoe", -2}});
  EXPECT_EQ(ChunkOf(list, 'STX1', "written.bin"), FromHex(kTwoRecordChunk));

  NamedListe read;
  std::int32_t tag = 0;
  ASSERT_EQ(ReadChunk(read, FromHex(kTwoRecordChunk), "handmade.bin", &tag), 0);
  EXPECT_EQ(tag, std::int32_t('STX1'));
  EXPECT_EQ(Entries(read), (std::vector<Entry>{{"ab", 7}, {"Zoe", -2}}));
  // Reading a chunk marks the list as modified, just as adding records does, but leaves no lock
  // behind.
  EXPECT_TRUE(read.IsModified());
  EXPECT_FALSE(read.IsLocked());
}

TEST(ListeChunk, RoundTripReplacesTheListAndStopsAtTheChunkEnd)
{
  NamedListe list;
  std::vector<Entry> entries;
  // Name lengths cycle from 0 to 30, so empty names occur and the longest still fits the 32-byte
  // field with its ending zero. Values start at -7, which covers a negative number too.
  for (int i = 0; i < 300; ++i)
    entries.push_back({std::string(std::size_t(i % 31), char('a' + i % 26)), i * 1000 - 7});
  Fill(list, entries);
  Bytes chunk = ChunkOf(list, 'ENV1', "roundtrip.bin");
  // The space announced before writing must match the bytes written, the 12 of tag, length and
  // count included.
  std::int32_t need = 0;
  list.DoNeedDiskSpace(need);
  EXPECT_EQ(chunk.size(), std::size_t(need));

  // A chunk that follows must be readable where this one ends.
  Bytes twoChunks = chunk;
  Bytes next = FromHex(kTwoRecordChunk);
  twoChunks.insert(twoChunks.end(), next.begin(), next.end());
  fs::path path = Scratch("two.bin");
  WriteFileBytes(path, twoChunks);

  NamedListe read;
  // The record already in the list must be gone after the read, which replaces the content instead
  // of appending to it.
  Fill(read, {{"old", 1}});
  TKuvFile file;
  file.Specify(path);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  std::int32_t tag = 0;
  ASSERT_EQ(file.Read(&tag), 0);
  ASSERT_EQ(read.ReadListe(&file), 0);
  EXPECT_EQ(Entries(read), entries);

  NamedListe second;
  // Nothing is skipped between the two reads: the next tag is found only if ReadListe stopped
  // exactly at the end of its chunk.
  ASSERT_EQ(file.Read(&tag), 0);
  EXPECT_EQ(tag, std::int32_t('STX1'));
  ASSERT_EQ(second.ReadListe(&file), 0);
  EXPECT_EQ(Entries(second), (std::vector<Entry>{{"ab", 7}, {"Zoe", -2}}));
}

TEST(ListeChunkCorrupt, YieldsAnErrorAndLeavesTheListUnchanged)
{
  struct Case {
    const char* what;
    std::string hex;
    std::int16_t code;
  };
  // The sound chunk has length 0x15 = 21: 4 for the count, 17 for the records. A count of 0x3E8 =
  // 1000 cannot fit in 17 bytes. Length 0x0E = 14 leaves 10 bytes after the count, enough for the
  // first record's 8 but not the second's 9, although the file goes on. Name length 0x28 = 40
  // exceeds the 31 characters a name may have, and there the record's own error code comes through
  // unchanged.
  const Case cases[] = {
      {"count larger than the chunk can hold",
       "31 58 54 53  15 00 00 00  E8 03 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65", -39},
      {"negative count",
       "31 58 54 53  15 00 00 00  FF FF FF FF  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65", -39},
      {"length past the end of the file",
       "31 58 54 53  FF FF FF 7F  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65", -39},
      {"negative length",
       "31 58 54 53  FF FF FF FF  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65", -39},
      {"truncated inside the second record",
       "31 58 54 53  15 00 00 00  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A", -39},
      {"truncated before the count", "31 58 54 53  15 00", -39},
      {"records running past the chunk into the next one",
       "31 58 54 53  0E 00 00 00  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65"
       "  49 4E 49 46  00 00 00 00",
       -39},
      {"record with a name longer than its field",
       "31 58 54 53  15 00 00 00  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 28 00 5A 6F 65",
       NamedRecord::kBadNameLength},
  };
  const std::vector<Entry> kept = {{"keep", 1}, {"this", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamedListe list;
    Fill(list, kept);
    // Fill has marked the list as modified, so the mark is cleared first; otherwise the check
    // below could not tell whether the failed read had set it.
    list.Modified(0);
    std::uint32_t data = list.GetTailleData();
    EXPECT_EQ(ReadChunk(list, FromHex(c.hex), "corrupt.bin"), c.code);
    EXPECT_EQ(Entries(list), kept);
    EXPECT_EQ(list.GetTailleData(), data);
    EXPECT_FALSE(list.IsModified());
    EXPECT_FALSE(list.IsLocked());
  }
}

TEST(ListeChunk, BytesAfterTheLastRecordAreSkippedToTheNextChunk)
{
  // kTwoRecordChunk with length 0x1A instead of 0x15: five more bytes after its records, then a
  // chunk 'FINI' holding no record.
  const Bytes bytes = FromHex(
      "31 58 54 53  1A 00 00 00  02 00 00 00  07 00 00 00 02 00 61 62  FE FF FF FF 03 00 5A 6F 65"
      "  AA BB CC DD EE"
      "  49 4E 49 46  04 00 00 00  00 00 00 00");
  fs::path path = Scratch("longer.bin");
  WriteFileBytes(path, bytes);
  TKuvFile file;
  file.Specify(path);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  std::int32_t tag = 0;
  NamedListe first;
  ASSERT_EQ(file.Read(&tag), 0);
  ASSERT_EQ(first.ReadListe(&file), 0);
  EXPECT_EQ(Entries(first), (std::vector<Entry>{{"ab", 7}, {"Zoe", -2}}));

  NamedListe second;
  // This list starts with a record so that reading a chunk with count zero can be seen to empty
  // it.
  Fill(second, {{"old", 1}});
  ASSERT_EQ(file.Read(&tag), 0);
  EXPECT_EQ(tag, std::int32_t('FINI'));
  ASSERT_EQ(second.ReadListe(&file), 0);
  EXPECT_EQ(second.GetNbElem(), 0u);
  std::int32_t mark = 0;
  ASSERT_EQ(file.GetDataMark(mark), 0);
  // The first chunk takes 8 + 26 = 34 bytes and the second 12, so the mark must stand at 46, the
  // end of the file.
  EXPECT_EQ(mark, std::int32_t(bytes.size()));
}

TEST(ListeChunk, AListWithoutItsOwnReaderRefusesAChunk)
{
  // The list has the same type as the chunk's tag, so the refusal comes from the base class having
  // no reader for its records, not from a mismatch of the two.
  Liste list;
  ASSERT_EQ(list.IListe('STX1', nullptr, 0), 0);
  EXPECT_NE(ReadChunk(list, FromHex(kTwoRecordChunk), "noreader.bin"), 0);
  EXPECT_EQ(list.GetNbElem(), 0u);
}
