// The drawing reference tools of layout sheets: placing a reference at a click or fitted into a
// drag, and adding, dragging, fitting and panning its clip frame.
#include "AccToolsFixture.h"

#include "database/Historique.h"
#include "platform/framework/Input.h"
#include "shell/TApplicationKuV.h"
#include "tools/FoncClip.h"
#include "tools/FoncPoseDrawing.h"

#include <cmath>
#include <limits>

namespace kuvtest {
namespace {

bool Proche(const XPoint3& a, const XPoint3& b)
{
  return (a - b).Norme() < 1e-6;
}

class ReferenceTools : public AccToolsFixture {
protected:
  // The tool of a layout command made active as the layout's handler makes it; this document is
  // a plan, whose dispatch leaves the layout commands alone.
  std::int16_t Cmd(std::int16_t command)
  {
    const ToolMaker* make = FindToolMaker(static_cast<std::uint32_t>(command));
    if (make == nullptr)
      return -1;
    std::unique_ptr<Fonction> tool = (*make)(static_cast<std::uint32_t>(command));
    if (std::int16_t err = tool->IFonction(doc, 0); err != 0)
      return err;
    doc->SetNewActiveFonction(std::move(tool));
    return kCmdDone;
  }
  std::uint32_t PoseReference(XPoint3 p)
  {
    EXPECT_EQ(Cmd(2100), kCmdDone);
    ClickAt(p);
    return Base().GetNbElem();
  }
  // A reference fitted into the rectangle from a to b.
  std::uint32_t PoseCadree(XPoint3 a, XPoint3 b)
  {
    EXPECT_EQ(Cmd(2105), kCmdDone);
    ClickAt(a);
    ClickAt(b);
    return Base().GetNbElem();
  }
  Accessoire2D& Ref(std::uint32_t id)
  {
    auto* r = static_cast<Accessoire2D*>(Base().GetElem(id));
    Base().Unlock();
    return *r;
  }
  std::vector<XPoint3> Cadre(std::uint32_t id) { return Ref(id).GetClipPolygone(); }
  // A drag with the button from (x1, y1) to (x2, y2) of the sheet.
  void Drag(double x1, double y1, double x2, double y2)
  {
    Move(x1, y1);
    Press(x1, y1);
    Move(x2, y2);
    Release(x2, y2);
  }
};

// Without history recording both references are their own size (the frame lives inside the
// record); with it each also holds the history of its command.
TEST_F(ReferenceTools, RecordsAreTheReferenceSizePlusTheHistoryOfTheirCommand)
{
  Acc2Param& s = *doc->GetPreferences()->fAcc2Param;
  s.fScale.Set(2.0);
  s.fAngle.Set(15.0);
  s.fDrawing.Set(3);
  s.fLayerSet.Set(4);
  s.fPlacingValue.Set(5);
  struct Case {
    bool fit;
    std::uint32_t command, points, params;
    std::vector<double> values;
  };
  const Case cases[] = {{false, 2100, 1, 5, {2000, 15000, 3, 4, 5}}, {true, 2105, 2, 4, {15000, 3, 4, 5}}};
  for (bool keep : {false, true}) {
    GardeHistoriques(keep);
    for (const Case& c : cases) {
      const std::uint32_t before = Base().GetNbElem();
      const std::uint32_t id = c.fit ? PoseCadree(XPoint3(0, 0, 0), XPoint3(100, 80, 0)) : PoseReference(XPoint3(10, 10, 0));
      ASSERT_EQ(id, before + 1) << c.command;
      Accessoire2D& r = Ref(id);
      EXPECT_EQ(r.GetClipAccessoire2D() != nullptr, c.fit);
      if (!keep) {
        EXPECT_EQ(r.GetTaille(), sizeof(Accessoire2D)) << c.command;
        continue;
      }
      EXPECT_EQ(r.GetTaille(), sizeof(Accessoire2D) + 12 + 68 * c.points + 8 * c.params) << c.command;
      const Historique* h = r.GetHistoriquePos();
      EXPECT_EQ(h->GetNumFonction(), c.command);
      ASSERT_EQ(h->GetNbParam(), c.params);
      for (std::uint32_t k = 0; k < c.params; ++k) {
        double v = 0;
        h->GetParam(&v, k + 1);
        EXPECT_DOUBLE_EQ(v, c.values[k]) << c.command << " parameter " << k + 1;
      }
    }
  }
}

// The fitted reference's frame is the rectangle of the drag, the third corner at the second
// corner's height; a release at the press's own view point does not end the drag.
TEST_F(ReferenceTools, FittedReferenceTakesTheDragRectangleAndIgnoresAReleaseInPlace)
{
  const std::uint32_t id = PoseCadree(XPoint3(0, 0, 0), XPoint3(300, 200, 50));
  const std::vector<XPoint3> expected = {{0, 0, 0}, {0, 200, 0}, {300, 200, 50}, {300, 0, 0}};
  const std::vector<XPoint3> frame = Cadre(id);
  ASSERT_EQ(frame.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(Proche(frame[i], expected[i])) << i;

  ASSERT_EQ(Cmd(2105), kCmdDone);
  const std::uint32_t count = Base().GetNbElem();
  Move(-100, -50);
  Press(-100, -50);
  Release(-100, -50);
  EXPECT_EQ(Tool()->GetNbClics(), 1);
  EXPECT_EQ(Base().GetNbElem(), count);
  Move(-20, 10);
  Release(-20, 10);
  EXPECT_EQ(Base().GetNbElem(), count + 1);
}

// A scale the reference cannot be drawn at, or a frame without width or height, places nothing:
// message 5, no element, no undo step.
TEST_F(ReferenceTools, UnusableScalesAndFlatFramesAreRefusedWithMessage5)
{
  Acc2Param& s = *doc->GetPreferences()->fAcc2Param;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::int16_t command;
    double scale;
    XPoint3 a, b;
    bool placed;
  };
  const Case cases[] = {
      {"scale 1:50", 2100, 0.02, {10, 10, 0}, {}, true},
      {"scale 0", 2100, 0.0, {10, 10, 0}, {}, false},
      {"scale -2", 2100, -2.0, {10, 10, 0}, {}, false},
      {"scale 1e300", 2100, 1e300, {10, 10, 0}, {}, false},
      {"scale infinite", 2100, inf, {10, 10, 0}, {}, false},
      {"scale not a number", 2100, std::nan(""), {10, 10, 0}, {}, false},
      {"frame 1 m by 80 cm", 2105, 1.0, {0, 0, 0}, {100000, 80000, 0}, true},
      {"frame without height", 2105, 1.0, {0, 0, 0}, {100000, 0, 0}, false},
      {"frame without width", 2105, 1.0, {0, 0, 0}, {0.5, 80000, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.fScale.Set(c.scale);
    const EtatBase before = Etat();
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    ClickAt(c.a);
    if (c.command == 2105)
      ClickAt(c.b);
    EXPECT_EQ(Base().GetNbElem(), before.nbElem + (c.placed ? 1 : 0));
    if (!c.placed) {
      EXPECT_TRUE(ShowsMessage(5));
      EXPECT_EQ(Etat(), before);
    }
    EXPECT_EQ(Tool()->GetNbClics(), 0);
    EXPECT_FALSE(Base().IsLocked());
  }
}

class ClipTools : public ReferenceTools {
protected:
  void SetUp() override
  {
    ReferenceTools::SetUp();
    ref = PoseCadree(XPoint3(-100, -60, 0), XPoint3(100, 60, 0));
  }
  // The frame's corners, within the pixel a click lands in.
  void Coins(std::vector<XPoint3> expected)
  {
    const std::vector<XPoint3> frame = Cadre(ref);
    ASSERT_EQ(frame.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_LT((frame[i] - expected[i]).Norme(), 1.0) << i << ": " << frame[i].x << ", " << frame[i].y;
  }
  std::uint32_t ref = 0;
};

// 2101 on a framed reference replaces the corners in place, the record keeping its size; one undo
// brings the old frame back.
TEST_F(ClipTools, AddingAFrameReplacesTheCornersInPlace)
{
  const std::uint32_t size = Ref(ref).GetTaille();
  const std::uint32_t count = Base().GetNbElem();
  ASSERT_EQ(Cmd(2101), kCmdDone);
  Click(0, 0);
  Click(-80, -40);
  Click(60, 50);
  Coins({{-80, -40, 0}, {-80, 50, 0}, {60, 50, 0}, {60, -40, 0}});
  EXPECT_EQ(Ref(ref).GetTaille(), size);
  EXPECT_EQ(Base().GetNbElem(), count);
  Base().Undo(doc);
  Coins({{-100, -60, 0}, {-100, 60, 0}, {100, 60, 0}, {100, -60, 0}});
}

// Dragging: the whole frame, a corner, a side; a side dragged past the opposite one would turn
// the frame inside out, a corner dragged onto its neighbour would flatten a side: both change
// nothing and say so.
TEST_F(ClipTools, DragsMoveTheFrameACornerOrASideUnlessTheFrameWouldCross)
{
  struct Case {
    std::int16_t command;
    bool option;
    double x1, y1, x2, y2;
    std::vector<XPoint3> corners;
  };
  const std::vector<XPoint3> start = {{-100, -60, 0}, {-100, 60, 0}, {100, 60, 0}, {100, -60, 0}};
  const Case cases[] = {
      {2102, false, -100, 0, -90, 10, {{-90, -50, 0}, {-90, 70, 0}, {110, 70, 0}, {110, -50, 0}}},
      {2102, true, 95, 55, 120, 80, {{-100, -60, 0}, {-100, 60, 0}, {120, 80, 0}, {100, -60, 0}}},
      {2108, false, -95, -55, -120, -70, {{-120, -70, 0}, {-100, 60, 0}, {100, 60, 0}, {100, -60, 0}}},
      {2107, false, 95, 10, 130, 20, {{-100, -60, 0}, {-100, 60, 0}, {130, 60, 0}, {130, -60, 0}}},
      {2107, false, 95, 10, -150, 20, start},
      {2108, false, -95, -55, -100, 60, start},
      {2108, false, -95, -55, 100, -60, start},
  };
  for (const Case& c : cases) {
    const std::uint32_t levels = Base().GetUndoLevels();
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    platform::input::SetModifiers(c.option ? platform::kOptionKey : 0);
    Move(c.x1, c.y1);
    platform::input::SetModifiers(0);
    Press(c.x1, c.y1);
    Move(c.x2, c.y2);
    Release(c.x2, c.y2);
    SCOPED_TRACE(c.command);
    Coins(c.corners);
    EXPECT_FALSE(Base().IsLocked());
    if (c.corners == start) {
      EXPECT_EQ(Base().GetUndoLevels(), levels) << "a refused drag takes no snapshot";
      EXPECT_TRUE(ShowsMessage(5)) << "a refused drag says so";
      continue;
    }
    Base().Undo(doc);
    Coins(start);
  }
}

// 2103 answers the fit's result: these references show no drawing of their library, so the fit
// is refused (message 5) and the frame stays; a reference without frame is refused before any
// snapshot.
TEST_F(ClipTools, FittingRefusesReferencesWithoutFrameOrContent)
{
  const std::uint32_t plain = PoseReference(XPoint3(-150, 100, 0));
  ASSERT_EQ(Ref(plain).GetClipAccessoire2D(), nullptr);
  const std::uint32_t levels = Base().GetUndoLevels();
  ASSERT_EQ(Cmd(2103), kCmdDone);
  Click(-150, 100);
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Base().GetUndoLevels(), levels);
  Move(0, 0);
  Click(0, 0);
  EXPECT_TRUE(ShowsMessage(5));
  Coins({{-100, -60, 0}, {-100, 60, 0}, {100, 60, 0}, {100, -60, 0}});
}

// A press where no reference was ever under the pointer: message 158, the press does not count.
TEST_F(ClipTools, PressWithoutReferenceShowsMessageAndDoesNotCount)
{
  for (std::int16_t command : {2102, 2107, 2108}) {
    ASSERT_EQ(Cmd(command), kCmdDone);
    Move(-180, 120);
    Press(-180, 120);
    EXPECT_TRUE(ShowsMessage(158)) << command;
    EXPECT_EQ(Tool()->GetNbClics(), 0) << command;
  }
}

// 2104: a second click in place that is no double click waits; a double click opens the dialog
// and moves nothing; two clicks apart pan the content and keep the frame; on empty sheet space a
// drag places a fitted reference.
TEST_F(ClipTools, PanningWaitsOpensTheDialogMovesTheContentOrPlaces)
{
  PropertyDialogDouble dialogs(1038);
  const std::vector<XPoint3> start = {{-100, -60, 0}, {-100, 60, 0}, {100, 60, 0}, {100, -60, 0}};
  ASSERT_EQ(Cmd(2104), kCmdDone);
  const XPoint3 origin = Ref(ref).GetStoredOrigine();
  Click(-100, 0);
  Click(-100, 0);
  EXPECT_EQ(Tool()->GetNbClics(), 1) << "the second click is taken back";
  const EtatBase before = Etat();
  platform::TMouseEvent event;
  event.where = {10, 10};
  event.when = 100;
  gApplicationKuV->CountClicks(event);
  gApplicationKuV->CountClicks(event);
  ASSERT_TRUE(gApplicationKuV->DoubleClick());
  Click(-100, 0);
  EXPECT_EQ(dialogs.calls, 1);
  EXPECT_EQ(dialogs.edited, ref);
  EXPECT_TRUE(Proche(Ref(ref).GetStoredOrigine(), origin));
  event.where = {300, 300};
  gApplicationKuV->CountClicks(event);

  Click(-100, 0);
  Click(-70, 20);
  EXPECT_TRUE(Proche(Ref(ref).GetStoredOrigine(), origin + XVecteur3(30, 20, 0)));
  Coins(start);
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 2);

  const std::uint32_t count = Base().GetNbElem();
  Click(150, 100);
  Click(180, 120);
  EXPECT_EQ(Base().GetNbElem(), count + 1);
  EXPECT_EQ(DerniereRef()->GetClipPolygone().size(), 4u);
}

TEST(ClipGeometry, NearestCornerAndSideAndTheSideMove)
{
  const XPoint3 square[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
  EXPECT_EQ(CoinProche(square, XPoint3(9, 8, 0)), 2);
  EXPECT_EQ(CoinProche(square, XPoint3(5, 5, 0)), 0) << "the lowest index wins a tie";
  EXPECT_EQ(CoteProche(square, XPoint3(12, 4, 0)), 2);
  EXPECT_EQ(CoteProche(square, XPoint3(4, -1, 0)), 3);
  XPoint3 moved[4] = {square[0], square[1], square[2], square[3]};
  DeplaceCote(moved, 2, XPoint3(15, 40, 0));
  EXPECT_TRUE(Proche(moved[2], XPoint3(15, 10, 0)));
  EXPECT_TRUE(Proche(moved[3], XPoint3(15, 0, 0)));
  EXPECT_TRUE(Proche(moved[0], square[0]));
}

}  // namespace
}  // namespace kuvtest
