// Where a view's drawing lands: the port it draws into, the rate-limited flush to the screen, the
// cross-hair overlay and the preview picture of a saved document.
#pragma once

#include "drawing/TDessinDevice.h"
#include "platform/graphics/GL.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class GLContext;
class OffscreenImage;
class OverlayWindow;
class Port;
class TView;
}  // namespace platform

// What the drawing of a view keeps of the surfaces it draws on: the view's backing image, the
// overlay, and the OpenGL context (DrawGL.h).
struct DrawSurface {
  DrawSurface();
  ~DrawSurface();
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;

  // The view whose backing image the device draws into; null until recorded.
  platform::TView* port = nullptr;
  // The port of the redraw in progress (null outside a redraw); the overlay's release returns to it.
  platform::Port* viewContext = nullptr;
  // The overlay of the view, made at the first cross-hair update and kept.
  std::unique_ptr<platform::OverlayWindow> overlay;
  // The overlay's port while the cross-hair is drawn (null otherwise).
  platform::Port* overlayContext = nullptr;
  // The part of the view the redraw in progress covers, in device coordinates.
  DevRectReel updateRect;
  // The OpenGL context of the view, made at the first set-up in an OpenGL display mode and kept.
  std::unique_ptr<platform::GLContext> glContext;
  // The document's hardware-acceleration switch of its OpenGL settings: picks the pixel format.
  bool glAccelerated = false;
  // What the frame kept in the OpenGL context shows: the lists as compiled up to a count, seen
  // through a camera, with the scene's switches. A pointer move over the same frame finishes a copy
  // of it with the new feedback instead of replaying the model.
  struct KeptGLFrame {
    bool valid = false;
    std::uint64_t compiled = 0;
    std::array<double, 16> view{};
    std::array<double, 16> projection{};
    std::array<float, 4> clearColour{};
    int width = 0;
    int height = 0;
    std::uint8_t mode = 0;
    bool grid = false;
    bool box = false;
    bool operator==(const KeptGLFrame&) const = default;
  };
  KeptGLFrame keptGL;
  // The areas of the shown frame the feedback last drawn covers: the next pointer move over the kept
  // frame copies back and reads only those and its own. Unknown (the next move then copies the whole
  // frame) when the feedback held what its areas cannot be told of.
  std::vector<platform::GLArea> feedbackAreas;
  bool feedbackAreasKnown = false;
};

// Records the view as the port (its backing image), or makes the recorded one the focused view again;
// logs a line for a null view (the printer draws without one). Answers 0.
std::int16_t GetDrawPort(DrawSurface& state, platform::TView* view);
// Forgets the port.
void ReleaseDrawPort(DrawSurface& state);

// Restarts the flush interval of every drawing.
void ResetFlushPixMapTime();
// Hands the device's current port to the screen when forced, or when the flush interval of the
// application preferences has passed since the last flush of any drawing. 0, or 1 without a port.
std::int16_t FlushPixMap(TDessinDevice& device, std::uint8_t force);
// The clock of the flush interval, in ticks of 1/60 s (the system's tick count unless replaced);
// an empty function puts the system's clock back.
void SetFlushClock(std::function<std::uint32_t()> clock);

// Makes the overlay of the view the device's current port, emptied. A null view drops the overlay's
// port and leaves the device without one. The applied pen values are forgotten in every case.
void SetReticuleContext(TDessinDevice& device, DrawSurface& state, platform::TView* view);
// Empties and shows the overlay, drops its port and returns the device to the view's port.
void UnsetReticuleContext(TDessinDevice& device, DrawSurface& state);
// Shows what was drawn into the overlay so far.
void FlushReticuleContext(DrawSurface& state);

// A picture of the update rectangle of the view's backing image, at most maxSize pixels on its longer
// side, proportions kept; null without a view, an image or an update rectangle.
std::unique_ptr<platform::OffscreenImage> PreviewPict(DrawSurface& state, std::int16_t maxSize);
// Stores the preview of the document just saved at file in the desktop's thumbnail cache; false when
// there is no preview or it could not be written.
bool CreerPreview(DrawSurface& state, const std::filesystem::path& file);
