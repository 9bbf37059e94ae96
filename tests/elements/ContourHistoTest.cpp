// Outline history replay: polyline, rectangles in both corner orders, rounded rectangle, polygon,
// ellipse, the outline from two segments, the part of another outline, and the refusals.
#include "ContourStand.h"
#include "foundation/PointSet.h"
#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace contourtest;
using drafttest::ExpectPoint;
using drafttest::Libre;
using drafttest::Recette;
using drafttest::Sur;
using drafttest::Vecteur;

namespace {

// Replays outline recipes and compares the answer and the resulting points with figures worked out
// by hand. A recipe holds an operation code, its operands and its numeric values; Rejouer stores
// it in a new outline with a given room and replays it, answering 0 when the outline is made and
// -1 when it is refused. Pts then copies the points out, while Get gives the record itself for
// flags and normals, and the tests unlock the database once they are done with it. Rejouer
// overwrites id on every call, so the checks after it see the latest outline.
struct ContourHisto : ::testing::Test {
  Base b;
  Contour* Get(std::uint32_t id) { return elemtest::Get<Contour>(b.t.base, id); }
  // Adds an outline with the recipe and room for `points` points, replays it; the answer.
  std::int16_t Rejouer(Recette const& r, std::uint32_t points, std::uint32_t& id, std::uint32_t flags = 0)
  {
    // The flags go in before the replay, so a test can see which ones the replay clears, sets or
    // keeps. The id is set even when the replay is refused, which lets the caller look at what was
    // left behind.
    id = AjouterRecette<Contour>(b.t.base, r, points, [&](Contour& c) { c.FlagON(flags); });
    return drafttest::Rejouer(b.t.base, id);
  }
  Points Pts(std::uint32_t id)
  {
    // The points are copied before the unlock, so the result does not depend on the record staying
    // mapped.
    Points p = PointsDe(*Get(id));
    b.t.base.Unlock();
    return p;
  }
  void ExpectPoints(Points const& got, Points const& want, std::string const& what)
  {
    // A size mismatch leaves this helper before the loop can index past the end of want; the
    // calling test itself goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
      ExpectPoint(got[i], want[i], what + " point " + std::to_string(i), 1e-6);
  }
};

const XVecteur3 kHaut(0, 0, 1);

}  // namespace

TEST_F(ContourHisto, RectangleStartsAtTheFirstCornerInEitherOrder)
{
  const XPoint3 a(0, 0, 0), c(1000, 500, 0);
  std::uint32_t id = 0;
  ASSERT_EQ(Rejouer({1601, {Vecteur(kHaut), Libre(a), Libre(c), Vecteur({1, 0, 0})}, {}}, 4, id), 0);
  ExpectPoints(Pts(id), {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 0}}, "first order");
  // Swapping the corners changes the starting point but not the direction: both lists turn
  // counterclockwise about kHaut.
  ASSERT_EQ(Rejouer({1603, {Vecteur(kHaut), Libre(c), Libre(a), Vecteur({1, 0, 0})}, {}}, 4, id), 0);
  ExpectPoints(Pts(id), {{1000, 500, 0}, {0, 500, 0}, {0, 0, 0}, {1000, 0, 0}}, "other order");
  // Without the orientation vector the plane's own axes are used.
  ASSERT_EQ(Rejouer({1601, {Vecteur(kHaut), Libre(a), Libre(c)}, {}}, 4, id), 0);
  ExpectPoints(Pts(id), {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 0}}, "plane axes");
  EXPECT_NEAR(Get(id)->GetNormal(0).z, 1.0, 1e-12);
  EXPECT_TRUE(Get(id)->Is(elemflag::kListStale | elemflag::kGreenListStale));
  b.t.base.Unlock();
}

TEST_F(ContourHisto, RoundedRectangleHasTwentyEightPointsEvenWithALargeRadius)
{
  const XPoint3 a(0, 0, 0), c(1000, 400, 0);
  std::uint32_t id = 0;
  // Four corners of seven points make 28. The half sides are 500 and 200, so a radius of 100
  // leaves U = 400 and V = 100 from the middle M = (500, 200).
  ASSERT_EQ(Rejouer({1602, {Vecteur(kHaut), Libre(a), Libre(c), Vecteur({1, 0, 0})}, {100}}, 28, id), 0);
  Points p = Pts(id);
  ASSERT_EQ(p.size(), 28u);
  // The first corner arc is centred on M + U + V = (900, 300), from +U round to +V.
  ExpectPoint(p[0], {1000, 300, 0}, "first corner start");
  ExpectPoint(p[6], {900, 400, 0}, "first corner end");
  for (int k = 0; k < 7; ++k)
    EXPECT_NEAR(Distance(p[k], XPoint3(900, 300, 0)), 100.0, 1e-9);
  // A radius beyond half the short side: the corner centres along it coincide.
  ASSERT_EQ(Rejouer({1604, {Vecteur(kHaut), Libre(a), Libre(c), Vecteur({1, 0, 0})}, {300}}, 28, id), 0);
  // Here V would be 200 - 300 = -100 and is held at 0, while U = 500 - 300 = 200. The radius
  // itself is not reduced: the first centre is (700, 200) and its arc ends at y = 500, above the
  // rectangle's top side at 400.
  p = Pts(id);
  ASSERT_EQ(p.size(), 28u);
  ExpectPoint(p[6], {700, 500, 0}, "corner centre on the middle line");
  // Index 13 is the last point of the second corner, whose centre is (300, 200); going 300 back
  // along U gives x = 0.
  ExpectPoint(p[7 + 6], {0, 200, 0}, "next corner");
  // Radius 0: every corner's seven points coincide.
  ASSERT_EQ(Rejouer({1602, {Vecteur(kHaut), Libre(a), Libre(c), Vecteur({1, 0, 0})}, {0}}, 28, id), 0);
  p = Pts(id);
  for (int k = 0; k < 7; ++k)
    ExpectPoint(p[k], p[0], "radius 0");
}

TEST_F(ContourHisto, PolygonTruncatesItsSideCountAndRefusesNone)
{
  const XPoint3 o(0, 0, 0), first(1000, 0, 0);
  std::uint32_t id = 0;
  // 5.9 gives five sides. The room for six matters: a count rounded up to 6 would fit and show as
  // a sixth point instead of being refused.
  ASSERT_EQ(Rejouer({1613, {Vecteur(kHaut), Libre(o), Libre(first)}, {5.9}}, 6, id), 0);
  const Points p = Pts(id);
  ASSERT_EQ(p.size(), 5u);
  ExpectPoint(p[0], first, "first vertex");
  // The vertices turn counterclockwise about kHaut in steps of 72 degrees, so this one lies near
  // (309, 951).
  ExpectPoint(p[1], {1000 * std::cos(2 * M_PI / 5), 1000 * std::sin(2 * M_PI / 5), 0}, "second vertex");
  // 0.5 truncates to zero sides, and 1e12 is too large for a 32-bit count.
  for (double bad : {0.5, 0.0, -3.0, 1e12})
    EXPECT_EQ(Rejouer({1614, {Vecteur(kHaut), Libre(o), Libre(first)}, {bad}}, 6, id), -1) << bad;
  EXPECT_EQ(Rejouer({1613, {Vecteur(kHaut), Libre(o), Libre(o)}, {6}}, 6, id), -1) << "vertex on the centre";
  // More points than the record has room for: refused, nothing written.
  EXPECT_EQ(Rejouer({1613, {Vecteur(kHaut), Libre(o), Libre(first)}, {40}}, 6, id), -1);
  // id now names the outline of the refused 40-sided polygon, not one of the earlier ones.
  EXPECT_EQ(Pts(id).size(), 0u);
}

TEST_F(ContourHisto, EllipseAxesAndItsRefusals)
{
  const XPoint3 o(0, 0, 0), p(2000, 0, 0);
  std::uint32_t id = 0;
  // Only the part of the third point across the first axis counts: (500, -700) gives b = -700 and
  // the 500 is ignored. With eight points, index 2 is a quarter turn from the start.
  ASSERT_EQ(Rejouer({1615, {Vecteur(kHaut), Libre(o), Libre(p), Libre({500, -700, 0})}, {8}}, 8, id), 0);
  const Points pts = Pts(id);
  ASSERT_EQ(pts.size(), 8u);
  ExpectPoint(pts[0], {2000, 0, 0}, "end of the first axis");
  ExpectPoint(pts[2], {0, -700, 0}, "second axis, reversed by the negative b");
  // The third point lies on the first axis, so b is 0; in the next case the first axis itself has
  // no length.
  EXPECT_EQ(Rejouer({1616, {Vecteur(kHaut), Libre(o), Libre(p), Libre({900, 0, 0})}, {8}}, 8, id), -1);
  EXPECT_EQ(Rejouer({1616, {Vecteur(kHaut), Libre(o), Libre(o), Libre({0, 900, 0})}, {8}}, 8, id), -1);
}

TEST_F(ContourHisto, ValuesThatAreNotNumbersMakeNoOutline)
{
  const XPoint3 a(0, 0, 0), c(100000, 50000, 0), bad(NAN, 0, 0);
  struct Case {
    const char* name;
    Recette recette;
    // Room for as many points as the shape would have, so a refusal cannot be put down to lack of
    // space.
    std::uint32_t room;
  } const cases[] = {
      {"polyline through a point that is not a number", {1600, {Libre(a), Libre(bad), Libre(c)}, {}}, 3},
      {"rectangle to a corner that is not a number", {1601, {Vecteur(kHaut), Libre(a), Libre(bad)}, {}}, 4},
      {"rectangle in a plane that is not a number", {1601, {Vecteur({NAN, 0, 1}), Libre(a), Libre(c)}, {}}, 4},
      {"rounded rectangle of a radius that is not a number",
       {1602, {Vecteur(kHaut), Libre(a), Libre(c), Vecteur({1, 0, 0})}, {NAN}}, 28},
      {"polygon round a centre that is not a number", {1613, {Vecteur(kHaut), Libre(bad), Libre(c)}, {6}}, 6},
  };
  for (Case const& k : cases) {
    std::uint32_t id = 0;
    EXPECT_EQ(Rejouer(k.recette, k.room, id), -1) << k.name;
    // A refusal must leave no partial outline, even for the polyline, whose first point is valid.
    EXPECT_EQ(Pts(id).size(), 0u) << k.name;
  }
}

TEST_F(ContourHisto, PolylineOfTwoPointsBecomesAnOpenLine)
{
  std::uint32_t id = 0;
  const std::uint32_t filled = Contour::kFerme | ContourTrace::kRempli | Contour::kMarqueMoteur;
  // Two points enclose nothing, so the replay drops the closed, filled and engine marks given here
  // and turns the visible outline on.
  ASSERT_EQ(Rejouer({1600, {Libre({0, 0, 0}), Libre({100, 0, 0})}, {}}, 2, id, filled), 0);
  EXPECT_FALSE(Get(id)->Is(Contour::kFerme));
  EXPECT_FALSE(Get(id)->Is(ContourTrace::kRempli));
  EXPECT_FALSE(Get(id)->Is(Contour::kMarqueMoteur));
  EXPECT_TRUE(Get(id)->Is(ContourTrace::kContourVisible));
  b.t.base.Unlock();
  // With three points the same flags survive the replay.
  ASSERT_EQ(Rejouer({1605, {Libre({0, 0, 0}), Libre({100, 0, 0}), Libre({100, 100, 0})}, {}}, 3, id, filled), 0);
  EXPECT_TRUE(Get(id)->Is(filled));
  EXPECT_EQ(Get(id)->GetNbPt(), 3u);
  b.t.base.Unlock();
  EXPECT_EQ(Rejouer({1600, {Libre({0, 0, 0})}, {}}, 1, id), -1);
  // These codes are refused with the very operands that 1600 accepts above.
  for (std::uint32_t other : {1606u, 1612u, 1617u, 1618u, 1620u})
    EXPECT_EQ(Rejouer({other, {Libre({0, 0, 0}), Libre({100, 0, 0})}, {}}, 2, id), -1) << other;
}

TEST_F(ContourHisto, OutlineFromTwoSegmentsAvoidsACrossedQuadrilateral)
{
  const std::uint32_t s1 = drafttest::AjouterSegment(b.t.base, {0, 0, 0}, {1000, 0, 0});
  const std::uint32_t same = drafttest::AjouterSegment(b.t.base, {0, 500, 0}, {1000, 500, 0});
  const std::uint32_t reversed = drafttest::AjouterSegment(b.t.base, {1000, 500, 0}, {0, 500, 0});
  std::uint32_t id = 0;
  // Taking the ends as a1 a2 b1 b2 would go from (1000, 0) to (0, 500) and cross the closing side,
  // so the second segment is taken backwards. The replay also swaps the flags: visible outline
  // off, closed and filled on.
  ASSERT_EQ(Rejouer({1619, {Sur(s1, {}), Sur(same, {})}, {}}, 4, id, ContourTrace::kContourVisible), 0);
  ExpectPoints(Pts(id), {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 0}}, "same direction: a1 a2 b2 b1");
  EXPECT_TRUE(Get(id)->Is(Contour::kFerme | ContourTrace::kRempli | Contour::kMarqueMoteur));
  EXPECT_FALSE(Get(id)->Is(ContourTrace::kContourVisible));
  b.t.base.Unlock();
  // This segment already runs back towards the start, so its ends are used in their own order.
  ASSERT_EQ(Rejouer({1619, {Sur(s1, {}), Sur(reversed, {})}, {}}, 4, id), 0);
  ExpectPoints(Pts(id), {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 0}}, "opposite direction: a1 a2 b1 b2");
  const std::uint32_t notSegment = Ajouter<Contour>(b.t.base, {{{0, 0, 0}}}, 0);
  EXPECT_EQ(Rejouer({1619, {Sur(s1, {}), Sur(notSegment, {})}, {}}, 4, id), -1);
  EXPECT_EQ(Rejouer({1619, {Sur(s1, {}), Libre({})}, {}}, 4, id), -1);
}

TEST_F(ContourHisto, PartOfAnotherOutlineWrapsPastItsLastPoint)
{
  // The points lie on a parabola, so no two are equal and a wrong index shows up in the
  // comparison.
  Points ten;
  for (int i = 0; i < 10; ++i)
    ten.push_back(XPoint3(i, i * i, 0));
  const std::uint32_t source = Ajouter<Contour>(b.t.base, {ten}, 0);
  struct Case {
    double a, b;
    std::vector<int> numbers;
  };
  // Both ends are included. From 7 to 2 the walk passes 9 and resumes at 0, giving six points;
  // equal ends mean a full turn with the start repeated, which is why the replays have room for
  // 11.
  const Case cases[] = {
      {7, 2, {7, 8, 9, 0, 1, 2}},
      {2, 7, {2, 3, 4, 5, 6, 7}},
      {4, 4, {4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
  };
  for (Case const& k : cases) {
    std::uint32_t id = 0;
    ASSERT_EQ(Rejouer({1621, {Sur(source, {})}, {k.a, k.b}}, 11, id), 0) << k.a << " " << k.b;
    Points want;
    for (int n : k.numbers)
      want.push_back(ten[std::size_t(n)]);
    ExpectPoints(Pts(id), want, "cut " + std::to_string(k.a) + "/" + std::to_string(k.b));
  }
  // Ends outside the source are refused rather than read past its points.
  std::uint32_t id = 0;
  // With ten points the last valid index is 9, so 10 is already outside, and 1e300 fits no integer
  // type.
  for (auto [a, c] : {std::pair{10.0, 2.0}, std::pair{2.0, 10.0}, std::pair{-1.0, 3.0}, std::pair{3.0, 1e300}})
    EXPECT_EQ(Rejouer({1621, {Sur(source, {})}, {a, c}}, 11, id), -1) << a << " " << c;
  EXPECT_EQ(Rejouer({1621, {Libre({})}, {1, 2}}, 11, id), -1);
}

TEST_F(ContourHisto, TransformOfAnOutlineWithHistoryMovesOnlyItsRecipe)
{
  std::uint32_t id = 0;
  ASSERT_EQ(Rejouer({1600, {Libre({0, 0, 0}), Libre({100, 0, 0}), Libre({100, 100, 0})}, {}}, 3, id), 0);
  TMatrice4 m;
  m.InitTranslate(0, 0, 50);
  Get(id)->ModifierElem(&m, 0);
  b.t.base.Unlock();
  // The stored points still have their old height: the move has reached the recipe but shows only
  // after a replay.
  EXPECT_EQ(Pts(id)[0].z, 0.0);
  // This calls the free function, since the fixture's Rejouer would add a new outline instead of
  // replaying the moved one.
  ASSERT_EQ(drafttest::Rejouer(b.t.base, id), 0);
  EXPECT_EQ(Pts(id)[2].z, 50.0);
}
