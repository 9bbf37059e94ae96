// Text layout on QTextLayout: line breaking, measurement and justified, slanted, rotated drawing.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"
#include "platform/system/Utf.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <set>

namespace platform::qt {

namespace {

constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;
// Wider than any line, yet small enough for the layout engine's fixed-point widths.
constexpr double kNoWrapWidth = 4.0e6;

bool IsLineEnd(char16_t c)
{
  return c == kCarriageReturn || c == kLineFeed;
}

// Layout lengths are in points; laying out against a 72 dpi device makes one point one unit.
QPaintDevice* LayoutDevice()
{
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(72.0 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return &device;
}

// Whether the font database knows a family, asked once per name: the database resolves aliases
// through the system's font configuration at each question, which costs far more than a layout.
bool HasFamily(const std::string& name, const QString& family)
{
  static std::mutex guard;
  static std::map<std::string, bool> known;
  const std::lock_guard<std::mutex> lock(guard);
  const auto found = known.find(name);
  if (found != known.end())
    return found->second;
  const bool has = QFontDatabase::hasFamily(family);
  known.emplace(name, has);
  return has;
}

QTextOption LayoutOption(bool wrap)
{
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  return option;
}

// The text as the layout engine sees it: the same length, line ends turned into line separators
// (a carriage return before a line feed into a zero-width joiner, so that the pair ends one line).
QString ForLayout(const std::u16string& text)
{
  QString out(static_cast<qsizetype>(text.size()), QChar());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed)
      c = 0x2060;
    else if (IsLineEnd(c))
      c = QChar::LineSeparator;
    out[static_cast<qsizetype>(i)] = QChar(c);
  }
  return out;
}

// One line of a range: its characters without line ends.
QString LineText(const std::u16string& text, std::uint32_t first, std::uint32_t count)
{
  QString out;
  const std::size_t end = std::min<std::size_t>(text.size(), std::size_t(first) + count);
  for (std::size_t i = first; i < end; ++i)
    if (!IsLineEnd(text[i]))
      out.append(QChar(text[i]));
  return out;
}

// A single unwrapped line laid out in a font.
struct SingleLine {
  QTextLayout layout;
  QTextLine line;

  SingleLine(const QString& text, const QFont& font) : layout(text, font, LayoutDevice())
  {
    layout.setTextOption(LayoutOption(false));
    layout.beginLayout();
    line = layout.createLine();
    if (line.isValid())
      line.setLineWidth(kNoWrapWidth);
    layout.endLayout();
  }
};

class QtTextLayout : public TextLayout {
 public:
  QtTextLayout(std::u16string_view text, const TextStyle& style) : text_(text), style_(style) {}

  const std::u16string& Text() const override { return text_; }
  const TextStyle& Style() const override { return style_; }
  void SetStyle(const TextStyle& style) override { style_ = style; }
  const std::vector<std::uint32_t>& Breaks() const override { return breaks_; }

  const std::vector<std::uint32_t>& BreakLines(double width) override
  {
    breaks_.clear();
    const bool wrap = width > 0.0 && std::isfinite(width);
    QTextLayout layout(ForLayout(text_), MakeFont(style_), LayoutDevice());
    layout.setTextOption(LayoutOption(wrap));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wrap ? std::min(width, kNoWrapWidth) : kNoWrapWidth);
      const auto start = static_cast<std::uint32_t>(line.textStart());
      if (start > 0 && start < text_.size())
        breaks_.push_back(start);
    }
    layout.endLayout();
    return breaks_;
  }

  double MeasureWidth(std::uint32_t first, std::uint32_t count) const override
  {
    const QString line = LineText(text_, first, count);
    if (line.isEmpty() || !(style_.size > 0.0))
      return 0.0;
    SingleLine laid(line, MakeFont(style_));
    return laid.line.isValid() ? laid.line.horizontalAdvance() : 0.0;
  }

  void Draw(Port& port, std::uint32_t first, std::uint32_t count, const TextPlacement& placement) const override;

 private:
  std::u16string text_;
  TextStyle style_;
  std::vector<std::uint32_t> breaks_;
};

// How far each character of a line moves right so that its spaces fill the width.
std::vector<double> JustifyShifts(const QString& text, const QTextLine& line, double targetWidth)
{
  std::vector<double> shifts(static_cast<std::size_t>(text.size()) + 1, 0.0);
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace())
    --end;
  qsizetype begin = 0;
  while (begin < end && text[begin].isSpace())
    ++begin;
  int gaps = 0;
  for (qsizetype i = begin; i < end; ++i)
    gaps += text[i].isSpace() ? 1 : 0;
  const double extra = targetWidth - line.cursorToX(static_cast<int>(end));
  if (gaps == 0 || !(extra > 0.0))
    return shifts;
  int seen = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    shifts[static_cast<std::size_t>(i)] = extra * seen / gaps;
    if (i >= begin && i < end && text[i].isSpace())
      ++seen;
  }
  return shifts;
}

// The letters' outlines, so that they follow every transform (rotation, slant) and the port's
// antialiasing exactly: erasing or inverting a text twice then leaves nothing behind.
void AddGlyphRuns(QPainterPath& outline, const QList<QGlyphRun>& runs, QPointF shift)
{
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
      outline.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i] + shift));
    if (run.underline() && !positions.isEmpty()) {
      const QRectF bounds = run.boundingRect().translated(shift);
      const double thickness = std::max(font.lineThickness(), 1.0);
      outline.addRect(QRectF(bounds.left(), positions.front().y() + shift.y() + font.underlinePosition(),
                             bounds.width(), thickness));
    }
  }
}

// Letters whose size on the device is below this many pixels can have strokes thinner than a pixel.
constexpr double kThinStrokeSize = 40.0;
// A text whose letters cover more device pixels than this is filled as it is, without the mask.
constexpr qint64 kMaskPixelLimit = 1 << 22;
// Coverage (of 255) from which a pixel belongs to a letter, as the centre rule fills it; and below
// which a pixel is too faint to stand for a thin stroke.
constexpr int kSolidCoverage = 128;
constexpr int kFaintCoverage = 16;

// The coverage of the letters' pixels, row by row, with a margin of empty pixels around them.
class Coverage {
 public:
  Coverage(const QPainterPath& onDevice, const QRect& box) : box_(box), image_(box.size(), QImage::Format_Alpha8)
  {
    image_.fill(0);
    QPainter onMask(&image_);
    onMask.setRenderHint(QPainter::Antialiasing, true);
    onMask.translate(-box.topLeft());
    onMask.fillPath(onDevice, Qt::black);
  }

  int At(int x, int y) const
  {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
      return 0;
    return image_.constScanLine(y)[x];
  }

  // Whether the pixel is the darkest of a thin stroke crossing it in direction (dx, dy): a bump at
  // most two pixels wide whose first pixel this is.
  bool PeakOfThinStroke(int x, int y, int dx, int dy) const
  {
    const int a = At(x, y);
    const int next = At(x + dx, y + dy);
    return a >= kFaintCoverage && a > At(x - dx, y - dy) && a >= next && next < kSolidCoverage
           && At(x + 2 * dx, y + 2 * dy) < a;
  }

  // Pixels the centre rule fills, and the darkest pixel across each stroke it would miss: across
  // an upright stroke along the row; across a lying one down the column, unless a pixel beside it
  // already stands for an upright stroke (a dot smaller than a pixel gets one column, not two).
  bool Filled(int x, int y) const
  {
    if (At(x, y) >= kSolidCoverage || PeakOfThinStroke(x, y, 1, 0))
      return true;
    return PeakOfThinStroke(x, y, 0, 1) && !PeakOfThinStroke(x - 1, y, 1, 0) && !PeakOfThinStroke(x + 1, y, 1, 0);
  }

  // The filled pixels as rectangles of runs along each row, in device pixels.
  QPainterPath Pixels() const
  {
    QPainterPath pixels;
    for (int y = 0; y < image_.height(); ++y) {
      int x = 0;
      while (x < image_.width()) {
        if (!Filled(x, y)) {
          ++x;
          continue;
        }
        const int first = x;
        while (x < image_.width() && Filled(x, y))
          ++x;
        pixels.addRect(QRectF(box_.left() + first, box_.top() + y, x - first, 1.0));
      }
    }
    return pixels;
  }

 private:
  QRect box_;
  QImage image_;
};

// Without smoothing a pixel is filled only when its centre lies inside a letter, so a stroke
// thinner than a pixel can fall between the centres and a whole letter vanish. The letters' pixels
// are chosen from their coverage instead: those the centre rule fills, and across every stroke it
// would miss, the pixel the stroke covers most (as a font rasteriser's drop-out control does). They
// are filled at once, so an inverting write mode still inverts each of them once.
bool FillWithoutDropouts(QPainter& painter, const QPainterPath& outline, const QBrush& brush)
{
  const QTransform toDevice = painter.deviceTransform();
  const QPainterPath onDevice = toDevice.map(outline);
  const QRect box = onDevice.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
  if (box.isEmpty() || qint64(box.width()) * box.height() > kMaskPixelLimit)
    return false;
  const QPainterPath pixels = Coverage(onDevice, box).Pixels();
  // Back to device pixels: the world transform that undoes what the device adds to it.
  const QTransform deviceOnly = painter.worldTransform().inverted() * toDevice;
  painter.setWorldTransform(deviceOnly.inverted());
  painter.fillPath(pixels, brush);
  return true;
}

void FillLetters(QPainter& painter, const QPainterPath& outline, double size, const QBrush& brush)
{
  const double onDevice = size * std::sqrt(std::fabs(painter.deviceTransform().determinant()));
  if (!painter.testRenderHint(QPainter::Antialiasing) && onDevice < kThinStrokeSize
      && FillWithoutDropouts(painter, outline, brush))
    return;
  painter.fillPath(outline, brush);
}

void QtTextLayout::Draw(Port& port, std::uint32_t first, std::uint32_t count, const TextPlacement& placement) const
{
  const QString text = LineText(text_, first, count);
  if (auto* textPort = dynamic_cast<TextPort*>(&port)) {
    if (!text.isEmpty())
      textPort->DrawTextLine(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), style_,
                             placement);
    return;
  }
  auto* painterPort = dynamic_cast<PainterPort*>(&port);
  if (!painterPort || text.isEmpty() || !(style_.size > 0.0) || !std::isfinite(placement.baselineAngle) ||
      !std::isfinite(placement.slant))
    return;
  SingleLine laid(text, MakeFont(style_));
  if (!laid.line.isValid())
    return;

  QPainter* painter = painterPort->Painter();
  painter->save();
  painterPort->ApplyWriteMode();
  // A printed page reaches further than a screen: the port says how far.
  const double limit = painterPort->CoordinateLimit();
  painter->translate(std::clamp(placement.origin.x, -limit, limit), std::clamp(placement.origin.y, -limit, limit));
  painter->rotate(placement.baselineAngle * 180.0 / std::numbers::pi);
  painter->setTransform(QTransform(1.0, 0.0, std::sin(placement.slant), std::cos(placement.slant), 0.0, 0.0), true);
  painter->translate(0.0, -laid.line.ascent());

  const QBrush brush(painterPort->EffectiveColor(ToQColor(style_.color)));
  QPainterPath outline;
  outline.setFillRule(Qt::WindingFill);
  if (placement.justifiedWidth > 0.0) {
    // Word by word, each moved by its share of the widened spaces.
    const std::vector<double> shifts = JustifyShifts(text, laid.line, placement.justifiedWidth);
    qsizetype start = 0;
    while (start < text.size()) {
      qsizetype stop = start + 1;
      while (stop < text.size() && text[stop].isSpace() == text[start].isSpace())
        ++stop;
      if (!text[start].isSpace()) {
        const QPointF shift(shifts[static_cast<std::size_t>(start)], 0.0);
        AddGlyphRuns(outline, laid.layout.glyphRuns(static_cast<int>(start), static_cast<int>(stop - start)), shift);
      }
      start = stop;
    }
  } else {
    AddGlyphRuns(outline, laid.layout.glyphRuns(), QPointF(0.0, 0.0));
  }
  FillLetters(*painter, outline, style_.size, brush);
  painter->restore();
}

}  // namespace

QFont MakeFont(const TextStyle& style)
{
  QFont font;
  const QString family = QString::fromStdU16String(MacRomanToUtf16(style.fontName));
  if (!family.isEmpty() && HasFamily(style.fontName, family))
    font.setFamily(family);
  font.setPointSizeF(std::max(style.size, 0.01));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  if (style.condensed != style.extended)
    font.setStretch(style.condensed ? QFont::Condensed : QFont::Expanded);
  // Unhinted advances scale with the size, so widths measured at one size hold at another.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

std::unique_ptr<TextLayout> MakeTextLayout(std::u16string_view text, const TextStyle& style)
{
  return std::make_unique<QtTextLayout>(text, style);
}

std::vector<std::string> FontFamilies()
{
  std::set<std::string> names;
  for (const QString& family : QFontDatabase::families()) {
    // A name the stored single-byte text cannot spell could never be found again from a style.
    std::u16string name(reinterpret_cast<const char16_t*>(family.utf16()), static_cast<std::size_t>(family.size()));
    if (IsMacRomanText(name))
      names.insert(Utf16ToMacRoman(name));
  }
  return {names.begin(), names.end()};
}

}  // namespace platform::qt
