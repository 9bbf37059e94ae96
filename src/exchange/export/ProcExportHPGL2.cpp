// The HPGL/2 writer: header with the 'clut' 8 pens, what the view shows as pen runs, input windows around
// placed symbols, and the trailer.
#include "exchange/export/ProcExportHPGL2.h"

#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PersCodes.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/ExportView.h"
#include "exchange/export/ProcExport.h"
#include "conversion/PersTrace.h"
#include "platform/system/Resources.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace {

// Plotter units in a millimetre.
constexpr double kUnitesTraceurParMm = 40.0;
// The colour table the pens are defined from.
constexpr std::int16_t kColourTable = 8;
constexpr char kEtx = 3;
// Labels are plotted in ASCII with Roman-8's upper half as the alternate set (set 7): shift out
// (SO) draws the next characters from it, shift in (SI) goes back.
constexpr char kShiftOut = 14;
constexpr char kShiftIn = 15;
// What each letter of the program's text set from 128 up plots as: a Roman-8 code (128 and up),
// drawn from the alternate set as that code less 128, or the nearest ASCII letter where Roman-8
// has none.
constexpr std::uint8_t kRoman8[128] = {
    0xD8, 0xD0, 0xB4, 0xDC, 0xB6, 0xDA, 0xDB, 0xC4, 0xC8, 0xC0, 0xCC, 0xE2, 0xD4, 0xB5, 0xC5, 0xC9,
    0xC1, 0xCD, 0xD5, 0xD9, 0xD1, 0xDD, 0xB7, 0xC6, 0xCA, 0xC2, 0xCE, 0xEA, 0xC7, 0xCB, 0xC3, 0xCF,
    0x2B, 0xB3, 0xBF, 0xBB, 0xBD, 0x2A, 0xF4, 0xDE, 0x52, 0x43, 0x54, 0xA8, 0xAB, 0x23, 0xD3, 0xD2,
    0x38, 0xFE, 0x3C, 0x3E, 0xBC, 0xF3, 0x64, 0x53, 0x50, 0x70, 0x53, 0xF9, 0xFA, 0x4F, 0xD7, 0xD6,
    0xB9, 0xB8, 0x2D, 0x76, 0xBE, 0x7E, 0x44, 0xFB, 0xFD, 0x2E, 0x20, 0xA1, 0xE1, 0xE9, 0x4F, 0x6F,
    0x2D, 0xF6, 0x22, 0x22, 0x27, 0x27, 0x2F, 0x6F, 0xEF, 0xEE, 0x2F, 0x45, 0x3C, 0x3E, 0x66, 0x66,
    0x2B, 0xF2, 0x2C, 0x22, 0x25, 0xA2, 0xA4, 0xE0, 0xA5, 0xA3, 0xE5, 0xA6, 0xA7, 0xE6, 0xE7, 0xDF,
    0x3F, 0xE8, 0xED, 0xAE, 0xAD, 0x69, 0xAA, 0xAC, 0xB0, 0x5E, 0x2E, 0x6F, 0x2C, 0x22, 0x2C, 0x5E,
};

// Writes a label's letters for the plotter's sets: ASCII as it is, the others shifted into the
// alternate set or replaced by their nearest ASCII letter. The terminator and the shifts, which
// would end the label early or change the set of what follows, are left out.
char* PutLabelText(char* at, std::string_view text)
{
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<std::uint8_t>(c) < 0x80 && c != kEtx && c != kShiftOut && c != kShiftIn;
  });
  if (plain)
    return PutText(at, text);
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == kEtx || c == kShiftOut || c == kShiftIn)
      continue;
    if (byte < 0x80) {
      at = PutChar(at, c);
    } else if (const std::uint8_t code = kRoman8[byte - 0x80]; code >= 0x80) {
      at = PutChar(PutChar(PutChar(at, kShiftOut), static_cast<char>(code - 0x80)), kShiftIn);
    } else {
      at = PutChar(at, static_cast<char>(code));
    }
  }
  return at;
}
// The largest plotter coordinate written, either sign: 2^30 plotter units.
constexpr double kPlotLimit = 1073741824.0;
// The smallest character size written, in centimetres: readers refuse a size of 0.
constexpr double kSmallestSize = 0.0001;

// The line-type command of line types 0 to 15; none above.
constexpr const char* LineTypeCommand(std::uint32_t a)
{
  switch (a) {
    case 0:
      return "LT\n";
    case 1:
    case 5:
      return "LT2,20.00,1\n";
    case 2:
      return "LT2,10.00,1\n";
    case 3:
    case 6:
    case 9:
    case 12:
      return "LT4,20.00,1\n";
    default:
      return a <= 15 ? "LT7,20.00,1\n" : nullptr;
  }
}

// The line-type commands of line types 0 to 15, each copied whole in one move.
constexpr std::array<ShortCommand, 16> kLineTypeCommands = [] {
  std::array<ShortCommand, 16> commands{};
  for (std::uint32_t a = 0; a < commands.size(); ++a)
    commands[a] = ShortCommand(LineTypeCommand(a));
  return commands;
}();

// The pen commands of the 256 pens the colour table defines.
constexpr std::array<ShortCommand, 256> kPenCommands = [] {
  std::array<ShortCommand, 256> commands{};
  for (int pen = 0; pen < 256; ++pen) {
    char text[8] = {'S', 'P'};
    std::size_t n = 2;
    if (pen >= 100)
      text[n++] = static_cast<char>('0' + pen / 100);
    if (pen >= 10)
      text[n++] = static_cast<char>('0' + pen / 10 % 10);
    text[n++] = static_cast<char>('0' + pen % 10);
    text[n++] = '\n';
    commands[pen] = ShortCommand(std::string_view(text, n));
  }
  return commands;
}();

// A direction component at the four decimals written, never "-0.0000".
double Direction(double v)
{
  return std::round(v * 1e4) / 1e4 + 0.0;
}

std::int64_t Truncated(double v)
{
  return std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(v, -kPlotLimit, kPlotLimit)) : 0;
}

bool IsFinite(XPoint2 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(XPoint3 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Room for a change of pen: its number, its width and its line type.
constexpr std::size_t kPenRoom = 2 + decimal::kSignedRoom + 1 + 2 + kFixedRoom + 1 + 16;

// Room for the longest pen move: a pen-up point, a pen-down point and the line's end.
constexpr std::size_t kPenMoveRoom = 2 * (2 + 2 * decimal::kSignedRoom + 1) + 1;

// Room for a label's lines without its text: its place, size and direction, and its command.
constexpr std::size_t kLabelRoom = 2 + 2 * decimal::kSignedRoom + 2 + 3 * (2 + 2 * kFixedRoom + 2) + 2;

// Added to a coordinate below 2^51, it leaves no bits below the unit: the sum is then rounded to a
// whole number as rint rounds (to even in the default mode) and its bits are that number's plus a
// constant, which spares rint's test for large values and the conversion to an integer.
constexpr double kRoundingShift = 0x1.8p52;

// What OffsetRounded adds to rint(v): the coordinates the plotter takes then lie in [0, 2^31].
constexpr std::uint64_t kRangeOffset = std::uint64_t{1} << 30;

// A point's x and y in one register, and their bits: the two are scaled, rounded and tested by the
// same instructions.
using Pair = double __attribute__((vector_size(16)));
using PairBits = std::uint64_t __attribute__((vector_size(16)));
using PairHalves = std::int32_t __attribute__((vector_size(16)));

// For x and y, the bits of v + kRoundingShift less the shift's own, plus 2^30. For |v| <= 2^51 the
// sum is the shift plus rint(v) exactly and its bits grow with it one for one, so this is
// rint(v) + 2^30. Beyond, the sum leaves the shift's binade, and so does a v that is not a number:
// the bits then lie 2^51 or more from the shift's, either way round. Below 2^31 therefore tells in
// one integer test that rint(v) is a plotter coordinate other than 2^30, with neither a test for
// large values nor one for numbers.
PairBits OffsetRounded(Pair v)
{
  return std::bit_cast<PairBits>(v + kRoundingShift) - (std::bit_cast<std::uint64_t>(kRoundingShift) - kRangeOffset);
}

// Whether both values of OffsetRounded are plotter coordinates other than 2^30.
bool InPlotterRange(PairBits offset)
{
  return ((offset[0] | offset[1]) >> 31) == 0;
}

// The plotter coordinates of the values of OffsetRounded that InPlotterRange accepts, x in the low
// half and y in the high half: the two low halves of the pair, side by side.
std::uint64_t Coordinates(PairBits offset)
{
  const auto halves = std::bit_cast<PairHalves>(offset - kRangeOffset);
  return std::bit_cast<PairBits>(__builtin_shufflevector(halves, halves, 0, 2, 1, 3))[0];
}

// Whether a is as near to e as b is, or nearer, by squared distances taken in reals as the pen's
// choice of end has always been, which for ends kilometres apart on paper is not exact. The whole
// coordinates and their differences, below 2^32, are exact in reals: the four differences are taken
// and squared two by two, each square rounded as it always was, and each sum of two squares made as
// before, in fewer steps than in integers with a test of their size.
template <typename Point>
bool NearerOrAsNear(Point const& a, Point const& b, Point const& e)
{
  const Pair to{static_cast<double>(e.x), static_cast<double>(e.y)};
  const Pair da = Pair{static_cast<double>(a.x), static_cast<double>(a.y)} - to;
  const Pair db = Pair{static_cast<double>(b.x), static_cast<double>(b.y)} - to;
  const Pair sa = da * da, sb = db * db;
  return sa[0] + sa[1] <= sb[0] + sb[1];
}

// Cuts the segment a-b, rounded and finite, to the square of coordinates the plotter takes; false
// when no part of it lies inside. The ends that move are rounded to whole plotter units again,
// within the square.
bool ClipToPlotterRange(XPoint2& a, XPoint2& b)
{
  double t0 = 0.0, t1 = 1.0;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double o[2] = {a.x, a.y};
  for (int axis = 0; axis < 2; ++axis) {
    for (double side : {-1.0, 1.0}) {
      // Inside when side * (o + t d) <= limit.
      const double p = side * d[axis], q = kPlotLimit - side * o[axis];
      if (p == 0.0) {
        if (q < 0.0)
          return false;
        continue;
      }
      const double t = q / p;
      if (p < 0.0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1)
    return false;
  const XPoint2 start = a;
  if (t0 > 0.0)
    a = {std::rint(start.x + t0 * d[0]), std::rint(start.y + t0 * d[1])};
  if (t1 < 1.0)
    b = {std::rint(start.x + t1 * d[0]), std::rint(start.y + t1 * d[1])};
  return true;
}

// Cuts the segment as the view cuts what it draws, by the drawing's current clip list (the view's
// window, and the cut or section planes of those views); false when nothing of it shows.
bool ClipAsView(TDessin* drawing, bool on, XPoint3& a, XPoint3& b)
{
  ClipVue* clip = on && drawing != nullptr ? drawing->GetClipVue() : nullptr;
  if (clip == nullptr || !drawing->GetClipCourant())
    return true;
  XPoint3 piece[2];
  if (clip->CouperSeg(*drawing->GetClipCourant(), a, b, piece, 1) != 1)
    return false;
  a = piece[0];
  b = piece[1];
  return true;
}

// Whether the drawing's clip list cuts what is plotted.
bool CutByView(TDessin* drawing, bool on)
{
  return on && drawing != nullptr && drawing->GetClipVue() != nullptr && drawing->GetClipCourant();
}

// The length of v's horizontal part, as hypot gives it but for rounding: the root of the sum of the
// squares while that sum is a normal number, when it is within an ulp or two of hypot's. The call to
// hypot would make every value the arc's set-up keeps go through memory, and is left to sums that
// underflow.
double Horizontal(XVecteur3 const& v)
{
  const double squares = v.x * v.x + v.y * v.y;
  return squares >= std::numeric_limits<double>::min() || (v.x == 0.0 && v.y == 0.0) ? std::sqrt(squares)
                                                                                    : std::hypot(v.x, v.y);
}

// Whether v lies within slack of a half, where a value that far from it may round the other way.
// Its distance from the nearest whole number is exact, and so is its distance from the half; rint,
// unlike floor, is worked out inline.
bool NearHalf(double v, double slack)
{
  return 0.5 - std::fabs(v - std::rint(v)) < slack;
}

// Whether the view leaves out a text at that origin: the clip hides its origin.
bool HiddenByView(TDessin* drawing, bool on, XPoint3 const& origin)
{
  ClipVue* clip = on && drawing != nullptr ? drawing->GetClipVue() : nullptr;
  return clip != nullptr && drawing->GetClipCourant() && clip->ExactVoirP(*drawing->GetClipCourant(), origin) == kCA;
}

// The extents of what a view plots: every point of the primitives the plot writes, projected.
class PlottedExtents : public ProcDessin {
public:
  PlottedExtents(Projection* projection, TDessin* drawing) : ProcDessin(drawing, 3), fProjection(projection) {}

  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    XPoint3 A = a, B = b;
    if (!ClipAsView(fDessin, fViewClip, A, B))
      return 0;
    Add(A);
    Add(B);
    return 0;
  }
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override
  {
    ArcPoints(start, end, middle, fPoints);
    for (std::size_t k = 1; k < fPoints.size(); ++k)
      ActionSeg(fPoints[k - 1], fPoints[k]);
    return 0;
  }
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override
  {
    CirclePoints(p1, p2, p3, fPoints);
    for (std::size_t k = 1; k < fPoints.size(); ++k)
      ActionSeg(fPoints[k - 1], fPoints[k]);
    return 0;
  }
  std::int32_t ActionTxt(XPoint3 const& origin, XVecteur3 const&, XVecteur3 const&, double, double,
                         const char*) override
  {
    if (!HiddenByView(fDessin, fViewClip, origin))
      Add(origin);
    return 0;
  }
  void SetViewClip(bool on) { fViewClip = on; }
  std::int32_t ActionPnt(XPoint3 const&) override { return 0; }
  std::int32_t ActionPathStart() override { return 0; }
  std::int32_t ActionPathMoveTo(XPoint3 const& p) override { return ProcAction::ActionPathMoveTo(p); }
  std::int32_t ActionPathLineTo(XPoint3 const& p) override { return ProcAction::ActionPathLineTo(p); }
  std::int32_t ActionPathEnd() override { return 0; }
  void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}

  bool Found() const { return fFound; }
  XPoint2 Min() const { return fMin; }
  XPoint2 Max() const { return fMax; }

private:
  void Add(XPoint3 const& p)
  {
    const XPoint2 q = fProjection->Projette(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
      return;
    fMin = fFound ? XPoint2(std::min(fMin.x, q.x), std::min(fMin.y, q.y)) : q;
    fMax = fFound ? XPoint2(std::max(fMax.x, q.x), std::max(fMax.y, q.y)) : q;
    fFound = true;
  }

  Projection* fProjection;
  bool fViewClip = false;
  bool fFound = false;
  XPoint2 fMin, fMax;
  std::vector<XPoint3> fPoints;
};

}  // namespace

ProcExportHPGL2::ProcExportHPGL2(TKuvFile* file, XPoint2 p1, XPoint2 p2, Projection* projection,
                                 HPGL2Settings const& settings, TDessin* drawing)
    : ProcDessin(drawing, 3), fLine(file), fProjection(projection), fP1(p1), fP2(p2)
{
  // A scale that is not a positive number would divide by zero or turn the plot over: the
  // default scale stands in.
  const double scale = std::isfinite(settings.scale) && settings.scale > 0.0 ? settings.scale : 100.0;
  fK = kUnitesTraceurParMm / scale / 100.0;
  fP1Pair = Pair{fP1.x, fP1.y};
  fKPair = Pair{fK, fK};
  std::copy(std::begin(settings.penWidths), std::end(settings.penWidths), fPenWidths);
  fSeenFromAbove = projection == nullptr || typeid(*projection) == typeid(ProjZ);
  SetViewClip(false);
  for (std::size_t i = 0; i < fWidthCommands.size(); ++i) {
    char text[2 + kFixedRoom + 1];
    fWidthCommands[i].assign(text, PutChar(PutFixed(PutText(text, "PW"), fPenWidths[i], 2), '\n'));
    if (fWidthCommands[i].size() <= sizeof ShortCommand::text)
      fShortWidthCommands[i] = ShortCommand(fWidthCommands[i]);
  }
  fLine.Text("BP\n");
  // The input window spans the plot in plotter units.
  fLine.Text("IW0,0,")
      .Long(Truncated(std::rint((fP2.x - fP1.x) * fK)))
      .Text(",")
      .Long(Truncated(std::rint((fP2.y - fP1.y) * fK)))
      .Text("\n");
  fLine.Text("PU").Long(Truncated(settings.offsetX)).Text(",").Long(Truncated(settings.offsetY)).Text("\n");
  // 256 pens are defined below: readers keep the default palette of 8 pens unless told. Their
  // colours are given in 16-bit components.
  fLine.Text("NP256\nCR0,65535,0,65535,0,65535\n");
  for (int i = 0; i < 256; ++i) {
    platform::RGBColor16 c;
    HVIndex2Color(static_cast<std::uint32_t>(i), &c);
    fLine.Text("PC").Long(i).Text(",").Long(c.red).Text(",").Long(c.green).Text(",").Long(c.blue).Text("\n");
  }
  // ASCII as the standard set and Roman-8's upper half as the alternate one, for the accented
  // letters of the labels.
  fLine.Text("CS0\nCA7\n");
  fLine.Write();
}

ProcExportHPGL2::~ProcExportHPGL2()
{
  Finish();
}

void ProcExportHPGL2::Finish()
{
  if (fFinished)
    return;
  fFinished = true;
  fLine.Text(";\n");
  fLine.Write();
}

std::int32_t ProcExportHPGL2::ActionOnElem(ElemBase* e)
{
  return IsExportedElement(e) ? 1 : 0;
}

XPoint2 ProcExportHPGL2::Projected(XPoint3 const& p) const
{
  return fProjection != nullptr ? fProjection->Projette(p) : XPoint2(p.x, p.y);
}

XPoint2 ProcExportHPGL2::GetCoordPapier(XPoint3 const& p) const
{
  return OnPaper(Projected(p));
}

// Mostly the colour is a recent one and the width's command, if it changed, a short one: the pen is
// then written here with no call on the way.
void ProcExportHPGL2::ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t)
{
  RecentPen const& recent = fRecentPens[(colour * 0x9E3779B1u) >> (32 - kRecentPenBits)];
  if (static_cast<std::int64_t>(colour) != recent.colour ||
      (static_cast<std::int64_t>(width) != fWidth && fShortWidthCommands[std::min<std::uint32_t>(width, 4)].length == 0))
    return PlumeElsewhere(lineType, width, colour);
  static_assert(kPenRoom <= ExportLine::kPiece);
  fLine.End(PutPen<true>(fLine.BeginShort(), recent.pen, width, lineType));
}

[[gnu::noinline]] void ProcExportHPGL2::PlumeElsewhere(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour)
{
  // The nearest table entry is searched for once per colour. Every element sets its pen, so the
  // pens of recent colours sit in a small table in front of the map, whose look-up takes a
  // division and a walk of a bucket.
  RecentPen& recent = fRecentPens[(colour * 0x9E3779B1u) >> (32 - kRecentPenBits)];
  if (static_cast<std::int64_t>(colour) != recent.colour) {
    auto [found, added] = fPens.try_emplace(colour, 0);
    if (added) {
      platform::RGBColor16 rgb{static_cast<std::uint16_t>(((colour >> 16) & 0xFF) * 257),
                               static_cast<std::uint16_t>(((colour >> 8) & 0xFF) * 257),
                               static_cast<std::uint16_t>((colour & 0xFF) * 257)};
      found->second = HVColor2Index(&rgb, kColourTable);
    }
    recent = {colour, found->second};
  }
  fLine.End(PutPen<false>(fLine.BeginShort(), recent.pen, width, lineType));
}

template <bool kShortWidths>
inline char* ProcExportHPGL2::PutPen(char* at, std::int32_t pen, std::uint32_t width, std::uint32_t lineType)
{
  if (pen != fPen) {
    fPen = pen;
    at = kPenCommands[static_cast<std::uint8_t>(pen)].Put(at);
  }
  if (static_cast<std::int64_t>(width) != fWidth) {
    fWidth = width;
    // Indexes beyond the five pens of the printing settings take the widest.
    const std::size_t i = std::min<std::uint32_t>(width, 4);
    at = kShortWidths || fShortWidthCommands[i].length != 0 ? fShortWidthCommands[i].Put(at)
                                                            : PutText(at, fWidthCommands[i]);
  }
  if (static_cast<std::int64_t>(lineType) != fLineType) {
    fLineType = lineType;
    if (lineType < kLineTypeCommands.size())
      at = kLineTypeCommands[lineType].Put(at);
  }
  return at;
}

inline ProcExportHPGL2::Pair ProcExportHPGL2::SegmentEnd(XPoint3 const& p)
{
  // Without a projection the point costs less than looking it up.
  if (fProjection == nullptr)
    return Scaled(Pair{p.x, p.y});
  // Compared bit for bit: a point equal to the last one only as a number (a zero of the other sign)
  // is projected on its own.
  if (!fLastKnown || std::memcmp(&p, &fLastModel, sizeof p) != 0) {
    fLastModel = p;
    const XPoint2 q = Projected(p);
    fLastScaled = Scaled(Pair{q.x, q.y});
    fLastKnown = true;
  }
  return fLastScaled;
}

// The segments of a plan seen without a cut, the plot's most common shape, are plotted here with no
// call on the way and nothing kept across a call: every other way ends with one, so the registers a
// call would keep need not be saved on the way in.
std::int32_t ProcExportHPGL2::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!fPlainPlan)
    return SegmentAnswer(a, b);
  const PairBits ra = OffsetRounded(Scaled(Pair{a.x, a.y})), rb = OffsetRounded(Scaled(Pair{b.x, b.y}));
  if (!InPlotterRange(ra | rb))
    return SegmentAnswer(a, b);
  const auto A = std::bit_cast<PlotterPoint>(Coordinates(ra)), B = std::bit_cast<PlotterPoint>(Coordinates(rb));
  PlotterPoint to;
  if (!Continues(A, B, to))
    return PenMoveFromAnswer(A, B);
  if (to == fJoin)
    return 0;
  CoordinateText const& x = CoordinateEntry(to.x);
  CoordinateText const& y = CoordinateEntry(to.y);
  if (x.value != to.x || y.value != to.y)
    return PenMoveAnswer(A, B);
  fJoin = to;
  fLine.End(PutChar(PutKnown(PutChar(PutKnown(PutText(fLine.BeginShort(), "PD"), x), ','), y), '\n'));
  return 0;
}

[[gnu::noinline]] std::int32_t ProcExportHPGL2::SegmentAnswer(XPoint3 const& a, XPoint3 const& b)
{
  Segment(a, b);
  return 0;
}

[[gnu::noinline]] std::int32_t ProcExportHPGL2::PenMoveAnswer(PlotterPoint A, PlotterPoint B)
{
  PenMove(A, B);
  return 0;
}

// With the texts of the four coordinates known, the move is written with no call on the way.
[[gnu::noinline]] std::int32_t ProcExportHPGL2::PenMoveFromAnswer(PlotterPoint A, PlotterPoint B)
{
  PlotterPoint start, end;
  Ordered(A, B, start, end);
  if (start == end)
    return 0;
  CoordinateText const& startX = CoordinateEntry(start.x);
  CoordinateText const& startY = CoordinateEntry(start.y);
  CoordinateText const& endX = CoordinateEntry(end.x);
  CoordinateText const& endY = CoordinateEntry(end.y);
  if (startX.value != start.x || startY.value != start.y || endX.value != end.x || endY.value != end.y)
    return PenMoveAnswer(A, B);
  fJoin = end;
  char* at = PutChar(PutKnown(PutText(fLine.BeginShort(), "PU"), startX), ',');
  at = PutChar(PutKnown(PutText(PutKnown(at, startY), "PD"), endX), ',');
  fLine.End(PutChar(PutKnown(at, endY), '\n'));
  return 0;
}

inline void ProcExportHPGL2::Segment(XPoint3 const& a, XPoint3 const& b)
{
  if (fViewClip && CutByView(fDessin, true))
    ClippedSegment(a, b);
  else
    PaperSegment(SegmentEnd(a), SegmentEnd(b));
}

// Out of line, as the other paths a segment seldom takes: the common one, inlined into its callers,
// then keeps its values in registers without saving those the rare paths use.
[[gnu::noinline]] void ProcExportHPGL2::ClippedSegment(XPoint3 const& a, XPoint3 const& b)
{
  XPoint3 from = a, to = b;
  if (ClipAsView(fDessin, true, from, to))
    PaperSegment(SegmentEnd(from), SegmentEnd(to));
}

inline void ProcExportHPGL2::PaperSegment(Pair A, Pair B)
{
  // Mostly both ends round into the plotter's range; the other segments, and the few with a
  // coordinate of 2^30, are rounded and cut apart.
  const PairBits a = OffsetRounded(A), b = OffsetRounded(B);
  if (InPlotterRange(a | b))
    PenMove(std::bit_cast<PlotterPoint>(Coordinates(a)), std::bit_cast<PlotterPoint>(Coordinates(b)));
  else
    OffPaperSegment(A, B);
}

[[gnu::noinline]] void ProcExportHPGL2::OffPaperSegment(Pair A, Pair B)
{
  // A point that is not a number has no place on paper: written as 0 it would draw a line to the
  // origin. What lies beyond the plotter's range is cut off at its edge.
  XPoint2 a{std::rint(A[0]), std::rint(A[1])}, b{std::rint(B[0]), std::rint(B[1])};
  if (!IsFinite(a) || !IsFinite(b) || !ClipToPlotterRange(a, b))
    return;
  PenMove({static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y)},
          {static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y)});
}

// A miss of the cache of coordinate texts, out of line: the hit is what the pen moves inline. A
// plotter coordinate, within 2^31 either way, has at most ten digits and a sign: it is written in the
// entry itself.
[[gnu::noinline]] void ProcExportHPGL2::LearnCoordinate(CoordinateText& entry, std::int32_t value)
{
  static_assert(sizeof entry.text >= 11);
  entry.length = static_cast<std::uint8_t>(decimal::WriteSigned(entry.text, value) - entry.text);
  entry.value = value;
}

inline ProcExportHPGL2::CoordinateText& ProcExportHPGL2::CoordinateEntry(std::int32_t value)
{
  return fCoordinates[(static_cast<std::uint32_t>(value) * 0x9E3779B1u) >> (32 - kCoordinateBits)];
}

inline char* ProcExportHPGL2::PutKnown(char* at, CoordinateText const& known)
{
  // The whole entry is copied, in one move: what follows the text is written over by the rest of
  // the line, for which room was asked.
  std::memcpy(at, &known, sizeof known);
  return at + known.length;
}

[[gnu::always_inline]] inline char* ProcExportHPGL2::PutCoordinate(char* at, std::int32_t value)
{
  CoordinateText& known = CoordinateEntry(value);
  if (known.value != value)
    LearnCoordinate(known, value);
  return PutKnown(at, known);
}

// Inlined as the pen move that writes it.
[[gnu::always_inline]] inline char* ProcExportHPGL2::PutPoint(char* at, PlotterPoint p)
{
  return PutCoordinate(PutChar(PutCoordinate(at, p.x), ','), p.y);
}

[[gnu::always_inline]] inline void ProcExportHPGL2::PenMove(PlotterPoint A, PlotterPoint B)
{
  // Every line of the plot ends with End or Write.
  fLine.End(PenMoveAt(fLine.BeginShort(), A, B));
}

// Inlined into every caller, as the compiler would not: a continued run is the plot's most common
// move, and a call costs a good part of it.
[[gnu::always_inline]] inline char* ProcExportHPGL2::PenMoveAt(char* at, PlotterPoint A, PlotterPoint B)
{
  // A segment with an end where the pen stopped goes on from there: that end is the nearer one.
  // Outlines and arcs are mostly runs that start there; an edge drawn again the other way (a wall's
  // top seen from above, after its base) ends there, and is drawn back without a pen-up.
  PlotterPoint to;
  if (!Continues(A, B, to))
    return PenMoveFrom(at, A, B);
  if (to == fJoin)
    return at;
  fJoin = to;
  return PutChar(PutPoint(PutText(at, "PD"), to), '\n');
}

inline void ProcExportHPGL2::Ordered(PlotterPoint A, PlotterPoint B, PlotterPoint& start, PlotterPoint& end) const
{
  // Before the pen has moved, the nearer end is the one nearer the origin.
  const bool forward = NearerOrAsNear(A, B, fJoin == kNotMoved ? PlotterPoint{} : fJoin);
  start = forward ? A : B;
  end = forward ? B : A;
}

[[gnu::noinline]] char* ProcExportHPGL2::PenMoveFrom(char* at, PlotterPoint A, PlotterPoint B)
{
  PlotterPoint start, end;
  Ordered(A, B, start, end);
  if (start == end)
    return at;
  // Neither end is where the pen stopped: the pen is lifted to the start.
  fJoin = end;
  return PutChar(PutPoint(PutText(PutPoint(PutText(at, "PU"), start), "PD"), end), '\n');
}

bool ProcExportHPGL2::PlotArcChords(XPoint3 const& S, XPoint3 const& E, XPoint3 const& I)
{
  if (!fSeenFromAbove || CutByView(fDessin, fViewClip))
    return false;
  // The chords must come out exactly as those of ArcPoints. Both ways find the same circle but for
  // rounding, which the condition of the three points bounds: each plotter coordinate is then either
  // farther than that bound from a half unit, where the two round alike, or the arc is left to
  // ArcPoints. So are the arcs whose points are nearly aligned or whose step count lies near a half.
  const XVecteur3 a = I - S, b = E - I;
  const double key[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
  std::uint64_t hash = 0;
  for (const double v : key)
    hash = (hash ^ std::bit_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15u;
  ArcShape& shape = fArcShapes[hash >> (64 - kArcShapeBits)];
  if (std::memcmp(shape.key, key, sizeof key) != 0)
    LearnArcShape(shape, key);
  if (!shape.plotted)
    return false;
  const XPoint3 O = I + shape.offset;
  const double R = shape.radius;
  // How far this circle's points may lie from ArcPoints' ones, in model units. No coordinate of the
  // start or the end lies farther from the middle point's than a chord, at most the diameter.
  const double reach = std::max({std::fabs(I.x), std::fabs(I.y), std::fabs(I.z)}) + 2.0 * R;
  const double drift = 1e-11 * reach * shape.condition;
  if (!std::isfinite(drift) || NearHalf(shape.sweepInSteps, drift / R / Cercle::kPas + 1e-12))
    return false;
  const int steps = shape.steps;
  // The rounding of the chain from the model point to the plotter point grows with the coordinates
  // met on the way. Seen from above, every point of the arc lies within R of its projected centre
  // (the margin covers the turning's drift), so one bound serves all of them.
  const XPoint2 centre = fProjection == nullptr ? XPoint2(O.x, O.y) : Projected(O);
  const double farthest = (std::max(std::fabs(centre.x), std::fabs(centre.y)) + R) * (1.0 + 1e-6) +
                          std::max(std::fabs(fP1.x), std::fabs(fP1.y));
  const double slack = fK * drift + 2e-12 * fK * farthest;
  // A point within slack of a half, off the plotter's range or not a number leaves the arc to
  // ArcPoints.
  const double inside = 0.5 - slack;
  // The lanes of every point that are bad, told by one branch after the last point: an arc is
  // seldom left to ArcPoints, and then only its points were worked out for nothing.
  PairBits bad = {};
  const auto chordPoint = [&](int k, Pair v) {
    const PairBits rounded = OffsetRounded(v);
    // The shifted sum less the shift is rint(v) exactly, in reals; its distance from v, without the
    // sign bit, must be below inside (a NaN compares false). A lane is bad when its value is out of
    // range or not inside.
    const Pair off = v - ((v + kRoundingShift) - kRoundingShift);
    const auto inner = std::bit_cast<Pair>(std::bit_cast<PairBits>(off) & ~std::bit_cast<std::uint64_t>(-0.0)) < inside;
    bad |= (rounded >> 31) | ~std::bit_cast<PairBits>(inner);
    fChord[k] = std::bit_cast<PlotterPoint>(Coordinates(rounded));
  };
  if (fProjection == nullptr) {
    const Pair base = Scaled(Pair{O.x, O.y});
    const Pair* chords = shape.chords.data();
    for (int k = 0; k <= steps; ++k)
      chordPoint(k, base + chords[k]);
  } else {
    const XVecteur3 first = shape.first, quarter = shape.quarter;
    double c = 1.0, s = 0.0;
    for (int k = 0; k <= steps; ++k) {
      const XPoint2 q = Projected(O + first * c + quarter * s);
      chordPoint(k, Scaled(Pair{q.x, q.y}));
      shape.TurnOneStep(c, s);
    }
  }
  if ((bad[0] | bad[1]) != 0)
    return false;
  char* at = fLine.Begin(static_cast<std::size_t>(steps) * kPenMoveRoom);
  for (int k = 1; k <= steps; ++k)
    at = PenMoveAt(at, fChord[k - 1], fChord[k]);
  fLine.End(at);
  return true;
}

[[gnu::noinline]] void ProcExportHPGL2::LearnArcShape(ArcShape& shape, double const (&key)[6])
{
  std::memcpy(shape.key, key, sizeof key);
  shape.plotted = false;
  const XVecteur3 a(key[0], key[1], key[2]), b(key[3], key[4], key[5]);
  const XVecteur3 n = a ^ b;
  const double aa = a * a, bb = b * b, nn = n * n;
  // The sine of the angle between the chords, half the arc's angle, at least 1/1000.
  if (!std::isfinite(aa * bb) || !(nn > 0.0) || !(nn >= 1e-6 * aa * bb))
    return;
  const double length = std::sqrt(nn);
  // ArcPoints turns from the end for a normal within 10^-6 radians of straight down, and from the
  // start otherwise; its axes leave the plane for a normal within 10^-9 of horizontal. Normals near
  // either bound, but not on them, are left to it.
  const double tilt = Horizontal(n) / length, rise = std::fabs(n.z) / length;
  if ((tilt > 0.0 && tilt < 1.02e-6) || (rise > 0.0 && rise < 1.1e-9))
    return;
  const bool fromEnd = tilt == 0.0 && n.z < 0.0;
  // The centre, from the middle point: S - I and E - I and their normal m = -n.
  const XVecteur3 u = -a, m = -n;
  shape.offset = ((m ^ u) * bb + (b ^ m) * aa) / (2.0 * nn);
  const XVecteur3 N = n / length;
  // The start and the end from the centre: S - O = -a - offset, E - O = b - offset.
  const XVecteur3 toStart = u - shape.offset, toEnd = b - shape.offset;
  shape.radius = std::sqrt(toStart * toStart);
  if (!(shape.radius > 0.0) || !std::isfinite(shape.radius))
    return;
  shape.first = fromEnd ? toEnd : toStart;
  shape.quarter = fromEnd ? toEnd ^ N : N ^ toStart;
  shape.condition = std::sqrt(aa * bb / nn);
  // The sweep from the start to the end, turning about the normal, is twice the turn from one chord
  // to the next: the angle at the middle point stands on the rest of the circle.
  const double sweep = 2.0 * std::atan2(length, a * b);
  shape.sweepInSteps = sweep / Cercle::kPas;
  shape.steps = static_cast<std::int32_t>(Cercle::NombrePas(sweep));
  const double step = sweep / shape.steps;
  shape.turnCos = std::cos(step);
  shape.turnSin = std::sin(step);
  if (fProjection == nullptr) {
    shape.chords.resize(static_cast<std::size_t>(shape.steps) + 1);
    const Pair first{shape.first.x, shape.first.y}, quarter{shape.quarter.x, shape.quarter.y};
    double c = 1.0, s = 0.0;
    for (Pair& chord : shape.chords) {
      chord = (first * c + quarter * s) * fKPair;
      shape.TurnOneStep(c, s);
    }
  }
  shape.plotted = true;
}

std::int32_t ProcExportHPGL2::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  // Without one of its points an arc is not known: none of its chords is plotted. PlotArcChords
  // plots none of such an arc, whose chords are then not finite, so the points are tested only
  // when it leaves the arc to ArcPoints.
  if (PlotArcChords(start, end, middle) || !IsFinite(start) || !IsFinite(end) || !IsFinite(middle))
    return 0;
  ArcPoints(start, end, middle, fPoints);
  for (std::size_t k = 1; k < fPoints.size(); ++k)
    Segment(fPoints[k - 1], fPoints[k]);
  return 0;
}

std::int32_t ProcExportHPGL2::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  if (!IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3))
    return 0;
  CirclePoints(p1, p2, p3, fPoints);
  for (std::size_t k = 1; k < fPoints.size(); ++k)
    Segment(fPoints[k - 1], fPoints[k]);
  if (!fPoints.empty())
    Segment(fPoints.back(), fPoints.front());
  return 0;
}

std::int32_t ProcExportHPGL2::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                                        double, double, const char* text)
{
  const double widthLength = width.Norme();
  if (text == nullptr || !(widthLength > 0.0) || !std::isfinite(widthLength) ||
      HiddenByView(fDessin, fViewClip, origin))
    return 0;
  // The label stands as the view shows it: its height vector is projected, which gives both its
  // size on paper and its direction (a floor text in an elevation lies flat, seen edge on).
  const XPoint2 o = Projected(origin);
  const XPoint2 top = Projected(origin + height);
  const double key[2] = {top.x - o.x, top.y - o.y};
  if (!fLabelKnown || std::memcmp(key, fLabelKey, sizeof key) != 0)
    LearnSizeAndDirection(key[0], key[1]);
  if (fLabelLength == 0)
    return 0;
  // Mostly the place rounds into the plotter's range as a segment's end does; the edge of the range,
  // which a label may stand on, and what lies beyond are told apart.
  PlotterPoint place;
  if (const PairBits rounded = OffsetRounded(Scaled(Pair{o.x, o.y})); InPlotterRange(rounded)) {
    place = std::bit_cast<PlotterPoint>(Coordinates(rounded));
  } else {
    const XPoint2 p = OnPaper(o);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kPlotLimit || std::fabs(p.y) > kPlotLimit)
      return 0;
    place = {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
  }
  const std::size_t textLength = std::strlen(text);
  char* at = fLine.Begin(kLabelRoom + 3 * textLength);
  at = PutChar(PutPoint(PutText(at, "PU"), place), '\n');
  if (fLabelLength <= kLabelCopy) {
    std::memcpy(at, fLabelLines, kLabelCopy);
    at += fLabelLength;
  } else {
    at = PutText(at, std::string_view(fLabelLines, fLabelLength));
  }
  at = PutLabelText(PutText(at, "LB"), std::string_view(text, textLength));
  fLine.End(PutChar(PutChar(at, kEtx), '\n'));
  return 0;
}

[[gnu::noinline]] void ProcExportHPGL2::LearnSizeAndDirection(double dx, double dy)
{
  const double key[2] = {dx, dy};
  fLabelKnown = true;
  std::memcpy(fLabelKey, key, sizeof key);
  fLabelLength = 0;
  const double length = std::hypot(dx, dy);
  const double h = length * fK / 400.0;  // centimetres on paper
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(h))
    return;
  // Readers refuse a size of 0: a label too small to see keeps the smallest size written. The
  // baseline is the projected height turned by -90 degrees, as run and rise of unit length.
  char* const lines = fLabelLines;
  char* at = PutText(lines, "SI");
  at = PutChar(PutFixed(at, std::max(h / 2.0, kSmallestSize), 4), ',');
  at = PutChar(PutFixed(at, std::max(h, kSmallestSize), 4), '\n');
  at = PutText(at, "DI");
  at = PutChar(PutFixed(at, Direction(dy / length), 4), ',');
  at = PutChar(PutFixed(at, Direction(-dx / length), 4), '\n');
  fLabelLength = static_cast<std::size_t>(at - lines);
}

void ProcExportHPGL2::WriteWindow(XPoint3 const& min, XPoint3 const& max)
{
  const XPoint2 a = GetCoordPapier(min), b = GetCoordPapier(max);
  fLine.Text("IW")
      .Long(Truncated(std::min(a.x, b.x)))
      .Text(",")
      .Long(Truncated(std::min(a.y, b.y)))
      .Text(",")
      .Long(Truncated(std::max(a.x, b.x)))
      .Text(",")
      .Long(Truncated(std::max(a.y, b.y)))
      .Text("\n");
  fLine.Write();
}

void ProcExportHPGL2::WriteFullWindow()
{
  fLine.Text("IW\n");
  fLine.Write();
}

std::int16_t WriteHPGL2File(BaseDD& base, TKuvFile* file, TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  TDessin* drawing = services != nullptr ? services->GetDessin(doc) : nullptr;
  PreferenceDoc* prefs = services != nullptr ? services->GetPreferences(doc) : nullptr;
  HPGL2Settings settings;
  // The settings chunk keeps the two plot offsets and the plot scale.
  settings.offsetX = base.GetAnnexParam().fReserve1;
  settings.offsetY = base.GetAnnexParam().fReserve2;
  settings.scale = base.GetAnnexParam().fReserve3;
  if (prefs != nullptr && prefs->fPrintingParam != nullptr)
    for (int i = 0; i < 5; ++i)
      settings.penWidths[i] = prefs->fPrintingParam->fPenWidths[i].Get();
  return WriteHPGL2(base, file, drawing != nullptr ? drawing->GetProj() : nullptr, settings, drawing);
}

std::int16_t WriteHPGL2(BaseDD& base, TKuvFile* file, Projection* projection, HPGL2Settings const& settings,
                        TDessin* drawing)
{
  XPoint3 min, max;
  base.GetEncombrement(&min, &max);
  const auto project = [&](XPoint3 const& p) { return projection != nullptr ? projection->Projette(p) : XPoint2(p.x, p.y); };
  const bool wasLocked = base.IsLocked();
  XPoint2 p1 = project(min), p2 = project(max);
  // Seen from any side but above, the projections of two corners of the box say little of where
  // the drawing lies (they may even be in the wrong order): the plot spans what it draws.
  if (projection != nullptr && !projection->IsVerticale()) {
    PlottedExtents extents(projection, drawing);
    extents.SetViewClip(ShownResult(drawing) == nullptr);
    DrawAsShown(base, drawing, extents);
    if (extents.Found()) {
      p1 = extents.Min();
      p2 = extents.Max();
    }
  }
  std::int16_t error = 0;
  {
    ProcExportHPGL2 visitor(file, p1, p2, projection, settings, drawing);
    // The run's result is already cut to the view; the elements are cut as the view cuts them.
    if (PersGroupe* result = ShownResult(drawing)) {
      ExploseResultat(*result, visitor);
    } else {
      visitor.SetViewClip(true);
      ForEachExportedElement(base, [&visitor](ElemBase& e, std::uint32_t type) {
        const bool symbol = type == elemtype::kAccessoire2D;
        if (symbol) {
          XPoint3 a, b;
          e.GetEncombrement(&a, &b);
          visitor.WriteWindow(a, b);
        }
        e.DoTraceFamille(visitor);
        if (symbol)
          visitor.WriteFullWindow();
      });
    }
    visitor.Finish();
    error = visitor.GetError();
  }
  if (!wasLocked)
    base.Unlock();
  return error;
}
