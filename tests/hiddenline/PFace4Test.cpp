// Four-corner faces: support plane, coplanarity, bow-tie repair and the inner-corner search.
#include "hiddenline/core/PFace4.h"

#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Quad = std::array<XPoint3, 4>;

PFace4 Face(Quad const& q)
{
  PFace4 f;
  f.Init(q.data());
  return f;
}

// The plane tolerance the running engine uses, restored after each test.
class Faces : public ::testing::Test {
protected:
  void SetUp() override
  {
    saved_ = XPlan::fEcart;
    XPlan::InitEcart(0.1);
  }
  void TearDown() override { XPlan::fEcart = saved_; }

private:
  double saved_ = 0.0;
};

double Cross2(XVecteur3 const& a, XVecteur3 const& b)
{
  return a.x * b.y - a.y * b.x;
}

// Independent inner-corner search for a face in the plane z = 0, in 2-D cross products: corner i
// counts when it is not strictly outside either side of the parallelogram (i+1, i+2, i+3, fourth)
// that meet at the fourth corner, a point within 0.1 of a side line counting as on it.
int16_t InnerCornerOracle(Quad const& q)
{
  for (int16_t i = 0; i < 4; ++i) {
    XPoint3 const& p = q[i];
    XPoint3 const& a = q[(i + 1) % 4];
    XPoint3 const& r = q[(i + 2) % 4];
    XPoint3 const& s = q[(i + 3) % 4];
    auto classify = [&](XPoint3 const& through, XVecteur3 const& dir, XPoint3 const& inside) {
      double const cp = Cross2(dir, p - through);
      double const ci = Cross2(dir, inside - through);
      if (std::fabs(cp) / dir.Norme() <= 0.1)
        return 0;
      return (cp > 0) == (ci > 0) ? -1 : 1;
    };
    int const side1 = classify(a, r - s, s);
    if (side1 > 0)
      continue;
    int const side2 = classify(s, r - a, a);
    if (side2 > 0)
      continue;
    return side1 == 0 && side2 == 0 ? int16_t(-1) : i;
  }
  return -1;
}

}  // namespace

TEST_F(Faces, CornersCentreAndNormal)
{
  Quad const q = {XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(4, 2, 0), XPoint3(0, 2, 8)};
  PFace4 f;
  f.Init(q[0], q[1], q[2], q[3]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(f.GetPoint(i), q[i]);
  EXPECT_EQ(f.GetCentre(), XPoint3(2, 1, 2));
  EXPECT_EQ(f.GetNormal(), XVecteur3(0, 0, 1));
  // First three corners aligned: the normal comes from corners 1, 2, 3.
  PFace4 const g = Face({XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), XPoint3(2, 0, 3)});
  EXPECT_EQ(g.GetNormal(), XVecteur3(0, -1, 0));
  XPlan support;
  g.GetSupport(support);
  EXPECT_EQ(support.GetOrigine(), g.GetCentre());
}

TEST_F(Faces, CoplanarWithinTheDeadBandOnly)
{
  Quad const square = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
  struct Case {
    const char* name;
    double raise;  // of corner 3
    bool coplanar;
  };
  Case const cases[] = {
      {"flat", 0.0, true},
      {"raised by 1e-8", 1e-8, true},
      {"raised by 0.01", 0.01, false},
      {"raised by 10", 10.0, false},
  };
  for (Case const& c : cases) {
    Quad q = square;
    q[3].z = c.raise;
    EXPECT_EQ(Face(q).EstCoplanaire(), c.coplanar) << c.name;
  }
  // A face reduced to a line has no support plane and counts as coplanar.
  EXPECT_TRUE(Face({XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), XPoint3(3, 0, 0)}).EstCoplanaire());
}

TEST_F(Faces, EnlevePapillonUncrossesTheOutline)
{
  Quad const square = {XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0)};
  struct Case {
    const char* name;
    Quad q;
    int16_t answer;
  };
  Case const cases[] = {
      {"diagonal as the second edge", {square[0], square[2], square[1], square[3]}, 1},
      {"diagonal as the third edge", {square[0], square[1], square[3], square[2]}, 3},
      {"already a square", square, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PFace4 f = Face(c.q);
    EXPECT_EQ(f.EstPapillon(), c.answer != 0);
    EXPECT_EQ(f.EnlevePapillon(), c.answer);
    EXPECT_FALSE(f.EstPapillon());
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(f.GetPoint(i), square[i]);
  }
}

TEST_F(Faces, CoinInterneFindsACornerInsideTheOthersAngle)
{
  struct Case {
    const char* name;
    Quad q;
  };
  Case const cases[] = {
      {"parallelogram", {XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(6, 3, 0), XPoint3(2, 3, 0)}},
      {"square", {XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0), XPoint3(0, 10, 0)}},
      {"trapezoid", {XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(3, 2, 0), XPoint3(1, 2, 0)}},
      {"kite", {XPoint3(0, 0, 0), XPoint3(5, -2, 0), XPoint3(9, 0, 0), XPoint3(5, 2, 0)}},
      {"dart", {XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(4, 4, 0), XPoint3(3, 1, 0)}},
      {"dart rotated", {XPoint3(3, 1, 0), XPoint3(0, 0, 0), XPoint3(4, 0, 0), XPoint3(4, 4, 0)}},
      {"arrow head", {XPoint3(0, 0, 0), XPoint3(10, 5, 0), XPoint3(0, 10, 0), XPoint3(3, 5, 0)}},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Face(c.q).CoinInterne(), InnerCornerOracle(c.q)) << c.name;

  // Pinned answers: a parallelogram's first corner lies on both test planes; in the dart the
  // first corner met inside its wedge is corner 1, beyond the reflex corner 3.
  EXPECT_EQ(Face(cases[0].q).CoinInterne(), -1);
  EXPECT_EQ(Face(cases[4].q).CoinInterne(), 1);
}
