// Fuzz target of symbol conversion: any 'ACC1' resource written as a drawing, which the
// two-dimensional reader must then read to its end.
#include "SymbolReread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  legacy_fuzz::ConvertAndReread(std::span<const std::uint8_t>(data, size));
  return 0;
}
