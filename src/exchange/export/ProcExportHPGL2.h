// The HPGL/2 writer's element visitor: pen moves, pens, widths, line types and labels in plotter units.
#pragma once

#include "drawing/ProcAction.h"
#include "exchange/export/ExportText.h"
#include "foundation/XPoint.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Projection;
class TKuvFile;
class BaseDD;
class TDessin;

// What the plot takes from the document: the plot scale (a model length L becomes L / 100 / scale
// millimetres on paper), the two plot offsets written in the header, and the five pen widths of
// the printing settings in millimetres.
struct HPGL2Settings {
  double scale = 100.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  double penWidths[5] = {0.13, 0.19, 0.25, 0.35, 0.5};
};

// A command of at most 16 characters, copied whole in one move into a line with room for 16 more
// bytes: a copy of its own length takes a call, or a test and a move for each size.
struct ShortCommand {
  char text[16] = {};
  std::uint8_t length = 0;

  constexpr ShortCommand() = default;
  constexpr explicit ShortCommand(std::string_view command) : length(static_cast<std::uint8_t>(command.size()))
  {
    for (std::size_t i = 0; i < command.size() && i < sizeof text; ++i)
      text[i] = command[i];
  }
  char* Put(char* at) const
  {
    std::memcpy(at, text, sizeof text);
    return at + length;
  }
};

// Projects the primitives with the view's projection (a plan view without one), scales them to
// plotter units (40 a millimetre) from the projected corner P1 and writes them as HPGL/2 commands,
// joining segments that continue each other into one pen-down run. Faces and points give nothing.
// Elements draw into it as into the view's drawing (the working plane is that drawing's; none
// without one). Writes the header when made and ";" when destroyed.
class ProcExportHPGL2 : public ProcDessin {
public:
  ProcExportHPGL2(TKuvFile* file, XPoint2 p1, XPoint2 p2, Projection* projection, HPGL2Settings const& settings,
                  TDessin* drawing = nullptr);
  // Writes the trailer unless Finish did.
  ~ProcExportHPGL2() override;
  ProcExportHPGL2(const ProcExportHPGL2&) = delete;
  ProcExportHPGL2& operator=(const ProcExportHPGL2&) = delete;

  // The export's choice of elements: top-level, displayable, not attached meshes (killed elements
  // and parts of other elements are not plotted).
  std::int32_t ActionOnElem(ElemBase* e) override;
  void ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override;
  std::int32_t ActionPnt(XPoint3 const&) override { return 0; }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  // Paths are plotted as their segments.
  std::int32_t ActionPathStart() override { return 0; }
  std::int32_t ActionPathMoveTo(XPoint3 const& p) override { return ProcAction::ActionPathMoveTo(p); }
  std::int32_t ActionPathLineTo(XPoint3 const& p) override { return ProcAction::ActionPathLineTo(p); }
  std::int32_t ActionPathEnd() override { return 0; }
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                         double paragraphWidth, const char* text) override;

  // The plotter point of a model point: projected, from P1, times the scale, rounded.
  XPoint2 GetCoordPapier(XPoint3 const& p) const;
  // Plotter units per model unit.
  double GetK() const { return fK; }
  // Writes the input window of a placed symbol's box, or the full window again.
  void WriteWindow(XPoint3 const& min, XPoint3 const& max);
  void WriteFullWindow();
  // Whether segments and labels are cut by the drawing's clip as the view cuts them (off when made).
  void SetViewClip(bool on)
  {
    fViewClip = on;
    fPlainPlan = fProjection == nullptr && !(fViewClip && fDessin != nullptr);
  }
  // Writes the trailer once.
  void Finish();
  // Writes what is pending; the OR of the codes of every write so far.
  std::int16_t GetError() { return fLine.Flush(); }

private:
  // A point in whole plotter units within the plotter's range. Eight bytes, it is passed and kept in
  // one register: as two 64-bit halves the optimiser moves it through memory in pieces of different
  // sizes, which the processor cannot forward from store to load.
  struct PlotterPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // In one comparison: the defaulted one tests x and y apart, two branches on every segment's path.
    bool operator==(PlotterPoint const& p) const
    {
      return std::bit_cast<std::uint64_t>(*this) == std::bit_cast<std::uint64_t>(p);
    }
  };

  // A point's x and y in one register, scaled and rounded together by the same instructions: taken
  // apart, the two take twice the instructions, and putting the plotter point together takes more.
  using Pair = double __attribute__((vector_size(16)));

  // The view's projection of a model point, in model units.
  XPoint2 Projected(XPoint3 const& p) const;
  // A projected point in plotter units from P1, before rounding.
  XPoint2 Scaled(XPoint2 const& q) const { return {(q.x - fP1.x) * fK, (q.y - fP1.y) * fK}; }
  Pair Scaled(Pair q) const { return (q - fP1Pair) * fKPair; }
  // The plotter point of a projected point.
  XPoint2 OnPaper(XPoint2 const& q) const
  {
    const XPoint2 v = Scaled(q);
    return {std::rint(v.x), std::rint(v.y)};
  }
  // Scaled of the projection of the end of a segment: the start of a segment is most often the end
  // of the one before (arcs, outlines), whose projection is then taken again.
  Pair SegmentEnd(XPoint3 const& p);
  // Plots the segment a-b, cut as the view cuts it.
  void Segment(XPoint3 const& a, XPoint3 const& b);
  // Segment, and PenMove, answering as ActionSeg: its common path has no other call, and its other
  // paths end with these.
  std::int32_t SegmentAnswer(XPoint3 const& a, XPoint3 const& b);
  std::int32_t PenMoveAnswer(PlotterPoint A, PlotterPoint B);
  // PenMoveAnswer of a segment with neither end where the pen stopped.
  std::int32_t PenMoveFromAnswer(PlotterPoint A, PlotterPoint B);
  // Whether the segment A-B has an end where the pen stopped; `to` is then its other end.
  bool Continues(PlotterPoint A, PlotterPoint B, PlotterPoint& to) const
  {
    to = A == fJoin ? B : A;
    return A == fJoin || B == fJoin;
  }
  // Segment of a view whose clip cuts what is plotted.
  void ClippedSegment(XPoint3 const& a, XPoint3 const& b);
  // Plots the segment between two scaled points, rounded to plotter units and cut to the plotter's
  // range.
  void PaperSegment(Pair A, Pair B);
  // PaperSegment of a segment with an end that does not round into the plotter's range.
  void OffPaperSegment(Pair A, Pair B);
  // Plots the segment between two plotter points: joined to the run before it when it continues it.
  void PenMove(PlotterPoint A, PlotterPoint B);
  // PenMove writing at `at`, where kPenMoveRoom bytes are free; where it stopped. The chords of an arc
  // are written together with one request for room.
  char* PenMoveAt(char* at, PlotterPoint A, PlotterPoint B);
  // PenMoveAt of a segment with neither end where the pen stopped.
  char* PenMoveFrom(char* at, PlotterPoint A, PlotterPoint B);
  // The ends of a segment with neither end where the pen stopped in the order it is drawn: from the
  // one nearer the pen's stop.
  void Ordered(PlotterPoint A, PlotterPoint B, PlotterPoint& start, PlotterPoint& end) const;
  // ActionPlume of a colour not among the recent ones or of a width with a long command.
  void PlumeElsewhere(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour);
  // Writes the commands of what changed of pen, width and line type; with kShortWidths, for a width
  // whose command is short when it changed.
  template <bool kShortWidths>
  char* PutPen(char* at, std::int32_t pen, std::uint32_t width, std::uint32_t lineType);
  // Writes a plotter coordinate, or a point as "x,y".
  char* PutCoordinate(char* at, std::int32_t coordinate);
  struct CoordinateText;
  // The entry of the cache of coordinate texts a coordinate would be in, and its text written.
  CoordinateText& CoordinateEntry(std::int32_t coordinate);
  static char* PutKnown(char* at, CoordinateText const& entry);
  char* PutPoint(char* at, PlotterPoint p);
  // Makes the entry hold the text of the coordinate.
  static void LearnCoordinate(CoordinateText& entry, std::int32_t coordinate);
  // Plots the chords of the arc through the three points straight from its circle, when the view
  // neither projects it otherwise than from above nor cuts it; false when it has written nothing, for
  // ArcPoints to give the chords: the arc is fitted there through a chain of plane intersections,
  // normalisations and arc tangents that takes several times the walk's cost of the whole element.
  bool PlotArcChords(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle);
  struct ArcShape;
  // Makes the entry hold what PlotArcChords takes from the arc's two chords, key holding the one
  // from start to middle and then the one from middle to end.
  void LearnArcShape(ArcShape& shape, double const (&key)[6]);
  // Makes the label lines the size and direction lines of a label whose projected height runs dx, dy
  // (none when that gives it no size). Asked only when the height changes: the labels of a drawing
  // mostly share their style and direction, and the length takes a hypot and each direction a
  // division and a rounding.
  void LearnSizeAndDirection(double dx, double dy);

  ExportLine fLine;
  Projection* fProjection;
  XPoint2 fP1;
  XPoint2 fP2;
  double fK;
  // P1 and the scale in pairs.
  Pair fP1Pair;
  Pair fKPair;
  double fPenWidths[5];
  // Where the pen stopped: a segment with an end there goes on from the run before it, and the
  // nearer end of any other is chosen from it. Before the pen moves it holds a point no plotter
  // point equals, so one comparison tells a continued run.
  static constexpr PlotterPoint kNotMoved{INT32_MIN, INT32_MIN};
  PlotterPoint fJoin = kNotMoved;
  std::int32_t fPen = -1;
  // The pen of the nearest table entry of each colour met so far.
  std::unordered_map<std::uint32_t, std::int32_t> fPens;
  // The pens of recently asked colours, by a hash of the colour; a colour of -1 marks an empty entry.
  struct RecentPen {
    std::int64_t colour = -1;
    std::int32_t pen = 0;
  };
  static constexpr int kRecentPenBits = 4;
  std::array<RecentPen, 1 << kRecentPenBits> fRecentPens;
  // The pen width commands of the five widths, and those that are short enough as short commands
  // (none when their length is 0).
  std::array<std::string, 5> fWidthCommands;
  std::array<ShortCommand, 5> fShortWidthCommands;
  std::int64_t fWidth = -1;
  std::int64_t fLineType = -1;
  bool fFinished = false;
  bool fViewClip = false;
  // Neither projected nor cut by the view: a segment is plotted from its model x and y.
  bool fPlainPlan = false;
  // The view shows model x and y, turned and shifted at most: a plotter point is then as far from
  // another as their model points are, times fK.
  bool fSeenFromAbove = false;
  // The points of the arc or circle being plotted, kept for the next one.
  std::vector<XPoint3> fPoints;
  // The plotter points of PlotArcChords' arc: less than a turn in steps of about ten degrees.
  std::array<PlotterPoint, 38> fChord;
  // What PlotArcChords works out from an arc's two chords alone, whatever its place: the arcs of a
  // drawing mostly repeat a few shapes (the swings of one door type, the corners of one fitting),
  // and the chords of one shape at places of the same magnitude have the same bits. Working it out
  // takes most of an arc's set-up: the circle's centre from the middle point, its normal, the sweep's
  // arc tangent, the step's cosine and sine.
  struct ArcShape {
    // The chords a and b, bit for bit; all zero in an empty entry, whose chords give no circle.
    double key[6] = {};
    // The centre from the middle point, 1 / the sine of the angle between the chords, the sweep in
    // steps of ten degrees and the step's count, cosine and sine.
    XVecteur3 offset;
    double condition = 0.0;
    double sweepInSteps = 0.0;
    double turnCos = 1.0;
    double turnSin = 0.0;
    // The radius, and the arc's first point from the centre and the one a quarter turn on, towards
    // the other end: they follow from the chords alone, wherever the arc stands.
    double radius = 0.0;
    XVecteur3 first;
    XVecteur3 quarter;
    std::int32_t steps = 0;
    // Whether the arc may be plotted from its circle (its points are not nearly aligned, its normal
    // lies off the bounds of ArcPoints' axes and its radius is not 0).
    bool plotted = false;
    // Without a projection: each chord point's x and y from the centre, in plotter units. A point
    // then takes one addition to the centre's, where turning to it takes eight operations and
    // scaling it two more.
    std::vector<Pair> chords;

    // Turns the cosine and sine of a chord point's angle on to the next point's.
    void TurnOneStep(double& c, double& s) const
    {
      const double next = c * turnCos - s * turnSin;
      s = s * turnCos + c * turnSin;
      c = next;
    }
  };
  static constexpr int kArcShapeBits = 8;
  std::vector<ArcShape> fArcShapes = std::vector<ArcShape>(1 << kArcShapeBits);
  // The model point last given to SegmentEnd and its scaled point.
  XPoint3 fLastModel;
  Pair fLastScaled = {};
  bool fLastKnown = false;
  // The text of recently written coordinates, by a hash of their value: the ends of a drawing repeat
  // (walls share corners and lie on common lines), and copying a text takes a fraction of making it.
  struct CoordinateText {
    char text[11];
    std::uint8_t length = 0;
    // No plotter coordinate lies this far out: the entry is empty.
    std::int32_t value = INT32_MIN;
  };
  static_assert(sizeof(CoordinateText) == 16);
  // The table is direct-mapped, so two coordinates of one hash, used in turn (the x and y of a run's
  // corners), miss each time: the fifteen hundred distinct coordinates of a plan of ten thousand
  // elements had their texts made nearly five thousand times in four thousand entries, two thousand
  // times in eight thousand. Kept off the stack the visitor lives on.
  static constexpr int kCoordinateBits = 13;
  std::vector<CoordinateText> fCoordinates = std::vector<CoordinateText>(1 << kCoordinateBits);
  // The projected height of the last label and its size and direction lines. Lines of kLabelCopy
  // bytes or fewer are copied in one move of that size, which the array holds whatever their length.
  static constexpr std::size_t kLabelCopy = 48;
  double fLabelKey[2] = {};
  bool fLabelKnown = false;
  std::size_t fLabelLength = 0;
  char fLabelLines[2 * (2 + 2 * kFixedRoom + 2)] = {};
  static_assert(sizeof fLabelLines >= kLabelCopy);
};

// Plots what the drawing shows (the database seen through the projection without a drawing): the
// header, then the lines of the hidden-line run's result the drawing shows, or every element the
// visitor accepts drawn as on screen (a placed 2-D symbol inside the input window of its box), then
// the trailer. The OR of the write codes.
std::int16_t WriteHPGL2(BaseDD& base, TKuvFile* file, Projection* projection, HPGL2Settings const& settings,
                        TDessin* drawing = nullptr);
