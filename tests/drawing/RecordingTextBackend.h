// A graphics backend whose only product is a text layout that records how it is used.
#pragma once

#include "platform/graphics/GL.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Print.h"
#include "platform/graphics/Text.h"

#include <memory>
#include <string>
#include <vector>

// One Draw call: the range, the style's size then and the placement.
struct TextDraw {
  // Range passed to Draw, in UTF-16 units of the layout's text.
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  // Read from the layout's style when it draws, so a SetStyle after creation shows here but not in
  // TextLog::styles.
  double size = 0;
  platform::TextPlacement placement;
};

// What every layout made so far did.
struct TextLog {
  // Grows together with styles, one entry per layout created, so the same index in both describes
  // the same layout.
  std::vector<std::u16string> texts;
  std::vector<platform::TextStyle> styles;
  // One entry per BreakLines call. Like draws, it mixes all layouts in call order and does not say
  // which layout was asked.
  std::vector<double> breakWidths;
  std::vector<TextDraw> draws;
};

// Breaks at every given offset, whatever the width.
class RecordingLayout : public platform::TextLayout {
public:
  // The text, style and breaks are copied, but the log is only referenced: the backend that owns
  // it must outlive its layouts.
  RecordingLayout(std::u16string_view text, const platform::TextStyle& style, TextLog& log,
                  std::vector<std::uint32_t> breaks)
      : text_(text), style_(style), log_(log), breaks_(std::move(breaks))
  {
  }
  const std::u16string& Text() const override { return text_; }
  const platform::TextStyle& Style() const override { return style_; }
  void SetStyle(const platform::TextStyle& style) override { style_ = style; }
  const std::vector<std::uint32_t>& BreakLines(double width) override
  {
    log_.breakWidths.push_back(width);
    return breaks_;
  }
  const std::vector<std::uint32_t>& Breaks() const override { return breaks_; }
  // Every UTF-16 unit is half the style's size wide, whatever the character: 10 units at size 12
  // measure 60. The start of the range does not matter.
  double MeasureWidth(std::uint32_t, std::uint32_t count) const override { return count * style_.size / 2; }
  void Draw(platform::Port&, std::uint32_t first, std::uint32_t count,
            const platform::TextPlacement& placement) const override
  {
    log_.draws.push_back({first, count, style_.size, placement});
  }

private:
  std::u16string text_;
  platform::TextStyle style_;
  TextLog& log_;
  std::vector<std::uint32_t> breaks_;
};

// Installed for its lifetime; the layouts break where `breaks` says.
class RecordingTextBackend : public platform::GraphicsBackend {
public:
  // The current backend must be read before this one replaces it, since the destructor puts it
  // back. Nested backends must therefore be destroyed in reverse order of construction.
  RecordingTextBackend() { previous_ = platform::GetGraphicsBackend(), platform::SetGraphicsBackend(this); }
  ~RecordingTextBackend() override { platform::SetGraphicsBackend(previous_); }
  // A copy would restore the previous backend a second time when destroyed.
  RecordingTextBackend(const RecordingTextBackend&) = delete;
  RecordingTextBackend& operator=(const RecordingTextBackend&) = delete;

  std::unique_ptr<platform::OffscreenImage> CreateOffscreenImage(int, int, bool) override { return nullptr; }
  std::unique_ptr<platform::TextLayout> CreateTextLayout(std::u16string_view text,
                                                         const platform::TextStyle& style) override
  {
    log.texts.emplace_back(text);
    log.styles.push_back(style);
    // The layout gets its own copy of breaks, so a test must set them before the layout is
    // created; later changes reach only later layouts.
    return std::make_unique<RecordingLayout>(text, style, log, breaks);
  }
  std::vector<std::string> InstalledFontNames() override { return {}; }
  std::unique_ptr<platform::PdfDocument> OpenPdfDocument(const std::filesystem::path&, std::int16_t&) override
  {
    return nullptr;
  }
  std::unique_ptr<platform::Bitmap> LoadBitmap(const std::filesystem::path&, std::int16_t&) override
  {
    return nullptr;
  }
  std::int16_t EncodeJpeg(const platform::OffscreenImage&, int, std::vector<std::uint8_t>&) override { return 1; }
  std::unique_ptr<platform::GLContext> CreateGLContext(const platform::GLPixelFormat&) override { return nullptr; }
  std::unique_ptr<platform::PrintJob> CreatePrintJob() override { return nullptr; }

  TextLog log;
  std::vector<std::uint32_t> breaks;

private:
  platform::GraphicsBackend* previous_ = nullptr;
};
