// Fuzz target of an older symbol library as a placement meets it: the companion's resource map, each
// 'ACC1' symbol's name made a file name, its size words, and the symbol converted to a drawing that
// the two-dimensional reader must read to its end.
#include "SymbolReread.h"

#include "exchange/import/BiblioAcc.h"
#include "platform/system/ResourceFork.h"

#include <span>
#include <string_view>

namespace {

constexpr std::uint32_t kSymbol = 'ACC1';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  platform::ResourceFork fork;
  if (fork.OpenRsrcFork(std::span<const std::uint8_t>(data, size)) != 0)
    return 0;
  for (std::int16_t id : fork.GetResourceIds(kSymbol)) {
    const auto symbol = fork.GetResource(kSymbol, id);
    if (const auto name = fork.GetResourceName(kSymbol, id)) {
      if (const auto file = NomFichierSymbole(*name)) {
        const std::string_view made(*file);
        if (made.empty() || made.size() > 255 || made.find('/') != std::string_view::npos || made == "." || made == "..")
          std::abort();
      }
    }
    if (symbol)
      legacy_fuzz::ConvertAndReread(*symbol);
  }
  return 0;
}
