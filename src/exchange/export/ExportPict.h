// The picture file form shared by the two PICT exports.
#pragma once

#include <cstdint>
#include <vector>

class BaseDD;
class ProcDessin;
class TKuvFile;
namespace platform {
class OffscreenImage;
}

// Writes a picture file: a 512-byte header holding the picture's first 512 bytes (zeros past the
// end of a shorter picture), then the whole picture. The OR of the write codes.
std::int16_t WritePictFile(TKuvFile* file, const std::vector<std::uint8_t>& picture);
// Writes the same file for the picture that CreatePictHandle records, handing the picture to the
// file as it is recorded: the header and the picture's size word, known only at its end, are written
// last. -1, with nothing written, without a drawing.
std::int16_t WritePictRecording(TKuvFile* file, BaseDD& base, ProcDessin& proc, std::uint8_t lighting = 0);
// The picture of an image: its frame is the image's size and it holds one 32-bit direct-pixel
// record of the image.
std::vector<std::uint8_t> PictOfImage(const platform::OffscreenImage& image);
