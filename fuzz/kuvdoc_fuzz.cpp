// Fuzz target of the native document reader: the header check, then every chunk of the body.
#include "database/BaseDD.h"
#include "database/KuvDocFile.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "foundation/TKuvFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The input lives in an anonymous in-memory file that the reader opens by its path.
int InputFile()
{
  static const int fd = [] {
    int made = ::memfd_create("kuvdoc", 0);
    if (made < 0)
      std::abort();
    InitColorMaps();
    RegisterElementKinds();
    return made;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const int fd = InputFile();
  if (::ftruncate(fd, 0) != 0 || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    std::abort();
  TKuvFile file('KF01', 'KUV1');
  file.Specify("/proc/self/fd/" + std::to_string(fd));
  if (file.OpenDataFork(platform::kReadPermission) != 0)
    return 0;
  BaseDD base;
  if (base.IBaseDD(nullptr, 0, 1) == 0)
    ReadKuVDocument(&base, &file, nullptr);
  file.CloseFile();
  return 0;
}
