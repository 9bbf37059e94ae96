// Real wall blocks with openings in a database, through whole perspective and parallel runs, checked
// against the ray cast on the same geometry (wall faces minus the holes, and the reveals).
#include "KbArretStand.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "VisibilityOracle.h"
#include "WallStand.h"

#include "database/ElementDoubles.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "elements/drafting/Segment3.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersSur.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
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

// What the engine may hide that the ray cast sees for reasons of the view, not of the scene.
using OutOfView = std::function<bool(XPoint3 const&)>;

void CheckWalls(oracle::Scene const& scene, PVec3 const& eye, std::vector<PersSeg*> const& segments, oracle::Tally& tally,
                OutOfView const& outOfView = {})
{
  for (PersSeg* s : segments) {
    ASSERT_TRUE(WellFormed(s->GetCoupSeg()));
    oracle::SampleSegment(scene, eye, *s, tally, [&](std::int32_t pos, long double skin) {
      return (outOfView && outOfView(s->GetPoint(pos))) || ShownElsewhere(segments, s, s->GetPoint(pos)) ||
             OffTheEdges(scene, *s, pos) || InShortVisiblePiece(scene, eye, *s, pos, skin);
    });
  }
}

// Every face of a group and its sub-groups.
void Surfaces(PersGroupe& g, std::vector<PersSur*>& out)
{
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    std::int32_t const kind = o->GetType();
    if (kind == PersObj::kGroupe)
      Surfaces(static_cast<PersGroupe&>(*o), out);
    else if (kind == PersObj::kSurface || kind == PersObj::kFacette)
      out.push_back(static_cast<PersSur*>(o));
  }
}

// Whether the point lies on a face of the scene at least `margin` from its border: a sample off the
// scene's faces (in the air of a hole the engine's face spans) or at a border says nothing.
bool WellInsideAFace(oracle::Scene const& scene, XPoint3 const& p, double margin)
{
  for (oracle::Polygon const* g : Near(scene, p)) {
    oracle::V const n = oracle::Normal(*g);
    if (std::fabs(oracle::Dot(n, oracle::Of(p) - oracle::Of((*g)[0]))) > 1e-6L)
      continue;
    bool inside = false;
    long double border = 0;
    oracle::InPolygon(*g, oracle::Of(p), inside, border);
    if (inside && border > margin)
      return true;
  }
  return false;
}

// Samples a raster of points on each face of a run and compares the face's partition with the ray
// cast there. A sample the partition does not answer the same for a margin around, or the ray cast is
// unsure of, is left undecided.
void CheckFaces(oracle::Scene const& scene, PVec3 const& eye, std::vector<PersSur*> const& faces, oracle::Tally& tally)
{
  constexpr double kMargin = 200;
  constexpr int kRaster = 16;
  for (PersSur const* f : faces) {
    double const lu = (f->GetCoin(1) - f->GetCoin(0)).Norme();
    double const lv = (f->GetCoin(2) - f->GetCoin(0)).Norme();
    if (!(lu > 4 * kMargin && lv > 4 * kMargin))
      continue;
    auto const du = static_cast<std::int32_t>(kPosE * (kMargin / lu));
    auto const dv = static_cast<std::int32_t>(kPosE * (kMargin / lv));
    RasterDeFace(f->GetCoupFac(), kRaster, du, dv, [&](std::int32_t u, std::int32_t v, bool visible, bool steady) {
      ++tally.sampled;
      XPoint3 const p = f->GetPoint(u, v);
      oracle::Seen const seen =
          WellInsideAFace(scene, p, kMargin) ? oracle::Cast(scene, eye, p, kMargin) : oracle::Seen::Unsure;
      if (!steady || seen == oracle::Seen::Unsure) {
        ++tally.skipped;
        return;
      }
      tally.hidden += !visible;
      if (visible != (seen == oracle::Seen::Visible)) {
        ++tally.wrong;
        ADD_FAILURE() << (visible ? "visible" : "hidden") << " at " << p.x << " " << p.y << " " << p.z;
      }
    });
  }
}

class WallRunTest : public WallFixture {
protected:
  // Runs the walls from every eye and compares every segment with the ray cast.
  // Samples left undecided are mostly the stretches of the hole outlines that lie inside a face:
  // with many openings on one line they are most of the samples.
  // With `faces`, the run takes the faces too and each face's partition is compared with the ray
  // cast over a raster of its points.
  void Compare(std::vector<Wall> const& walls, std::vector<PVec3> const& eyes, long minHidden = 1,
               double maxSkipped = 0.25, bool faces = false)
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
      run.prm.GetFiltre().fFac = faces ? 1 : 0;
      ASSERT_EQ(run.Go(fresh.base), 0);
      std::vector<PersSeg*> const segments = run.Segments();
      ASSERT_FALSE(segments.empty());
      CheckWalls(scene, eye, segments, tally);
      if (faces) {
        std::vector<PersSur*> surfaces;
        Surfaces(*run.prm.GetObjet(), surfaces);
        ASSERT_FALSE(surfaces.empty());
        CheckFaces(scene, eye, surfaces, tally);
      }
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

// Walls 3 m long and 2.5 m high along x at the depths `rows` behind a wall on y = 0 whose window has
// its left jamb at x = jamb, each ending on the plane through the eye and that jamb on the wall's
// face: the first on it, the second a unit short of it, the third a unit past it.
std::vector<Wall> EndingOnTheJambsEdge(XPoint3 const& eye, double jamb, std::array<double, 3> const& rows)
{
  constexpr double m = 100000;
  double const shifts[] = {0, -1, 1};
  std::vector<Wall> walls;
  for (int i = 0; i < 3; ++i) {
    double const end = eye.x + (jamb - eye.x) * (rows[i] - eye.y) / (0 - eye.y) + shifts[i];
    walls.push_back(Wall{XPoint3(end - 3 * m, rows[i], 0), XVecteur3(1, 0, 0), 3 * m, 0.2 * m, 2.5 * m, {}});
  }
  return walls;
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

TEST_F(WallRunTest, OpeningsCloseTogetherAtTheProgramsUnitKeepEveryRevealRight)
{
  // Each opening's reveals are cut by the masonry around it alone, and the holes reopen the wall's
  // shadow by runs of neighbours: 40 openings with piers of 5 mm and 2 cm (on either side of the
  // reach within which a neighbouring hole is taken), 30 cm and 1.5 m, windows and doors of several
  // heights, a wall behind seen through them.
  constexpr double m = 100000;
  double const gaps[] = {0.005, 0.02, 0.3, 1.5, 0.005, 0.3, 0.02, 1.5};
  double const heights[][2] = {{0.9, 2.3}, {0, 2.1}, {0.6, 2.6}, {1.2, 2.0}};
  Wall front{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 0, 0.2 * m, 3 * m, {}};
  double a = 0.5;
  for (int i = 0; i < 40; ++i) {
    double const width = i % 3 == 0 ? 0.9 : 0.6;
    front.openings.push_back({a * m, (a + width) * m, heights[i % 4][0] * m, heights[i % 4][1] * m});
    a += width + gaps[i % 8];
  }
  front.l = (a + 0.5) * m;
  Wall back{XPoint3(-2 * m, 2 * m, 0), XVecteur3(1, 0, 0), front.l + 4 * m, 0.2 * m, 2.5 * m, {}};
  Compare({front, back},
          {Eye(front.l / 3, -6 * m, 1.6 * m), Eye(front.l, -4 * m, 4 * m), Eye(0.8 * m, 0.1 * m, 1.5 * m),
           Direction(0.3, -1, 0.4)},
          1, 0.9);
}

TEST_F(WallRunTest, RevealsWhoseMasksShareOneWorkAreaMatchTheRayCastAndShowEveryHoleOutline)
{
  // A wall's conversion works out all the masks of its openings in one work volume, and the occluders
  // of every reveal's side in one list: the solid with all its holes, with the holes near an
  // opening, with one hole and one side of it left out. Here each kind follows one of more holes or
  // of another opening: a lone window, three windows 5 mm apart, a door, then a wide low window; a
  // wall of one window behind. The eyes see the reveals and their crossing lines from the left and
  // the right, from above and below the sills and heads, from behind and along the view. Besides
  // what is drawn matching the ray cast, each hole's outline on both faces of its wall is drawn
  // wherever the ray cast sees it: those lines come from the sides' occluders alone, and a side's
  // list left holding another side's occluders loses them.
  constexpr double m = 100000;
  Wall front{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 9 * m, 0.3 * m, 3 * m,
             {{0.5 * m, 1.5 * m, 0.9 * m, 2.3 * m},
              {2 * m, 2.6 * m, 1.0 * m, 2.2 * m},
              {2.605 * m, 3.2 * m, 0.8 * m, 2.4 * m},
              {3.205 * m, 3.8 * m, 1.0 * m, 2.2 * m},
              {4.5 * m, 5.4 * m, 0, 2.1 * m},
              {6 * m, 8.5 * m, 1.2 * m, 1.8 * m}}};
  Wall back{XPoint3(-1 * m, 3 * m, 0), XVecteur3(1, 0, 0), 11 * m, 0.2 * m, 2.5 * m, {{4 * m, 5.5 * m, 0.9 * m, 2.1 * m}}};
  std::vector<PVec3> const eyes = {Eye(-1 * m, -4 * m, 2.8 * m), Eye(9 * m, -3 * m, 0.5 * m), Eye(3 * m, 6 * m, 1.6 * m),
                                   Direction(0.3, -1, 0.4), Direction(-0.3, -1, -0.2)};
  Compare({front, back}, eyes, 1, 0.9);

  oracle::Scene scene;
  front.Faces(scene);
  back.Faces(scene);
  long seen = 0;
  for (PVec3 const& eye : eyes) {
    TestBase fresh;
    AddWall(fresh.base, front);
    AddWall(fresh.base, back);
    UnCalcul run(eye);
    ASSERT_EQ(run.Go(fresh.base), 0);
    std::vector<PersSeg*> const segments = run.Segments();
    for (Wall const* w : {&front, &back})
      for (Opening const& o : w->openings)
        for (double s : {0.0, w->t}) {
          XPoint3 const c[4] = {w->At(o.a0, s, o.z0), w->At(o.a1, s, o.z0), w->At(o.a1, s, o.z1), w->At(o.a0, s, o.z1)};
          for (int e = 0; e < 4; ++e) {
            // A door's sill lies on the wall's bottom edge, which the edges draw.
            if (e == 0 && o.z0 <= 0)
              continue;
            for (int k = 1; k < 20; ++k) {
              XPoint3 const p = c[e] + (c[(e + 1) % 4] - c[e]) * (k / 20.0);
              if (oracle::Cast(scene, eye, p, 0.25L) != oracle::Seen::Visible)
                continue;
              ++seen;
              EXPECT_TRUE(ShownElsewhere(segments, nullptr, p)) << "outline point " << p.x << " " << p.y << " " << p.z;
            }
          }
        }
  }
  EXPECT_GT(seen, 0);
}

TEST_F(WallRunTest, AGridOfWallsFedByRunsOfNeighboursMatchesTheRayCast)
{
  // At the program's unit, 3 rows of 8 walls 2 m long with a window each, 40 cm apart along a row
  // and 3 m between rows: more elements than one run holds, so objects meet runs whose coarse
  // pyramids dismiss them. The eyes: high in front, low at the end of a row looking along it, and
  // between two rows (runs lying on both sides of the eye).
  constexpr double m = 100000;
  std::vector<Wall> walls;
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 8; ++i)
      walls.push_back(Wall{XPoint3(i * 2.4 * m, row * 3 * m, 0), XVecteur3(1, 0, 0), 2 * m, 0.2 * m,
                           (row % 2 == 0 ? 2.5 : 1.8) * m, {{0.5 * m, 1.4 * m, 0.8 * m, 1.6 * m}}});
  Compare(walls, {Eye(9 * m, -10 * m, 6 * m), Eye(-3 * m, 1.5 * m, 1.2 * m), Eye(7 * m, 4.5 * m, 1.7 * m)}, 100,
          0.5);
}

TEST_F(WallRunTest, WallsSeenJustAtAWindowsEdgeAndThroughTwoWindowsMatchTheRayCast)
{
  // At the program's unit. Behind a wall with a window, walls end on the plane through the eye and
  // the window's left jamb on the wall's face, a unit short of it and a unit past it: through the
  // window each is seen at the very edge of the view through it, or not at all. Further back, a wall
  // is seen only through the windows of two walls one behind the other, and a low wall between those
  // two through the second window.
  constexpr double m = 100000;
  XPoint3 const eye(3 * m, -8 * m, 1.6 * m);
  double const jamb = 4 * m;
  std::vector<Wall> walls;
  walls.push_back(Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 8 * m, 0.2 * m, 3 * m, {{jamb, 5.2 * m, 0.9 * m, 2.3 * m}}});
  for (Wall const& w : EndingOnTheJambsEdge(eye, jamb, {1.5 * m, 3 * m, 4.5 * m}))
    walls.push_back(w);
  walls.push_back(Wall{XPoint3(-2 * m, 6 * m, 0), XVecteur3(1, 0, 0), 14 * m, 0.2 * m, 3 * m, {{5.5 * m, 7 * m, 0.9 * m, 2.3 * m}}});
  walls.push_back(Wall{XPoint3(0, 9 * m, 0), XVecteur3(1, 0, 0), 12 * m, 0.2 * m, 2.6 * m, {}});
  walls.push_back(Wall{XPoint3(5 * m, 7.5 * m, 0), XVecteur3(1, 0, 0), 3 * m, 0.2 * m, 1.2 * m, {}});
  PVec3 at;
  at.Init(eye);
  Compare(walls, {at, Eye(6 * m, -7 * m, 2 * m), Direction(0.1, -1, 0.05)}, 100, 0.6);
}

TEST_F(WallRunTest, WallsPartlyHiddenAlreadyAndSeenThroughAWindowOnlyAtItsEdgeMatchTheRayCast)
{
  // At the program's unit. Each hole reopens its wall's shadow from a list of its own, which a piece
  // skips when what is still visible of it lies outside the hole's pyramid. Here the walls behind a
  // window are first partly hidden by a low wall fed before them, so that the front wall cuts only
  // what that one left of them: their ends lie on the plane through the eye and the window's left
  // jamb, a unit short of it and a unit past it, so that what is left of each is seen through the
  // window at the very edge of the view through it, or not at all. A wall whose face holds the eye
  // (perspective), or runs along the view (parallel), shows its window edge-on, and a wall far
  // behind is seen through the windows of two walls.
  constexpr double m = 100000;
  XPoint3 const eye(3 * m, -8 * m, 1.6 * m);
  double const jamb = 4 * m;
  std::vector<Wall> walls;
  walls.push_back(Wall{XPoint3(2 * m, 1 * m, 0), XVecteur3(1, 0, 0), 6 * m, 0.2 * m, 1.1 * m, {}});
  for (Wall const& w : EndingOnTheJambsEdge(eye, jamb, {2 * m, 3 * m, 4 * m}))
    walls.push_back(w);
  walls.push_back(Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 8 * m, 0.2 * m, 3 * m, {{jamb, 5.2 * m, 0.9 * m, 2.3 * m}}});
  walls.push_back(Wall{XPoint3(3.2 * m, -6 * m, 0), XVecteur3(0, 1, 0), 3 * m, 0.2 * m, 3 * m, {{1 * m, 2 * m, 0.9 * m, 2.3 * m}}});
  walls.push_back(Wall{XPoint3(-2 * m, 6 * m, 0), XVecteur3(1, 0, 0), 14 * m, 0.2 * m, 3 * m, {{4.2 * m, 5.6 * m, 0.9 * m, 2.3 * m}}});
  walls.push_back(Wall{XPoint3(0, 9 * m, 0), XVecteur3(1, 0, 0), 12 * m, 0.2 * m, 2.6 * m, {}});
  PVec3 at;
  at.Init(eye);
  Compare(walls, {at, Eye(6 * m, -7 * m, 2 * m), Direction(0, -1, 0.15), Direction(0.1, -1, 0.05)}, 100, 0.6);
}

TEST_F(WallRunTest, FacesSeenThroughAlignedWindowsAndPastAWindowEdgeOnMatchTheRayCast)
{
  // At the program's unit, faces on. Three walls one behind the other with their windows in line
  // (the last one's shifted by half a window), so that a wall's faces are seen through the windows of
  // one or two walls before it, each hole's occluders cutting what the ones before left; a wall along
  // the view shows its window edge-on, and a low wall stands between the first two. Seen from eyes in
  // front and in the plane of the edge-on wall's face, and along directions straight through the
  // windows (front and back outlines of a hole seen as one), slanting and from above.
  constexpr double m = 100000;
  Opening const window{3 * m, 4.2 * m, 0.9 * m, 2.3 * m};
  std::vector<Wall> const walls = {
      Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 8 * m, 0.2 * m, 3 * m, {window, {5.5 * m, 6.5 * m, 0.9 * m, 2.3 * m}}},
      Wall{XPoint3(0, 3 * m, 0), XVecteur3(1, 0, 0), 8 * m, 0.2 * m, 3 * m, {window}},
      Wall{XPoint3(0, 6 * m, 0), XVecteur3(1, 0, 0), 8 * m, 0.2 * m, 3 * m, {{3.6 * m, 4.8 * m, 0.9 * m, 2.3 * m}}},
      Wall{XPoint3(-1 * m, 9 * m, 0), XVecteur3(1, 0, 0), 10 * m, 0.2 * m, 2.6 * m, {}},
      Wall{XPoint3(2 * m, 1.5 * m, 0), XVecteur3(1, 0, 0), 4 * m, 0.2 * m, 1.2 * m, {}},
      Wall{XPoint3(9.2 * m, -6 * m, 0), XVecteur3(0, 1, 0), 4 * m, 0.2 * m, 3 * m, {{1 * m, 2 * m, 0.9 * m, 2.3 * m}}},
  };
  Compare(walls,
          {Eye(3.6 * m, -8 * m, 1.6 * m), Eye(9 * m, -9 * m, 1.7 * m), Direction(0, -1, 0), Direction(0, -1, 0.1),
           Direction(0.05, -1, 0.02)},
          500, 0.6, true);
}

TEST_F(WallRunTest, TheOccludersOfManyWallsAreGatheredInRunsBehindPyramidsOfTheirOwn)
{
  // 300 walls in a row seen from far in front: the mask list keeps at most 16 runs besides its fixed
  // first member, each run and each run of runs opening on a pyramid, and the walls' own lists lie
  // two levels down. Seen from within the row, the runs holding the eye bound nothing.
  constexpr double m = 100000;
  TestBase fresh;
  for (int i = 0; i < 300; ++i)
    AddWall(fresh.base, Wall{XPoint3(i * 2.4 * m, 0, 0), XVecteur3(1, 0, 0), 2 * m, 0.2 * m, 2.5 * m, {}});
  struct Case {
    PVec3 eye;
    bool eyeInsideTheRow;
  };
  for (Case const& c : {Case{Eye(360 * m, -400 * m, 30 * m), false}, Case{Eye(100.6 * m, 0.1 * m, 1 * m), true}}) {
    UnCalcul run(c.eye);
    ASSERT_EQ(run.Go(fresh.base), 0);
    EqListe const* top = run.prm.GetMasque();
    ASSERT_NE(top, nullptr);
    EXPECT_LE(top->GetNb(), 1 + 16);
    int pyramids = 0, fixed = 0, walls = 0;
    for (EqPers* a = top->GetFirst(); a; a = top->GetNext(a)) {
      auto const* run16 = dynamic_cast<EqListe const*>(a);
      ASSERT_NE(run16, nullptr);
      (run16->GetGlobal()->EstFixe() ? fixed : pyramids) += 1;
      for (EqPers* b = run16->GetFirst(); b; b = run16->GetNext(b)) {
        auto const* run1 = dynamic_cast<EqListe const*>(b);
        ASSERT_NE(run1, nullptr);
        EXPECT_LE(run1->GetNb(), 1 + 16);
        (run1->GetGlobal()->EstFixe() ? fixed : pyramids) += 1;
        walls += run1->GetNb() - 1;
      }
    }
    EXPECT_EQ(walls, 300);
    if (c.eyeInsideTheRow) {
      // The run of the wall the eye stands beside, and the run of runs holding it.
      EXPECT_EQ(fixed, 2);
    } else {
      EXPECT_EQ(fixed, 0);
    }
    EXPECT_GT(pyramids, 16);
  }
}

namespace {

// Counts the engine's stop polls, answering a stop from poll `stopAt` on (never when negative), and
// counts those asked after the stop: each is a piece of work the engine did after it.
class CountingStop : public PersArret {
public:
  explicit CountingStop(long stopAt) : stopAt_(stopAt) {}
  bool KbArret() override
  {
    ++polls_;
    bool const stop = stopAt_ >= 0 && polls_ > stopAt_;
    after_ += stop;
    return stop;
  }
  long Polls() const { return polls_; }
  long After() const { return after_; }

private:
  long stopAt_;
  long polls_ = 0;
  long after_ = 0;
};

}  // namespace

TEST_F(WallRunTest, AStopInsideAWallOfManyOpeningsTakesEffectWithinAnOpening)
{
  // One wall 300 m long with 200 windows: feeding it is one element's work. A stop asked half-way
  // through must end that work within about one opening's share, not after the whole wall.
  constexpr double m = 100000;
  constexpr int kOpenings = 200;
  Wall w{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), (1.5 * kOpenings + 0.3) * m, 0.2 * m, 3 * m, {}};
  for (int i = 0; i < kOpenings; ++i)
    w.openings.push_back({(0.3 + 1.5 * i) * m, (1.5 + 1.5 * i) * m, 0.9 * m, 2.3 * m});
  PVec3 const eye = Eye(w.l / 2, -40 * m, 15 * m);
  auto feed = [&](CountingStop& poll) {
    TestBase fresh;
    AddWall(fresh.base, w);
    PersArret* const previous = platform::Registration<PersArret>::Set(&poll);
    UnCalcul run(eye);
    run.Go(fresh.base, 0);
    std::size_t const segments = run.Segments().size();
    platform::Registration<PersArret>::Set(previous);
    return segments;
  };
  CountingStop whole(-1);
  std::size_t const all = feed(whole);
  ASSERT_GE(whole.Polls(), kOpenings) << "the wall's work is polled at every opening";
  CountingStop halfway(whole.Polls() / 2);
  std::size_t const kept = feed(halfway);
  EXPECT_LE(halfway.After(), 2) << "the first stop answered ends the wall's work";
  // What was fed is the wall's edges and the reveals of the openings before the stop: about half.
  EXPECT_LE(kept, all / 2 + 2 * all / kOpenings) << "of " << all;
  EXPECT_GT(kept, all / 3) << "of " << all;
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

TEST_F(WallRunTest, FacadesOfManyWindowsBeforeALowWallShowNothingHidden)
{
  // At the program's unit: the top edge of a low wall behind a façade is seen through every window,
  // each pier hiding a stretch of it, far more borders than one merge temporary holds.
  constexpr double m = 100000;
  for (int n : {60, 120}) {
    SCOPED_TRACE(::testing::Message() << n << " windows");
    gBilanPers.RAZGenerale();
    Wall front{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), (n + 1) * m, 0.2 * m, 3 * m, {}};
    for (int i = 0; i < n; ++i)
      front.openings.push_back({(i + 0.5) * m, (i + 1.0) * m, 0.9 * m, 2.3 * m});
    Wall back{XPoint3(-2 * m, 3 * m, 0), XVecteur3(1, 0, 0), (n + 5) * m, 0.2 * m, 1.5 * m, {}};
    oracle::Scene scene;
    front.Faces(scene);
    back.Faces(scene);
    TestBase fresh;
    AddWall(fresh.base, front);
    AddWall(fresh.base, back);
    PVec3 const eye = Eye((n + 1) * m / 2, -0.7 * n * m, 1.6 * m);
    UnCalcul run(eye);
    ASSERT_EQ(run.Go(fresh.base), 0);
    // The low wall's edges are the ones seen past every pier; the façade's own are checked elsewhere.
    std::vector<PersSeg*> behind;
    for (PersSeg* s : run.Segments())
      if (std::min(s->GetDebut().y, s->GetFin().y) > 2.9 * m)
        behind.push_back(s);
    ASSERT_FALSE(behind.empty());
    oracle::Tally tally;
    CheckWalls(scene, eye, behind, tally);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GT(tally.hidden, 0);
    EXPECT_GT(tally.sampled - tally.skipped, tally.sampled / 2);
    EXPECT_EQ(NbAnomalies(225, "CoupSeg"), 0);
  }
}

namespace {

// A point outside the view pyramid of an eye looking at a target with the given full angle, or
// within 2 % of its border; every point behind the eye is outside.
OutOfView OutsideThePyramid(XPoint3 const& eye, XPoint3 const& target, double angle)
{
  return [=](XPoint3 const& p) {
    XVecteur3 d = target - eye;
    XVecteur3 u(0, 1, 0), r(1, 0, 0);
    if (std::hypot(d.x, d.y) > 1e-9 * d.Norme()) {
      u = XVecteur3(0, 0, 1) ^ d;
      r = u ^ d;
    }
    d.Normer(1);
    u.Normer(1);
    r.Normer(1);
    XVecteur3 const v = p - eye;
    double const t = v * d;
    double const reach = t * std::tan(angle / 2) * 0.98;
    return t <= 0 || std::fabs(v * u) >= reach || std::fabs(v * r) >= reach;
  };
}

}  // namespace

TEST_F(WallRunTest, TheDocumentsOwnPathMatchesTheRayCastInEveryKindOfView)
{
  // At the program's unit, through the document's path: run parameters from a projection and the
  // settings, the run, and the result written into a database.
  constexpr double m = 100000;
  Wall const front{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 10 * m, 0.2 * m, 3 * m,
                   {{2 * m, 3.2 * m, 0.9 * m, 2.3 * m}, {6 * m, 6.9 * m, 0, 2.1 * m}}};
  Wall back = front;
  back.o = XPoint3(-2 * m, 4 * m, 0);
  back.l = 14 * m;
  back.openings = {{4 * m, 5 * m, 1 * m, 2 * m}};
  Wall behindTheEye{XPoint3(0, -14 * m, 0), XVecteur3(1, 0, 0), 10 * m, 0.2 * m, 3 * m, {}};
  Wall side{XPoint3(10 * m, 0.2 * m, 0), XVecteur3(0, 1, 0), 3.8 * m, 0.2 * m, 3 * m, {{1 * m, 2 * m, 0, 2.1 * m}}};
  std::vector<Wall> const walls{front, back, behindTheEye, side};
  double const angle = 50 * M_PI / 180;

  struct Case {
    const char* view;
    std::function<std::unique_ptr<Projection>()> projection;
    OutOfView outOfView;
  };
  auto perspective = [](XPoint3 eye, XPoint3 target) {
    return [=] {
      auto p = std::make_unique<ProjectionConique>();
      p->Init(eye, target);
      p->InitTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
      return std::unique_ptr<Projection>(std::move(p));
    };
  };
  XPoint3 const eye(5 * m, -8 * m, 1.6 * m);
  XPoint3 const target(5 * m, 2 * m, 1.4 * m);
  XPoint3 const inTheWindow(2.6 * m, 0.1 * m, 1.5 * m);
  XPoint3 const throughIt(2.0 * m, 8 * m, 1.2 * m);
  Case const cases[] = {
    {"perspective with walls outside the view and behind the eye", perspective(eye, target),
     OutsideThePyramid(eye, target, angle)},
    {"eye in an opening", perspective(inTheWindow, throughIt), OutsideThePyramid(inTheWindow, throughIt, angle)},
    {"parallel",
     [&] {
       auto p = std::make_unique<ProjectionAxo>();
       p->Init(XVecteur3(0.4, -1, 0.5), XPoint3(5 * m, 2 * m, 1 * m));
       p->InitTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
       return std::unique_ptr<Projection>(std::move(p));
     },
     {}},
    {"plan with its target off the origin",
     [&] {
       auto p = std::make_unique<ProjZ>();
       p->Init(XPoint3(3 * m, 2 * m, 0));
       p->InitTravail(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
       return std::unique_ptr<Projection>(std::move(p));
     },
     {}},
  };
  oracle::Scene scene;
  for (Wall const& w : walls)
    w.Faces(scene);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.view);
    gBilanPers.RAZGenerale();
    TestBase fresh;
    for (Wall const& w : walls)
      AddWall(fresh.base, w);
    std::unique_ptr<Projection> projection = c.projection();
    PersParam settings;
    settings.fSegments = 1;
    settings.fFaces = 1;
    settings.fViewAngle.Set(angle);
    CoupeParam section;
    PrmPers prm;
    prm.Init(&fresh.base, projection.get(), nullptr, &settings, &section);
    TMemo result;
    std::int32_t count = 0;
    ASSERT_EQ(fresh.base.CalculPers(&prm, &result, &count, nullptr, 1), 0);
    std::vector<PersSeg*> segments;
    if (prm.GetObjet())
      ::Segments(*prm.GetObjet(), segments);
    ASSERT_FALSE(segments.empty());
    oracle::Tally tally;
    CheckWalls(scene, prm.GetObs(), segments, tally, c.outOfView);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GT(tally.sampled - tally.skipped, 200) << "enough samples decided";
    EXPECT_EQ(NbAnomalies(23, "EqListe"), 0) << "no clip applied with an empty list";

    // Written back: one segment for each visible stretch that is longer than a point in the view.
    std::int32_t stretches = 0;
    for (PersSeg* s : segments)
      for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i) {
        XPoint2 const a = projection->BDDToProj2(s->GetDebutSousElement(i));
        XPoint2 const b = projection->BDDToProj2(s->GetFinSousElement(i));
        stretches += !XPoint3(a.x, a.y, 0).EstProcheDe(XPoint3(b.x, b.y, 0));
      }
    TestBase written;
    ASSERT_EQ(fresh.base.PersToBaseDD(&written.base, &prm, &settings, projection.get()), 0);
    std::int32_t lines = 0;
    for (std::uint32_t id = 1; id <= written.base.GetNbElem(); ++id)
      if (ElemBase* e = written.base.GetElem(id); e && e->GetType() == elemtype::kSegment3) {
        ++lines;
        EXPECT_EQ(static_cast<Segment3*>(e)->GetPt1().z, 0.0);
      }
    written.base.Unlock();
    EXPECT_EQ(lines, stretches);
    result.UnlockAll();
  }
}

TEST_F(WallRunTest, ARunIntoTheBlockOfAnEarlierRunDrawsWhatAFreshBlockDraws)
{
  // A view moved with hidden lines on runs again into the block of the run before. Its bytes are
  // overwritten here first, so that a run reading any byte it had not written would show it: each
  // result must be the one a run into a fresh block gives, the block grown for a larger scene and
  // kept whole for a smaller one.
  constexpr double m = 100000;
  Wall const front{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 10 * m, 0.2 * m, 3 * m,
                   {{2 * m, 3.2 * m, 0.9 * m, 2.3 * m}, {6.5 * m, 7.7 * m, 0.9 * m, 2.3 * m}}};
  Wall back = front;
  back.o = XPoint3(-1 * m, 5 * m, 0);
  Wall side{XPoint3(11 * m, 1 * m, 0), XVecteur3(0, 1, 0), 6 * m, 0.2 * m, 3 * m, {{1 * m, 2 * m, 0, 2.1 * m}}};
  std::vector<Wall> const small{front};
  std::vector<Wall> const large{front, back, side};
  PVec3 const eyes[] = {Eye(5 * m, -12 * m, 4 * m), Direction(0.3, -1, 0.4)};

  auto fill = [](TestBase& t, std::vector<Wall> const& walls) {
    for (Wall const& w : walls)
      AddWall(t.base, w);
  };
  auto run = [&](BaseDD& base, PVec3 const& eye, TMemo& block, std::vector<double>& shown) {
    PrmPers prm;
    prm.SetObs(eye);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetFiltre().fSeg = 1;
    prm.GetFiltre().fFac = 1;
    prm.SetAccumuleVolume(true);
    std::int32_t count = 0;
    std::int16_t const answer = base.CalculPers(&prm, &block, &count, nullptr, 1);
    if (answer == 0 && prm.GetObjet())
      Description(*prm.GetObjet(), shown);
    block.UnlockAll();
    return answer;
  };
  auto overwrite = [](TMemo& block, unsigned char byte) {
    void* bytes = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(block.GetSize(&size), 0);
    ASSERT_EQ(block.Lock(&bytes), 0);
    std::memset(bytes, byte, size);
    block.Unlock();
  };

  TestBase smallScene;
  TestBase largeScene;
  fill(smallScene, small);
  fill(largeScene, large);
  struct Case {
    char const* what;
    BaseDD& before;
    BaseDD& after;
  };
  Case const cases[] = {{"the block grown for a larger scene", smallScene.base, largeScene.base},
                        {"a larger block for a smaller scene", largeScene.base, smallScene.base},
                        {"the same scene again", largeScene.base, largeScene.base}};
  for (Case const& c : cases)
    for (PVec3 const& eye : eyes)
      for (unsigned char byte : {0xA5, 0xFF, 0x00}) {
        SCOPED_TRACE(testing::Message() << c.what << ", bytes " << int(byte) << ", eye " << eye.IsPoint());
        std::vector<double> fresh;
        TMemo freshBlock;
        gBilanPers.RAZGenerale();
        ASSERT_EQ(run(c.after, eye, freshBlock, fresh), 0);
        std::size_t const anomalies = ReadAnomalyReport().size();
        TMemo block;
        std::vector<double> earlier;
        ASSERT_EQ(run(c.before, eyes[1], block, earlier), 0);
        overwrite(block, byte);
        std::vector<double> again;
        gBilanPers.RAZGenerale();
        ASSERT_EQ(run(c.after, eye, block, again), 0);
        EXPECT_EQ(ReadAnomalyReport().size(), anomalies);
        EXPECT_GT(std::count(fresh.begin(), fresh.end(), double(kPA)), 0) << "some faces are partly hidden";
        EXPECT_EQ(again, fresh);
      }

  // A block still locked holds a result something may be drawing: a run leaves it alone.
  TMemo held;
  std::vector<double> shown;
  ASSERT_EQ(run(smallScene.base, eyes[0], held, shown), 0);
  void* bytes = nullptr;
  ASSERT_EQ(held.Lock(&bytes), 0);
  std::uint32_t size = 0;
  ASSERT_EQ(held.GetSize(&size), 0);
  std::vector<unsigned char> const before(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + size);
  PrmPers prm;
  prm.SetObs(eyes[0]);
  prm.GetFiltre().fSeg = 1;
  std::int32_t count = 0;
  EXPECT_EQ(largeScene.base.CalculPers(&prm, &held, &count, nullptr, 1), 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), static_cast<unsigned char*>(bytes)));
  held.UnlockAll();
}
