// Thumbnails in the desktop's cache: URIs, MD5 names, PNG text chunks and the private, atomic write.
#include "platform/graphics/Thumbnail.h"

#include "platform/graphics/Image.h"
#include "platform/system/Folders.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The MD5 rounds on one 64-byte block.
void Md5Block(std::array<std::uint32_t, 4>& state, const std::uint8_t* block)
{
  static constexpr std::uint32_t kSines[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  // One row of four rotations for each sixteen-step round, reused four times within it: step 21 is
  // in row 1, column 1, and rotates by 9.
  static constexpr int kShifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
  std::uint32_t m[16];
  // MD5 reads its words low byte first, whatever the machine's byte order. The top byte is widened
  // to unsigned before its shift because a value of 0x80 or more would not fit a signed int.
  for (int i = 0; i < 16; ++i)
    m[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f = 0;
    int g = 0;
    // Each round mixes with its own function and takes all sixteen words once in its own order;
    // step 17 gives (5 * 17 + 1) % 16, so word 6.
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
    }
    // The sum needs the old a and f, so it is taken before the four variables move along. Unsigned
    // overflow is wanted here: MD5 adds modulo 2^32.
    const std::uint32_t sum = a + f + kSines[i] + m[g];
    const int shift = kShifts[(i / 16) * 4 + i % 4];
    a = d;
    d = c;
    c = b;
    b += (sum << shift) | (sum >> (32 - shift));
  }
  // Adding to the incoming state, instead of replacing it, chains the blocks, so they must be
  // passed in order.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The low bit becomes a mask of all ones or all zeros, which applies the polynomial without a
    // branch.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(Bytes& out, std::uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG "tEXt" chunk: length, type, keyword, a zero byte, the text, and the CRC of type and data.
Bytes TextChunk(std::string_view keyword, std::string_view text)
{
  Bytes chunk;
  // PNG counts only the data here, not the type or the CRC: "Thumb::MTime" with a ten-digit time
  // gives 12 + 1 + 10 = 23.
  PutBigEndian(chunk, static_cast<std::uint32_t>(keyword.size() + 1 + text.size()));
  for (char c : std::string_view("tEXt"))
    chunk.push_back(static_cast<std::uint8_t>(c));
  chunk.insert(chunk.end(), keyword.begin(), keyword.end());
  chunk.push_back(0);
  chunk.insert(chunk.end(), text.begin(), text.end());
  // The CRC starts after the four length bytes and is computed before its own bytes are appended.
  PutBigEndian(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
  return chunk;
}

// The signature and the header chunk of every PNG file: the text chunks go right after them.
constexpr std::size_t kPngHeaderEnd = 8 + 4 + 4 + 13 + 4;

// False when the file cannot be opened; an empty file succeeds with no bytes, so callers must
// check the size.
bool ReadFile(const std::filesystem::path& file, Bytes& bytes)
{
  std::ifstream in(file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

// Writes the bytes to a new file that only the user may read.
bool WritePrivateFile(const std::filesystem::path& file, const Bytes& bytes)
{
  // O_EXCL refuses a name that already exists, so the mode applies to a new file; a leftover must
  // be removed first.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  std::size_t done = 0;
  // A write may take only part of the bytes, so the rest is offered again from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  // Closed before the result is judged, so the descriptor is released after a short write too, and
  // an error reported on closing counts as failure.
  const bool closed = ::close(fd) == 0;
  return done == bytes.size() && closed;
}

// Makes the folder and its parents, then keeps the folder itself private.
bool MakePrivateFolder(const std::filesystem::path& folder)
{
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    return false;
  // Replaces the permissions of folders that already existed as well, the parent included.
  for (const std::filesystem::path& f : {folder.parent_path(), folder})
    std::filesystem::permissions(f, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return !ec;
}

}  // namespace

std::string FileUri(const std::filesystem::path& file)
{
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The normalised absolute path gives one URI for different spellings of a path, though symbolic
  // links are not resolved. Bytes are unsigned so that those above 0x7F index kHex correctly; a
  // space becomes %20.
  for (unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                       || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::string Md5Hex(std::string_view bytes)
{
  std::array<std::uint32_t, 4> state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  Bytes data(bytes.begin(), bytes.end());
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  data.push_back(0x80);
  // Leaves eight bytes for the length in the last block: 55 bytes fill one block exactly, while 60
  // grow to 120 and need two.
  while (data.size() % 64 != 56)
    data.push_back(0);
  for (int i = 0; i < 8; ++i)
    data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  for (std::size_t i = 0; i < data.size(); i += 64)
    Md5Block(state, data.data() + i);
  std::string hex;
  char digits[3];
  // Each word is printed low byte first, as the digest is defined; 0x67452301 would read 01234567.
  for (std::uint32_t word : state)
    for (int i = 0; i < 4; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>((word >> (8 * i)) & 0xFF));
      hex += digits;
    }
  return hex;
}

std::filesystem::path LargeThumbnailFolder()
{
  return CacheFolder() / "thumbnails" / "large";
}

std::filesystem::path ThumbnailPath(const std::filesystem::path& file)
{
  return LargeThumbnailFolder() / (Md5Hex(FileUri(file)) + ".png");
}

std::int16_t WriteThumbnail(const OffscreenImage& image, const std::filesystem::path& file)
{
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0)
    return kImageFileNotFound;
  const std::filesystem::path folder = LargeThumbnailFolder();
  if (!MakePrivateFolder(folder))
    return kImageUnreadable;
  const std::filesystem::path target = ThumbnailPath(file);
  // The process number keeps concurrent programs from sharing work files, and staying in the
  // target's folder lets the final rename replace the thumbnail in one step.
  const std::filesystem::path plain = target.string() + "." + std::to_string(::getpid()) + ".plain";
  const std::filesystem::path temporary = target.string() + "." + std::to_string(::getpid()) + ".tmp";
  std::error_code ec;
  Bytes png;
  // The size check guarantees that the insertion point below lies within the data.
  const bool encoded = image.SavePNG(plain) && ReadFile(plain, png) && png.size() > kPngHeaderEnd;
  std::filesystem::remove(plain, ec);
  if (!encoded)
    return kImageUnreadable;
  Bytes texts = TextChunk("Thumb::URI", FileUri(file));
  const Bytes mtime = TextChunk("Thumb::MTime", std::to_string(static_cast<long long>(info.st_mtime)));
  texts.insert(texts.end(), mtime.begin(), mtime.end());
  // Offset 33 is the boundary after the header chunk, so the existing chunks move along unchanged
  // and their CRCs still hold.
  png.insert(png.begin() + kPngHeaderEnd, texts.begin(), texts.end());
  std::filesystem::remove(temporary, ec);
  if (!WritePrivateFile(temporary, png)) {
    std::filesystem::remove(temporary, ec);
    return kImageUnreadable;
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return kImageUnreadable;
  }
  return kImageNoError;
}

}  // namespace platform
