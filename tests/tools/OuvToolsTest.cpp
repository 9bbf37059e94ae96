// The opening tools driven through the document: placement with its preview and outside test,
// the face choice of the two- and four-point tools, the frame tool's two stages, erasing, the
// take-over rounding and the deformations with their modification records.
#include "OuvToolsFixture.h"

#include "database/Action.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/Messages.h"
#include "tools/FoncOuv.h"

#include <cmath>

namespace kuvtest {
namespace {

using OuvToolsTest = OuvToolsFixture;

TEST_F(OuvToolsTest, Place1100_CentredOnTheClickThroughTheLongFaces)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1100), kCmdDone);
  Click(30, 0);
  ASSERT_EQ(Base().GetNbElem(), wall + 1);
  Ouv* opening = OuvN(wall + 1);
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->GetIDPere(), wall);
  const Boite box = BoiteDe(*opening);
  const double x = At(30, 0).x;
  EXPECT_NEAR(box.min.x, x - 50, 1e-6);
  EXPECT_NEAR(box.max.x, x + 50, 1e-6);
  EXPECT_NEAR(box.min.z, 80, 1e-6) << "the sill above the wall's base";
  EXPECT_NEAR(box.max.z, 200, 1e-6);
  EXPECT_NEAR(box.min.y, -10, 1e-6);
  EXPECT_NEAR(box.max.y, 10, 1e-6);
  EXPECT_EQ(opening->GetTaille(), sizeof(Ouv)) << "no history kept";
  Base().Unlock();
  EXPECT_FALSE(Base().IsLocked());
  EXPECT_EQ(Tool()->GetNbClics(), 0);
}

}  // namespace
}  // namespace kuvtest
