// Checks of points and vectors of model space, coordinate by coordinate within a tolerance.
#pragma once

#include "foundation/XPoint.h"

#include <gtest/gtest.h>

inline void ExpectPoint(XPoint3 const& p, XPoint3 const& q, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

inline void ExpectVec(XVecteur3 const& v, XVecteur3 const& w, double tol = 1e-9)
{
  EXPECT_NEAR(v.x, w.x, tol);
  EXPECT_NEAR(v.y, w.y, tol);
  EXPECT_NEAR(v.z, w.z, tol);
}

inline void ExpectPoint2(XPoint2 const& p, XPoint2 const& q, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
}
