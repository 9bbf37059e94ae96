// The measuring visitors: bounding boxes of what an element emits, the contour-line collector and
// the two working-plane tests.
#include "drawing/ProcEncombrement.h"

#include "HalfSpaceClip.h"
#include "drawing/TDessin.h"
#include "foundation/Table.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

void ExpectPoint(XPoint3 const& got, XPoint3 const& expected, double tol = 1e-9)
{
  EXPECT_NEAR(got.x, expected.x, tol);
  EXPECT_NEAR(got.y, expected.y, tol);
  EXPECT_NEAR(got.z, expected.z, tol);
}

// The points sit at 0, 90 and 180 degrees, so none of them lies on the low y side. With centre (3,
// -4, 7) and radius 2.5 the box must still run from (0.5, -6.5, 7) to (5.5, -1.5, 7), which a box
// around the three points alone would miss.
TEST(ProcEncombrementTest, HorizontalCircleGivesItsSquareExactly)
{
  XPoint3 min, max;
  ProcEncombrement p(&min, &max);
  const XPoint3 q(3, -4, 7);
  const double r = 2.5;
  p.ActionCer(q + XVecteur3(r, 0, 0), q + XVecteur3(0, r, 0), q + XVecteur3(-r, 0, 0));
  ExpectPoint(min, q - XVecteur3(r, r, 0));
  ExpectPoint(max, q + XVecteur3(r, r, 0));
}

// ActionArc takes start, end, then a point in between, and that last point picks which of the two
// arcs is meant. The two halves share both ends: through (0, 10, 0) the box reaches y = 10,
// through (0, -10, 0) it reaches y = -10. The three-quarter arc in the plane x = 0 passes through
// y = -10 and z = -10, though no given point lies there.
TEST(ProcEncombrementTest, ArcsTakeOnlyTheExtremesTheyPassThrough)
{
  struct Case {
    const char* name;
    XPoint3 debut, fin, intermediaire;
    XPoint3 min, max;
  };
  const double r = 10;
  const double c = r / std::sqrt(2.0);
  const Case cases[] = {
    {"quarter", {r, 0, 0}, {0, r, 0}, {c, c, 0}, {0, 0, 0}, {r, r, 0}},
    {"quarter given backwards", {0, r, 0}, {r, 0, 0}, {c, c, 0}, {0, 0, 0}, {r, r, 0}},
    {"upper half", {r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {r, r, 0}},
    {"lower half", {r, 0, 0}, {-r, 0, 0}, {0, -r, 0}, {-r, -r, 0}, {r, 0, 0}},
    {"three quarters in a vertical plane", {0, 0, r}, {0, r, 0}, {0, -c, -c}, {0, -r, -r}, {0, r, r}},
  };
  for (const Case& k : cases) {
    XPoint3 min, max;
    ProcEncombrement p(&min, &max);
    p.ActionArc(k.debut, k.fin, k.intermediaire);
    SCOPED_TRACE(k.name);
    ExpectPoint(min, k.min);
    ExpectPoint(max, k.max);
  }
}

// Random arcs in planes perpendicular to an axis: the box is the box of a dense sampling.
TEST(ProcEncombrementTest, ArcBoxMatchesDenseSamplingInAxisPlanes)
{
  std::mt19937 rng(15);
  std::uniform_real_distribution<double> u(-100, 100);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  // Keeps the sweep 0.2 radian away from zero and from a full turn, so the ends stay apart and the
  // three points define one circle clearly.
  std::uniform_real_distribution<double> sweep(0.2, 2 * std::numbers::pi - 0.2);
  for (int iter = 0; iter < 300; ++iter) {
    const int axe = iter % 3;
    const XPoint3 q(u(rng), u(rng), u(rng));
    const double r = std::fabs(u(rng)) + 1;
    const double a0 = angle(rng);
    const double s = sweep(rng);
    auto at = [&](double t) {
      const double x = r * std::cos(t), y = r * std::sin(t);
      // Each axe value holds one coordinate constant: z for 0, x for 1 and y for 2.
      return axe == 0 ? q + XVecteur3(x, y, 0) : axe == 1 ? q + XVecteur3(0, x, y) : q + XVecteur3(y, 0, x);
    };
    XPoint3 min, max;
    ProcEncombrement p(&min, &max);
    // The intermediate point is a third of the way along, so the box can't depend on it being the
    // arc's middle.
    p.ActionArc(at(a0), at(a0 + s), at(a0 + s / 3));
    XPoint3 smin = at(a0), smax = at(a0);
    for (int k = 0; k <= 20000; ++k) {
      const XPoint3 P = at(a0 + s * k / 20000);
      smin = XPoint3(std::min(smin.x, P.x), std::min(smin.y, P.y), std::min(smin.z, P.z));
      smax = XPoint3(std::max(smax.x, P.x), std::max(smax.y, P.y), std::max(smax.z, P.z));
    }
    SCOPED_TRACE(iter);
    // The samples are at most about 3.1e-4 radian apart, so they miss a true extreme by roughly
    // 1.2e-8 times r at worst. The tolerance is far wider than that and far narrower than a missed
    // quadrant.
    ExpectPoint(min, smin, 1e-5 * r);
    ExpectPoint(max, smax, 1e-5 * r);
  }
}

TEST(ProcEncombrementTest, FacesStartAndWidenTheBoxAndTextsWidenTheCallersCorners)
{
  XPoint3 min(0, 0, 0), max(0, 0, 0);
  ProcEncombrement p(&min, &max);
  // The first face replaces the corners instead of widening them: min goes to (5, 5, 5) although
  // it held (0, 0, 0).
  p.ActionFac3(XPoint3(5, 5, 5), XPoint3(6, 7, 5), XPoint3(5, 6, 8));
  ExpectPoint(min, XPoint3(5, 5, 5));
  ExpectPoint(max, XPoint3(6, 7, 8));
  // The repeated corners flatten this face to a line. It still pushes x to 9, while y = 7 and z =
  // 8 stay from the first face.
  p.ActionFac4(XPoint3(5, 5, 5), XPoint3(9, 5, 5), XPoint3(9, 5, 5), XPoint3(5, 5, 5));
  ExpectPoint(max, XPoint3(9, 7, 8));

  // A text sent first widens the corners from the values the caller gave them.
  XPoint3 tmin(0, 0, 0), tmax(0, 0, 0);
  ProcEncombrement t(&tmin, &tmax);
  // The far corner is the anchor plus one height and one width vector: (10, 10, 0) + (0, 2, 0) +
  // (5, 0, 0) = (15, 12, 0). The width counts once, not per character of the string.
  t.ActionTxt(XPoint3(10, 10, 0), XVecteur3(0, 2, 0), XVecteur3(5, 0, 0), 3, 0, "ab");
  ExpectPoint(tmin, XPoint3(0, 0, 0));
  ExpectPoint(tmax, XPoint3(15, 12, 0));
  // A null height vector makes the visitor drop the text; otherwise min.x would fall to -10.
  t.ActionTxt(XPoint3(-10, 10, 0), XVecteur3(0, 0, 0), XVecteur3(5, 0, 0), 3, 0, "ignored");
  ExpectPoint(tmin, XPoint3(0, 0, 0));
  t.ActionSeg(XPoint3(-1, -1, -1), XPoint3(0, 0, 0));
  // The text already started the box: the segment only widens it.
  ExpectPoint(tmin, XPoint3(-1, -1, -1));
  ExpectPoint(tmax, XPoint3(15, 12, 0));
}

TEST(ProcCourbeNiveauTest, EverySegmentAddsTwoPointsAndOnePair)
{
  TDessin d;
  ProcCourbeNiveau p(&d, 1);
  const int n = 25;
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(p.ActionSeg(XPoint3(i, 0, 0), XPoint3(i, 1, 0)), 0);
  // Circles and texts must leave both tables alone, so the counts below stay at 2n points and n
  // pairs.
  p.ActionCer(XPoint3(), XPoint3(1, 0, 0), XPoint3(0, 1, 0));
  p.ActionTxt(XPoint3(), XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 0, 0, "x");
  ASSERT_EQ(p.GetPoints()->GetNbElem(), std::uint32_t(2 * n));
  ASSERT_EQ(p.GetSegments()->GetNbElem(), std::uint32_t(n));
  for (int i = 1; i <= n; ++i) {
    // Elements are numbered from 1, and pair i names points 2i - 1 and 2i. Pair 3 holds 5 and 6,
    // and point 5 is the start of the third segment, (2, 0, 0).
    const auto* paire = static_cast<const std::uint32_t*>(p.GetSegments()->GetElement(std::uint32_t(i)));
    EXPECT_EQ(paire[0], std::uint32_t(2 * i - 1));
    EXPECT_EQ(paire[1], std::uint32_t(2 * i));
    const auto* a = static_cast<const XPoint3*>(p.GetPoints()->GetElement(paire[0]));
    EXPECT_EQ(*a, XPoint3(i - 1, 0, 0));
  }
}

TEST(ProcCourbeNiveauTest, SegmentWhosePointsTheTableRefusesIsSkippedWhole)
{
  TDessin d;
  ProcCourbeNiveau p(&d, 1);
  // The point table holds 10 cells; growing it past them needs more than the memory allows.
  platform::LimitMemoryForTesting(300);
  // Eight segments ask for 16 points. The first five fill the ten cells; the other three must add
  // neither a point nor a pair.
  for (int i = 0; i < 8; ++i)
    p.ActionSeg(XPoint3(i, 0, 0), XPoint3(i, 1, 0));
  // Done before the checks, because a failing ASSERT leaves the test at once and would skip it.
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(p.GetPoints()->GetNbElem(), 10u);
  ASSERT_EQ(p.GetSegments()->GetNbElem(), 5u);
  for (std::uint32_t i = 1; i <= 5; ++i) {
    const auto* paire = static_cast<const std::uint32_t*>(p.GetSegments()->GetElement(i));
    EXPECT_GE(paire[0], 1u);
    EXPECT_LE(paire[1], 10u) << "no pair names a point that is not there";
  }
}

TEST(PlaneTestsTest, PlaneCutAndInGreenSetTheirByte)
{
  TDessin d;
  XPoint3 origine(0, 0, 10);
  XVecteur3 normale(0, 0, 1);
  d.SetPlanTravail(origine, normale);
  struct Case {
    XPoint3 a, b;
    std::uint8_t coupe;
  };
  // Touching the plane z = 10 counts as cutting it: the second segment lies in the plane and the
  // third only starts on it, yet both give 1. The last two stay strictly on one side.
  const Case cases[] = {{{0, 0, 5}, {0, 0, 15}, 1},
                        {{0, 0, 10}, {5, 0, 10}, 1},
                        {{0, 0, 10}, {5, 0, 20}, 1},
                        {{0, 0, 11}, {5, 0, 20}, 0},
                        {{0, 0, 0}, {5, 0, 9}, 0}};
  for (const Case& c : cases) {
    // Starts at 7, a value neither answer uses, so the check below proves that the constructor
    // itself writes 0.
    std::uint8_t resultat = 7;
    PACoupePlan p(&d, &resultat);
    EXPECT_EQ(resultat, 0);
    EXPECT_EQ(p.ActionSeg(c.a, c.b), 0);
    EXPECT_EQ(resultat, c.coupe) << c.a.z << " " << c.b.z;
    // This segment lies wholly above the plane. It must neither clear a 1 already found nor turn a
    // 0 into a 1.
    p.ActionSeg(XPoint3(0, 0, 100), XPoint3(1, 0, 100));
    EXPECT_EQ(resultat, c.coupe) << "a segment on one side keeps the answer";
  }
  std::uint8_t resultat = 7;
  PAInGreen g(&d, &resultat);
  EXPECT_EQ(resultat, 0);
  g.ActionSeg(XPoint3(1, 2, 3), XPoint3(1, 2, 3));
  EXPECT_EQ(resultat, 0) << "zero-length segments do not count";
  g.ActionSeg(XPoint3(1, 2, 3), XPoint3(1, 2, 4));
  EXPECT_EQ(resultat, 1);
}

}  // namespace
