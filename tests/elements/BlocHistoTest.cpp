// Wall-block construction histories: every creation command replayed from its stored points and
// parameters, and the histories that name missing or wrong elements or hold unusable numbers.
#include "BlocStand.h"

#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace blocstand;

namespace {

using P = HistoPoint;
// The length of 1000 must not matter: the expected heights equal H alone, so a replay may take
// just the direction from this vector.
const XVecteur3 kUp(0, 0, 1000);

// One stored history and what its replay must give. Corners are listed in storage order, bottom 0
// to 3 and then top 4 to 7, with corner i + 4 over corner i.
struct Case {
  const char* name;
  std::uint32_t fonction;
  std::vector<HistoPoint> points;
  std::vector<double> params;
  std::int16_t answer;
  std::vector<XPoint3> corners;  // empty: left at the origin
};

// An axis wall along x from 0 to 500000, 20000 wide, 250000 high: parameters W, B, H, J, L, V, tilt.
std::vector<double> Axe(double j, double b = 0, double v = 0, double tilt = 0)
{
  // J picks the side of the axis: 1 lays the wall from y = 0 to 20000, 2 from -10000 to 10000, 3
  // from -20000 to 0. L stays at 100000 while the expected walls span the distance between their
  // clicks, so a wall that took its length from L would fail. The tilt is in hundredths of a
  // degree.
  return {20000, b, 250000, j, 100000, v, tilt};
}

// y1 is the side of corners 0, 1, 4 and 5, y2 that of 2, 3, 6 and 7. Callers pass the larger y
// first, because corners 0 and 1 lie on the left of an axis running along +x.
std::vector<XPoint3> Wall(double y1, double y2, double z0, double z1, double x0 = 0, double x1 = 500000)
{
  return {{x0, y1, z0}, {x1, y1, z0}, {x1, y2, z0}, {x0, y2, z0},
          {x0, y1, z1}, {x1, y1, z1}, {x1, y2, z1}, {x0, y2, z1}};
}

void Replays(const Case& k)
{
  Stand s;
  const std::uint32_t id = s.AddBlocHisto(k.fonction, k.points, k.params);
  // A failed ASSERT returns from this helper alone, before the block is dereferenced, and the
  // calling loop goes on with its next case.
  ASSERT_NE(id, 0u) << k.name;
  EXPECT_EQ(s.Replay(id), k.answer) << k.name;
  const std::vector<XPoint3> want = k.corners.empty() ? std::vector<XPoint3>(8) : k.corners;
  EXPECT_TRUE(SameCorners(*s.B(id), want, 1e-6)) << k.name;
  if (k.answer == 0) {
    // A successful replay must also leave the low eighteen visibility bits set; refused histories
    // are not held to this.
    EXPECT_EQ(s.B(id)->GetVisibilite() & 0x3FFFF, 0x3FFFFu) << k.name;
  }
}

}  // namespace

TEST(BlocHistoTest, AxisWallsFollowJustificationBaseAndRisingDirection)
{
  // The width is measured along the tilted direction, so 20000 at 15 degrees becomes about 19318.5
  // in y and 5176.4 in z. The sides stay vertical: the top is the same outline raised by the full
  // 250000.
  const double c15 = 20000 * std::cos(15 * std::numbers::pi / 180), s15 = 20000 * std::sin(15 * std::numbers::pi / 180);
  const std::vector<HistoPoint> axis = {P::Pt({0, 0, 0}), P::Pt({500000, 0, 0}), P::Vec(kUp)};
  // Rows worth tracing: base -5000 with H 250000 spans -5000 to 245000, so the base shifts the
  // wall without stretching it. With V at 1 the wall rises along z although the stored direction
  // is y. An axis 3 long is refused and one 4 long accepted, which pins the shortest length
  // between them. Functions 1004 and 1012 do use L: 3000 gives -1500 to 1500 about the middle of
  // the clicks, or -1000 to 2000 from the first one.
  const Case cases[] = {
      {"left", 1000, axis, Axe(1), 0, Wall(20000, 0, 0, 250000)},
      {"centred", 1001, axis, Axe(2), 0, Wall(10000, -10000, 0, 250000)},
      {"right", 1000, axis, Axe(3), 0, Wall(0, -20000, 0, 250000)},
      {"below the clicks", 1000, axis, Axe(1, -5000), 0, Wall(20000, 0, -5000, 245000)},
      {"vertical switch", 1000, {P::Pt({0, 0, 0}), P::Pt({500000, 0, 0}), P::Vec({0, 1000, 0})}, Axe(1, 0, 1), 0,
       Wall(20000, 0, 0, 250000)},
      {"tilted 15 degrees",
       1000,
       axis,
       Axe(1, 0, 0, 1500),
       0,
       {{0, c15, s15}, {500000, c15, s15}, {500000, 0, 0}, {0, 0, 0},
        {0, c15, s15 + 250000}, {500000, c15, s15 + 250000}, {500000, 0, 250000}, {0, 0, 250000}}},
      {"axis 3 long", 1000, {P::Pt({0, 0, 0}), P::Pt({3, 0, 0}), P::Vec(kUp)}, Axe(1), -1, {}},
      {"axis 4 long", 1000, {P::Pt({0, 0, 0}), P::Pt({4, 0, 0}), P::Vec(kUp)}, Axe(1), 0,
       Wall(20000, 0, 0, 250000, 0, 4)},
      {"centred on two points", 1004, {P::Pt({-1000, 0, 0}), P::Pt({1000, 0, 0}), P::Vec(kUp)},
       {200, 0, 300, 2, 3000, 0, 0}, 0, Wall(100, -100, 0, 300, -1500, 1500)},
      {"from the first point", 1012, {P::Pt({-1000, 0, 0}), P::Pt({1000, 0, 0}), P::Vec(kUp)},
       {200, 0, 300, 2, 3000, 0, 0}, 0, Wall(100, -100, 0, 300, -1000, 2000)},
      {"no length", 1012, {P::Pt({-1000, 0, 0}), P::Pt({1000, 0, 0}), P::Vec(kUp)}, {200, 0, 300, 2, 0, 0, 0}, -1,
       {}},
      {"justification not a number", 1000, axis, Axe(std::nan("")), -1, {}},
      {"axis end not a number", 1000, {P::Pt({0, 0, 0}), P::Pt({std::nan(""), 0, 0}), P::Vec(kUp)}, Axe(1), -1, {}},
      {"width not a number", 1000, axis, {std::nan(""), 0, 250000, 1, 100000, 0, 0}, -1, {}},
      {"height not a number", 1000, axis, {20000, 0, std::nan(""), 1, 100000, 0, 0}, -1, {}},
      {"base not a number", 1000, axis, Axe(1, std::nan("")), -1, {}},
      {"tilt too large", 1000, axis, Axe(1, 0, 0, 1e300), -1, {}},
  };
  for (const Case& k : cases)
    Replays(k);
}

TEST(BlocHistoTest, CentredWallPutsTheAttachPointOnTheReference)
{
  // With the reference at the origin, the corner or midpoint that the code selects must itself
  // land on (0, 0, 0).
  const std::vector<HistoPoint> g = {P::Pt({0, 0, 0}), P::Vec(kUp)};
  // W, B, H, code, L, axis angle, V, tilt.
  auto params = [](double code, double angle = 0) { return std::vector<double>{20000, 0, 250000, code, 400000, angle, 0, 0}; };
  // Code 10 shows the rule: corners 0 and 1 lie at x = -200000 and 200000 with y = 0, so their
  // midpoint is the reference. For the quarter turn, 9000 hundredths of a degree take corner 0
  // from (-200000, 10000) to (-10000, -200000).
  const Case cases[] = {
      {"centre of the bottom", 1005, g, params(20), 0, Wall(10000, -10000, 0, 250000, -200000, 200000)},
      {"corner B3", 1005, g, params(0), 0, Wall(20000, 0, 0, 250000, 0, 400000)},
      {"corner B0", 1005, g, params(3), 0, Wall(0, -20000, 0, 250000, 0, 400000)},
      {"corner B1", 1005, g, params(2), 0, Wall(0, -20000, 0, 250000, -400000, 0)},
      {"middle of B0B1", 1005, g, params(10), 0, Wall(0, -20000, 0, 250000, -200000, 200000)},
      {"no such code", 1005, g, params(5), -1, {}},
      {"turned a quarter", 1005, g, params(20, 9000), 0,
       {{-10000, -200000, 0}, {-10000, 200000, 0}, {10000, 200000, 0}, {10000, -200000, 0},
        {-10000, -200000, 250000}, {-10000, 200000, 250000}, {10000, 200000, 250000}, {10000, -200000, 250000}}},
  };
  for (const Case& k : cases)
    Replays(k);
}

TEST(BlocHistoTest, OutlineWallsRiseFromTheirClicksOrSpanTwoPlanes)
{
  // The fourth click lies 100 above the plane of the other three and must be brought down to z =
  // 0, or the bottom would not be flat.
  const std::vector<HistoPoint> square = {P::Pt({0, 0, 0}), P::Pt({0, 200, 0}), P::Pt({100, 200, 0}),
                                          P::Pt({100, 0, 100}), P::Vec(kUp)};
  // A triangle still has to fill eight corners, so its outline becomes the first click, the middle
  // of the first side, the centroid and the middle of the last side: (0,0), (300,0), (200,200),
  // (0,300). Functions 1003 and 1020 take base and height from the parameters; 1021 and 1024 take
  // the height from the gap between the clicks and the extra point, for example -10 to 50. Clicks
  // in a plane containing the rising direction enclose no volume that way and are refused.
  const Case cases[] = {
      {"four points, the fourth projected", 1003, square, {0, 300, 0}, 0, BoxCorners({0, 0, 0}, {100, 200, 300})},
      {"four aligned points", 1003,
       {P::Pt({0, 0, 0}), P::Pt({0, 200, 0}), P::Pt({0, 400, 0}), P::Pt({100, 0, 0}), P::Vec(kUp)}, {0, 300, 0}, -1,
       {}},
      {"triangle", 1020, {P::Pt({0, 0, 0}), P::Pt({600, 0, 0}), P::Pt({0, 600, 0}), P::Vec(kUp)}, {10, 100, 0}, 0,
       {{0, 0, 10}, {300, 0, 10}, {200, 200, 10}, {0, 300, 10},
        {0, 0, 110}, {300, 0, 110}, {200, 200, 110}, {0, 300, 110}}},
      {"four points between the working plane and the clicks", 1024,
       {P::Pt({0, 0, 300}), P::Pt({0, 200, 300}), P::Pt({100, 200, 300}), P::Pt({100, 0, 300}), P::Pt({0, 0, 0}),
        P::Vec(kUp)},
       {0}, 0, BoxCorners({0, 0, 0}, {100, 200, 300})},
      {"triangle between two planes", 1021,
       {P::Pt({0, 0, 50}), P::Pt({600, 0, 50}), P::Pt({0, 600, 50}), P::Pt({0, 0, -10}), P::Vec(kUp)}, {1}, 0,
       {{0, 0, -10}, {300, 0, -10}, {200, 200, -10}, {0, 300, -10},
        {0, 0, 50}, {300, 0, 50}, {200, 200, 50}, {0, 300, 50}}},
      {"clicks in a plane along the rising direction", 1024,
       {P::Pt({0, 0, 0}), P::Pt({0, 200, 0}), P::Pt({0, 200, 300}), P::Pt({0, 0, 300}), P::Pt({0, 0, 0}),
        P::Vec(kUp)},
       {0}, -1, {}},
  };
  for (const Case& k : cases)
    Replays(k);
}

TEST(BlocHistoTest, RotatedCopyFollowsItsSourceBlock)
{
  Stand s;
  const std::uint32_t source = s.AddBox({0, 0, 0}, {100, 200, 300});
  // Kind and colour are given to the source alone, so finding them on a copy proves that the
  // replay carried them over.
  s.B(source)->SetGenre(9);
  s.B(source)->Element3D::SetCouleur(0x445566);
  const std::uint32_t wrongKind = s.AddOuvHisto(source, 1100, {P::Pt({0, 0, 0})}, {1, 1, 1, 0});
  struct RotCase {
    const char* name;
    std::uint32_t named;
    std::vector<double> params;
    std::int16_t answer;
    std::vector<XPoint3> corners;
  };
  // The second parameter lifts the whole copy, the third moves just its top: 17000 gives 17000 to
  // 17300, while 50 gives 0 to 350.
  std::vector<XPoint3> raised = BoxCorners({0, 0, 17000}, {100, 200, 17300});
  std::vector<XPoint3> higher = BoxCorners({0, 0, 0}, {100, 200, 350});
  const RotCase cases[] = {
      {"exact copy", source, {0, 0, 0}, 0, BoxCorners({0, 0, 0}, {100, 200, 300})},
      {"raised", source, {0, 17000, 0}, 0, raised},
      {"higher", source, {0, 0, 50}, 0, higher},
      {"a quarter turn", source, {9000, 0, 0}, 0,
       {{0, 0, 0}, {-200, 0, 0}, {-200, 100, 0}, {0, 100, 0}, {0, 0, 300}, {-200, 0, 300}, {-200, 100, 300}, {0, 100, 300}}},
      {"no source", 0, {0, 0, 0}, -1, {}},
      {"a source that is not a wall", wrongKind, {0, 0, 0}, -1, {}},
  };
  // The rows share one source block, so a replay that altered it would spoil the rows after it.
  for (const RotCase& k : cases) {
    HistoPoint axis = P::Vec({0, 0, 1});
    // The source block is named by the id on the axis vector, not by a parameter.
    axis.id = k.named;
    const std::uint32_t id = s.AddBlocHisto(11014, {axis, P::Pt({0, 0, 0})}, k.params);
    EXPECT_EQ(s.Replay(id), k.answer) << k.name;
    EXPECT_TRUE(SameCorners(*s.B(id), k.corners.empty() ? std::vector<XPoint3>(8) : k.corners, 1e-6)) << k.name;
    if (k.answer == 0) {
      EXPECT_EQ(s.B(id)->GetGenre(), 9) << k.name;
      EXPECT_EQ(s.B(id)->GetCouleur(1), 0x445566u) << k.name;
    }
  }
}

TEST(BlocHistoTest, ShortOrForeignHistoriesAnswerTheirCode)
{
  Stand s;
  const std::uint32_t unknown = s.AddBlocHisto(1002, {P::Pt({0, 0, 0})}, {});
  EXPECT_EQ(s.Replay(unknown), -1);
  // A history without its parameters computes with zeros and answers the failed reads.
  const std::uint32_t shortOne = s.AddBlocHisto(1000, {P::Pt({0, 0, 0}), P::Pt({500000, 0, 0}), P::Vec(kUp)}, {});
  // The exact code is left open. What matters is that zero width and height do not put a NaN or an
  // infinity into the corners.
  EXPECT_NE(s.Replay(shortOne), 0);
  for (const XPoint3& c : Corners(*s.B(shortOne)))
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
}

TEST(BlocHistoTest, MovingTheHistoryMovesTheWallAtTheNextReplay)
{
  Stand s;
  const std::uint32_t id = s.AddBlocHisto(1000, {P::Pt({0, 0, 0}), P::Pt({500000, 0, 0}), P::Vec(kUp)}, Axe(2));
  ASSERT_EQ(s.Replay(id), 0);
  TMatrice4 m;
  m.InitTranslate(0, 1000, 0);
  // With 0 as second argument the translation goes into the history and the corners stay until the
  // next replay, which gives 11000 and -9000. With 1, as below, the corners move at once, to 12000
  // and -8000.
  EXPECT_EQ(s.B(id)->ModifierElem(&m, 0), 1);
  EXPECT_TRUE(SameCorners(*s.B(id), Wall(10000, -10000, 0, 250000)));
  ASSERT_EQ(s.Replay(id), 0);
  EXPECT_TRUE(SameCorners(*s.B(id), Wall(11000, -9000, 0, 250000)));
  EXPECT_EQ(s.B(id)->ModifierElem(&m, 1), 1);
  EXPECT_TRUE(SameCorners(*s.B(id), Wall(12000, -8000, 0, 250000)));
}

// The set-size wall turned by its axis angle, checked against the corners computed here, both with
// the engine's tolerances set and in a program whose engine tolerances were never set (no work zone).
TEST(BlocHistoTest, CentredWallStandsAtEveryAxisAngle)
{
  // The reference lies away from the origin, so a turn about the origin instead of the reference
  // would show.
  const std::vector<HistoPoint> g = {P::Pt({1000, 2000, 0}), P::Vec(kUp)};
  for (const double ecart : {0.1, 0.0}) {
    for (const double degrees : {0.0, 30.0, 45.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, plane tolerance " << ecart);
      Stand s;
      // Set after the stand is built and before the replay, so that the replay runs under this
      // value whatever the stand set up.
      XPlan::InitEcart(ecart);
      const std::uint32_t id = s.AddBlocHisto(1005, g, {20000, 0, 250000, 20, 400000, degrees * 100, 0, 0});
      ASSERT_NE(id, 0u);
      EXPECT_EQ(s.Replay(id), 0);
      const double a = degrees * std::numbers::pi / 180;
      const XVecteur3 along(200000 * std::cos(a), 200000 * std::sin(a), 0);
      // Half the width, a quarter turn to the left of the axis. At 90 degrees corner 0 comes to
      // (1000 - 10000, 2000 - 200000) = (-9000, -198000).
      const XVecteur3 side(-10000 * std::sin(a), 10000 * std::cos(a), 0);
      const XPoint3 c(1000, 2000, 0);
      const XVecteur3 up(0, 0, 250000);
      const XPoint3 b0 = c - along + side, b1 = c + along + side, b2 = c + along - side, b3 = c - along - side;
      EXPECT_TRUE(SameCorners(*s.B(id), {b0, b1, b2, b3, b0 + up, b1 + up, b2 + up, b3 + up}, 1e-6));
    }
  }
  // The plane tolerance belongs to the class, not to a stand, and the last round leaves it at 0;
  // the tolerances are set again here for later tests in the same program.
  InitPersTolerances();
}
