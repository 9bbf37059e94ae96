// Text layout on a fixed-advance layout double: frame boxes and attach shifts, attach positions,
// wrapping, the style's height imposed on the vectors, queries, the explosion into primitives and the
// frame a view strokes.
#include "TexteDoubles.h"
#include "SegmentArcPointHistory.h"
#include "drawing/ElementTraceDoubles.h"

#include "database/DessinServices.h"
#include "database/Preference.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using drafttest::ExpectPoint;
using texttest::AjouterTexte;
using texttest::Le;

// Style 1 of a new database: height 2540, pitch 3175, so the margin is 635. A character advances
// 10 at 20 points, 1270 at the style's height.
struct MiseEnPage : ::testing::Test {
  texttest::FixedAdvanceBackend layout;
  texttest::BaseAvecStyles db;
  BaseDD& base = db.t.base;

  Texte* Ajouter(std::u16string const& text, std::int16_t attach = 0, std::function<void(Texte&)> const& fill = {})
  {
    const std::uint32_t id = AjouterTexte(base, text, {0, 0, 0}, {0, 2540, 0}, {2540, 0, 0}, 1, [&](Texte& t) {
      t.SetAttachPt(attach);
      if (fill)
        fill(t);
    });
    return Le(base, id);
  }
};

TEST_F(MiseEnPage, FrameBoxOfOneLineForAttachPoints)
{
  struct Case {
    std::int16_t attach;
    XPoint3 b0, b2, origin;
  };
  // Unshifted: B0 (-635, 3175), B2 (5715, -1270), the anchor (0, 2540).
  const Case cases[] = {
      {0, {-635, 3175, 0}, {5715, -1270, 0}, {0, 2540, 0}},
      {14, {-635, 3175, 0}, {5715, -1270, 0}, {0, 2540, 0}},
      {-3, {-635, 3175, 0}, {5715, -1270, 0}, {0, 2540, 0}},
      {5, {-3175, 4762.5, 0}, {3175, 317.5, 0}, {-2540, 4127.5, 0}},
      {9, {-6350, 6985, 0}, {0, 2540, 0}, {-5715, 6350, 0}},
      {1, {0, 2540, 0}, {6350, -1905, 0}, {635, 1905, 0}},
  };
  for (const Case& c : cases) {
    Texte* t = Ajouter(u"abcd", c.attach);
    XPoint3 box[4];
    t->Get4Pt(box, nullptr);
    const std::string what = "attach " + std::to_string(c.attach);
    ExpectPoint(box[0], c.b0, what + " B0");
    ExpectPoint(box[2], c.b2, what + " B2");
    ExpectPoint(box[1], XPoint3(c.b0.x, c.b2.y, 0), what + " B1");
    ExpectPoint(box[3], XPoint3(c.b2.x, c.b0.y, 0), what + " B3");
    ExpectPoint(t->GetOrigineTrace(), c.origin, what + " drawing origin");
    XPoint3 lo, hi;
    t->GetEncombrement(&lo, &hi);
    ExpectPoint(lo, XPoint3(c.b0.x, c.b2.y, 0), what + " box");
  }
}

TEST_F(MiseEnPage, EveryAttachPointLiesOnTheAnchor)
{
  const XPoint3 anchor(0, 2540, 0);
  for (std::int16_t k = 1; k <= 13; ++k) {
    Texte* t = Ajouter(u"ab\ncdef\ng", k);
    XPoint3 p;
    ASSERT_EQ(t->GetPt(&p, std::uint32_t(k)), 0);
    ExpectPoint(p, anchor, "attach " + std::to_string(k));
    XPoint3 near = anchor;
    EXPECT_EQ(t->CoinProche(&near), k);
  }
  Texte* t = Ajouter(u"ab");
  XPoint3 p;
  EXPECT_EQ(t->GetPt(&p, 0), 0);
  ExpectPoint(p, XPoint3(0, 0, 0), "position 0 is the origin");
  EXPECT_EQ(t->GetPt(&p, 14), -1);
  // On one line the last line's mid-height points are the first line's.
  XPoint3 p10, p11, p12, p13;
  t->GetPt(&p10, 10), t->GetPt(&p11, 11), t->GetPt(&p12, 12), t->GetPt(&p13, 13);
  ExpectPoint(p12, p10, "12 on 10");
  ExpectPoint(p13, p11, "13 on 11");
}

TEST_F(MiseEnPage, ParagraphWidthWrapsAndCountsSoftLinesAsItsWidth)
{
  struct Case {
    const char16_t* text;
    double paragraph;
    std::uint32_t lines;
    double width;
    std::vector<double> widths;
    std::vector<std::uint32_t> starts;
  };
  const Case cases[] = {
      // Lines of at most 120 at 20 points: "aaaa bbbb " wraps, "cccc" is measured.
      {u"aaaa bbbb cccc", 6 * 2540, 2, 15240, {120, 40}, {0, 10}},
      {u"aa bb cc dd", 3 * 2540, 2, 7620, {60, 50}, {0, 6}},
      // Without a paragraph width only line ends break; the line before one is measured.
      {u"ab\r\ncdefg\n\nh", 0, 4, 6350, {20, 50, 0, 10}, {0, 4, 10, 11}},
      {u"", 0, 1, 0, {0}, {0}},
  };
  for (const Case& c : cases) {
    Texte* t = Ajouter(c.text, 0, [&](Texte& x) { x.SetLargeurParagraphe(c.paragraph); });
    double width = 0;
    std::uint32_t lines = 0;
    std::vector<double> widths;
    std::vector<std::uint32_t> starts;
    t->LargeurTexteNBLigne(&width, &lines, &widths, &starts);
    const std::string what(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(lines, c.lines) << what;
    EXPECT_DOUBLE_EQ(width, c.width) << what;
    EXPECT_EQ(widths, c.widths) << what;
    EXPECT_EQ(starts, c.starts) << what;
  }
  // The layout runs at 20 points in the style's font.
  ASSERT_FALSE(layout.styles.empty());
  EXPECT_EQ(layout.styles.back().size, 20);
  EXPECT_EQ(layout.styles.back().fontName, "Times");
}

TEST_F(MiseEnPage, StyleHeightIsImposedOnTextsWithoutTheirOwn)
{
  const std::uint32_t id = AjouterTexte(base, u"ab", {}, {0, 5080, 0}, {5080, 0, 0}, 1);
  Texte* t = Le(base, id);
  t->CalculEncombrement();
  ExpectPoint(XPoint3() + t->GetVecHauteurStocke(), XPoint3(0, 2540, 0), "height vector");
  ExpectPoint(XPoint3() + t->GetVecLargeurStocke(), XPoint3(2540, 0, 0), "width vector");

  // A text of its own height keeps its vectors; its pitch and width scale with it.
  const std::uint32_t own = AjouterTexte(base, u"ab\ncd", {}, {0, 5080, 0}, {5080, 0, 0}, 1,
                                         [](Texte& x) { x.FlagON(Texte::kHauteurPropre); });
  Texte* o = Le(base, own);
  XPoint3 box[4];
  o->Get4Pt(box, nullptr);
  EXPECT_EQ(o->GetVecHauteurStocke().y, 5080);
  // h 5080, pitch 6350, margin 1270, two lines of width 2 × 2540: T = 6350 + 5080.
  ExpectPoint(box[0], XPoint3(-1270, 5080 + 1270, 0), "own height B0");
  ExpectPoint(box[2], XPoint3(5080 + 1270, 5080 - 11430 - 1270 - 1270, 0), "own height B2");
  StyleTexte style;
  XPoint3 origin;
  XVecteur3 h, w;
  double pitch = 0, paragraph = 0;
  o->GetParamDessin(style, origin, h, w, pitch, paragraph);
  EXPECT_DOUBLE_EQ(pitch, 6350);
  EXPECT_DOUBLE_EQ(h.Norme(), 5080);

  // A text with no height vector keeps its vectors rather than dividing by nothing.
  const std::uint32_t flat = AjouterTexte(base, u"ab", {}, {0, 0, 0}, {100, 0, 0}, 1);
  Le(base, flat)->CalculEncombrement();
  EXPECT_TRUE(Le(base, flat)->GetVecHauteurStocke().EstVide());
  EXPECT_EQ(Le(base, flat)->GetVecLargeurStocke().x, 100);
}

TEST_F(MiseEnPage, DistanceIsZeroInsideTheBoxAndToTheNearestSideOutside)
{
  Texte* t = Ajouter(u"abcd");
  struct Case {
    XPoint3 p;
    double distance;
  };
  const Case cases[] = {
      {{100, 100, 0}, 0}, {{2000, 3000, 0}, 0}, {{-1635, 0, 0}, 1000}, {{0, 4175, 0}, 1000},
      {{-1635, 4175, 0}, std::hypot(1000, 1000)}, {{100, 100, 500}, 0},
  };
  for (const Case& c : cases) {
    XPoint3 p = c.p;
    EXPECT_NEAR(t->DistPtElem(&p), c.distance, 1e-6) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
  XPoint3 outside(-1635, 0, 0);
  t->PointProche(&outside);
  ExpectPoint(outside, XPoint3(-635, 0, 0), "nearest point on the left side");
}

TEST_F(MiseEnPage, TextsWithoutAHeightAreNotHitAllOverTheirBox)
{
  // 3 cm above the line of a text whose height vector says nothing of its plane.
  struct Case {
    const char* name;
    XVecteur3 height;
    double atLeast;
  } const cases[] = {
      {"zero height", {0, 0, 0}, 1000},
      {"height not a number", {NAN, 2540, 0}, 1e20},
      {"height of infinite size", {0, INFINITY, 0}, 1e20},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = AjouterTexte(base, u"abcd", {0, 0, 0}, c.height, {2540, 0, 0}, 1,
                                          [](Texte& t) { t.SetAttachPt(0); });
    Texte* t = Le(base, id);
    XPoint3 p(1000, 3000, 0);
    EXPECT_FALSE(t->Contient(&p)) << c.name;
    EXPECT_GE(t->DistPtElem(&p), c.atLeast) << c.name;
  }
}

TEST_F(MiseEnPage, ExplosionSendsTheLinesAndSkipsEmptyOnes)
{
  Texte* t = Ajouter(u"ab\n\ncd");
  texttest::Explosion e;
  t->DoExplosion(e);
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_EQ(e.lines[0].text, "ab\n");
  EXPECT_EQ(e.lines[1].text, "cd");
  // Lines are sent from the foot of their band: the first band hangs one height below the drawing
  // origin, so its letters stand inside the frame box.
  ExpectPoint(e.lines[0].origin, XPoint3(0, 0, 0), "first line");
  ExpectPoint(e.lines[1].origin, XPoint3(0, -2 * 3175, 0), "third line, two pitches below");
  EXPECT_EQ(e.lines[0].pitch, 3175);
  EXPECT_EQ(e.styles, 3);
  EXPECT_TRUE(e.segs.empty());

  // A framed text sends its four sides first.
  Texte* framed = Ajouter(u"ab", 0, [](Texte& x) { x.SetEncadrement(2); });
  texttest::Explosion f;
  framed->DoExplosion(f);
  ASSERT_EQ(f.segs.size(), 4u);
  ExpectPoint(f.segs[0][0], XPoint3(-635, 3175, 0), "first side from B0");
  ExpectPoint(f.segs[0][1], XPoint3(-635, -1270, 0), "to B1");
  ASSERT_EQ(f.lines.size(), 1u);
  // The letters, from the line's foot up one height, lie between the frame's bottom and top.
  EXPECT_GE(f.lines[0].origin.y, -1270);
  EXPECT_LE(f.lines[0].origin.y + 2540, 3175);
}

TEST_F(MiseEnPage, EmptyAndSimplifiedTextsExplodeAsOutlineStrokes)
{
  Texte* empty = Ajouter(u"");
  texttest::Explosion e;
  empty->DoExplosion(e);
  ASSERT_EQ(e.segs.size(), 1u);
  EXPECT_TRUE(e.lines.empty());
  ExpectPoint(e.segs[0][0], XPoint3(0, 0, 0), "from the foot of the first band");
  ExpectPoint(e.segs[0][1], XPoint3(0, 2540, 0), "to its top, the drawing origin");

  Texte* simple = Ajouter(u"abcd\nab", 0, [](Texte& x) { x.FlagON(elemflag::kSimplified); });
  texttest::Explosion s;
  simple->DoExplosion(s);
  ASSERT_EQ(s.segs.size(), 3u);
  ExpectPoint(s.segs[0][0], XPoint3(5080, 0, 0), "first line's stroke");
  ExpectPoint(s.segs[1][0], XPoint3(2540, -3175, 0), "second line's stroke");
  ExpectPoint(s.segs[2][0], XPoint3(0, -3175, 0), "closing stroke from the last line");
  ExpectPoint(s.segs[2][1], XPoint3(0, 2540, 0), "to the top of the first band");
}

TEST_F(MiseEnPage, QueriesLayTheTextOutOncePerChange)
{
  Texte* t = Ajouter(u"abcd efgh", 0, [](Texte& x) { x.SetLargeurParagraphe(5 * 2540); });
  XPoint3 p(100, 100, 0);
  t->DistPtElem(&p);
  const int first = layout.layouts;
  for (int i = 0; i < 10; ++i) {
    XPoint3 q(-5000, 700, 0);
    t->DistPtElem(&q);
    t->CoinProche(&q);
  }
  EXPECT_EQ(layout.layouts, first);
  t->SetTexte(u"a much longer text than before");
  t->DistPtElem(&p);
  EXPECT_EQ(layout.layouts, first + 1);
  t->SetLargeurParagraphe(2540);
  XPoint3 box[4];
  t->Get4Pt(box, nullptr);
  EXPECT_EQ(layout.layouts, first + 2);
  // Lines of at most 20 at 20 points, two characters: the box grows down with them.
  std::uint32_t lines = 0;
  t->LargeurTexteNBLigne(nullptr, &lines);
  EXPECT_GT(lines, 10u);
  EXPECT_NEAR(box[1].y, 2540 - ((lines - 1) * 3175.0 + 2540) - 635 - 635, 1e-6);
}

TEST(MiseEnPageSansService, WithoutATextServiceLinesBreakAtLineEndsWithNoWidth)
{
  texttest::BaseAvecStyles db;
  const std::uint32_t id = AjouterTexte(db.t.base, u"ab\ncd", {}, {0, 2540, 0}, {2540, 0, 0}, 1);
  double width = -1;
  std::uint32_t lines = 0;
  Le(db.t.base, id)->LargeurTexteNBLigne(&width, &lines);
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(width, 0);
}

}  // namespace

// A text traced into a plan view on a recording port: the strokes the port received.
TEST_F(MiseEnPage, ARectangleFrameAndTheSelectionAreStrokedAlongTheFrameBox)
{
  TDessinDevice::InitDessinSystem();
  DessinServices* previous = RegisterDessinServices();
  PreferencesCouleurs colours;
  RecordingPort port;
  auto d = std::make_unique<TDessin>();
  ASSERT_NO_FATAL_FAILURE(OpenDrawingOnPort(*d, port, 2000, 1000, 100));

  struct Case {
    const char* what;
    std::int16_t frame;
    bool selected;
    bool boxStroked;
  } const cases[] = {
      {"a rectangle frame", 2, false, true},
      {"no frame", 1, false, false},
      {"no frame, selected", 1, true, true},
      {"frame type 0", 0, false, false},
  };
  for (Case const& c : cases) {
    Texte* t = Ajouter(u"Kitchen", 5, [&](Texte& x) { x.SetEncadrement(c.frame); });
    t->FlagON(elemflag::kDisplayableInClip);
    if (c.selected)
      t->FlagON(elemflag::kSelected);
    XPoint3 box[4];
    t->Get4Pt(box, nullptr);
    // The closed polyline B3, B0, B1, B2, B3 in device coordinates.
    std::vector<double> frame;
    for (int k : {3, 0, 1, 2, 3}) {
      const XPoint2 p = d->Projette(box[k]);
      double x = 0, y = 0;
      d->UserToDeviceCoord(p.x, p.y, &x, &y);
      frame.insert(frame.end(), {x, y});
    }
    port.Clear();
    t->Trace(d.get());
    bool stroked = false;
    for (auto const& stroke : port.strokes)
      for (std::vector<double> const& line : stroke)
        if (line.size() == frame.size() &&
            std::equal(line.begin(), line.end(), frame.begin(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }))
          stroked = true;
    EXPECT_EQ(stroked, c.boxStroked) << c.what;
    base.Unlock();
  }
  d.reset();
  DessinRegistration::Set(previous);
  TDessinDevice::ReleaseDessinSystem();
}
