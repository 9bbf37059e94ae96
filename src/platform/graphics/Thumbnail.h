// The desktop's thumbnail cache: a document's preview stored as a PNG named by the MD5 of the
// document's URI, so that file managers show it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class OffscreenImage;

// "file://" and the absolute path, every byte percent-encoded except letters, digits, "-._~" and "/".
std::string FileUri(const std::filesystem::path& file);
// The MD5 digest of the bytes, in lower-case hexadecimal.
std::string Md5Hex(std::string_view bytes);
// The cache folder of thumbnails up to 256 pixels: $XDG_CACHE_HOME/thumbnails/large.
std::filesystem::path LargeThumbnailFolder();
// Where the thumbnail of a file goes: the MD5 of its URI and ".png" in the large-thumbnail folder.
std::filesystem::path ThumbnailPath(const std::filesystem::path& file);

// Writes the image as the thumbnail of the file (which must exist: its modification time is stored),
// with the "Thumb::URI" and "Thumb::MTime" texts. The folders are made private (0700), the file is
// private (0600) and appears whole or not at all (written to a temporary file renamed over it).
// Answers kImageNoError, kImageFileNotFound without the file, kImageUnreadable when writing fails.
std::int16_t WriteThumbnail(const OffscreenImage& image, const std::filesystem::path& file);

}  // namespace platform
