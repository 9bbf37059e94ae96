// A graphics backend that only lists fonts, for tests of the font table and its users.
#pragma once

#include "platform/graphics/GL.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Print.h"
#include "platform/graphics/Text.h"

#include <string>
#include <vector>

// Installs itself as the graphics backend for its lifetime and answers only the installed fonts.
class FontListBackend : public platform::GraphicsBackend {
public:
  using Lister = std::vector<std::string> (*)();

  // A lister is a plain function pointer, so it can carry no state of its own; null is accepted
  // and means that no fonts are installed.
  explicit FontListBackend(Lister lister) : fLister(lister)
  {
    // The current backend is read before this one is installed. In the reverse order fPrevious
    // would point to this object, and the destructor would leave a dead backend installed.
    fPrevious = platform::GetGraphicsBackend();
    platform::SetGraphicsBackend(this);
  }
  // Puts back whatever was installed at construction, null included. Nested instances must
  // therefore end in reverse order of creation, or the later destructor reinstalls a backend that
  // is already gone.
  ~FontListBackend() override { platform::SetGraphicsBackend(fPrevious); }
  FontListBackend(const FontListBackend&) = delete;
  FontListBackend& operator=(const FontListBackend&) = delete;

  // The lister is asked on each call and nothing is cached here.
  std::vector<std::string> InstalledFontNames() override { return fLister ? fLister() : std::vector<std::string>{}; }
  std::unique_ptr<platform::OffscreenImage> CreateOffscreenImage(int, int, bool) override { return nullptr; }
  std::unique_ptr<platform::TextLayout> CreateTextLayout(std::u16string_view, const platform::TextStyle&) override
  {
    return nullptr;
  }
  std::unique_ptr<platform::PdfDocument> OpenPdfDocument(const std::filesystem::path&, std::int16_t&) override
  {
    return nullptr;
  }
  std::unique_ptr<platform::Bitmap> LoadBitmap(const std::filesystem::path&, std::int16_t&) override { return nullptr; }
  // Reports failure by its code and leaves the output vector untouched.
  std::int16_t EncodeJpeg(const platform::OffscreenImage&, int, std::vector<std::uint8_t>&) override { return -1; }
  std::unique_ptr<platform::GLContext> CreateGLContext(const platform::GLPixelFormat&) override { return nullptr; }
  std::unique_ptr<platform::PrintJob> CreatePrintJob() override { return nullptr; }

private:
  Lister fLister;
  platform::GraphicsBackend* fPrevious = nullptr;
};
