// Pop-up menus and list views over named-record lists: rebuild with fixed items and erased records,
// the item → record table, the attached and command variants, rows, counts, add, delete, edit, clicks.
#include "KitDoubles.h"

#include "foundation/EValue.h"
#include "platform/framework/Application.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopMenu.h"

namespace kuvtest {
namespace {

using namespace platform;

// 'popm' has no items of its own, so what it shows comes from the binding call, while 'fixd' and
// 'atta' start with three fixed items. In 'cmdp' each item carries the command it posts. 'VKUV' is
// a plain view that plays the drawing.
constexpr const char* kMenus = R"(TWindow id='menw' loc=40,40 size=300,400
{
  TView id='VKUV' loc=0,300 size=100,100
  BPopMenu id='popm' loc=4,4 size=20,120
  BPopMenu id='fixd' loc=4,130 size=20,120 item="one" item="two" item="three"
  BPopMenuAttach id='atta' loc=30,4 size=20,120 item="a" item="b" item="c"
  BCmdPopMenu id='cmdp' loc=30,130 size=20,120 item=1000,"x" item=1024,"y"
  BListElemListe id='LIST' loc=60,4 size=100,200
}
)";

// A test binds a control of this window to a value and, mostly, a record list, drives the control,
// and then reads the value or the list back.
class RecordMenusTest : public KitTest {
protected:
  void SetUp() override
  {
    KitTest::SetUp();
    window = Make(kMenus);
    ASSERT_NE(window, nullptr);
    window->Open();
    // The drawing view is set so that a test can see whether a click hands the keyboard to it.
    host.drawingView = window->FindSubView('VKUV');
  }

  // The id and the class must both fit the layout: the cast gives null otherwise, and the tests
  // use the result unchecked.
  template <class T>
  T* Get(IdentifierType id)
  {
    return dynamic_cast<T*>(window->FindSubView(id));
  }

  // Items are numbered from 1, so the loop includes the count itself; a separator is returned as
  // "-".
  std::vector<std::string> Items(TPopup* menu)
  {
    std::vector<std::string> items;
    for (std::int16_t i = 1; i <= menu->CountItems(); ++i)
      items.push_back(menu->IsSeparator(i) ? "-" : menu->GetItemText(i));
    return items;
  }

  TWindow* window = nullptr;
};

TEST_F(RecordMenusTest, PopMenu_SortedRecordsAfterTheFixedItems)
{
  KitList list;
  list.Add("B");  // 1
  list.Add("C");  // 2
  list.Add("A");  // 3
  // Record 1 is B. Sorted, the menu holds New, the separator, A and B, which makes B item 4.
  EUShort value(1);
  ASSERT_EQ(IPopMenu(window, 'popm', &value, &list, 1, "New", ActionLog::Record, nullptr), 0);
  auto* menu = Get<BPopMenu>('popm');
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"New", "-", " A", " B", " C"}));
  EXPECT_EQ(menu->GetCurrentItem(), 4);

  menu->ChooseItem(1);
  EXPECT_EQ(static_cast<std::uint16_t>(value), 0) << "a fixed item stores no record";
  EXPECT_EQ(ActionLog::calls, 1);

  AddItemPopMenu(window, 'popm', 2, "Current");
  // The added item shows up once the menu has been rebuilt. It pushes the records down by one, so
  // A, record 3, moves from item 3 to item 4.
  menu->RestoreValue();
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"New", "Current", "-", " A", " B", " C"}));
  EXPECT_EQ(menu->GetRecordOfItem(4), 3u) << "sorted position 1 is item 4";
}

TEST_F(RecordMenusTest, PopMenu_ErasedRecordsNeverShiftWhatIsStoredOrChecked)
{
  // Sorting and the fixed item are combined in all four ways. The names are already in order, so
  // the expected items are the same sorted or not. The cast of nullptr gives the braced list a
  // single type.
  for (std::uint8_t sorted : {0, 1})
    for (const char* first : {static_cast<const char*>(nullptr), "New"}) {
      KitList list;
      list.Add("A");  // 1
      list.Add("B");  // 2, erased
      list.Add("C");  // 3
      list.Add("D");  // 4
      // An erased record keeps its place in the list, so C is still record 3 although it is shown
      // second.
      list.At(2).fErased = true;
      EULong value(3);
      IPopMenu(window, 'popm', &value, &list, sorted, first, nullptr, nullptr);
      auto* menu = Get<BPopMenu>('popm');
      // The fixed item and its separator take two places; without a fixed item there is no
      // separator either.
      std::int16_t base = first != nullptr ? 2 : 0;
      EXPECT_EQ(menu->CountItems(), base + 3);
      EXPECT_EQ(menu->GetItemText(menu->GetCurrentItem()), " C") << "sorted " << int(sorted);
      menu->CheckSelectItem();
      // With "New", C is item 4. Using the record number as the position would check item 5, which
      // is D.
      EXPECT_TRUE(menu->IsItemChecked(base + 2)) << "C is the second item shown";
      EXPECT_FALSE(menu->IsItemChecked(base + 3));
      menu->ChooseItem(static_cast<std::int16_t>(base + 3));
      EXPECT_EQ(static_cast<std::uint32_t>(value), 4u) << "the record shown as the third item, D";
      EXPECT_EQ(menu->GetRecordOfItem(static_cast<std::int16_t>(base + 1)), 1u);
    }
}

TEST_F(RecordMenusTest, PopMenu_AllRecordsErasedLeavesTheFixedItems)
{
  KitList list;
  list.Add("A");
  list.At(1).fErased = true;
  EUShort value(1);
  IPopMenu(window, 'popm', &value, &list, 0, "New", nullptr, nullptr);
  auto* menu = Get<BPopMenu>('popm');
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"New", "-"}));
  // The value still names the erased record 1, so the menu falls back to its first item.
  EXPECT_EQ(menu->GetCurrentItem(), 1);
}

TEST_F(RecordMenusTest, PopMenu_WithoutListStoresItemNumbersAndTheAttachedVariantCountsFromZero)
{
  EShort plain(0);
  IPopMenu(window, 'fixd', &plain, nullptr, 0, nullptr, nullptr, nullptr);
  auto* menu = Get<BPopMenu>('fixd');
  // A stored 0 shows item 1 in both variants, but the third item is stored as 3 here and as 2 in
  // the attached one.
  EXPECT_EQ(menu->GetCurrentItem(), 1);
  menu->ChooseItem(3);
  EXPECT_EQ(static_cast<std::int16_t>(plain), 3);

  EShort attach(0);
  IPopMenuAttach(window, 'atta', &attach, nullptr, 0, nullptr, nullptr, nullptr);
  auto* attached = Get<BPopMenuAttach>('atta');
  EXPECT_EQ(attached->GetCurrentItem(), 1);
  attached->ChooseItem(3);
  EXPECT_EQ(static_cast<std::int16_t>(attach), 2);
}

TEST_F(RecordMenusTest, PopMenu_SetValGivesTheFieldItsFullLimits)
{
  EUShort value(5);
  value.SetLimits(1, 10);
  IPopMenu(window, 'fixd', &value, nullptr, 0, nullptr, nullptr, nullptr);
  // 0 lies below the lower limit of 1, so it can be stored only because the limits are widened to
  // the whole range of an unsigned 16-bit value.
  Get<BPopMenu>('fixd')->SetVal(0);
  EXPECT_EQ(static_cast<std::uint16_t>(value), 0);
  EXPECT_EQ(value.Min(), 0);
  EXPECT_EQ(value.Max(), 65535);
}

TEST_F(RecordMenusTest, PopMenu_ClosedTextShowsWhatFollowsTheLastColon)
{
  auto* menu = Get<BPopMenu>('fixd');
  // The leading space, which record names get in these menus, is still there in the closed text; a
  // text without a colon is shown whole.
  menu->SetItemText(2, " Library:Folder:Entry");
  menu->SetCurrentItem(2, false);
  EXPECT_EQ(menu->GetClosedText(), " Entry");
  EXPECT_EQ(menu->GetItemText(2), " Library:Folder:Entry") << "listed in full when open";
  menu->SetCurrentItem(1, false);
  EXPECT_EQ(menu->GetClosedText(), "one");
}

TEST_F(RecordMenusTest, PopMenu_AddChoosesTheNewRecord)
{
  KitList list;
  list.Add("A");
  // fNames supplies the name for the next add. The first Add uses up "Z", so the second has none
  // and counts as cancelled.
  list.fNames.push_back("Z");
  EUShort value(1);
  IPopMenu(window, 'popm', &value, &list, 1, "New", nullptr, nullptr);
  auto* menu = Get<BPopMenu>('popm');
  menu->Add();
  EXPECT_EQ(static_cast<std::uint16_t>(value), 2);
  EXPECT_EQ(menu->GetItemText(menu->GetCurrentItem()), " Z");
  menu->Add();
  EXPECT_EQ(static_cast<std::uint16_t>(value), 2) << "a cancelled add changes nothing";
}

TEST_F(RecordMenusTest, CommandPopMenu_PostsTheChosenCommand)
{
  // Item 2 carries 1024, and that number is posted, not the item's position.
  Get<BCmdPopMenu>('cmdp')->ChooseItem(2);
  EXPECT_EQ(host.PostedCommands(), (std::vector<CommandNumber>{1024}));
}

class RecordListTest : public RecordMenusTest {
protected:
  // Records C (1), A (2, used 999 999), B (3, used 1 000 000) sorted by name: rows A, B, C.
  void Fill()
  {
    list.Add("C");
    list.Add("A", 999'999);
    list.Add("B", 1'000'000);
    // Sorting makes rows and record numbers differ: row 1 is record 2, row 2 is record 3 and row 3
    // is record 1. A mix-up of the two therefore shows in the tests.
    list.Trier(1);
  }

  KitList list;
  // Binds record 3, B, which is in row 2 after sorting.
  EULong value{3};
};

TEST_F(RecordListTest, Rows_MarkTheBoundRecordAndShowUseCounts)
{
  Fill();
  ASSERT_EQ(IListElemListe(window, 'LIST', &value, &list, nullptr), 0);
  auto* lv = Get<BListElemListe>('LIST');
  EXPECT_EQ(lv->GetNumberOfRows(), 3);
  EXPECT_EQ(lv->GetItemText(1), "   A");
  // The space after the escape is needed: B is a hexadecimal digit and would otherwise be read as
  // part of it.
  EXPECT_EQ(lv->GetItemText(2), "\xC3 B") << "the check mark of the bound record";
  EXPECT_EQ(lv->FirstSelectedCell().row, 2) << "the row that shows record 3, not row 3";

  struct Count {
    std::uint32_t n;
    const char* text;
  };
  // 999999 is the last count shown in full; from a million on, thousands are shown. The largest
  // case fits an unsigned 32-bit number but not a signed one.
  for (const Count& c : {Count{0, ""}, Count{999'999, "[999999]"}, Count{1'000'000, "[1000K]"},
                         Count{2'500'000'000u, "[2500M]"}})
    EXPECT_EQ(BListElemListe::CountText(c.n), c.text) << c.n;
}

TEST_F(RecordListTest, Rows_AlternateAndShowTheSelection)
{
  Fill();
  IListElemListe(window, 'LIST', &value, &list, nullptr);
  auto* lv = Get<BListElemListe>('LIST');
  lv->SetEmptySelection(false);
  // Row 3 is odd and would have the same colour as row 1, so the highlight is seen to win over the
  // alternation.
  lv->SelectCell({3, 1}, false, false, true);
  EXPECT_EQ(lv->BackgroundOf({1, 1}), BTextListView::kOddRow);
  EXPECT_EQ(lv->BackgroundOf({2, 1}), BTextListView::kEvenRow);
  EXPECT_EQ(lv->BackgroundOf({3, 1}), BTextListView::kHighlight);
}

TEST_F(RecordListTest, Rebinding_KeepsTheSelectedRow)
{
  Fill();
  IListElemListe(window, 'LIST', &value, &list, nullptr);
  auto* lv = Get<BListElemListe>('LIST');
  lv->SelectCell({3, 1}, false, true, true);
  // Null for the value and the list keeps what was bound before. Row 3 stays selected although the
  // value names B in row 2.
  IListElemListe(window, 'LIST', nullptr, nullptr, nullptr);
  EXPECT_EQ(lv->GetNumberOfRows(), 3);
  EXPECT_EQ(lv->FirstSelectedCell().row, 3);
  EXPECT_EQ(lv->GetListe(), &list);
}

TEST_F(RecordListTest, Click_StoresTheRecordAndADoubleClickEdits)
{
  Fill();
  IListElemListe(window, 'LIST', &value, &list, ActionLog::Record);
  auto* lv = Get<BListElemListe>('LIST');
  lv->SimulateClick(1);
  EXPECT_EQ(static_cast<std::uint32_t>(value), 2u) << "row 1 shows A, record 2";
  EXPECT_EQ(ActionLog::calls, 1);
  EXPECT_TRUE(host.drawingView->IsTarget());
  // A second click on the same row edits record 2 and does not run the action again, so the count
  // stays at 1.
  lv->SimulateClick(1);
  EXPECT_EQ(list.At(2).fEdits, 1) << "the second click of a double click edits";
  EXPECT_EQ(ActionLog::calls, 1);
}

TEST_F(RecordListTest, Add_SelectsTheRowThatShowsTheNewRecord)
{
  Fill();
  IListElemListe(window, 'LIST', &value, &list, nullptr);
  auto* lv = Get<BListElemListe>('LIST');
  list.fNames.push_back("AA");
  EXPECT_EQ(lv->Add(), 1);
  EXPECT_EQ(lv->GetNumberOfRows(), 4);
  // The rows are now A, AA, B, C. The new record is number 4, so selecting by number would hit C.
  EXPECT_EQ(lv->FirstSelectedCell().row, 2) << "AA sorts second; its identifier is 4";
  EXPECT_EQ(static_cast<std::uint32_t>(value), 4u);
}

TEST_F(RecordListTest, Delete_KeepsTheLastRecordAndRecordsInUse)
{
  Fill();
  IListElemListe(window, 'LIST', &value, &list, nullptr);
  auto* lv = Get<BListElemListe>('LIST');
  // The second argument extends the selection, so all three rows are selected at the end.
  for (std::int32_t row = 1; row <= 3; ++row)
    lv->SelectCell({row, 1}, true, false, true);
  lv->Delete();
  EXPECT_TRUE(list.At(1).fErased) << "C at row 3";
  // Deleting runs from the bottom row up. C is record 1 and stays in the list, marked as erased,
  // because others follow it; B is record 3, the last one, and can be cut off. That leaves two
  // entries but one visible row.
  EXPECT_EQ(list.GetNbElem(), 2u) << "B at row 2, erased and last in the list, is cut";
  EXPECT_FALSE(list.At(2).fErased) << "A at row 1 is the last one left";
  EXPECT_EQ(lv->GetNumberOfRows(), 1);

  KitList second;
  second.Add("A");
  second.Add("B");
  // A is free, so B is not the last record left, and only its being in use can keep it.
  second.At(2).fInUse = true;
  IListElemListe(window, 'LIST', &value, &second, nullptr);
  lv->SelectCell({2, 1}, false, false, true);
  lv->Delete();
  EXPECT_FALSE(second.At(2).fErased);
  EXPECT_EQ(lv->GetNumberOfRows(), 2) << "the rows drop only by what was erased";
}

}  // namespace
}  // namespace kuvtest
