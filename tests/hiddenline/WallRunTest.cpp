// Real wall blocks with openings in a database, through whole perspective and parallel runs, checked
// against the ray cast on the same geometry (wall faces minus the holes, and the reveals).
#include "KbArretStand.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "VisibilityOracle.h"
#include "WallStand.h"

#include "database/ElementDoubles.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace elemtest;
using namespace wallstand;

namespace {

// Whether the point lies on no edge of the scene: inside the faces (the lines where the reveals cross
// a wall's faces exist only along the hole's outline) or in the air of a hole. What the engine leaves
// out there is no edge of the scene.
// The faces whose box, widened by two units, holds the point.
std::vector<oracle::Polygon const*> Near(oracle::Scene const& scene, XPoint3 const& p)
{
  std::vector<oracle::Polygon const*> near;
  for (oracle::Polygon const& f : scene.faces) {
    bool in = true;
    for (int axis = 0; axis < 3 && in; ++axis) {
      double lo = 1e300, hi = -1e300;
      for (XPoint3 const& q : f) {
        double const c = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
      double const c = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      in = c >= lo - 2 && c <= hi + 2;
    }
    if (in)
      near.push_back(&f);
  }
  return near;
}

bool InsideAFace(oracle::Scene const& scene, XPoint3 const& p)
{
  std::vector<oracle::Polygon const*> const near = Near(scene, p);
  auto covered = [&](oracle::V const& x, oracle::V const& n) {
    for (oracle::Polygon const* g : near) {
      oracle::Polygon const& f = *g;
      oracle::V const m = oracle::Normal(f);
      if (std::fabs(std::fabs(oracle::Dot(m, n)) - 1) > 1e-9L || std::fabs(oracle::Dot(m, x - oracle::Of(f[0]))) > 1e-6L)
        continue;
      bool inside = false;
      long double border = 0;
      oracle::InPolygon(f, x, inside, border);
      if (inside || border < 1e-6L)
        return true;
    }
    return false;
  };
  bool onAFace = false;
  for (oracle::Polygon const* g : near) {
    oracle::Polygon const& f = *g;
    oracle::V const n = oracle::Normal(f);
    if (std::fabs(oracle::Dot(n, oracle::Of(p) - oracle::Of(f[0]))) > 1e-6L)
      continue;
    bool inside = false;
    long double border = 0;
    oracle::InPolygon(f, oracle::Of(p), inside, border);
    if (!inside && border > 1e-6L)
      continue;
    onAFace = true;
    oracle::V const a = oracle::Cross(n, std::fabs(n.x) < 0.9L ? oracle::V{1, 0, 0} : oracle::V{0, 1, 0});
    oracle::V const u = a * (1.0L / oracle::Norm(a));
    oracle::V const v = oracle::Cross(n, u);
    bool all = true;
    for (int k = 0; k < 8 && all; ++k) {
      long double const t = k * 3.14159265358979L / 4;
      all = covered(oracle::Of(p) + u * (1.5L * std::cos(t)) + v * (1.5L * std::sin(t)), n);
    }
    if (all)
      return true;
  }
  return !onAFace;
}

// The sample and its neighbours along the segment lie on no edge: a segment crossing a real edge of
// the scene there need not show the crossing point, which the edge's own segment shows.
bool OffTheEdges(oracle::Scene const& scene, PersSeg const& s, std::int32_t pos)
{
  XPoint3 const p = s.GetPoint(pos);
  if (InsideAFace(scene, p))
    return true;
  XVecteur3 d = s.GetFin() - s.GetDebut();
  d.Normer(1.5);
  return InsideAFace(scene, p + d) && InsideAFace(scene, p - d);
}

// Whether another segment of the run shows the point: the outlines of the openings of one wall lie
// on common lines, each opening's stretch drawn by its own segment.
bool ShownElsewhere(std::vector<PersSeg*> const& segments, PersSeg const* self, XPoint3 const& p)
{
  for (PersSeg const* o : segments) {
    if (o == self)
      continue;
    XVecteur3 const d = o->GetFin() - o->GetDebut();
    double const len2 = d * d;
    if (len2 <= 0)
      continue;
    double const t = ((p - o->GetDebut()) * d) / len2;
    if (t <= 0 || t >= 1)
      continue;
    XPoint3 const q = o->GetDebut() + d * t;
    if ((p - q).Norme() > 0.01)
      continue;
    if (VisibleAt(o->GetCoupSeg(), static_cast<std::int32_t>(t * kPosE)))
      return true;
  }
  return false;
}

void CheckWalls(oracle::Scene const& scene, PVec3 const& eye, std::vector<PersSeg*> const& segments, oracle::Tally& tally)
{
  for (PersSeg* s : segments) {
    ASSERT_TRUE(WellFormed(s->GetCoupSeg()));
    oracle::SampleSegment(scene, eye, *s, tally, [&](std::int32_t pos, long double skin) {
      return ShownElsewhere(segments, s, s->GetPoint(pos)) || OffTheEdges(scene, *s, pos) ||
             InShortVisiblePiece(scene, eye, *s, pos, skin);
    });
  }
}

class WallRunTest : public WallFixture {
protected:
  // Runs the walls from every eye and compares every segment with the ray cast.
  // Samples left undecided are mostly the stretches of the hole outlines that lie inside a face:
  // with many openings on one line they are most of the samples.
  void Compare(std::vector<Wall> const& walls, std::vector<PVec3> const& eyes, long minHidden = 1,
               double maxSkipped = 0.25)
  {
    oracle::Scene scene;
    for (Wall const& w : walls)
      w.Faces(scene);
    oracle::Tally tally;
    for (PVec3 const& eye : eyes) {
      TestBase fresh;
      for (Wall const& w : walls)
        AddWall(fresh.base, w);
      UnCalcul run(eye);
      ASSERT_EQ(run.Go(fresh.base), 0);
      std::vector<PersSeg*> const segments = run.Segments();
      ASSERT_FALSE(segments.empty());
      CheckWalls(scene, eye, segments, tally);
    }
    std::printf("walls: %ld samples, %ld skipped, %ld hidden, %ld wrong\n", tally.sampled, tally.skipped,
                tally.hidden, tally.wrong);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_LT(double(tally.skipped) / double(tally.sampled), maxSkipped);
    EXPECT_GE(tally.hidden, minHidden);
  }
};

PVec3 Eye(double x, double y, double z)
{
  PVec3 w;
  w.Init(XPoint3(x, y, z));
  return w;
}

PVec3 Direction(double x, double y, double z)
{
  PVec3 w;
  w.Init(XVecteur3(x, y, z));
  return w;
}

std::vector<PVec3> Eyes()
{
  return {Eye(400, -900, 160), Eye(-300, -700, 500), Eye(1300, -600, -100), Eye(500, -2500, 180),
          Direction(0.3, -1, 0.4), Direction(-0.5, -1, -0.2)};
}

Wall Straight(std::vector<Opening> openings)
{
  return Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000, 20, 300, std::move(openings)};
}

}  // namespace

TEST_F(WallRunTest, AWallWithoutOpeningsHidesItsBackEdges)
{
  Compare({Straight({})}, Eyes());
}

TEST_F(WallRunTest, AWallWithOneWindowShowsWhatLiesBehindItThroughTheWindow)
{
  // A second wall behind the first is seen only through the window.
  Wall back = Straight({});
  back.o = XPoint3(-200, 300, 0);
  back.l = 1400;
  Compare({Straight({{300, 500, 90, 230}}), back}, Eyes());
}

TEST_F(WallRunTest, AWallWithAWindowAndADoorAndTheWallBehind)
{
  Wall back = Straight({{100, 250, 0, 210}});
  back.o = XPoint3(-200, 400, 0);
  back.l = 1400;
  Compare({Straight({{120, 320, 90, 230}, {600, 690, 0, 210}}), back}, Eyes());
}

TEST_F(WallRunTest, LAndTJunctions)
{
  Wall a = Straight({{200, 400, 90, 230}});
  Wall b{XPoint3(1000, 0, 0), XVecteur3(0, 1, 0), 600, 20, 300, {{250, 350, 0, 210}}};
  Wall c{XPoint3(500, 20, 0), XVecteur3(0, 1, 0), 400, 20, 300, {}};
  Compare({a, b, c}, {Eye(300, -900, 160), Eye(-400, -600, 600), Direction(0.6, -1, 0.5)});
}

TEST_F(WallRunTest, FortyOpeningsKeepEveryHole)
{
  Wall w = Straight({});
  w.l = 4100;
  for (int i = 0; i < 40; ++i)
    w.openings.push_back({20.0 + 100 * i, 80.0 + 100 * i, 90, 230});
  Wall back = Straight({});
  back.o = XPoint3(-200, 300, 0);
  back.l = 4500;
  Compare({w, back}, {Eye(2000, -1500, 160), Direction(0.2, -1, 0.1)}, 1, 0.9);
  EXPECT_EQ(NbAnomalies(382, "VolBloc"), 0);
}

TEST_F(WallRunTest, AnEyeInAnOpeningSeesThroughItsReveals)
{
  Wall back = Straight({});
  back.o = XPoint3(-200, 400, 0);
  back.l = 1400;
  Compare({Straight({{300, 500, 0, 230}}), back}, {Eye(400, 10, 150)}, 0);
}

TEST_F(WallRunTest, EstimatesFollowTheOpeningsAndTheFiveMetreTiles)
{
  // 10 m long, 0.2 m thick, 3 m high: three tiles along, one across each face.
  Wall w{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000000, 20000, 300000, {{200000, 320000, 90000, 230000}}};
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, w);
  auto* b = static_cast<Bloc*>(fresh.base.GetElem(id));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetNbFacPers(), 4u + 3 + 3 + 3 + 3 + 1 + 1);
  EXPECT_EQ(b->GetTailleVolume(), 512u + 248u);
  EXPECT_EQ(b->GetTailleMasque(), 2 * 32u + 3 * 648u + (6 * 480u + 368u + 3 * (32u + 32u)));
  PrmPers prm;
  prm.GetFiltre().fSeg = 1;
  EXPECT_EQ(b->GetTailleObj(prm), 2 * PersGroupe::EvalueTaille() + 28 * PersSeg::EvalueTaille());
  fresh.base.Unlock();
}

TEST_F(WallRunTest, AnEyeInTheMasonrySetsTheFlagAndAddsNoMask)
{
  TestBase fresh;
  AddWall(fresh.base, Straight({{300, 500, 90, 230}}));
  UnCalcul run(Eye(700, 10, 150));
  ASSERT_EQ(run.Go(fresh.base), 0);
  EXPECT_TRUE(run.prm.IsObsInStone());
  EXPECT_GE(NbAnomalies(420, "VolBloc"), 1);
  EXPECT_GE(NbAnomalies(398, "VolBloc"), 1);
}
