// The PICT recorder: QuickDraw picture opcodes of version 2 written as a port draws.
#include "platform/graphics/PictPort.h"

#include "platform/system/Utf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Arcs are flattened into chords of at most this angle.
constexpr double kArcStep = std::numbers::pi / 36.0;
// 72 dots per inch as a 16.16 fixed-point number.
constexpr std::uint32_t kResolution72 = 0x00480000;
// A polygon's size word counts its own 10 bytes of size and box, then 4 bytes a point.
constexpr std::size_t kMaxPolygonPoints = (0xFFFF - 10) / 4;
// The widest image a row of 32-bit pixels can describe: row bytes must stay below 0x4000.
constexpr int kMaxImageSide = 0x3FFF / 4;
// The most repeats of a dash pattern a stroke is cut into.
constexpr double kMaxDashRepeats = 100000.0;

std::int16_t Clamp16(double v)
{
  if (!std::isfinite(v))
    return 0;
  return static_cast<std::int16_t>(std::clamp(std::lround(std::clamp(v, -40000.0, 40000.0)), -32768L, 32767L));
}

std::uint16_t Component16(PackedColor color, int shift)
{
  return static_cast<std::uint16_t>(((color >> shift) & 0xFF) * 257);
}

// The painted pieces of a polyline under a dash pattern that starts `phase` into it.
std::vector<std::vector<PortPoint>> DashPieces(const std::vector<PortPoint>& points, std::span<const double> dashes,
                                               double phase)
{
  double total = 0.0;
  for (double d : dashes)
    total += std::max(d, 0.0);
  double length = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  std::vector<std::vector<PortPoint>> pieces;
  // A pattern too fine for the line (or a line too long for it) is drawn solid.
  if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(length) || length / total > kMaxDashRepeats) {
    pieces.push_back(points);
    return pieces;
  }
  std::size_t index = 0;
  double left = 0.0;
  double offset = std::fmod(std::max(phase, 0.0), total);
  while (true) {
    left = std::max(dashes[index], 0.0);
    if (offset < left) {
      left -= offset;
      break;
    }
    offset -= left;
    index = (index + 1) % dashes.size();
  }
  bool painted = index % 2 == 0;
  std::vector<PortPoint> current;
  if (painted && !points.empty())
    current.push_back(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    PortPoint a = points[i - 1];
    const PortPoint b = points[i];
    double rest = std::hypot(b.x - a.x, b.y - a.y);
    while (rest > left) {
      const double t = left / rest;
      const PortPoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (painted) {
        current.push_back(cut);
        pieces.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(cut);
      }
      rest -= left;
      a = cut;
      index = (index + 1) % dashes.size();
      left = std::max(dashes[index], 0.0);
      painted = index % 2 == 0;
      if (!painted)
        current.clear();
    }
    left -= rest;
    if (painted)
      current.push_back(b);
  }
  if (painted && current.size() >= 2)
    pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace

void PackBits(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out)
{
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 128 && bytes[i + run] == bytes[i])
      ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(bytes[i]);
      i += run;
      continue;
    }
    // A literal run stops where a repeat of two or more bytes begins.
    std::size_t literal = 1;
    while (i + literal < n && literal < 128 &&
           !(i + literal + 1 < n && bytes[i + literal] == bytes[i + literal + 1]))
      ++literal;
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
               bytes.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
}

PictPort::PictPort(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0))
{
  const Point16 origin{0, 0};
  const Point16 corner{Clamp16(height_), Clamp16(width_)};
  Word(0);  // the picture's size, set when it is closed
  Rect(origin, corner);
  Word(pictop::kVersion);
  Word(0x02FF);
  Word(pictop::kHeader);
  Word(0xFFFE);  // version -2: the extended header
  Word(0);
  Long(kResolution72);
  Long(kResolution72);
  Rect(origin, corner);
  Long(0);
  Clip(origin, corner);
  // The picture starts in black on white, said explicitly.
  PackedColor background = 0;
  Colour(pictop::kRGBBkCol, 0xFFFFFF, background);
  pictForeground_ = 0xFFFFFF;
  Colour(pictop::kRGBFgCol, 0, pictForeground_);
}

const std::vector<std::uint8_t>& PictPort::Close()
{
  if (!closed_) {
    Word(pictop::kOpEndPic);
    bytes_[0] = static_cast<std::uint8_t>((bytes_.size() >> 8) & 0xFF);
    bytes_[1] = static_cast<std::uint8_t>(bytes_.size() & 0xFF);
    closed_ = true;
  }
  return bytes_;
}

PictPort::Point16 PictPort::ToPoint16(PortPoint p)
{
  return {Clamp16(p.y), Clamp16(p.x)};
}

void PictPort::Word(std::uint16_t w)
{
  bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

void PictPort::Long(std::uint32_t l)
{
  Word(static_cast<std::uint16_t>(l >> 16));
  Word(static_cast<std::uint16_t>(l & 0xFFFF));
}

void PictPort::Point(Point16 p)
{
  Word(static_cast<std::uint16_t>(p.v));
  Word(static_cast<std::uint16_t>(p.h));
}

void PictPort::Rect(Point16 topLeft, Point16 bottomRight)
{
  Point(topLeft);
  Point(bottomRight);
}

void PictPort::Pad()
{
  if (bytes_.size() % 2 != 0)
    bytes_.push_back(0);
}

void PictPort::Colour(std::uint16_t opcode, PackedColor color, PackedColor& current)
{
  color &= 0xFFFFFF;
  if (color == current)
    return;
  current = color;
  Word(opcode);
  Word(Component16(color, 16));
  Word(Component16(color, 8));
  Word(Component16(color, 0));
}

void PictPort::Foreground(PackedColor color)
{
  Colour(pictop::kRGBFgCol, color, pictForeground_);
}

void PictPort::PenSize(double width)
{
  const std::int16_t pen = std::max<std::int16_t>(1, Clamp16(width));
  if (pen == pictPen_)
    return;
  pictPen_ = pen;
  Word(pictop::kPnSize);
  Point({pen, pen});
}

void PictPort::Clip(Point16 topLeft, Point16 bottomRight)
{
  Word(pictop::kClip);
  Word(10);
  Rect(topLeft, bottomRight);
}

std::pair<PictPort::Point16, PictPort::Point16> PictPort::DeviceBounds(std::span<const PortPoint> points) const
{
  double left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (PortPoint p : points) {
    if (first) {
      left = right = p.x;
      top = bottom = p.y;
      first = false;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {ToPoint16({left, top}), ToPoint16({right, bottom})};
}

void PictPort::Save()
{
  saved_.push_back(state_);
}

void PictPort::Restore()
{
  if (saved_.empty())
    return;
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void PictPort::Translate(double dx, double dy)
{
  Affine& m = state_.transform;
  m.tx += m.a * dx + m.c * dy;
  m.ty += m.b * dx + m.d * dy;
}

void PictPort::Rotate(double radians)
{
  Affine& m = state_.transform;
  const double cs = std::cos(radians), sn = std::sin(radians);
  const Affine r = m;
  m.a = r.a * cs + r.c * sn;
  m.b = r.b * cs + r.d * sn;
  m.c = -r.a * sn + r.c * cs;
  m.d = -r.b * sn + r.d * cs;
}

void PictPort::Scale(double sx, double sy)
{
  Affine& m = state_.transform;
  m.a *= sx;
  m.b *= sx;
  m.c *= sy;
  m.d *= sy;
}

void PictPort::SetStrokeColor(PackedColor color, double)
{
  state_.stroke = color;
}

void PictPort::SetFillColor(PackedColor color, double)
{
  state_.fill = color;
}

void PictPort::SetBackgroundColor(PackedColor color)
{
  state_.background = color;
}

void PictPort::SetLineWidth(double width)
{
  state_.lineWidth = width;
}

void PictPort::SetLineDash(double phase, std::span<const double> lengths)
{
  state_.dashPhase = phase;
  state_.dashes.assign(lengths.begin(), lengths.end());
}

void PictPort::BeginPath()
{
  path_.clear();
  pathClosed_.clear();
}

void PictPort::MoveTo(double x, double y)
{
  path_.push_back({state_.transform.Apply(x, y)});
  pathClosed_.push_back(false);
}

void PictPort::LineTo(double x, double y)
{
  if (path_.empty() || pathClosed_.back()) {
    MoveTo(x, y);
    return;
  }
  path_.back().push_back(state_.transform.Apply(x, y));
}

void PictPort::AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwiseOnScreen)
{
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return;
  constexpr double turn = 2.0 * std::numbers::pi;
  double sweep = endAngle - startAngle;
  if (clockwiseOnScreen) {
    while (sweep < 0.0)
      sweep += turn;
    sweep = std::min(sweep, turn);
  } else {
    while (sweep > 0.0)
      sweep -= turn;
    sweep = std::max(sweep, -turn);
  }
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)));
  for (int k = 0; k <= steps; ++k) {
    const double a = startAngle + sweep * k / steps;
    const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
    if (k == 0 && !HasCurrentPoint())
      MoveTo(x, y);
    else
      LineTo(x, y);
  }
}

void PictPort::ClosePath()
{
  if (path_.empty() || pathClosed_.back())
    return;
  pathClosed_.back() = true;
}

bool PictPort::HasCurrentPoint() const
{
  return !path_.empty() && !pathClosed_.back();
}

void PictPort::StrokePath()
{
  if (!closed_) {
    Foreground(state_.stroke);
    PenSize(state_.lineWidth);
    for (std::size_t i = 0; i < path_.size(); ++i)
      StrokePolyline(path_[i], pathClosed_[i]);
  }
  BeginPath();
}

void PictPort::FillPath()
{
  if (!closed_) {
    Foreground(state_.fill);
    for (const Polyline& polyline : path_)
      if (polyline.size() >= 3)
        Polygon(pictop::kPaintPoly, polyline);
  }
  BeginPath();
}

void PictPort::ClipToPath()
{
  std::vector<PortPoint> all;
  for (const Polyline& polyline : path_)
    all.insert(all.end(), polyline.begin(), polyline.end());
  if (!closed_ && !all.empty()) {
    auto [topLeft, bottomRight] = DeviceBounds(all);
    Clip(topLeft, bottomRight);
  }
  BeginPath();
}

void PictPort::ClipToRect(const PortRect& rect)
{
  if (closed_)
    return;
  const Affine& m = state_.transform;
  const PortPoint corners[] = {m.Apply(rect.left, rect.top), m.Apply(rect.right, rect.top),
                               m.Apply(rect.right, rect.bottom), m.Apply(rect.left, rect.bottom)};
  auto [topLeft, bottomRight] = DeviceBounds(corners);
  Clip(topLeft, bottomRight);
}

void PictPort::PaintRect(const PortRect& rect, PackedColor color)
{
  if (closed_)
    return;
  const Affine& m = state_.transform;
  Foreground(color);
  Polygon(pictop::kPaintPoly, {m.Apply(rect.left, rect.top), m.Apply(rect.right, rect.top),
                                m.Apply(rect.right, rect.bottom), m.Apply(rect.left, rect.bottom),
                                m.Apply(rect.left, rect.top)});
}

void PictPort::FillRect(const PortRect& rect)
{
  PaintRect(rect, state_.fill);
}

void PictPort::EraseRect(const PortRect& rect)
{
  PaintRect(rect, state_.background);
}

void PictPort::ClearRect(const PortRect& rect)
{
  PaintRect(rect, state_.background);
}

void PictPort::StrokePolyline(const Polyline& points, bool closed)
{
  if (!closed && state_.dashes.empty()) {
    StrokeLines(points);
    return;
  }
  Polyline line = points;
  if (closed && !line.empty())
    line.push_back(line.front());
  if (!state_.dashes.empty()) {
    for (const Polyline& piece : DashPieces(line, state_.dashes, state_.dashPhase))
      StrokeLines(piece);
    return;
  }
  if (closed && line.size() >= 4 && line.size() <= kMaxPolygonPoints)
    Polygon(pictop::kFramePoly, line);
  else
    StrokeLines(line);
}

void PictPort::StrokeLines(const Polyline& points)
{
  bool started = false;
  Point16 last{};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point16 a = ToPoint16(points[i - 1]);
    const Point16 b = ToPoint16(points[i]);
    if (started && a == last) {
      if (b == last)
        continue;
      Word(pictop::kLineFrom);
      Point(b);
    } else {
      Word(pictop::kLine);
      Point(a);
      Point(b);
      started = true;
    }
    last = b;
  }
}

void PictPort::Polygon(std::uint16_t opcode, const Polyline& points)
{
  // A polygon too long for its size word keeps evenly spaced points, its ends included.
  Polyline kept;
  if (points.size() > kMaxPolygonPoints) {
    for (std::size_t i = 0; i < kMaxPolygonPoints - 1; ++i)
      kept.push_back(points[i * (points.size() - 1) / (kMaxPolygonPoints - 1)]);
    kept.push_back(points.back());
  }
  const Polyline& used = kept.empty() ? points : kept;
  Word(opcode);
  Word(static_cast<std::uint16_t>(10 + 4 * used.size()));
  auto [topLeft, bottomRight] = DeviceBounds(used);
  Rect(topLeft, bottomRight);
  for (PortPoint p : used)
    Point(ToPoint16(p));
}

void PictPort::Font(const TextStyle& style)
{
  // The font goes by its number alone: ImageMagick 6 takes the length word of a font name record
  // (0x002C) but not its data, and then rejects the whole picture.
  const std::int16_t number = FontNumber(style.fontName);
  if (number != pictFont_) {
    pictFont_ = number;
    Word(pictop::kTxFont);
    Word(static_cast<std::uint16_t>(number));
  }
  const std::uint8_t face = static_cast<std::uint8_t>((style.bold ? 1 : 0) | (style.italic ? 2 : 0) |
                                                      (style.underline ? 4 : 0) | (style.condensed ? 32 : 0) |
                                                      (style.extended ? 64 : 0));
  if (face != pictFace_) {
    pictFace_ = face;
    Word(pictop::kTxFace);
    bytes_.push_back(face);
    Pad();
  }
  const std::int16_t size = std::max<std::int16_t>(1, Clamp16(style.size));
  if (size != pictSize_) {
    pictSize_ = size;
    Word(pictop::kTxSize);
    Word(static_cast<std::uint16_t>(size));
  }
}

void PictPort::DrawTextLine(std::u16string_view text, const TextStyle& style, const TextPlacement& placement)
{
  std::u16string line;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n' && c != 0x2028 && c != 0x2029)
      line.push_back(c);
  std::string roman = Utf16ToMacRoman(line);
  if (closed_ || roman.empty())
    return;
  // The count of a text is one byte.
  if (roman.size() > 255)
    roman.resize(255);
  Font(style);
  Foreground(style.color);
  Word(pictop::kLongText);
  Point(ToPoint16(state_.transform.Apply(placement.origin.x, placement.origin.y)));
  bytes_.push_back(static_cast<std::uint8_t>(roman.size()));
  bytes_.insert(bytes_.end(), roman.begin(), roman.end());
  Pad();
}

void PictPort::DrawImage(const OffscreenImage& image, const PortRect& destination)
{
  if (closed_)
    return;
  std::unique_ptr<OffscreenImage> smaller;
  const OffscreenImage* source = &image;
  int w = static_cast<int>(std::lround(image.Width() * image.PixelRatio()));
  int h = static_cast<int>(std::lround(image.Height() * image.PixelRatio()));
  if (w > kMaxImageSide || h > kMaxImageSide) {
    smaller = image.ScaledToFit(kMaxImageSide);
    if (smaller == nullptr)
      return;
    source = smaller.get();
    w = static_cast<int>(std::lround(source->Width() * source->PixelRatio()));
    h = static_cast<int>(std::lround(source->Height() * source->PixelRatio()));
  }
  if (w <= 0 || h <= 0)
    return;
  const std::uint16_t rowBytes = static_cast<std::uint16_t>(4 * w);
  const Point16 origin{0, 0};
  const Point16 corner{static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
  Word(pictop::kDirectBitsRect);
  Long(0x000000FF);  // base address of a direct pixel map
  Word(static_cast<std::uint16_t>(0x8000 | rowBytes));
  Rect(origin, corner);
  Word(0);  // pixel map version
  Word(4);  // pack type: each component packed on its own
  Long(0);  // pack size
  Long(kResolution72);
  Long(kResolution72);
  Word(16);  // RGB direct pixels
  Word(32);
  Word(3);  // components
  Word(8);
  Long(0);  // plane bytes
  Long(0);  // colour table
  Long(0);
  Rect(origin, corner);  // source rectangle
  const Affine& m = state_.transform;
  const PortPoint corners[] = {m.Apply(destination.left, destination.top),
                               m.Apply(destination.right, destination.bottom)};
  auto [topLeft, bottomRight] = DeviceBounds(corners);
  Rect(topLeft, bottomRight);
  Word(0);  // transfer mode: copy
  std::vector<std::uint8_t> planes(static_cast<std::size_t>(3 * w));
  std::vector<std::uint8_t> packed;
  for (int y = 0; y < h; ++y) {
    if (rowBytes < 8) {
      // Rows this short are stored unpacked, one unused byte and the three components a pixel.
      for (int x = 0; x < w; ++x) {
        const PackedColor c = source->PixelAt(x, y);
        Long(c & 0xFFFFFF);
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const PackedColor c = source->PixelAt(x, y);
      planes[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
      planes[static_cast<std::size_t>(w + x)] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
      planes[static_cast<std::size_t>(2 * w + x)] = static_cast<std::uint8_t>(c & 0xFF);
    }
    packed.clear();
    for (int plane = 0; plane < 3; ++plane)
      PackBits(std::span<const std::uint8_t>(planes).subspan(static_cast<std::size_t>(plane * w),
                                                             static_cast<std::size_t>(w)),
               packed);
    if (rowBytes > 250)
      Word(static_cast<std::uint16_t>(packed.size()));
    else
      bytes_.push_back(static_cast<std::uint8_t>(packed.size()));
    bytes_.insert(bytes_.end(), packed.begin(), packed.end());
  }
  Pad();
}

}  // namespace platform
