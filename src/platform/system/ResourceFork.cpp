// Reading AppleDouble companions: their entries, the resource fork's map and its resources.
#include "platform/system/ResourceFork.h"

#include "platform/system/Resources.h"

#include <fstream>
#include <limits>

namespace platform {

namespace {

// Checks an AppleDouble companion and serves its resource fork and Finder information. Opening a
// fork validates the entry table, copies the whole companion into fBytes, then walks the fork's
// map once to fill fReferences with positions into that copy. The lookups afterwards search
// fReferences and read fBytes, so they need a successful open first and find nothing after a
// close. A broken entry table or map refuses the companion, while a single resource with bad data
// is merely left out. The Finder information is read straight from the companion's bytes and
// touches none of this state.
constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
constexpr std::uint32_t kAppleDoubleVersion = 0x00020000;
constexpr std::size_t kAppleDoubleHeader = 26;  // magic, version, 16 filler bytes, entry count
constexpr std::size_t kEntrySize = 12;
constexpr std::uint32_t kEntryResourceFork = 2;
constexpr std::uint32_t kEntryFinderInfo = 9;
constexpr std::size_t kForkHeader = 16;
constexpr std::size_t kMapMinimum = 28;  // header copy, next map, file reference, attributes, two offsets
constexpr std::size_t kTypeEntrySize = 8;
constexpr std::size_t kReferenceSize = 12;

// Whether [offset, offset + length) lies inside a block of `size` bytes, without overflow.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
  // The first test keeps size - offset from wrapping below zero. With size 20, offset 10 and
  // length 0xFFFFFFFF the second test compares against 10 and fails, where a 32-bit sum would wrap
  // to 9 and pass. A length of 0 at offset == size is inside.
  return offset <= size && length <= size - offset;
}

// The span of one entry of the companion, nothing when the companion has no such entry.
struct Entry {
  std::size_t offset;
  std::size_t length;
};

// Checks the companion's header and its entry table; kResourceMapBad when malformed.
std::int16_t FindEntry(std::span<const std::uint8_t> bytes, std::uint32_t id, std::optional<Entry>& found)
{
  found.reset();
  if (bytes.size() < kAppleDoubleHeader || BigEndian32(bytes.data()) != kAppleDoubleMagic ||
      BigEndian32(bytes.data() + 4) != kAppleDoubleVersion)
    return kResourceMapBad;
  std::size_t count = BigEndian16(bytes.data() + 24);
  // Two entries need 26 + 2 * 12 = 50 bytes; without this test the loop could read past the end.
  if (!Inside(kAppleDoubleHeader, std::uint64_t(count) * kEntrySize, bytes.size()))
    return kResourceMapBad;
  // Runs through the whole table even after a match, so one bad entry anywhere refuses the
  // companion. When an id occurs twice the first entry wins; when it is absent the answer is still
  // 0 and found stays empty.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + kAppleDoubleHeader + i * kEntrySize;
    std::uint32_t offset = BigEndian32(entry + 4);
    std::uint32_t length = BigEndian32(entry + 8);
    if (!Inside(offset, length, bytes.size()))
      return kResourceMapBad;
    if (BigEndian32(entry) == id && !found)
      found = Entry{offset, length};
  }
  return 0;
}

std::int16_t ReadCompanion(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes)
{
  std::filesystem::path companion = AppleDoubleCompanion(file);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(companion, ec))
    return kResourceFileNotFound;
  std::uintmax_t size = std::filesystem::file_size(companion, ec);
  if (ec)
    return kResourceFileNotFound;
  // Offsets in the companion are 32-bit: a larger file cannot be a companion.
  if (size > std::numeric_limits<std::uint32_t>::max())
    return kResourceMapBad;
  std::ifstream in(companion, std::ios::binary);
  if (!in)
    return kResourceFileNotFound;
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // After a short read the tail would be zeros left by resize, passed off as file content.
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    bytes.clear();
    return kResourceMapBad;
  }
  return 0;
}

}  // namespace

std::filesystem::path AppleDoubleCompanion(const std::filesystem::path& file)
{
  return file.parent_path() / ("._" + file.filename().string());
}

std::int16_t ResourceFork::OpenRsrcFork(const std::filesystem::path& file)
{
  CloseRsrcFork();
  std::vector<std::uint8_t> bytes;
  if (std::int16_t code = ReadCompanion(file, bytes))
    return code;
  return OpenRsrcFork(bytes);
}

std::int16_t ResourceFork::OpenRsrcFork(std::span<const std::uint8_t> companion)
{
  CloseRsrcFork();
  std::optional<Entry> fork;
  if (std::int16_t code = FindEntry(companion, kEntryResourceFork, fork))
    return code;
  // ReadMap reads from fBytes, so the copy has to be made first.
  fBytes.assign(companion.begin(), companion.end());
  if (fork && fork->length > 0) {
    if (std::int16_t code = ReadMap(fork->offset, fork->length)) {
      // ReadMap may fail after storing some references; closing drops them along with the bytes.
      CloseRsrcFork();
      return code;
    }
  }
  fOpen = true;
  return 0;
}

void ResourceFork::CloseRsrcFork()
{
  // Spans handed out by GetResource point into fBytes and must not be used after this.
  fBytes.clear();
  fReferences.clear();
  fOpen = false;
}

// Each offset has its own origin: data area and map count from the fork's start, type list and
// name list from the map's start, reference lists from the type list, and resource data from the
// data area. The caller must have checked forkStart and forkLength against fBytes.
std::int16_t ResourceFork::ReadMap(std::size_t forkStart, std::size_t forkLength)
{
  if (forkLength < kForkHeader)
    return kResourceMapBad;
  const std::uint8_t* fork = fBytes.data() + forkStart;
  std::uint32_t dataOffset = BigEndian32(fork);
  std::uint32_t mapOffset = BigEndian32(fork + 4);
  std::uint32_t dataLength = BigEndian32(fork + 8);
  std::uint32_t mapLength = BigEndian32(fork + 12);
  if (!Inside(dataOffset, dataLength, forkLength) || !Inside(mapOffset, mapLength, forkLength) ||
      mapLength < kMapMinimum)
    return kResourceMapBad;
  const std::uint8_t* map = fork + mapOffset;
  std::size_t typeListOffset = BigEndian16(map + 24);
  std::size_t nameListOffset = BigEndian16(map + 26);
  if (!Inside(typeListOffset, 2, mapLength))
    return kResourceMapBad;
  const std::uint8_t* typeList = map + typeListOffset;
  // Counts are stored less one, so an empty list stores -1.
  std::int32_t typeCount = static_cast<std::int16_t>(BigEndian16(typeList)) + 1;
  // A negative count fails here too: a stored 0xFFFE gives -1, which becomes a huge unsigned
  // length that no map can hold.
  if (!Inside(typeListOffset + 2, std::uint64_t(typeCount) * kTypeEntrySize, mapLength))
    return kResourceMapBad;
  for (std::int32_t t = 0; t < typeCount; ++t) {
    const std::uint8_t* typeEntry = typeList + 2 + std::size_t(t) * kTypeEntrySize;
    std::uint32_t type = BigEndian32(typeEntry);
    std::int32_t count = static_cast<std::int16_t>(BigEndian16(typeEntry + 4)) + 1;
    // With a type list at 28 holding one type, a stored 10 (2 count bytes plus one 8-byte entry)
    // puts the references at 38 in the map.
    std::size_t referencesOffset = typeListOffset + BigEndian16(typeEntry + 6);
    if (count < 0 || !Inside(referencesOffset, std::uint64_t(count) * kReferenceSize, mapLength))
      return kResourceMapBad;
    for (std::int32_t r = 0; r < count; ++r) {
      const std::uint8_t* reference = map + referencesOffset + std::size_t(r) * kReferenceSize;
      Reference entry{type, static_cast<std::int16_t>(BigEndian16(reference)), std::nullopt, 0, 0};
      std::uint16_t nameOffset = BigEndian16(reference + 2);
      // The offset has only 24 bits; the high byte of this word is masked off because it is not
      // part of it.
      std::uint32_t resourceOffset = BigEndian32(reference + 4) & 0x00FFFFFF;
      // 0xFFFF marks a resource without a name. A name running outside the map is dropped, but the
      // resource stays.
      if (nameOffset != 0xFFFF) {
        std::size_t at = nameListOffset + nameOffset;
        if (Inside(at, 1, mapLength) && Inside(at + 1, map[at], mapLength))
          entry.name.emplace(reinterpret_cast<const char*>(map + at + 1), map[at]);
      }
      if (!Inside(resourceOffset, 4, dataLength))
        continue;
      std::uint32_t length = BigEndian32(fork + dataOffset + resourceOffset);
      if (!Inside(std::uint64_t(resourceOffset) + 4, length, dataLength))
        continue;
      // Counted from the start of the companion: fork at 82, data area at 256 and resource at 0
      // give 82 + 256 + 0 + 4 = 342.
      entry.dataStart = forkStart + dataOffset + resourceOffset + 4;
      entry.dataLength = length;
      fReferences.push_back(std::move(entry));
    }
  }
  return 0;
}

std::int16_t ResourceFork::GetFinderInfo(const std::filesystem::path& file, FinderInfo& info)
{
  std::vector<std::uint8_t> bytes;
  if (std::int16_t code = ReadCompanion(file, bytes))
    return code;
  return GetFinderInfo(bytes, info);
}

std::int16_t ResourceFork::GetFinderInfo(std::span<const std::uint8_t> companion, FinderInfo& info)
{
  // Cleared first, so a malformed companion or a missing entry leaves zeros, not an earlier file's
  // codes.
  info = FinderInfo{};
  std::optional<Entry> entry;
  if (std::int16_t code = FindEntry(companion, kEntryFinderInfo, entry))
    return code;
  if (!entry || entry->length < 8)
    return kResourceNotFound;
  info.fileType = BigEndian32(companion.data() + entry->offset);
  info.creator = BigEndian32(companion.data() + entry->offset + 4);
  return 0;
}

// The first match in map order wins. The pointer is good only until the next open or close changes
// fReferences.
const ResourceFork::Reference* ResourceFork::Find(std::uint32_t type, std::int16_t id) const
{
  for (const Reference& reference : fReferences)
    if (reference.type == type && reference.id == id)
      return &reference;
  return nullptr;
}

std::optional<std::span<const std::uint8_t>> ResourceFork::GetResource(std::uint32_t type, std::int16_t id) const
{
  const Reference* reference = Find(type, id);
  if (!reference)
    return std::nullopt;
  // A view into fBytes, not a copy. A resource of length 0 gives an empty span, which differs from
  // no resource.
  return std::span<const std::uint8_t>(fBytes.data() + reference->dataStart, reference->dataLength);
}

std::optional<std::string> ResourceFork::GetResourceName(std::uint32_t type, std::int16_t id) const
{
  const Reference* reference = Find(type, id);
  if (!reference)
    return std::nullopt;
  return reference->name;
}

std::vector<std::int16_t> ResourceFork::GetResourceIds(std::uint32_t type) const
{
  std::vector<std::int16_t> ids;
  for (const Reference& reference : fReferences)
    if (reference.type == type)
      ids.push_back(reference.id);
  return ids;
}

std::optional<std::string> ResourceFork::GetIndString(std::int16_t id, std::uint16_t index) const
{
  auto list = GetResource(FourCC("STR#"), id);
  if (!list || list->size() < 2 || index == 0 || index > BigEndian16(list->data()))
    return std::nullopt;
  // The list is a 16-bit count followed by strings, each led by a length byte, so an item is
  // reached by stepping over those before it. In 00 02 02 'H' 'i' 03 'a' 'b' 'c', item 1 starts at
  // 2 and item 2 at 2 + 1 + 2 = 5.
  std::size_t at = 2;
  for (std::uint16_t item = 1;; ++item) {
    if (at >= list->size())
      return std::nullopt;
    std::size_t length = (*list)[at];
    // at is below the size here, so the subtraction cannot wrap.
    if (length > list->size() - at - 1)
      return std::nullopt;
    if (item == index)
      return std::string(reinterpret_cast<const char*>(list->data() + at + 1), length);
    at += 1 + length;
  }
}

}  // namespace platform
