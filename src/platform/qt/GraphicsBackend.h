// The Qt graphics backend: its installation, and the makers each of its parts provides.
#pragma once

#include "platform/graphics/GL.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Print.h"
#include "platform/graphics/Text.h"

#include <QFont>

namespace platform::qt {

// Installs the Qt backend for the platform's graphics factories. A QGuiApplication (or QApplication)
// must exist first and outlive every use.
void InstallGraphicsBackend();

std::unique_ptr<TextLayout> MakeTextLayout(std::u16string_view text, const TextStyle& style);
// The font of a text style; an unknown or empty family gives the default font.
QFont MakeFont(const TextStyle& style);
std::vector<std::string> FontFamilies();
std::unique_ptr<PdfDocument> OpenPdf(const std::filesystem::path& file, std::int16_t& error);
std::unique_ptr<Bitmap> OpenBitmap(const std::filesystem::path& file, std::int16_t& error);
std::unique_ptr<Bitmap> DecodeBitmapBytes(std::span<const unsigned char> bytes);
std::int16_t EncodeJpegImage(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes);
std::unique_ptr<GLContext> MakeGLContext(const GLPixelFormat& format);
std::unique_ptr<PrintJob> MakePrintJob();

}  // namespace platform::qt
