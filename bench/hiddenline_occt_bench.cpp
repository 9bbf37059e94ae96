// The product's wall blocks with two windows each, at the program's unit, hidden by OpenCASCADE (boxes
// minus hole boxes), exact and polygonal, timed beside our engine on the same walls, both making edges
// only: the exact removal against a perspective run from the same eye, the polygonal one (which knows
// no perspective) against a parallel run along the same direction, its meshing reported beside it.
// Both sides' visible lines are drawn into one small bitmap and must cover each other; the counters
// give each side's minimum, median and maximum and the ratios of the medians.
#include "HiddenlineBlocs.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Under AddressSanitizer OpenCASCADE's exact removal of the 1 000 walls stops inside the library:
// from about 1 000 walls with openings in perspective, its table of rejected edge pairs reads past
// a block of its own (valgrind shows the same reads in an unsanitized build, where they go unseen).
// The same walls in a parallel view, or without openings, run; the shapes are plain valid solids.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSousAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSousAsan = true;
#else
constexpr bool kSousAsan = false;
#endif
#else
constexpr bool kSousAsan = false;
#endif

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::time_point from)
{
  return std::chrono::duration<double>(Horloge::now() - from).count();
}

// One wall at the origin: the box minus its two window boxes, in model units.
TopoDS_Shape MurOcct()
{
  double const kM = blocs::gMetre;
  TopoDS_Shape wall = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10 * kM, 0.2 * kM, 3 * kM).Shape();
  for (double start : {2.0, 6.5}) {
    // The hole boxes pass through the wall so that the cut leaves no skin.
    TopoDS_Shape hole =
        BRepPrimAPI_MakeBox(gp_Pnt(start * kM, -0.1 * kM, 0.9 * kM), 1.2 * kM, 0.4 * kM, 1.4 * kM).Shape();
    wall = BRepAlgoAPI_Cut(wall, hole).Shape();
  }
  return wall;
}

// The n walls of the grid, each with geometry of its own.
TopoDS_Compound Grille(int n)
{
  TopoDS_Shape const wall = MurOcct();
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  for (int i = 0; i < n; ++i) {
    XPoint3 const o = blocs::OrigineGrille(i, n);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(o.x, o.y, o.z));
    builder.Add(all, BRepBuilderAPI_Transform(wall, move, Standard_True).Shape());
  }
  return all;
}

// OpenCASCADE's view of the centre from the eye: in perspective, or parallel along the same line.
HLRAlgo_Projector Projecteur(XPoint3 const& centre, bool perspective)
{
  XPoint3 const eye = blocs::Oeil(centre);
  gp_Vec const back(eye.x - centre.x, eye.y - centre.y, eye.z - centre.z);
  gp_Dir const z(back);
  gp_Dir const x(gp_Vec(0, 0, 1).Crossed(gp_Vec(z)));
  gp_Ax2 const frame(gp_Pnt(centre.x, centre.y, centre.z), z, x);
  return perspective ? HLRAlgo_Projector(frame, back.Magnitude()) : HLRAlgo_Projector(frame);
}

// A visible line in the projection plane.
using Trait = std::array<double, 4>;

// The visible edges of an OpenCASCADE result (drawn in the projector's plane), a straight edge as
// one line, a curved one as a polyline.
void Traits(TopoDS_Shape const& shape, std::vector<Trait>& lines)
{
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve const curve(TopoDS::Edge(e.Current()));
    int const steps = curve.GetType() == GeomAbs_Line ? 1 : 16;
    double const t0 = curve.FirstParameter();
    double const dt = (curve.LastParameter() - t0) / steps;
    gp_Pnt a = curve.Value(t0);
    for (int i = 1; i <= steps; ++i) {
      gp_Pnt const b = curve.Value(t0 + i * dt);
      lines.push_back({a.X(), a.Y(), b.X(), b.Y()});
      a = b;
    }
  }
}

// Our engine's visible stretches brought into the same plane by the same projector.
std::vector<Trait> Traits(std::vector<std::array<XPoint3, 2>> const& stretches, HLRAlgo_Projector const& projector)
{
  std::vector<Trait> lines;
  for (auto const& s : stretches) {
    gp_Pnt2d a;
    gp_Pnt2d b;
    projector.Project(gp_Pnt(s[0].x, s[0].y, s[0].z), a);
    projector.Project(gp_Pnt(s[1].x, s[1].y, s[1].z), b);
    lines.push_back({a.X(), a.Y(), b.X(), b.Y()});
  }
  return lines;
}

// How much of each picture the other covers: both line sets drawn into one bitmap of kCote pixels
// a side over their common extent, a drawn pixel of one counting as covered when the other has a
// pixel within one. A line that one side shows and the other hides, or draws elsewhere, leaves its
// pixels uncovered.
struct Couverture {
  double kuvParOcct = 0;
  double occtParKuv = 0;
};

Couverture Compare(std::vector<Trait> const& kuv, std::vector<Trait> const& occt)
{
  constexpr int kCote = 1000;
  double lo[2] = {1e300, 1e300};
  double hi[2] = {-1e300, -1e300};
  for (auto const* lines : {&kuv, &occt})
    for (Trait const& t : *lines)
      for (int k = 0; k < 4; ++k) {
        lo[k % 2] = std::min(lo[k % 2], t[k]);
        hi[k % 2] = std::max(hi[k % 2], t[k]);
      }
  double const scale = (kCote - 1) / std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-9});
  auto dessine = [&](std::vector<Trait> const& lines) {
    std::vector<std::uint8_t> bitmap(kCote * kCote, 0);
    for (Trait const& t : lines) {
      double const x0 = (t[0] - lo[0]) * scale, y0 = (t[1] - lo[1]) * scale;
      double const x1 = (t[2] - lo[0]) * scale, y1 = (t[3] - lo[1]) * scale;
      int const steps = 1 + static_cast<int>(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
      for (int i = 0; i <= steps; ++i) {
        double const f = double(i) / steps;
        int const x = static_cast<int>(std::lround(x0 + f * (x1 - x0)));
        int const y = static_cast<int>(std::lround(y0 + f * (y1 - y0)));
        bitmap[y * kCote + x] = 1;
      }
    }
    return bitmap;
  };
  std::vector<std::uint8_t> const a = dessine(kuv);
  std::vector<std::uint8_t> const b = dessine(occt);
  auto couvre = [&](std::vector<std::uint8_t> const& drawn, std::vector<std::uint8_t> const& other) {
    int total = 0;
    int covered = 0;
    for (int y = 0; y < kCote; ++y)
      for (int x = 0; x < kCote; ++x) {
        if (!drawn[y * kCote + x])
          continue;
        ++total;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            int const u = x + dx, v = y + dy;
            near = u >= 0 && v >= 0 && u < kCote && v < kCote && other[v * kCote + u];
          }
        covered += near ? 1 : 0;
      }
    return total > 0 ? double(covered) / total : 0.0;
  };
  return {couvre(a, b), couvre(b, a)};
}

// The share of either picture the other must cover: what a few pixels of rounding along a line's
// ends leave over, far below one wall's lines in the 1 000-wall picture.
constexpr double kCouvertureMin = 0.99;

// Minimum, median and maximum of a series, as counters named after `name`; answers the median.
double Etendue(benchmark::State& state, std::string const& name, std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  state.counters[name + "_min"] = v.front();
  state.counters[name + "_median"] = v[v.size() / 2];
  state.counters[name + "_max"] = v.back();
  return v[v.size() / 2];
}

void BM_OcctAgainstTheEngine(benchmark::State& state)
{
  int const n = static_cast<int>(state.range(0));
  if (kSousAsan && n >= 1000) {
    state.SkipWithError("skipped under AddressSanitizer: OpenCASCADE's exact hidden-line removal reads "
                        "past its own rejection table on this many walls; run a release build");
    for (auto _ : state) {
    }
    return;
  }
  blocs::SceneComparee scene(n, false);
  std::vector<std::array<XPoint3, 2>> kuvPerspectiveLines;
  std::vector<std::array<XPoint3, 2>> kuvParallelLines;
  scene.dessinPerspective.traits = &kuvPerspectiveLines;
  scene.dessinParallele.traits = &kuvParallelLines;
  XPoint3 const centre = scene.Centre();
  TopoDS_Compound const grille = Grille(n);
  HLRAlgo_Projector const projector = Projecteur(centre, true);
  HLRAlgo_Projector const parallel = Projecteur(centre, false);
  // Our perspective run, our parallel run, the exact removal, the polygonal removal and extraction;
  // the meshing is done by the first iteration and kept.
  std::vector<double> times[4];
  double meshS = 0;
  std::vector<Trait> exactLines;
  std::vector<Trait> polyLines;
  for (auto _ : state) {
    double kuv = 0;
    double kuvParallel = 0;
    if (!scene.Runs(&kuv, &kuvParallel))
      state.SkipWithError("the engine's run did not complete");

    auto t = Horloge::now();
    Handle(HLRBRep_Algo) exact = new HLRBRep_Algo();
    exact->Add(grille);
    exact->Projector(projector);
    exact->Update();
    exact->Hide();
    HLRBRep_HLRToShape exactShapes(exact);
    TopoDS_Shape const exactVisible = exactShapes.VCompound();
    TopoDS_Shape const exactOutline = exactShapes.OutLineVCompound();
    double const exactS = Secondes(t);

    t = Horloge::now();
    BRepMesh_IncrementalMesh mesh(grille, 1.0);
    meshS = std::max(meshS, Secondes(t));
    t = Horloge::now();
    Handle(HLRBRep_PolyAlgo) poly = new HLRBRep_PolyAlgo();
    poly->Load(grille);
    poly->Projector(parallel);
    poly->Update();
    HLRBRep_PolyHLRToShape polyShapes;
    polyShapes.Update(poly);
    TopoDS_Shape const polyVisible = polyShapes.VCompound();
    TopoDS_Shape const polyOutline = polyShapes.OutLineVCompound();
    double const polyS = Secondes(t);

    double const each[4] = {kuv, kuvParallel, exactS, polyS};
    for (int i = 0; i < 4; ++i)
      times[i].push_back(each[i]);
    exactLines.clear();
    Traits(exactVisible, exactLines);
    Traits(exactOutline, exactLines);
    polyLines.clear();
    Traits(polyVisible, polyLines);
    Traits(polyOutline, polyLines);
  }
  double const kuv = Etendue(state, "kuv_perspective_s", times[0]);
  double const kuvParallel = Etendue(state, "kuv_parallel_s", times[1]);
  double const exactS = Etendue(state, "exact_s", times[2]);
  double const polyS = Etendue(state, "poly_hide_extract_s", times[3]);
  blocs::CompteursDessin(state, "kuv_perspective", scene.dessinPerspective);
  blocs::CompteursDessin(state, "kuv_parallel", scene.dessinParallele);
  state.counters["kuv_first_view_s"] = scene.premier;
  state.counters["poly_mesh_s"] = meshS;
  state.counters["exact_over_kuv_perspective"] = exactS / kuv;
  state.counters["poly_over_kuv_parallel"] = polyS / kuvParallel;
  state.counters["poly_and_mesh_over_kuv_parallel"] = (polyS + meshS) / kuvParallel;
  state.counters["exact_lines"] = double(exactLines.size());
  state.counters["poly_lines"] = double(polyLines.size());

  Couverture const exactPicture = Compare(Traits(kuvPerspectiveLines, projector), exactLines);
  Couverture const polyPicture = Compare(Traits(kuvParallelLines, parallel), polyLines);
  state.counters["perspective_kuv_covered"] = exactPicture.kuvParOcct;
  state.counters["perspective_occt_covered"] = exactPicture.occtParKuv;
  state.counters["parallel_kuv_covered"] = polyPicture.kuvParOcct;
  state.counters["parallel_occt_covered"] = polyPicture.occtParKuv;
  for (double c : {exactPicture.kuvParOcct, exactPicture.occtParKuv, polyPicture.kuvParOcct, polyPicture.occtParKuv})
    if (c < kCouvertureMin)
      state.SkipWithError("our engine and OpenCASCADE draw different visible lines");
}
BENCHMARK(BM_OcctAgainstTheEngine)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
