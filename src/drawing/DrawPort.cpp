// The port of a view's drawing, its rate-limited flush, the cross-hair overlay and the preview.
#include "drawing/DrawPort.h"

#include "database/Preference.h"
#include "drawing/KbArret.h"
#include "foundation/Messages.h"
#include "foundation/Numeric.h"
#include "platform/framework/Overlay.h"
#include "platform/framework/View.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Thumbnail.h"
#include "platform/system/Events.h"

#include <algorithm>
#include <cmath>

namespace {

// The tick count of the last flush of any drawing.
std::uint32_t gTickStartFlushRel = 0;
// While empty, FlushTicksNow reads the system's tick count.
std::function<std::uint32_t()> gFlushClock;

std::uint32_t FlushTicksNow()
{
  return gFlushClock ? gFlushClock() : SectionTickCount();
}

double FlushIntervalSeconds()
{
  // Without preferences the interval is 0, so every call of FlushPixMap goes through.
  return gPref != nullptr ? gPref->fFlush.Get() : 0.0;
}

// The cross-hair's stroke: a translucent orange, one pixel, not smoothed.
void PrepareOverlayPort(platform::Port& port)
{
  port.SetLineWidth(1.0);
  port.SetStrokeColor(0xFF734C, 0.4);
  port.SetAntialiasing(false);
}

}  // namespace

DrawSurface::DrawSurface() = default;
// Defined here, where OverlayWindow is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
DrawSurface::~DrawSurface() = default;

std::int16_t GetDrawPort(DrawSurface& state, platform::TView* view)
{
  if (view == nullptr)
    KuvPrintf("\t\xE2\x80\xA2hwnd==NULL Surement Cas Imprimante!");
  // Only the first view is recorded. Later calls with another view just give the focus back to the
  // recorded one, until ReleaseDrawPort clears it.
  if (state.port == nullptr) {
    if (view != nullptr) {
      view->Focus();
      state.port = view;
    }
  } else if (view != nullptr && !state.port->IsFocused()) {
    state.port->Focus();
  }
  return 0;
}

void ReleaseDrawPort(DrawSurface& state)
{
  state.port = nullptr;
}

void ResetFlushPixMapTime()
{
  gTickStartFlushRel = FlushTicksNow();
}

std::int16_t FlushPixMap(TDessinDevice& device, std::uint8_t force)
{
  const std::uint32_t now = FlushTicksNow();
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 gives 10
  // ticks. The preference is in seconds, so 0.5 means waiting 30 ticks.
  if (force == 0 && static_cast<double>(now - gTickStartFlushRel) < FlushIntervalSeconds() * 60.0)
    return 0;
  // The interval restarts even when there turns out to be no port to flush.
  gTickStartFlushRel = now;
  platform::Port* port = device.GetCurrentCGContext();
  if (port == nullptr)
    return 1;
  port->Flush();
  return 0;
}

void SetFlushClock(std::function<std::uint32_t()> clock)
{
  gFlushClock = std::move(clock);
}

void SetReticuleContext(TDessinDevice& device, DrawSurface& state, platform::TView* view)
{
  if (view == nullptr) {
    // The overlay is emptied rather than left showing a stale cross-hair.
    if (state.overlay != nullptr && state.overlayContext != nullptr)
      state.overlay->EndDrawing();
    state.overlayContext = nullptr;
    device.SetCurrentCGContext(nullptr);
    return;
  }
  // An overlay belongs to one view, so another view gets a new one. The old port is forgotten
  // first, as it goes away with the overlay that made it.
  if (state.overlay == nullptr || &state.overlay->GetOwner() != view) {
    state.overlayContext = nullptr;
    state.overlay = std::make_unique<platform::OverlayWindow>(*view);
  }
  state.overlay->Show(true);
  state.overlay->BringToFront();
  platform::Port* port = state.overlay->BeginDrawing();
  if (port == nullptr) {
    // The overlay's earlier port is gone with its picture: the device must not keep drawing into it.
    if (state.overlayContext != nullptr && device.GetCurrentCGContext() == state.overlayContext)
      device.SetCurrentCGContext(state.viewContext);
    state.overlayContext = nullptr;
    return;
  }
  // Applied at each update, since BeginDrawing may hand out a new port that lacks these settings.
  PrepareOverlayPort(*port);
  state.overlayContext = port;
  device.SetCurrentCGContext(port);
}

void UnsetReticuleContext(TDessinDevice& device, DrawSurface& state)
{
  if (state.overlayContext != nullptr) {
    state.overlayContext = nullptr;
    state.overlay->Clear();
  }
  // Done even when no overlay was in use; outside a redraw viewContext is null, so the device is
  // left without a port.
  device.SetCurrentCGContext(state.viewContext);
}

void FlushReticuleContext(DrawSurface& state)
{
  if (state.overlayContext != nullptr)
    state.overlayContext->Flush();
}

std::unique_ptr<platform::OffscreenImage> PreviewPict(DrawSurface& state, std::int16_t maxSize)
{
  platform::OffscreenImage* image = state.port != nullptr ? state.port->GetBackingImage() : nullptr;
  if (image == nullptr || maxSize <= 0)
    return nullptr;
  // The update rectangle is rounded to pixels and cut to the image, so a part hanging outside does
  // not count towards the preview's size.
  const int left = std::max(arrondit(state.updateRect.x0), 0);
  const int top = std::max(arrondit(state.updateRect.y0), 0);
  const int right = std::min(arrondit(state.updateRect.x1), image->Width());
  const int bottom = std::min(arrondit(state.updateRect.y1), image->Height());
  const int w = right - left;
  const int h = bottom - top;
  if (w <= 0 || h <= 0)
    return nullptr;
  // Reduction factor, never below 1, so a small drawing is not enlarged. With maxSize 150, a 600
  // by 300 area gives f = 4 and a preview of 150 by 75.
  const double f = std::max(1.0, static_cast<double>(std::max(w, h)) / maxSize);
  const int dw = std::max(1, static_cast<int>(w / f));
  // The floor of one pixel matters for thin areas: 3000 by 5 at 150 gives f = 20, and 5 / 20 would
  // truncate to 0.
  const int dh = std::max(1, static_cast<int>(h / f));
  auto preview = platform::CreateOffscreenImage(dw, dh);
  if (preview == nullptr)
    return nullptr;
  // The whole image scaled so that the update rectangle lands on the preview; smoothed, so that a
  // line one pixel wide still shows after the reduction.
  const platform::PortRect destination{-left / f, -top / f, (image->Width() - left) / f, (image->Height() - top) / f};
  platform::Port& port = preview->GetPort();
  port.SetAntialiasing(true);
  port.DrawImage(*image, destination);
  return preview;
}

bool CreerPreview(DrawSurface& state, const std::filesystem::path& file)
{
  const auto preview = PreviewPict(state, 150);
  // The preview is at most 150 pixels on its longer side; with none, nothing is written.
  return preview != nullptr && platform::WriteThumbnail(*preview, file) == platform::kImageNoError;
}
