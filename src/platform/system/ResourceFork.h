// The resources and Finder information of files that come from the older platform, read from their
// AppleDouble companion "._NAME".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Codes of the resource reader, the platform's negative values.
inline constexpr std::int16_t kResourceNotFound = -192;  // no such resource or entry
inline constexpr std::int16_t kResourceFileNotFound = -193;  // the file has no companion
inline constexpr std::int16_t kResourceMapBad = -199;  // the companion or its fork is malformed

// Numbers as the older platform stores them: big-endian, most significant byte first.
constexpr std::uint16_t BigEndian16(const std::uint8_t* p)
{
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
constexpr std::uint32_t BigEndian32(const std::uint8_t* p)
{
  return (std::uint32_t(BigEndian16(p)) << 16) | BigEndian16(p + 2);
}

// The type and creator codes of a file, first character in the high byte.
struct FinderInfo {
  std::uint32_t fileType = 0;
  std::uint32_t creator = 0;
};

// The companion of a file: "._NAME" in the same folder.
std::filesystem::path AppleDoubleCompanion(const std::filesystem::path& file);

// The resource fork of one file, read-only. There is no search chain: each fork answers for itself,
// and a file without companion has no resources. Every offset, count and length of the companion is
// checked against the bytes it holds; a resource whose bytes lie outside its fork is missing.
class ResourceFork {
public:
  ResourceFork() = default;

  // Reads the companion of file. 0; kResourceFileNotFound without companion; kResourceMapBad when
  // the companion, its resource fork or the fork's map is malformed. A companion without resource
  // fork opens with no resources.
  std::int16_t OpenRsrcFork(const std::filesystem::path& file);
  // The same from the companion's bytes.
  std::int16_t OpenRsrcFork(std::span<const std::uint8_t> companion);
  bool IsRsrcForkOpen() const { return fOpen; }
  void CloseRsrcFork();

  // The Finder information of file from its companion: 0, kResourceFileNotFound, kResourceMapBad,
  // or kResourceNotFound when the companion holds none.
  static std::int16_t GetFinderInfo(const std::filesystem::path& file, FinderInfo& info);
  static std::int16_t GetFinderInfo(std::span<const std::uint8_t> companion, FinderInfo& info);

  // The bytes of resource (type, id); nothing when the fork is closed or holds no such resource.
  std::optional<std::span<const std::uint8_t>> GetResource(std::uint32_t type, std::int16_t id) const;
  // The resource's name as stored (Mac Roman); nothing when it has none.
  std::optional<std::string> GetResourceName(std::uint32_t type, std::int16_t id) const;
  // The numbers of the readable resources of a type, in map order.
  std::vector<std::int16_t> GetResourceIds(std::uint32_t type) const;
  // Item index (1-based) of string list 'STR#' id, as stored (Mac Roman); nothing when the list or
  // the item is missing.
  std::optional<std::string> GetIndString(std::int16_t id, std::uint16_t index) const;

private:
  struct Reference {
    std::uint32_t type;
    std::int16_t id;
    std::optional<std::string> name;
    std::size_t dataStart;  // in fBytes, after the 32-bit length
    std::size_t dataLength;
  };

  std::int16_t ReadMap(std::size_t forkStart, std::size_t forkLength);
  const Reference* Find(std::uint32_t type, std::int16_t id) const;

  std::vector<std::uint8_t> fBytes;
  std::vector<Reference> fReferences;
  bool fOpen = false;
};

}  // namespace platform
