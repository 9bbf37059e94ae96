// The graphics backend behind the platform layer's ports, text, images, OpenGL and printing.
// The program registers one at start-up; without one, the factories answer nothing, so code that
// only computes never needs a window system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class OffscreenImage;
class TextLayout;
struct TextStyle;
class PdfDocument;
class Bitmap;
class GLContext;
struct GLPixelFormat;
class PrintJob;

// What a backend makes; each platform factory forwards to the installed backend.
class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  virtual std::unique_ptr<OffscreenImage> CreateOffscreenImage(int width, int height, bool transparent) = 0;
  virtual std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextStyle& style) = 0;
  virtual std::vector<std::string> InstalledFontNames() = 0;
  virtual std::unique_ptr<PdfDocument> OpenPdfDocument(const std::filesystem::path& file, std::int16_t& error) = 0;
  virtual std::unique_ptr<Bitmap> LoadBitmap(const std::filesystem::path& file, std::int16_t& error) = 0;
  virtual std::unique_ptr<Bitmap> DecodeBitmap(std::span<const unsigned char>) { return nullptr; }
  virtual std::int16_t EncodeJpeg(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes) = 0;
  virtual std::unique_ptr<GLContext> CreateGLContext(const GLPixelFormat& format) = 0;
  virtual std::unique_ptr<PrintJob> CreatePrintJob() = 0;
  virtual double ScreenPixelRatio() { return 1.0; }
};

// Installs the backend (not owned; it must outlive its use). Null removes it.
void SetGraphicsBackend(GraphicsBackend* backend);
GraphicsBackend* GetGraphicsBackend();

}  // namespace platform
