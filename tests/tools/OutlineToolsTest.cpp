// The outline tools driven through the document: rectangles in both click orders and by a drag,
// polygons and ellipses, free outlines with their planarity question and their commit on a tool
// change, and the outline between two segments.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Segment3.h"
#include "hiddenline/core/Attribut.h"
#include "tools/FoncContour.h"

#include <cmath>
#include <vector>

namespace kuvtest {
namespace {

// The tests judge a tool by what it leaves in the database: they choose it by command number,
// click model points and compare the copies that Outlines() takes. A tool stays chosen after
// making an outline, so some tests draw again without a second Cmd.
class OutlineToolsTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fContourParam;
  }
  struct Fait {
    std::vector<XPoint3> points;
    std::uint32_t flags = 0;
    std::uint32_t size = 0;
    bool history = false;
  };
  // Scans ids from 1 up to and including GetNbElem(), passing over empty slots, other types and
  // killed contours. The result is in id order and holds copies, so it stays usable after the
  // Unlock. The tests take back() as the outline just drawn, which needs at least one live
  // outline.
  std::vector<Fait> Outlines()
  {
    std::vector<Fait> out;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == elemtype::kContour && !e->Is(elemflag::kKilled)) {
        auto* c = static_cast<Contour*>(e);
        Fait f;
        for (std::uint32_t i = 0; i < c->GetNbPt(); ++i) {
          XPoint3 p;
          c->GetPt(&p, i);
          f.points.push_back(p);
        }
        f.flags = c->GetFlag();
        f.size = c->GetTaille();
        f.history = c->HasHistorique();
        out.push_back(f);
      }
    Base().Unlock();
    return out;
  }
  // Compares each axis on its own, not the distance: a point off by 0.00009 on all three axes
  // passes although it lies about 0.00016 away. A NaN coordinate fails, since no comparison with
  // it holds.
  static ::testing::AssertionResult Near(const XPoint3& got, const XPoint3& want, double tol = 1e-4)
  {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
  }
  ContourParam* settings = nullptr;
};

TEST_F(OutlineToolsTest, Rectangles_BothClickOrdersFilledOrNot)
{
  // Stays on for both cases, so the unfilled 1603 shows that the 0x4000000 bit needs a filling
  // tool and not just this setting.
  settings->fUni = 1;
  struct Case {
    std::int16_t command;
    XPoint3 first, second;
    bool filled;
  };
  const Case cases[] = {
      {1601, {0, 0, 0}, {1000, 500, 0}, true},
      {1603, {1000, 500, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    ClickAt(c.first);
    ClickAt(c.second);
    const Fait made = Outlines().back();
    ASSERT_EQ(made.points.size(), 4u) << c.command;
    // Corner 0 is the first click and corner 2 the one diagonally opposite, whichever way the
    // rectangle is drawn: for 1603 they are (1000, 500) and (0, 0).
    EXPECT_TRUE(Near(made.points[0], c.first)) << c.command;
    EXPECT_TRUE(Near(made.points[2], c.second)) << c.command;
    EXPECT_EQ((made.flags & 0x40000000u) != 0, c.filled) << c.command;
    EXPECT_EQ((made.flags & 0x4000000u) != 0, c.filled) << c.command << ": plain fill only when filled";
  }
  ASSERT_EQ(Cmd(1602), kCmdDone);
  settings->fCornerRadius.Set(0.0);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 500, 0));
  EXPECT_EQ(Outlines().back().points.size(), 28u) << "a rounded rectangle has 28 points, even at radius 0";
}

TEST_F(OutlineToolsTest, RectangleByADrag_SameAsByTwoClicks)
{
  ASSERT_EQ(Cmd(1601), kCmdDone);
  Move(10, 10);
  Press(10, 10);
  // A position passed on the way; corner 2 must come from the release at (110, 60).
  Move(60, 40);
  Release(110, 60);
  const std::vector<Fait> made = Outlines();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(Near(made[0].points[0], At(10, 10)));
  EXPECT_TRUE(Near(made[0].points[2], At(110, 60)));
}

TEST_F(OutlineToolsTest, PolygonAndEllipse_TheSettingsCountOfPoints)
{
  settings->fSides.Set(3u);
  ASSERT_EQ(Cmd(1613), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  Fait made = Outlines().back();
  ASSERT_EQ(made.points.size(), 3u);
  EXPECT_TRUE(Near(made.points[0], XPoint3(1000, 0, 0)));
  for (const XPoint3& p : made.points)
    EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 1e-6);

  settings->fSides.Set(8u);
  ASSERT_EQ(Cmd(1615), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(2000, 0, 0));
  // Only the distance from the first axis counts: y = 1000 gives the second semi-axis and x = 500
  // is dropped. With 8 points, point 2 stands at 2 × 45 = 90 degrees, hence (0, 1000).
  ClickAt(XPoint3(500, 1000, 0));
  made = Outlines().back();
  ASSERT_EQ(made.points.size(), 8u);
  EXPECT_TRUE(Near(made.points[0], XPoint3(2000, 0, 0)));
  EXPECT_TRUE(Near(made.points[2], XPoint3(0, 1000, 0), 1e-3)) << "the second semi-axis";

  // A polygon whose two clicks coincide is refused.
  ASSERT_EQ(Cmd(1613), kCmdDone);
  const std::size_t before = Outlines().size();
  ClickAt(XPoint3(5, 5, 0));
  ClickAt(XPoint3(5, 5, 0));
  EXPECT_EQ(Outlines().size(), before);
  EXPECT_TRUE(ShowsMessage(5));
}

TEST_F(OutlineToolsTest, FreeOutline_VerticesUntilTheSamePointTwice)
{
  for (bool keep : {true, false}) {
    GardeHistoriques(keep);
    ASSERT_EQ(Cmd(1605), kCmdDone);
    // The fourth click repeats the third and ends the outline without adding a vertex: four
    // clicks, three points.
    for (const XPoint3& p : {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 800, 0), XPoint3(1000, 800, 0)})
      ClickAt(p);
    const Fait made = Outlines().back();
    ASSERT_EQ(made.points.size(), 3u);
    EXPECT_TRUE(Near(made.points[2], XPoint3(1000, 800, 0)));
    EXPECT_EQ(made.flags & 0x44000000u, 0u) << "1605 is never filled";
    EXPECT_EQ(made.history, keep);
    if (!keep) {
      // Without a history the element is the Contour, 4 bytes more, and 24 bytes (three doubles)
      // for each point: here 4 + 72 = 76 bytes past sizeof(Contour).
      EXPECT_EQ(made.size, sizeof(Contour) + 4 + 24 * 3);
    }
    EXPECT_EQ(Tool()->GetNbClicsMax(), 1) << "the tool waits for a new first vertex";
  }
  // One vertex, then the same point again: an outline of one point fails.
  ClickAt(XPoint3(50, 50, 0));
  ClickAt(XPoint3(50, 50, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Outlines().size(), 2u);
}

TEST_F(OutlineToolsTest, FreeOutline_AVertexOffThePlaneAsksOnce)
{
  ASSERT_EQ(Cmd(1600), kCmdDone);
  dialogs->answers = {'okok'};
  // The first three points lie in z = 0. The fourth, at z = 300, raises the question; the fifth,
  // at z = 500, is off the plane too but must pass without one.
  for (const XPoint3& p : {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 800, 0), XPoint3(0, 800, 300),
                           XPoint3(0, 400, 500), XPoint3(0, 400, 500)})
    ClickAt(p);
  std::size_t questions = 0;
  for (const auto& a : dialogs->asked)
    questions += a.kind == ScriptedDialogServer::Asked::Kind::Question ? 1 : 0;
  EXPECT_EQ(questions, 1u) << "after 'okok' no more questions for this outline";
  EXPECT_EQ(Outlines().back().points.size(), 5u);

  // 'cncl' drops the vertex off the plane.
  dialogs->answers = {'cncl'};
  // Six clicks leave four points: the one at z = 300 is cancelled and the last only repeats the
  // fifth. The earlier 'okok' held for its own outline, so the question comes up again.
  for (const XPoint3& p : {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 800, 0), XPoint3(0, 800, 300),
                           XPoint3(0, 800, 0), XPoint3(0, 800, 0)})
    ClickAt(p);
  EXPECT_EQ(Outlines().back().points.size(), 4u);
}

TEST_F(OutlineToolsTest, FreeOutline_ChoosingAnotherToolCommitsThreeVerticesNotTwo)
{
  ASSERT_EQ(Cmd(1600), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  // Leaving the tool with two vertices drops them; below, three are enough for the change of tool
  // to commit the outline without the repeated click.
  ASSERT_EQ(Cmd(1601), kCmdDone);
  EXPECT_TRUE(Outlines().empty());
  ASSERT_EQ(Cmd(1600), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  ClickAt(XPoint3(1000, 0, 0));
  ClickAt(XPoint3(1000, 700, 0));
  ASSERT_EQ(Cmd(1601), kCmdDone);
  ASSERT_EQ(Outlines().size(), 1u);
  EXPECT_EQ(Outlines()[0].points.size(), 3u);
}

TEST_F(OutlineToolsTest, BetweenTwoSegments_FourCornersOrNothingWithoutSegments)
{
  Attribut plain;
  plain.Init();
  ElemParam param;
  for (double y : {0.0, 500.0}) {
    XPoint3 a(0, y, 0), b(1000, y, 0);
    ASSERT_EQ(Base().AjouteSeg(&a, &b, plain, &param), 1);
    Base().Unlock();
  }
  ASSERT_EQ(Cmd(1619), kCmdDone);
  // Each click lies 1 unit from one of the segments, at y = 0 and y = 500, near enough to pick it.
  // The later pair at y = 5000 reaches neither.
  ClickAt(XPoint3(500, 1, 0));
  ClickAt(XPoint3(500, 499, 0));
  ASSERT_EQ(Outlines().size(), 1u);
  EXPECT_EQ(Outlines()[0].points.size(), 4u);
  ClickAt(XPoint3(5000, 5000, 0));
  ClickAt(XPoint3(6000, 5000, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Outlines().size(), 1u);
}

}  // namespace
}  // namespace kuvtest
