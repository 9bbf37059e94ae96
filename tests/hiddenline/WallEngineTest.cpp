// The wall block's engine services reached through their interfaces: explosion into faces and of a
// cut, room detection, and the crossings of lines with the masonry against brute-force geometry.
#include "KbArretStand.h"
#include "PartitionSupport.h"
#include "WallStand.h"

#include "database/RoomDetector.h"
#include "drawing/ProcAction.h"
#include "foundation/XDroite.h"
#include "elements/building/PersBlocExplosion.h"
#include "elements/building/WallConversion.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServicesStand.h"
#include "elements/building/MultiFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace wallstand;

namespace {

// Counts what an explosion sends: segments and their length, faces and their area, and each face
// with the normal sent before it.
class Recorder : public ProcDessin {
public:
  struct Face {
    XPoint3 centre;
    XVecteur3 normal;
    double area;
  };
  Recorder() : ProcDessin(nullptr, 1) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    ++segments;
    length += (b - a).Norme();
    return 0;
  }
  std::int32_t ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override
  {
    Add(0.5 * ((b - a) ^ (c - a)).Norme(), XPoint3((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3));
    return 0;
  }
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override
  {
    Add(0.5 * (((c - a) ^ (d - b)).Norme()),
        XPoint3((a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4, (a.z + b.z + c.z + d.z) / 4));
    return 0;
  }
  std::int32_t ActionNormal(XVecteur3 const& n) override
  {
    ++normals;
    last = n;
    return 0;
  }
  long segments = 0;
  long faces = 0;
  long normals = 0;
  double length = 0;
  double area = 0;
  XVecteur3 last;
  std::vector<Face> sent;

private:
  void Add(double a, XPoint3 const& centre)
  {
    ++faces;
    area += a;
    sent.push_back({centre, last, a});
  }
};

Wall Straight(std::vector<Opening> openings)
{
  return Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000, 20, 300, std::move(openings)};
}

class WallEngineTest : public WallFixture {
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    RegisterWallEngine();
  }

  Bloc* Wall(Wall const& w)
  {
    std::uint32_t const id = AddWall(fresh.base, w);
    auto* b = static_cast<Bloc*>(fresh.base.GetElem(id));
    fresh.base.Unlock();
    return b;
  }

  TestBase fresh;
};

// Distances from a along ab where the segment crosses the scene's faces, each once.
std::vector<double> BruteForce(oracle::Scene const& scene, XPoint3 const& a, XPoint3 const& b)
{
  std::vector<double> hits;
  oracle::V const o = oracle::Of(a);
  oracle::V const d = oracle::Of(b) - o;
  auto triangle = [&](XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2) {
    oracle::V const e1 = oracle::Of(p1) - oracle::Of(p0);
    oracle::V const e2 = oracle::Of(p2) - oracle::Of(p0);
    oracle::V const h = oracle::Cross(d, e2);
    long double const det = oracle::Dot(e1, h);
    if (std::fabs(det) < 1e-12L)
      return;
    oracle::V const s = o - oracle::Of(p0);
    long double const u = oracle::Dot(s, h) / det;
    oracle::V const q = oracle::Cross(s, e1);
    long double const v = oracle::Dot(d, q) / det;
    long double const t = oracle::Dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t < 0 || t > 1)
      return;
    hits.push_back(double(t * oracle::Norm(d)));
  };
  for (oracle::Polygon const& f : scene.faces) {
    triangle(f[0], f[1], f[2]);
    triangle(f[0], f[2], f[3]);
  }
  std::sort(hits.begin(), hits.end());
  std::vector<double> unique;
  for (double h : hits)
    if (unique.empty() || h - unique.back() > 1e-6)
      unique.push_back(h);
  return unique;
}

// Whether the point lies in the masonry: an odd number of faces above it.
bool InMasonry(oracle::Scene const& scene, XPoint3 const& p)
{
  return BruteForce(scene, p, p + XVecteur3(0.013, 0.007, 100000)).size() % 2 == 1;
}

}  // namespace

TEST_F(WallEngineTest, ExplosionSendsTheFacesMinusTheHolesAndHonoursFacesOnlyMode)
{
  WallConversion* engine = WallConversionRegistration::Get();
  ASSERT_NE(engine, nullptr);
  Bloc* b = Wall(Straight({{300, 500, 90, 230}}));
  double const full = 2 * (1000.0 * 300) + 2 * (20.0 * 300) + 2 * (1000.0 * 20);
  double const holes = 2 * (200.0 * 140);
  double const reveals = 20.0 * (2 * 200 + 2 * 140);

  Recorder facesOnly;
  facesOnly.SetMode(2);
  engine->DoSegFac34(*b, facesOnly);
  EXPECT_EQ(facesOnly.segments, 0);
  EXPECT_NEAR(facesOnly.area, full - holes + reveals, (full - holes) * 1e-3);

  Recorder all;
  engine->DoSegFac34(*b, all);
  EXPECT_NEAR(all.area, full - holes + reveals, (full - holes) * 1e-3);
  // Twelve edges of the solid, each once, then the outlines of the faces.
  EXPECT_GE(all.segments, 12);
  EXPECT_GE(all.length, 4 * (1000.0 + 20 + 300) - 1);

  // A transparent block keeps its edges and its opening's reveals, and sends no face of its own.
  b->SetFlag(Bloc::kTransparent, true);
  Recorder clear;
  clear.SetMode(2);
  engine->DoSegFac34(*b, clear);
  EXPECT_EQ(clear.faces, 4);
  EXPECT_NEAR(clear.area, reveals, 1e-6);
  Recorder clearEdges;
  engine->DoSegFac34(*b, clearEdges);
  EXPECT_GE(clearEdges.length, 4 * (1000.0 + 20 + 300) - 1e-6);
}

namespace {

// Walls at their real size, the element kinds registered so that a face can be dressed by a mesh.
class WallExplosionTest : public WallEngineTest {
protected:
  void SetUp() override
  {
    WallEngineTest::SetUp();
    BaseDD::OpenBuffer();
    RegisterElementKinds();
  }

  // The wall with its openings displayable, its face at y = 0 dressed when asked.
  Bloc* Build(wallstand::Wall const& w, bool dressed)
  {
    std::uint32_t const id = AddWall(fresh.base, w);
    for (std::uint32_t k = 1; k <= w.openings.size(); ++k) {
      if (ElemBase* opening = fresh.base.GetElem(id + k))
        opening->FlagON(0x7E0);
      fresh.base.Unlock();
    }
    if (dressed) {
      auto* b = static_cast<Bloc*>(fresh.base.GetElem(id));
      std::int16_t face = -1;
      for (std::int16_t f = 0; f < 6 && face < 0; ++f) {
        XPoint3 c[4];
        b->GetContourFace(f, c);
        if (std::all_of(c, c + 4, [](XPoint3 const& p) { return std::fabs(p.y) < 1e-6; }))
          face = f;
      }
      fresh.base.Unlock();
      EXPECT_NE(MultiFace::AjouterFaceDeBloc(fresh.base, id, face), 0u);
      fresh.base.Unlock();
    }
    auto* b = static_cast<Bloc*>(fresh.base.GetElem(id));
    fresh.base.Unlock();
    return b;
  }

  ElementServicesStand services;
};

}  // namespace

TEST_F(WallExplosionTest, ExplodedWallKeepsItsWholeSurfaceWithRevealsAndFaceMeshes)
{
  // A 5 m wall, 20 cm thick and 2.5 m high; a 1.4 m x 1.2 m window on an 80 cm sill (the one the
  // opening command places from a click 1 m along it) and a 90 cm x 2.1 m door. The surface is the six
  // faces, less both sides of every hole and the floor under the door, plus jambs, heads and the sill.
  Opening const window{30000, 170000, 80000, 200000};
  Opening const door{300000, 390000, 0, 210000};
  struct Case {
    std::vector<Opening> openings;
    bool dressed;
    double surface;
  } const cases[] = {
      {{}, false, 280000000000.0},          {{}, true, 280000000000.0},
      {{window}, false, 256800000000.0},    {{window}, true, 256800000000.0},
      {{window, door}, false, 227400000000.0}, {{window, door}, true, 227400000000.0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.openings.size() << " openings, dressed " << c.dressed);
    wallstand::Wall const w{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 500000, 20000, 250000, c.openings};
    Bloc* b = Build(w, c.dressed);
    ASSERT_NE(b, nullptr);
    Recorder r;
    r.SetMode(2);
    WallConversionRegistration::Get()->DoSegFac34(*b, r);
    EXPECT_NEAR(r.area, c.surface, 1e6);
    // Each reveal faces into its hole: a step along its normal lands in the opening.
    for (Recorder::Face const& f : r.sent) {
      bool const onTheSkin = f.centre.y < 1 || f.centre.y > w.t - 1 || f.centre.x < 1 || f.centre.x > w.l - 1 ||
                             f.centre.z < 1 || f.centre.z > w.h - 1;
      if (onTheSkin)
        continue;
      XPoint3 const step = f.centre + f.normal * 100;
      bool const inHole = std::any_of(c.openings.begin(), c.openings.end(), [&](Opening const& o) {
        return step.x > o.a0 && step.x < o.a1 && step.z > o.z0 && step.z < o.z1;
      });
      EXPECT_TRUE(inHole) << "reveal at " << f.centre.x << ", " << f.centre.z;
    }
  }
}

TEST_F(WallEngineTest, AWarpedFaceIsSentAsFourTrianglesWithItsAnomaly)
{
  Bloc* b = Wall(Straight({}));
  XPoint3 bottom[4];
  XPoint3 top[4];
  b->GetPtBasHaut(bottom, top);
  top[1].z += 60;
  b->SetPtBasHaut(bottom, top);
  b->CalculEncombrement();
  Recorder r;
  r.SetMode(2);
  WallConversionRegistration::Get()->DoSegFac34(*b, r);
  EXPECT_GE(NbAnomalies(1030, "Bloc (2)"), 1);
  EXPECT_GE(r.faces, 4 + 4);
}

TEST_F(WallEngineTest, ExplodedCutIsTheMasonryOnThePlaneMinusTheHoles)
{
  Bloc* b = Wall(Straight({{300, 500, 90, 230}, {600, 690, 0, 210}}));
  struct Case {
    XPlan plane;
    double area;
  } const cases[] = {
      {XPlan(XPoint3(0, 0, 100), XVecteur3(0, 0, 1)), (1000.0 - 200 - 90) * 20},
      {XPlan(XPoint3(400, 0, 0), XVecteur3(1, 0, 0)), 20.0 * 300 - 20 * 140},
      {XPlan(XPoint3(0, 0, 500), XVecteur3(0, 0, 1)), 0},
  };
  for (Case const& c : cases) {
    Recorder r;
    XPlan plane = c.plane;
    EXPECT_EQ(WallConversionRegistration::Get()->DoGreenSegFac34(*b, r, plane), 0);
    EXPECT_NEAR(r.area, c.area, 10.0);
    EXPECT_EQ(r.normals, 0);
  }
}

TEST_F(WallEngineTest, RoomDetectionHidesTheFootprintAndIgnoresTheDoors)
{
  RoomDetectorWalls* walls = RoomDetectorWallsRegistration::Get();
  ASSERT_NE(walls, nullptr);
  for (bool door : {false, true}) {
    Bloc* b = Wall(door ? Straight({{600, 690, 0, 210}}) : Straight({}));
    EXPECT_TRUE(walls->IsGoodForRoomDetector(*b));
    PersFace face;
    XPoint3 const square[4] = {XPoint3(-100, -100, 100), XPoint3(1100, -100, 100), XPoint3(1100, 120, 100),
                               XPoint3(-100, 120, 100)};
    face.InitRectangle(square);
    walls->FiltrerRoomDetector(*b, face);
    EXPECT_NEAR(face.GetAire(), 1200.0 * 220 - 1000.0 * 20, 100.0) << door;
  }
}

TEST_F(WallEngineTest, LineCrossingsMatchBruteForceLineTriangleIntersection)
{
  struct Shape {
    char const* name;
    wallstand::Wall wall;
  } const shapes[] = {
      {"plain", Straight({})},
      {"window and door", Straight({{300, 500, 90, 230}, {600, 690, 0, 210}})},
      {"oblique", wallstand::Wall{XPoint3(50, 30, 0), XVecteur3(0.6, 0.8, 0), 800, 25, 280, {{200, 400, 80, 220}}}},
  };
  std::mt19937 random(23);
  std::uniform_real_distribution<double> coord(-200, 1200);
  std::uniform_real_distribution<double> height(-50, 350);
  for (Shape const& s : shapes) {
    SCOPED_TRACE(s.name);
    Bloc* b = Wall(s.wall);
    oracle::Scene scene;
    s.wall.Faces(scene);
    long crossed = 0;
    for (int k = 0; k < 60; ++k) {
      XPoint3 a(coord(random), coord(random), height(random));
      XPoint3 e(coord(random), coord(random), height(random));
      if (InMasonry(scene, a) || InMasonry(scene, e))
        continue;
      std::vector<double> const expected = BruteForce(scene, a, e);
      double t[16];
      std::int32_t const n = b->InterBip(a, e, t, 16);
      ASSERT_EQ(std::size_t(n), expected.size()) << k;
      for (std::int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(t[i], expected[std::size_t(i)], 0.5) << k;
      crossed += n > 0;
    }
    EXPECT_GT(crossed, 5);
  }
}

TEST_F(WallEngineTest, BoundedAndInfiniteLinesKeepTheirBoundsAndMax)
{
  Bloc* b = Wall(Straight({{300, 500, 90, 230}}));
  XDroite across;
  across.InitFini(XPoint3(100, -50, 150), XPoint3(100, 70, 150));
  double t[8];
  EXPECT_EQ(b->InterBip2(across, t, 8), 2);
  EXPECT_EQ(b->InterBip2(across, t, 3), 2);
  EXPECT_EQ(b->InterBip2(across, t, 1), 0);

  XPoint3 a(100, -50, 150);
  XPoint3 e(100, -40, 150);
  std::int32_t const n = b->InterDroite(a, e, t, 8);
  ASSERT_EQ(n, 2);
  XDroiteInfinie line;
  line.Init(a, e);
  EXPECT_NEAR(line.GetPointPosition(t[0]).y, 0, 1e-3);
  EXPECT_NEAR(line.GetPointPosition(t[1]).y, 20, 1e-3);

  // A segment that starts in the masonry reports that start as where its piece in the masonry begins.
  XPoint3 inside(100, 10, 150);
  XPoint3 out(100, 70, 150);
  ASSERT_EQ(b->InterBip(inside, out, t, 8), 2);
  EXPECT_NEAR(t[0], 0, 1e-6);
  EXPECT_NEAR(t[1], 10, 1e-3);

  XPoint3 far1(100, -50, 5000);
  XPoint3 far2(200, -50, 5000);
  EXPECT_EQ(b->InterDroite(far1, far2, t, 8), 0);
}
