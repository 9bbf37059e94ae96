// OpenGL contexts on QOpenGLContext: a compatibility profile drawing into a framebuffer object
// (the back buffer), whose contents become the shown frame at each swap.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <vector>

namespace platform::qt {

namespace {

// Larger buffers than this are refused rather than attempted.
constexpr int kMaxBufferSide = 16384;

QSurfaceFormat SurfaceFormat(const GLPixelFormat& format)
{
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  // The drawing code uses the fixed pipeline, display lists and GLU.
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setAlphaBufferSize(8);
  f.setDepthBufferSize(std::clamp(format.depthBits, 0, 24));
  f.setStencilBufferSize(std::clamp(format.stencilBits, 0, 8));
  f.setSwapBehavior(format.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  return f;
}

// Puts back, when it ends, the context that was current when it began, unless that is `self`.
class KeepCurrentContext {
 public:
  explicit KeepCurrentContext(QOpenGLContext* self)
      : self_(self), previous_(QOpenGLContext::currentContext()), surface_(previous_ ? previous_->surface() : nullptr)
  {
  }
  ~KeepCurrentContext()
  {
    if (previous_ && previous_ != self_ && surface_)
      previous_->makeCurrent(surface_);
    else if (!previous_ && QOpenGLContext::currentContext() == self_)
      self_->doneCurrent();
  }
  KeepCurrentContext(const KeepCurrentContext&) = delete;
  KeepCurrentContext& operator=(const KeepCurrentContext&) = delete;

 private:
  QOpenGLContext* self_;
  QOpenGLContext* previous_;
  QSurface* surface_;
};

class QtGLContext : public GLContext {
 public:
  explicit QtGLContext(const GLPixelFormat& format) : format_(format) {}

  ~QtGLContext() override
  {
    const KeepCurrentContext keep(&context_);
    if (fbo_ && context_.makeCurrent(&surface_)) {
      kept_.reset();
      fbo_.reset();
      context_.doneCurrent();
    }
  }

  bool Create()
  {
    // Making a context must not take the place of the one another view is drawing with.
    const KeepCurrentContext keep(&context_);
    const QSurfaceFormat f = SurfaceFormat(format_);
    surface_.setFormat(f);
    surface_.create();
    context_.setFormat(f);
    return surface_.isValid() && context_.create() && SetBufferSize(1, 1);
  }

  bool SetBufferSize(int width, int height) override
  {
    if (width <= 0 || height <= 0 || width > kMaxBufferSide || height > kMaxBufferSide)
      return false;
    if (fbo_ && fbo_->width() == width && fbo_->height() == height)
      return true;
    if (!context_.makeCurrent(&surface_))
      return false;
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(format_.depthBits > 0 || format_.stencilBits > 0
                                ? QOpenGLFramebufferObject::CombinedDepthStencil
                                : QOpenGLFramebufferObject::NoAttachment);
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
    if (!fbo->isValid())
      return false;
    fbo_ = std::move(fbo);
    return fbo_->bind();
  }

  int BufferWidth() const override { return fbo_ ? fbo_->width() : 0; }
  int BufferHeight() const override { return fbo_ ? fbo_->height() : 0; }

  bool MakeCurrent() override { return fbo_ && context_.makeCurrent(&surface_) && fbo_->bind(); }

  void DoneCurrent() override { context_.doneCurrent(); }

  void SetViewport(int x, int y, int width, int height) override
  {
    if (MakeCurrent())
      context_.functions()->glViewport(x, y, std::max(width, 0), std::max(height, 0));
  }

  bool KeepFrame() override
  {
    if (!MakeCurrent() || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
      return false;
    if (!kept_ || kept_->size() != fbo_->size()) {
      QOpenGLFramebufferObjectFormat colourOnly = fbo_->format();
      colourOnly.setAttachment(QOpenGLFramebufferObject::NoAttachment);
      auto kept = std::make_unique<QOpenGLFramebufferObject>(fbo_->size(), colourOnly);
      if (!kept->isValid())
        return false;
      kept_ = std::move(kept);
    }
    QOpenGLFramebufferObject::blitFramebuffer(kept_.get(), fbo_.get(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return fbo_->bind();
  }

  bool RestoreKeptFrame(std::span<const GLArea> areas) override
  {
    if (!kept_ || !MakeCurrent() || kept_->size() != fbo_->size())
      return false;
    if (areas.empty())
      QOpenGLFramebufferObject::blitFramebuffer(fbo_.get(), kept_.get(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    for (const GLArea& a : areas) {
      const QRect r = InBuffer(a);
      if (!r.isEmpty())
        QOpenGLFramebufferObject::blitFramebuffer(fbo_.get(), r, kept_.get(), r, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return fbo_->bind();
  }

  bool SwapBuffers(std::span<const GLArea> areas) override
  {
    if (!MakeCurrent())
      return false;
    if (!ReadFrame(areas))
      return false;
    if (presenter_)
      presenter_(*shown_);
    return true;
  }

  std::span<const GLArea> SwappedAreas() const override { return swapped_; }

  const OffscreenImage* ShownFrame() const override { return shown_.get(); }

  void SetPresenter(std::function<void(const OffscreenImage&)> presenter) override { presenter_ = std::move(presenter); }

 private:
  // Area a of the shown frame in the buffer's own coordinates (y upwards), cut to the buffer.
  QRect InBuffer(const GLArea& a) const
  {
    const QSize size = fbo_->size();
    const int left = std::clamp(a.left, 0, size.width()), right = std::clamp(a.right, 0, size.width());
    const int top = std::clamp(a.top, 0, size.height()), bottom = std::clamp(a.bottom, 0, size.height());
    return right > left && bottom > top ? QRect(left, size.height() - bottom, right - left, bottom - top) : QRect();
  }

  // Reads the drawing buffer into the shown frame, top row first: the whole of it, or only the given
  // areas of a frame of the same size. The frame's pixels are filled again in place: a pointer move
  // shows a frame each time, and a new image for each would cost more than the read itself. The
  // buffer's pixels are taken as premultiplied, as a read of a buffer with alpha is; the rare one not
  // opaque is made so the way an image conversion does it.
  bool ReadFrame(std::span<const GLArea> areas)
  {
    const QSize size = fbo_->size();
    swapped_.clear();
    if (!shown_ || shown_->Image().size() != size || shown_->Image().format() != QImage::Format_RGB32) {
      shown_ = std::make_unique<QtOffscreenImage>(QImage(size, QImage::Format_RGB32));
      areas = {};
    }
    QImage& frame = shown_->Image();
    if (frame.isNull())
      return false;
    QOpenGLFunctions* gl = context_.functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!areas.empty()) {
      for (const GLArea& a : areas)
        ReadArea(a);
      return true;
    }
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, frame.bits());
    const int width = size.width();
    const int height = size.height();
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
      opaque = opaque && std::all_of(row, row + width, [](QRgb p) { return qAlpha(p) == 255; });
    }
    for (int y = 0; y < height / 2; ++y) {
      auto* top = reinterpret_cast<QRgb*>(frame.scanLine(y));
      std::swap_ranges(top, top + width, reinterpret_cast<QRgb*>(frame.scanLine(height - 1 - y)));
    }
    if (!opaque) {
      frame.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
      frame.convertTo(QImage::Format_RGB32);
    }
    return true;
  }

  // Reads area a of the buffer into the same area of the shown frame.
  void ReadArea(const GLArea& a)
  {
    const QRect r = InBuffer(a);
    if (r.isEmpty())
      return;
    const int width = r.width();
    const int height = r.height();
    QImage& frame = shown_->Image();
    area_.resize(std::size_t(width) * std::size_t(height));
    context_.functions()->glReadPixels(r.x(), r.y(), width, height, GL_BGRA, GL_UNSIGNED_BYTE, area_.data());
    if (!std::all_of(area_.begin(), area_.end(), [](QRgb p) { return qAlpha(p) == 255; })) {
      const QImage opaque =
          QImage(reinterpret_cast<const uchar*>(area_.data()), width, height, QImage::Format_ARGB32_Premultiplied)
              .convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        std::copy(row, row + width, area_.begin() + std::ptrdiff_t(y) * width);
      }
    }
    // The buffer's bottom row comes first.
    const int top = frame.height() - r.y() - height;
    for (int y = 0; y < height; ++y) {
      auto const* row = area_.data() + std::ptrdiff_t(height - 1 - y) * width;
      std::copy(row, row + width, reinterpret_cast<QRgb*>(frame.scanLine(top + y)) + r.x());
    }
    swapped_.push_back({r.x(), top, r.x() + width, top + height});
  }

  GLPixelFormat format_;
  QOffscreenSurface surface_;
  QOpenGLContext context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  // The frame KeepFrame set aside.
  std::unique_ptr<QOpenGLFramebufferObject> kept_;
  std::unique_ptr<QtOffscreenImage> shown_;
  // The areas the last swap read (empty for the whole frame), and the pixels of one read.
  std::vector<GLArea> swapped_;
  std::vector<QRgb> area_;
  std::function<void(const OffscreenImage&)> presenter_;
};

}  // namespace

std::unique_ptr<GLContext> MakeGLContext(const GLPixelFormat& format)
{
  auto context = std::make_unique<QtGLContext>(format);
  if (!context->Create())
    return nullptr;
  return context;
}

}  // namespace platform::qt
