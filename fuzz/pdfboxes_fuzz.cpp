// Fuzz target of the PDF page-box reader: cross-reference tables and streams, object streams, the
// page tree with inherited boxes. Every crop box it answers lies within its media box.
#include "platform/qt/PdfBoxes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const auto pages = platform::qt::ReadPdfPageBoxes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!pages)
    return 0;
  for (const platform::qt::PdfPageBoxes& page : *pages) {
    const platform::PdfBox& m = page.media;
    const platform::PdfBox& c = page.crop;
    if (c.x0 < m.x0 || c.y0 < m.y0 || c.x1 > m.x1 || c.y1 > m.y1 || m.x0 > m.x1 || m.y0 > m.y1)
      std::abort();
  }
  return 0;
}
