// The Qt graphics backend object handed to the platform layer.
#include "platform/qt/GraphicsBackend.h"

#include "platform/qt/PainterPort.h"

#include <QGuiApplication>


namespace platform::qt {

namespace {

// Forwards each factory to the Qt part that makes it.
class QtGraphicsBackend : public GraphicsBackend {
 public:
  // Gives back null for a refused size or a failed allocation, so the caller has to test the
  // result before drawing.
  std::unique_ptr<OffscreenImage> CreateOffscreenImage(int width, int height, bool transparent) override
  {
    // Beyond this an image is not a drawing surface but an allocation failure waiting to happen.
    constexpr long long kMaxPixels = 1LL << 28;
    // The product is taken in long long because int would overflow: 65536 by 65536 is 2^32 and is
    // refused, while 16384 by 16384 is exactly 2^28 and passes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
      return nullptr;
    QImage image(width, height, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
      return nullptr;
    // QImage leaves new pixels uninitialised, so the fill is what gives the image defined
    // contents.
    image.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    return std::make_unique<QtOffscreenImage>(std::move(image));
  }

  std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextStyle& style) override
  {
    return MakeTextLayout(text, style);
  }

  std::vector<std::string> InstalledFontNames() override { return FontFamilies(); }

  std::unique_ptr<PdfDocument> OpenPdfDocument(const std::filesystem::path& file, std::int16_t& error) override
  {
    return OpenPdf(file, error);
  }

  std::unique_ptr<Bitmap> LoadBitmap(const std::filesystem::path& file, std::int16_t& error) override
  {
    return OpenBitmap(file, error);
  }

  std::unique_ptr<Bitmap> DecodeBitmap(std::span<const unsigned char> bytes) override { return DecodeBitmapBytes(bytes); }

  std::int16_t EncodeJpeg(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes) override
  {
    return EncodeJpegImage(image, quality, bytes);
  }

  std::unique_ptr<GLContext> CreateGLContext(const GLPixelFormat& format) override { return MakeGLContext(format); }

  std::unique_ptr<PrintJob> CreatePrintJob() override { return MakePrintJob(); }

  // Without an application object there is no screen to ask, and one pixel per unit is assumed.
  double ScreenPixelRatio() override { return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0; }
};

}  // namespace

void InstallGraphicsBackend()
{
  // Built on the first call and kept until the program ends, so the pointer handed over stays
  // valid; a second call installs the same object again.
  static QtGraphicsBackend backend;
  SetGraphicsBackend(&backend);
}

}  // namespace platform::qt
