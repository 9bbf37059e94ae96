// The platform's graphics factories, forwarding to the installed backend, and the parts of the
// graphics services that need no backend (font numbers, JPEG files written safely).
#include "platform/graphics/GraphicsBackend.h"

#include "platform/graphics/GL.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Print.h"
#include "platform/system/Registration.h"
#include "platform/graphics/Text.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

namespace platform {

namespace {

std::optional<bool> gOpenGLAvailable;

}  // namespace

void SetGraphicsBackend(GraphicsBackend* backend)
{
  Registration<GraphicsBackend>::Set(backend);
  gOpenGLAvailable.reset();
}

GraphicsBackend* GetGraphicsBackend()
{
  return Registration<GraphicsBackend>::Get();
}

std::unique_ptr<OffscreenImage> CreateOffscreenImage(int width, int height, bool transparent, double pixelRatio)
{
  if (!GetGraphicsBackend() || width <= 0 || height <= 0)
    return nullptr;
  if (!std::isfinite(pixelRatio) || pixelRatio <= 0.0 || pixelRatio > 16.0)
    pixelRatio = 1.0;
  const double pixelsWide = std::ceil(width * pixelRatio);
  const double pixelsHigh = std::ceil(height * pixelRatio);
  if (pixelsWide > INT_MAX || pixelsHigh > INT_MAX)
    return nullptr;
  auto image = GetGraphicsBackend()->CreateOffscreenImage(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh),
                                                          transparent);
  if (image)
    image->SetPixelRatio(pixelRatio);
  return image;
}

double ScreenPixelRatio()
{
  return GetGraphicsBackend() ? GetGraphicsBackend()->ScreenPixelRatio() : 1.0;
}

std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextStyle& style)
{
  return GetGraphicsBackend() ? GetGraphicsBackend()->CreateTextLayout(text, style) : nullptr;
}

std::vector<std::string> InstalledFontNames()
{
  GraphicsBackend* backend = GetGraphicsBackend();
  return backend ? backend->InstalledFontNames() : std::vector<std::string>{};
}

std::int16_t FontNumber(std::string_view name)
{
  if (name.empty())
    return 0;
  // FNV-1a: stable across runs and machines, unlike an index in the installed list.
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int16_t>(1 + hash % 32767u);
}

std::unique_ptr<PdfDocument> OpenPdfDocument(const std::filesystem::path& file, std::int16_t& error)
{
  if (!GetGraphicsBackend()) {
    error = kImageNoBackend;
    return nullptr;
  }
  return GetGraphicsBackend()->OpenPdfDocument(file, error);
}

std::unique_ptr<Bitmap> LoadBitmap(const std::filesystem::path& file, std::int16_t& error)
{
  if (!GetGraphicsBackend()) {
    error = kImageNoBackend;
    return nullptr;
  }
  return GetGraphicsBackend()->LoadBitmap(file, error);
}

std::int16_t EncodeJpeg(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes)
{
  if (!GetGraphicsBackend())
    return kImageNoBackend;
  return GetGraphicsBackend()->EncodeJpeg(image, quality, bytes);
}

std::int16_t WriteJpegFile(const OffscreenImage& image, int quality, const std::filesystem::path& file)
{
  std::vector<std::uint8_t> bytes;
  if (std::int16_t error = EncodeJpeg(image, quality, bytes))
    return error;
  // A failed write must not leave a truncated picture where a good one was.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return kImageUnreadable;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return kImageUnreadable;
  }
  return kImageNoError;
}

bool OpenGLAvailable()
{
  if (!GetGraphicsBackend())
    return false;
  if (!gOpenGLAvailable)
    gOpenGLAvailable = GetGraphicsBackend()->CreateGLContext(GLPixelFormat{}) != nullptr;
  return *gOpenGLAvailable;
}

std::unique_ptr<GLContext> CreateGLContext(const GLPixelFormat& format)
{
  return GetGraphicsBackend() ? GetGraphicsBackend()->CreateGLContext(format) : nullptr;
}

void SetPrintDialogs(PrintDialogs* dialogs)
{
  Registration<PrintDialogs>::Set(dialogs);
}

PrintDialogs* GetPrintDialogs()
{
  return Registration<PrintDialogs>::Get();
}

std::unique_ptr<PrintJob> CreatePrintJob()
{
  return GetGraphicsBackend() ? GetGraphicsBackend()->CreatePrintJob() : nullptr;
}

}  // namespace platform
