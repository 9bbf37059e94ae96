// The engine's launch-time set-up of its anomaly report and geometric tolerances.
#include "hiddenline/core/InitPers.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

void InitPersTolerances()
{
  gBilanPers.Init();
  LPlan::InitEcart(30);
  XPlan::InitEcart(0.1);
  PVL::InitEpsilon(50);
  PVX::InitEpsilon(2.0);
}
