// The input of the legacy-format fuzz targets: an anonymous in-memory file the readers open by path.
#pragma once

#include "foundation/TKuvFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace legacy_fuzz {

// The in-memory file, holding exactly these bytes; the process stops when it cannot be had.
inline std::string WriteInput(const std::uint8_t* data, std::size_t size)
{
  static const int fd = [] {
    const int made = ::memfd_create("legacy", 0);
    if (made < 0)
      std::abort();
    return made;
  }();
  if (::ftruncate(fd, 0) != 0 || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

// The input opened for reading from its start, as the read step hands a file to a reader.
inline std::unique_ptr<TKuvFile> OpenInput(const std::uint8_t* data, std::size_t size)
{
  auto file = std::make_unique<TKuvFile>();
  file->Specify(WriteInput(data, size));
  if (file->OpenDataFork(platform::kReadPermission) != 0)
    return nullptr;
  return file;
}

}  // namespace legacy_fuzz
