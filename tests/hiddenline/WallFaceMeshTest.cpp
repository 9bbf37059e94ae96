// The mesh dressing a wall face, built with the engine's filters: the wall's openings are cut out of
// it and their outlines drawn on it.
#include "WallStand.h"

#include "elements/ElementServicesStand.h"
#include "elements/ElementKinds.h"
#include "elements/building/MultiFace.h"
#include "elements/building/PersBlocExplosion.h"

#include <cmath>

namespace {

using namespace wallstand;

double QuadArea(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  auto cross = [](XVecteur3 const& u, XVecteur3 const& v) {
    return XVecteur3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  };
  XVecteur3 const n1 = cross(b - a, c - a);
  XVecteur3 const n2 = cross(c - a, d - a);
  auto len = [](XVecteur3 const& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
  return 0.5 * (len(n1) + len(n2));
}

// The face of the block lying in the plane y = 0.
std::int16_t FaceAtYZero(Bloc const& b)
{
  for (std::int16_t f = 0; f < 6; ++f) {
    XPoint3 c[4];
    b.GetContourFace(f, c);
    if (std::fabs(c[0].y) < 1e-9 && std::fabs(c[1].y) < 1e-9 && std::fabs(c[2].y) < 1e-9 && std::fabs(c[3].y) < 1e-9)
      return f;
  }
  return -1;
}

class WallFaceMeshTest : public WallFixture {
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    BaseDD::OpenBuffer();
    RegisterElementKinds();
    RegisterWallEngine();
  }
  ElementServicesStand services;
  TestBase t;
};

TEST_F(WallFaceMeshTest, OpeningIsCutOutOfTheMeshAndOutlinedOnIt)
{
  // A wall 4 m long, 20 cm thick, 2.5 m high along x; its y = 0 face carries a 1 m x 1.2 m window.
  Wall w{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 400, 20, 250, {{150, 250, 90, 210}}};
  std::uint32_t const wall = AddWall(t.base, w);
  auto* block = static_cast<Bloc*>(t.base.GetElem(wall));
  std::int16_t const face = FaceAtYZero(*block);
  t.base.Unlock();
  ASSERT_GE(face, 0);
  ElemBase* opening = t.base.GetElem(wall + 1);
  ASSERT_NE(opening, nullptr);
  opening->FlagON(0x7E0);
  t.base.Unlock();

  std::uint32_t const id = MultiFace::AjouterFaceDeBloc(t.base, wall, face);
  ASSERT_NE(id, 0u);
  auto* mesh = static_cast<MultiFace*>(t.base.GetElem(id));
  double area = 0;
  for (std::uint32_t i = 0; i < mesh->GetNbFacette4(); ++i) {
    XPoint3 a, b, c, d;
    mesh->GetFacette4(i, a, b, c, d);
    area += QuadArea(a, b, c, d);
    // No piece of the mesh lies inside the window.
    XPoint3 const centre((a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4, (a.z + b.z + c.z + d.z) / 4);
    EXPECT_FALSE(centre.x > 150 + 1e-6 && centre.x < 250 - 1e-6 && centre.z > 90 + 1e-6 && centre.z < 210 - 1e-6)
        << "piece " << i << " centred at " << centre.x << ", " << centre.z;
  }
  EXPECT_NEAR(area, 400.0 * 250.0 - 100.0 * 120.0, 1.0);
  // The window's four sides are drawn on the mesh.
  int onOutline = 0;
  for (std::uint32_t i = 0; i < mesh->GetNbSegment(); ++i) {
    XPoint3 a, b;
    mesh->GetSegment(i, a, b);
    bool const vertical = std::fabs(a.x - b.x) < 1e-6 && (std::fabs(a.x - 150) < 1e-6 || std::fabs(a.x - 250) < 1e-6);
    bool const horizontal = std::fabs(a.z - b.z) < 1e-6 && (std::fabs(a.z - 90) < 1e-6 || std::fabs(a.z - 210) < 1e-6) &&
                            std::min(a.x, b.x) >= 150 - 1e-6 && std::max(a.x, b.x) <= 250 + 1e-6;
    if (vertical || horizontal)
      ++onOutline;
  }
  EXPECT_GE(onOutline, 4);
  t.base.Unlock();
}

}  // namespace
