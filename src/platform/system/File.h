// The framework's file: a file named by folder and name, its data opened with a permission, raw reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// File error codes, the platform's negative values; 0 is success.
inline constexpr std::int16_t kFileFull = -34;  // no room left on the disk
inline constexpr std::int16_t kFileIOError = -36;
inline constexpr std::int16_t kFileBadName = -37;  // a name or path that may not be used
inline constexpr std::int16_t kFileNotOpen = -38;
inline constexpr std::int16_t kFileEndOfFile = -39;
inline constexpr std::int16_t kFileBadPosition = -40;  // a position before the start of the file or beyond 32 bits
inline constexpr std::int16_t kFileNotFound = -43;
inline constexpr std::int16_t kFileAlreadyOpen = -49;
inline constexpr std::int16_t kFileBadParameter = -50;
inline constexpr std::int16_t kFileNoPermission = -54;  // the open's permission does not allow the operation
inline constexpr std::int16_t kFileIsFolder = -1302;     // a folder stands where a file was named

// Permissions of OpenDataFork.
inline constexpr std::int8_t kReadPermission = 1;
inline constexpr std::int8_t kWritePermission = 2;
inline constexpr std::int8_t kReadWritePermission = 3;

// Position modes of SetDataMark.
inline constexpr std::int16_t kFromStart = 1;
inline constexpr std::int16_t kFromEnd = 2;
inline constexpr std::int16_t kFromMark = 3;

// A file of the program: where it is, its type and creator codes, and its open data.
// Positions and lengths are 32-bit, as in the files the program writes.
class TFile {
public:
  explicit TFile(std::uint32_t fileType = 0, std::uint32_t creator = 0);
  virtual ~TFile();

  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  void Specify(const std::filesystem::path& folder, std::string_view name);
  void Specify(const std::filesystem::path& path);
  const std::filesystem::path& GetPath() const { return fPath; }
  std::uint32_t GetFileType() const { return fFileType; }
  std::uint32_t GetCreator() const { return fCreator; }

  bool Exists() const;
  // Makes an empty file when there is none: 0, or the platform's code.
  std::int16_t CreateFile();
  // Locked: the file may not be written (read-only).
  bool IsLocked() const;
  virtual bool IsStationery() const { return fStationery; }
  void SetStationery(bool stationery) { fStationery = stationery; }

  // kFileNotFound when the file does not exist; a write permission is refused on a locked file.
  virtual std::int16_t OpenDataFork(std::int8_t permission);
  virtual std::int16_t CloseDataFork();
  // Closes the data when it is open.
  std::int16_t CloseFile();
  bool IsOpen() const { return fDescriptor >= 0; }

  // Reads up to count bytes at the file position; count becomes the bytes read, and fewer than asked
  // because the end was reached answers kFileEndOfFile.
  std::int16_t ReadData(void* data, std::int32_t& count);
  // Writes count bytes at the file position; count becomes the bytes written.
  std::int16_t WriteData(const void* data, std::int32_t& count);

  virtual std::int16_t GetDataMark(std::int32_t& mark) const;
  // Modes kFromStart, kFromEnd, kFromMark. A position beyond the end is allowed (reading there
  // answers kFileEndOfFile); one before the start answers kFileBadPosition.
  virtual std::int16_t SetDataMark(std::int32_t offset, std::int16_t mode);
  std::int16_t GetDataLength(std::int32_t& length) const;
  std::int16_t SetDataLength(std::int32_t length);

private:
  std::filesystem::path fPath;
  std::uint32_t fFileType;
  std::uint32_t fCreator;
  int fDescriptor;
  bool fStationery;
};

// The file that a path finally names when it is a symbolic link, or a chain of them; the path itself
// otherwise (also for a loop of links). A save writes there, so the link stays a link.
std::filesystem::path ResolveLinks(const std::filesystem::path& file);

// Makes a new empty file beside target (same folder, hidden name) for a save to write into; 0, or the
// platform's file error. A target reached through symbolic links is first resolved, so the temporary
// lies beside the real file.
std::int16_t MakeTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary);
// The last step of a save through a temporary file: flushes the written temporary to the disk, gives it
// the target's permissions (keepPermissions, when the target exists) or those of a new file, and renames
// it over target (over the file its links name, which keeps the links). On failure the temporary is
// removed and target is left as it was. 0, or the error.
std::int16_t ReplaceWithTemporary(const std::filesystem::path& temporary, const std::filesystem::path& target,
                                  bool keepPermissions);

// Replaces file with bytes through a temporary file beside it renamed over it, so a failed write
// never leaves a damaged file where a good one was. 0, or the platform's file error.
std::int16_t ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// The relative path that an old colon path names below its base folder: ":KuV:KuVUserApp.prf" and
// "tempPref" give "KuV/KuVUserApp.prf" and "tempPref". Nothing for a path that could leave its base
// or name something else than intended: a volume path ("Disk:Folder:File"), a leading "::" (the parent),
// an empty, "." or ".." component, or a component holding a '/' or a zero byte.
std::optional<std::filesystem::path> ColonPathToRelative(std::string_view colonPath);

}  // namespace platform
