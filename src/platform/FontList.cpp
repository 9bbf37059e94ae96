// The installed-font list, answered by whichever text backend registered itself.
#include "platform/FontList.h"

namespace platform {

namespace {

FontLister gFontLister = nullptr;

}  // namespace

FontLister SetFontLister(FontLister lister)
{
  FontLister previous = gFontLister;
  gFontLister = lister;
  return previous;
}

std::vector<std::string> InstalledFonts()
{
  if (!gFontLister)
    return {};
  return gFontLister();
}

}  // namespace platform
