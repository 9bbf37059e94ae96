// The pick volume's answers for a wall block, per sight mode, against the block's own geometry: in
// sight only through one of its faces, the nearest point on the first face the sight meets.
#include "PartitionSupport.h"
#include "WallStand.h"

#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/Viseur.h"
#include "hiddenline/core/ViseurMask.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wallstand;

namespace {

class WallPickTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    gBilanPers.RAZGenerale();
    previous_ = platform::Registration<ViseurMaskBuilder>::Get();
    RegisterEngineServices();
    std::uint32_t const id =
        AddWall(fresh.base, Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000, 20, 300, {{300, 500, 90, 230}}});
    wall = static_cast<Bloc*>(fresh.base.GetElem(id));
    fresh.base.Unlock();
  }
  void TearDown() override { platform::Registration<ViseurMaskBuilder>::Set(previous_); }

  static Viseur Build(std::function<void(Viseur&)> const& set)
  {
    Viseur v;
    v.Init();
    set(v);
    v.CalculMasque();
    return v;
  }

  TestBase fresh;
  Bloc* wall = nullptr;
  ViseurMaskBuilder* previous_ = nullptr;
};

struct PickCase {
  char const* name;
  std::function<void(Viseur&)> set;
  bool inSight;
  // The nearest point, depth and lateral distance of the linear sights.
  XPoint3 nearest;
  double depth;
  double lateral;
};

}  // namespace

TEST_F(WallPickTest, EachModeAnswersFromTheFacesOfTheBlock)
{
  PickCase const cases[] = {
      {"point on the front face", [](Viseur& v) { v.SetPonctuel(XPoint3(700, 0.5, 150), 2); }, true,
       XPoint3(700, 0, 150), 0, 0},
      // Inside the bounding box, more than the tolerance from every face.
      {"point inside the masonry", [](Viseur& v) { v.SetPonctuel(XPoint3(700, 10, 150), 2); }, false,
       XPoint3(700, 0, 150), 0, 0},
      {"point in the window's air", [](Viseur& v) { v.SetPonctuel(XPoint3(400, 10, 160), 2); }, false,
       XPoint3(400, 0, 160), 0, 0},
      {"parallel across the wall", [](Viseur& v) { v.SetAxoInfinie(XPoint3(700, -500, 150), XPoint3(700, 0, 150), 2); },
       true, XPoint3(700, 0, 150), 500, 0},
      {"parallel above the wall", [](Viseur& v) { v.SetAxoInfinie(XPoint3(700, -500, 320), XPoint3(700, 0, 320), 2); },
       false, XPoint3(700, 0, 300), 500, 20},
      {"conical at the front face", [](Viseur& v) { v.SetConique(XPoint3(700, -500, 150), XPoint3(700, 0, 150), 2); },
       true, XPoint3(700, 0, 150), 500, 0},
      {"conical beside the end", [](Viseur& v) { v.SetConique(XPoint3(1100, -500, 150), XPoint3(1100, 0, 150), 2); },
       false, XPoint3(1000, 0, 150), 500, 100},
  };
  for (PickCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Viseur v = Build(c.set);
    ASSERT_TRUE(v.IsReady());
    EXPECT_EQ(wall->IsInSight(v), c.inSight);
    XPoint3 const p = wall->GetPointProche(v);
    if (v.GetMode() == Viseur::kPonctuel)
      continue;
    EXPECT_NEAR((p - c.nearest).Norme(), 0, 1e-6) << p.x << " " << p.y << " " << p.z;
    EXPECT_NEAR(wall->DistanceOeil(v), c.depth, 1e-6);
    EXPECT_NEAR(wall->DistanceLat(v), c.lateral, 1e-6);
  }
}
