// The point and arc tools driven through the document: positions against the clicks, series and
// their counts, one undo per series, the tangent picks, and arcs from each kind of input.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/Attribut.h"
#include "database/ElemParams.h"
#include "database/PntC.h"
#include "database/Preference.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/PointSet.h"
#include "tools/FoncCercle.h"
#include "tools/FoncPntB.h"

#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

// Runs each tool the way a user would: a command selects it, clicks feed it, and the tests read
// back what landed in the database. The fixture keeps pointers to the document's point and arc
// settings; the tests write a setting first, then issue the command, then click. Results come back
// through Live, which copies unkilled elements in id order, so back() is the newest one and an
// undone series no longer counts. Coordinates are in units of which 100000 make a metre. Refusals
// are checked as message 5 together with an absence of new elements.
class DraftToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    points = doc->GetPreferences()->fPntBParam;
    arcs = doc->GetPreferences()->fCercleParam;
  }
  // A click whose constrained point lies on element id, as point-on-element snapping gives it.
  void ClickOn(std::uint32_t id, XPoint3 p)
  {
    // The snap result has to reach the tool before the mouse events, because the series and
    // tangent commands learn from it which element was hit. The constrained point and the current
    // point are the same p, so the click lies exactly where the snap says.
    PntC on;
    on.Init(ePointProche, &p, id, 0, 0, 0, nullptr, 0, 0);
    Fonction* tool = Tool();
    tool->SetLastPntS(XPoint2(p.x, p.y), on, &Base(), Dessin().GetProj());
    tool->SetCurPt(p);
    doc->DoTrackMouseBegin(p);
    doc->DoTrackMouseEnd(p);
  }
  // T must be the class that belongs to the type code, since the cast is unchecked. Elements are
  // returned by value so that callers can go on using them after the base is unlocked.
  template <class T>
  std::vector<T> Live(std::uint32_t type)
  {
    std::vector<T> out;
    // Ids start at 1 and the last one equals GetNbElem(), hence the inclusive bound. Null and
    // killed entries are passed over, which is what lets a test see an undone series as empty.
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == type && !e->Is(elemflag::kKilled))
        out.push_back(*static_cast<T*>(e));
    Base().Unlock();
    return out;
  }
  std::vector<XPoint3> Points()
  {
    std::vector<XPoint3> out;
    for (const PntB& p : Live<PntB>(elemtype::kPntB))
      out.push_back(p.GetPnt());
    return out;
  }
  // Compares axis by axis, so the tolerance is a box and not a distance. A NaN coordinate makes
  // its comparison false and therefore reports a failure.
  static ::testing::AssertionResult Near(const XPoint3& got, const XPoint3& want, double tol = 1e-4)
  {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
  }
  // Both belong to the document's preferences; SetUp fetches them again for each test, and writing
  // through them changes the settings the tools work with.
  PntBParam* points = nullptr;
  CercleParam* arcs = nullptr;
};

TEST_F(DraftToolsTest, OnePoint_AtTheClickOrAlongTwoClicksBySetting)
{
  GardeHistoriques(true);
  points->fPosition.Set(100000);
  points->fProportion.Set(50.0);
  points->fCount.Set(4u);
  const XPoint3 a(0, 0, 0), b(400000, 0, 0);
  struct Case {
    std::int16_t command;
    XPoint3 want;
  };
  // Over the 400000 between a and b, the distance setting puts 1901's point at 100000, and 50
  // percent puts 1902's at 200000. Both clicks together give a single point, so the element count
  // must grow by exactly one.
  for (const Case& c : {Case{1901, XPoint3(100000, 0, 0)}, Case{1902, XPoint3(200000, 0, 0)},
                        Case{1903, XPoint3(100000, 0, 0)}}) {
    ASSERT_EQ(Cmd(c.command), kCmdDone) << c.command;
    const std::uint32_t before = Base().GetNbElem();
    ClickAt(a);
    ClickAt(b);
    ASSERT_EQ(Base().GetNbElem(), before + 1) << c.command;
    EXPECT_TRUE(Near(Points().back(), c.want)) << c.command;
  }
  ASSERT_EQ(Cmd(1900), kCmdDone);
  const EtatBase idle = Etat();
  Move(30, 40);
  EXPECT_EQ(Etat(), idle) << "no rubber band before the click";
  ClickAt(XPoint3(30, 40, 0));
  ClickAt(XPoint3(50, 40, 0));
  // Three points from the two-click commands above plus one for each of the two clicks here make
  // five.
  EXPECT_EQ(Points().size(), 5u) << "one point per click";
}

TEST_F(DraftToolsTest, PointRecords_OwnSizeOrOwnSizePlusTheHistory)
{
  for (bool keep : {false, true}) {
    GardeHistoriques(keep);
    ASSERT_EQ(Cmd(1902), kCmdDone);
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(1000, 0, 0));
    // The count doubles as the id of the newest element. GetElem locks the base, so the size and
    // history flag are read before the Unlock below.
    ElemBase* e = Base().GetElem(Base().GetNbElem());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTaille(), keep ? TailleAvecHistorique(sizeof(PntB), 2, 2) : sizeof(PntB));
    EXPECT_EQ(e->HasHistorique(), keep);
    Base().Unlock();
  }
}

TEST_F(DraftToolsTest, SeriesBetweenTwoClicks_EqualPartsAndOneUndo)
{
  GardeHistoriques(true);
  struct Case {
    std::int16_t command;
    double step;     // 1905's distance setting
    double length;   // between the clicks
    std::vector<double> at;  // x of the points made
  };
  // A part must be strictly shorter than the step. Over 1000000 with a step of 100000, ten parts
  // would equal the step, so there are eleven of 90909.09 each, and the ten inner points are kept.
  // Over 50000 one part is already short enough, which leaves no inner point.
  const double e = 1000000.0 / 11.0;
  const Case cases[] = {
      {1904, 100000, 400000, {100000, 200000, 300000}},
      {1905, 100000, 1000000, {e, 2 * e, 3 * e, 4 * e, 5 * e, 6 * e, 7 * e, 8 * e, 9 * e, 10 * e}},
      {1905, 100000, 50000, {}},
  };
  for (const Case& c : cases) {
    points->fPosition.Set(c.step);
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    // Taken after the command, so the undo level compared below can only come from the clicks.
    const EtatBase before = Etat();
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(c.length, 0, 0));
    std::vector<XPoint3> made = Points();
    ASSERT_EQ(made.size(), c.at.size()) << c.command << " over " << c.length;
    for (std::size_t k = 0; k < made.size(); ++k)
      EXPECT_TRUE(Near(made[k], XPoint3(c.at[k], 0, 0), 1e-3)) << c.command << " point " << k;
    if (!made.empty()) {
      EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1) << "one snapshot for the whole series";
      // Besides checking the undo, this empties the drawing for the next case, whose count covers
      // every live point.
      Base().Undo(doc);
      EXPECT_TRUE(Points().empty()) << c.command << ": one undo removes the series";
    }
  }
}

TEST_F(DraftToolsTest, SeriesPastTheCap_RefusedWholeWithMessage5)
{
  // The result is the number of parts shorter than the step: 1000000 / 100000 is exactly 10, so it
  // takes 11. Zero stands for a refusal, both for a number of parts that is too large and for a
  // length that is not a number.
  EXPECT_EQ(PartsPlusCourtes(1000000, 100000), 11u);
  EXPECT_EQ(PartsPlusCourtes(1000000, 0), 2u) << "a zero step is never divided by";
  EXPECT_EQ(PartsPlusCourtes(1e12, 1), 0u);
  EXPECT_EQ(PartsPlusCourtes(std::nan(""), 1), 0u);
  points->fPosition.Set(1.0);
  // Read back instead of assuming 1.0, so the length below is measured in the step the setting
  // really holds. A zero step would put both clicks on the same spot, hence the assertion.
  const double step = points->fPosition.Get();
  ASSERT_GT(step, 0.0);
  ASSERT_EQ(Cmd(1905), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  // Five steps beyond the cap. The series must not be cut down to the cap: no point at all may
  // appear.
  ClickAt(XPoint3(step * (kMaxPointsSerie + 5), 0, 0));
  EXPECT_TRUE(Points().empty());
  EXPECT_TRUE(ShowsMessage(5));
}

TEST_F(DraftToolsTest, SeriesAlongAnElement_BothEndsIncluded)
{
  GardeHistoriques(true);
  points->fCount.Set(4u);
  points->fPosition.Set(100000);
  const std::uint32_t seg = AddSegment(XPoint3(0, 0, 0), XPoint3(1000000, 0, 0));

  ASSERT_EQ(Cmd(1907), kCmdDone);
  std::uint32_t mode = 0;
  EXPECT_TRUE(Tool()->AvecSnapSpecial(&mode));
  EXPECT_EQ(mode, 0x22u);
  // The click at 300000 only designates the segment. The points are spread from its start to its
  // end, so a count of 4 gives five points, where the same four parts between two clicks give
  // three.
  ClickOn(seg, XPoint3(300000, 0, 0));
  std::vector<XPoint3> made = Points();
  ASSERT_EQ(made.size(), 5u);
  EXPECT_TRUE(Near(made.front(), XPoint3(0, 0, 0)));
  EXPECT_TRUE(Near(made.back(), XPoint3(1000000, 0, 0)));
  Base().Undo(doc);
  ASSERT_TRUE(Points().empty());

  ASSERT_EQ(Cmd(1909), kCmdDone);
  ClickOn(seg, XPoint3(300000, 0, 0));
  made = Points();
  ASSERT_EQ(made.size(), 12u) << "ten metres in steps under a metre: eleven parts";
  EXPECT_TRUE(Near(made[1], XPoint3(1000000.0 / 11.0, 0, 0), 1e-3));
  // The undo takes back the twelve points but leaves 1909 active, so the next click goes to the
  // same tool without a new command.
  Base().Undo(doc);

  ClickAt(XPoint3(5, 5, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "a click on no segment or arc";
  EXPECT_TRUE(Points().empty());
}

TEST_F(DraftToolsTest, SeriesAlongAFullCircle_SpansTheWholeCircumference)
{
  GardeHistoriques(true);
  points->fPosition.Set(100000);
  ASSERT_EQ(Cmd(1303), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(100000, 0, 0));
  // With the circle as the only element its id is certain to be 1, which the ClickOn below depends
  // on.
  ASSERT_EQ(Base().GetNbElem(), 1u);
  const Cercle circle = Live<Cercle>(elemtype::kCercle).at(0);
  ASSERT_TRUE(circle.EstPlein());
  ASSERT_EQ(Cmd(1909), kCmdDone);
  ClickOn(1, XPoint3(100000, 0, 0));
  // 2π m in steps under 1 m: seven parts, eight points with both ends on the same spot.
  const std::vector<XPoint3> made = Points();
  ASSERT_EQ(made.size(), 8u);
  for (const XPoint3& p : made)
    EXPECT_NEAR(std::hypot(p.x, p.y), 100000.0, 1e-3);
  EXPECT_TRUE(Near(made.front(), made.back(), 1e-3));
}

TEST_F(DraftToolsTest, OnePointArcs_FullOrPartByTheSettingsAngles)
{
  arcs->fRadius.Set(100000);
  struct Case {
    double a1, a2;
    bool full;
  };
  // Equal angles, as in 30 to 30, mean a full circle and not an empty arc. One click is enough
  // because the radius and both angles come from the settings.
  for (const Case& c : {Case{-90, 90, false}, Case{0, 360, true}, Case{30, 30, true}}) {
    arcs->fStartAngle.Set(c.a1);
    arcs->fEndAngle.Set(c.a2);
    ASSERT_EQ(Cmd(1308), kCmdDone);
    ClickAt(XPoint3(0, 0, 0));
    const Cercle arc = Live<Cercle>(elemtype::kCercle).back();
    EXPECT_EQ(arc.EstPlein(), c.full) << c.a1 << " to " << c.a2;
    EXPECT_NEAR(arc.GetRayon(), 100000.0, 1e-6);
  }
}

TEST_F(DraftToolsTest, ConcentricCircles_UntilTheSamePointTwice)
{
  ASSERT_EQ(Cmd(1306), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  // The first click stays the centre for the whole series, and each later click adds a circle
  // through it, so the radii are 1000, 2000 and 3000.
  for (double r : {1000.0, 2000.0, 3000.0})
    ClickAt(XPoint3(r, 0, 0));
  std::vector<Cercle> made = Live<Cercle>(elemtype::kCercle);
  ASSERT_EQ(made.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(Near(made[k].GetCentre(), XPoint3(0, 0, 0)));
    EXPECT_NEAR(made[k].GetRayon(), 1000.0 * double(k + 1), 1e-6);
  }
  // The same point again ends the series; the next click is a new centre.
  ClickAt(XPoint3(3000, 0, 0));
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  ClickAt(XPoint3(50000, 0, 0));
  ClickAt(XPoint3(51000, 0, 0));
  made = Live<Cercle>(elemtype::kCercle);
  // Three circles from the first series and one from the second: neither the repeated click nor
  // the new centre may add one.
  ASSERT_EQ(made.size(), 4u);
  EXPECT_TRUE(Near(made.back().GetCentre(), XPoint3(50000, 0, 0)));
}

TEST_F(DraftToolsTest, CentreAndPoint_SameSecondPointBuildsNothingButTheOriginCounts)
{
  ASSERT_EQ(Cmd(1303), kCmdDone);
  ClickAt(XPoint3(-1000, 0, 0));
  // The origin is chosen because a remembered second point that merely started out as (0, 0, 0)
  // would be mistaken for a repeat, and this first circle would be lost.
  ClickAt(XPoint3(0, 0, 0));
  EXPECT_EQ(Live<Cercle>(elemtype::kCercle).size(), 1u) << "a first second click at the origin makes a circle";
  ClickAt(XPoint3(500, 500, 0));
  // The centre differs from the first gesture, but the second point is the same, so the memory of
  // it must outlast a finished circle. The refusal is silent, without message 5.
  ClickAt(XPoint3(0, 0, 0));
  EXPECT_EQ(Live<Cercle>(elemtype::kCercle).size(), 1u) << "the same second point twice: nothing";
  EXPECT_FALSE(ShowsMessage(5));
}

TEST_F(DraftToolsTest, ThreeClickArcs_ThroughThePointsOrCounterclockwiseFromACentre)
{
  const double R = 10000.0;
  ASSERT_EQ(Cmd(1302), kCmdDone);
  // The first two points are the ends of a diameter, so the circle through all three has its
  // centre at the origin and radius R.
  ClickAt(XPoint3(R, 0, 0));
  ClickAt(XPoint3(-R, 0, 0));
  ClickAt(XPoint3(0, R, 0));
  Cercle arc = Live<Cercle>(elemtype::kCercle).back();
  EXPECT_TRUE(arc.EstPlein());
  EXPECT_TRUE(Near(arc.GetCentre(), XPoint3(0, 0, 0), 1e-6));

  ASSERT_EQ(Cmd(1312), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(R, 0, 0));
  // The third click gives only a direction: it lies at 2R, yet the arc must end at (0, R).
  ClickAt(XPoint3(0, 2 * R, 0));
  arc = Live<Cercle>(elemtype::kCercle).back();
  EXPECT_FALSE(arc.EstPlein());
  XPoint3 start, end, inter;
  arc.GetPDep(&start);
  arc.GetPFin(&end);
  arc.GetPInter(&inter);
  EXPECT_TRUE(Near(start, XPoint3(R, 0, 0), 1e-6));
  EXPECT_TRUE(Near(end, XPoint3(0, R, 0), 1e-6)) << "the end lies on the ray, at the radius";
  EXPECT_NEAR(std::hypot(inter.x, inter.y), R, 1e-6);
  // Start and end are the same for both directions of travel, so only the intermediate point tells
  // them apart. Going clockwise it would lie on the other three quarters.
  EXPECT_TRUE(inter.x > 0 && inter.y > 0) << "counterclockwise, within the quarter";
}

TEST_F(DraftToolsTest, TangentArcs_PickASegmentOrRefuseAMissedOrRepeatedPick)
{
  const std::uint32_t seg = AddSegment(XPoint3(-50000, 0, 0), XPoint3(50000, 0, 0));
  AddSegment(XPoint3(-50000, 100, 0), XPoint3(-50000, 60000, 0));
  ASSERT_EQ(Cmd(1304), kCmdDone);
  // Through a point off the normal, and through the point diametrically opposite the tangent point.
  for (const XPoint3& through : {XPoint3(7000, 15000, 0), XPoint3(100, 20000, 0)}) {
    ClickAt(XPoint3(100, 2, 0));
    // A successful pick raises the number of clicks from 1 to 2; a missed one leaves it at 1, as
    // checked further down.
    ASSERT_EQ(Tool()->GetNbClicsMax(), 2) << "the pick is made";
    ClickAt(through);
    const Cercle made = Live<Cercle>(elemtype::kCercle).back();
    const XPoint3 c = made.GetCentre();
    // The segment lies on y = 0, so |c.y| is the centre's distance to it, and tangency means that
    // this equals the radius. For the click at (100, 20000) the diameter is 20000 and the radius
    // 10000.
    EXPECT_NEAR(std::fabs(c.y), made.GetRayon(), 1e-3) << "touches the segment";
    EXPECT_NEAR(Distance(c, through), made.GetRayon(), 1e-3) << "through the click";
    EXPECT_EQ(Tool()->GetNbClicsMax(), 1) << "each arc starts with a new pick";
  }
  ASSERT_EQ(Live<Cercle>(elemtype::kCercle).size(), 2u);

  ClickAt(XPoint3(0, 30000, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "nothing within the pick radius";
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);

  ASSERT_EQ(Cmd(1305), kCmdDone);
  // Both clicks are one unit from the same segment, so each pick finds something; it is the
  // repetition that is refused, and the tool goes back to zero clicks.
  ClickAt(XPoint3(-1000, 1, 0));
  ClickAt(XPoint3(1000, 1, 0));
  EXPECT_TRUE(ShowsMessage(5)) << "both picks on segment " << seg;
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  EXPECT_EQ(Live<Cercle>(elemtype::kCercle).size(), 2u);
}

}  // namespace
}  // namespace kuvtest
