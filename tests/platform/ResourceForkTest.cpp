// AppleDouble companions: the Finder information, the resource map, 'STR#' lists, and every kind of
// malformed companion, on the hand-made fixture and on copies of it with one field broken.
#include "platform/system/ResourceFork.h"

#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using platform::FourCC;
using platform::ResourceFork;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kFixtures = std::filesystem::path(KUV_FIXTURES_DIR) / "legacy";

// An unreadable or missing file yields an empty vector, not an error, so callers have to notice
// the emptiness themselves.
Bytes ReadAll(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Companion fields are big-endian and may be unaligned, so they are assembled byte by byte. The
// casts come before the shifts because a byte promotes to signed int, where a shift by 24 could
// reach the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at)
{
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

std::uint16_t Get16(const Bytes& b, std::size_t at)
{
  return std::uint16_t((b[at] << 8) | b[at + 1]);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = std::uint8_t(v >> (24 - 8 * i));
}

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
  b[at] = std::uint8_t(v >> 8);
  b[at + 1] = std::uint8_t(v);
}

// Where the fields of a companion lie, found through its own offsets (one fork entry, one type).
struct Layout {
  // Reads without bounds checks, so it must be given an intact companion. Each offset builds on
  // the ones assigned before it, which fixes the order of the statements.
  explicit Layout(const Bytes& b)
  {
    // The entry count sits at 24 and the 12-byte entries (id, offset, length) start at 26. With
    // two entries the bound is 50, so e takes the values 26 and 38. Id 2 marks the resource fork.
    for (std::size_t e = 26; e + 12 <= 26 + 12 * std::size_t(Get16(b, 24)); e += 12)
      if (Get32(b, e) == 2)
        forkEntry = e;
    fork = Get32(b, forkEntry + 4);
    data = fork + Get32(b, fork);
    map = fork + Get32(b, fork + 4);
    // The type list offset counts from the start of the map, while the reference list offset below
    // counts from the start of the type list.
    typeList = map + Get16(b, map + 24);
    reference = typeList + Get16(b, typeList + 8);
    // The top byte of this word holds the resource attributes; only the low 24 bits are the offset
    // into the data area.
    firstResource = data + (Get32(b, reference + 4) & 0xFFFFFF);
  }
  std::size_t forkEntry = 0;
  std::size_t fork = 0;
  std::size_t data = 0;
  std::size_t map = 0;
  std::size_t typeList = 0;
  std::size_t reference = 0;
  std::size_t firstResource = 0;
};

TEST(ResourceFork, CompanionGivesFinderInfoLayerNamesAndResourceNames)
{
  platform::FinderInfo info;
  ASSERT_EQ(ResourceFork::GetFinderInfo(kFixtures / "plan2d", info), 0);
  EXPECT_EQ(info.fileType, FourCC("OL2D"));
  EXPECT_EQ(info.creator, FourCC("KuVo"));
  ResourceFork fork;
  ASSERT_EQ(fork.OpenRsrcFork(kFixtures / "plan2d"), 0);
  EXPECT_TRUE(fork.IsRsrcForkOpen());
  // Indexes start at 1, so 0 and 4 fall outside the three-item list. Item 2 exists but is empty,
  // which must stay distinct from a missing item. The byte 0x8f must come back as stored, without
  // conversion to UTF-8.
  const std::pair<std::uint16_t, std::optional<std::string>> items[] = {
      {1, "Walls"}, {2, ""}, {3, "Mobili\x8f"}, {4, std::nullopt}, {0, std::nullopt}};
  for (const auto& [index, text] : items)
    EXPECT_EQ(fork.GetIndString(240, index), text) << index;
  EXPECT_EQ(fork.GetIndString(241, 1), std::nullopt);
  EXPECT_EQ(fork.GetResourceName(FourCC("STR#"), 240), "Layers");
  EXPECT_EQ(fork.GetResourceIds(FourCC("STR#")), std::vector<std::int16_t>{240});
  EXPECT_TRUE(fork.GetResourceIds(FourCC("ACC1")).empty());
  fork.CloseRsrcFork();
  EXPECT_FALSE(fork.IsRsrcForkOpen());
  // Closing must also drop the resources, so a lookup that would have succeeded before now finds
  // nothing.
  EXPECT_EQ(fork.GetResource(FourCC("STR#"), 240), std::nullopt);

  ResourceFork unnamed;
  ASSERT_EQ(unnamed.OpenRsrcFork(kFixtures / "walls3d"), 0);
  EXPECT_EQ(unnamed.GetResourceName(FourCC("STR#"), 240), std::nullopt);
  EXPECT_EQ(unnamed.GetIndString(240, 2), "Second floor");
}

TEST(ResourceFork, FileWithoutCompanionHasNoResources)
{
  ResourceFork fork;
  EXPECT_EQ(fork.OpenRsrcFork(kFixtures / "hatch300"), platform::kResourceFileNotFound);
  EXPECT_FALSE(fork.IsRsrcForkOpen());
  EXPECT_EQ(fork.GetIndString(240, 1), std::nullopt);
  platform::FinderInfo info;
  EXPECT_EQ(ResourceFork::GetFinderInfo(kFixtures / "hatch300", info), platform::kResourceFileNotFound);
  EXPECT_EQ(platform::AppleDoubleCompanion("/a/b/plan"), std::filesystem::path("/a/b/._plan"));
}

TEST(ResourceFork, MalformedCompanionsAreRefusedOrLoseOnlyTheBrokenResource)
{
  const Bytes good = ReadAll(kFixtures / "._plan2d");
  ASSERT_FALSE(good.empty());
  // Offsets measured on the intact bytes stay valid for each broken copy, because the cases
  // overwrite bytes in place and never change the size.
  const Layout at(good);
  // kRefused means the whole fork fails to open. In the other outcomes it opens, and the damage
  // stays confined to the name, the resource or the string items.
  enum Outcome { kRefused, kNoName, kNoResource, kFewerItems };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> breakIt;
    Outcome outcome;
  };
  const Case cases[] = {
      {"magic", [](Bytes& b) { Put32(b, 0, 0x00051600); }, kRefused},
      {"version", [](Bytes& b) { Put32(b, 4, 0x00010000); }, kRefused},
      {"entry-count-past-the-end", [](Bytes& b) { Put16(b, 24, 0x00FF); }, kRefused},
      {"fork-entry-past-the-end", [&](Bytes& b) { Put32(b, at.forkEntry + 8, 0xFFFFFF00); }, kRefused},
      {"fork-entry-offset-overflows", [&](Bytes& b) { Put32(b, at.forkEntry + 4, 0xFFFFFFF0); }, kRefused},
      {"fork-data-past-the-fork", [&](Bytes& b) { Put32(b, at.fork + 8, 0x7FFFFFFF); }, kRefused},
      {"fork-map-past-the-fork", [&](Bytes& b) { Put32(b, at.fork + 4, 0xFFFFFFFF); }, kRefused},
      {"map-too-short", [&](Bytes& b) { Put32(b, at.fork + 12, 16); }, kRefused},
      {"type-list-past-the-map", [&](Bytes& b) { Put16(b, at.map + 24, 0xFFF0); }, kRefused},
      {"type-count-past-the-map", [&](Bytes& b) { Put16(b, at.typeList, 0x7FFF); }, kRefused},
      {"reference-count-past-the-map", [&](Bytes& b) { Put16(b, at.typeList + 6, 0x7FFF); }, kRefused},
      {"reference-list-past-the-map", [&](Bytes& b) { Put16(b, at.typeList + 8, 0xFFF0); }, kRefused},
      {"name-past-the-map", [&](Bytes& b) { Put16(b, at.reference + 2, 0x7000); }, kNoName},
      {"name-length-past-the-map", [&](Bytes& b) { b[b.size() - 7] = 200; }, kNoName},
      {"data-offset-past-the-data", [&](Bytes& b) { Put32(b, at.reference + 4, 0x00FFFFF0); }, kNoResource},
      {"resource-length-past-the-data", [&](Bytes& b) { Put32(b, at.firstResource, 0x7FFFFFFF); }, kNoResource},
      {"string-count-above-its-items", [&](Bytes& b) { Put16(b, at.firstResource + 4, 9); }, kFewerItems},
      {"string-length-past-the-list", [&](Bytes& b) { b[at.firstResource + 6] = 250; }, kFewerItems},
  };
  // Each case starts from a fresh copy, so damage never accumulates from one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes broken = good;
    c.breakIt(broken);
    ResourceFork fork;
    std::int16_t code = fork.OpenRsrcFork(broken);
    if (c.outcome == kRefused) {
      EXPECT_EQ(code, platform::kResourceMapBad);
      EXPECT_FALSE(fork.IsRsrcForkOpen());
      EXPECT_EQ(fork.GetIndString(240, 1), std::nullopt);
      continue;
    }
    // A failure here leaves the whole test, so the remaining cases do not run.
    ASSERT_EQ(code, 0);
    // The name is also expected to be absent when the resource data is unreadable, even though the
    // name's own bytes are intact.
    EXPECT_EQ(fork.GetResourceName(FourCC("STR#"), 240).has_value(), c.outcome != kNoName && c.outcome != kNoResource);
    EXPECT_EQ(fork.GetResource(FourCC("STR#"), 240).has_value(), c.outcome != kNoResource);
    // The resource itself stays readable. With the count raised to 9, index 9 passes the count, so
    // the lookup must stop at the end of the list's bytes instead.
    if (c.outcome == kFewerItems) {
      EXPECT_EQ(fork.GetIndString(240, 9), std::nullopt);
    }
  }
}

TEST(ResourceFork, EveryPrefixOfACompanionIsRefusedCleanly)
{
  for (const char* name : {"._plan2d", "._walls3d"}) {
    const Bytes whole = ReadAll(kFixtures / name);
    // Starts at the empty prefix and stops one byte short of the full file, so even the loss of
    // the last byte has to be refused.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      std::span<const std::uint8_t> prefix(whole.data(), n);
      ResourceFork fork;
      EXPECT_NE(fork.OpenRsrcFork(prefix), 0) << name << " " << n;
      platform::FinderInfo info;
      // Finder information is looked up separately from the fork, and here a cut may be reported
      // either as a malformed companion or as a missing entry.
      std::int16_t code = ResourceFork::GetFinderInfo(prefix, info);
      EXPECT_TRUE(code == platform::kResourceMapBad || code == platform::kResourceNotFound) << name << " " << n;
    }
    // The intact file must open, which shows that the refusals above come from the truncation. It
    // also catches an empty read, for which the loop would run zero times.
    ResourceFork fork;
    EXPECT_EQ(fork.OpenRsrcFork(whole), 0) << name;
  }
}

TEST(ResourceFork, CompanionWithoutForkOpensEmptyAndStillHasFinderInfo)
{
  // Magic 0x00051607 and version 0x00020000, followed by zero filler up to the entry count at 24.
  Bytes b{0, 5, 0x16, 7, 0, 2, 0, 0};
  b.resize(24, 0);
  b.insert(b.end(), {0, 1});
  // One entry: id 9 (Finder information), offset 38, length 32. The offset is the 26-byte header
  // plus this 12-byte entry.
  b.insert(b.end(), {0, 0, 0, 9, 0, 0, 0, 38, 0, 0, 0, 32});
  Bytes finder(32, 0);
  finder[0] = 'K', finder[1] = 'R', finder[2] = 'C', finder[3] = 'A';
  finder[4] = 'K', finder[5] = 'u', finder[6] = 'V', finder[7] = 'o';
  b.insert(b.end(), finder.begin(), finder.end());
  ResourceFork fork;
  EXPECT_EQ(fork.OpenRsrcFork(b), 0);
  EXPECT_TRUE(fork.GetResourceIds(FourCC("STR#")).empty());
  platform::FinderInfo info;
  ASSERT_EQ(ResourceFork::GetFinderInfo(b, info), 0);
  EXPECT_EQ(info.fileType, FourCC("KRCA"));
  EXPECT_EQ(info.creator, FourCC("KuVo"));
  // Cuts the file from 70 to 42 bytes and sets the entry's length field, at 26 + 8, to 4. The
  // entry still ends exactly at the file's end (38 + 4), so it is well formed but holds the type
  // without the creator, and counts as not found, not as malformed.
  b.resize(b.size() - 28);
  Put32(b, 34, 4);
  EXPECT_EQ(ResourceFork::GetFinderInfo(b, info), platform::kResourceNotFound);
}

}  // namespace
