// Four-corner faces: support plane, coplanarity, bow-tie repair and the inner-corner search.
#include "hiddenline/core/PFace4.h"

#include "foundation/PointSet.h"
#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // InnerCornerOracle repeats this 0.1 as a literal, so the two must change together for its
    // answers to stay comparable with CoinInterne. The value is static and shared, hence the save
    // before it.
    XPlan::InitEcart(0.1);
  }
  void TearDown() override { XPlan::fEcart = saved_; }

private:
  double saved_ = 0.0;
};

// The z part of the cross product: positive when b turns left from a, zero when they are parallel.
// Any z in the input is ignored.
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
      // Dividing by the length of dir turns the cross product into a distance from the line. The
      // result is 0 within the band, -1 on the same side as the inside point and 1 on the other.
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
    // A corner on both lines ends the search with -1 without trying the later ones. In the
    // parallelogram (0,0), (4,0), (6,3), (2,3) corner 0 gives zero for both products, so the
    // answer is -1 at once.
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
  // The centre is the mean of the four corners, here (8/4, 4/4, 8/4). The normal comes from the
  // first three, so the raised corner 3 does not tilt it.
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
  // A rise of 0.01 is already refused although the plane tolerance is set to 0.1, so the
  // coplanarity test works with a much narrower band than that tolerance.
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
    // This check has to come before EnlevePapillon, which reorders the corners of the face itself.
    // In the first case corners 1 and 2 change places, in the second corners 2 and 3, and corner 0
    // stays where it was.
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
  // Corner 0 is rejected because the line x = 3 through corner 3 separates it from corner 1.
  // Corner 1 then lies on the inner side of both of its lines, and the search stops there before
  // reaching corner 3.
  EXPECT_EQ(Face(cases[4].q).CoinInterne(), 1);
}

namespace {

// Concave corner of a simple planar quadrilateral in z = 0, from the signs of its corner turns.
int16_t ConcaveCornerOracle(Quad const& q)
{
  double turns[4];
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    XPoint3 const& prev = q[(i + 3) % 4];
    XPoint3 const& at = q[i];
    XPoint3 const& next = q[(i + 1) % 4];
    // The sign tells which way the outline turns at corner i.
    turns[i] = Cross2(at - prev, next - at);
    // Sums to twice the signed area, whose sign gives the direction of the outline, so the product
    // below works for either winding. For (0,0), (100,0), (0,100), (20,20) the sum is 8000 and the
    // turn at corner 3 is -2000, which makes corner 3 the concave one.
    area += q[i].x * next.y - next.x * q[i].y;
  }
  for (int16_t i = 0; i < 4; ++i)
    if (turns[i] * area < 0)
      return i;
  return -1;
}

bool SegmentsCross(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  double const d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
  double const d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
  // Each segment must have the other's ends strictly on opposite sides; merely touching gives a
  // zero product and is no crossing.
  return d1 * d2 < 0 && d3 * d4 < 0;
}

}  // namespace

TEST_F(Faces, CoinConcaveAgreesWithCornerTurnsOnRandomSimpleQuads)
{
  std::srand(11);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  int checked = 0;
  for (int n = 0; n < 4000; ++n) {
    Quad q;
    for (XPoint3& p : q)
      p = XPoint3(uniform(-500, 500), uniform(-500, 500), 0);
    // Neighbouring edges share a corner, so only the two pairs of opposite edges can cross.
    // ConcaveCornerOracle needs an outline without crossings.
    if (SegmentsCross(q[0], q[1], q[2], q[3]) || SegmentsCross(q[1], q[2], q[3], q[0]))
      continue;
    bool nearLine = false;
    for (int i = 0; i < 4; ++i) {
      XVecteur3 const e = q[(i + 1) % 4] - q[i];
      // Drops quads with a corner within 1.0 of the line through an edge it does not belong to;
      // there a turn is nearly flat and tolerances, not the shape, could decide the answer.
      for (int j = 0; j < 4; ++j)
        nearLine = nearLine || (j != i && j != (i + 1) % 4 && std::fabs(Cross2(e, q[j] - q[i])) / e.Norme() < 1.0);
    }
    if (nearLine)
      continue;
    ++checked;
    PFace4 f = Face(q);
    EXPECT_FALSE(f.EstPapillon()) << n;
    EXPECT_EQ(f.CoinConcave(), ConcaveCornerOracle(q)) << n;
    // All these quads lie in z = 0, so only a concave corner can make them incoherent here.
    EXPECT_EQ(f.IsCoherent(), ConcaveCornerOracle(q) == -1) << n;
  }
  EXPECT_GT(checked, 1000);
}

TEST_F(Faces, ChecksOfTypicalFaces)
{
  struct Case {
    char const* name;
    Quad q;
    // -1 when no two corners nearly coincide. Opposite corners 0 and 2, about 1.4 apart, give 20;
    // neighbours 2 and 3, 0.5 apart, give 2.
    int16_t confondu;
    int16_t concave;
    // Differs from convex in the warped case: raising corner 2 by 5 leaves the face convex but no
    // longer coherent.
    bool coherent;
    bool convex;
  };
  Case const cases[] = {
    {"square", {{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}}, -1, -1, true, true},
    {"folded: corners 0 and 2 nearly coincide", {{{0, 0, 0}, {100, 0, 0}, {1, 1, 0}, {0, 100, 0}}}, 20, 2, false,
     false},
    {"dart at corner 3", {{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {20, 20, 0}}}, -1, 3, false, false},
    {"triangle with a doubled corner", {{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 100.5, 0}}}, 2, 2, false,
     false},
    {"warped", {{{0, 0, 0}, {100, 0, 0}, {100, 100, 5}, {0, 100, 0}}}, -1, -1, false, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PFace4 f = Face(c.q);
    EXPECT_EQ(f.GetPresqueConfondu(), c.confondu);
    EXPECT_EQ(f.CoinConcave(), c.concave);
    EXPECT_EQ(f.IsCoherent(), c.coherent);
    EXPECT_EQ(f.EstConvexe(), c.convex);
  }
  PFace4 bowtie = Face({{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}});
  // A crossed outline has its own answer, -2, distinct from the -1 of a face without a concave
  // corner.
  EXPECT_EQ(bowtie.CoinConcave(), -2);
  EXPECT_TRUE(Face({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}}).IsAplati());
  EXPECT_FALSE(Face({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}).IsAplati());
}

TEST_F(Faces, StripsTileTheFaceAndReuseItsCorners)
{
  PFace4 f = Face({{{0, 0, 0}, {300, 0, 0}, {300, 250, 10}, {0, 250, 10}}});
  // The side of about 250.2 gives 3 strips of at most 100, and the side of exactly 300 gives 4, so
  // an exact multiple still gets one strip more.
  EXPECT_EQ(f.GetNbSousFaceV(100), 3);
  EXPECT_EQ(f.GetNbSousFaceH(100), 4);
  // Unusable sizes still give a usable count: zero and NaN ask for a single strip, and a tiny size
  // stops at INT32_MAX instead of overflowing.
  EXPECT_EQ(f.GetNbSousFaceV(0), 1);
  EXPECT_EQ(f.GetNbSousFaceV(std::nan("")), 1);
  EXPECT_EQ(f.GetNbSousFaceV(1e-300), INT32_MAX);
  for (bool vertical : {true, false}) {
    int32_t const n = vertical ? 3 : 4;
    double area = 0;
    PFace4 previous;
    for (int32_t i = 0; i < n; ++i) {
      PFace4 s;
      if (vertical)
        f.GetSousFaceV(s, i, n);
      else
        f.GetSousFaceH(s, i, n);
      area += s.GetAire();
      if (i > 0 && vertical) {
        // Vertical strips advance from edge 2-3 of the face towards edge 0-1, so each starts where
        // the one before ended. Equality is exact, since neighbours must share their corners
        // without a gap.
        EXPECT_EQ(s.GetPoint(2), previous.GetPoint(1));
        EXPECT_EQ(s.GetPoint(3), previous.GetPoint(0));
      }
      if (i > 0 && !vertical) {
        // Horizontal strips advance from edge 1-2 towards edge 3-0, so here it is the side 0-3 of
        // the previous strip that is taken over.
        EXPECT_EQ(s.GetPoint(1), previous.GetPoint(0));
        EXPECT_EQ(s.GetPoint(2), previous.GetPoint(3));
      }
      previous = s;
    }
    EXPECT_NEAR(area, f.GetAire(), 1e-6);
  }
  PFace4 first, last;
  f.GetSousFaceV(first, 0, 3);
  f.GetSousFaceV(last, 2, 3);
  // The outer strips must carry the face's own corners exactly, not values recomputed close to
  // them.
  EXPECT_EQ(first.GetPoint(2), f.GetPoint(2));
  EXPECT_EQ(first.GetPoint(3), f.GetPoint(3));
  EXPECT_EQ(last.GetPoint(0), f.GetPoint(0));
  EXPECT_EQ(last.GetPoint(1), f.GetPoint(1));
}

TEST_F(Faces, ConstructionsAroundAFace)
{
  PFace4 square;
  // The last argument is half the side: 5 gives a 10 by 10 square. The apex used below is 6 above
  // its plane, so the volume is 100 * 6 / 3 = 200.
  square.InitCentre(XPoint3(1, 2, 3), XVecteur3(0, 0, 1), 5.0);
  EXPECT_NEAR(square.GetAire(), 100.0, 1e-9);
  EXPECT_NEAR(Distance(square.GetCentre(), XPoint3(1, 2, 3)), 0.0, 1e-12);
  EXPECT_NEAR(square.GetMesureVolumePyramide(XPoint3(0, 0, 9)), 200.0, 1e-9);
  PFace4 rect;
  // The vector runs from the centre to a corner, so (3,4) gives a rectangle of 6 by 8.
  rect.InitCentre(XPoint3(), XVecteur3(0, 0, 1), XVecteur3(3, 4, 0));
  EXPECT_NEAR(rect.GetAire(), 48.0, 1e-9);

  PFace4 tri;
  // Succeeds when the angle at the second point is right, and completes the rectangle: first +
  // third - second = (0,10,0). Aligned points fail and leave corner 2 at the origin; the last trio
  // fails because its edges have a dot product of 9.
  EXPECT_EQ(tri.Init3Test(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0)), 1);
  EXPECT_EQ(tri.GetPoint(3), XPoint3(0, 10, 0));
  EXPECT_EQ(tri.Init3Test(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(20, 0, 0)), 0);
  EXPECT_EQ(tri.GetPoint(2), XPoint3());
  EXPECT_EQ(tri.Init3Test(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(10, 10, 0)), 0);

  XPoint3 const cloud[] = {{0, 0, 0}, {10, 2, 0}, {4, 8, 0}, {-3, 5, 0}, {7, -1, 0}};
  PFace4 box;
  EXPECT_TRUE(box.InitFaceEnglobante(XPlan(XPoint3(), XVecteur3(0, 0, 1)), cloud, 5));
  // The cloud spans -3 to 10 in x and -1 to 8 in y, hence 13 by 9.
  EXPECT_NEAR(box.GetAire(), 13.0 * 9.0, 1e-6);
  EXPECT_FALSE(box.InitFaceEnglobante(cloud, 2));
  EXPECT_FALSE(box.InitFaceEnglobante(cloud, 0));
}

TEST(PSegNearest, AgreesWithTheClampedProjection)
{
  std::srand(5);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  for (int n = 0; n < 2000; ++n) {
    XPoint3 a(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
    XPoint3 b(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
    XPoint3 p(uniform(-200, 200), uniform(-200, 200), uniform(-200, 200));
    PSeg s;
    s.Init(a, b);
    XVecteur3 const d = b - a;
    // The projection parameter is held between the two ends. On the segment from 0 to 10 the point
    // (30,4,0) gives t = 3, which becomes 1, the far end.
    double const t = std::clamp(((p - a) * d) / (d * d), 0.0, 1.0);
    XPoint3 const expected = a + d * t;
    EXPECT_LT(Distance(s.GetProche(p), expected), 1e-3) << n;
  }
  PSeg zero;
  // A segment of no length is tested apart, as the formula above would divide by zero; its single
  // point is the answer.
  zero.Init(XPoint3(1, 1, 1), XPoint3(1, 1, 1));
  EXPECT_EQ(zero.GetProche(XPoint3(5, 5, 5)), XPoint3(1, 1, 1));
  PSeg s;
  s.Init(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  EXPECT_EQ(s.GetProche(XPoint3(30, 4, 0)), XPoint3(10, 0, 0));
}
