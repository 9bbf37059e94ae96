// The product's wall blocks with two windows each, at the program's unit, hidden by OpenCASCADE (boxes
// minus hole boxes), exact and polygonal, timed beside our engine on the same walls: the exact removal
// against a perspective run from the same eye, the polygonal one (which knows no perspective) against a
// parallel run along the same direction, its meshing reported beside it. The counters give the times
// and their ratios to ours, each the mean of the iterations.
#include "HiddenlineBlocs.h"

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
#include <gp_Trsf.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

int Aretes(TopoDS_Shape const& shape)
{
  int n = 0;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
    ++n;
  return n;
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
  blocs::SceneComparee scene(n);
  XPoint3 const centre = scene.Centre();
  TopoDS_Compound const grille = Grille(n);
  HLRAlgo_Projector const projector = Projecteur(centre, true);
  HLRAlgo_Projector const parallel = Projecteur(centre, false);
  // Sums of: our perspective run, our parallel run, the exact removal, the polygonal removal and
  // extraction; the meshing is done once, by the first iteration, and kept.
  double sums[4] = {};
  double meshS = 0;
  int polyEdges = 0;
  int exactEdges = 0;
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
    exactEdges = Aretes(exactShapes.VCompound()) + Aretes(exactShapes.OutLineVCompound());
    double const exactS = Secondes(t);

    t = Horloge::now();
    BRepMesh_IncrementalMesh mesh(grille, 1.0);
    meshS = std::max(meshS, Secondes(t));
    t = Horloge::now();
    Handle(HLRBRep_PolyAlgo) poly = new HLRBRep_PolyAlgo();
    poly->Load(grille);
    poly->Projector(parallel);
    poly->Update();
    double const hideS = Secondes(t);
    t = Horloge::now();
    HLRBRep_PolyHLRToShape polyShapes;
    polyShapes.Update(poly);
    polyEdges = Aretes(polyShapes.VCompound()) + Aretes(polyShapes.OutLineVCompound());
    double const extractS = Secondes(t);
    double const times[4] = {kuv, kuvParallel, exactS, hideS + extractS};
    for (int i = 0; i < 4; ++i)
      sums[i] += times[i];
  }
  double const k = 1.0 / double(state.iterations());
  double const kuv = sums[0] * k, kuvParallel = sums[1] * k, exactS = sums[2] * k, polyView = sums[3] * k;
  scene.Compteurs(state, sums[0], sums[1]);
  state.counters["kuv_first_view_s"] = scene.premier;
  state.counters["exact_s"] = exactS;
  state.counters["poly_mesh_s"] = meshS;
  state.counters["poly_hide_extract_s"] = polyView;
  state.counters["exact_over_kuv_perspective"] = exactS / kuv;
  state.counters["poly_over_kuv_parallel"] = polyView / kuvParallel;
  state.counters["poly_and_mesh_over_kuv_parallel"] = (polyView + meshS) / kuvParallel;
  state.counters["exact_edges"] = exactEdges;
  state.counters["poly_edges"] = polyEdges;
}
BENCHMARK(BM_OcctAgainstTheEngine)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
