// The port on a QPainter, and the off-screen image built on a QImage.
#pragma once

#include "platform/graphics/Port.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <optional>
#include <vector>

namespace platform::qt {

// Print ports clip this far out: beyond any page at any resolution, yet within the rasteriser's range.
inline constexpr double kPrintCoordinateLimit = 4194304.0;

// A port drawing through a QPainter that someone else began (a widget's paint event, an image,
// a printer page); the painter must outlive the port. Strokes and fills are clipped to the square
// of half-side coordinateLimit around the device origin.
class PainterPort : public Port {
 public:
  explicit PainterPort(QPainter* painter, double coordinateLimit = kPortCoordinateLimit);
  ~PainterPort() override;

  QPainter* Painter() const { return painter_; }
  // The colour a drawing in `color` gets under the current write mode.
  QColor EffectiveColor(QColor color) const;
  // Sets the painter's composition for the current write mode.
  void ApplyWriteMode() const;

  int Width() const override;
  int Height() const override;
  double CoordinateLimit() const override { return limit_; }

  void Save() override;
  void Restore() override;
  void Translate(double dx, double dy) override;
  void Rotate(double radians) override;
  void Scale(double sx, double sy) override;

  void SetStrokeColor(PackedColor color, double alpha) override;
  void SetFillColor(PackedColor color, double alpha) override;
  void SetBackgroundColor(PackedColor color) override;
  void SetLineWidth(double width) override;
  void SetLineDash(double phase, std::span<const double> lengths) override;
  void SetWriteMode(WriteMode mode) override;
  void SetAntialiasing(bool on) override;
  void SetFillPattern(const FillPattern& pattern) override;

  void BeginPath() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
              bool clockwiseOnScreen) override;
  void ClosePath() override;
  bool HasCurrentPoint() const override;

  void StrokePath() override;
  void StrokeLine(double x0, double y0, double x1, double y1) override;
  void FillPath() override;
  void ClipToPath() override;
  void ClipToRect(const PortRect& rect) override;

  void FillRect(const PortRect& rect) override;
  void EraseRect(const PortRect& rect) override;
  void ClearRect(const PortRect& rect) override;
  void DrawImage(const OffscreenImage& image, const PortRect& destination) override;
  bool InkedUnderPixel(const PortRect& rect) const override;

  void Flush() override;
  void SetFlushHandler(std::function<void()> handler) override;

 private:
  // The drawing state saved and restored with the painter's.
  struct State {
    QColor stroke{Qt::black};
    QColor fill{Qt::black};
    QColor background{Qt::white};
    double lineWidth = 1.0;
    std::vector<double> dashes;
    double dashPhase = 0.0;
    WriteMode mode = WriteMode::Copy;
    FillPattern pattern = kSolidPattern;
  };

  // A run of the current path: its points in device coordinates from `first` up to the next run.
  struct Subpath {
    std::size_t first = 0;
    bool closed = false;
  };

  QPointF ToDevice(double x, double y) const;
  void AddPoint(QPointF p, bool startsSubpath);
  std::size_t SubpathEnd(std::size_t index) const;
  bool PathWithinLimit() const;
  // The current path clipped to the coordinate square: stroked runs as open polylines, filled
  // runs as closed polygons.
  std::vector<QPolygonF> StrokeRuns() const;
  QPainterPath FillOutline() const;
  const QPen& StrokePen();
  QBrush FillBrush() const;
  // Brings the inverse of the world transform up to date; false when it has none.
  bool UpdateInverse();
  // The painter set to draw device points: its pen, brush and composition, and the device-space
  // transform. Answers false when the world transform cannot be inverted.
  bool PrepareDeviceDrawing(const QPen& pen, const QBrush& brush,
                            std::optional<QPainter::CompositionMode> composition);
  // Leaves the painter's composition plain for whoever draws on it next.
  void EndDeviceDrawing();
  void FillDeviceOutline(const QPainterPath& outline, const QBrush& brush,
                         std::optional<QPainter::CompositionMode> composition = std::nullopt);
  // A rectangle of the port as a closed device-space outline, clipped to the coordinate square.
  QPainterPath DeviceRect(const PortRect& rect) const;
  void ClearPath();
  // The part of the source reduced to the device pixels it covers at `shown`, averaged pixel by
  // pixel, when smoothing is on and the image shrinks; nothing otherwise.
  std::optional<QImage> SmoothlyReduced(const QImage& source, const QRectF& part, const QRectF& shown) const;

  QPainter* painter_;
  double limit_;
  State state_;
  std::vector<State> saved_;
  std::vector<QPointF> points_;  // of the current path, in device coordinates
  std::vector<Subpath> subpaths_;
  double minX_ = 0.0;            // bounds of points_
  double maxX_ = 0.0;
  double minY_ = 0.0;
  double maxY_ = 0.0;
  bool hasCurrentPoint_ = false;
  bool restart_ = false;         // a point was dropped: the next line starts a new run
  std::optional<QPen> pen_;      // built from state_ when first needed after a change
  QTransform deviceTransform_;   // the world transform the inverse below belongs to
  QTransform inverse_;
  bool inverseValid_ = true;
  std::function<void()> flushHandler_;
};

// An off-screen image: a QImage and a port drawing into it.
class QtOffscreenImage : public OffscreenImage {
 public:
  explicit QtOffscreenImage(QImage image);
  ~QtOffscreenImage() override;

  const QImage& Image() const { return image_; }
  // The image itself, for an owner that fills its pixels again in place rather than making a new one.
  QImage& Image() { return image_; }

  int Width() const override;
  int Height() const override;
  double PixelRatio() const override;
  void SetPixelRatio(double ratio) override;
  Port& GetPort() override;
  PackedColor PixelAt(int x, int y) const override;
  double AlphaAt(int x, int y) const override;
  void Fill(PackedColor color) override;
  std::unique_ptr<OffscreenImage> ScaledToFit(int maxSide) const override;
  bool SavePNG(const std::filesystem::path& file) const override;

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<PainterPort> port_;
};

// The Qt image behind an off-screen image of any backend, or null when it is not one of ours.
const QImage* ImageOf(const OffscreenImage& image);

QColor ToQColor(PackedColor color, double alpha = 1.0);

}  // namespace platform::qt
