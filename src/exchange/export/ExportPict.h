// The picture file form shared by the two PICT exports.
#pragma once

#include <cstdint>
#include <vector>

class TKuvFile;
namespace platform {
class OffscreenImage;
}

// Writes a picture file: a 512-byte header holding the picture's first 512 bytes (zeros past the
// end of a shorter picture), then the whole picture. The OR of the write codes.
std::int16_t WritePictFile(TKuvFile* file, const std::vector<std::uint8_t>& picture);
// The picture of an image: its frame is the image's size and it holds one 32-bit direct-pixel
// record of the image.
std::vector<std::uint8_t> PictOfImage(const platform::OffscreenImage& image);
