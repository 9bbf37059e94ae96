// The dimension tools driven through the document: two-point, automatic, triple, chained, radial
// and angular dimensions, their histories and record sizes, and the text and point edits.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "tools/FoncCotation.h"
#include "tools/FoncCotationEdit.h"

#include <cmath>
#include <random>
#include <vector>

namespace kuvtest {
namespace {

// Drives the dimension commands click by click and checks the records they leave in the base. Ids
// finds the live dimensions of a type, and since ids grow, its last entry is the newest one;
// Lineaire and Longueurs then read that record. SetUp switches off both settings that make a
// dimension keep its history, so record sizes are those of the bare dimension until a test turns
// one on. The edit tests further down build on the same helpers, with a chained dimension to work
// on.
class DimensionToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fCotaParam;
    settings->fHist = 0;
    GardeHistoriques(false);
  }
  // Ids of the live dimensions of a type, in id order.
  std::vector<std::uint32_t> Ids(std::uint32_t type)
  {
    // Ids are collected instead of pointers, so they stay usable after the unlock and after later
    // commands that may move records.
    std::vector<std::uint32_t> out;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e && e->GetType() == type && !e->Is(elemflag::kKilled))
        out.push_back(id);
    Base().Unlock();
    return out;
  }
  // The id must be that of a CotationL, as the cast is unchecked. The base is unlocked before
  // returning, so fetch the record again after any command rather than keep the reference.
  CotationL& Lineaire(std::uint32_t id)
  {
    auto* c = static_cast<CotationL*>(Base().GetElem(id));
    Base().Unlock();
    return *c;
  }
  std::vector<double> Longueurs(std::uint32_t id)
  {
    std::vector<double> out;
    CotationL& c = Lineaire(id);
    // Spans are numbered from 1, not 0, up to and including GetNbSousCotL.
    for (std::uint32_t i = 1; i <= c.GetNbSousCotL(); ++i) {
      SousCotL span;
      c.GetSousCotL(i, &span);
      out.push_back(span.longueur);
    }
    return out;
  }
  // Two walls across the x axis, 200 thick, centred on x = 0 and x = 5000.
  void DeuxMurs()
  {
    AjouteMur(Base(), XPoint3(0, -3000, 0), XPoint3(0, 3000, 0), 200, 2500);
    AjouteMur(Base(), XPoint3(5000, -3000, 0), XPoint3(5000, 3000, 0), 200, 2500);
  }
  CotaParam* settings = nullptr;
};

TEST_F(DimensionToolsTest, TwoPoints_MeasuresAndStoresItsHistoryOnlyWhenAsked)
{
  struct Case {
    bool keep, snap;
  };
  // The size of a record with one span and no history. When a history is kept, it adds exactly
  // Historique::Taille(4, 0), for the plane's normal and the three clicks.
  const std::uint32_t own = CotationL::TailleRecord(1);
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    settings->fHist = c.keep ? 1 : 0;
    GardeHistoriques(c.snap);
    ASSERT_EQ(Cmd(1500), kCmdDone);
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(3000, 0, 0));
    ClickAt(XPoint3(1000, 800, 0));
    const std::uint32_t id = Ids(elemtype::kCotationL).back();
    CotationL& dim = Lineaire(id);
    EXPECT_EQ(Longueurs(id), std::vector<double>{3000});
    EXPECT_DOUBLE_EQ(dim.GetOrigineStockee().y, 800) << "the line passes through click 3";
    // Either setting alone is enough for the dimension to keep its history.
    const bool kept = c.keep || c.snap;
    EXPECT_EQ(dim.HasHistorique(), kept);
    EXPECT_EQ(dim.GetTaille(), kept ? own + Historique::Taille(4, 0) : own);
    if (kept) {
      Historique* h = nullptr;
      ASSERT_EQ(dim.GetHistorique(&h), 0);
      EXPECT_EQ(h->GetNumFonction(), 1500u);
      PntC p;
      h->GetPntC(&p, 1);
      EXPECT_TRUE(p.IsVecteur()) << "point 1 is the working-plane normal";
      XPoint3 q;
      // The normal takes point 1, so click n is stored as point n + 1: point 3 is the second
      // measured point and point 4 the click that placed the line.
      h->GetPt(&q, 3, &Base());
      EXPECT_DOUBLE_EQ(q.x, 3000);
      h->GetPt(&q, 4, &Base());
      EXPECT_DOUBLE_EQ(q.y, 800);
    }
  }
}

TEST_F(DimensionToolsTest, TwoPoints_EqualPointsAreRefusedAndTheToolStartsAgain)
{
  ASSERT_EQ(Cmd(1500), kCmdDone);
  const EtatBase before = Etat();
  // Two equal points leave nothing to measure. The refusal comes with the third click, shows
  // message 5, adds neither record nor undo level, and leaves the base unlocked.
  ClickAt(XPoint3(100, 100, 0));
  ClickAt(XPoint3(100, 100, 0));
  ClickAt(XPoint3(500, 500, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(DimensionToolsTest, Automatic_SpansBetweenTheCrossingsAndARecordSizedToThem)
{
  DeuxMurs();
  for (const bool keep : {false, true}) {
    settings->fHist = keep ? 1 : 0;
    ASSERT_EQ(Cmd(1501), kCmdDone);
    // The fence at y = 1000 crosses the wall faces at x = -100, 100, 4900 and 5100. Four crossings
    // give three spans: 200, 4800 and 200.
    ClickAt(XPoint3(-1000, 1000, 0));
    ClickAt(XPoint3(6000, 1000, 0));
    Move(2000, 2000);
    ClickAt(XPoint3(2000, 2000, 0));
    const std::uint32_t id = Ids(elemtype::kCotationL).back();
    EXPECT_EQ(Longueurs(id), (std::vector<double>{200, 4800, 200}));
    CotationL& dim = Lineaire(id);
    EXPECT_EQ(dim.GetTaille(), CotationL::TailleRecord(3) + (keep ? Historique::Taille(4, 0) : 0));
    // The record is allotted room for its three spans and no more, so its maximum size equals its
    // current size.
    EXPECT_EQ(dim.GetTailleMax(), dim.GetTaille());
  }
}

TEST_F(DimensionToolsTest, Automatic_CrossingsThroughTheGridOfBoxesEqualAWalkOverEveryElement)
{
  // Walls scattered over a wide plan, some across the fence, most far from it.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(-50000, 50000), y(-50000, 50000), turn(0, 3.14159);
  for (int i = 0; i < 400; ++i) {
    const XPoint3 p(x(rng), y(rng), 0);
    const double a = turn(rng);
    AjouteMur(Base(), p, p + XVecteur3(3000 * std::cos(a), 3000 * std::sin(a), 0), 200, 2500);
  }
  const XPoint3 fences[][2] = {{{-40000, 1000, 0}, {40000, 1500, 0}}, {{-30000, -30000, 0}, {30000, 25000, 0}}};
  for (const auto& fence : fences) {
    std::vector<double> spans[2];
    for (const bool indexed : {true, false}) {
      // The same fence is measured twice, first with the indexed search and then with the plain
      // walk. The lengths are compared exactly, so the index may neither miss a wall nor change
      // the order of the crossings.
      Base().SetRechercheIndexee(indexed);
      ASSERT_EQ(Cmd(1501), kCmdDone);
      ClickAt(fence[0]);
      ClickAt(fence[1]);
      ClickAt(XPoint3(0, 60000, 0));
      spans[indexed ? 0 : 1] = Longueurs(Ids(elemtype::kCotationL).back());
    }
    EXPECT_GE(spans[0].size(), 3u) << "the fence crosses several walls";
    EXPECT_EQ(spans[0], spans[1]);
  }
}

TEST_F(DimensionToolsTest, Automatic_FewerThanTwoCrossingsMakesNothing)
{
  AjouteMur(Base(), XPoint3(0, -3000, 0), XPoint3(0, 3000, 0), 200, 2500);
  ASSERT_EQ(Cmd(1501), kCmdDone);
  const EtatBase before = Etat();
  // The wall's faces are at x = -100 and 100 and the fence only starts at x = 500, so there is no
  // crossing at all to measure between.
  ClickAt(XPoint3(500, 1000, 0));
  ClickAt(XPoint3(6000, 1000, 0));
  ClickAt(XPoint3(2000, 2000, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
}

TEST_F(DimensionToolsTest, Triple_ThreeDimensionsFromOnePairUndoneTogether)
{
  DeuxMurs();
  const std::uint32_t levels = Base().GetUndoLevels();
  ASSERT_EQ(Cmd(1512), kCmdDone);
  ClickAt(XPoint3(-1000, 1000, 0));
  ClickAt(XPoint3(6000, 1000, 0));
  // The two fence points are picked once and each further click places one line. The click count
  // falls back to 2 after the first and second lines, and to 0 after the third, which completes
  // the set.
  for (double y : {2000.0, 2500.0, 3000.0}) {
    ClickAt(XPoint3(2000, y, 0));
    EXPECT_EQ(Tool()->GetNbClics(), y < 3000 ? 2 : 0) << "the measured points stay for the next line";
  }
  const std::vector<std::uint32_t> made = Ids(elemtype::kCotationL);
  ASSERT_EQ(made.size(), 3u);
  // From the first crossing at x = -100 to the last at 5100: 5200, with no inner spans.
  EXPECT_EQ(Longueurs(made[2]), std::vector<double>{5200}) << "the third is the overall span";
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1) << "one snapshot for the three";
  Base().Undo(doc);
  EXPECT_TRUE(Ids(elemtype::kCotationL).empty());
  // The undo leaves the tool ready to place the first of three dimensions again.
  EXPECT_EQ(static_cast<FoncCrCotAuto3*>(Tool())->GetEtape(), 1);
}

TEST_F(DimensionToolsTest, Chain_ClosedByTheRepeatedPointThenPlaced)
{
  struct Case {
    std::int16_t command;
    std::vector<double> xs;
    std::vector<std::vector<double>> spans;  // per dimension made
  };
  // Command 1514 makes a second dimension over the whole chain, here 1000 + 2000 + 500 = 3500.
  // With only two points the chain is a single span, so both dimensions measure the same 1200.
  const Case cases[] = {
      {1502, {0, 1000, 3000}, {{1000, 2000}}},
      {1503, {0, 1000, 3000}, {{1000, 2000}}},
      {1514, {0, 1000, 3000, 3500}, {{1000, 2000, 500}, {3500}}},
      {1514, {0, 1200}, {{1200}, {1200}}},
  };
  for (const Case& c : cases) {
    const std::size_t already = Ids(elemtype::kCotationL).size();
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    for (double x : c.xs)
      ClickAt(XPoint3(x, 0, 0));
    // Repeating the last point closes the chain. Each click after that places one dimension line,
    // so 1514 needs two of them.
    ClickAt(XPoint3(c.xs.back(), 0, 0));
    // The line's click straight above the last point: the dimension measures along x.
    for (std::size_t k = 0; k < c.spans.size(); ++k)
      ClickAt(XPoint3(c.xs.back(), 1000.0 * double(k + 1), 0));
    const std::vector<std::uint32_t> ids = Ids(elemtype::kCotationL);
    ASSERT_EQ(ids.size(), already + c.spans.size()) << c.command;
    for (std::size_t k = 0; k < c.spans.size(); ++k) {
      EXPECT_EQ(Longueurs(ids[already + k]), c.spans[k]) << c.command;
      EXPECT_EQ(Lineaire(ids[already + k]).GetTaille(), CotationL::TailleRecord(std::uint32_t(c.spans[k].size())));
    }
    if (c.command == 1503) {
      // 1503 yields the same spans as 1502; what sets it apart here is the style index.
      EXPECT_EQ(Lineaire(ids.back()).GetStyleIndex(), 4);
    }
    EXPECT_EQ(Tool()->GetNbClicsMax(), 1) << "back to the first point";
  }
}

TEST_F(DimensionToolsTest, Chain_LineOnTheLastPoint_RefusedOrOnToTheOverallDimension)
{
  for (const std::int16_t command : {std::int16_t(1502), std::int16_t(1514)}) {
    ASSERT_EQ(Cmd(command), kCmdDone);
    doc->AfficheMessage("");
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(1000, 0, 0));
    ClickAt(XPoint3(1000, 0, 0));
    const EtatBase before = Etat();
    // The line click falls on the last chain point, so no dimension is made. 1502 gives up, shows
    // message 5 and empties its chain. 1514 skips the chained dimension without a message and
    // waits for the overall one, which the next click places.
    ClickAt(XPoint3(1000, 0, 0));
    EXPECT_EQ(Etat(), before);
    auto* tool = static_cast<FoncCrCotChaine*>(Tool());
    if (command == 1502) {
      EXPECT_TRUE(ShowsMessage(5));
      EXPECT_EQ(tool->GetNbClicsMax(), 1);
      EXPECT_TRUE(tool->GetChaine().empty());
    } else {
      EXPECT_FALSE(ShowsMessage(5));
      ClickAt(XPoint3(1000, 700, 0));
      EXPECT_EQ(Longueurs(Ids(elemtype::kCotationL).back()), std::vector<double>{1000});
    }
  }
}

TEST_F(DimensionToolsTest, Chain_OnePointCannotBeClosed)
{
  ASSERT_EQ(Cmd(1502), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  // One point has no span, so repeating it does not close the chain, nor is it stored twice: after
  // the next point the chain holds two.
  ClickAt(XPoint3(0, 0, 0));
  EXPECT_EQ(Tool()->GetNbClicsMax(), 2) << "still collecting points";
  ClickAt(XPoint3(2000, 0, 0));
  EXPECT_EQ(static_cast<FoncCrCotChaine*>(Tool())->GetChaine().size(), 2u);
}

TEST_F(DimensionToolsTest, Radial_DropsAMissAndMeasuresTheArcByCommand)
{
  // The three clicks lie on a circle of radius 1000 about the origin, so 1504 and 1505 measure the
  // radius, 1000, and 1506 and 1507 the diameter, 2000.
  ASSERT_EQ(Cmd(1302), kCmdDone);
  ClickAt(XPoint3(1000, 0, 0));
  ClickAt(XPoint3(-1000, 0, 0));
  ClickAt(XPoint3(0, 1000, 0));
  struct Case {
    std::int16_t command;
    double length;
    std::int16_t style;
  };
  for (const Case& c : {Case{1504, 1000, 5}, Case{1505, 1000, 6}, Case{1506, 2000, 7}, Case{1507, 2000, 8}}) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    const std::uint32_t count = Base().GetNbElem();
    // No arc passes near (5000, 5000). The miss is dropped without message 5 and without counting,
    // so the next click is still the one that picks the arc.
    ClickAt(XPoint3(5000, 5000, 0));
    EXPECT_EQ(Tool()->GetNbClics(), 0) << "no arc there: the click is dropped";
    EXPECT_EQ(Base().GetNbElem(), count);
    EXPECT_FALSE(ShowsMessage(5));
    ClickAt(XPoint3(0, 1000, 0));
    ClickAt(XPoint3(300, 300, 0));
    const std::uint32_t id = Ids(elemtype::kCotationL).back();
    EXPECT_NEAR(Longueurs(id).at(0), c.length, 1e-6) << c.command;
    EXPECT_EQ(Lineaire(id).GetStyleIndex(), c.style);
  }
}

TEST_F(DimensionToolsTest, Angle_FiveClicksGiveTheAngleInStyleAngle)
{
  settings->fHist = 1;
  ASSERT_EQ(Cmd(1508), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  ClickAt(XPoint3(0, 1000, 0));
  Move(700, 700);
  ClickAt(XPoint3(700, 700, 0));
  ClickAt(XPoint3(900, 900, 0));
  const std::vector<std::uint32_t> ids = Ids(elemtype::kCotationA);
  ASSERT_EQ(ids.size(), 1u);
  auto* angle = static_cast<CotationA*>(Base().GetElem(ids[0]));
  Base().Unlock();
  EXPECT_NEAR(angle->GetAngle().GetAngleDegres(), 90.0, 1e-9);
  EXPECT_EQ(angle->GetStyleIndex(), CotationA::kStyleAngle);
  // Six stored points for five clicks, one more than the clicks, just as the two-point dimension
  // stores four for three.
  EXPECT_EQ(angle->GetTaille(), sizeof(CotationA) + Historique::Taille(6, 0));
}

// --- Edits ------------------------------------------------------------------------------------

class DimensionEditTest : public DimensionToolsTest {
protected:
  // A chained dimension of spans 1000, 2000, 1000 along x from x0, its line 1000 above y; all
  // lengths times scale.
  std::uint32_t Chaine(double y = 0, double x0 = 0, double scale = 1)
  {
    // The fourth x value is given twice to close the chain, and the last click sets the line.
    // EXPECT is used because the helper returns an id, which rules out ASSERT.
    EXPECT_EQ(Cmd(1502), kCmdDone);
    for (double x : {0.0, 1000.0, 3000.0, 4000.0, 4000.0})
      ClickAt(XPoint3(x0 + scale * x, y, 0));
    ClickAt(XPoint3(x0 + scale * 4000, y + scale * 1000, 0));
    return Ids(elemtype::kCotationL).back();
  }
  // What an edit that is refused must leave as it was: the ids, the undo levels and every span.
  struct Vue {
    std::uint32_t nbElem, undoLevels;
    std::vector<double> spans;
    // The defaulted comparison covers all three members, so a new undo level alone makes two views
    // differ.
    friend bool operator==(const Vue&, const Vue&) = default;
  };
  Vue Voir(std::uint32_t id) { return {Base().GetNbElem(), Base().GetUndoLevels(), Longueurs(id)}; }
  // Option held or not as the tools see it, whichever way the preferences turn the key.
  static void TenirOption(bool held)
  {
    // The modifiers are cleared first and the tools' own reading is then checked. Where the
    // preferences invert the key, nothing pressed already reads as held, so the key is pressed
    // only if the reading is not the one wanted.
    platform::input::SetModifiers(0);
    if (IsKuvOptionKeyDown() != held)
      platform::input::SetModifiers(platform::kOptionKey);
  }
  XPoint2 Decalage(std::uint32_t id, std::uint32_t i)
  {
    SousCotL span;
    Lineaire(id).GetSousCotL(i, &span);
    return span.decalage;
  }
};

TEST_F(DimensionEditTest, MoveText_OffsetFromTheSpanMiddleAndOptionSlidesAlongTheLine)
{
  const std::uint32_t id = Chaine();
  ASSERT_EQ(Cmd(1509), kCmdDone);
  // The text of span 2 sits at point 1 by default: a click near it chooses span 2.
  TenirOption(false);
  Move(1200, 1000);
  ClickAt(XPoint3(1200, 1000, 0));
  // Span 2 runs from x = 1000 to 3000 on the line y = 1000, so its middle is (2000, 1000) and the
  // click gives the offset (300, 400).
  ClickAt(XPoint3(2300, 1400, 0));
  EXPECT_NEAR(Decalage(id, 2).x, 300, 1e-9) << "from the middle of span 2 at x = 2000";
  EXPECT_NEAR(Decalage(id, 2).y, 400, 1e-9);
  EXPECT_EQ(Decalage(id, 1), XPoint2());

  TenirOption(true);
  // Picked on the line, nearest to span 2's text, now at (1300, 1400).
  Move(1300, 1010);
  ClickAt(XPoint3(1300, 1010, 0));
  // Along the line the offset follows the click: 1800 - 2000 = -200. Across it the click alone
  // would give 1000, but the earlier 400 is kept.
  ClickAt(XPoint3(1800, 2000, 0));
  // The modifier state lies outside the fixture's document, so it is cleared before it can affect
  // later clicks.
  platform::input::SetModifiers(0);
  EXPECT_NEAR(Decalage(id, 2).x, -200, 1e-9);
  EXPECT_NEAR(Decalage(id, 2).y, 400, 1e-9) << "Option keeps the offset across the line";
}

TEST_F(DimensionEditTest, Edits_OfADimensionWithHistoryAskQuestion157AndChangeNothing)
{
  settings->fHist = 1;
  const std::uint32_t id = Chaine();
  const Vue before = Voir(id);
  for (const std::int16_t command : {std::int16_t(1509), std::int16_t(1510), std::int16_t(1515)}) {
    ASSERT_EQ(Cmd(command), kCmdDone);
    // Emptied for each command, so the question found below was asked by this one and not by the
    // command before.
    dialogs->asked.clear();
    ClickAt(XPoint3(1000, 1000, 0));
    // 1515 acts on its first click, while 1509 and 1510 need a second. For 1510 it falls on the
    // same point and so does not open a box.
    if (command != 1515)
      ClickAt(command == 1510 ? XPoint3(1000, 1000, 0) : XPoint3(1500, 1500, 0));
    ASSERT_FALSE(dialogs->asked.empty()) << command;
    EXPECT_EQ(dialogs->asked.back().text, GetKuvMessage(157));
    EXPECT_EQ(Voir(id), before) << command << ": no snapshot, no change";
  }
}

TEST_F(DimensionEditTest, Centre_OneTextByAClickOrEveryTextInsideABox)
{
  // Points at x = -300, -200, 0 and 100, the line at y = -100: inside the plan view, where the
  // pointer can press and drag.
  const std::uint32_t id = Chaine(-200, -300, 0.1);
  auto decale = [&] {
    // Gives all three spans the same non-zero offset, so that a reset to zero can be told from a
    // text that was never moved. GetSousCotL fills a copy, hence the write back.
    SousCotL span;
    for (std::uint32_t i = 1; i <= 3; ++i) {
      Lineaire(id).GetSousCotL(i, &span);
      span.decalage = XPoint2(50, 60);
      Lineaire(id).SetSousCotL(i, span);
    }
  };
  decale();
  ASSERT_EQ(Cmd(1510), kCmdDone);
  Move(50, -100);
  // Span 3 runs from x = 0 to 100 and has its middle exactly at 50, while the middle of span 2 is
  // at -100. Press and release at one place make this a click and not a box.
  Press(50, -100);
  Release(50, -100);
  EXPECT_EQ(Decalage(id, 3), XPoint2()) << "a click resets the span whose middle is nearest";
  EXPECT_EQ(Decalage(id, 2), XPoint2(50, 60));

  // A box over points 0 to 2 holds spans 1 and 2 whole; span 3 has its far end outside.
  decale();
  Move(-350, -150);
  Press(-350, -150);
  Move(20, -50);
  Release(20, -50);
  EXPECT_EQ(Decalage(id, 1), XPoint2());
  EXPECT_EQ(Decalage(id, 2), XPoint2());
  EXPECT_EQ(Decalage(id, 3), XPoint2(50, 60));
}

TEST_F(DimensionEditTest, RemovePoint_JoinsTheSpansAndShortensTheRecord)
{
  struct Case {
    XPoint3 click;
    std::vector<double> spans;
  };
  // The dimension starts with spans of 1000, 2000 and 1000. Removing an end point drops the span
  // beside it; removing the point at x = 1000 merges 1000 and 2000 into 3000. Two spans remain
  // each time, which is why the same record size is expected.
  const Case cases[] = {
      {XPoint3(0, 1000, 0), {2000, 1000}},      // the origin
      {XPoint3(4000, 1000, 0), {1000, 2000}},   // the last point
      {XPoint3(1000, 1000, 0), {3000, 1000}},   // an inner point joins its two spans
  };
  double y = 0;
  for (const Case& c : cases) {
    // Each case on a dimension of its own, away from the others.
    y += 10000;
    const std::uint32_t id = Chaine(y - 1000);
    ASSERT_EQ(Cmd(1515), kCmdDone);
    ClickAt(XPoint3(c.click.x, y, 0));
    EXPECT_EQ(Longueurs(id), c.spans);
    EXPECT_EQ(Lineaire(id).GetTaille(), CotationL::TailleRecord(2));
  }
}

TEST_F(DimensionEditTest, RemovePoint_ASingleSpanIsRefusedWithoutASnapshot)
{
  ASSERT_EQ(Cmd(1500), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  ClickAt(XPoint3(0, 1000, 0));
  const std::uint32_t id = Ids(elemtype::kCotationL).back();
  ASSERT_EQ(Cmd(1515), kCmdDone);
  // Taken after the command has started, so any undo level added later could only come from the
  // refused click. Removing either point of a single span would leave nothing to measure.
  const Vue before = Voir(id);
  ClickAt(XPoint3(0, 1000, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Voir(id), before);
}

}  // namespace
}  // namespace kuvtest
