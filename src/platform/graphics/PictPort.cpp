// The PICT recorder: QuickDraw picture opcodes of version 2 written as a port draws.
#include "platform/graphics/PictPort.h"

#include "platform/system/Utf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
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
// A dashed stroke whose sides add up to less than its first dash by this part of the dash stays
// within that dash whatever the rounding of its lengths, as long as it has fewer than
// kMaxPointsWithinDash points.
constexpr double kDashRounding = 1e-9;
constexpr std::size_t kMaxPointsWithinDash = 100000;
// An arc whose centre and radius add up to less than this has finite points.
constexpr double kFiniteArcBound = 1e300;
// More than the rounding of a point of an arc can take it beyond its circle's box.
constexpr double kRoundingMargin = 1.0;
// More than the rounding of the points of an arc within 16 bits, and of their angles, can add to
// the sum of its sides, both as a part of that sum and as a length.
constexpr double kSidesMargin = 1e-6;
// The room a picture starts with; it doubles as it fills.
constexpr std::size_t kFirstCapacity = 0x4000;
// A streamed picture is handed over in pieces of about this size: small enough that its buffer,
// freed with the file's, is kept by the allocator rather than given back to the system.
constexpr std::size_t kPiece = 0x4000;

// Clamp16 for values beyond the 16-bit range or not numbers.
std::int16_t Clamp16Far(double v)
{
  if (!std::isfinite(v))
    return 0;
  const double bounded = std::clamp(v, -40000.0, 40000.0);
  long whole = static_cast<long>(bounded);
  const double fraction = bounded - static_cast<double>(whole);
  if (fraction >= 0.5)
    ++whole;
  else if (fraction <= -0.5)
    --whole;
  return static_cast<std::int16_t>(std::clamp(whole, -32768L, 32767L));
}

// Coordinates below this size need no clamping to 16 bits.
constexpr double kWithin16 = 32767.0;

// Just below one half: added to a value with its sign and truncated, it rounds halves away from
// zero, as lround does, for every value within 2^52, the sum rounding to the right side of each
// whole number where one half itself would carry a value just below a half across it.
constexpr double kBelowHalf = 0.49999999999999994;

// The nearest whole number, halves away from zero (as lround), of a value known to lie within 16
// bits.
[[gnu::always_inline]] inline std::int16_t RoundWithin16(double v)
{
  return static_cast<std::int16_t>(static_cast<int>(v + std::copysign(kBelowHalf, v)));
}

// The nearest whole number, halves away from zero (as lround), kept within 16 bits, without a
// call per coordinate.
[[gnu::always_inline]] inline std::int16_t Clamp16(double v)
{
  // Nearly every coordinate lies within the range (a NaN fails the test).
  if (!(std::fabs(v) < kWithin16)) [[unlikely]]
    return Clamp16Far(v);
  return RoundWithin16(v);
}

// The length of a side: hypot's own answer, which is exactly the other difference's size when one
// difference is nought, as it is for the many sides that run along an axis.
double Distance(PortPoint a, PortPoint b)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0.0)
    return std::fabs(dy);
  if (dy == 0.0)
    return std::fabs(dx);
  return std::hypot(dx, dy);
}

// Words stored at out in the picture's byte order; the byte after them. The words are joined in a
// register and stored at once: stored one by one and read back as one wide value, as a copy of a
// small array compiles, they would stall the processor on every line.
inline std::uint8_t* PutWord(std::uint8_t* out, std::uint16_t w)
{
  if constexpr (std::endian::native == std::endian::little)
    w = __builtin_bswap16(w);
  std::memcpy(out, &w, sizeof w);
  return out + sizeof w;
}

inline std::uint8_t* PutWords(std::uint8_t* out, std::uint16_t w0, std::uint16_t w1)
{
  std::uint32_t joined = (std::uint32_t{w0} << 16) | w1;
  if constexpr (std::endian::native == std::endian::little)
    joined = __builtin_bswap32(joined);
  std::memcpy(out, &joined, sizeof joined);
  return out + sizeof joined;
}

inline std::uint8_t* PutWords(std::uint8_t* out, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2,
                              std::uint16_t w3)
{
  std::uint64_t joined =
      (std::uint64_t{w0} << 48) | (std::uint64_t{w1} << 32) | (std::uint64_t{w2} << 16) | std::uint64_t{w3};
  if constexpr (std::endian::native == std::endian::little)
    joined = __builtin_bswap64(joined);
  std::memcpy(out, &joined, sizeof joined);
  return out + sizeof joined;
}

std::uint16_t Component16(PackedColor color, int shift)
{
  return static_cast<std::uint16_t>(((color >> shift) & 0xFF) * 257);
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

PictPort::PictPort(int width, int height, Sink sink)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), sink_(std::move(sink))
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

std::vector<std::uint8_t> PictPort::Close()
{
  if (closed_)
    return {};
  Word(pictop::kOpEndPic);
  closed_ = true;
  room_ = 0;
  const std::size_t size = handedOver_ + used_;
  std::uint8_t* start = handedOver_ == 0 ? bytes_.data() : head_.data();
  start[0] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
  start[1] = static_cast<std::uint8_t>(size & 0xFF);
  if (!sink_) {
    bytes_.resize(used_);
    return std::move(bytes_);
  }
  HandOver();
  return std::move(head_);
}

void PictPort::HandOver()
{
  if (used_ == 0)
    return;
  if (head_.size() < kHeadSize) {
    const std::size_t n = std::min(kHeadSize - head_.size(), used_);
    head_.insert(head_.end(), bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  sink_(std::span<const std::uint8_t>(bytes_.data(), used_));
  handedOver_ += used_;
  used_ = 0;
}

inline PictPort::Point16 PictPort::ToPoint16(PortPoint p)
{
  return {Clamp16(p.y), Clamp16(p.x)};
}

template <bool kWithin>
inline PictPort::Point16 PictPort::Rounded(PortPoint p)
{
  if constexpr (kWithin)
    return {RoundWithin16(p.y), RoundWithin16(p.x)};
  else
    return ToPoint16(p);
}

inline std::uint8_t* PictPort::PutPoint(std::uint8_t* out, Point16 p)
{
  return PutWords(out, static_cast<std::uint16_t>(p.v), static_cast<std::uint16_t>(p.h));
}

inline std::uint8_t* PictPort::PutLine(std::uint8_t* out, Point16 from, Point16 to)
{
  return PutWords(PutWord(out, pictop::kLine), static_cast<std::uint16_t>(from.v), static_cast<std::uint16_t>(from.h),
                  static_cast<std::uint16_t>(to.v), static_cast<std::uint16_t>(to.h));
}

std::uint8_t* PictPort::AppendFar(std::size_t n)
{
  if (sink_ && used_ + n > kPiece)
    HandOver();
  const std::size_t at = used_;
  if (bytes_.size() - at < n)
    bytes_.resize(std::max(at + n, std::max<std::size_t>(2 * bytes_.size(), kFirstCapacity)));
  room_ = sink_ ? std::min(kPiece, bytes_.size()) : bytes_.size();
  used_ += n;
  return bytes_.data() + at;
}

void PictPort::Words(std::initializer_list<std::uint16_t> words)
{
  std::uint8_t* out = Append(2 * words.size());
  for (const std::uint16_t w : words) {
    *out++ = static_cast<std::uint8_t>(w >> 8);
    *out++ = static_cast<std::uint8_t>(w & 0xFF);
  }
}

void PictPort::Long(std::uint32_t l)
{
  Words({static_cast<std::uint16_t>(l >> 16), static_cast<std::uint16_t>(l & 0xFFFF)});
}

void PictPort::Point(Point16 p)
{
  Words({static_cast<std::uint16_t>(p.v), static_cast<std::uint16_t>(p.h)});
}

void PictPort::Rect(Point16 topLeft, Point16 bottomRight)
{
  Words({static_cast<std::uint16_t>(topLeft.v), static_cast<std::uint16_t>(topLeft.h),
         static_cast<std::uint16_t>(bottomRight.v), static_cast<std::uint16_t>(bottomRight.h)});
}

void PictPort::Bytes(std::span<const std::uint8_t> bytes)
{
  if (!bytes.empty())
    std::memcpy(Append(bytes.size()), bytes.data(), bytes.size());
}

void PictPort::Pad()
{
  if ((handedOver_ + used_) % 2 != 0)
    *Append(1) = 0;
}

void PictPort::Colour(std::uint16_t opcode, PackedColor color, PackedColor& current)
{
  color &= 0xFFFFFF;
  if (color == current)
    return;
  current = color;
  PutWords(Append(8), opcode, Component16(color, 16), Component16(color, 8), Component16(color, 0));
}

void PictPort::PenSize(std::int16_t pen)
{
  if (pen == pictPen_)
    return;
  pictPen_ = pen;
  PutWords(PutWord(Append(6), pictop::kPnSize), static_cast<std::uint16_t>(pen), static_cast<std::uint16_t>(pen));
}

void PictPort::Clip(Point16 topLeft, Point16 bottomRight)
{
  Words({pictop::kClip, 10, static_cast<std::uint16_t>(topLeft.v), static_cast<std::uint16_t>(topLeft.h),
         static_cast<std::uint16_t>(bottomRight.v), static_cast<std::uint16_t>(bottomRight.h)});
}

std::pair<PictPort::Point16, PictPort::Point16> PictPort::DeviceBounds(Points points) const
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
  state_.untransformed = m.IsIdentity();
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
  state_.untransformed = m.IsIdentity();
}

void PictPort::Scale(double sx, double sy)
{
  Affine& m = state_.transform;
  m.a *= sx;
  m.b *= sx;
  m.c *= sy;
  m.d *= sy;
  state_.untransformed = m.IsIdentity();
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
  state_.pen = std::max<std::int16_t>(1, Clamp16(width));
}

void PictPort::SetLineDash(double phase, std::span<const double> lengths)
{
  state_.dashes.assign(lengths.begin(), lengths.end());
  // Where a stroke starts in the pattern depends on the pattern alone, so it is found once here.
  DashStart& start = state_.dashStart;
  start.total = 0.0;
  start.within = -std::numeric_limits<double>::infinity();
  for (double d : lengths)
    start.total += std::max(d, 0.0);
  if (!(start.total > 0.0) || !std::isfinite(start.total))
    return;
  start.index = 0;
  // Nearly every pattern starts at its beginning: fmod is a call, and answers 0 for it.
  double offset = phase > 0.0 ? std::fmod(phase, start.total) : 0.0;
  if (!std::isfinite(offset))
    offset = 0.0;
  while (true) {
    start.left = std::max(lengths[start.index], 0.0);
    if (offset < start.left) {
      start.left -= offset;
      start.within = start.left * (1.0 - kDashRounding);
      break;
    }
    offset -= start.left;
    start.index = (start.index + 1) % lengths.size();
  }
}

void PictPort::BeginPath()
{
  pathPoints_.clear();
  figures_.clear();
}

void PictPort::MoveTo(double x, double y)
{
  figures_.push_back({pathPoints_.size(), false});
  pathPoints_.push_back(state_.transform.Apply(x, y));
}

void PictPort::LineTo(double x, double y)
{
  if (figures_.empty() || figures_.back().closed) {
    MoveTo(x, y);
    return;
  }
  pathPoints_.push_back(state_.transform.Apply(x, y));
}

PictPort::Points PictPort::FigurePoints(std::size_t figure) const
{
  const std::size_t first = figures_[figure].first;
  const std::size_t end = figure + 1 < figures_.size() ? figures_[figure + 1].first : pathPoints_.size();
  return Points(pathPoints_).subspan(first, end - first);
}

std::span<const PortPoint> PictPort::ArcSteps(double cx, double cy, double radius, double startAngle,
                                              double endAngle, bool clockwiseOnScreen)
{
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return {};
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
  return ArcUnitPoints(startAngle, sweep, steps);
}

void PictPort::AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwiseOnScreen)
{
  const std::span<const PortPoint> unit = ArcSteps(cx, cy, radius, startAngle, endAngle, clockwiseOnScreen);
  if (unit.empty())
    return;
  // The arc starts a figure when the path has no current point, and continues the current one
  // otherwise; its points are written in place.
  if (!HasCurrentPoint())
    figures_.push_back({pathPoints_.size(), false});
  const std::size_t at = pathPoints_.size();
  pathPoints_.resize(at + unit.size());
  const Affine& m = state_.transform;
  for (std::size_t k = 0; k < unit.size(); ++k)
    pathPoints_[at + k] = m.Apply(cx + radius * unit[k].x, cy + radius * unit[k].y);
}

std::span<const PortPoint> PictPort::ArcUnitPoints(double startAngle, double sweep, int steps)
{
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  // Arcs drawn one after the other mostly turn alike: the table found last is asked first.
  const auto fits = [&](const ArcTable& known) {
    return known.steps == steps && same(known.start, startAngle) && same(known.sweep, sweep);
  };
  if (fits(arcTables_[lastArcTable_]))
    return arcTables_[lastArcTable_].unit;
  for (std::size_t i = 0; i < arcTables_.size(); ++i)
    if (fits(arcTables_[i])) {
      lastArcTable_ = i;
      return arcTables_[i].unit;
    }
  lastArcTable_ = nextArcTable_;
  ArcTable& slot = arcTables_[nextArcTable_];
  nextArcTable_ = (nextArcTable_ + 1) % arcTables_.size();
  slot.start = startAngle;
  slot.sweep = sweep;
  slot.steps = steps;
  slot.unit.resize(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const double a = startAngle + sweep * k / steps;
    slot.unit[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a)};
  }
  return slot.unit;
}

void PictPort::ClosePath()
{
  if (figures_.empty() || figures_.back().closed)
    return;
  figures_.back().closed = true;
}

bool PictPort::HasCurrentPoint() const
{
  return !figures_.empty() && !figures_.back().closed;
}

void PictPort::StrokePath()
{
  if (!closed_) {
    Foreground(state_.stroke);
    PenSize(state_.pen);
    for (std::size_t i = 0; i < figures_.size(); ++i)
      StrokePolyline(FigurePoints(i), figures_[i].closed);
  }
  BeginPath();
}

void PictPort::StrokeLine(double x0, double y0, double x1, double y1)
{
  // Nearly every line of a plan finds no path to drop, no transform, its colour and pen already
  // recorded, both ends within 16 bits, room for its bytes, and no dash pattern or one whose dash
  // (or gap) it lies within: it is written here without a call, so that its registers need no
  // saving. Any other line takes the whole way, which writes the same bytes.
  if (figures_.empty() && pathPoints_.empty() && state_.untransformed &&
      (state_.stroke & 0xFFFFFF) == pictForeground_ && state_.pen == pictPen_ && std::fabs(x0) < kWithin16 &&
      std::fabs(y0) < kWithin16 && std::fabs(x1) < kWithin16 && std::fabs(y1) < kWithin16) {
    const LineDash dash = DashOfLine(x0, y0, x1, y1);
    if (dash == LineDash::kNone)
      return;
    if (dash == LineDash::kAll && used_ + kLineSize <= room_) {
      std::uint8_t* const at = bytes_.data() + used_;
      used_ += kLineSize;
      PutLine(at, Rounded<true>({x0, y0}), Rounded<true>({x1, y1}));
      return;
    }
  }
  StrokeLineFar(x0, y0, x1, y1);
}

void PictPort::StrokeLineFar(double x0, double y0, double x1, double y1)
{
  BeginPath();
  if (closed_)
    return;
  // Without a transform the ends are their own device points when they lie within 16 bits, as
  // nearly every end does: 1 x + 0 y + 0 is x exactly (but for the sign of a zero, which rounds
  // alike) for every finite x and y, and they need no clamping.
  if (state_.untransformed && std::fabs(x0) < kWithin16 && std::fabs(y0) < kWithin16 && std::fabs(x1) < kWithin16 &&
      std::fabs(y1) < kWithin16) {
    StrokeLineOf<true>({x0, y0}, {x1, y1});
    return;
  }
  StrokeLineOf<false>(state_.transform.Apply(x0, y0), state_.transform.Apply(x1, y1));
}

template <bool kWithin>
inline void PictPort::StrokeLineOf(PortPoint from, PortPoint to)
{
  Foreground(state_.stroke);
  PenSize(state_.pen);
  // Most strokes are one solid line, and so is a dashed line shorter than the dash it starts in,
  // as StrokeDashed finds it, or nothing when it starts in a gap: most dashed lines of a plan are
  // shorter than one dash. Either is written here as one Line opcode.
  switch (DashOfLine(from.x, from.y, to.x, to.y)) {
    case LineDash::kCut: {
      const PortPoint line[2] = {from, to};
      StrokePolyline(line, false);
      return;
    }
    case LineDash::kNone:
      return;
    case LineDash::kAll:
      break;
  }
  PutLine(Append(kLineSize), Rounded<kWithin>(from), Rounded<kWithin>(to));
}

inline bool PictPort::WithinFirstDash(double bound, std::size_t n) const
{
  return bound < state_.dashStart.within && n < kMaxPointsWithinDash;
}

inline PictPort::LineDash PictPort::DashOfLine(double x0, double y0, double x1, double y1) const
{
  if (state_.dashes.empty())
    return LineDash::kAll;
  if (!WithinFirstDash(std::fabs(x1 - x0) + std::fabs(y1 - y0), 2))
    return LineDash::kCut;
  return state_.dashStart.index % 2 == 0 ? LineDash::kAll : LineDash::kNone;
}

void PictPort::StrokeArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         bool clockwiseOnScreen)
{
  BeginPath();
  const std::span<const PortPoint> unit = ArcSteps(cx, cy, radius, startAngle, endAngle, clockwiseOnScreen);
  if (closed_)
    return;
  // An arc that draws nothing still hands its pen over, as the stroke of an empty path does.
  Foreground(state_.stroke);
  PenSize(state_.pen);
  if (unit.empty())
    return;
  // Taken by value: the words written through a byte pointer could otherwise change what a
  // reference reads, and each point would read the transform again.
  const Affine m = state_.transform;
  // Without a transform a point is its own device point: 1 x + 0 y + 0 is x exactly (but for the
  // sign of a zero, which rounds alike) for every finite x and y, and the arc's points stay finite
  // this far from infinity.
  if (state_.untransformed && std::fabs(cx) + std::fabs(cy) + std::fabs(radius) < kFiniteArcBound) {
    const auto point = [cx, cy, radius, unit](std::size_t k) {
      return PortPoint{cx + radius * unit[k].x, cy + radius * unit[k].y};
    };
    // Nor do its points need clamping when the circle's box lies within 16 bits, as it nearly
    // always does: a cos or a sin is never more than one.
    const double reach = std::fabs(radius) + kRoundingMargin;
    if (std::fabs(cx) + reach < kWithin16 && std::fabs(cy) + reach < kWithin16)
      StrokeArcPoints<true>(unit, radius, point);
    else
      StrokeArcPoints<false>(unit, radius, point);
    return;
  }
  StrokeArcPoints<false>(unit, radius, [m, cx, cy, radius, unit](std::size_t k) {
    return m.Apply(cx + radius * unit[k].x, cy + radius * unit[k].y);
  });
}

template <bool kWithin, class PointAt>
void PictPort::StrokeArcPoints(std::span<const PortPoint> unit, double radius, PointAt point)
{
  if (state_.dashes.empty()) {
    StrokeLinesOf<kWithin>(unit.size(), point);
    return;
  }
  // Whether the pattern cuts the arc depends on its sides' lengths, known once every point is made.
  // An arc about as long as its chords that looks shorter than the dash it starts in is written
  // whole as its sides are summed (as SidesBound sums them), and taken back when the sum says
  // otherwise: most short dashed arcs are then made and written in one pass.
  const Affine& t = state_.transform;
  const double scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
  const double steps = kArcStep * static_cast<double>(unit.size() - 1);
  if (scale * radius * steps < state_.dashStart.left) {
    // Without a transform, a side's |dx| + |dy| is at most the square root of two times its length,
    // which is no more than the step of the arc it spans: when the arc's points lie within 16 bits
    // and that bound stays below the dash with room for their rounding, the sum of the sides does
    // too, and the arc is that dash or that gap whole without summing them.
    if constexpr (kWithin) {
      const double sidesAtMost = std::numbers::sqrt2 * std::fabs(radius) * steps * (1.0 + kSidesMargin) + kSidesMargin;
      if (WithinFirstDash(sidesAtMost, unit.size())) {
        if (state_.dashStart.index % 2 == 0)
          StrokeLinesOf<kWithin>(unit.size(), point);
        return;
      }
    }
    double bound = 0.0;
    PortPoint previous;
    const auto summed = [&](std::size_t k) {
      const PortPoint p = point(k);
      if (k > 0)
        bound += std::fabs(p.x - previous.x) + std::fabs(p.y - previous.y);
      previous = p;
      return p;
    };
    const std::size_t written = StrokeLinesOf<kWithin>(unit.size(), summed);
    const bool whole = WithinFirstDash(bound, unit.size());
    if (whole && state_.dashStart.index % 2 == 0)
      return;
    used_ -= written;
    if (whole)
      return;
  }
  pathPoints_.resize(unit.size());
  for (std::size_t k = 0; k < unit.size(); ++k)
    pathPoints_[k] = point(k);
  StrokeDashed(pathPoints_, SidesBound(pathPoints_));
  BeginPath();
}

void PictPort::FillPath()
{
  if (!closed_) {
    Foreground(state_.fill);
    for (std::size_t i = 0; i < figures_.size(); ++i)
      if (const Points polyline = FigurePoints(i); polyline.size() >= 3)
        Polygon(pictop::kPaintPoly, polyline);
  }
  BeginPath();
}

void PictPort::ClipToPath()
{
  if (!closed_ && !pathPoints_.empty()) {
    auto [topLeft, bottomRight] = DeviceBounds(pathPoints_);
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
  const PortPoint corners[] = {m.Apply(rect.left, rect.top), m.Apply(rect.right, rect.top),
                               m.Apply(rect.right, rect.bottom), m.Apply(rect.left, rect.bottom),
                               m.Apply(rect.left, rect.top)};
  Polygon(pictop::kPaintPoly, corners);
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

void PictPort::StrokePolyline(Points points, bool closed)
{
  if (!closed && state_.dashes.empty()) {
    StrokeLines(points);
    return;
  }
  Points line = points;
  if (closed && !points.empty()) {
    scratch_.assign(points.begin(), points.end());
    scratch_.push_back(points.front());
    line = scratch_;
  }
  if (!state_.dashes.empty())
    StrokeDashed(line, SidesBound(line));
  else if (closed && line.size() >= 4 && line.size() <= kMaxPolygonPoints)
    Polygon(pictop::kFramePoly, line);
  else
    StrokeLines(line);
}

double PictPort::SidesBound(Points points)
{
  double bound = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i)
    bound += std::fabs(points[i].x - points[i - 1].x) + std::fabs(points[i].y - points[i - 1].y);
  return bound;
}

void PictPort::StrokeDashed(Points points, double bound)
{
  const std::span<const double> dashes = state_.dashes;
  const double total = state_.dashStart.total;
  // A pattern too fine for the line (or a line too long for it) is drawn solid. The length is
  // bounded by the sum of the sides first, which settles most strokes without a square root.
  double length = bound;
  if (!(std::isfinite(bound) && bound / total <= kMaxDashRepeats / 2)) {
    length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
      length += Distance(points[i - 1], points[i]);
  }
  if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(length) || length / total > kMaxDashRepeats) {
    StrokeLines(points);
    return;
  }
  std::size_t index = state_.dashStart.index;
  double left = state_.dashStart.left;
  bool painted = index % 2 == 0;
  if (WithinFirstDash(bound, points.size())) {
    if (painted)
      StrokeLines(points);
    return;
  }
  piece_.clear();
  if (painted && !points.empty())
    piece_.push_back(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    PortPoint a = points[i - 1];
    const PortPoint b = points[i];
    double rest = Distance(a, b);
    while (rest > left) {
      const double t = left / rest;
      const PortPoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      piece_.push_back(cut);
      if (painted) {
        StrokeLines(piece_);
        piece_.clear();
      }
      rest -= left;
      a = cut;
      index = (index + 1) % dashes.size();
      left = std::max(dashes[index], 0.0);
      painted = index % 2 == 0;
      if (!painted)
        piece_.clear();
    }
    left -= rest;
    if (painted)
      piece_.push_back(b);
  }
  if (painted && piece_.size() >= 2)
    StrokeLines(piece_);
}

void PictPort::StrokeLines(Points points)
{
  StrokeLinesOf<false>(points.size(), [points](std::size_t i) { return points[i]; });
}

template <bool kWithin, class PointAt>
std::size_t PictPort::StrokeLinesOf(std::size_t n, PointAt point)
{
  // The first line is written whole, even when it is a point; the next ones start where the last
  // one ended, and those that go nowhere are left out.
  // Room for every line is asked once and what the left-out lines did not take is given back: an
  // arc's stroke is a run of short lines, and asking room per line costs as much as writing it.
  if (n < 2)
    return 0;
  const std::size_t room = kLineSize + 6 * (n - 2);
  std::uint8_t* const start = Append(room);
  const Point16 first = Rounded<kWithin>(point(0));
  Point16 last = Rounded<kWithin>(point(1));
  std::uint8_t* out = PutLine(start, first, last);
  // Each line is written in the room asked for and kept only when it goes somewhere: whether the
  // next point of a small arc rounds onto the last one follows no pattern, and a branch on it would
  // be mispredicted about every other point.
  constexpr std::size_t kLineFromSize = 6;
  for (std::size_t i = 2; i < n; ++i) {
    const Point16 next = Rounded<kWithin>(point(i));
    PutPoint(PutWord(out, pictop::kLineFrom), next);
    out += next == last ? 0 : kLineFromSize;
    last = next;
  }
  const auto written = static_cast<std::size_t>(out - start);
  used_ -= room - written;
  return written;
}

void PictPort::Polygon(std::uint16_t opcode, Points points)
{
  // A polygon too long for its size word keeps evenly spaced points, its ends included.
  std::vector<PortPoint> kept;
  if (points.size() > kMaxPolygonPoints) {
    for (std::size_t i = 0; i < kMaxPolygonPoints - 1; ++i)
      kept.push_back(points[i * (points.size() - 1) / (kMaxPolygonPoints - 1)]);
    kept.push_back(points.back());
  }
  const Points used = kept.empty() ? points : Points(kept);
  auto [topLeft, bottomRight] = DeviceBounds(used);
  Words({opcode, static_cast<std::uint16_t>(10 + 4 * used.size())});
  Rect(topLeft, bottomRight);
  std::uint8_t* out = Append(4 * used.size());
  for (const PortPoint p : used) {
    const Point16 q = ToPoint16(p);
    for (const std::int16_t w : {q.v, q.h}) {
      *out++ = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8);
      *out++ = static_cast<std::uint8_t>(w & 0xFF);
    }
  }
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
    *Append(1) = face;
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
  // Most lines hold no line end: they are converted as they are, without a copy.
  const auto lineEnd = [](char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; };
  std::u16string kept;
  std::u16string_view line = text;
  if (std::any_of(text.begin(), text.end(), lineEnd)) {
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [&](char16_t c) { return !lineEnd(c); });
    line = kept;
  }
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
  *Append(1) = static_cast<std::uint8_t>(roman.size());
  Bytes(std::span(reinterpret_cast<const std::uint8_t*>(roman.data()), roman.size()));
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
      *Append(1) = static_cast<std::uint8_t>(packed.size());
    Bytes(packed);
  }
  Pad();
}

}  // namespace platform
