// The engine's launch-time tolerances and anomaly report.
#include "hiddenline/core/InitPers.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

#include <gtest/gtest.h>

TEST(InitPersTolerances, SetsTheEngineTolerancesAndClearsTheReport)
{
  XPlan::InitEcart(5);
  LPlan::InitEcart(5);
  PVX::InitEpsilon(5);
  PVL::InitEpsilon(5);
  XPlan().Distance(XPoint3());  // an empty plane records an anomaly
  ASSERT_EQ(gBilanPers.GetEtat(), 1);

  InitPersTolerances();
  EXPECT_EQ(XPlan::fEcart, 0.1);
  EXPECT_EQ(LPlan::fEcart, 30);
  EXPECT_EQ(PVX::GetEpsilon(), 2.0);
  EXPECT_EQ(PVL::epsilon, 50);
  EXPECT_EQ(gBilanPers.GetEtat(), -1);

  // What the tolerances mean once set: points 2.0 apart on each axis are near, and a point
  // 0.1 from a plane is nearly on it.
  EXPECT_TRUE(XPoint3(0, 0, 0).EstProcheDe(XPoint3(2, -2, 2)));
  EXPECT_TRUE(XPlan(XPoint3(), XVecteur3(0, 0, 1)).ContientPresque(XPoint3(7, 7, 0.1)));
}
