// A symbol's 'ACC1' resource converted to a drawing in an in-memory file, which the two-dimensional
// reader must then read to its end: what both symbol fuzz targets check of every symbol they meet.
#pragma once

#include "LegacyInput.h"

#include "exchange/import/BiblioAcc.h"
#include "exchange/import/Old2DMacLoader.h"

#include <span>

namespace legacy_fuzz {

inline void ConvertAndReread(std::span<const std::uint8_t> symbol)
{
  TKuvFile out;
  out.Specify(WriteInput(nullptr, 0));
  if (out.OpenDataFork(platform::kReadWritePermission) != 0)
    std::abort();
  const std::int16_t code = WriteOutFromACC1(symbol, &out);
  out.CloseFile();
  if (code != 0)
    return;
  TKuvFile in;
  in.Specify(out.GetPath());
  if (in.OpenDataFork(platform::kReadPermission) != 0)
    std::abort();
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(&in);
  if (loader.ReadInfo() != 0 || loader.LoadCanonic(nullptr) != 0)
    std::abort();
  in.CloseFile();
}

}  // namespace legacy_fuzz
