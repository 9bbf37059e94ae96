// A view's drawing around its redraws, and the view's OpenGL context.
#include "drawing/DrawGL.h"

#include "foundation/Fontes.h"
#include "platform/framework/View.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/Port.h"

#include <vector>

namespace {

// The pixel formats of the two settings of the acceleration switch.
platform::GLPixelFormat PixelFormat(bool accelerated)
{
  platform::GLPixelFormat format;
  format.doubleBuffer = true;
  format.depthBits = accelerated ? 16 : 32;
  format.stencilBits = accelerated ? 0 : 1;
  return format;
}

// The update rectangle of a user rectangle: its corners mapped to the device; false when one does
// not map.
bool DeviceRectOf(TDessin2D& d, const Rect2& r, DevRectReel& out)
{
  // The user minimum maps to the lower left of the device and the maximum to the upper right,
  // since device y grows downwards; hence the top comes from p1 and the bottom from p0. On failure
  // out is left untouched.
  DevPointReel p0;
  DevPointReel p1;
  if (d.UserToDeviceCoord(r.xmin, r.ymin, &p0.x, &p0.y) != 0 || d.UserToDeviceCoord(r.xmax, r.ymax, &p1.x, &p1.y) != 0)
    return false;
  out = {p0.x, p1.y, p1.x, p0.y};
  return true;
}

}  // namespace

std::uint8_t UseOpenGL(TDessin2D& d)
{
  const std::int32_t mode = d.GetModeOpenGL();
  if (d.IsPrinter() || mode == 0 || !platform::OpenGLAvailable())
    return 0;
  return static_cast<std::uint8_t>(mode);
}

void SetDrawArea(TDessin2D& d, DrawSurface& surface, std::int32_t width, std::int32_t height)
{
  // Must come first: SetupOpenGL sizes its buffer from this rectangle.
  d.SetDeviceRect({0.0, 0.0, static_cast<double>(width), static_cast<double>(height)});
  Rect2 user;
  // Device y runs downwards, so for an 800 by 600 area the user minimum is read at (0,600) and the
  // maximum at (800,0).
  d.DeviceToUserCoord(0.0, height, &user.xmin, &user.ymin);
  d.DeviceToUserCoord(width, 0.0, &user.xmax, &user.ymax);
  d.SetUserRect(user);
  d.SetClipRect(user);
  if (UseOpenGL(d) != 0)
    SetupOpenGL(d, surface);
}

void BeginDrawing(TDessin2D& d, DrawSurface& surface, std::uint8_t full)
{
  platform::TView* view = d.GetProprietaire();
  if (view != nullptr)
    view->Focus();
  // Without an owner view, or when it has no backing image, the redraw runs with a null port.
  platform::OffscreenImage* image = view != nullptr ? view->GetBackingImage() : nullptr;
  surface.viewContext = image != nullptr ? &image->GetPort() : nullptr;
  if (surface.viewContext != nullptr)
    surface.viewContext->SetAntialiasing(false);
  d.SetCurrentCGContext(surface.viewContext);
  if (UseOpenGL(d) != 0)
    SetupOpenGL(d, surface);
  d.SetDrawing(true);
  d.ApplyBackGroundColor();
  // Any value other than 1 erases nothing and takes the user rectangle, not the clip rectangle, as
  // the update area.
  const bool erase = full == 1;
  if (!DeviceRectOf(d, erase ? d.GetClipRect() : d.GetUserRect(), surface.updateRect))
    surface.updateRect = {};
  else if (erase)
    d.EraseRectRc(&surface.updateRect);
  const std::uint32_t colour = ColorFromClut(0);
  d.SetWrMode(TDessinDevice::kModeCopy);
  d.SelectPen(0, 0, colour);
  d.SelectBrush(0, colour);
  // Handing the same port again forgets what was applied to it, so the next ResetPen applies all.
  d.SetCurrentCGContext(d.GetCurrentCGContext());
  // The next unforced FlushPixMap therefore waits a whole interval counted from here.
  ResetFlushPixMapTime();
}

void EndDrawing(TDessin2D& d, DrawSurface& surface)
{
  d.SetDrawing(false);
  // Worked out before the flush: it tells whether the forced flush will reach the redraw's own
  // port. If the device was switched to another one, such as the overlay's, the view's port is
  // flushed separately below.
  const bool flushed = UseOpenGL(d) == 0 && d.GetCurrentCGContext() == surface.viewContext;
  if (UseOpenGL(d) == 0)
    FlushPixMap(d, 1);
  if (platform::TView* view = d.GetProprietaire())
    view->Focus();
  d.SetClipRect(d.GetUserRect());
  if (surface.viewContext != nullptr) {
    if (!flushed)
      surface.viewContext->Flush();
    // Both references are dropped together, so that nothing draws through this port between
    // redraws.
    surface.viewContext = nullptr;
    d.SetCurrentCGContext(nullptr);
  }
}

std::int16_t SetupOpenGL(TDessin2D& d, DrawSurface& surface)
{
  platform::TView* view = d.GetProprietaire();
  if (view == nullptr)
    return -1;
  // An existing context is reused, so a change of glAccelerated has no effect on it; the new pixel
  // format applies once CleanupOpenGL has dropped it.
  if (surface.glContext == nullptr) {
    surface.glContext = platform::CreateGLContext(PixelFormat(surface.glAccelerated));
    if (surface.glContext == nullptr)
      return -1;
  }
  platform::GLContext* context = surface.glContext.get();
  // Set again at each call, so frames follow the device's present owner. The lambda keeps raw
  // pointers to the view and the context, and owns neither.
  surface.glContext->SetPresenter(
      [view, context](const platform::OffscreenImage& frame) { ShowGLFrame(*view, frame, context->SwappedAreas()); });
  int width = 0;
  int height = 0;
  GetGLWidthHeight(d, width, height);
  const DevRectReel& r = d.GetDeviceRect();
  // The buffer starts at the area's corner: no offset for a title bar (the view is the drawable).
  if (!surface.glContext->SetBufferSize(width, height) || !surface.glContext->MakeCurrent())
    return -1;
  // The viewport is set last because it applies to the context just made current.
  surface.glContext->SetViewport(static_cast<int>(r.x0), static_cast<int>(r.y0), width, height);
  return 0;
}

void CleanupOpenGL(DrawSurface& surface)
{
  if (surface.glContext == nullptr)
    return;
  // The context is released from the thread before it is destroyed. A second call finds it null
  // and does nothing.
  surface.glContext->DoneCurrent();
  surface.glContext.reset();
}

void SwapBuffers(DrawSurface& surface, std::span<const platform::GLArea> areas)
{
  if (surface.glContext != nullptr)
    surface.glContext->SwapBuffers(areas);
}

void GetGLWidthHeight(const TDessin2D& d, int& width, int& height)
{
  const DevRectReel& r = d.GetDeviceRect();
  // The difference is truncated, not each edge: from 10.4 to 810.2 the width is 799.8, giving 799.
  width = static_cast<int>(r.x1 - r.x0);
  height = static_cast<int>(r.y1 - r.y0);
}

void ShowGLFrame(platform::TView& view, const platform::OffscreenImage& frame, std::span<const platform::GLArea> areas)
{
  platform::OffscreenImage* image = view.GetBackingImage();
  if (image == nullptr)
    return;
  platform::Port& port = image->GetPort();
  const platform::PortRect whole{0.0, 0.0, static_cast<double>(frame.Width()), static_cast<double>(frame.Height())};
  // Without areas the whole frame is copied, the loop does nothing and the flush receives an empty
  // list.
  if (areas.empty())
    port.DrawImage(frame, whole);
  std::vector<platform::VRect> changed;
  for (const platform::GLArea& a : areas) {
    // Save and Restore confine the clip to this area; otherwise it would still be in force when
    // the next one is drawn.
    port.Save();
    port.ClipToRect({static_cast<double>(a.left), static_cast<double>(a.top), static_cast<double>(a.right),
                     static_cast<double>(a.bottom)});
    port.DrawImage(frame, whole);
    port.Restore();
    // VRect is filled as top, left, bottom, right, unlike the left, top, right, bottom order of
    // the clip above.
    changed.push_back({a.top, a.left, a.bottom, a.right});
  }
  // One flush after all the copies shows the changed areas together.
  view.FlushBackingImage(changed);
}
