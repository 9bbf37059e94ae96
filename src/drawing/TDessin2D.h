// The two-dimensional layer of a drawing: user coordinates mapped onto the device, scale changes,
// clipping, user-coordinate lines, rectangles, fills, arc geometry, markers and the zoom frame.
#pragma once

#include "drawing/TDessinDevice.h"
#include "drawing/StyleTexte.h"
#include "foundation/Constructions.h"
#include "foundation/XPoint.h"
#include "platform/graphics/Port.h"

#include <cmath>
#include <cstdint>
#include <optional>

// Device coordinates beyond this distance from the origin are not drawn on a screen; a port that
// reaches further (a printed page) sets its own limit.
inline constexpr double kLimiteDevice = 16384.0;
// User coordinates stay within this distance from the origin.
inline constexpr double kLimiteUser = 1e20;

// A user plane in model units, y growing upwards, on top of the drawing device: its origin is shown
// at the centre of the drawing area at N/D pixels per unit.
class TDessin2D : public TDessinDevice {
public:
  TDessin2D();
  ~TDessin2D() override;

  virtual std::int16_t SetScale(XPoint2* origin, std::int32_t n, std::int32_t d, std::uint8_t keepPrevious);
  virtual void MoveTo2(double x, double y, std::uint8_t force);
  virtual void LineTo2(double x, double y);
  // A path of the one line between the two ends, stroked: as StartPath, MoveTo2, LineTo2 and
  // EndPath, handed to the port in one call when the line lies wholly within the drawing area.
  // The ends are read field by field where they lie: copied whole, each pair of coordinates the
  // projection has just stored one by one would be read back at once, which stalls the processor.
  void StrokeLine2(const XPoint2* ends) { StrokeLine2(ends[0].x, ends[0].y, ends[1].x, ends[1].y); }
  // The same from (x0, y0) to (x1, y1): a plan's segment hands its ends over in registers, without
  // storing its projection first.
  void StrokeLine2(double x0, double y0, double x1, double y1);

  // 0, or 1 as soon as a device coordinate falls outside the device's range (the remaining points are
  // not mapped).
  std::int16_t UserToDeviceCoord(XPoint2* user, DevPointReel* device, std::int32_t n);
  // Inline: every point drawn passes here.
  std::int16_t UserToDeviceCoord(double x, double y, double* dx, double* dy)
  {
    return UserToDeviceCoord(x, y, dx, dy, GetDeviceLimit());
  }
  // The same within a device range already asked of the port.
  std::int16_t UserToDeviceCoord(double x, double y, double* dx, double* dy, double limit)
  {
    *dx = DeviceX(x);
    *dy = DeviceY(y);
    return *dx >= -limit && *dx <= limit && *dy >= -limit && *dy <= limit ? 0 : 1;
  }
  // The device's range: the current port's coordinate limit, ±16384 without a port.
  double GetDeviceLimit() const { return fContext != nullptr ? fContext->CoordinateLimit() : kLimiteDevice; }
  void DeviceToUserCoord(DevPointReel* device, XPoint2* user, std::int32_t n);
  void DeviceToUserCoord(double dx, double dy, double* x, double* y);
  double GetPixelTaille() const;

  std::int16_t SetScale(XPoint2* origin, std::uint8_t keepPrevious);
  std::int16_t SetScale(XPoint2* origin, double scale, std::uint8_t keepPrevious);
  std::int16_t SetScale(XPoint2* a, XPoint2* b, std::uint8_t keepPrevious);
  std::int16_t SetOldScale();
  void ZoomRect(Rect2* from, Rect2* to, std::uint8_t zoomIn);

  // 0 wholly inside (out = in), 1 wholly outside, −1 clipped.
  std::int16_t ClipSegment(XPoint2* in, XPoint2* out);
  void DrawRect(Rect2* r);
  void FillArea(XPoint2* points, std::int32_t n);
  void DrawFillArea(XPoint2* points, std::int32_t n);
  static void DefArc(XPoint2* centre, XPoint2* start, XPoint2* end, XPoint2* outStart, XPoint2* outEnd,
                     double* startAngle, double* endAngle, double* radius);
  // DefArc without its end point, which costs a sine and a cosine and is needed only where the arc
  // is drawn as points; false where DefArc leaves the end point and the angles' order alone.
  static bool DefArcAngles(XPoint2 const& centre, XPoint2 const& start, XPoint2 const& end, XPoint2& outStart,
                           double& startAngle, double& endAngle, double& radius);
  // The point of the circle (centre, radius) at the angle: DefArc's end point.
  static XPoint2 PointArc(XPoint2 const& centre, double radius, double angle)
  {
    return XPoint2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
  }
  double ArcInc(double sweep, double radius);
  void DrawMarker(XPoint2 const* p, std::int32_t kind, std::uint32_t colour);

  void SetStyleTexte(StyleTexte const& style);
  void GetStyleTexte(StyleTexte& style) const;
  // The text style in the system's terms (StyleSysteme), its size and colour left to the caller.
  // Kept until the style changes: made for every text drawn, it copied the font's name each time.
  platform::TextStyle& SystemTextStyle()
  {
    if (!fStyleSysteme)
      fStyleSysteme = StyleSysteme(fStyleTexte, 0.0);
    return *fStyleSysteme;
  }

  // The OpenGL display mode of the view, when OpenGL may serve this device (see DrawGL.h).
  std::uint8_t UseOpenGL() override;
  std::int32_t GetModeOpenGL() const { return fModeOpenGL; }
  void SetModeOpenGL(std::int32_t mode) { fModeOpenGL = mode; }
  // True between the beginning and the end of a redraw.
  bool IsDrawing() const { return fDrawing != 0; }
  void SetDrawing(bool drawing) { fDrawing = drawing ? 1 : 0; }
  void SetUserRect(const Rect2& rect) { fUserRect = rect; }

  const Rect2& GetUserRect() const { return fUserRect; }
  const Rect2& GetClipRect() const { return fClipRect; }
  void SetClipRect(const Rect2& rect)
  {
    fClipRect = rect;
    fMappingChanged = true;
  }
  const XPoint2& GetOrigin() const { return fOrigin; }
  std::int32_t GetNumerator() const { return fN; }
  std::int32_t GetDenominator() const { return fD; }
  const XPoint2& GetPenPosition() const { return fPen; }

protected:
  // The user rectangle shown by the device rectangle for an origin and a pixel size.
  Rect2 ShownRect(const XPoint2& origin, double pixelSize) const;
  // Both ends of a segment in device coordinates; false when either is beyond the device's range.
  // The range is asked once for both.
  bool MapSegment(const XPoint2* ends, DevPointReel& from, DevPointReel& to)
  {
    return MapSegment(ends[0].x, ends[0].y, ends[1].x, ends[1].y, from, to, GetDeviceLimit());
  }
  // The same within a device range already asked of the port. Inline: StrokeLine2 maps every
  // segment a plan draws.
  bool MapSegment(double x0, double y0, double x1, double y1, DevPointReel& from, DevPointReel& to, double limit)
  {
    return UserToDeviceCoord(x0, y0, &from.x, &from.y, limit) == 0 &&
           UserToDeviceCoord(x1, y1, &to.x, &to.y, limit) == 0;
  }
  // Moves the port's path to the pen position when the device can take it.
  void MovePathToPen();
  // The device coordinates of a user coordinate; every point drawn is mapped by these.
  double DeviceX(double x) const { return (x - fOrigin.x) * fFactorX * fRatio + fDevHalfWidth; }
  double DeviceY(double y) const { return fDevHalfHeight - (y - fOrigin.y) * fFactorY * fRatio; }
  // Whether p lies within the clip rectangle, bounds included; never for a coordinate that is not
  // a number.
  bool InClipRect(double x, double y) const
  {
    return x >= fClipRect.xmin && x <= fClipRect.xmax && y >= fClipRect.ymin && y <= fClipRect.ymax;
  }
  // Decides again, after the mapping or the port's range changed, whether the clip rectangle maps
  // within that range.
  void CheckClipWithinDevice(double limit);

  Rect2 fUserRect;
  Rect2 fClipRect;
  std::uint8_t fDrawing = 0;
  XPoint2 fOrigin;
  std::int32_t fN = 1;
  std::int32_t fD = 1;
  // fN / fD, divided once when the scale is set rather than for every point drawn.
  double fRatio = 1.0;
  XPoint2 fPrevOrigin;
  std::int32_t fPrevN = 1;
  std::int32_t fPrevD = 1;
  XPoint2 fPen;
  // Whether the port's path stands at the pen position, so that the next line joins it there.
  bool fPathAtPen = false;
  // Whether the clip rectangle maps within the device's range, with a port to draw on. Each step of
  // the mapping keeps the order of the values it maps, so every point within the rectangle then maps
  // within the range too and needs no test of its own.
  bool fClipWithinDevice = false;
  // The range that decision was taken for.
  double fClipCheckedLimit = 0.0;
  StyleTexte fStyleTexte;
  std::optional<platform::TextStyle> fStyleSysteme;
  std::int32_t fModeOpenGL = 0;
};
