// Two-dimensional drawing ports: paths, strokes, fills, dashes, colours, write modes, clips and
// transforms in device pixels, and the off-screen images that ports draw into.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace platform {

// A colour packed as 0x00RRGGBB.
using PackedColor = std::uint32_t;

// A point in port coordinates: pixels, x to the right, y growing downwards.
struct PortPoint {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle in port coordinates, left and top being the smaller values.
struct PortRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// How strokes and fills meet what is already drawn.
enum class WriteMode {
  Copy,   // paint in the stroke or fill colour
  Erase,  // paint in the background colour whatever colour was chosen
  Xor,    // invert what lies below, whatever the colour, so that drawing twice restores it
};

// Screen and image ports draw only what lies within this distance of the origin: strokes and fills
// are clipped to that square (never bent onto it), so that a wild coordinate cannot stall the
// rasteriser. Print ports clip far enough out that no page is cut.
inline constexpr double kPortCoordinateLimit = 16384.0;

// An 8 x 8 one-bit fill pattern, one byte a row from the top, the leftmost pixel in the high bit.
using FillPattern = std::array<std::uint8_t, 8>;
inline constexpr FillPattern kSolidPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class OffscreenImage;

// A surface to draw on, in device pixels with y growing downwards.
// Angles are in radians in the same frame: the point at angle a on a circle of centre c and radius r
// is c + r (cos a, sin a), so a growing angle turns clockwise on the screen.
// Like a graphics context, the current path is not part of the saved state, and stroking, filling or
// clipping consumes it. Points are taken through the transform in force when they are added.
class Port {
 public:
  virtual ~Port() = default;

  // Size of the surface in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // How far from the origin this port draws (see kPortCoordinateLimit); a page at a printer's
  // resolution reaches much further than a screen.
  virtual double CoordinateLimit() const { return kPortCoordinateLimit; }

  // Graphics state: colours, width, dashes, write mode, clip and transform.
  virtual void Save() = 0;
  virtual void Restore() = 0;  // a restore without a matching save does nothing

  virtual void Translate(double dx, double dy) = 0;
  virtual void Rotate(double radians) = 0;
  virtual void Scale(double sx, double sy) = 0;

  virtual void SetStrokeColor(PackedColor color, double alpha = 1.0) = 0;
  virtual void SetFillColor(PackedColor color, double alpha = 1.0) = 0;
  virtual void SetBackgroundColor(PackedColor color) = 0;
  virtual void SetLineWidth(double width) = 0;
  // Painted and blank lengths in turn, in pixels, starting `phase` pixels into the pattern.
  // An empty list, or one whose lengths add up to nothing, draws solid lines.
  virtual void SetLineDash(double phase, std::span<const double> lengths) = 0;
  virtual void SetWriteMode(WriteMode mode) = 0;
  // Smooth edges, and images reduced by averaging their pixels; off from construction.
  virtual void SetAntialiasing(bool on) = 0;
  // Fills paint the fill colour where the pattern has a 1 bit and leave the other pixels as they
  // were; the pattern is aligned on the device origin. Solid from construction.
  virtual void SetFillPattern(const FillPattern& pattern) = 0;

  // The current path.
  virtual void BeginPath() = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;  // a move when the path has no current point
  // An arc of the circle (cx, cy, radius) from startAngle to endAngle, turning clockwise on the
  // screen (growing angles) or counter-clockwise; joined to the current point by a line when there
  // is one. A sweep is at most one turn.
  virtual void AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                      bool clockwiseOnScreen) = 0;
  virtual void ClosePath() = 0;
  virtual bool HasCurrentPoint() const = 0;

  virtual void StrokePath() = 0;
  // Replaces the current path by the line from (x0, y0) to (x1, y1) and strokes it, as BeginPath,
  // MoveTo, LineTo and StrokePath would: drawings are mostly single lines, and one call serves each.
  virtual void StrokeLine(double x0, double y0, double x1, double y1)
  {
    BeginPath();
    MoveTo(x0, y0);
    LineTo(x1, y1);
    StrokePath();
  }
  // Replaces the current path by the arc and strokes it, as BeginPath, AddArc and StrokePath would:
  // an arc of a plan is mostly a path of its own, and one call serves each.
  virtual void StrokeArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         bool clockwiseOnScreen)
  {
    BeginPath();
    AddArc(cx, cy, radius, startAngle, endAngle, clockwiseOnScreen);
    StrokePath();
  }
  virtual void FillPath() = 0;    // non-zero winding
  virtual void ClipToPath() = 0;  // intersects the clip with the path (non-zero winding)
  virtual void ClipToRect(const PortRect& rect) = 0;

  virtual void FillRect(const PortRect& rect) = 0;   // fill colour, current write mode
  virtual void EraseRect(const PortRect& rect) = 0;  // background colour, whatever the write mode
  virtual void ClearRect(const PortRect& rect) = 0;  // fully transparent where the surface allows it

  // Draws an image scaled into a rectangle of the port; the part beyond the coordinate limit is cut.
  virtual void DrawImage(const OffscreenImage& image, const PortRect& destination) = 0;

  // Whether a hairline drawn in copy mode anywhere within the rectangle could only change colours,
  // never which pixels are inked: the rectangle spans less than one device pixel each way, and every
  // pixel such a line could touch already differs from the background colour. A drawing far out
  // leaves such lines out. False where the port cannot tell (a printer, a recording).
  virtual bool InkedUnderPixel(const PortRect&) const { return false; }

  // Hands what was drawn so far to the screen, through the handler the owner of the port set;
  // long drawing loops call it from time to time.
  virtual void Flush() = 0;
  virtual void SetFlushHandler(std::function<void()> handler) = 0;
};

// An image in memory with a port that draws into it. The port draws in units of 1/PixelRatio()
// of the image's pixels, so that an image made at the screen's ratio shows sharp lines there.
class OffscreenImage {
 public:
  virtual ~OffscreenImage() = default;

  // Size in port units.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Image pixels per port unit, 1 unless the image was made for a scaled screen.
  virtual double PixelRatio() const = 0;
  // Draw from now on at ratio pixels a unit (the image's pixels stay as they are); ratios that are
  // not positive and finite are taken as 1.
  virtual void SetPixelRatio(double ratio) = 0;
  // The port drawing into this image; it lives as long as the image.
  virtual Port& GetPort() = 0;

  // The image's own pixels: x from 0 to Width() × PixelRatio().
  virtual PackedColor PixelAt(int x, int y) const = 0;  // 0 outside the image
  virtual double AlphaAt(int x, int y) const = 0;      // 0.0 transparent to 1.0 opaque
  virtual void Fill(PackedColor color) = 0;
  // A copy no larger than maxSide pixels on its longer side, the proportions kept
  // (the same size when it already fits).
  virtual std::unique_ptr<OffscreenImage> ScaledToFit(int maxSide) const = 0;
  // Writes the image as a PNG file; false when the file cannot be written.
  virtual bool SavePNG(const std::filesystem::path& file) const = 0;
};

// A white opaque image, or a fully transparent one, of width × height port units at pixelRatio
// pixels a unit; null for a size that is not positive or too large to allocate, or when no graphics
// backend is installed.
std::unique_ptr<OffscreenImage> CreateOffscreenImage(int width, int height, bool transparent = false,
                                                     double pixelRatio = 1.0);

// Pixels per unit of the main screen: what off-screen images drawn for the screen are made with.
// 1 without a graphics backend or a screen.
double ScreenPixelRatio();

}  // namespace platform
