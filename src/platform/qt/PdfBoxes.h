// The media and crop boxes of the pages of a PDF file, read from its page tree.
#pragma once

#include "platform/graphics/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform::qt {

struct PdfPageBoxes {
  PdfBox media;
  PdfBox crop;  // the media box when the page has none; always within the media box
};

// The boxes of every page in page order, from the bytes of a PDF file; nothing when its page tree
// cannot be found. Pages without a media box get US Letter, as viewers do.
std::optional<std::vector<PdfPageBoxes>> ReadPdfPageBoxes(std::string_view file);

}  // namespace platform::qt
