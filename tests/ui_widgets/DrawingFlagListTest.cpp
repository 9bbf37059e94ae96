// The drawing-flag lists over a drawing list sorted so that rows differ from identifiers: the box
// strip of 'drfl', the three-state count and cycle of 'drf2', the states of 'drf3' from two sets, and
// the drawings page's current drawing.
#include "KitDoubles.h"

#include "database/BaseDD.h"
#include "database/ElemD.h"
#include "database/ElementDoubles.h"
#include "foundation/Messages.h"
#include "widgets/TKuVDrawingFlagList.h"

namespace kuvtest {
namespace {

using namespace platform;
using elemtest::BoxElem;

// Places and sizes are written vertical first, so each list is 60 high and 300 wide. The four
// lists are of four classes, which lets the binding test offer a list to a function meant for
// another class.
constexpr const char* kLists = R"(TWindow id='drww' loc=40,40 size=300,320
{
  TKuVDrawingFlagList id='DRAF' loc=4,4 size=60,300
  TKuVDrawingFlagList0 id='LIST' loc=70,4 size=60,300
  TKuVDrawingFlagList2 id='EDIT' loc=140,4 size=60,300
  TKuVDrawingFlagList3 id='CRIT' loc=210,4 size=60,300
}
)";

constexpr std::int32_t kRight = 300;
// The marks AddElement sets on a selected element. The two masks share bits, so they are joined
// with |, as a sum would give another value.
constexpr std::uint32_t kCounted = 0x7E1 | 0x83E3;

class DrawingFlagListTest : public KitTest {
protected:
  void SetUp() override
  {
    KitTest::SetUp();
    if (gMess == nullptr)
      LoadMessageTables();
    ASSERT_EQ(base.IBaseDD(nullptr, 1, 1), 0);
    drawings = base.GetDrawingListe();
    // Sorted by name: row 1 Alpha (2), row 2 Mid (3), row 3 Zeta (1).
    for (const char* name : {"Zeta", "Alpha", "Mid"}) {
      ElemD drawing;
      drawing.SetName(name);
      drawings->Ajouter(&drawing);
    }
    drawings->Unlock();
    drawings->Trier(1);
    window = Make(kLists);
    ASSERT_NE(window, nullptr);
    window->Open();
  }

  // An element with those drawings; selected and shown when selected is set.
  std::uint32_t AddElement(std::initializer_list<std::uint32_t> in, bool selected)
  {
    return elemtest::Add<BoxElem>(base, [&](BoxElem& e) {
      DFlag flags;
      // A fresh DFlag already has drawing 1 on. Left so, every element would be in Zeta too, and
      // the three-state test would find Zeta in instead of out.
      flags.SetOFF(1);
      for (std::uint32_t n : in)
        flags.SetON(n);
      e.SetDrawingFlags(flags);
      if (selected)
        e.FlagON(kCounted);
    });
  }
  void Press(TTextListView* list, std::int32_t row, std::int32_t h, std::uint16_t modifiers = 0)
  {
    TMouseEvent event;
    event.kind = MouseEventKind::Down;
    event.modifiers = modifiers;
    // The point is vertical first: 4 pixels below the top of the row's cell, then h counted from
    // the list's left edge.
    list->DoMouseCommand({list->GetCellRect({row, 1}).top + 4, h}, event);
  }
  template <class T>
  T* Get(IdentifierType id)
  {
    // Null when the identifier is absent or the view is of another class. The tests use the result
    // unchecked, so T has to match the class given in kLists.
    return dynamic_cast<T*>(window->FindSubView(id));
  }

  BaseDD base;
  DListe* drawings = nullptr;
  TWindow* window = nullptr;
};

// A binding answers 0 when the view with that identifier is of its own class and 1 otherwise, an
// unknown identifier included. 'LIST' is a TKuVDrawingFlagList0, so IDrawingFlagList refuses it
// and IDrawingFlagList0 takes it.
TEST_F(DrawingFlagListTest, Bindings_AnswerOneForAnotherSignature)
{
  DFlag a;
  DFlag b;
  EXPECT_EQ(IDrawingFlagList(window, 'DRAF', &a, drawings, nullptr), 0);
  EXPECT_EQ(IDrawingFlagList(window, 'LIST', &a, drawings, nullptr), 1);
  EXPECT_EQ(IDrawingFlagList0(window, 'LIST', &a, drawings, nullptr), 0);
  EXPECT_EQ(IDrawingFlagList2(window, 'CRIT', &a, &b, drawings, nullptr), 1);
  EXPECT_EQ(IDrawingFlagList3(window, 'CRIT', &a, &b, drawings, nullptr), 0);
  EXPECT_EQ(IDrawingFlagList3(window, 'none', &a, &b, drawings, nullptr), 1);
  EXPECT_EQ(Get<TKuVDrawingFlagList>('DRAF')->GetNumberOfRows(), 3);
}

TEST_F(DrawingFlagListTest, BoxStrip_FlipsEverySelectedRowByTheClickedRowsBit)
{
  DFlag flags;  // drawing 1 (Zeta, row 3) on
  IDrawingFlagList(window, 'DRAF', &flags, drawings, ActionLog::Record);
  auto* list = Get<TKuVDrawingFlagList>('DRAF');

  // 15 is the last pixel of the strip. Row 1 was not selected, so the press selects it alone and
  // only drawing 2 goes from off to on.
  Press(list, 1, 15);
  EXPECT_TRUE(flags.IsOn(2)) << "row 1 shows drawing 2";
  EXPECT_TRUE(flags.IsOn(1)) << "a row not selected keeps its bit";
  EXPECT_EQ(ActionLog::calls, 1);

  Press(list, 2, 16);
  EXPECT_FALSE(flags.IsOn(3)) << "16 pixels from the left edge only selects";
  EXPECT_EQ(list->GetSelectedRows(), (std::set<std::int32_t>{2}));

  list->SetSelectedRows({1, 2, 3}, 1, false);
  // Drawings 1 and 2 are on and 3 is off at this point. Zeta is drawing 1, so all three go off;
  // flipping each row by its own bit would turn drawing 3 on instead.
  Press(list, 3, 5);
  EXPECT_EQ(list->GetSelectedRows(), (std::set<std::int32_t>{1, 2, 3})) << "a press in the strip keeps the selection";
  for (std::uint32_t id : {1u, 2u, 3u})
    EXPECT_FALSE(flags.IsOn(id)) << "drawing " << id << " takes the opposite of Zeta's bit";
  Press(list, 1, 5);
  for (std::uint32_t id : {1u, 2u, 3u})
    EXPECT_TRUE(flags.IsOn(id)) << "drawing " << id << " takes the opposite of Alpha's bit";
}

TEST_F(DrawingFlagListTest, ThreeStates_CountedByDrawingIdentifierAndStoredByRow)
{
  AddElement({2}, true);
  AddElement({2, 3}, true);
  AddElement({1}, false);
  DFlag values;
  values.SetOFF(1);
  DFlag keep;
  keep.SetOFF(1);
  IDrawingFlagList2(window, 'EDIT', &values, &keep, drawings, nullptr);
  auto* list = Get<TKuVDrawingFlagList2>('EDIT');
  using S = TKuVDrawingFlagList2;
  // GetState takes a row, but the count goes by identifier: of the two selected elements, both are
  // in drawing 2, one is in drawing 3 and none is in drawing 1.
  EXPECT_EQ(list->GetState(1), S::kIn) << "Alpha: every selected element";
  EXPECT_EQ(list->GetState(2), S::kMixed) << "Mid: one of two";
  EXPECT_EQ(list->GetState(3), S::kOut) << "Zeta: only an element that is not selected";
  for (std::uint32_t row : {1u, 2u, 3u})
    EXPECT_TRUE(keep.IsOn(row));

  // in → mixed → out → in, on row 2, whose saved value is off.
  struct Step {
    std::int16_t state;
    bool value;
    bool kept;
  };
  // Both sets are indexed by row here: Mid is drawing 3, yet its bit is 2. The keep bit is on only
  // in the mixed state, where the value returns to the saved one.
  const Step cycle[] = {{S::kOut, false, false}, {S::kIn, true, false}, {S::kMixed, false, true}};
  for (const Step& step : cycle) {
    Press(list, 2, 100);
    EXPECT_EQ(list->GetState(2), step.state);
    EXPECT_EQ(values.IsOn(2), step.value) << "state " << step.state;
    EXPECT_EQ(keep.IsOn(2), step.kept) << "state " << step.state;
  }
  EXPECT_EQ(list->GetState(1), S::kIn) << "rows not selected keep their state";
}

TEST_F(DrawingFlagListTest, ThreeStates_NothingSelectedShowsOut)
{
  // The element is in all three drawings but not selected, so each count is 0 of 0. Comparing the
  // count with the number selected, without a test for zero, would show in.
  AddElement({1, 2, 3}, false);
  DFlag values;
  DFlag keep;
  IDrawingFlagList2(window, 'EDIT', &values, &keep, drawings, nullptr);
  auto* list = Get<TKuVDrawingFlagList2>('EDIT');
  for (std::int32_t row : {1, 2, 3})
    EXPECT_EQ(list->GetState(row), TKuVDrawingFlagList2::kOut) << "row " << row;
}

// No element is added, so the states come from the two sets alone, read by row. The keep bit
// outranks the value: row 3 is on in both and shows mixed, row 1 is on only in values and shows
// in, row 2 is on in neither and shows out.
TEST_F(DrawingFlagListTest, CriteriaStates_FromTheCallersTwoSets)
{
  DFlag values;  // row 1 on
  values.SetON(3);
  DFlag keep;
  keep.SetOFF(1);
  keep.SetON(3);
  IDrawingFlagList3(window, 'CRIT', &values, &keep, drawings, nullptr);
  auto* list = Get<TKuVDrawingFlagList3>('CRIT');
  EXPECT_EQ(list->GetState(1), TKuVDrawingFlagList2::kIn);
  EXPECT_EQ(list->GetState(2), TKuVDrawingFlagList2::kOut);
  EXPECT_EQ(list->GetState(3), TKuVDrawingFlagList2::kMixed);
  Press(list, 1, 200);
  EXPECT_EQ(list->GetState(1), TKuVDrawingFlagList2::kMixed) << "any click on a row cycles it";
  EXPECT_TRUE(keep.IsOn(1));
}

TEST_F(DrawingFlagListTest, DrawingsPage_BoxColumnMakesTheDrawingCurrent)
{
  std::uint32_t in = AddElement({3}, false);
  std::uint32_t out = AddElement({1}, false);
  int documentStandIn = 0;
  // The address of an int serves as a document that is not null. No TKuvDoc lies there, so the
  // click may pass the pointer on but not read through it.
  clip.kuvDoc = reinterpret_cast<TKuvDoc*>(&documentStandIn);
  DFlag shown;
  shown.SetON(2);
  IDrawingFlagList0(window, 'LIST', &shown, drawings, nullptr);
  auto* list = Get<TKuVDrawingFlagList0>('LIST');
  Press(list, 2, kRight - 20);
  EXPECT_TRUE(shown.IsOn(1)) << "a click left of the box column only selects";
  EXPECT_TRUE(clip.buttonStates.empty());
  Press(list, 2, kRight - 10);
  EXPECT_TRUE(shown.IsOn(3));
  EXPECT_FALSE(shown.IsOn(1));
  EXPECT_FALSE(shown.IsOn(2));
  EXPECT_TRUE(base.GetElem(in)->Is(elemflag::kInDrawing));
  EXPECT_FALSE(base.GetElem(out)->Is(elemflag::kInDrawing));
  base.Unlock();
  ASSERT_EQ(clip.buttonStates.size(), 1u);
  EXPECT_EQ(clip.buttonStates[0].first, static_cast<IdentifierType>('DRWG'));
  EXPECT_TRUE(clip.buttonStates[0].second);
}

TEST_F(DrawingFlagListTest, SetSelectionDrawing_OnlySelectedElementsWithTheirFamiliesWhenAsked)
{
  std::uint32_t selected = AddElement({}, true);
  std::uint32_t other = AddElement({}, false);
  // 0x10003 & 0xFFFF is 3, so the upper half must not reach the flag set. The second member
  // chooses between setting and clearing.
  SetSelectionDrawingParams on{0x10003, true, false};
  base.DoToAll(ActionSetSelectionDrawing, &on);
  EXPECT_TRUE(base.GetElem(selected)->GetDrawingFlag().IsOn(3)) << "the low 16 bits name the drawing";
  EXPECT_FALSE(base.GetElem(other)->GetDrawingFlag().IsOn(3));
  SetSelectionDrawingParams off{3, false, true};
  base.DoToAll(ActionSetSelectionDrawing, &off);
  EXPECT_FALSE(base.GetElem(selected)->GetDrawingFlag().IsOn(3));
  base.Unlock();
}

}  // namespace
}  // namespace kuvtest
