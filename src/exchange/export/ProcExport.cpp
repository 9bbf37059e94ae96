// The VRML 2.0 writer: the fixed header and background, the shapes of the top-level elements
// inside one transform that stands the model's z axis up, and the closing brackets.
#include "exchange/export/ProcExport.h"

#include "exchange/export/ExportWriters.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "drawing/ShadedColour.h"
#include "drawing/TDessinDevice.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "foundation/Fontes.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Model units (1/100 mm) in a metre.
constexpr double kUnitesParMetre = 100000.0;

bool IsFinite(XPoint3 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The cosine and sine of an angle of a circle.
struct Turn {
  double c = 1.0;
  double s = 0.0;
};

XPoint3 OnCircle(XPoint3 const& O, XVecteur3 const& U, XVecteur3 const& V, Turn t)
{
  return {O.x + t.c * U.x + t.s * V.x, O.y + t.c * U.y + t.s * V.y, O.z + t.c * U.z + t.s * V.z};
}

Turn TurnOf(double a)
{
  return {std::cos(a), std::sin(a)};
}

// The turns of an arc's points, a1 + k step for k from 0 to n, kept for the arcs after it. The arcs
// of a drawing mostly share their angles (door swings turn by quarters, a symbol placed again keeps
// its arcs), and a sine and a cosine a point take about a third of an arc's time. Each arc's own
// angles are looked up by their bits, so the points are the ones computed afresh.
class ArcTurns {
public:
  // The turns of the arc, valid until the next call.
  const Turn* Get(double a1, double step, std::uint32_t n)
  {
    std::uint64_t bits[2];
    std::memcpy(&bits[0], &a1, sizeof a1);
    std::memcpy(&bits[1], &step, sizeof step);
    const std::uint64_t key = (bits[0] ^ (bits[1] * 0x9E3779B97F4A7C15u) ^ n) * 0xD6E8FEB86659FD93u;
    Entry& e = fEntries[key >> (64 - kBits)];
    if (e.turns.empty() || e.n != n || std::memcmp(e.bits, bits, sizeof bits) != 0) {
      e.turns.resize(n + 1);
      for (std::uint32_t k = 0; k <= n; ++k)
        e.turns[k] = TurnOf(a1 + k * step);
      std::memcpy(e.bits, bits, sizeof bits);
      e.n = n;
    }
    return e.turns.data();
  }

private:
  struct Entry {
    std::uint64_t bits[2] = {};
    std::uint32_t n = 0;
    std::vector<Turn> turns;
  };
  static constexpr int kBits = 6;
  std::array<Entry, 1 << kBits> fEntries;
};

// An arc spans at most two turns, 72 steps of ten degrees; a longer list is not kept.
constexpr std::uint32_t kMostKeptSteps = 72;

// Where the points of an arc lie: its first angle, its step and count of steps, its centre and
// in-plane axes as long as its radius.
struct ArcFrame {
  double a1 = 0.0;
  double step = 0.0;
  std::uint32_t n = 0;
  XPoint3 O;
  XVecteur3 U, V;
};

// The frame of the arc element through the three points; none when the points give no circle
// (aligned or equal points).
std::optional<ArcFrame> ArcParam(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, bool full)
{
  Cercle arc;
  arc.SetPDep(&start);
  arc.SetPFin(&end);
  arc.SetPInter(&middle);
  arc.SetFlag(Cercle::kCerclePlein, full);
  ArcFrame f;
  double a2 = 0.0;
  // The axes come out as long as the radius: a radius that is zero or not finite shows in them.
  arc.GetParam(f.a1, a2, f.step, f.n, f.O, f.U, f.V);
  if (std::isfinite(f.a1) && std::isfinite(f.step) && IsFinite(f.O) && IsFinite(XPoint3(f.U.x, f.U.y, f.U.z)) &&
      IsFinite(XPoint3(f.V.x, f.V.y, f.V.z)) && f.U.Norme() > 0.0)
    return f;
  return std::nullopt;
}

// A shape's colour is the pen's as the view's shaded faces show it: elements drawn in black, as
// walls are by default, would be a black mass in a viewer, their openings lost in it. The colour
// is written at that share of its strength.
void AppendColour(std::string& text, std::uint32_t colour, double share)
{
  RGBColor rgb;
  AdaptRgbShaded(colour, &rgb);
  AppendFixed(text, share * rgb.red / 65535.0, 4);
  text += ' ';
  AppendFixed(text, share * rgb.green / 65535.0, 4);
  text += ' ';
  AppendFixed(text, share * rgb.blue / 65535.0, 4);
}

// The share of a face's colour that it gives off whatever the light. A viewer adds the light a face
// reflects to the colour it gives off: a face giving off its whole colour shows it flat whichever
// way it turns, so a wall and the reveals of its openings merge into one patch. A quarter keeps
// every face visible without a light, and lets the viewer's light shade faces by how they turn.
// Lines are not lit in a viewer: they give off their whole colour.
constexpr double kFaceGlow = 0.25;

void WritePoint(ExportLine& line, XPoint3 const& p)
{
  line.Fixed(p.x / kUnitesParMetre, 6)
      .Text(" ")
      .Fixed(p.y / kUnitesParMetre, 6)
      .Text(" ")
      .Fixed(p.z / kUnitesParMetre, 6);
}

}  // namespace

void ArcPoints(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, std::vector<XPoint3>& points)
{
  points.clear();
  const std::optional<ArcFrame> f = ArcParam(start, end, middle, false);
  if (!f) {
    // Aligned points are drawn as the two chords through them.
    points.assign({start, middle, end});
    return;
  }
  points.resize(f->n + 1);
  if (f->n <= kMostKeptSteps) {
    thread_local ArcTurns kept;
    const Turn* turns = kept.Get(f->a1, f->step, f->n);
    for (std::uint32_t k = 0; k <= f->n; ++k)
      points[k] = OnCircle(f->O, f->U, f->V, turns[k]);
  } else {
    for (std::uint32_t k = 0; k <= f->n; ++k)
      points[k] = OnCircle(f->O, f->U, f->V, TurnOf(f->a1 + k * f->step));
  }
}

void CirclePoints(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, std::vector<XPoint3>& points)
{
  points.clear();
  // Every circle turns by the same angles.
  static const auto kTurns = [] {
    std::array<Turn, 37> turns;
    for (int k = 0; k <= 36; ++k)
      turns[k] = TurnOf(k * Cercle::kPas);
    return turns;
  }();
  if (const std::optional<ArcFrame> f = ArcParam(p1, p2, p3, true))
    for (const Turn& t : kTurns)
      points.push_back(OnCircle(f->O, f->U, f->V, t));
}

ProcExport::ProcExport(BaseDD* base, TKuvFile* file) : fBase(base), fLine(file), fColour(ColorFromClut(0))
{
  fMode = 2;
}

void ProcExport::WriteRaw(const char* text)
{
  fLine.Text(text);
  fLine.Write();
}

std::int32_t ProcExport::ActionOnElem(ElemBase* e)
{
  return e->GetIDPere() == 0 && e->GetIDMere() == 0 && !e->Is(elemflag::kAttachedMesh) &&
         e->Is(elemflag::kDisplayable);
}

void ProcExport::ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t colour, std::uint32_t)
{
  if (colour != fColour)
    fApparenceAJour = {};
  fColour = colour;
}

void ProcExport::ShapeStart(Geometry geometry)
{
  const bool faces = geometry == Geometry::kFaces;
  std::string& apparence = fApparence[faces];
  if (!fApparenceAJour[faces]) {
    apparence = "Shape { appearance Appearance { material Material { diffuseColor ";
    AppendColour(apparence, fColour, 1.0);
    apparence += " emissiveColor ";
    AppendColour(apparence, fColour, faces ? kFaceGlow : 1.0);
    apparence += faces ? "}} geometry IndexedFaceSet" : "}} geometry IndexedLineSet";
    fApparenceAJour[faces] = true;
  }
  fLine.Text(apparence).Text(" {coord Coordinate { point [");
}

void ProcExport::PointList(std::initializer_list<XPoint3 const*> points)
{
  bool first = true;
  for (XPoint3 const* p : points) {
    if (!first)
      fLine.Text(",");
    WritePoint(fLine, *p);
    first = false;
  }
}

std::int32_t ProcExport::ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4)
{
  // A point that is not a number would be written as 0: the primitive is left out instead.
  if (!IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3) || !IsFinite(p4))
    return 0;
  ShapeStart(Geometry::kFaces);
  PointList({&p1, &p2, &p3, &p4});
  fLine.Text("]} solid FALSE coordIndex[0,1,2,3,-1,3,2,1,0,-1]}}\n");
  fLine.Write();
  return 0;
}

std::int32_t ProcExport::ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  if (!IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3))
    return 0;
  ShapeStart(Geometry::kFaces);
  PointList({&p1, &p2, &p3});
  fLine.Text("]} solid FALSE coordIndex[0,1,2,-1,2,1,0,-1]}}\n");
  fLine.Write();
  return 0;
}

std::int32_t ProcExport::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!IsFinite(a) || !IsFinite(b))
    return 0;
  ShapeStart(Geometry::kLines);
  PointList({&a, &b});
  fLine.Text("]} coordIndex[0,1,-1,1,0,-1]}}\n");
  fLine.Write();
  return 0;
}

void ProcExport::Polyline(std::vector<XPoint3> const& points, bool closing)
{
  ShapeStart(Geometry::kLines);
  for (XPoint3 const& p : points) {
    WritePoint(fLine, p);
    fLine.Text(",");
  }
  fLine.Text("]} coordIndex[");
  for (std::size_t k = 0; k < points.size(); ++k)
    fLine.Long(static_cast<std::int64_t>(k)).Text(",");
  fLine.Text(closing ? "0,-1]}}\n" : "-1]}}\n");
  fLine.Write();
}

std::int32_t ProcExport::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  ArcPoints(start, end, middle, fPoints);
  if (!fPoints.empty() && std::all_of(fPoints.begin(), fPoints.end(), IsFinite))
    Polyline(fPoints, false);
  return 0;
}

std::int32_t ProcExport::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  CirclePoints(p1, p2, p3, fPoints);
  if (!fPoints.empty() && std::all_of(fPoints.begin(), fPoints.end(), IsFinite))
    Polyline(fPoints, true);
  return 0;
}

std::int32_t ProcExport::ActionStyleTxt(StyleTexte& style)
{
  auto* styles = dynamic_cast<STxtListe*>(fBase != nullptr ? fBase->GetListeStyleTxt() : nullptr);
  fStyle = 0;
  if (styles == nullptr)
    return 0;
  char name[256] = {};
  style.GetName(name);
  for (std::uint32_t id = styles->GetNamedElementIndex(name, 1); id != 0 && fStyle == 0;
       id = styles->GetNamedElementIndex(name, id + 1)) {
    StyleTexte* found = styles->GetStyle(id);
    if (found != nullptr && (*found != style) == 0)
      fStyle = id;
  }
  styles->Unlock();
  return 0;
}

std::int16_t WriteVRMLFile(BaseDD& base, TKuvFile* file, TKuvDoc*)
{
  ProcExport visitor(&base, file);
  ExportLine line(file);
  line.Text("#VRML V2.0 utf8\nBackground{\nskyAngle[1.0 , 1.5707]skyColor[");
  const double sky[9] = {0.0, 0.0, 0.2, 4095 / 65535.0, 4095 / 65535.0, 1.0, 18431 / 65535.0, 18431 / 65535.0,
                         49151 / 65535.0};
  const double ground[9] = {0.25, 0.25, 0.0, 4095 / 65535.0, 32767 / 65535.0, 4095 / 65535.0, 2047 / 65535.0,
                            16383 / 65535.0, 2047 / 65535.0};
  const auto colours = [&](const double(&c)[9]) {
    for (int i = 0; i < 9; ++i)
      line.Text(i == 0 ? "" : i % 3 == 0 ? "," : " ").Fixed(c[i], 4);
  };
  colours(sky);
  line.Text("]\ngroundAngle[1.0 , 1.5707]groundColor[");
  colours(ground);
  line.Text("]\n}\nTransform { rotation 1 0 0 -1.57 children [\n");
  std::int16_t error = line.Flush();
  base.Do(visitor);
  error |= visitor.GetError();
  line.Text("]}");
  return static_cast<std::int16_t>(error | line.Flush());
}
