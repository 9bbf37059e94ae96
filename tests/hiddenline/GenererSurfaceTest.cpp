// Room detection: the free region around a point once the wall blocks' footprints are cut away.
#include "VolumeSupport.h"

#include "database/ElementDoubles.h"
#include "database/RoomDetector.h"
#include "elements/drafting/ContourEngine.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace elemtest;

namespace {

// A wall block reduced to its footprint.
class WallFootprint : public Element3D {
public:
  WallFootprint() { taille = tailleMax = sizeof(WallFootprint); }
  std::uint32_t GetType() const override { return elemtype::kBloc; }

  XPoint3 lo;
  XPoint3 hi;
  bool takesPart = true;
  mutable int filtered = 0;
};

// The wall side of room detection for footprints: an upright box whose inside hides the room face,
// as a wall's inner occluders do.
class FootprintWalls : public RoomDetectorWalls {
public:
  bool IsGoodForRoomDetector(ElemBase const& wall) override { return static_cast<WallFootprint const&>(wall).takesPart; }
  void FiltrerRoomDetector(ElemBase const& wall, PersFace& face) override
  {
    auto const& w = static_cast<WallFootprint const&>(wall);
    ++w.filtered;
    XPlan const sides[6] = {XPlan(w.lo, XVecteur3(-1, 0, 0)), XPlan(w.hi, XVecteur3(1, 0, 0)),
                            XPlan(w.lo, XVecteur3(0, -1, 0)), XPlan(w.hi, XVecteur3(0, 1, 0)),
                            XPlan(w.lo, XVecteur3(0, 0, -1)), XPlan(w.hi, XVecteur3(0, 0, 1))};
    ListeTest inner(4096, kVI);
    inner.list->AjouteFaclip(sides, 6, kCA);
    inner.list->PartVisible(face);
  }
};

class GenererSurfaceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    previous = RoomDetectorWallsRegistration::Set(&walls);
  }
  void TearDown() override
  {
    RoomDetectorWallsRegistration::Set(previous);
    DeleteBufPers();
  }

  std::uint32_t Wall(XPoint3 lo, XPoint3 hi, bool takesPart = true)
  {
    return Add<WallFootprint>(t.base, [&](WallFootprint& w) {
      w.lo = lo;
      w.hi = hi;
      w.takesPart = takesPart;
    });
  }

  // The polygon's area by the shoelace formula in the xy plane.
  static double Shoelace(std::vector<XPoint3> const& p)
  {
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      XPoint3 const& a = p[i];
      XPoint3 const& b = p[(i + 1) % p.size()];
      s += a.x * b.y - b.x * a.y;
    }
    return std::abs(s) / 2;
  }

  TestBase t;
  FootprintWalls walls;
  RoomDetectorWalls* previous = nullptr;
};

}  // namespace

TEST_F(GenererSurfaceTest, TheRoomBetweenFourWallsIsTheirInnerRectangle)
{
  // A 5 x 4 room inside walls 0.2 thick, searched from a 20 x 20 rectangle around the seed.
  Wall({-0.2, -0.2, 0}, {5.2, 0, 3});
  Wall({-0.2, 4, 0}, {5.2, 4.2, 3});
  Wall({-0.2, 0, 0}, {0, 4, 3});
  Wall({5, 0, 0}, {5.2, 4, 3});
  std::uint32_t const outside = Wall({7, 7, 0}, {8, 8, 3}, false);
  XPoint3 out[100];
  std::int32_t count = 0;
  double area = 0;
  EXPECT_EQ(GenererSurface(t.base, XPoint3(2, 1.5, 1), XVecteur3(0, 0, 1), XVecteur3(10, 10, 0), 100, out, count,
                                  area),
            0);
  ASSERT_GE(count, 4);
  std::vector<XPoint3> const outline(out, out + count);
  EXPECT_NEAR(area, 20.0, 0.05);
  EXPECT_NEAR(Shoelace(outline), 20.0, 0.05);
  for (XPoint3 const& p : outline) {
    EXPECT_GE(p.x, -1e-3);
    EXPECT_LE(p.x, 5 + 1e-3);
    EXPECT_GE(p.y, -1e-3);
    EXPECT_LE(p.y, 4 + 1e-3);
    EXPECT_NEAR(p.z, 1, 1e-6);
  }
  EXPECT_EQ(static_cast<WallFootprint*>(t.base.GetElem(outside))->filtered, 0) << "it takes no part";
  t.base.Unlock();
}

TEST_F(GenererSurfaceTest, WithoutWallsTheRectangleIsWholeAndAFlatOneBecomesASquare)
{
  XPoint3 out[100];
  std::int32_t count = 0;
  double area = 0;
  GenererSurface(t.base, XPoint3(0, 0, 0), XVecteur3(0, 0, 1), XVecteur3(3, 2, 0), 100, out, count, area);
  EXPECT_GE(count, 4);
  EXPECT_NEAR(area, 24.0, 1e-6);
  // Along one axis of the plane only: the square of half side |dir|.
  GenererSurface(t.base, XPoint3(0, 0, 0), XVecteur3(0, 0, 1), XVecteur3(3, 0, 0), 100, out, count, area);
  EXPECT_GE(count, 4);
  EXPECT_NEAR(area, 36.0, 1e-6);
  // The outline is held to the room given.
  GenererSurface(t.base, XPoint3(0, 0, 0), XVecteur3(0, 0, 1), XVecteur3(3, 2, 0), 2, out, count, area);
  EXPECT_LE(count, 2);
}

TEST_F(GenererSurfaceTest, TheOutlineEngineDetectsRoomsThroughTheRunsDetector)
{
  RegisterContourEngine();
  ContourEngine* engine = ContourEngineRegistration::Get();
  ASSERT_NE(engine, nullptr);
  std::vector<XPoint3> points;
  double area = 0;
  EXPECT_EQ(engine->GenererSurface(t.base, XPoint3(0, 0, 0), XVecteur3(0, 0, 1), XVecteur3(3, 2, 0), 100, points, area), 0);
  EXPECT_GE(points.size(), 4u);
  EXPECT_NEAR(area, 24.0, 1e-6);
  ContourEngineRegistration::Set(nullptr);
}
