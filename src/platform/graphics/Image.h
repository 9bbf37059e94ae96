// PDF documents and bitmap pictures (JPEG, PNG) read from files and drawn through a port, and the
// JPEG encoding of an off-screen image.
#pragma once

#include "platform/graphics/Port.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Error codes of the image services, in the program's system-code style.
inline constexpr std::int16_t kImageNoError = 0;
inline constexpr std::int16_t kImageFileNotFound = -43;
inline constexpr std::int16_t kImageUnreadable = -36;  // not a readable file of that kind, or a write failure
inline constexpr std::int16_t kImageNoBackend = -1;

// A page box in PDF points, y growing upwards as in the file.
struct PdfBox {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
};

enum class PdfBoxKind { Media, Crop };

// An open PDF document. Pages are numbered from 1.
class PdfDocument {
 public:
  virtual ~PdfDocument() = default;

  virtual int PageCount() const = 0;
  // The page's media box; its crop box (the media box when the page has none, clipped to it).
  // A page out of range gives an empty box.
  virtual PdfBox MediaBox(int page) const = 0;
  virtual PdfBox CropBox(int page) const = 0;

  // Draws the page on the port at one port unit per point, upright on the screen: the top-left
  // corner of the chosen box lands on the port's origin. What lies outside the crop box is not
  // drawn. With multiply, the page darkens what lies below instead of covering it.
  // Answers kImageNoError, or kImageUnreadable when the page cannot be rendered.
  virtual std::int16_t DrawPage(Port& port, int page, PdfBoxKind box, bool multiply) const = 0;
};

// A JPEG or PNG picture.
class Bitmap {
 public:
  virtual ~Bitmap() = default;

  virtual int Width() const = 0;  // pixels
  virtual int Height() const = 0;
  // Draws the picture scaled into a rectangle of the port.
  virtual void Draw(Port& port, const PortRect& destination) const = 0;
};

// Opens a PDF file; null with the error code when it is missing or unreadable.
std::unique_ptr<PdfDocument> OpenPdfDocument(const std::filesystem::path& file, std::int16_t& error);

// Loads a JPEG or PNG file (the kind is found from the content); null with the error code when it
// is missing or unreadable.
std::unique_ptr<Bitmap> LoadBitmap(const std::filesystem::path& file, std::int16_t& error);

// A JPEG or PNG picture from its bytes (a picture resource); null when the bytes hold none or there
// is no graphics backend.
std::unique_ptr<Bitmap> DecodeBitmap(std::span<const unsigned char> bytes);

// JPEG encoding of an image at a quality from 0 (smallest) to 100 (best); values outside are clamped.
std::int16_t EncodeJpeg(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes);
// The same, written to a file (through a temporary file renamed over it).
std::int16_t WriteJpegFile(const OffscreenImage& image, int quality, const std::filesystem::path& file);

}  // namespace platform
