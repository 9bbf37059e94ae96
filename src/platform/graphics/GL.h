// OpenGL contexts of views: a compatibility-profile context (so the fixed pipeline, display lists
// and GLU work) rendering into its own double-buffered frame, shown by swapping.
#pragma once

#include "platform/graphics/Port.h"

#include <functional>
#include <memory>
#include <span>

namespace platform {

// What a view asks of its OpenGL frame buffer; RGBA colour is always given.
struct GLPixelFormat {
  bool doubleBuffer = true;
  int depthBits = 32;  // the nearest depth the system offers is taken
  int stencilBits = 1;
};

// A rectangle of a drawing buffer's pixels as the shown frame has them: x from the left, y from the
// top row, right and bottom excluded.
struct GLArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// An OpenGL context and the frame it draws. Drawing code calls OpenGL 1.x and GLU directly while the
// context is current; SwapBuffers copies the finished frame out and hands it to the presenter, which
// shows it (a view paints it; a test reads it).
class GLContext {
 public:
  virtual ~GLContext() = default;

  // Resizes the drawing buffer, leaving this context current; false when the buffer cannot be made.
  virtual bool SetBufferSize(int width, int height) = 0;
  virtual int BufferWidth() const = 0;
  virtual int BufferHeight() const = 0;

  // Makes this context current with its drawing buffer bound; false on failure.
  virtual bool MakeCurrent() = 0;
  virtual void DoneCurrent() = 0;
  // glViewport on this context (made current first).
  virtual void SetViewport(int x, int y, int width, int height) = 0;

  // Copies the drawing buffer's colours aside; RestoreKeptFrame copies them back, so that a frame can
  // be finished again with other feedback on top without drawing what lies under it again. The depth
  // buffer is neither kept nor restored: feedback drawn over a kept frame must leave it unwritten.
  // False when it cannot (no buffer, nothing kept, or kept at another size).
  // With areas, only those are copied back: the rest of the buffer must show the kept frame already.
  virtual bool KeepFrame() = 0;
  bool RestoreKeptFrame() { return RestoreKeptFrame({}); }
  virtual bool RestoreKeptFrame(std::span<const GLArea> areas) = 0;
  // Ends the frame: the drawing buffer becomes the shown frame. False when nothing could be read.
  // With areas, only those are read, and the shown frame keeps the rest of the last one: a pointer
  // move that changed a few bands of the frame costs those bands, not the frame.
  bool SwapBuffers() { return SwapBuffers({}); }
  virtual bool SwapBuffers(std::span<const GLArea> areas) = 0;
  // The areas the last swap read, which the presenter need show alone; empty when it read the whole
  // frame.
  virtual std::span<const GLArea> SwappedAreas() const = 0;
  // The last frame shown (null before the first swap).
  virtual const OffscreenImage* ShownFrame() const = 0;
  virtual void SetPresenter(std::function<void(const OffscreenImage&)> presenter) = 0;
};

// True when OpenGL contexts can be made on this system (the answer of the first try is kept).
bool OpenGLAvailable();

// A new context with its drawing buffer, not made current (the current one stays); null when the
// system gives none.
std::unique_ptr<GLContext> CreateGLContext(const GLPixelFormat& format);

}  // namespace platform
