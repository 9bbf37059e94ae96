// The folding disclosure triangle, the shortcut sheet view's zoom, and the list's cell-selection step.
#include "KitDoubles.h"

#include "platform/framework/ListView.h"
#include "widgets/BCheckBox.h"
#include "widgets/TPdfView.h"

namespace kuvtest {
namespace {

using namespace platform;

// 'trg2' is the view that 'trg1' folds, covering 20 to 140 from the top. 'belw' starts under it at
// 150 and 'abov' over it at 10, so only the first should move. 'chek' lies three levels down to
// show that nested controls are put away too.
constexpr const char* kFolding = R"(TWindow id='fold' loc=40,40 size=300,220
{
  TKuVDisclosureTriangle id='trg1' loc=2,2 size=12,12 value=1
  TView id='trg2' loc=20,0 size=120,200
  {
    TView id='panl' size=120,200
    {
      TView id='cont' size=120,200
      {
        BCheckBox id='chek' loc=10,10 size=16,80
      }
    }
  }
  TView id='belw' loc=150,0 size=40,200
  TView id='abov' loc=10,250 size=4,4
}
)";

constexpr const char* kClosed = R"(TWindow id='fol2' loc=40,40 size=300,220
{
  TKuVDisclosureTriangle id='trg1' loc=2,2 size=12,12 value=0
  TView id='trg2' loc=20,0 size=120,200
  TView id='belw' loc=150,0 size=40,200
}
)";

class FoldingTest : public KitTest {};

TEST_F(FoldingTest, Triangle_FoldsTheCompanionMovesTheViewsBelowAndResizesTheWindow)
{
  TWindow* window = Make(kFolding);
  ASSERT_NE(window, nullptr);
  auto* triangle = dynamic_cast<TKuVDisclosureTriangle*>(window->FindSubView('trg1'));
  ASSERT_NE(triangle, nullptr);
  TView* companion = window->FindSubView('trg2');
  TView* below = window->FindSubView('belw');
  TView* box = window->FindSubView('chek');
  EXPECT_EQ(triangle->GetOpenSize(), (VPoint{120, 200}));

  triangle->SimulateHit();
  EXPECT_FALSE(triangle->IsDisclosed());
  // Folding takes the companion's 120 out of everything under it: 'belw' goes from 150 to 30 and
  // the window from 300 to 180. The second hit adds the same 120 back.
  EXPECT_EQ(companion->GetSize().v, 0);
  EXPECT_EQ(below->GetLocation().v, 30);
  EXPECT_EQ(window->GetSize().v, 180);
  EXPECT_FALSE(box->IsShown());
  EXPECT_EQ(box->GetLocation().h, 10 + TKuVDisclosureTriangle::kPushAway) << "pushed out of reach";
  EXPECT_EQ(window->FindSubView('abov')->GetLocation().v, 10) << "views above the companion stay";

  triangle->SimulateHit();
  EXPECT_EQ(companion->GetSize(), (VPoint{120, 200}));
  EXPECT_EQ(below->GetLocation().v, 150);
  EXPECT_EQ(window->GetSize().v, 300);
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(box->GetLocation().h, 10);
}

TEST_F(FoldingTest, Triangle_StartingClosedFoldsItsCompanionAtCreation)
{
  // No hit is simulated: value=0 folds the companion while the window is made, with the same sums
  // as a click, 150 - 120 and 300 - 120.
  TWindow* window = Make(kClosed);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FindSubView('trg2')->GetSize().v, 0);
  EXPECT_EQ(window->FindSubView('belw')->GetLocation().v, 30);
  EXPECT_EQ(window->GetSize().v, 180);
}

TEST_F(FoldingTest, PdfView_ZoomScalesTheSheetAndNeverReachesZero)
{
  TPdfView view;
  struct Case {
    std::int32_t zoom;
    double scale;
  };
  // The scale is a tenth of the zoom, so 10 shows the sheet at its own size.
  for (const Case& c : {Case{5, 0.5}, Case{10, 1.0}, Case{20, 2.0}}) {
    view.fZoom.Set(c.zoom);
    EXPECT_DOUBLE_EQ(view.GetScale(), c.scale) << c.zoom;
  }
  view.fZoom.Set(0);
  EXPECT_DOUBLE_EQ(view.GetScale(), 0.5) << "the field's own limits keep the zoom at 5";
  // Assigning a whole ELong gets 0 past the limits that Set applies, which is how the test reaches
  // GetScale's answer for a zoom out of range.
  view.fZoom = ELong(0);
  EXPECT_DOUBLE_EQ(view.GetScale(), 0.0) << "a zoom out of range draws nothing instead of dividing by it";
}

// A list whose clicks near the left edge keep the selection made before the press.
class KeepingList : public TTextListView {
public:
  class Step : public TCellSelectCommand {
  public:
    using TCellSelectCommand::TCellSelectCommand;
    std::set<std::int32_t> ComputeNewSelection(GridCell cell) override
    {
      // Both conditions are needed: a strip click on a row that was not selected at the press
      // falls through to the standard rules and selects that row.
      if (GetWhere().h < 16 && GetSelectionAtPress().contains(cell.row))
        return GetSelectionAtPress();
      return TCellSelectCommand::ComputeNewSelection(cell);
    }
  };
  std::unique_ptr<TCellSelectCommand> DoMakeCellSelectCommand(GridCell cell, VPoint where,
                                                              const TMouseEvent& event) override
  {
    // The list gets its selection command from this method, so overriding it is enough to change
    // the rule. The caller owns the command returned.
    return std::make_unique<Step>(this, cell, where, event);
  }
  void DoEvent(std::int32_t eventNumber, TEventHandler*, void*) override
  {
    if (eventNumber == mListItemHit)
      ++hits;
  }
  int hits = 0;
};

TEST_F(FoldingTest, CellSelection_AListMayKeepItsSelectionForAClick)
{
  KeepingList list;
  list.Resize({100, 100}, false);
  // Four rows of 16 pixels: the point 16 * 2 + 4 = 36 falls in row 3, which covers 32 to 47, and 4
  // falls in row 1.
  list.InsertRowsBefore(1, 4, 16);
  list.SelectCell({1, 1}, false, false, true);
  list.SelectCell({3, 1}, true, false, true);
  TMouseEvent event;
  list.DoMouseCommand({16 * 2 + 4, 5}, event);
  EXPECT_EQ(list.GetSelectedRows(), (std::set<std::int32_t>{1, 3})) << "a click in the box strip on a selected row";
  EXPECT_EQ(list.hits, 1);
  list.DoMouseCommand({16 * 2 + 4, 50}, event);
  EXPECT_EQ(list.GetSelectedRows(), (std::set<std::int32_t>{3})) << "elsewhere the standard rules";
  event.modifiers = kShiftKey;
  // Shift extends the selection from row 3, left by the click before, to row 1, so row 2 comes in
  // as well.
  list.DoMouseCommand({16 * 0 + 4, 50}, event);
  EXPECT_EQ(list.GetSelectedRows(), (std::set<std::int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace kuvtest
