// The platform's graphics factories, forwarding to the installed backend, and the parts of the
// graphics services that need no backend (font numbers, JPEG files written safely).
#include "platform/graphics/GraphicsBackend.h"

#include "platform/graphics/GL.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Print.h"
#include "platform/system/File.h"
#include "platform/system/Registration.h"
#include "platform/graphics/Text.h"

#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Empty until OpenGLAvailable first tries the backend, so "not tried" stays distinct from a
// remembered false.
std::optional<bool> gOpenGLAvailable;

// The largest positive 16-bit number. Fonts take 1 to 32767, which leaves 0 free to mean no name
// or no number yet.
constexpr std::uint32_t kLastFontNumber = 32767;

}  // namespace

void SetGraphicsBackend(GraphicsBackend* backend)
{
  Registration<GraphicsBackend>::Set(backend);
  // The remembered answer belonged to the previous backend, so the next OpenGLAvailable call must
  // try again.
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
  // A NaN, infinite, non-positive or too large ratio falls back to 1 rather than failing, which
  // also keeps the products below finite.
  if (!std::isfinite(pixelRatio) || pixelRatio <= 0.0 || pixelRatio > 16.0)
    pixelRatio = 1.0;
  // Rounded up so that a fractional last pixel still has room: 101 units at a ratio of 1.5 give
  // 151.5, hence 152 pixels.
  const double pixelsWide = std::ceil(width * pixelRatio);
  const double pixelsHigh = std::ceil(height * pixelRatio);
  // Tested while still a double, because converting a value beyond int's range is undefined.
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
    // Plain char may be signed; without the cast a byte of 0x80 or more would be sign-extended and
    // hash differently from one platform to another.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // The remainder is 0 to 32766, so adding one gives 1 to 32767, never the 0 of an empty name.
  return static_cast<std::int16_t>(1 + hash % kLastFontNumber);
}

std::vector<std::int16_t> FontNumbers(const std::vector<std::string>& names)
{
  // In byte order of the names, so the outcome depends on the set alone, never on the order given.
  std::map<std::string_view, std::int16_t> numberOf;
  // Duplicates collapse into one entry. The keys are views into names, and 0 marks an entry
  // without a number.
  for (const std::string& name : names)
    if (!name.empty())
      numberOf.emplace(name, 0);

  // First every name whose number no earlier name holds keeps it.
  std::vector<bool> taken(kLastFontNumber + 1, false);
  // The pointers into the map stay valid because its nodes do not move.
  std::vector<std::pair<std::string_view, std::int16_t*>> displaced;
  for (auto& [name, number] : numberOf) {
    auto home = static_cast<std::size_t>(FontNumber(name));
    // Displaced names wait until every home number is settled; probing at once could take the home
    // of a name still to come.
    if (taken[home]) {
      displaced.emplace_back(name, &number);
    } else {
      taken[home] = true;
      number = static_cast<std::int16_t>(home);
    }
  }

  // Then the displaced names probe upwards from their own number for one nobody holds.
  for (auto& [name, number] : displaced) {
    auto probe = static_cast<std::uint32_t>(FontNumber(name));
    for (std::uint32_t step = 1; step < kLastFontNumber && *number == 0; ++step) {
      // Steps to the next number and wraps past the end: 5 gives 6, and 32767 gives 1. If every
      // number is taken, the name keeps 0.
      probe = probe % kLastFontNumber + 1;
      if (!taken[probe]) {
        taken[probe] = true;
        *number = static_cast<std::int16_t>(probe);
      }
    }
  }

  std::vector<std::int16_t> numbers;
  numbers.reserve(names.size());
  for (const std::string& name : names)
    numbers.push_back(name.empty() ? 0 : numberOf.at(name));
  return numbers;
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

std::unique_ptr<Bitmap> DecodeBitmap(std::span<const unsigned char> bytes)
{
  if (!GetGraphicsBackend())
    return nullptr;
  return GetGraphicsBackend()->DecodeBitmap(bytes);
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
  // A failed encoding returns here, before the file is touched.
  if (std::int16_t error = EncodeJpeg(image, quality, bytes))
    return error;
  // A failed write must not leave a truncated picture where a good one was.
  std::string_view const data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ReplaceFileContents(file, data) != 0)
    return kImageUnreadable;
  return kImageNoError;
}

bool OpenGLAvailable()
{
  if (!GetGraphicsBackend())
    return false;
  // The trial context is destroyed at once and only its success is kept. A failure is remembered
  // too, until a backend is installed again.
  if (!gOpenGLAvailable)
    gOpenGLAvailable = GetGraphicsBackend()->CreateGLContext(GLPixelFormat{}) != nullptr;
  return *gOpenGLAvailable;
}

std::unique_ptr<GLContext> CreateGLContext(const GLPixelFormat& format)
{
  // Asks the backend directly, whatever OpenGLAvailable remembers: that answer came from the
  // default format, and this one may be refused.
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
