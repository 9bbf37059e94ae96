// The item pickers: binding and grids, the item under a point, the Auto strip, tracking and
// release, the colour picker's grid numbers and dialog, the insertion point's reference block.
#include "KitDoubles.h"

#include "drawing/ColorMaps.h"
#include "foundation/EValue.h"
#include "foundation/Fontes.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Tracker.h"
#include "widgets/BPopItem.h"

#include <cmath>

namespace kuvtest {
namespace {

using namespace platform;

// Exercises the pop-up pickers of one test window, each bound to a local variable through its own
// binding function. A binding ties together a value, a callback and an optional Auto flag; Track
// then plays a press, moves and a release, and the tests read the variable to see what was
// previewed, committed or restored. Grid geometry, the Auto strip and the colour dialog are
// checked with points whose cells can be worked out by hand. Locations and sizes in the
// description are vertical first, then horizontal.
constexpr const char* kPickers = R"(TWindow id='pckw' loc=40,40 size=200,300
{
  BColor id='colr' loc=4,4 size=20,40
  BSelBr id='brus' loc=30,4 size=20,40
  BSelTx id='type' loc=60,4 size=20,40
  BSelEp id='epai' loc=90,4 size=20,40
  BExtCot id='ext1' loc=120,4 size=20,40
  BInsertPt id='ipnt' loc=150,4 size=20,40
  BCheckBox id='chek' loc=4,100 size=16,80
}
)";

class PickersTest : public KitTest {
protected:
  void SetUp() override
  {
    KitTest::SetUp();
    // The colour tests take their expected values from ColorFromClut, so the colour tables are set
    // up before any picker is made.
    InitColorMaps();
    window = Make(kPickers);
    ASSERT_NE(window, nullptr);
    window->Open();
  }

  // Gives null when the identifier is missing or names a control of another type. The tests use
  // the result unchecked, so a wrong identifier ends in a crash, not in a failed expectation.
  template <class T>
  T* Get(IdentifierType id)
  {
    return dynamic_cast<T*>(window->FindSubView(id));
  }

  // Plays a press, the moves and the release on a picker, points in the pop-up's coordinates
  // (the pointer leaves the pop-up at (-50, -50)).
  void Track(BPopItem& picker, std::vector<VPoint> popupPoints)
  {
    VPoint anchor;
    VPoint previous;
    VPoint start{1, 1};
    picker.TrackMouse(TrackPhase::Begin, anchor, previous, start, false);
    for (VPoint p : popupPoints) {
      // Points are given inside the pop-up but the picker tracks in its own coordinates, hence the
      // trip through global ones. With no pop-up open the point is simply placed to the right of
      // the control by the control's width.
      VPoint local = picker.GetPopupView() != nullptr
                         ? picker.GlobalToLocal(picker.GetPopupView()->LocalToGlobal(p))
                         : VPoint{p.v, p.h + picker.GetSize().h};
      // Two steps: a move to a new cell first takes the old frame away.
      picker.TrackMouse(TrackPhase::Continue, anchor, previous, local, true);
      picker.TrackMouse(TrackPhase::Continue, anchor, previous, local, false);
    }
    VPoint last = popupPoints.empty() ? start : popupPoints.back();
    picker.TrackMouse(TrackPhase::End, anchor, previous, last, false);
  }

  TWindow* window = nullptr;
};

TEST_F(PickersTest, Binding_GivesEachPickerItsGridAndRefusesOtherKinds)
{
  EULong colour(0);
  EULong brush(3);
  EShort type(2);
  EShort width(1);
  EShort end(4);
  EShort point(26);
  struct Case {
    const char* what;
    std::function<int(IdentifierType)> bind;
    IdentifierType id;
    std::int16_t columns;
    std::int16_t rows;
    VPoint popup;
  };
  // Dividing the pop-up by its grid gives the cell: 160 / 16 = 10 for colours, 256 / 16 = 16 for
  // brushes, 80 / 5 = 16 for widths and 153 / 9 = 17 for line ends. The insertion points are the
  // exception, with 27 items placed freely in 100 by 120.
  const Case cases[] = {
      {"IColor", [&](IdentifierType id) { return IColor(window, id, &colour, nullptr, nullptr); }, 'colr', 16, 16,
       {160, 160}},
      {"ISelBr", [&](IdentifierType id) { return ISelBr(window, id, &brush, nullptr, nullptr); }, 'brus', 16, 16,
       {256, 256}},
      {"ISelTx", [&](IdentifierType id) { return ISelTx(window, id, &type, nullptr, nullptr); }, 'type', 1, 16,
       {256, 128}},
      {"ISelEp", [&](IdentifierType id) { return ISelEp(window, id, &width, nullptr, nullptr); }, 'epai', 1, 5,
       {80, 128}},
      {"IBExtCot", [&](IdentifierType id) { return IBExtCot(window, id, &end, -1, nullptr, nullptr); }, 'ext1', 1, 9,
       {153, 64}},
      {"IInsertPt", [&](IdentifierType id) { return IInsertPt(window, id, &point, nullptr, nullptr); }, 'ipnt', 1, 27,
       {100, 120}},
  };
  for (const Case& c : cases) {
    // Binding answers 1 for a control of another kind and for an identifier that is not in the
    // window, and 0 when it succeeds.
    EXPECT_EQ(c.bind('chek'), 1) << c.what;
    EXPECT_EQ(c.bind('none'), 1) << c.what;
    ASSERT_EQ(c.bind(c.id), 0) << c.what;
    auto* picker = Get<BPopItem>(c.id);
    EXPECT_EQ(picker->GetColumns(), c.columns) << c.what;
    EXPECT_EQ(picker->GetRows(), c.rows) << c.what;
    EXPECT_EQ(picker->GetPopViewSize(), c.popup) << c.what;
  }
  EXPECT_EQ(Get<BExtCot>('ext1')->GetSide(), -1);
  EXPECT_EQ(Get<BPopItem>('brus')->GetMarkedItem(), 3);
}

TEST_F(PickersTest, Geometry_TheItemUnderAPointIsClampedToTheAutoItem)
{
  EShort type(0);
  // Passing a flag is what adds the Auto strip. Here it becomes item 16, one row of 16 directly
  // under the 256 high grid, and points beyond it are clamped to it.
  std::uint8_t automatic = 1;
  ISelTx(window, 'type', &type, nullptr, &automatic);
  auto* picker = Get<BPopItem>('type');
  struct Case {
    VPoint p;
    std::int16_t item;
  };
  for (const Case& c : {Case{{0, 0}, 0}, Case{{15, 127}, 0}, Case{{16, 0}, 1}, Case{{255, 64}, 15},
                        Case{{256, 0}, 16}, Case{{271, 100}, 16}, Case{{5000, 5000}, 16}})
    EXPECT_EQ(picker->GetItem(c.p), c.item) << c.p.v << "," << c.p.h;
  EXPECT_EQ(picker->GetItemRect(16), (VRect{256, 0, 272, 128})) << "the Auto strip under the grid";
  EXPECT_EQ(picker->GetItemRect(2), (VRect{32, 0, 48, 128}));

  EULong brush(0);
  ISelBr(window, 'brus', &brush, nullptr, nullptr);
  auto* brushes = Get<BPopItem>('brus');
  // Row 17 / 16 = 1 and column 33 / 16 = 2, so the item is 1 * 16 + 2 = 18, whose cell starts at
  // (16, 32).
  EXPECT_EQ(brushes->GetItem({17, 33}), 18);
  EXPECT_EQ(brushes->GetItemRect(18), (VRect{16, 32, 32, 48}));
}

TEST_F(PickersTest, Tracking_WritesEachPreviewAndCommitsOnReleaseOverAnItem)
{
  EShort type(2);
  ISelTx(window, 'type', &type, ActionLog::Record, nullptr);
  auto* picker = Get<BPopItem>('type');
  // Rows are 16 high, so 40 lies in item 2 and 72 in item 4. The callback count of 1 covers the
  // whole drag: previews change the value without calling it.
  Track(*picker, {{40, 10}, {72, 10}});
  EXPECT_EQ(static_cast<std::int16_t>(type), 4);
  EXPECT_EQ(ActionLog::calls, 1);
  EXPECT_EQ(picker->GetPopupView(), nullptr) << "closed";
  EXPECT_FALSE(picker->IsFrameShown()) << "no frame left";

  Track(*picker, {{72, 10}, {-50, -50}});
  EXPECT_EQ(static_cast<std::int16_t>(type), 4) << "outside: back to the item at press";
  EXPECT_EQ(ActionLog::calls, 1) << "a release outside calls nothing";
}

TEST_F(PickersTest, Tracking_TheAutoStripSetsTheFlagAndKeepsTheValue)
{
  EShort width(3);
  std::uint8_t automatic = 1;
  ISelEp(window, 'epai', &width, nullptr, &automatic);
  auto* picker = Get<BPopItem>('epai');
  // Five rows of 16 end at 80, so 85 is on the Auto strip. The flag is 0 while Auto is chosen and
  // goes back to 1 when a normal item is picked, here 20 / 16 = 1.
  Track(*picker, {{85, 10}});
  EXPECT_EQ(automatic, 0);
  EXPECT_EQ(static_cast<std::int16_t>(width), 3);
  Track(*picker, {{20, 10}});
  EXPECT_EQ(automatic, 1);
  EXPECT_EQ(static_cast<std::int16_t>(width), 1);
}

TEST_F(PickersTest, Unbound_ShowsItemZeroAndWritesNothing)
{
  auto* picker = Get<BPopItem>('type');
  // The null pointers leave the picker without value, callback or flag. Reading must then answer 0
  // and storing must do nothing, and a full drag must get through without a value to write to.
  picker->InitBPopItem(0, 1, 16, 16, 128, nullptr, nullptr, nullptr);
  EXPECT_EQ(picker->ReadValue(), 0u);
  EXPECT_EQ(picker->StoreValue(5), 0);
  Track(*picker, {{40, 10}});
  EReel real(2.0);
  ISelTx(window, 'type', &real, nullptr, nullptr);
  Track(*picker, {{40, 10}});
  EXPECT_EQ(real.Get(), 2.0) << "a real field is neither read nor written";
}

TEST_F(PickersTest, Popup_OpensBesideTheControlAndStaysOnTheScreen)
{
  EShort type(0);
  ISelTx(window, 'type', &type, nullptr, nullptr);
  auto* picker = Get<BPopItem>('type');
  VPoint anchor;
  VPoint previous;
  VPoint start{1, 1};
  picker->TrackMouse(TrackPhase::Begin, anchor, previous, start, false);
  ASSERT_NE(picker->GetPopupView(), nullptr);
  VRect control = picker->LocalToGlobal(picker->GetExtent());
  VRect popup = picker->GetPopupView()->LocalToGlobal(picker->GetPopupView()->GetExtent());
  VRect screen = GetMainScreenBounds();
  // The pop-up is 128 wide and opens to the right when that fits on the screen, otherwise to the
  // left. An empty screen rectangle gives no limit, so it counts as having room.
  if (screen.IsEmpty() || control.right + 128 <= screen.right)
    EXPECT_EQ(popup.left, control.right);
  else
    EXPECT_EQ(popup.right, control.left);
  // The press is ended here so that the pop-up does not stay open past the test.
  picker->TrackMouse(TrackPhase::End, anchor, previous, start, false);
}

TEST_F(PickersTest, Colour_NumbersOnlyExactTableColoursAndMarksTheNearest)
{
  std::uint32_t red = ColorFromClut(2);
  EXPECT_EQ(BColor::ExactGridNumber(red), 2);
  // Flipping the lowest bit changes the colour by the smallest step. Exact lookup must then answer
  // -1, while the picker below still marks position 2 as the nearest.
  EXPECT_EQ(BColor::ExactGridNumber(red ^ 0x000001), -1) << "one step off a table colour";

  EULong colour(red ^ 0x000001);
  IColor(window, 'colr', &colour, nullptr, nullptr);
  auto* picker = Get<BColor>('colr');
  picker->RestoreValue();
  EXPECT_EQ(picker->GetItemAtPress(), 2) << "the nearest table colour's grid position";
}

TEST_F(PickersTest, Colour_GridChoiceAutoStripAndTheSystemDialog)
{
  EULong colour(ColorFromClut(0));
  std::uint8_t automatic = 1;
  IColor(window, 'colr', &colour, ActionLog::Record, &automatic);
  auto* picker = Get<BColor>('colr');
  Track(*picker, {{25, 35}});  // row 2, column 3: position 35
  EXPECT_EQ(static_cast<std::uint32_t>(colour), ColorFromClut(35));
  EXPECT_EQ(automatic, 1);
  // The colour grid is 160 high, so 165 falls on the strip below it.
  Track(*picker, {{165, 10}});
  EXPECT_EQ(automatic, 0) << "the Auto strip";
  EXPECT_EQ(static_cast<std::uint32_t>(colour), ColorFromClut(35)) << "the colour is kept";

  ScriptedModalRunner runner;
  SetModalRunner(&runner);
  // The dialog answers with 16 bits per component and the picker keeps the high byte of each:
  // 0x1200, 0x3400 and 0x5600 become 0x123456. The second answer, without a value, stands for
  // Cancel.
  runner.AnswerChooseColor(RGBColor{0x1200, 0x3400, 0x5600});
  runner.AnswerChooseColor(std::nullopt);
  input::SetModifiers(kOptionKey);
  // With Option held the press leads to the dialog and not to the grid, so no points are needed.
  Track(*picker, {});
  EXPECT_FALSE(picker->InGridMode());
  EXPECT_EQ(static_cast<std::uint32_t>(colour), 0x123456u);
  int calls = ActionLog::calls;
  Track(*picker, {});
  EXPECT_EQ(static_cast<std::uint32_t>(colour), 0x123456u) << "cancelled";
  EXPECT_EQ(ActionLog::calls, calls);
  // Modifiers and runner are shared state. The runner is a local object, so the framework must let
  // go of it before the test returns.
  input::SetModifiers(0);
  SetModalRunner(nullptr);
}

TEST_F(PickersTest, InsertionPoint_FaceTextAndReleaseOnEmptySpace)
{
  EXPECT_EQ(BInsertPt::FaceText(26), "26");
  EXPECT_EQ(BInsertPt::FaceText(27), "+");
  EShort point(4);
  IInsertPt(window, 'ipnt', &point, nullptr, nullptr);
  auto* picker = Get<BInsertPt>('ipnt');
  auto [x, y] = picker->GetPosition(26);
  // GetPosition gives x before y while VPoint takes the vertical first, so the two are swapped as
  // they are rounded.
  VPoint centre{static_cast<std::int32_t>(std::lround(y)), static_cast<std::int32_t>(std::lround(x))};
  EXPECT_EQ(picker->GetItem(centre), 26);
  EXPECT_EQ(picker->GetItem({0, 0}), 4) << "empty space keeps the marked point";
  Track(*picker, {centre});
  EXPECT_EQ(static_cast<std::int16_t>(point), 26);
  // The limits are the pop-up's 120 width for x and 100 height for y, and the upper edge itself is
  // already outside.
  for (int n = 0; n < BInsertPt::kPoints; ++n) {
    auto [px, py] = picker->GetPosition(n);
    EXPECT_TRUE(px >= 0 && px < 120 && py >= 0 && py < 100) << "point " << n << " inside the pop-up";
  }
}

}  // namespace
}  // namespace kuvtest
