// Fuzz target of AppleDouble companions: the entries, the Finder information, the resource map, every
// resource with its name, and the items of every 'STR#' list.
#include "platform/system/ResourceFork.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::span<const std::uint8_t> companion(data, size);
  platform::FinderInfo info;
  platform::ResourceFork::GetFinderInfo(companion, info);
  platform::ResourceFork fork;
  if (fork.OpenRsrcFork(companion) != 0)
    return 0;
  for (std::uint32_t type : {std::uint32_t('STR#'), std::uint32_t('ACC1'), std::uint32_t('pnot')}) {
    for (std::int16_t id : fork.GetResourceIds(type)) {
      fork.GetResource(type, id);
      fork.GetResourceName(type, id);
      if (type == 'STR#')
        for (std::uint16_t item = 1; item <= 300 && fork.GetIndString(id, item); ++item) {
        }
    }
  }
  return 0;
}
