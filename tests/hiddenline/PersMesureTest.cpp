// Measures the engine's element conversion gives the rest of the system: wall volumes for the take-off,
// clip regions and areas of outlines.
#include "PartitionSupport.h"

#include "database/ElementDoubles.h"
#include "elements/building/Bloc.h"
#include "conversion/MetreServices.h"
#include "elements/drafting/ContourEngine.h"
#include "conversion/PersExplosionServices.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kM = 1e5;  // model units per metre

class PersMesureTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
    RegisterKindsEngineServices();
  }
  void TearDown() override { DeleteBufPers(); }
  elemtest::TestBase t;
};

// The volume of a hexahedron with planar faces, from tetrahedra on B0 and the triangles of the
// three faces that do not hold it.
double Tetraedres(std::vector<XPoint3> const& c)
{
  auto tet = [&](int a, int b, int d) {
    XVecteur3 const u = c[a] - c[0];
    XVecteur3 const v = c[b] - c[0];
    XVecteur3 const w = c[d] - c[0];
    return std::fabs(u * (v ^ w)) / 6.0;
  };
  int const faces[3][4] = {{2, 3, 7, 6}, {1, 2, 6, 5}, {4, 5, 6, 7}};
  double v = 0.0;
  for (auto const& f : faces)
    v += tet(f[0], f[1], f[2]) + tet(f[0], f[2], f[3]);
  return v;
}

}  // namespace

TEST_F(PersMesureTest, AWallsGrossVolumeAgreesWithItsTetrahedra)
{
  MetreServices* metre = MetreServicesRegistration::Get();
  ASSERT_NE(metre, nullptr);
  struct Row {
    char const* name;
    std::vector<XPoint3> corners;  // B0..B3, H0..H3
  };
  auto box = [](double x, double y, double z) {
    return std::vector<XPoint3>{{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
  };
  std::vector<XPoint3> sheared = box(4 * kM, 0.3 * kM, 3 * kM);
  for (int i = 4; i < 8; ++i)
    sheared[i].x += 0.5 * kM;
  // A wall whose ends are cut at an angle: its bottom and top are trapezoids.
  std::vector<XPoint3> const mitred = {{0, 0, 0},          {6 * kM, 0, 0},          {5.8 * kM, 0.2 * kM, 0},
                                       {0.2 * kM, 0.2 * kM, 0}, {0, 0, 2.5 * kM},   {6 * kM, 0, 2.5 * kM},
                                       {5.8 * kM, 0.2 * kM, 2.5 * kM}, {0.2 * kM, 0.2 * kM, 2.5 * kM}};
  // Blocks whose faces have no area have no support plane to measure a pyramid's height from; their
  // tetrahedra hold exactly 0, and so must their volume, never a value that is not a number.
  std::vector<XPoint3> onALine;  // a plan whose corners lie on one line, each top at its own height
  for (int i = 0; i < 4; ++i)
    onALine.push_back(XPoint3((9 - i) * kM, (9 - i) * kM, 0));
  for (int i = 0; i < 4; ++i)
    onALine.push_back(XPoint3((9 - i) * kM, (9 - i) * kM, (9 - i) * kM));
  std::vector<XPoint3> const flat = {{0, 0, 0}, {4 * kM, 0, 0}, {4 * kM, 0.2 * kM, 0}, {0, 0.2 * kM, 0},
                                     {0, 0, 0}, {4 * kM, 0, 0}, {4 * kM, 0.2 * kM, 0}, {0, 0.2 * kM, 0}};
  std::vector<XPoint3> const point(8, XPoint3(kM, kM, kM));
  Row const rows[] = {
      {"straight 5 m x 0.2 m x 2.5 m", box(5 * kM, 0.2 * kM, 2.5 * kM)},
      {"sheared", sheared},
      {"mitred ends", mitred},
      {"corners on one line", onALine},
      {"no height", flat},
      {"all corners at one point", point},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    Bloc wall;
    std::vector<XPoint3> c = r.corners;
    wall.IBloc(&c[0], &c[4], &t.base, nullptr, 7);
    double const want = Tetraedres(r.corners);
    if (want == 0.0)
      EXPECT_EQ(metre->GetMesureVolume(wall), 0.0);
    else
      EXPECT_NEAR(metre->GetMesureVolume(wall), want, want * 1e-12);
  }
  Bloc straight;
  std::vector<XPoint3> c = box(5 * kM, 0.2 * kM, 2.5 * kM);
  straight.IBloc(&c[0], &c[4], &t.base, nullptr, 7);
  EXPECT_NEAR(metre->GetMesureVolume(straight), 2.5e15, 1.0);
  elemtest::BoxElem other;
  EXPECT_EQ(metre->GetMesureVolume(other), 0.0);
  PieceMetre row;
  EXPECT_FALSE(metre->GetPiece(other, row));
}

TEST_F(PersMesureTest, AnLShapedOutlineClipsToItsInsideAndMeasuresItsArea)
{
  ContourEngine* engine = ContourEngineRegistration::Get();
  ASSERT_NE(engine, nullptr);
  // An L of two 100-wide arms in the plane z = 0; the notch is the square [100, 200] x [100, 200].
  std::vector<XPoint3> const L = {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {100, 100, 0}, {100, 200, 0}, {0, 200, 0}};
  auto clip = engine->GetClip(L, XVecteur3(0, 0, 1), XVecteur3(1, 0, 0));
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->EstVide());
  auto square = [](double x, double y) {
    return std::array<XPoint3, 4>{XPoint3(x, y, 0), XPoint3(x + 10, y, 0), XPoint3(x + 10, y + 10, 0), XPoint3(x, y + 10, 0)};
  };
  struct Row {
    double x, y;
    std::int32_t code;
  };
  for (Row r : {Row{20, 20, kVI}, Row{150, 40, kVI}, Row{40, 150, kVI}, Row{150, 150, kCA}, Row{300, 20, kCA}}) {
    auto q = square(r.x, r.y);
    XPoint3 const(&quad)[4] = *reinterpret_cast<XPoint3 const(*)[4]>(q.data());
    EXPECT_EQ(clip->ExactVoir(quad), r.code) << r.x << ", " << r.y;
  }
  // A line from one arm across the notch into the other keeps the two pieces inside the arms.
  std::vector<XPoint3> pieces;
  clip->Couper(XPoint3(50, 180, 0), XPoint3(180, 50, 0), pieces);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(pieces[1].x, 100, 1e-3);
  EXPECT_NEAR(pieces[2].y, 100, 1e-3);

  double area = 0.0;
  ASSERT_TRUE(engine->GetAire(L, area));
  EXPECT_NEAR(area, 30000.0, 1e-6 * 30000.0);

  // A repeated point makes an edge of no length: skipped and reported, the region unchanged.
  std::vector<XPoint3> repeated = L;
  repeated.insert(repeated.begin() + 2, repeated[2]);
  auto again = engine->GetClip(repeated, XVecteur3(0, 0, 1), XVecteur3(1, 0, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(NbAnomalies(941, "Contour"), 1);
  auto q = square(150, 150);
  EXPECT_EQ(again->ExactVoir(*reinterpret_cast<XPoint3 const(*)[4]>(q.data())), kCA);
  EXPECT_EQ(engine->GetClip({{0, 0, 0}, {1, 0, 0}}, XVecteur3(0, 0, 1), XVecteur3(1, 0, 0)), nullptr);
}
