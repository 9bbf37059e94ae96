// Files over POSIX descriptors, and the safe reading of old colon paths.
#include "platform/system/File.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Wraps a POSIX descriptor in TFile and translates errno into the negative file codes in one
// place. A TFile is given a path and then opened; reading, writing and positioning share its one
// descriptor, where -1 means closed. Saving takes another route: MakeTemporaryBeside creates an
// empty neighbour, the caller fills it, and ReplaceWithTemporary flushes it and renames it over
// the target. ReplaceFileContents runs these three steps in a row. ColonPathToRelative only checks
// and converts text.
std::int16_t CodeOfErrno(int error)
{
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return kFileNotFound;
  case EACCES:
  case EPERM:
  case EROFS:
  case EBADF:
    return kFileNoPermission;
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return kFileFull;
  case ENAMETOOLONG:
    return kFileBadName;
  case EISDIR:
    return kFileIsFolder;
  default:
    return kFileIOError;
  }
}

// stat follows symbolic links, so a link to a regular file counts, while a folder, a device or a
// dangling link does not.
bool IsRegularFile(const std::filesystem::path& path)
{
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A '/' would make one component name several levels, and a zero byte would end the name early in
// a system call.
bool IsAcceptableComponent(std::string_view component)
{
  return !component.empty() && component != "." && component != ".." &&
         component.find('/') == std::string_view::npos && component.find('\0') == std::string_view::npos;
}

}  // namespace

TFile::TFile(std::uint32_t fileType, std::uint32_t creator)
    : fFileType(fileType), fCreator(creator), fDescriptor(-1), fStationery(false)
{
}

// During destruction the virtual CloseDataFork resolves to TFile's own version, not to an override
// in a derived class.
TFile::~TFile()
{
  CloseFile();
}

void TFile::Specify(const std::filesystem::path& folder, std::string_view name)
{
  fPath = folder / std::filesystem::path(name);
}

// Changes only the path; a descriptor that is already open stays on the file it was opened for.
void TFile::Specify(const std::filesystem::path& path)
{
  fPath = path;
}

bool TFile::Exists() const
{
  return IsRegularFile(fPath);
}

std::int16_t TFile::CreateFile()
{
  if (fPath.empty())
    return kFileBadName;
  // Without O_TRUNC an existing file keeps its contents.
  int fd = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return CodeOfErrno(errno);
  ::close(fd);
  return Exists() ? 0 : kFileBadName;
}

bool TFile::IsLocked() const
{
  struct stat info;
  if (fPath.empty() || ::stat(fPath.c_str(), &info) != 0)
    return false;
  // The write bits count even for a user whom the system would let write anyway.
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(fPath.c_str(), W_OK) != 0;
}

// The checks run in a fixed order: already open, missing, unknown permission, locked. A folder
// fails Exists and so answers kFileNotFound.
std::int16_t TFile::OpenDataFork(std::int8_t permission)
{
  if (IsOpen())
    return kFileAlreadyOpen;
  if (!Exists())
    return kFileNotFound;
  int flags = 0;
  switch (permission) {
  case kReadPermission:
    flags = O_RDONLY;
    break;
  case kWritePermission:
    flags = O_WRONLY;
    break;
  case kReadWritePermission:
    flags = O_RDWR;
    break;
  default:
    return kFileBadParameter;
  }
  if (flags != O_RDONLY && IsLocked())
    return kFileNoPermission;
  int fd = ::open(fPath.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return CodeOfErrno(errno);
  fDescriptor = fd;
  return 0;
}

std::int16_t TFile::CloseDataFork()
{
  if (!IsOpen())
    return kFileNotOpen;
  int result = ::close(fDescriptor);
  // The descriptor is forgotten even when close reports an error, so the object counts as closed
  // and the number is not closed twice.
  fDescriptor = -1;
  return result == 0 ? 0 : CodeOfErrno(errno);
}

std::int16_t TFile::CloseFile()
{
  return IsOpen() ? CloseDataFork() : 0;
}

std::int16_t TFile::ReadData(void* data, std::int32_t& count)
{
  if (!IsOpen())
    return kFileNotOpen;
  if (count < 0 || (count > 0 && !data))
    return kFileBadParameter;
  std::int32_t done = 0;
  // One read may deliver less than asked, so the loop goes on until count is met or read returns
  // 0. Asking for 10 bytes with 4 left reads 4, then 0, and answers kFileEndOfFile with count 4.
  while (done < count) {
    ssize_t got = ::read(fDescriptor, static_cast<char*>(data) + done, static_cast<std::size_t>(count - done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      // The bytes that arrived before the error are still reported to the caller.
      count = done;
      return CodeOfErrno(errno);
    }
    if (got == 0)
      break;
    done += static_cast<std::int32_t>(got);
  }
  bool shortRead = done < count;
  count = done;
  return shortRead ? kFileEndOfFile : 0;
}

std::int16_t TFile::WriteData(const void* data, std::int32_t& count)
{
  if (!IsOpen())
    return kFileNotOpen;
  if (count < 0 || (count > 0 && !data))
    return kFileBadParameter;
  std::int32_t done = 0;
  while (done < count) {
    ssize_t put = ::write(fDescriptor, static_cast<const char*>(data) + done, static_cast<std::size_t>(count - done));
    if (put < 0 && errno == EINTR)
      continue;
    // A write that takes nothing ends the loop as an I/O error, since repeating it might never
    // make progress.
    if (put <= 0) {
      count = done;
      return put < 0 ? CodeOfErrno(errno) : kFileIOError;
    }
    done += static_cast<std::int32_t>(put);
  }
  count = done;
  return 0;
}

std::int16_t TFile::GetDataMark(std::int32_t& mark) const
{
  if (!IsOpen())
    return kFileNotOpen;
  // Seeking by 0 from the current position reports it without moving it.
  off_t position = ::lseek(fDescriptor, 0, SEEK_CUR);
  if (position < 0)
    return CodeOfErrno(errno);
  if (position > INT32_MAX)
    return kFileBadPosition;
  mark = static_cast<std::int32_t>(position);
  return 0;
}

std::int16_t TFile::SetDataMark(std::int32_t offset, std::int16_t mode)
{
  if (!IsOpen())
    return kFileNotOpen;
  // 64 bits hold the sum of two 32-bit values, so the range check sees the true target. In a file
  // of 100 bytes, kFromEnd with offset -10 gives 90, and with -101 gives -1, which is refused
  // before the position moves.
  std::int64_t base = 0;
  switch (mode) {
  case kFromStart:
    break;
  case kFromEnd: {
    std::int32_t length = 0;
    if (std::int16_t code = GetDataLength(length))
      return code;
    base = length;
    break;
  }
  case kFromMark: {
    std::int32_t mark = 0;
    if (std::int16_t code = GetDataMark(mark))
      return code;
    base = mark;
    break;
  }
  default:
    return kFileBadParameter;
  }
  std::int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX)
    return kFileBadPosition;
  if (::lseek(fDescriptor, static_cast<off_t>(target), SEEK_SET) < 0)
    return CodeOfErrno(errno);
  return 0;
}

std::int16_t TFile::GetDataLength(std::int32_t& length) const
{
  if (!IsOpen())
    return kFileNotOpen;
  struct stat info;
  if (::fstat(fDescriptor, &info) != 0)
    return CodeOfErrno(errno);
  if (info.st_size > INT32_MAX)
    return kFileBadPosition;
  length = static_cast<std::int32_t>(info.st_size);
  return 0;
}

std::int16_t TFile::SetDataLength(std::int32_t length)
{
  if (!IsOpen())
    return kFileNotOpen;
  if (length < 0)
    return kFileBadParameter;
  // Shrinking drops the tail and growing adds zero bytes; the file position stays where it was,
  // even beyond the new end.
  return ::ftruncate(fDescriptor, length) == 0 ? 0 : CodeOfErrno(errno);
}

namespace {

std::int16_t SyncFile(const std::filesystem::path& path)
{
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return CodeOfErrno(errno);
  // The code is taken from errno before close, which could overwrite it.
  std::int16_t error = ::fsync(fd) == 0 ? 0 : CodeOfErrno(errno);
  ::close(fd);
  return error;
}

// A rename is sure to survive a crash only once its folder is flushed too. Failure is not
// reported, because the new file is already in place by then. An empty folder, from a bare file
// name, means the current one.
void SyncFolder(const std::filesystem::path& folder)
{
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The permissions a new file gets from the user's mask.
std::filesystem::perms NewFilePermissions()
{
  // umask tells the old mask only by setting a new one, so the second call puts it back. A mask of
  // 022 gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<std::filesystem::perms>(0666 & ~mask);
}

}  // namespace

std::filesystem::path ResolveLinks(const std::filesystem::path& file)
{
  // A loop of links or a chain longer than the system itself follows is left to fail as it is.
  constexpr int kMaxLinks = 40;
  std::filesystem::path resolved = file;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::error_code ec;
    // A path that does not exist is no link either, so a dangling link resolves to the missing
    // file it names.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, ec)))
      return resolved;
    std::filesystem::path next = std::filesystem::read_symlink(resolved, ec);
    if (ec)
      return resolved;
    // A relative link counts from the folder holding the link: /a/link pointing to ../b/doc
    // becomes /a/../b/doc.
    resolved = next.is_absolute() ? next : resolved.parent_path() / next;
  }
  return file;
}

std::int16_t MakeTemporaryBeside(const std::filesystem::path& link, std::filesystem::path& temporary)
{
  const std::filesystem::path target = ResolveLinks(link);
  // The temporary's name must stay within a file name's 255 bytes however long the target's is: the
  // target's name is cut, at a whole UTF-8 character, and the random part keeps it unique.
  constexpr std::string_view kMarks = ".saving-XXXXXX";
  // 255 less the leading dot and the 14 bytes of kMarks leaves 240.
  constexpr std::size_t kMostNameBytes = 255 - 1 - kMarks.size();
  std::string kept = target.filename().string();
  if (kept.size() > kMostNameBytes) {
    std::size_t cut = kMostNameBytes;
    // kept[cut] is the first byte dropped; while it is a UTF-8 continuation byte, the cut moves
    // back to the start of that character. A two-byte character at 239 and 240 is thus dropped
    // whole.
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80)
      --cut;
    kept.resize(cut);
  }
  // Sharing the target's folder keeps both names on one file system, which rename requires.
  std::string pattern = (target.parent_path() / ("." + kept + std::string(kMarks))).string();
  // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0)
    return CodeOfErrno(errno);
  ::close(fd);
  temporary = std::filesystem::path(name.data());
  return 0;
}

std::int16_t ReplaceWithTemporary(const std::filesystem::path& temporary, const std::filesystem::path& link,
                                  bool keepPermissions)
{
  const std::filesystem::path target = ResolveLinks(link);
  std::error_code ec;
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on unwritten data.
  if (std::int16_t error = SyncFile(temporary); error != 0) {
    std::filesystem::remove(temporary, ec);
    return error;
  }
  // mkstemp creates the file for its owner alone, so the permissions have to be set before it
  // takes the target's place.
  std::filesystem::perms perms = NewFilePermissions();
  if (keepPermissions && std::filesystem::exists(target, ec))
    perms = std::filesystem::status(target, ec).permissions();
  std::filesystem::permissions(temporary, perms, ec);
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    // The code is worked out first because remove reuses ec.
    std::int16_t error = CodeOfErrno(ec.value());
    std::filesystem::remove(temporary, ec);
    return error;
  }
  SyncFolder(target.parent_path());
  return 0;
}

std::int16_t ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes)
{
  std::filesystem::path temporary;
  if (std::int16_t error = MakeTemporaryBeside(file, temporary); error != 0)
    return error;
  {
    // The inner block closes the stream before the temporary is flushed to disk and renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the check below and not
    // unnoticed in the destructor.
    out.flush();
    if (!out.good()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return kFileIOError;
    }
  }
  return ReplaceWithTemporary(temporary, file, true);
}

// A single leading colon marks a relative path and is dropped; without it, any colon means a
// volume path. Each pass then takes the text up to the next colon: ":KuV:KuVUserApp.prf" yields
// "KuV", then "KuVUserApp.prf". A second leading colon, a trailing one or empty text leaves an
// empty component, which is refused.
std::optional<std::filesystem::path> ColonPathToRelative(std::string_view colonPath)
{
  if (colonPath.starts_with(':'))
    colonPath.remove_prefix(1);
  else if (colonPath.find(':') != std::string_view::npos)
    return std::nullopt;
  std::filesystem::path relative;
  for (;;) {
    std::size_t colon = colonPath.find(':');
    std::string_view component = colonPath.substr(0, colon);
    if (!IsAcceptableComponent(component))
      return std::nullopt;
    relative /= std::filesystem::path(component);
    if (colon == std::string_view::npos)
      return relative;
    colonPath.remove_prefix(colon + 1);
  }
}

}  // namespace platform
