// Linear and chained dimensions: the replays of the dimension commands, the value texts and their
// frame, witness lines, span removal, the transform, and what the dimension base shares.
#include "CotationStand.h"

#include "database/ElemParams.h"
#include "foundation/Messages.h"
#include "foundation/TMatrice4.h"
#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace cottest;
using drafttest::ExpectPoint;
using drafttest::Libre;
using drafttest::Rejouer;
using drafttest::Sur;
using drafttest::Vecteur;

namespace {

// Dimensions come from two routes: AjouterCotationL stores a command recipe that Rejouer must turn
// into geometry, while AjouterCotationLLibre gives points, spans and style directly, ready to
// query or draw. Span and Explode then read the state through the id. Spans are numbered from 1
// and points from 0, so a chain of n spans has points 0 to n.
struct CotationLineaire : ::testing::Test {
  Stand s;
  BaseDD& base() { return s.base(); }
  CotationL* Cot(std::uint32_t id) { return Le<CotationL>(base(), id); }
  SousCotL Span(std::uint32_t id, std::uint32_t i)
  {
    // A refused index is reported without stopping the test, because a function that returns a
    // value cannot use ASSERT. The caller then gets a default span.
    SousCotL span;
    EXPECT_EQ(Cot(id)->GetSousCotL(i, &span), 0);
    return span;
  }
  Enregistreur Explode(std::uint32_t id)
  {
    Enregistreur e;
    Cot(id)->DoExplosion(e);
    return e;
  }
};

TEST_F(CotationLineaire, TwoPointDimensionAtY20000)
{
  // The recipe holds the normal, the two measured points and a point the line passes through. That
  // last point sets y = 20 000; its x of 30 000 has no effect on the result.
  const std::uint32_t id = AjouterCotationL(
      base(), {CotationL::kDeuxPoints, {Vecteur({0, 0, 1}), Libre({0, 0, 0}), Libre({100000, 0, 0}), Libre({30000, 20000, 0})}},
      1, 1);
  ASSERT_EQ(Rejouer(base(), id), 0);
  XPoint3 o, e;
  Cot(id)->GetOrigine(&o);
  Cot(id)->GetExtremite(&e);
  ExpectPoint(o, {0, 20000, 0}, "origin");
  ExpectPoint(e, {100000, 20000, 0}, "extremity");
  EXPECT_EQ(Span(id, 1).longueur, 100000);
  // w = N × X is +y, away from the measured points.
  EXPECT_EQ(Cot(id)->GetLRap1F(), -20000);
  EXPECT_EQ(Span(id, 1).rappel, -20000);
  // A successful replay also marks the element as modified.
  EXPECT_TRUE(Cot(id)->Is(elemflag::kModified));
}

TEST_F(CotationLineaire, FailedReplaysAnswerMinusOne)
{
  struct Case {
    const char* what;
    Histoire recette;
  };
  // The first two cases leave no usable direction: the points coincide, or they are in line with
  // the normal. A chain recipe holds normal, direction, measured points and line position in that
  // order, so the third has one measured point and no span.
  const Case cases[] = {
      {"coincident measured points",
       {CotationL::kDeuxPoints, {Vecteur({0, 0, 1}), Libre({5, 5, 0}), Libre({5, 5, 0}), Libre({0, 100, 0})}}},
      {"line along the normal",
       {CotationL::kDeuxPoints, {Vecteur({0, 0, 1}), Libre({0, 0, 0}), Libre({0, 0, 100}), Libre({0, 100, 0})}}},
      {"a chain of one measured point",
       {CotationL::kChaine, {Vecteur({0, 0, 1}), Vecteur({1, 0, 0}), Libre({0, 0, 0}), Libre({0, 100, 0})}}},
      {"a command that is not a dimension's", {1300, {Vecteur({0, 0, 1}), Libre({0, 0, 0})}}},
  };
  for (Case const& c : cases) {
    // Every case gets its own element, so one failed replay cannot influence the next.
    const std::uint32_t id = AjouterCotationL(base(), c.recette, 1, 1);
    EXPECT_EQ(Rejouer(base(), id), -1) << c.what;
  }
}

TEST_F(CotationLineaire, ChainMeasuresEveryPointAlongTheFirstToLastDirection)
{
  // The direction is given backwards: the line still runs from the first point to the last.
  const std::uint32_t id = AjouterCotationL(base(),
                                            {CotationL::kChaine,
                                             {Vecteur({0, 0, 1}), Vecteur({-1, 0, 0}), Libre({0, 0, 0}),
                                              Libre({1000, -300, 0}), Libre({2500, 0, 0}), Libre({0, 1000, 0})}},
                                            2, 1);
  ASSERT_EQ(Rejouer(base(), id), 0);
  ASSERT_EQ(Cot(id)->GetNbSousCotL(), 2u);
  // Lengths are differences along the line: x goes 0, 1000, 2500, giving 1000 and 1500. The −300
  // in y of the middle point does not lengthen its span and shows up in the witness length
  // instead.
  EXPECT_EQ(Span(id, 1).longueur, 1000);
  EXPECT_EQ(Span(id, 2).longueur, 1500);
  XPoint3 o, last;
  Cot(id)->GetOrigine(&o);
  Cot(id)->GetPt(&last, 2);
  ExpectPoint(o, {0, 1000, 0}, "origin on the line");
  ExpectPoint(last, {2500, 1000, 0}, "last point");
  // Witness lengths run along W = D × N, which is −y here: the measured points lie below the line.
  EXPECT_NEAR(Cot(id)->GetLRap1F(), -1000, 1e-9);
  // The second point lies at y = −300 and the line at y = 1000, so the witness length is 1300,
  // negative because W points to −y.
  EXPECT_NEAR(Span(id, 1).rappel, -1300, 1e-9);
}

TEST_F(CotationLineaire, RadialCommandsNeedAnArc)
{
  // The three points lie on the circle of radius 1000 about the origin, so the radial cases
  // measure 1000 and the diametral ones 2000.
  const std::uint32_t arc = drafttest::AjouterArc(base(), {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0});
  const std::uint32_t segment = drafttest::AjouterSegment(base(), {0, 0, 0}, {1000, 0, 0});
  // Text offsets: external kinds put the text at the picked position, internal ones at the default.
  struct Case {
    std::uint32_t fonction;
    std::uint32_t on;
    double length;
    XPoint3 origin;
    double offset;
  };
  // The offset runs from the middle of the span to the text at y = 1500: 1500 − 500 = 1000 for the
  // radius and 1500 − 0 = 1500 for the diameter. A diameter starts at (0, −1000, 0), opposite the
  // picked point.
  const Case cases[] = {
      {CotationL::kRayonInterne, arc, 1000, {0, 0, 0}, 0},
      {CotationL::kRayonExterne, arc, 1000, {0, 0, 0}, 1000},
      {CotationL::kDiametreInterne, arc, 2000, {0, -1000, 0}, 0},
      {CotationL::kDiametreExterne, arc, 2000, {0, -1000, 0}, 1500},
      {CotationL::kRayonInterne, segment, 0, {}, 0},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = AjouterCotationL(
        base(), {c.fonction, {Vecteur({0, 0, 1}), Sur(c.on, {0, 1000, 0}), Libre({0, 1500, 0})}}, 1, 5);
    // The picked point belongs to a segment, which has no radius. The replay fails, so there is no
    // geometry to query and the loop moves on.
    if (c.on == segment) {
      EXPECT_EQ(Rejouer(base(), id), -1) << "a point on a segment";
      continue;
    }
    ASSERT_EQ(Rejouer(base(), id), 0) << c.fonction;
    EXPECT_NEAR(Span(id, 1).longueur, c.length, 1e-6) << c.fonction;
    XPoint3 o;
    Cot(id)->GetOrigine(&o);
    ExpectPoint(o, c.origin, "origin", 1e-6);
    EXPECT_NEAR(Span(id, 1).decalage.x, c.offset, 1e-6) << c.fonction;
  }
}

TEST_F(CotationLineaire, AutomaticDimensionSortsTheFenceCrossings)
{
  // The fence answers with the distances given per element id and records whether each request was
  // of the SO kind. It must be alive while the replays run.
  Clotures fence;
  const std::uint32_t wall = drafttest::AjouterSegment(base(), {0, 0, 0}, {0, 1, 0});
  const std::uint32_t other = drafttest::AjouterSegment(base(), {0, 0, 0}, {0, 1, 0});
  // The distances are deliberately out of order and spread over two elements, with near duplicates
  // between 1000.4 and 1000 and between 3000.5 and 3000.
  fence.distances[wall] = {3000.5, 0};
  fence.distances[other] = {1000.4, 1000, 3000};
  const Histoire auto1501{
      CotationL::kAuto, {Vecteur({0, 0, 1}), Libre({0, 0, 0}), Libre({10000, 0, 0}), Libre({0, 500, 0})}};
  const std::uint32_t id = AjouterCotationL(base(), auto1501, 1, 1, 8);
  ASSERT_EQ(Rejouer(base(), id), 0);
  // 0, 1000.4 (1000 counts once), 3000.5 (3000 counts once): two spans, rounded to 0.1 mm.
  ASSERT_EQ(Cot(id)->GetNbSousCotL(), 2u);
  // The gaps are 1000.4 and 3000.5 − 1000.4 = 2000.1, which round to 1000 and 2000.
  EXPECT_EQ(Span(id, 1).longueur, 1000);
  EXPECT_EQ(Span(id, 2).longueur, 2000);
  EXPECT_STREQ(Span(id, 2).modele, GetKuvMessage(18));
  // W = D × N is −y: the line's position lies 500 on the other side.
  EXPECT_EQ(Cot(id)->GetLRap1F(), -500);
  Historique* h = nullptr;
  // The replay has rewritten the spans, and the history must still be readable afterwards with its
  // command number.
  ASSERT_EQ(Cot(id)->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), CotationL::kAuto);

  // The overall command keeps the first and the last crossing; the SO commands ask InterBipSO.
  fence.askedSO.clear();
  const Histoire overall{CotationL::kAutoGlobal, auto1501.points};
  const std::uint32_t total = AjouterCotationL(base(), overall, 1, 1, 8);
  ASSERT_EQ(Rejouer(base(), total), 0);
  ASSERT_EQ(Cot(total)->GetNbSousCotL(), 1u);
  // From first to last crossing is 3000.5 − 0, rounded to 3000; the crossings in between are
  // dropped.
  EXPECT_EQ(Span(total, 1).longueur, 3000);
  const std::uint32_t so = AjouterCotationL(base(), {CotationL::kAutoSO, auto1501.points}, 1, 1, 8);
  ASSERT_EQ(Rejouer(base(), so), 0);
  // The newest entry belongs to the SO replay just run, so a plain request would leave false here.
  EXPECT_TRUE(fence.askedSO.back());
}

TEST_F(CotationLineaire, AutomaticDimensionNeedsTwoSeparateCrossings)
{
  const Histoire auto1501{
      CotationL::kAuto, {Vecteur({0, 0, 1}), Libre({0, 0, 0}), Libre({10000, 0, 0}), Libre({0, 500, 0})}};
  // Without the engine the fence meets nothing.
  EXPECT_EQ(Rejouer(base(), AjouterCotationL(base(), auto1501, 1, 1, 2)), -1);
  Clotures fence;
  const std::uint32_t wall = drafttest::AjouterSegment(base(), {0, 0, 0}, {0, 1, 0});
  // One crossing gives no span. Two crossings 0.04 apart merge into one, so they fail in the same
  // way.
  for (std::vector<double> const& met : {std::vector<double>{2000}, std::vector<double>{2000, 2000.04}}) {
    fence.distances[wall] = met;
    EXPECT_EQ(Rejouer(base(), AjouterCotationL(base(), auto1501, 1, 1, 2)), -1) << met.size();
  }
}

TEST(CotationInserTab, SkipsNearValuesAndKeepsTheTableAscending)
{
  // The table has room for all eight inputs, so it could not overflow even if none were skipped.
  double table[8] = {};
  // 10.5 is dropped for being 0.5 from 10, 29.2 for being 0.3 from 28.9, and 69.01 for being 0.99
  // from 70. The value 28.9 stays, being 1.1 from 30. Of two near values the one inserted first
  // remains, and five are left.
  std::int32_t count = 0;
  for (double x : {50.0, 10.0, 30.0, 10.5, 28.9, 29.2, 70.0, 69.01})
    InserTab(x, table, count);
  ASSERT_EQ(count, 5);
  const double want[] = {10, 28.9, 30, 50, 70};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(table[k], want[k]);
}

TEST_F(CotationLineaire, CumulativeSpansShowTheirDistanceFromTheOrigin)
{
  struct Case {
    std::int16_t style;
    std::vector<double> values;
  };
  // Style 3 "Cumulative" and style 1 "Standard".
  for (Case const& c : {Case{3, {1000, 2000, 3000}}, Case{1, {1000, 1000, 1000}}}) {
    const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {3000, 0, 0}, {1000, 1000, 1000}, c.style);
    // The expected strings come from the same formatting as the drawing, so the test does not
    // depend on how units or decimals are set.
    const Enregistreur e = Explode(id);
    ASSERT_EQ(e.textes.size(), 3u) << c.style;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(e.textes[i].text, s.Format(c.values[i])) << c.style << " span " << i + 1;
  }
}

TEST_F(CotationLineaire, ValueSitsJustBesideItsDimensionLine)
{
  // The line runs along y = 0 from x = 0 to 3000; a value is emitted from its baseline, its letters
  // rising one text height from there.
  // Styles 1 and 2, "Standard" with and without witness lines: the value over the middle of its span.
  for (std::int16_t style : {1, 2}) {
    const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {3000, 0, 0}, {3000}, style);
    const Enregistreur e = Explode(id);
    ASSERT_EQ(e.textes.size(), 1u) << style;
    // The height is taken from the emitted text itself, so the bounds follow whatever size the
    // style gives. It must be positive, or the upper bound below would mean nothing.
    const double h = e.textes[0].h.Norme();
    ASSERT_GT(h, 0) << style;
    // The line is on y = 0, so the y of the text origin is directly its distance from the line.
    const double baseline = e.textes[0].origin.y;
    EXPECT_GT(baseline, 0) << "above the line without touching it, style " << style;
    EXPECT_LT(baseline, h) << "nearer to the line than one text height, style " << style;
  }
}

TEST_F(CotationLineaire, TextsReadFromLeftToRightOnlyWithTheReadableFlag)
{
  // Style 5 "Internal Radius" has flag 0x1000, style 1 has not. The line runs right to left.
  for (std::int16_t style : {5, 1}) {
    const std::uint32_t id = AjouterCotationLLibre(base(), {3000, 0, 0}, {0, 0, 0}, {3000}, style);
    XVecteur3 X, Y, Z;
    Cot(id)->GetPlanTexte(X, Y, Z);
    if (style == 5) {
      // The line's direction is −x. The readable flag reverses X and Y together, a half turn in
      // the plane that leaves Z alone and does not mirror the letters.
      EXPECT_EQ(X, XVecteur3(1, 0, 0));
      EXPECT_EQ(Y, XVecteur3(0, 1, 0));
    } else {
      EXPECT_EQ(X, XVecteur3(-1, 0, 0));
      EXPECT_EQ(Y, XVecteur3(0, -1, 0));
    }
    // The text's width vector follows the frame.
    const Enregistreur e = Explode(id);
    ASSERT_EQ(e.textes.size(), 1u);
    // A positive product means that both x components have the same sign, whichever way the frame
    // was turned.
    EXPECT_GT(e.textes[0].w.x * X.x, 0) << style;
  }
}

TEST_F(CotationLineaire, FlagOfSimplifiedDrawingKeepsOnlyTheLines)
{
  // Style 2 "Standard w/ Ext" draws witness lines; a witness length of 0 draws none at that point.
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {2000, 0, 0}, {1000, 1000}, 2, -500);
  {
    CotationL* c = Cot(id);
    SousCotL last;
    c->GetSousCotL(2, &last);
    last.rappel = 0;
    c->SetSousCotL(2, last);
  }
  // The full drawing is taken before the flag is set, to show that the two texts disappear because
  // of the flag.
  const Enregistreur full = Explode(id);
  EXPECT_EQ(full.textes.size(), 2u);
  Cot(id)->FlagON(Cotation::kSansTexte);
  const Enregistreur lines = Explode(id);
  EXPECT_TRUE(lines.textes.empty());
  // Two witness lines (points 0 and 1) and the dimension line; no terminator.
  ASSERT_EQ(lines.segs.size(), 3u);
  // The dimension line comes after the witness lines and is one segment over both spans, from 0 to
  // 2000.
  ExpectPoint(lines.segs[2][0], {0, 0, 0}, "line start");
  ExpectPoint(lines.segs[2][1], {2000, 0, 0}, "line end");
  // The witness line starts e beyond the line, away from the measured point, and stops e short of
  // it: L = −500, e = 15 000, w = N × X = +y.
  ExpectPoint(lines.segs[0][0], {0, 15000, 0}, "witness start");
  // The measured point is at y = −500, and 15 000 short of it is −500 + 15 000 = 14 500.
  ExpectPoint(lines.segs[0][1], {0, 14500, 0}, "witness end");
}

TEST_F(CotationLineaire, SpanQueriesRefuseIndicesOutsideTheSpans)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000, 2000}, 1);
  SousCotL span;
  // Two spans allow the indices 1 and 2; 0 and 3 are refused for reading, and 3 for writing.
  EXPECT_EQ(Cot(id)->GetSousCotL(0, &span), -1);
  EXPECT_EQ(Cot(id)->GetSousCotL(3, &span), -1);
  EXPECT_EQ(Cot(id)->SetSousCotL(3, span), -1);
  // The arbitrary start value shows that a refused GetPt leaves its argument untouched.
  XPoint3 p(7, 7, 7);
  EXPECT_EQ(Cot(id)->GetPt(&p, 3), -1);
  EXPECT_EQ(p, XPoint3(7, 7, 7));
  ASSERT_EQ(Cot(id)->GetPt(&p, 2), 0);
  // Point 2 closes the second span: 1000 + 2000 = 3000 along the line.
  EXPECT_EQ(p, XPoint3(3000, 0, 0));
  XPoint3 near(2900, 50, 0);
  EXPECT_EQ(Cot(id)->CoinProche(&near), 2);
  // x = 2000 falls inside the second span, which runs from 1000 to 3000.
  EXPECT_EQ(Cot(id)->ChercherSousCotLIndex(XPoint3(2000, 0, 0), 2), 2u);
  // The distance is the height of 50 above the line. It also shows that CoinProche did not move
  // the point, since on point 2 the distance would be 0.
  EXPECT_DOUBLE_EQ(Cot(id)->DistPtElem(&near), 50);
}

TEST_F(CotationLineaire, RemovingPointsMergesOrShiftsSpans)
{
  struct Case {
    std::uint32_t removed;
    std::vector<double> lengths;
    XPoint3 origin;
  };
  // Removing point 0 drops the first span and moves the origin by its 1000. Removing point 1 joins
  // its two neighbours, 1000 + 2000 = 3000. Removing the last point drops the last span.
  const Case cases[] = {
      {0, {2000, 3000}, {1000, 0, 0}},
      {1, {3000, 3000}, {0, 0, 0}},
      {3, {1000, 2000}, {0, 0, 0}},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000, 2000, 3000}, 1);
    {
      CotationL* cot = Cot(id);
      // The witness lengths 100, 200 and 300 identify which point each remaining span ends on.
      for (std::uint32_t i = 1; i <= 3; ++i) {
        SousCotL span;
        cot->GetSousCotL(i, &span);
        span.rappel = 100.0 * i;
        cot->SetSousCotL(i, span);
      }
    }
    ASSERT_EQ(Cot(id)->SuppressionSousCot(c.removed), 1) << c.removed;
    ASSERT_EQ(Cot(id)->GetNbSousCotL(), 2u);
    for (std::uint32_t i = 1; i <= 2; ++i)
      EXPECT_EQ(Span(id, i).longueur, c.lengths[i - 1]) << c.removed << " span " << i;
    XPoint3 o;
    Cot(id)->GetOrigine(&o);
    ExpectPoint(o, c.origin, "origin");
    XVecteur3 direction;
    Cot(id)->GetTangenteDep(&direction);
    // Moving the origin must carry the direction along unchanged, with its given length of 10.
    EXPECT_EQ(direction, XVecteur3(10, 0, 0));
    if (c.removed == 0) {
      // Point 1 has become the origin, so its witness length of 100 moves from span 1 to the first
      // witness line.
      EXPECT_EQ(Cot(id)->GetLRap1F(), 100);
    }
    if (c.removed == 1) {
      // The joined span ends on the old point 2 and therefore takes that point's 200, not the 100
      // of the removed one.
      EXPECT_EQ(Span(id, 1).rappel, 200);
    }
  }
  const std::uint32_t single = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 1);
  // A dimension keeps at least one span, so removal is refused with 0; so is an index beyond its
  // points.
  EXPECT_EQ(Cot(single)->SuppressionSousCot(0), 0);
  EXPECT_EQ(Cot(single)->SuppressionSousCot(5), 0);
}

TEST_F(CotationLineaire, RemovingAPointKeepsTheHistoryAfterTheSpans)
{
  const std::uint32_t id = AjouterCotationL(
      base(),
      {CotationL::kChaine,
       {Vecteur({0, 0, 1}), Vecteur({1, 0, 0}), Libre({0, 0, 0}), Libre({1000, 0, 0}), Libre({3000, 0, 0}),
        Libre({0, 500, 0})}},
      2, 1);
  // The chain is edited without a replay, so what is read next is the recipe as it was stored.
  ASSERT_EQ(Cot(id)->SuppressionSousCot(2), 1);
  Historique* h = nullptr;
  ASSERT_EQ(Cot(id)->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), CotationL::kChaine);
  // Removal shortens the spans but not the recipe: normal, direction, three measured points and
  // the line position still make six.
  EXPECT_EQ(h->GetNbPntC(), 6u);
}

TEST_F(CotationLineaire, TransformScalesTheSpansOfADimensionWithoutHistory)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000, 2000}, 1, 300);
  TMatrice4 m;
  m.InitScale(2, 2, 2);
  // The answer 1 means that the element was changed.
  ASSERT_EQ(Cot(id)->ModifierElem(&m, 0), 1);
  EXPECT_DOUBLE_EQ(Span(id, 1).longueur, 2000);
  EXPECT_DOUBLE_EQ(Span(id, 2).longueur, 4000);
  // Witness lengths are not transformed.
  EXPECT_EQ(Cot(id)->GetLRap1F(), 300);
  // Scaling by 2 must not lengthen the normal; it stays a unit vector.
  EXPECT_EQ(Cot(id)->GetNormal(0), XVecteur3(0, 0, 1));
}

TEST_F(CotationLineaire, BoxCoversWitnessLinesTerminatorsAndTexts)
{
  // Style 2 draws witness lines from 15 000 beyond the line; the text stands above the line.
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {2000, 0, 0}, {2000}, 2, -500);
  // The box has to be computed before it can be read.
  ASSERT_EQ(Cot(id)->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  ASSERT_NE(Cot(id)->GetEncombrement(&lo, &hi), 0);
  EXPECT_LE(lo.x, 0);
  EXPECT_GE(hi.x, 2000);
  // The witness line's start at y = 15 000 has to be inside the box. The checks are bounds because
  // texts and terminators may push the edges further.
  EXPECT_GE(hi.y, 15000);
  // The terminators reach below the line.
  EXPECT_LT(lo.y, 0);
}

TEST_F(CotationLineaire, SettingsRecordTakesTheStyleAndColour)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 4);
  // Style and colour have clearly different values, so a mix-up of the two fields would show.
  Cot(id)->SetCouleur(0x00102030);
  CotaParam param;
  Cot(id)->GetVElemParam(&param);
  EXPECT_EQ(std::uint32_t(param.fStyle), 4u);
  EXPECT_EQ(std::uint32_t(param.fColour), 0x00102030u);
}

// What the dimension base shares.

TEST_F(CotationLineaire, ValueTextsReplaceEveryMarker)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 1);
  StyleCotation style;
  const std::string v = s.Format(1234);
  struct Case {
    const char* model;
    std::string want;
  };
  // A caret without a following 0 is ordinary text, even at the end of the model, and a model
  // without markers comes back as it is.
  const Case cases[] = {
      {"^0", v}, {"^0 x ^0", v + " x " + v}, {"^1^", "^1^"}, {"fixed", "fixed"}, {"", ""}, {"a^0", "a" + v},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Cot(id)->TraiterTexte(&style, c.model, 1234), c.want) << c.model;
  // A 31-character model of markers expands without bound.
  const std::string many = Cot(id)->TraiterTexte(&style, "^0^0^0^0^0^0^0^0^0^0^0^0^0^0^0^", 1234);
  EXPECT_EQ(many.size(), 15 * v.size() + 1);
}

TEST_F(CotationLineaire, StylesComeFromTheDatabaseOrKeepTheirDefaults)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 4);
  StyleCotation style;
  Cot(id)->GetStyleCotation(&style);
  char name[StyleCotation::kTailleNom] = {};
  style.GetName(name);
  EXPECT_STREQ(name, "Cumulative w/Ext");
  // The dimension's text style is the one named by its dimension style, here 6 for style 4.
  EXPECT_EQ(Cot(id)->GetStyleTexteIndex(), 6);
  EXPECT_EQ(Cot(id)->GetStyleCotIndex(), 4u);
  Cot(id)->SetStyleIndex(77);
  StyleCotation untouched;
  // Style 77 does not exist. The value set beforehand shows that the lookup leaves the caller's
  // object alone instead of resetting it.
  untouched.SetExtVal(1);
  Cot(id)->GetStyleCotation(&untouched);
  EXPECT_EQ(untouched.GetExtVal(), 1);
}

TEST_F(CotationLineaire, CopiesReuseAStyleOfTheSameNameAndFallBackToTheFirst)
{
  Stand target;
  // The target's own "Cumulative" points to its text style 2; the copy must not change that.
  {
    // The change is made through the pointer into the target's own list, and Unlock follows once
    // it is no longer needed.
    StyleCotation* own = target.Styles()->GetStyle(3);
    own->SetStyleTexteIndex(2);
    target.Styles()->Unlock();
  }
  struct Case {
    std::int16_t style;
    std::uint32_t want;
  };
  // Style 3 matches by name and keeps its number. The source has no style 42, so the copy falls
  // back to 1.
  for (Case const& c : {Case{3, 3u}, Case{42, 1u}}) {
    const std::uint32_t copy = AjouterCotationLLibre(target.base(), {0, 0, 0}, {10, 0, 0}, {1000}, c.style);
    // The copy still carries a style number that refers to the source base; this call translates
    // it into one valid in the target.
    Le<CotationL>(target.base(), copy)->MajListeAnnexe(&base());
    EXPECT_EQ(Le<CotationL>(target.base(), copy)->GetStyleCotIndex(), c.want) << c.style;
  }
  StyleCotation* kept = target.Styles()->GetStyle(3);
  EXPECT_EQ(kept->GetStyleTexteIndex(), 2);
  target.Styles()->Unlock();
  // Neither the match nor the fallback appends anything, so the nine styles remain.
  EXPECT_EQ(target.Styles()->GetNbElem(), 9u);
  // The fallback to the first style is logged.
  std::ifstream log(platform::PreferencesSubFolder() / "KUV.OUT", std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  // The message is searched for in the whole log, since other lines may surround it.
  EXPECT_NE(text.str().find("style 42 is missing from the source; style 1 is used"), std::string::npos);
}

TEST_F(CotationLineaire, CopiesAppendANewStyleWithItsTextStyle)
{
  // The name "Site" does not exist in the target, so the style has to be copied there instead of
  // matched.
  const std::uint32_t added = s.Styles()->AddStyleCotation(0, "Site", 3, 1, 1, 100, 0x1);
  Stand target;
  const std::uint32_t copy = AjouterCotationLLibre(target.base(), {0, 0, 0}, {10, 0, 0}, {1000}, std::int16_t(added));
  Le<CotationL>(target.base(), copy)->MajListeAnnexe(&base());
  const std::uint32_t index = Le<CotationL>(target.base(), copy)->GetStyleCotIndex();
  // The target has nine styles of its own, and the new one takes the next number.
  EXPECT_EQ(index, 10u);
  StyleCotation got;
  Le<CotationL>(target.base(), copy)->GetStyleCotation(&got);
  // The value 100 shows that the contents of the style were copied and not just its name.
  EXPECT_EQ(got.GetExtVal(), 100);
  // Text style 3 of the source is the same default style, found by name and values in the target.
  EXPECT_EQ(got.GetStyleTexteIndex(), 3);
}

TEST_F(CotationLineaire, FrameAndNormalAreUnitVectors)
{
  // The direction (300, 400, 0) is 500 long, so a frame that was not normalised would fail
  // clearly; the unit X is (0.6, 0.8, 0).
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {300, 400, 0}, {500}, 1);
  XVecteur3 X, Y, Z;
  Cot(id)->GetPlan(X, Y, Z);
  EXPECT_NEAR(X.Norme(), 1, 1e-12);
  EXPECT_NEAR(Y.Norme(), 1, 1e-12);
  EXPECT_NEAR(Z.Norme(), 1, 1e-12);
  // The product of two vectors is their scalar product, so 0 means perpendicular.
  EXPECT_NEAR(X * Y, 0, 1e-12);
  EXPECT_NEAR(Y * Z, 0, 1e-12);
  EXPECT_TRUE(Cot(id)->IsPlan());
}

}  // namespace
