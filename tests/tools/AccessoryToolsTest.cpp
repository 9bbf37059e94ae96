// The 3-D accessory tools: what each placing tool records and places, the insertion point cycle,
// the library swap and the opening of a placed accessory's library.
#include "AccToolsFixture.h"

#include "database/Historique.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "tools/FoncAccessoire.h"

#include <cmath>

namespace kuvtest {
namespace {

constexpr std::uint32_t kAvecHistorique = 0x4000;

bool Proche(const XVecteur3& a, const XVecteur3& b)
{
  return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6 && std::abs(a.z - b.z) < 1e-6;
}

class AccessoryTools : public AccToolsFixture {
protected:
  // Runs command with the given clicks; the accessory it added, or null.
  Accessoire3D* Pose(std::int16_t command, std::initializer_list<XPoint3> clicks)
  {
    EXPECT_EQ(Cmd(command), kCmdDone) << command;
    const std::uint32_t before = Base().GetNbElem();
    for (const XPoint3& p : clicks)
      ClickAt(p);
    EXPECT_FALSE(Base().IsLocked()) << command;
    return Base().GetNbElem() > before ? DernierAcc() : nullptr;
  }
};

// Every placing command records its own row of the history table, the record sized exactly to it;
// without history recording the record is the accessory's own size.
TEST_F(AccessoryTools, EachPlacingToolRecordsItsHistoryRowInARecordOfExactSize)
{
  struct Case {
    std::int16_t command;
    std::uint32_t points, params;
  };
  const Case cases[] = {{1700, 4, 3}, {1701, 5, 4}, {1709, 5, 4}, {1702, 6, 5}, {1703, 3, 6}, {1704, 4, 3}, {1705, 4, 3}};
  const XPoint3 clicks[3] = {{0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}};
  for (bool keep : {true, false}) {
    GardeHistoriques(keep);
    for (const Case& c : cases) {
      ASSERT_EQ(Cmd(c.command), kCmdDone) << c.command;
      const std::int32_t needed = Tool()->GetNbClicsMax();
      ASSERT_LE(needed, 3);
      const std::uint32_t before = Base().GetNbElem();
      for (std::int32_t i = 0; i < needed; ++i)
        ClickAt(clicks[i]);
      ASSERT_EQ(Base().GetNbElem(), before + 1) << c.command;
      Accessoire3D* acc = DernierAcc();
      ASSERT_NE(acc, nullptr) << c.command;
      if (!keep) {
        EXPECT_FALSE(acc->Is(kAvecHistorique)) << c.command;
        EXPECT_EQ(acc->GetTaille(), sizeof(Accessoire3D)) << c.command;
        continue;
      }
      EXPECT_EQ(acc->GetTaille(), sizeof(Accessoire3D) + 12 + 68 * c.points + 8 * c.params) << c.command;
      const Historique* h = acc->GetHistoriquePos();
      EXPECT_EQ(h->GetNumFonction(), static_cast<std::uint32_t>(c.command));
      EXPECT_EQ(h->GetNbPntC(), c.points) << c.command;
      EXPECT_EQ(h->GetNbParam(), c.params) << c.command;
      EXPECT_EQ(acc->GetBibID(), 1u);
    }
  }
}

// On a tilted working plane the one-click accessory's axes are the plane's X and Y axes and their
// cross product, scaled by the palette scales; angle, insertion point and the switch are recorded.
TEST_F(AccessoryTools, OneClickAccessoryFollowsATiltedWorkingPlane)
{
  GardeHistoriques(true);
  XPoint3 origin(0, 0, 0);
  XVecteur3 normal(0, -1000, 1000);
  Dessin().SetPlanTravail(origin, normal);
  PlanProj plane;
  Dessin().GetPlanTravail(plane);
  Acc3Param& s = *doc->GetPreferences()->fAcc3Param;
  s.fScaleX.Set(2.0);
  s.fScaleY.Set(0.5);
  s.fScaleZ.Set(1.5);
  s.fAngle.Set(30.0);
  s.fInsertionPoint.Set(20);
  Accessoire3D* acc = Pose(1700, {XPoint3(100, 200, 300)});
  ASSERT_NE(acc, nullptr);
  const Historique* h = acc->GetHistoriquePos();
  XVecteur3 x = plane.GetX(), y = plane.GetY(), z = x ^ y;
  x.Normer(2000);
  y.Normer(500);
  z.Normer(1500);
  XVecteur3 v;
  const XVecteur3 expected[3] = {x, y, z};
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(h->GetVec(&v, i + 2, &Base()), 0);
    EXPECT_TRUE(Proche(v, expected[i])) << "axis " << i;
  }
  EXPECT_GT(std::abs(z.y), 1.0) << "the third axis leans with the plane";
  double param = 0;
  const double params[3] = {30000, 20, 0};
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(h->GetParam(&param, i + 1), 0);
    EXPECT_DOUBLE_EQ(param, params[i]);
  }
  EXPECT_EQ(acc->GetInsertPtType(), 20);
}

// The row: a line shorter than the object gives one copy, a very long one at most 100; a fitted
// row of one copy keeps a finite step, its preview too.
TEST_F(AccessoryTools, RowCountsRunFromOneToAHundredAndAFittedSingleCopyStaysFinite)
{
  Acc3Param& s = *doc->GetPreferences()->fAcc3Param;
  s.fStepX.Set(500);
  struct Case {
    std::int16_t command;
    double length;
    std::uint32_t copies;
  };
  const Case cases[] = {{1701, 300, 1}, {1701, 1400, 3}, {1701, 1e7, 100}, {1709, 100, 1}};
  for (const Case& c : cases) {
    Accessoire3D* acc = Pose(c.command, {XPoint3(0, 0, 0), XPoint3(c.length, 0, 0)});
    ASSERT_NE(acc, nullptr) << c.length;
    EXPECT_EQ(acc->GetNbRepX(), c.copies) << c.command << " " << c.length;
    EXPECT_TRUE(std::isfinite(acc->GetPas(0).Norme())) << c.length;
  }
  // The preview of the fitted single copy runs through the same build and draws without fault.
  ASSERT_EQ(Cmd(1709), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  auto* tool = static_cast<FoncPoseAcc*>(Tool());
  PntC end;
  XPoint3 p(100, 0, 0);
  end.Init(&p);
  Accessoire3D* preview = tool->CalculNewAcc(end);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetNbRepX(), 1u);
  EXPECT_TRUE(std::isfinite(preview->GetPas(0).x) && std::isfinite(preview->GetPas(0).y));
  Base().Unlock();
}

// Two clicks of the two-point tool at one 3-D point place nothing.
TEST_F(AccessoryTools, TwoPointToolWithCoincidentClicksPlacesNothing)
{
  const EtatBase before = Etat();
  EXPECT_EQ(Pose(1703, {XPoint3(50, 50, 0), XPoint3(50, 50, 0)}), nullptr);
  EXPECT_EQ(Etat(), before);
}

// Rows with no step between their copies cannot be placed: nothing is added and the user is told.
TEST_F(AccessoryTools, RowsWithoutAStepPlaceNothingAndSaySo)
{
  Acc3Param& s = *doc->GetPreferences()->fAcc3Param;
  struct Case {
    std::int16_t command;
    double stepX, stepY;
    std::initializer_list<XPoint3> clicks;
  };
  const Case cases[] = {
      {1701, 0, 500, {XPoint3(0, 0, 0), XPoint3(1400, 0, 0)}},
      {1709, 0, 500, {XPoint3(0, 0, 0), XPoint3(1400, 0, 0)}},
      {1702, 0, 500, {XPoint3(0, 0, 0), XPoint3(1400, 0, 0), XPoint3(1400, 900, 0)}},
      {1702, 500, 0, {XPoint3(0, 0, 0), XPoint3(1400, 0, 0), XPoint3(1400, 900, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " steps " << c.stepX << ", " << c.stepY);
    s.fStepX.Set(c.stepX);
    s.fStepY.Set(c.stepY);
    const EtatBase before = Etat();
    EXPECT_EQ(Pose(c.command, c.clicks), nullptr);
    EXPECT_EQ(Etat(), before);
    EXPECT_TRUE(ShowsMessage(5));
    EXPECT_EQ(Tool()->GetNbClics(), 0);
  }
}

TEST(InsertionPointCycle, GoesThroughAllTwentyEightTypesBothWays)
{
  const std::int16_t forward[][2] = {{0, 8}, {11, 20}, {24, 26}, {26, 4}, {19, 25}, {25, -1}, {-1, 0}};
  for (const auto& step : forward) {
    EXPECT_EQ(TypeInsertionSuivant(step[0], false), step[1]) << step[0];
    EXPECT_EQ(TypeInsertionSuivant(step[1], true), step[0]) << step[1];
  }
  for (std::int16_t start = -1; start <= 26; ++start) {
    std::int16_t t = start;
    for (int i = 0; i < 28; ++i) {
      t = TypeInsertionSuivant(t, false);
      EXPECT_TRUE(i == 27 || t != start) << start << " after " << i + 1;
    }
    EXPECT_EQ(t, start);
  }
  for (std::int16_t outside : {-2, 27, 300})
    EXPECT_EQ(TypeInsertionSuivant(outside, false), outside);
}

// The shortcut keys reach the tool's cycle through the document.
TEST_F(AccessoryTools, SwapParamsCycleTheSettingsInsertionPoint)
{
  ASSERT_EQ(Cmd(1700), kCmdDone);
  EShort& type = doc->GetPreferences()->fAcc3Param->fInsertionPoint;
  type.Set(25);
  Tool()->SwapParam1();
  EXPECT_EQ(static_cast<std::int16_t>(type), -1);
  Tool()->SwapParam2();
  EXPECT_EQ(static_cast<std::int16_t>(type), 25);
}

class AccessorySwap : public AccToolsFixture {
protected:
  // Places an accessory of entry at x, the undo levels as they were.
  std::uint32_t Place(std::uint32_t entry, double x)
  {
    doc->GetPreferences()->fAcc3Param->fLibrary.Set(entry);
    EXPECT_EQ(Cmd(1700), kCmdDone);
    ClickAt(XPoint3(x, 0, 0));
    return Base().GetNbElem();
  }
  std::uint32_t Entree(std::uint32_t id)
  {
    auto* acc = static_cast<Accessoire3D*>(Base().GetElem(id));
    const std::uint32_t entry = acc->GetBibID();
    Base().Unlock();
    return entry;
  }
  // Clicks the swap command on the accessory placed at x, the Option key held when option.
  void Swap(std::int16_t command, double x, bool option = false)
  {
    ASSERT_EQ(Cmd(command), kCmdDone);
    platform::input::SetModifiers(option ? platform::kOptionKey : 0);
    Click(x + 100, -100);
    platform::input::SetModifiers(0);
  }
};

// 1707 steps through the sorted list and wraps at both ends; 1706 keeps to the folder; one undo
// takes back the swap alone.
TEST_F(AccessorySwap, SwapStepsWrapsAndKeepsToTheFolder)
{
  struct Case {
    std::int16_t command;
    std::uint32_t from;
    bool option;
    std::uint32_t to;
  };
  const Case cases[] = {{1707, 1, false, 2}, {1707, 3, false, 1}, {1707, 1, true, 3},
                        {1706, 1, false, 2}, {1706, 2, false, 1}, {1706, 3, false, 3}};
  for (const Case& c : cases) {
    const std::uint32_t id = Place(c.from, 0);
    const EtatBase placed = Etat();
    Swap(c.command, 0, c.option);
    EXPECT_EQ(Entree(id), c.to) << c.command << " from " << c.from << (c.option ? " with Option" : "");
    Base().Undo(doc);
    EXPECT_EQ(Etat().hash, placed.hash) << "one undo takes back the swap only";
    EXPECT_EQ(Entree(id), c.from);
  }
}

// Nothing under the pointer: message 409. An entry missing from the list: refused, unchanged.
TEST_F(AccessorySwap, SwapRefusesWithoutAccessoryOrWithoutItsEntry)
{
  ASSERT_EQ(Cmd(1707), kCmdDone);
  Click(-150, 120);
  EXPECT_TRUE(ShowsMessage(409)) << StatusLine();
  const std::uint32_t id = Place(1, 0);
  static_cast<Accessoire3D*>(Base().GetElem(id))->SetBibID(9);
  Base().Unlock();
  const EtatBase before = Etat();
  Swap(1707, 0);
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
}

TEST(EntreeVoisine, AnEmptyListHasNoNeighbour)
{
  BddListe list;
  ASSERT_EQ(list.IListe('ACC3', nullptr, 0), 0);
  EXPECT_EQ(EntreeVoisine(list, 1, false, false), 0u);
}

// The accessory last under the pointer is opened from a click elsewhere; then the pick is cleared
// and a click on empty space finds nothing.
TEST_F(AccessorySwap, OpenTakesTheLastAccessoryUnderThePointerThenForgetsIt)
{
  Place(2, 0);
  const std::size_t documents = application->GetDocuments().size();
  ASSERT_EQ(Cmd(1708), kCmdDone);
  Move(100, -100);
  Click(-150, 120);
  ASSERT_EQ(application->GetDocuments().size(), documents + 1);
  auto* opened = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetFile()->GetPath().filename(), "b.kf01");
  EXPECT_EQ(static_cast<FoncOpenAcc*>(Tool())->GetElemChoisi(), 0u);
  Click(-170, 130);
  EXPECT_TRUE(ShowsMessage(409)) << StatusLine();
  EXPECT_EQ(application->GetDocuments().size(), documents + 1);
}

}  // namespace
}  // namespace kuvtest

namespace kuvtest {
namespace {

// Every accessory, frame, reference and clip command over a wall with an opening and a framed
// reference: feedback-only moves change nothing, every event leaves the database unlocked, and one
// undo takes back a gesture that added elements.
TEST_F(AccToolsFixture, EveryAccessoryCommand_FeedbackChangesNothingLocksReturnAndOneUndoRestores)
{
  GardeHistoriques(true);
  const std::uint32_t wall = AddWall(-150, 150, 60, 80, 0, 250);
  AddOuv(wall, -40, 40, 60, 80, 0, 200);
  const std::int16_t commands[] = {1700, 1701, 1702, 1703, 1704, 1705, 1709, 1706, 1707, 1708, 1750, 1751, 1752,
                                   1753, 1754, 1755, 1756, 1757, 1758, 2100, 2105, 2101, 2102, 2103, 2104, 2106,
                                   2107, 2108};
  const double clicks[3][2] = {{-120, -80}, {100, -60}, {110, 30}};
  for (std::int16_t command : commands) {
    const ToolMaker* make = FindToolMaker(static_cast<std::uint32_t>(command));
    ASSERT_NE(make, nullptr) << command;
    std::unique_ptr<Fonction> tool = (*make)(static_cast<std::uint32_t>(command));
    ASSERT_EQ(tool->IFonction(doc, 0), 0) << command;
    doc->SetNewActiveFonction(std::move(tool));
    const EtatBase before = Etat();
    const int needed = Tool()->GetNbClicsMax();
    ASSERT_LE(needed, 3) << command;
    for (int i = 0; i < needed - 1; ++i) {
      Click(clicks[i][0], clicks[i][1]);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    // A first drawing of an accessory as boxes fills its cached library box; then moves only draw.
    Move(clicks[needed - 1][0], clicks[needed - 1][1]);
    const EtatBase partial = Etat();
    for (int m = 1; m < 5; ++m) {
      Move(clicks[needed - 1][0] + m * 7, clicks[needed - 1][1] - m * 3);
      EXPECT_FALSE(Base().IsLocked()) << command;
    }
    EXPECT_EQ(Etat(), partial) << command << ": moves only draw";
    Click(clicks[needed - 1][0], clicks[needed - 1][1]);
    EXPECT_FALSE(Base().IsLocked()) << command;
    const EtatBase after = Etat();
    if (after.nbElem != before.nbElem) {
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << command << ": one undo takes the gesture back";
    }
  }
}

}  // namespace
}  // namespace kuvtest
