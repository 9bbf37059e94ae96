// The distance from a line to an engine envelope: to its centre, less its radius, never below 0.
#include "foundation/XDroite.h"

#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/XDroiteEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LineToEnvelope, DistanceToTheCentreLessTheRadius)
{
  XDroiteInfinie xAxis;
  xAxis.Init(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  struct Case {
    const char* name;
    XPoint3 min, max;
    double distance;
  };
  Case const cases[] = {
      {"box off the line", {-1, 4, -3}, {1, 10, 3}, 7 - std::sqrt(19.0)},
      {"box on the line", {100, -1, -1}, {104, 1, 1}, 0},
      {"line within the radius of the centre", {-2, 1, -2}, {2, 5, 2}, 0},
      {"flat box far along", {5000, 30, 40}, {5000, 30, 40}, 50},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Envelope e;
    e.InitMinMax(c.min, c.max);
    EXPECT_NEAR(Distance(xAxis, e), c.distance, 1e-12);
  }
}
