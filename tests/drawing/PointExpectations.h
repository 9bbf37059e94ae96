// Comparisons of model and view points within a tolerance, for the projection tests.
#pragma once

#include "foundation/XPoint.h"

#include <gtest/gtest.h>

inline void ExpectPoint(XPoint3 const& p, XPoint3 const& q, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

inline void ExpectPoint2(XPoint2 const& p, XPoint2 const& q, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
}
