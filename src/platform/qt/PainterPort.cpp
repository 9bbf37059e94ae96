// The QPainter port: graphics-context paths kept in device space, write modes, dashes in pixels,
// coordinates clamped to the device range; and the QImage off-screen image.
#include "platform/qt/PainterPort.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::qt {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Clamp(double v)
{
  if (std::isnan(v))
    return 0.0;
  return std::clamp(v, -kPortCoordinateLimit, kPortCoordinateLimit);
}

QRectF ToQRect(const PortRect& r)
{
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

}  // namespace

QColor ToQColor(PackedColor color, double alpha)
{
  QColor c((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

PainterPort::PainterPort(QPainter* painter) : painter_(painter)
{
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
}

PainterPort::~PainterPort() = default;

int PainterPort::Width() const
{
  QPaintDevice* device = painter_->device();
  return device ? device->width() : 0;
}

int PainterPort::Height() const
{
  QPaintDevice* device = painter_->device();
  return device ? device->height() : 0;
}

void PainterPort::Save()
{
  painter_->save();
  saved_.push_back(state_);
}

void PainterPort::Restore()
{
  if (saved_.empty())
    return;
  painter_->restore();
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void PainterPort::Translate(double dx, double dy)
{
  painter_->translate(dx, dy);
}

void PainterPort::Rotate(double radians)
{
  painter_->rotate(radians * 180.0 / std::numbers::pi);
}

void PainterPort::Scale(double sx, double sy)
{
  painter_->scale(sx, sy);
}

void PainterPort::SetStrokeColor(PackedColor color, double alpha)
{
  state_.stroke = ToQColor(color, alpha);
}

void PainterPort::SetFillColor(PackedColor color, double alpha)
{
  state_.fill = ToQColor(color, alpha);
}

void PainterPort::SetBackgroundColor(PackedColor color)
{
  state_.background = ToQColor(color);
}

void PainterPort::SetLineWidth(double width)
{
  state_.lineWidth = std::isfinite(width) ? std::max(width, 0.0) : 1.0;
}

void PainterPort::SetLineDash(double phase, std::span<const double> lengths)
{
  double sum = 0.0;
  bool valid = true;
  for (double l : lengths) {
    valid = valid && std::isfinite(l) && l >= 0.0;
    sum += l;
  }
  state_.dashes.clear();
  state_.dashPhase = 0.0;
  // A pattern of no length would never advance along the line.
  if (!valid || !(sum > 0.0) || !std::isfinite(phase))
    return;
  state_.dashes.assign(lengths.begin(), lengths.end());
  // An odd list runs through twice, painted and blank swapping, to make one period.
  if (state_.dashes.size() % 2 == 1)
    state_.dashes.insert(state_.dashes.end(), lengths.begin(), lengths.end());
  state_.dashPhase = phase;
}

void PainterPort::SetWriteMode(WriteMode mode)
{
  state_.mode = mode;
}

void PainterPort::SetAntialiasing(bool on)
{
  painter_->setRenderHint(QPainter::Antialiasing, on);
  painter_->setRenderHint(QPainter::TextAntialiasing, on);
}

QColor PainterPort::EffectiveColor(QColor color) const
{
  switch (state_.mode) {
    case WriteMode::Erase:
      return state_.background;
    case WriteMode::Xor:
      return QColor(Qt::white);
    case WriteMode::Copy:
      break;
  }
  return color;
}

void PainterPort::ApplyWriteMode() const
{
  if (state_.mode == WriteMode::Xor)
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  else
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPointF PainterPort::ToDevice(double x, double y) const
{
  QPointF p = painter_->worldTransform().map(QPointF(x, y));
  return QPointF(Clamp(p.x()), Clamp(p.y()));
}

void PainterPort::BeginPath()
{
  path_ = QPainterPath();
  hasCurrentPoint_ = false;
}

void PainterPort::MoveTo(double x, double y)
{
  path_.moveTo(ToDevice(x, y));
  hasCurrentPoint_ = true;
}

void PainterPort::LineTo(double x, double y)
{
  if (!hasCurrentPoint_) {
    MoveTo(x, y);
    return;
  }
  path_.lineTo(ToDevice(x, y));
}

void PainterPort::AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         bool clockwiseOnScreen)
{
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return;
  radius = std::fabs(radius);
  double sweep = endAngle - startAngle;
  if (std::fabs(sweep) < kTwoPi) {
    sweep = std::fmod(sweep, kTwoPi);
    if (clockwiseOnScreen && sweep < 0.0)
      sweep += kTwoPi;
    else if (!clockwiseOnScreen && sweep > 0.0)
      sweep -= kTwoPi;
  } else {
    sweep = clockwiseOnScreen ? kTwoPi : -kTwoPi;
  }
  // Qt counts degrees counter-clockwise on the screen, the opposite of the port's angles.
  const QRectF box(cx - radius, cy - radius, 2.0 * radius, 2.0 * radius);
  const double startDegrees = -startAngle * 180.0 / std::numbers::pi;
  const double sweepDegrees = -sweep * 180.0 / std::numbers::pi;
  QPainterPath arc;
  arc.arcMoveTo(box, startDegrees);
  arc.arcTo(box, startDegrees, sweepDegrees);

  // Taken into the device path element by element: the arc's first point joins the current point.
  const QTransform& t = painter_->worldTransform();
  auto device = [&](const QPainterPath::Element& e) {
    const QPointF p = t.map(QPointF(e.x, e.y));
    return QPointF(Clamp(p.x()), Clamp(p.y()));
  };
  for (int i = 0; i < arc.elementCount(); ++i) {
    const QPainterPath::Element& e = arc.elementAt(i);
    if (e.isMoveTo()) {
      if (hasCurrentPoint_)
        path_.lineTo(device(e));
      else
        path_.moveTo(device(e));
    } else if (e.isLineTo()) {
      path_.lineTo(device(e));
    } else if (e.isCurveTo() && i + 2 < arc.elementCount()) {
      path_.cubicTo(device(e), device(arc.elementAt(i + 1)), device(arc.elementAt(i + 2)));
      i += 2;
    }
    hasCurrentPoint_ = true;
  }
}

void PainterPort::ClosePath()
{
  if (hasCurrentPoint_)
    path_.closeSubpath();
}

bool PainterPort::HasCurrentPoint() const
{
  return hasCurrentPoint_;
}

QPen PainterPort::StrokePen() const
{
  QPen pen(EffectiveColor(state_.stroke));
  pen.setWidthF(state_.lineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (!state_.dashes.empty()) {
    // Qt measures dashes in pen widths; the port measures them in pixels.
    const double unit = state_.lineWidth > 0.0 ? state_.lineWidth : 1.0;
    QList<qreal> pattern;
    for (double l : state_.dashes)
      pattern.append(l / unit);
    pen.setDashPattern(pattern);
    pen.setDashOffset(state_.dashPhase / unit);
  }
  return pen;
}

QPainterPath PainterPort::DeviceRect(const PortRect& rect) const
{
  QPainterPath path;
  path.moveTo(ToDevice(rect.left, rect.top));
  path.lineTo(ToDevice(rect.right, rect.top));
  path.lineTo(ToDevice(rect.right, rect.bottom));
  path.lineTo(ToDevice(rect.left, rect.bottom));
  path.closeSubpath();
  return path;
}

void PainterPort::DrawDevicePath(const QPainterPath& path, const QPen& pen, const QBrush& brush,
                                 std::optional<QPainter::CompositionMode> composition)
{
  bool invertible = false;
  const QTransform inverse = painter_->worldTransform().inverted(&invertible);
  if (!invertible)
    return;
  painter_->save();
  if (composition)
    painter_->setCompositionMode(*composition);
  else
    ApplyWriteMode();
  painter_->setPen(pen);
  painter_->setBrush(brush);
  painter_->drawPath(inverse.map(path));
  painter_->restore();
}

void PainterPort::StrokePath()
{
  if (!path_.isEmpty())
    DrawDevicePath(path_, StrokePen(), Qt::NoBrush);
  BeginPath();
}

void PainterPort::FillPath()
{
  if (!path_.isEmpty()) {
    QPainterPath filled = path_;
    filled.setFillRule(Qt::WindingFill);
    DrawDevicePath(filled, Qt::NoPen, EffectiveColor(state_.fill));
  }
  BeginPath();
}

void PainterPort::ClipToPath()
{
  bool invertible = false;
  const QTransform inverse = painter_->worldTransform().inverted(&invertible);
  QPainterPath clip = invertible ? inverse.map(path_) : QPainterPath();
  clip.setFillRule(Qt::WindingFill);
  painter_->setClipPath(clip, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  BeginPath();
}

void PainterPort::ClipToRect(const PortRect& rect)
{
  bool invertible = false;
  const QTransform inverse = painter_->worldTransform().inverted(&invertible);
  const QPainterPath clip = invertible ? inverse.map(DeviceRect(rect)) : QPainterPath();
  painter_->setClipPath(clip, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterPort::FillRect(const PortRect& rect)
{
  DrawDevicePath(DeviceRect(rect), Qt::NoPen, EffectiveColor(state_.fill));
}

void PainterPort::EraseRect(const PortRect& rect)
{
  DrawDevicePath(DeviceRect(rect), Qt::NoPen, state_.background, QPainter::CompositionMode_Source);
}

void PainterPort::ClearRect(const PortRect& rect)
{
  DrawDevicePath(DeviceRect(rect), Qt::NoPen, QColor(Qt::transparent), QPainter::CompositionMode_Clear);
}

void PainterPort::DrawImage(const OffscreenImage& image, const PortRect& destination)
{
  const QImage* source = ImageOf(image);
  if (!source)
    return;
  painter_->save();
  ApplyWriteMode();
  const PortRect clamped{Clamp(destination.left), Clamp(destination.top), Clamp(destination.right),
                         Clamp(destination.bottom)};
  painter_->drawImage(ToQRect(clamped), *source);
  painter_->restore();
}

void PainterPort::Flush()
{
  if (flushHandler_)
    flushHandler_();
}

void PainterPort::SetFlushHandler(std::function<void()> handler)
{
  flushHandler_ = std::move(handler);
}

QtOffscreenImage::QtOffscreenImage(QImage image) : image_(std::move(image)) {}

QtOffscreenImage::~QtOffscreenImage()
{
  port_.reset();
  if (painter_)
    painter_->end();
}

int QtOffscreenImage::Width() const
{
  return image_.width();
}

int QtOffscreenImage::Height() const
{
  return image_.height();
}

Port& QtOffscreenImage::GetPort()
{
  if (!port_) {
    painter_ = std::make_unique<QPainter>(&image_);
    port_ = std::make_unique<PainterPort>(painter_.get());
  }
  return *port_;
}

PackedColor QtOffscreenImage::PixelAt(int x, int y) const
{
  if (!image_.valid(x, y))
    return 0;
  return image_.pixel(x, y) & 0x00FFFFFFu;
}

double QtOffscreenImage::AlphaAt(int x, int y) const
{
  if (!image_.valid(x, y))
    return 0.0;
  return qAlpha(image_.pixel(x, y)) / 255.0;
}

void QtOffscreenImage::Fill(PackedColor color)
{
  if (painter_) {
    painter_->save();
    painter_->resetTransform();
    painter_->setClipping(false);
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->fillRect(image_.rect(), ToQColor(color));
    painter_->restore();
  } else {
    image_.fill(ToQColor(color));
  }
}

std::unique_ptr<OffscreenImage> QtOffscreenImage::ScaledToFit(int maxSide) const
{
  if (maxSide <= 0)
    return nullptr;
  if (image_.width() <= maxSide && image_.height() <= maxSide)
    return std::make_unique<QtOffscreenImage>(image_.copy());
  return std::make_unique<QtOffscreenImage>(
      image_.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool QtOffscreenImage::SavePNG(const std::filesystem::path& file) const
{
  return image_.save(QString::fromStdString(file.string()), "PNG");
}

const QImage* ImageOf(const OffscreenImage& image)
{
  const auto* ours = dynamic_cast<const QtOffscreenImage*>(&image);
  return ours ? &ours->Image() : nullptr;
}

}  // namespace platform::qt
