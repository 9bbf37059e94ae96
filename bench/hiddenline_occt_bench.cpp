// The wall grid of the run benchmark hidden by OpenCASCADE (boxes minus hole boxes), exact and
// polygonal, timed beside one run of our engine on the same walls and eye; the counters give the
// times and their ratios to ours.
#include "HiddenlineWalls.h"

#include "hiddenline/core/InitPers.h"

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

#include <chrono>

namespace {

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::time_point from)
{
  return std::chrono::duration<double>(Horloge::now() - from).count();
}

// One wall at the origin: the box minus its two window boxes, in model units.
TopoDS_Shape MurOcct()
{
  double const kM = murs::kM;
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
    XPoint3 const o = murs::Origine(i, n);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(o.x, o.y, o.z));
    builder.Add(all, BRepBuilderAPI_Transform(wall, move, Standard_True).Shape());
  }
  return all;
}

// The eye of the run benchmark looking at the grid's centre.
HLRAlgo_Projector Projecteur(int n)
{
  XPoint3 const centre = murs::Centre(n);
  XPoint3 const eye = murs::Oeil(centre);
  gp_Vec const back(eye.x - centre.x, eye.y - centre.y, eye.z - centre.z);
  gp_Dir const z(back);
  gp_Dir const x(gp_Vec(0, 0, 1).Crossed(gp_Vec(z)));
  return HLRAlgo_Projector(gp_Ax2(gp_Pnt(centre.x, centre.y, centre.z), z, x), back.Magnitude());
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
  InitPers();
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    XPoint3 centre;
    murs::Scene(base, n, centre);
    TopoDS_Compound const grille = Grille(n);
    HLRAlgo_Projector const projector = Projecteur(n);
    // OpenCASCADE's polygonal view is timed on a shape already meshed; ours likewise as a second view
    // of a loaded model, the first one (which touches the run's memory for the first time) reported
    // beside it.
    murs::Temps const first = murs::Run(base, centre);
    double const kuvCold = first.feed + first.visibility;
    for (auto _ : state) {
      murs::Temps const ours = murs::Run(base, centre);
      if (!ours.ok)
        state.SkipWithError("the engine's run did not complete");
      double const kuv = ours.feed + ours.visibility;

      auto t = Horloge::now();
      Handle(HLRBRep_Algo) exact = new HLRBRep_Algo();
      exact->Add(grille);
      exact->Projector(projector);
      exact->Update();
      exact->Hide();
      HLRBRep_HLRToShape exactShapes(exact);
      int const exactEdges = Aretes(exactShapes.VCompound()) + Aretes(exactShapes.OutLineVCompound());
      double const exactS = Secondes(t);

      t = Horloge::now();
      BRepMesh_IncrementalMesh mesh(grille, 1.0);
      double const meshS = Secondes(t);
      t = Horloge::now();
      Handle(HLRBRep_PolyAlgo) poly = new HLRBRep_PolyAlgo();
      poly->Load(grille);
      poly->Projector(projector);
      poly->Update();
      double const hideS = Secondes(t);
      t = Horloge::now();
      HLRBRep_PolyHLRToShape polyShapes;
      polyShapes.Update(poly);
      int const polyEdges = Aretes(polyShapes.VCompound()) + Aretes(polyShapes.OutLineVCompound());
      double const extractS = Secondes(t);

      state.counters["kuv_s"] = kuv;
      state.counters["kuv_first_view_s"] = kuvCold;
      state.counters["poly_view_over_kuv_first_view"] = (hideS + extractS) / kuvCold;
      state.counters["exact_s"] = exactS;
      state.counters["poly_mesh_s"] = meshS;
      state.counters["poly_hide_s"] = hideS;
      state.counters["poly_extract_s"] = extractS;
      state.counters["exact_over_kuv"] = exactS / kuv;
      state.counters["poly_view_over_kuv"] = (hideS + extractS) / kuv;
      state.counters["exact_edges"] = exactEdges;
      state.counters["poly_edges"] = polyEdges;
    }
  }
  DeleteBufPers();
}
BENCHMARK(BM_OcctAgainstTheEngine)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
