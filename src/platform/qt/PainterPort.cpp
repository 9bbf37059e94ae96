// The QPainter port: graphics-context paths kept in device space and clipped (never bent) to the
// port's coordinate square, pens and transforms kept while they do not change, write modes, dashes
// in pixels, pattern fills; and the QImage off-screen image.
#include "platform/qt/PainterPort.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::qt {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool Finite(QPointF p)
{
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

QRectF ToQRect(const PortRect& r)
{
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

// One bit for each edge the point lies beyond: 1 left, 2 right, 4 top, 8 bottom. A point on the
// edge counts as inside. NaN compares false everywhere and would give 0, so points have to be
// finite before they come here.
int Outcode(QPointF p, double limit)
{
  return (p.x() < -limit ? 1 : 0) | (p.x() > limit ? 2 : 0) | (p.y() < -limit ? 4 : 0) | (p.y() > limit ? 8 : 0);
}

// Cuts the segment a-b to the square of half-side limit; false when nothing is left. Each moved end
// is put on the edge itself and its other coordinate found from the slope, so that far-away ends
// (1e300) keep the crossing point exact.
bool ClipToSquare(QPointF& a, QPointF& b, double limit)
{
  int codeA = Outcode(a, limit);
  int codeB = Outcode(b, limit);
  // Each step moves one end onto one edge. The count is bounded so that rounding near a corner
  // cannot keep the loop going.
  for (int step = 0; step < 8; ++step) {
    if ((codeA | codeB) == 0)
      return true;
    // A shared bit means both ends lie beyond the same edge, so no part of the segment can cross
    // the square.
    if (codeA & codeB)
      return false;
    // End a is worked on until it is inside, then b.
    QPointF& p = codeA != 0 ? a : b;
    const QPointF other = codeA != 0 ? b : a;
    const int code = codeA != 0 ? codeA : codeB;
    if (code & 3) {
      const double edge = (code & 1) ? -limit : limit;
      // With limit 100, a at (-300, 0) and b at (100, 100), a moves to x = -100 and y = 200 * (100
      // / 400) = 50. The divisor is not zero: the other end is not beyond this edge, so the two x
      // values differ.
      p = QPointF(edge, p.y() + (edge - p.x()) * ((other.y() - p.y()) / (other.x() - p.x())));
    } else {
      const double edge = (code & 4) ? -limit : limit;
      p = QPointF(p.x() + (edge - p.y()) * ((other.x() - p.x()) / (other.y() - p.y())), edge);
    }
    if (!Finite(p))
      return false;
    (codeA != 0 ? codeA : codeB) = Outcode(p, limit);
  }
  return (codeA | codeB) == 0;
}

// Sutherland-Hodgman: the closed polygon cut to the square of half-side limit.
QPolygonF ClipPolygonToSquare(const QPolygonF& polygon, double limit)
{
  QPolygonF current = polygon;
  // The edges come in the order left, right, top, bottom, each pass cutting what the one before
  // left. The sign turns both sides of an axis into one test: for the left edge, -x <= limit means
  // x >= -limit.
  for (int edge = 0; edge < 4 && !current.isEmpty(); ++edge) {
    const int axis = edge / 2;
    const double sign = edge % 2 == 0 ? -1.0 : 1.0;
    auto coordinate = [axis](QPointF p) { return axis == 0 ? p.x() : p.y(); };
    auto inside = [&](QPointF p) { return sign * coordinate(p) <= limit; };
    QPolygonF next;
    for (qsizetype i = 0; i < current.size(); ++i) {
      const QPointF a = current[i];
      // The index wraps, so the edge from the last point back to the first is cut as well.
      const QPointF b = current[(i + 1) % current.size()];
      if (inside(a))
        next.append(a);
      if (inside(a) != inside(b)) {
        // The share of the way from a to b at which the edge is crossed: from 0 to 200 with limit
        // 100 it is 0.5. The ends lie on different sides, so the divisor is not zero.
        const double t = (sign * limit - coordinate(a)) / (coordinate(b) - coordinate(a));
        next.append(a + (b - a) * t);
      }
    }
    current = next;
  }
  return current;
}

}  // namespace

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. Alpha outside 0 to
// 1 is clamped.
QColor ToQColor(PackedColor color, double alpha)
{
  QColor c((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

// The painter is borrowed: the port neither ends nor deletes it, and it must stay active while the
// port is used. Smoothing starts off for shapes and text alike.
PainterPort::PainterPort(QPainter* painter, double coordinateLimit) : painter_(painter), limit_(coordinateLimit)
{
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
}

PainterPort::~PainterPort() = default;

// Images count their own pixels; the port counts units of the image's pixel ratio.
int PainterPort::Width() const
{
  QPaintDevice* device = painter_->device();
  if (device && device->devType() == QInternal::Image)
    return qRound(static_cast<QImage*>(device)->deviceIndependentSize().width());
  return device ? device->width() : 0;
}

int PainterPort::Height() const
{
  QPaintDevice* device = painter_->device();
  if (device && device->devType() == QInternal::Image)
    return qRound(static_cast<QImage*>(device)->deviceIndependentSize().height());
  return device ? device->height() : 0;
}

// The painter's stack holds transform, clip and hints, and saved_ holds the port's own colours,
// width, dashes, mode and pattern. Both are pushed together so that they stay in step. The path
// being built belongs to neither.
void PainterPort::Save()
{
  painter_->save();
  saved_.push_back(state_);
}

void PainterPort::Restore()
{
  // A Restore without its Save is ignored, which keeps the painter's stack from being popped
  // further than this port pushed it.
  if (saved_.empty())
    return;
  painter_->restore();
  state_ = std::move(saved_.back());
  saved_.pop_back();
  // The kept pen was built from the state just replaced.
  pen_.reset();
}

// The transform applies to points added from now on. Those already in the path were mapped when
// they were added and keep their place.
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
  pen_.reset();
}

void PainterPort::SetFillColor(PackedColor color, double alpha)
{
  // No cache to drop here: the brush is built afresh for each fill.
  state_.fill = ToQColor(color, alpha);
}

void PainterPort::SetBackgroundColor(PackedColor color)
{
  state_.background = ToQColor(color);
  // Erase mode strokes in the background colour, so the kept pen can depend on it.
  pen_.reset();
}

void PainterPort::SetLineWidth(double width)
{
  // Negative widths become 0, which Qt draws as a line one pixel wide under any transform; a width
  // that is not finite becomes 1.
  state_.lineWidth = std::isfinite(width) ? std::max(width, 0.0) : 1.0;
  pen_.reset();
}

void PainterPort::SetLineDash(double phase, std::span<const double> lengths)
{
  pen_.reset();
  double sum = 0.0;
  bool valid = true;
  for (double l : lengths) {
    valid = valid && std::isfinite(l) && l >= 0.0;
    sum += l;
  }
  // The old pattern goes before the new one is judged, so a rejected or empty list leaves a solid
  // line.
  state_.dashes.clear();
  state_.dashPhase = 0.0;
  // A pattern of no length would never advance along the line.
  if (!valid || !(sum > 0.0) || !std::isfinite(phase))
    return;
  // {1, 2, 3} ends up as {1, 2, 3, 1, 2, 3}; an even list is kept as given.
  state_.dashes.assign(lengths.begin(), lengths.end());
  // An odd list runs through twice, painted and blank swapping, to make one period.
  if (state_.dashes.size() % 2 == 1)
    state_.dashes.insert(state_.dashes.end(), lengths.begin(), lengths.end());
  state_.dashPhase = phase;
}

void PainterPort::SetWriteMode(WriteMode mode)
{
  state_.mode = mode;
  pen_.reset();
}

void PainterPort::SetAntialiasing(bool on)
{
  painter_->setRenderHint(QPainter::Antialiasing, on);
  painter_->setRenderHint(QPainter::TextAntialiasing, on);
}

void PainterPort::SetFillPattern(const FillPattern& pattern)
{
  state_.pattern = pattern;
}

// Erase and Xor ignore the colour asked for. White under exclusive or flips every colour bit,
// 0x123456 becoming 0xEDCBA9, so drawing the same shape twice brings back what was there.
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
  const QTransform& t = painter_->worldTransform();
  if (t.type() == QTransform::TxNone)
    return QPointF(x, y);
  return t.map(QPointF(x, y));
}

// A point that is not finite is left out but breaks the path: A, NaN, B, C becomes A alone and
// then B to C, with no line bridging the gap. It still counts as a current point, so the next
// LineTo arrives here as a line and not as a MoveTo.
void PainterPort::AddPoint(QPointF p, bool startsSubpath)
{
  hasCurrentPoint_ = true;
  if (!Finite(p)) {
    restart_ = true;
    return;
  }
  if (startsSubpath || restart_ || subpaths_.empty()) {
    subpaths_.push_back(Subpath{points_.size(), false});
    restart_ = false;
  }
  // ClearPath leaves the old bounds standing, so the first point of a path has to set them afresh.
  if (points_.empty()) {
    minX_ = maxX_ = p.x();
    minY_ = maxY_ = p.y();
  } else {
    minX_ = std::min(minX_, p.x());
    maxX_ = std::max(maxX_, p.x());
    minY_ = std::min(minY_, p.y());
    maxY_ = std::max(maxY_, p.y());
  }
  points_.push_back(p);
}

void PainterPort::ClearPath()
{
  points_.clear();
  subpaths_.clear();
  hasCurrentPoint_ = false;
  restart_ = false;
}

void PainterPort::BeginPath()
{
  ClearPath();
}

void PainterPort::MoveTo(double x, double y)
{
  AddPoint(ToDevice(x, y), true);
}

void PainterPort::LineTo(double x, double y)
{
  // With no current point the line has nowhere to start, and its end begins a subpath instead.
  if (!hasCurrentPoint_) {
    MoveTo(x, y);
    return;
  }
  AddPoint(ToDevice(x, y), false);
}

void PainterPort::AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         bool clockwiseOnScreen)
{
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return;
  // A negative radius draws the same arc as its positive counterpart.
  radius = std::fabs(radius);
  double sweep = endAngle - startAngle;
  // The sweep is brought to the direction asked for: clockwise from 3π/2 to 0 is -3π/2, and adding
  // 2π gives a quarter turn of π/2. Equal angles stay at zero.
  if (std::fabs(sweep) < kTwoPi) {
    sweep = std::fmod(sweep, kTwoPi);
    if (clockwiseOnScreen && sweep < 0.0)
      sweep += kTwoPi;
    else if (!clockwiseOnScreen && sweep > 0.0)
      sweep -= kTwoPi;
  } else {
    // A difference of a full turn or more, either way, draws one circle in the direction asked
    // for.
    sweep = clockwiseOnScreen ? kTwoPi : -kTwoPi;
  }
  // Qt counts degrees counter-clockwise on the screen, the opposite of the port's angles.
  const QRectF box(cx - radius, cy - radius, 2.0 * radius, 2.0 * radius);
  const double startDegrees = -startAngle * 180.0 / std::numbers::pi;
  const double sweepDegrees = -sweep * 180.0 / std::numbers::pi;
  QPainterPath arc;
  arc.arcMoveTo(box, startDegrees);
  arc.arcTo(box, startDegrees, sweepDegrees);

  // Flattened in device space; the arc's first point joins the current point.
  const QTransform& t = painter_->worldTransform();
  const QPointF first(cx + radius * std::cos(startAngle), cy + radius * std::sin(startAngle));
  // With a current point this adds the line leading to the arc; without one it starts a subpath.
  AddPoint(t.map(first), !hasCurrentPoint_);
  for (const QPolygonF& run : arc.toSubpathPolygons(t))
    for (const QPointF& p : run)
      AddPoint(p, false);
}

void PainterPort::ClosePath()
{
  // After a point that was not finite the last run is already broken off, and closing it would
  // draw an edge across the gap.
  if (!hasCurrentPoint_ || subpaths_.empty() || restart_)
    return;
  // After (0,0), (10,0), (10,10) the first subpath has three points and is closed, and a second
  // holds just (0,0). Unless something is added to that one, stroking and filling pass over it as
  // too short.
  subpaths_.back().closed = true;
  // Like a graphics context, the current point goes back to the start of the closed run.
  AddPoint(points_[subpaths_.back().first], true);
}

bool PainterPort::HasCurrentPoint() const
{
  return hasCurrentPoint_;
}

// Subpaths lie one after another in points_, so each ends where the next begins: with starts 0 and
// 3 among five points, the ends are 3 and 5.
std::size_t PainterPort::SubpathEnd(std::size_t index) const
{
  return index + 1 < subpaths_.size() ? subpaths_[index + 1].first : points_.size();
}

bool PainterPort::PathWithinLimit() const
{
  return minX_ >= -limit_ && maxX_ <= limit_ && minY_ >= -limit_ && maxY_ <= limit_;
}

// Cuts the path segment by segment and strings the remaining pieces together into polylines, so
// that joins and dashes carry on wherever nothing was cut away.
std::vector<QPolygonF> PainterPort::StrokeRuns() const
{
  std::vector<QPolygonF> runs;
  for (std::size_t s = 0; s < subpaths_.size(); ++s) {
    const std::size_t begin = subpaths_[s].first;
    const std::size_t end = SubpathEnd(s);
    if (end - begin < 2)
      continue;
    // Four points make three segments, or four when closed, the last running back to the first
    // point.
    const std::size_t segments = end - begin - 1 + (subpaths_[s].closed ? 1 : 0);
    bool open = false;  // whether the last run ends where the next segment starts
    for (std::size_t i = 0; i < segments; ++i) {
      QPointF a = points_[begin + i];
      QPointF b = points_[begin + (i + 1 < end - begin ? i + 1 : 0)];
      const QPointF original = a;
      if (!ClipToSquare(a, b, limit_)) {
        open = false;
        continue;
      }
      // A start moved by the cut means the line comes in from outside the square, which begins a
      // new run.
      if (!open || a != original)
        runs.push_back(QPolygonF{a});
      runs.back().append(b);
      // An end moved by the cut lies on the square's edge, so the next segment cannot continue
      // from it.
      open = b == points_[begin + (i + 1 < end - begin ? i + 1 : 0)];
    }
  }
  return runs;
}

// Subpaths are closed here whether or not ClosePath was called, as a fill needs. Polygons are cut
// when some point of the path lies beyond the limit.
QPainterPath PainterPort::FillOutline() const
{
  QPainterPath outline;
  outline.setFillRule(Qt::WindingFill);
  const bool within = PathWithinLimit();
  for (std::size_t s = 0; s < subpaths_.size(); ++s) {
    const std::size_t begin = subpaths_[s].first;
    const std::size_t end = SubpathEnd(s);
    if (end - begin < 2)
      continue;
    QPolygonF polygon(points_.begin() + static_cast<std::ptrdiff_t>(begin),
                      points_.begin() + static_cast<std::ptrdiff_t>(end));
    if (!within)
      polygon = ClipPolygonToSquare(polygon, limit_);
    if (polygon.size() < 2)
      continue;
    outline.addPolygon(polygon);
    outline.closeSubpath();
  }
  return outline;
}

// The pen is built on first use and kept until a setter or Restore drops it, so any new state it
// depends on must reset pen_ as well.
const QPen& PainterPort::StrokePen()
{
  if (pen_)
    return *pen_;
  QPen pen(EffectiveColor(state_.stroke));
  pen.setWidthF(state_.lineWidth);
  // Flat caps end the line exactly at its end points.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (!state_.dashes.empty()) {
    // Qt measures dashes in pen widths; the port measures them in pixels.
    const double unit = state_.lineWidth > 0.0 ? state_.lineWidth : 1.0;
    QList<qreal> pattern;
    // A dash of 6 with a line width of 2 is passed as 3 pen widths. Width 0 is drawn one pixel
    // wide, so its unit is 1.
    for (double l : state_.dashes)
      pattern.append(l / unit);
    pen.setDashPattern(pattern);
    pen.setDashOffset(state_.dashPhase / unit);
  }
  pen_ = pen;
  return *pen_;
}

// A pattern is eight rows of eight bits, the highest bit leftmost: a row of 0x81 paints columns 0
// and 7.
QBrush PainterPort::FillBrush() const
{
  const QColor color = EffectiveColor(state_.fill);
  if (state_.pattern == kSolidPattern)
    return QBrush(color);
  // Unset bits are transparent, so they leave what lies below, in every write mode.
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  // The tile's format stores premultiplied pixels, and setPixel writes the value as it stands.
  const QRgb painted = qPremultiply(color.rgba());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      tile.setPixel(x, y, (state_.pattern[static_cast<std::size_t>(y)] >> (7 - x)) & 1 ? painted : 0u);
  return QBrush(tile);
}

// The inverse is worked out again when the transform has changed. With no transform, inverse_ is
// left as it was, so callers test for that case before using it. False means the transform cannot
// be inverted, such as a scale of 0, and nothing can be drawn.
bool PainterPort::UpdateInverse()
{
  const QTransform& world = painter_->worldTransform();
  if (world.type() == QTransform::TxNone)
    return true;
  if (world != deviceTransform_) {
    deviceTransform_ = world;
    inverse_ = world.inverted(&inverseValid_);
  }
  return inverseValid_;
}

// Paths are in device space, but the painter's transform stays set so that it still scales the
// pen; callers map the geometry back through the inverse to cancel it. The mode is set even when
// the result is false, so EndDeviceDrawing must follow in either case.
bool PainterPort::PrepareDeviceDrawing(const QPen& pen, const QBrush& brush,
                                       std::optional<QPainter::CompositionMode> composition)
{
  if (composition)
    painter_->setCompositionMode(*composition);
  else
    ApplyWriteMode();
  painter_->setPen(pen);
  painter_->setBrush(brush);
  return UpdateInverse();
}

void PainterPort::StrokePath()
{
  if (points_.size() < 2 || !PrepareDeviceDrawing(StrokePen(), Qt::NoBrush, std::nullopt)) {
    EndDeviceDrawing();
    ClearPath();
    return;
  }
  // Device points equal the painter's own coordinates in this case, so no mapping back is needed.
  const bool identity = painter_->worldTransform().type() == QTransform::TxNone;
  if (identity && PathWithinLimit()) {
    // The common case draws straight from the path's points; consecutive single segments lie
    // pair after pair in the points and go to the painter in one call.
    std::size_t s = 0;
    while (s < subpaths_.size()) {
      const QPointF* run = points_.data() + subpaths_[s].first;
      const int n = static_cast<int>(SubpathEnd(s) - subpaths_[s].first);
      std::size_t next = s + 1;
      if (n == 2 && !subpaths_[s].closed) {
        // Three open segments in a row are six adjacent points, drawn as three lines by one call.
        // A closed or longer subpath ends the row.
        while (next < subpaths_.size() && !subpaths_[next].closed && SubpathEnd(next) - subpaths_[next].first == 2)
          ++next;
        painter_->drawLines(run, static_cast<int>(next - s));
      } else if (n >= 2) {
        // drawPolygon adds the closing edge with a proper join; the brush is off, so the inside
        // stays unpainted.
        if (subpaths_[s].closed)
          painter_->drawPolygon(run, n);
        else
          painter_->drawPolyline(run, n);
      }
      s = next;
    }
  } else {
    for (QPolygonF& run : StrokeRuns())
      painter_->drawPolyline(identity ? run : inverse_.map(run));
  }
  EndDeviceDrawing();
  ClearPath();
}

void PainterPort::StrokeLine(double x0, double y0, double x1, double y1)
{
  // A plan is mostly lines drawn one by one: with no transform and both ends finite and within the
  // limit, the line goes to the painter as StrokePath would send a path of these two points, without
  // the path being built first.
  const QPointF from(x0, y0);
  const QPointF to(x1, y1);
  // Finiteness is tested separately because comparisons with NaN are false and would let it
  // through the limit test.
  if (painter_->worldTransform().type() != QTransform::TxNone || !Finite(from) || !Finite(to)
      || std::max(std::fabs(x0), std::fabs(x1)) > limit_ || std::max(std::fabs(y0), std::fabs(y1)) > limit_) {
    Port::StrokeLine(x0, y0, x1, y1);
    return;
  }
  // Any path under construction is dropped, just as StrokePath drops it after drawing.
  ClearPath();
  if (PrepareDeviceDrawing(StrokePen(), Qt::NoBrush, std::nullopt)) {
    const QLineF line(from, to);
    painter_->drawLines(&line, 1);
  }
  EndDeviceDrawing();
}

void PainterPort::EndDeviceDrawing()
{
  // Whoever draws next on the painter expects plain painting, not an exclusive or or a clear.
  if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver)
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The outline is in device space. An empty one leaves without touching the painter; otherwise pen,
// brush and mode are set and the mode is put back at the end.
void PainterPort::FillDeviceOutline(const QPainterPath& outline, const QBrush& brush,
                                    std::optional<QPainter::CompositionMode> composition)
{
  if (outline.isEmpty())
    return;
  QBrush deviceBrush = brush;
  if (!PrepareDeviceDrawing(Qt::NoPen, deviceBrush, composition)) {
    EndDeviceDrawing();
    return;
  }
  if (painter_->worldTransform().type() == QTransform::TxNone) {
    painter_->drawPath(outline);
  } else {
    // Patterns stay aligned on the device pixels whatever the transform.
    deviceBrush.setTransform(inverse_);
    // The painter holds its own copy of the brush, so the changed one has to be set again.
    painter_->setBrush(deviceBrush);
    painter_->drawPath(inverse_.map(outline));
  }
  EndDeviceDrawing();
}

void PainterPort::FillPath()
{
  if (!points_.empty())
    FillDeviceOutline(FillOutline(), FillBrush());
  // The path is used up by the fill, even when there was nothing to paint.
  ClearPath();
}

void PainterPort::ClipToPath()
{
  QPainterPath clip;
  // When the transform cannot be inverted the clip stays empty, so later drawing is shut out
  // instead of landing in the wrong place. An empty path has the same effect.
  if (UpdateInverse()) {
    clip = FillOutline();
    if (painter_->worldTransform().type() != QTransform::TxNone)
      clip = inverse_.map(clip);
  }
  // A new QPainterPath starts with the odd-even rule, and this sets the winding rule for each way
  // here.
  clip.setFillRule(Qt::WindingFill);
  // Clips can only narrow: a further one is intersected with the first, and Restore widens it
  // again through the painter's stack.
  painter_->setClipPath(clip, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  ClearPath();
}

// The corners are mapped one by one, so a rotated rectangle stays a slanted four-sided shape and
// does not grow to its bounding box. A corner that is not finite gives an empty path.
QPainterPath PainterPort::DeviceRect(const PortRect& rect) const
{
  const QPolygonF corners{ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.top),
                          ToDevice(rect.right, rect.bottom), ToDevice(rect.left, rect.bottom)};
  QPainterPath path;
  for (const QPointF& p : corners)
    if (!Finite(p))
      return path;
  path.addPolygon(ClipPolygonToSquare(corners, limit_));
  path.closeSubpath();
  return path;
}

// Narrows the clip as ClipToPath does, but leaves the path being built alone.
void PainterPort::ClipToRect(const PortRect& rect)
{
  QPainterPath clip;
  if (UpdateInverse()) {
    clip = DeviceRect(rect);
    if (painter_->worldTransform().type() != QTransform::TxNone)
      clip = inverse_.map(clip);
  }
  painter_->setClipPath(clip, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterPort::FillRect(const PortRect& rect)
{
  FillDeviceOutline(DeviceRect(rect), FillBrush());
}

// Source mode replaces pixels, alpha included, and the current write mode plays no part.
void PainterPort::EraseRect(const PortRect& rect)
{
  FillDeviceOutline(DeviceRect(rect), state_.background, QPainter::CompositionMode_Source);
}

// Clear mode makes the pixels fully transparent whatever the brush colour; an image without alpha
// cannot keep that transparency.
void PainterPort::ClearRect(const PortRect& rect)
{
  FillDeviceOutline(DeviceRect(rect), QColor(Qt::transparent), QPainter::CompositionMode_Clear);
}

// True when a rectangle smaller than a pixel lies where it and its surroundings are already opaque
// and differ from the background colour. Whatever cannot be decided, such as another write mode,
// device or pixel format, gives false.
bool PainterPort::InkedUnderPixel(const PortRect& rect) const
{
  QPaintDevice* device = painter_->device();
  if (state_.mode != WriteMode::Copy || device == nullptr || device->devType() != QInternal::Image)
    return false;
  const auto* image = static_cast<const QImage*>(device);
  const QImage::Format format = image->format();
  const bool opaque = format == QImage::Format_RGB32;
  if (!opaque && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QRectF r = painter_->deviceTransform().mapRect(
      QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)).normalized());
  // Negated so that NaN sizes also leave here, before the conversions to int.
  if (!(r.width() < 1.0 && r.height() < 1.0))
    return false;
  // An aliased hairline inks pixels whose centres lie within a pixel of it: one pixel around those
  // the rectangle overlaps holds them all.
  const int x0 = static_cast<int>(std::floor(r.left())) - 1;
  // A rectangle from 10.2 to 10.9 lies in column 10, so columns 9 to 11 are looked at.
  const int x1 = static_cast<int>(std::floor(r.right())) + 1;
  const int y0 = static_cast<int>(std::floor(r.top())) - 1;
  const int y1 = static_cast<int>(std::floor(r.bottom())) + 1;
  if (x0 < 0 || y0 < 0 || x1 >= image->width() || y1 >= image->height())
    return false;
  // Both sides are compared without their alpha byte.
  const QRgb background = state_.background.rgb() & 0xFFFFFFu;
  for (int y = y0; y <= y1; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
    for (int x = x0; x <= x1; ++x) {
      const QRgb pixel = line[x];
      if ((!opaque && qAlpha(pixel) != 255) || (pixel & 0xFFFFFFu) == background)
        return false;
    }
  }
  return true;
}

void PainterPort::DrawImage(const OffscreenImage& image, const PortRect& destination)
{
  const QImage* source = ImageOf(image);
  if (!source || source->isNull())
    return;
  const QRectF target = ToQRect(destination);
  if (!Finite(target.topLeft()) || !Finite(target.bottomRight()) || target.isEmpty())
    return;
  // Past the port's square the image is cut, never squeezed: what remains keeps its place and scale.
  const QRectF shown = target.intersected(QRectF(-limit_, -limit_, 2.0 * limit_, 2.0 * limit_));
  if (shown.isEmpty())
    return;
  // Source pixels per unit of the destination: an image 200 wide shown 100 wide gives 2, so
  // cutting 10 units off the left skips 20 source pixels.
  const double sx = source->width() / target.width();
  const double sy = source->height() / target.height();
  const QRectF part((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy, shown.width() * sx,
                    shown.height() * sy);
  painter_->save();
  ApplyWriteMode();
  const std::optional<QImage> reduced = SmoothlyReduced(*source, part, shown);
  if (reduced)
    painter_->drawImage(shown, *reduced);
  else
    painter_->drawImage(shown, *source, part);
  painter_->restore();
}

// An empty result tells DrawImage to let the painter scale the source itself.
std::optional<QImage> PainterPort::SmoothlyReduced(const QImage& source, const QRectF& part, const QRectF& shown) const
{
  // Smoothing averages every source pixel into the reduced image, so that a line one pixel wide
  // survives a reduction; unsmoothed reduction samples and drops most of them.
  if (!painter_->testRenderHint(QPainter::Antialiasing))
    return std::nullopt;
  const QTransform& t = painter_->worldTransform();
  // Rotation and shear have no upright pixel size to reduce to.
  if (t.type() > QTransform::TxScale)
    return std::nullopt;
  QPaintDevice* device = painter_->device();
  // The size has to be counted in real pixels: 100 units on a device of ratio 2 are 200.
  const double ratio = device ? device->devicePixelRatioF() : 1.0;
  const QRectF pixels = t.mapRect(shown);
  const QSize size(std::max(1, qRound(pixels.width() * ratio)), std::max(1, qRound(pixels.height() * ratio)));
  // Rounded outwards to whole source pixels and kept within the image.
  const QRect whole = part.toAlignedRect().intersected(source.rect());
  // Going from 400 by 300 to 200 by 150 is reduced here; a picture that shrinks in neither
  // direction is left to the painter.
  if (whole.isEmpty() || (size.width() >= whole.width() && size.height() >= whole.height()))
    return std::nullopt;
  QImage reduced = source.copy(whole).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The copy carries the source's pixel ratio, which has no meaning for an image already sized in
  // device pixels.
  reduced.setDevicePixelRatio(1.0);
  return reduced;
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

// The port uses the painter and the painter draws on image_, so they are let go in that order
// while the image still exists.
QtOffscreenImage::~QtOffscreenImage()
{
  port_.reset();
  if (painter_)
    painter_->end();
}

// In port units, not stored pixels: 800 pixels at ratio 2 are 400.
int QtOffscreenImage::Width() const
{
  return qRound(image_.deviceIndependentSize().width());
}

int QtOffscreenImage::Height() const
{
  return qRound(image_.deviceIndependentSize().height());
}

double QtOffscreenImage::PixelRatio() const
{
  return image_.devicePixelRatio();
}

// References from an earlier GetPort are dead after this call. The next GetPort makes a new port,
// without the old one's colours, transform or clip.
void QtOffscreenImage::SetPixelRatio(double ratio)
{
  if (!std::isfinite(ratio) || ratio <= 0.0)
    ratio = 1.0;
  // A painter takes the ratio when it begins, so a port already made starts again.
  port_.reset();
  if (painter_)
    painter_->end();
  painter_.reset();
  image_.setDevicePixelRatio(ratio);
}

// The port is made on first use and kept, so its state lasts from call to call. It belongs to this
// image.
Port& QtOffscreenImage::GetPort()
{
  if (!port_) {
    painter_ = std::make_unique<QPainter>(&image_);
    port_ = std::make_unique<PainterPort>(painter_.get());
  }
  return *port_;
}

// Counts stored pixels, not port units. A place outside the image gives 0, the same value as
// black.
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
  // With a painter active the fill goes through it. Transform and clip are lifted so that the
  // whole image is covered, and restore gives the port its own back.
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

// Fits the image by its longer side: 4000 by 1000 with a limit of 1000 becomes 1000 by 250.
// Smaller images are copied at their own size, and a limit of 0 or less gives null.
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

// Null for an image of another class. The pointer belongs to the image and is good for as long as
// that lives.
const QImage* ImageOf(const OffscreenImage& image)
{
  const auto* ours = dynamic_cast<const QtOffscreenImage*>(&image);
  return ours ? &ours->Image() : nullptr;
}

}  // namespace platform::qt
