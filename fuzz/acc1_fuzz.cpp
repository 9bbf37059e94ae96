// Fuzz target of symbol conversion: any 'ACC1' resource written as a drawing, which the
// two-dimensional reader must then read to its end.
#include "LegacyInput.h"

#include "exchange/import/BiblioAcc.h"
#include "exchange/import/Old2DMacLoader.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  TKuvFile out;
  out.Specify(legacy_fuzz::WriteInput(nullptr, 0));
  if (out.OpenDataFork(platform::kReadWritePermission) != 0)
    std::abort();
  const std::int16_t code = WriteOutFromACC1(std::span<const std::uint8_t>(data, size), &out);
  if (code != 0) {
    out.CloseFile();
    return 0;
  }
  out.CloseFile();
  TKuvFile in;
  in.Specify(out.GetPath());
  if (in.OpenDataFork(platform::kReadPermission) != 0)
    std::abort();
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(&in);
  if (loader.ReadInfo() != 0 || loader.LoadCanonic(nullptr) != 0)
    std::abort();
  in.CloseFile();
  return 0;
}
