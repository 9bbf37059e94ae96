// Angular dimensions: the replay of command 1508, its angle text, witness lines, explosion, style
// choice and queries.
#include "CotationStand.h"

#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cottest;
using drafttest::ExpectPoint;
using drafttest::Libre;
using drafttest::Rejouer;
using drafttest::Vecteur;

namespace {

// Each test starts from a fresh Stand, appends angular dimensions with Angle, and replays them so
// that the geometry is computed from the stored recipe. Queries and Explode read what that replay
// left behind, so Rejouer has to come first. Tests keep ids and look the element up again through
// Cot for each use.
struct CotationAngulaire : ::testing::Test {
  Stand s;
  BaseDD& base() { return s.base(); }
  CotationA* Cot(std::uint32_t id) { return Le<CotationA>(base(), id); }
  // Vertex at the origin, radius 500, text at t.
  std::uint32_t Angle(XPoint3 p1, XPoint3 p2, std::int16_t style = 9, XPoint3 k = {500, 0, 0},
                      XPoint3 t = {300, 300, 0})
  {
    // The recipe is read by position: normal, vertex, first arm, second arm, a point giving the
    // radius, then the text. With the default k = (500, 0, 0) and the vertex at the origin, the
    // radius is 500.
    return AjouterCotationA(
        base(), {CotationA::kAngle, {Vecteur({0, 0, 1}), Libre({0, 0, 0}), Libre(p1), Libre(p2), Libre(k), Libre(t)}},
        style);
  }
  Enregistreur Explode(std::uint32_t id)
  {
    Enregistreur e;
    Cot(id)->DoExplosion(e);
    return e;
  }
};

TEST_F(CotationAngulaire, MeasuresCounterClockwiseFromTheFirstArm)
{
  struct Case {
    XPoint3 p2;
    double degrees;
    const char* text;
    XPoint3 end;
  };
  // The second case fixes the sense of rotation: from +x to −y is 270° counter-clockwise about +z,
  // where the smaller angle would be 90°. In the third, the end is 500/√2 ≈ 353.55 on both axes.
  const Case cases[] = {
      {{0, 1000, 0}, 90, "90.00", {0, 500, 0}},
      {{0, -1000, 0}, 270, "270.00", {0, -500, 0}},
      {{1000, 1000, 0}, 45, "45.00", {500 / std::sqrt(2.0), 500 / std::sqrt(2.0), 0}},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = Angle({1000, 0, 0}, c.p2);
    ASSERT_EQ(Rejouer(base(), id), 0) << c.text;
    EXPECT_NEAR(Cot(id)->GetAngle().GetAngleDegres(), c.degrees, 1e-9) << c.text;
    XPoint3 start, end;
    Cot(id)->GetPt(&start, 0);
    Cot(id)->GetPt(&end, 1);
    ExpectPoint(start, {500, 0, 0}, "arc start");
    ExpectPoint(end, c.end, "arc end", 1e-9);
    // The first arm's point lies 1000 from the vertex and the arc 500, so the witness length is
    // 1000 − 500 = 500.
    EXPECT_NEAR(Cot(id)->GetRappel1(), 500, 1e-9);
    const Enregistreur e = Explode(id);
    ASSERT_EQ(e.textes.size(), 1u);
    EXPECT_EQ(e.textes[0].text, c.text);
    ASSERT_EQ(e.arcs.size(), 1u);
    ExpectPoint(e.arcs[0][0], {500, 0, 0}, "drawn arc start");
    ExpectPoint(e.arcs[0][1], c.end, "drawn arc end", 1e-9);
    // Start and end alone cannot tell an arc from its complement, so the middle is checked as
    // well. For 270° it lies at 135°, about (−353.55, 353.55), on the long way round.
    const double half = c.degrees / 2 * kPi / 180;
    ExpectPoint(e.arcs[0][2], {500 * std::cos(half), 500 * std::sin(half), 0}, "arc middle", 1e-9);
  }
}

TEST_F(CotationAngulaire, WitnessLengthsAreSignedByTheSideOfTheArc)
{
  // P₁ inside the radius, P₂ beyond it.
  const std::uint32_t id = Angle({200, 0, 0}, {0, 800, 0}, 9);
  ASSERT_EQ(Rejouer(base(), id), 0);
  // The length is the distance from vertex to measured point less the radius: 200 − 500 = −300
  // here, and 800 − 500 = 300 for the second arm.
  EXPECT_NEAR(Cot(id)->GetRappel1(), -300, 1e-9);
  EXPECT_NEAR(Cot(id)->GetRappel2(), 300, 1e-9);
  // Style 9 "Angle" draws witness lines: from e outside the arc inward to the measured point, and
  // from e inside the arc outward to it (e = 15 000).
  const Enregistreur e = Explode(id);
  ASSERT_GE(e.segs.size(), 2u);
  // The sign of the witness length picks the side it starts from: 500 + 15 000 = 15 500 for the
  // negative one, 500 − 15 000 = −14 500 for the positive one, which therefore starts beyond the
  // vertex.
  ExpectPoint(e.segs[0][0], {15500, 0, 0}, "first witness start", 1e-9);
  ExpectPoint(e.segs[0][1], {200, 0, 0}, "first witness end", 1e-9);
  ExpectPoint(e.segs[1][0], {0, -14500, 0}, "second witness start", 1e-9);
  ExpectPoint(e.segs[1][1], {0, 800, 0}, "second witness end", 1e-9);
}

TEST_F(CotationAngulaire, TextSitsAtItsOffsetTurnedAlongThePlaneFrame)
{
  // The first arm points along +y: the text is turned back by 90°, so it runs along +x.
  const std::uint32_t id = Angle({0, 1000, 0}, {-1000, 0, 0}, 9, {500, 0, 0}, {100, 400, 0});
  ASSERT_EQ(Rejouer(base(), id), 0);
  EXPECT_NEAR(Cot(id)->GetRotationTexte(), -90, 1e-9);
  // Offset x along the first arm (+y), y along N × arm (−x).
  EXPECT_NEAR(Cot(id)->GetTextePos().x, 400, 1e-9);
  EXPECT_NEAR(Cot(id)->GetTextePos().y, -100, 1e-9);
  const Enregistreur e = Explode(id);
  ASSERT_EQ(e.textes.size(), 1u);
  ExpectPoint(e.textes[0].origin, {100, 400, 0}, "text origin", 1e-9);
  // Comparing one component with the full norm of h checks direction and length together, without
  // fixing the text height: w is as long as h and lies along +x, while h points along +y.
  EXPECT_NEAR(e.textes[0].w.x, e.textes[0].h.Norme(), 1e-9);
  EXPECT_NEAR(e.textes[0].w.y, 0, 1e-9);
  EXPECT_NEAR(e.textes[0].h.y, e.textes[0].h.Norme(), 1e-9);
}

TEST_F(CotationAngulaire, ReplayKeepsAValidStyleAndGivesAngleOtherwise)
{
  struct Case {
    std::int16_t style;
    std::int16_t want;
  };
  // Style 2 exists and is kept; −1 and 55 name no style, so the replay puts 9, "Angle", in their
  // place.
  for (Case const& c : {Case{2, 2}, Case{-1, 9}, Case{55, 9}}) {
    const std::uint32_t id = Angle({1000, 0, 0}, {0, 1000, 0}, c.style);
    ASSERT_EQ(Rejouer(base(), id), 0);
    EXPECT_EQ(Cot(id)->GetStyleIndex(), c.want) << c.style;
  }
}

TEST_F(CotationAngulaire, DegenerateArmsFail)
{
  // The first arm has no length because its point is the vertex. In the next call both arms
  // coincide, so there is no angle to measure.
  EXPECT_EQ(Rejouer(base(), Angle({0, 0, 0}, {0, 1000, 0})), -1);
  EXPECT_EQ(Rejouer(base(), Angle({1000, 0, 0}, {1000, 0, 0})), -1);
  // Collinear arms leave no plane across the normal.
  EXPECT_EQ(Rejouer(base(), Angle({1000, 0, 0}, {-1000, 0, 0})), -1);
  // A command number other than kAngle is refused as well.
  const std::uint32_t other = AjouterCotationA(base(), {1300, {Vecteur({0, 0, 1})}}, 9);
  EXPECT_EQ(Rejouer(base(), other), -1);
}

TEST_F(CotationAngulaire, SimplifiedDrawingKeepsWitnessLinesAndArc)
{
  const std::uint32_t id = Angle({1000, 0, 0}, {0, 1000, 0});
  ASSERT_EQ(Rejouer(base(), id), 0);
  // The flag acts when the dimension is exploded, so it is set after the replay and before
  // Explode.
  Cot(id)->FlagON(Cotation::kSansTexte);
  const Enregistreur e = Explode(id);
  EXPECT_TRUE(e.textes.empty());
  EXPECT_EQ(e.arcs.size(), 1u);
  // Exactly two segments means the witness lines alone: nothing else is emitted as a segment.
  EXPECT_EQ(e.segs.size(), 2u);
  EXPECT_TRUE(e.plumes.empty());
}

TEST_F(CotationAngulaire, AngleTextsReplaceEveryMarker)
{
  struct Case {
    const char* model;
    double degrees;
    const char* want;
  };
  // A marker is the pair ^0; a caret before another character stays as it is. Both markers get the
  // same rounded value, 12.346 giving 12.35, and a byte above the ASCII range passes through
  // unchanged.
  const Case cases[] = {
      {"^0", 90, "90.00"}, {"^0/^0", 12.346, "12.35/12.35"}, {"a^b", 1, "a^b"}, {"", 1, ""}, {"^0\xa1", 270, "270.00\xa1"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(CotationA::TraiterTexte(c.model, c.degrees), c.want) << c.model;
}

TEST_F(CotationAngulaire, NearestPointsLieOnTheCircleAndTheArcEnds)
{
  const std::uint32_t id = Angle({1000, 0, 0}, {0, 1000, 0});
  ASSERT_EQ(Rejouer(base(), id), 0);
  XPoint3 p(0, 2000, 0);
  // The point is 2000 from the centre, so 2000 − 500 = 1500 remains to the circle. PointProche
  // then moves the point itself onto the circle.
  EXPECT_NEAR(Cot(id)->DistPtElem(&p), 1500, 1e-9);
  Cot(id)->PointProche(&p);
  ExpectPoint(p, {0, 500, 0}, "on the circle", 1e-9);
  // This point is about 100 from the arc start (500, 0, 0) and over 600 from the end, so the
  // answer is index 0; the mirrored point r gives index 1.
  XPoint3 q(400, 10, 0);
  EXPECT_EQ(Cot(id)->CoinProche(&q), 0);
  XPoint3 r(10, 400, 0);
  EXPECT_EQ(Cot(id)->CoinProche(&r), 1);
  XVecteur3 t;
  Cot(id)->GetTangenteDep(&t);
  // The departure tangent is perpendicular to the first arm and has the radius as its length; it
  // is not a unit vector.
  EXPECT_EQ(t, XVecteur3(0, 500, 0));
}

TEST_F(CotationAngulaire, TransformWithoutHistoryMovesEveryPoint)
{
  const std::uint32_t id = Angle({1000, 0, 0}, {0, 1000, 0});
  ASSERT_EQ(Rejouer(base(), id), 0);
  TMatrice4 m;
  m.InitTranslate(10, 20, 30);
  // Success is 1 here, whereas a replay answers 0.
  ASSERT_EQ(Cot(id)->ModifierElem(&m, 1), 1);
  XPoint3 c;
  Cot(id)->GetCentre(&c);
  EXPECT_EQ(c, XPoint3(10, 20, 30));
  // A translation moves the centre but must leave the normal, a direction, and the angle as they
  // were.
  EXPECT_EQ(Cot(id)->GetNormal(0), XVecteur3(0, 0, 1));
  EXPECT_NEAR(Cot(id)->GetAngle().GetAngleDegres(), 90, 1e-9);
}

}  // namespace
