// A port that records what is drawn on it as a QuickDraw picture of version 2 (the PICT format).
#pragma once

#include "platform/graphics/Port.h"
#include "platform/graphics/Text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// QuickDraw picture opcodes the recorder writes.
namespace pictop {
inline constexpr std::uint16_t kClip = 0x0001;
inline constexpr std::uint16_t kTxFont = 0x0003;
inline constexpr std::uint16_t kTxFace = 0x0004;
inline constexpr std::uint16_t kPnSize = 0x0007;
inline constexpr std::uint16_t kTxSize = 0x000D;
inline constexpr std::uint16_t kVersion = 0x0011;
inline constexpr std::uint16_t kRGBFgCol = 0x001A;
inline constexpr std::uint16_t kRGBBkCol = 0x001B;
inline constexpr std::uint16_t kLine = 0x0020;
inline constexpr std::uint16_t kLineFrom = 0x0021;
inline constexpr std::uint16_t kLongText = 0x0028;
inline constexpr std::uint16_t kFramePoly = 0x0070;
inline constexpr std::uint16_t kPaintPoly = 0x0071;
inline constexpr std::uint16_t kDirectBitsRect = 0x009A;
inline constexpr std::uint16_t kHeader = 0x0C00;
inline constexpr std::uint16_t kOpEndPic = 0x00FF;
}  // namespace pictop

// PackBits coding of one run of bytes, appended to out: literal runs and repeats of up to 128 bytes.
void PackBits(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);

// Records strokes, fills, text lines and images as picture opcodes: big-endian words, every opcode
// on an even offset, coordinates rounded and kept within 16 bits. Curves are flattened into lines,
// dashed strokes are written as their painted pieces, and a clip to a path clips to its bounds.
// Write modes and antialiasing have no picture form and are ignored.
class PictPort final : public Port, public TextPort {
public:
  // Receives a streamed picture's bytes in order, in pieces.
  using Sink = std::function<void(std::span<const std::uint8_t>)>;
  // The bytes at the start of a picture that a picture file's header repeats.
  static constexpr std::size_t kHeadSize = 512;

  // A picture whose frame is (0, 0)-(width, height), at 72 dots per inch, white background, black
  // foreground and clipped to the frame. It is kept in memory, or, with a sink, handed to the sink
  // in pieces as it is recorded, so that a large picture never lies whole in memory.
  PictPort(int width, int height, Sink sink = {});

  // Ends the picture (OpEndPic); the port records nothing more afterwards and a second call answers
  // nothing. Kept in memory: answers the picture. Streamed: hands the rest to the sink and answers
  // the picture's first kHeadSize bytes (all of them when it is shorter) with its size word, which
  // the sink received as 0 once the picture passed one piece.
  std::vector<std::uint8_t> Close();

  int Width() const override { return width_; }
  int Height() const override { return height_; }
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
  void SetWriteMode(WriteMode) override {}
  void SetAntialiasing(bool) override {}
  void SetFillPattern(const FillPattern&) override {}
  void BeginPath() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
              bool clockwiseOnScreen) override;
  void ClosePath() override;
  bool HasCurrentPoint() const override;
  void StrokePath() override;
  void StrokeLine(double x0, double y0, double x1, double y1) override;
  // The arc's points go straight to the picture's words when it is solid or lies within one dash,
  // and are kept only for the dash pattern's cut; the bytes are those of BeginPath, AddArc and
  // StrokePath.
  void StrokeArc(double cx, double cy, double radius, double startAngle, double endAngle,
                 bool clockwiseOnScreen) override;
  void FillPath() override;
  void ClipToPath() override;
  void ClipToRect(const PortRect& rect) override;
  void FillRect(const PortRect& rect) override;
  void EraseRect(const PortRect& rect) override;
  void ClearRect(const PortRect& rect) override;
  // One DirectBitsRect of the image's own pixels, 32 bits a pixel, rows packed plane by plane.
  void DrawImage(const OffscreenImage& image, const PortRect& destination) override;
  void Flush() override {}
  void SetFlushHandler(std::function<void()>) override {}

  // A line of text at its origin in the style's font (by its number), size and face, in Mac Roman;
  // line ends are left out and the baseline's angle, which a picture cannot turn, is not kept.
  void DrawTextLine(std::u16string_view text, const TextStyle& style, const TextPlacement& placement) override;

private:
  struct Point16 {
    std::int16_t v = 0;
    std::int16_t h = 0;
    bool operator==(const Point16&) const = default;
  };
  struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    PortPoint Apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  };
  // Where a stroke starts in the dash pattern: the pattern's length, the dash and what is left of it.
  struct DashStart {
    double total = 0.0;
    std::size_t index = 0;
    double left = 0.0;
    // What a stroke's sides must stay below to lie within that dash whatever the rounding of its
    // lengths; minus infinity, which nothing is below, for a pattern of no length. Found with the
    // pattern, as most dashed strokes ask it.
    double within = -std::numeric_limits<double>::infinity();
  };
  struct State {
    Affine transform;
    // Whether the transform is the identity, as it nearly always is.
    bool untransformed = true;
    PackedColor stroke = 0;
    PackedColor fill = 0;
    PackedColor background = 0xFFFFFF;
    std::int16_t pen = 1;  // the line width as a picture's pen size
    std::vector<double> dashes;
    DashStart dashStart;
  };
  // A figure of the current path: its points run from `first` to the next figure's first.
  struct Figure {
    std::size_t first = 0;
    bool closed = false;
  };
  using Points = std::span<const PortPoint>;

  // The unit points of an arc's chords: cos and sin of each step's angle.
  struct ArcTable {
    double start = 0.0;
    double sweep = 0.0;
    int steps = 0;
    std::vector<PortPoint> unit;
  };

  // Forced inline: every point written passes here, and the compiler stops inlining it once it has
  // enough callers.
  [[gnu::always_inline]] static Point16 ToPoint16(PortPoint p);
  // ToPoint16, or, when kWithin says the point lies within 16 bits, its rounding alone.
  template <bool kWithin>
  [[gnu::always_inline]] static Point16 Rounded(PortPoint p);
  // Writes a point's two words at out; the byte after them.
  static std::uint8_t* PutPoint(std::uint8_t* out, Point16 p);
  // The bytes of a Line opcode and its two points.
  static constexpr std::size_t kLineSize = 10;
  // Writes a Line opcode from one point to the other at out; the byte after it.
  static std::uint8_t* PutLine(std::uint8_t* out, Point16 from, Point16 to);
  // The cos and sin of the angles of an arc's steps, taken from the last arcs recorded when one of
  // them turned the same way from the same angle.
  std::span<const PortPoint> ArcUnitPoints(double startAngle, double sweep, int steps);
  // The unit points of the arc's chords from startAngle, turning as asked; empty for an arc whose
  // centre, radius or angles are not numbers, which draws nothing.
  std::span<const PortPoint> ArcSteps(double cx, double cy, double radius, double startAngle, double endAngle,
                                      bool clockwiseOnScreen);
  // Room for n more bytes at the end of the picture, for the caller to fill.
  std::uint8_t* Append(std::size_t n)
  {
    if (used_ + n > room_)
      return AppendFar(n);
    std::uint8_t* const at = bytes_.data() + used_;
    used_ += n;
    return at;
  }
  // Append when the bytes held must first be handed over or grow.
  std::uint8_t* AppendFar(std::size_t n);
  void Bytes(std::span<const std::uint8_t> bytes);
  // Hands the bytes held to the sink, keeping the picture's head.
  void HandOver();
  // Big-endian words, in one piece: every opcode is written whole.
  void Words(std::initializer_list<std::uint16_t> words);
  void Word(std::uint16_t w) { Words({w}); }
  void Long(std::uint32_t l);
  void Point(Point16 p);
  void Rect(Point16 topLeft, Point16 bottomRight);
  void Pad();
  // Writes the colour opcode when the colour differs from the one the picture holds.
  void Colour(std::uint16_t opcode, PackedColor color, PackedColor& current);
  // Inline: every stroke asks for its colour, which has nearly always been written already.
  void Foreground(PackedColor color)
  {
    if ((color & 0xFFFFFF) != pictForeground_)
      Colour(pictop::kRGBFgCol, color, pictForeground_);
  }
  void PenSize(std::int16_t pen);
  void Clip(Point16 topLeft, Point16 bottomRight);
  // The device rectangle of a port rectangle under the transform in force.
  std::pair<Point16, Point16> DeviceBounds(Points points) const;
  Points FigurePoints(std::size_t figure) const;
  void Polygon(std::uint16_t opcode, Points points);
  void StrokePolyline(Points points, bool closed);
  // The painted pieces of a polyline under the dash pattern in force; bound is the sum of its
  // sides' lengths along x and along y (SidesBound).
  void StrokeDashed(Points points, double bound);
  static double SidesBound(Points points);
  // Whether a stroke of n points whose sides add up to bound (SidesBound) stays within the dash it
  // starts in by more than the rounding of the lengths can reach, so that it is that dash or that
  // gap whole: drawn as it is, or not at all.
  bool WithinFirstDash(double bound, std::size_t n) const;
  // What the dash pattern in force leaves of a line: all of it (no pattern, or the line lies within
  // the dash it starts in), none (it lies within the gap it starts in), or pieces to cut.
  enum class LineDash : std::uint8_t { kAll, kNone, kCut };
  LineDash DashOfLine(double x0, double y0, double x1, double y1) const;
  void StrokeLines(Points points);
  // StrokeLine for a line that needs more than its own bytes written: a path to drop, a transform,
  // a dash pattern that cuts it, a colour or pen to record first, room to find, an end to clamp, or
  // a closed picture. Kept out of line, so that StrokeLine's common way saves no registers for the
  // calls this one makes.
  [[gnu::noinline]] void StrokeLineFar(double x0, double y0, double x1, double y1);
  // StrokeLine's line between its device ends, known to lie within 16 bits when kWithin is; the ends
  // are kept in registers: stored as a pair and read back one coordinate at a time, they would
  // stall the processor on every line.
  template <bool kWithin>
  [[gnu::always_inline]] void StrokeLineOf(PortPoint from, PortPoint to);
  // StrokeArc's stroke of the arc's points, point(k) the point of unit[k], known to lie within 16
  // bits when kWithin is.
  template <bool kWithin, class PointAt>
  void StrokeArcPoints(std::span<const PortPoint> unit, double radius, PointAt point);
  // StrokeLines of the n points that point(i) answers, made in order as they are written (known to
  // lie within 16 bits when kWithin is); the count of bytes written, the last of the picture.
  template <bool kWithin, class PointAt>
  std::size_t StrokeLinesOf(std::size_t n, PointAt point);
  void PaintRect(const PortRect& rect, PackedColor color);
  void Font(const TextStyle& style);

  int width_;
  int height_;
  bool closed_ = false;
  Sink sink_;
  // The bytes not handed over yet (the first used_ of bytes_, which is kept at its capacity so
  // that a word costs no zeroing), the count handed over and the first kHeadSize of them.
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
  // How far used_ may grow before the bytes must be handed over or grow.
  std::size_t room_ = 0;
  std::size_t handedOver_ = 0;
  std::vector<std::uint8_t> head_;
  State state_;
  std::vector<State> saved_;
  // The current path: the points of every figure in turn. Kept between paths, so that drawing does
  // not allocate once the picture has seen its longest path.
  std::vector<PortPoint> pathPoints_;
  std::vector<Figure> figures_;
  // A closed figure with its first point again, and the piece of a dash being cut.
  std::vector<PortPoint> scratch_;
  std::vector<PortPoint> piece_;
  std::array<ArcTable, 8> arcTables_;
  std::size_t nextArcTable_ = 0;
  std::size_t lastArcTable_ = 0;
  // What the picture holds now, so that unchanged values are not written again.
  PackedColor pictForeground_ = 0;
  std::int16_t pictPen_ = 1;
  std::int16_t pictFont_ = -1;
  std::int16_t pictSize_ = -1;
  std::uint8_t pictFace_ = 0;
};

}  // namespace platform
