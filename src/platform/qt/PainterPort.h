// The port on a QPainter, and the off-screen image built on a QImage.
#pragma once

#include "platform/graphics/Port.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <vector>

namespace platform::qt {

// A port drawing through a QPainter that someone else began (a widget's paint event, an image,
// a printer page); the painter must outlive the port.
class PainterPort : public Port {
 public:
  explicit PainterPort(QPainter* painter);
  ~PainterPort() override;

  QPainter* Painter() const { return painter_; }
  // The colour a drawing in `color` gets under the current write mode.
  QColor EffectiveColor(QColor color) const;
  // Sets the painter's composition for the current write mode.
  void ApplyWriteMode() const;

  int Width() const override;
  int Height() const override;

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

  void BeginPath() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
              bool clockwiseOnScreen) override;
  void ClosePath() override;
  bool HasCurrentPoint() const override;

  void StrokePath() override;
  void FillPath() override;
  void ClipToPath() override;
  void ClipToRect(const PortRect& rect) override;

  void FillRect(const PortRect& rect) override;
  void EraseRect(const PortRect& rect) override;
  void ClearRect(const PortRect& rect) override;
  void DrawImage(const OffscreenImage& image, const PortRect& destination) override;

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
  };

  QPointF ToDevice(double x, double y) const;
  QPen StrokePen() const;
  // Draws the device-space path under the current transform, so that widths and dashes scale
  // with it as they do for paths built under it.
  void DrawDevicePath(const QPainterPath& path, const QPen& pen, const QBrush& brush,
                      std::optional<QPainter::CompositionMode> composition = std::nullopt);
  // A rectangle of the port as a device-space outline, its corners clamped.
  QPainterPath DeviceRect(const PortRect& rect) const;

  QPainter* painter_;
  State state_;
  std::vector<State> saved_;
  QPainterPath path_;  // in device coordinates
  bool hasCurrentPoint_ = false;
  std::function<void()> flushHandler_;
};

// An off-screen image: a QImage and a port drawing into it.
class QtOffscreenImage : public OffscreenImage {
 public:
  explicit QtOffscreenImage(QImage image);
  ~QtOffscreenImage() override;

  const QImage& Image() const { return image_; }

  int Width() const override;
  int Height() const override;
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
