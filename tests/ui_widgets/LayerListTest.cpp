// The layer list: rows of listed layers, the click limits of the state boxes with Shift and Option,
// the Option-move without a selection, renaming, deleting, hiding and filtering by name.
#include "KitDoubles.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "foundation/EValue.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "widgets/TKuVCalqueList.h"

namespace kuvtest {
namespace {

using namespace platform;

// 'blel' is of another class and is there for ICalqueList to refuse. 'LIST' is 300 wide, the edge
// that Press measures back from.
constexpr const char* kLayers = R"(TWindow id='layw' loc=40,40 size=300,320
{
  TKuVCalqueList id='LIST' loc=4,4 size=200,300
  BListElemListe id='blel' loc=210,4 size=60,300
}
)";

constexpr std::int32_t kRight = 300;

class LayerListTest : public KitTest {
protected:
  void SetUp() override
  {
    KitTest::SetUp();
    if (gMess == nullptr)
      LoadMessageTables();
    ASSERT_EQ(base.IBaseDD(nullptr, 1, 1), 0);
    // The database brings its own layer 1, so the layers added below take later identifiers, and
    // tests go through RecordOfRow and RowOfRecord instead of assuming numbers.
    layers = base.GetListeCalque();
    // Named so that the sorted rows differ from the identifiers.
    for (const char* name : {"Zinc", "Beams", "Roof", "Attic"})
      layers->AddECalque(name);
    layers->Unlock();
    layers->Trier(1);
    window = Make(kLayers);
    ASSERT_NE(window, nullptr);
    window->Open();
    // The binding gets the addresses of base and current, which are fixture members and so last as
    // long as the test that uses the list.
    ASSERT_EQ(ICalqueList(window, 'LIST', &base, &current, nullptr), 0);
    list = dynamic_cast<TKuVCalqueList*>(window->FindSubView('LIST'));
  }

  // Takes an identifier, not a row. The reference outlives the Unlock, so use it in the same
  // expression and look the layer up again the next time.
  ECalque& Layer(std::uint32_t id)
  {
    auto* layer = static_cast<ECalque*>(layers->GetElement(id));
    layers->Unlock();
    return *layer;
  }
  // GetElementTrier takes a position in the sort, which equals the row only while the list is up
  // to date with it. GetName is given no length, so the buffer has to be large enough for the
  // name.
  std::string NameOfRow(std::int32_t row)
  {
    char name[64] = {};
    layers->GetElementTrier(static_cast<std::uint32_t>(row))->GetName(name);
    layers->Unlock();
    return name;
  }
  std::vector<std::int16_t> States()
  {
    std::vector<std::int16_t> states;
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      states.push_back(Layer(id).GetState());
    return states;
  }
  // A press at distance fromRight left of the right edge, on row.
  void Press(std::int32_t row, std::int32_t fromRight, std::uint16_t modifiers)
  {
    TMouseEvent event;
    event.kind = MouseEventKind::Down;
    event.modifiers = modifiers;
    VRect cell = list->GetCellRect({row, 1});
    list->DoMouseCommand({cell.top + 4, kRight - fromRight}, event);
  }

  BaseDD base;
  LCalque* layers = nullptr;
  EUShort current{1};
  TWindow* window = nullptr;
  TKuVCalqueList* list = nullptr;
};

TEST_F(LayerListTest, Binding_OneRowPerListedLayerInSortOrder)
{
  ASSERT_NE(list, nullptr);
  std::uint32_t listed = layers->GetNbElemTrier();
  EXPECT_EQ(list->GetNumberOfRows(), static_cast<std::int32_t>(listed));
  EXPECT_EQ(list->RecordOfRow(1), layers->GetIDRef(1));
  EXPECT_EQ(ICalqueList(window, 'blel', &base, &current, nullptr), 1) << "another signature";
  EXPECT_EQ(ICalqueList(window, 'none', &base, &current, nullptr), 1) << "no such control";
}

// Counted from the right edge, 42 and over hits no box, 41 to 29 gives state 1, 28 to 15 state 2
// and 14 to 1 state 3. A plain press changes only the clicked row although two are selected, Shift
// changes the selected rows, Option the listed layers, and Shift wins when both are down.
TEST_F(LayerListTest, StateBoxes_ClickLimitsWithShiftAndOption)
{
  struct Case {
    std::int32_t fromRight;
    std::uint16_t modifiers;
    std::int16_t state;     // the state the click gives, 0: none
    const char* changed;    // which layers take it: "row", "selected", "listed"
  };
  const Case cases[] = {
      {43, 0, 0, "row"},  {42, 0, 0, "row"},        {41, 0, 1, "row"},         {29, 0, 1, "row"},
      {28, 0, 2, "row"},  {15, 0, 2, "row"},        {14, 0, 3, "row"},         {1, 0, 3, "row"},
      {28, kShiftKey, 2, "selected"},               {14, kOptionKey, 3, "listed"},
      {41, kOptionKey | kShiftKey, 1, "selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fromRight << " from the right, modifiers " << c.modifiers);
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      Layer(id).SetState(ECalque::kShown);
    // Rows 2 and 3 selected; the Shift-press on row 3 keeps row 2 through the anchor.
    list->SetSelectedRows({2, 3}, 2, false);
    // Read before the layer is hidden, since it has no row afterwards. Row 4 comes after the
    // selected rows, so dropping it leaves rows 2 and 3 in place, and the Option case can show
    // that an unlisted layer is passed over.
    std::uint32_t hiddenFromList = list->RecordOfRow(4);
    Layer(hiddenFromList).Affichable(0);
    list->MAJAffichable();
    Press(3, c.fromRight, c.modifiers);
    std::set<std::uint32_t> expected;
    if (c.state != 0) {
      if (std::string(c.changed) == "row")
        expected = {list->RecordOfRow(3)};
      for (std::int32_t row : list->GetSelectedRows())
        if (std::string(c.changed) == "selected")
          expected.insert(list->RecordOfRow(row));
      if (std::string(c.changed) == "listed")
        for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
          if (id != hiddenFromList)
            expected.insert(id);
    }
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      EXPECT_EQ(Layer(id).GetState(), expected.count(id) != 0 ? c.state : std::int16_t{ECalque::kShown}) << "layer " << id;
    Layer(hiddenFromList).Affichable(1);
    list->MAJAffichable();
  }
}

TEST_F(LayerListTest, OptionClickOnAName_WithoutSelectionAsksNothingAndMovesNothing)
{
  ScriptedModalRunner runner;
  SetModalRunner(&runner);
  std::vector<std::int16_t> before = States();
  // 100 from the right is h = 200, left of the boxes, so the press counts as one on the name. The
  // runner has no dialog queued.
  Press(2, 100, kOptionKey);
  EXPECT_EQ(States(), before);
  EXPECT_EQ(base.GetNbSelection(0), 0u);
  // The runner is a local variable, so leaving it set would hand later tests a pointer to a
  // destroyed object.
  SetModalRunner(nullptr);
}

TEST_F(LayerListTest, Rename_DoubleClickOpensTheDialogAndKeepsItsPlace)
{
  ScriptedModalRunner runner;
  SetModalRunner(&runner);
  std::uint32_t id = list->RecordOfRow(2);
  // Both dialogs are queued before the first click: the first double-click takes the one closed
  // with 'okok', the second the one closed with 'cncl'. The layer is then checked by identifier,
  // which a new name does not change.
  runner.ExpectDialog().Type('name', u"Cellar").Press('okok');
  runner.ExpectDialog().Type('name', u"Ignored").Press('cncl');
  list->SimulateClick(2);
  list->SimulateClick(2);
  char name[64] = {};
  Layer(id).GetName(name);
  EXPECT_STREQ(name, "Cellar");
  list->SimulateClick(4);  // far from the last click: the next one starts a new count
  list->SimulateClick(2);
  list->SimulateClick(2);
  Layer(id).GetName(name);
  EXPECT_STREQ(name, "Cellar") << "a cancelled rename changes nothing";
  // The streamed front() is evaluated only when the check fails, and then there is at least one
  // problem to show.
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
  SetModalRunner(nullptr);
}

TEST_F(LayerListTest, Delete_KeepsLayerOneAndDropsTheRowsOfErasedLayers)
{
  std::int32_t rows = list->GetNumberOfRows();
  std::int32_t rowOfLayerOne = list->RowOfRecord(1);
  // The row of layer 1 depends on the sort. If it is row 1 the other is 2, otherwise 1, so the two
  // selected rows differ.
  std::int32_t other = rowOfLayerOne == 1 ? 2 : 1;
  std::uint32_t erased = list->RecordOfRow(other);
  list->SetSelectedRows({rowOfLayerOne, other}, other, false);
  list->Delete();
  EXPECT_EQ(list->GetNumberOfRows(), rows - 1);
  // Erasing may shorten the list or leave the record in it marked as erased. The count is tested
  // first, so Layer is not asked for an identifier past the end.
  EXPECT_TRUE(layers->GetNbElem() < erased || Layer(erased).EstEffacable());
  EXPECT_FALSE(Layer(1).EstEffacable()) << "layer 1 is used by every document";
  EXPECT_TRUE(list->GetSelectedRows().empty());
}

TEST_F(LayerListTest, CacheSelection_HidesRowsAndMAJAffichableBringsThemBack)
{
  std::int32_t rows = list->GetNumberOfRows();
  std::uint32_t hidden = list->RecordOfRow(2);
  list->SetSelectedRows({2}, 2, false);
  list->CacheSelection();
  EXPECT_EQ(list->GetNumberOfRows(), rows - 1);
  EXPECT_FALSE(Layer(hidden).IsListed());
  EXPECT_EQ(list->RowOfRecord(hidden), 0);
  Layer(hidden).Affichable(1);
  list->MAJAffichable();
  EXPECT_EQ(list->GetNumberOfRows(), rows);
}

TEST(LayerListNames, PatternsMatchAsTheFilterSays)
{
  struct Case {
    const char* name;
    const char* pattern;
    bool prefixOnly;
    bool matches;
  };
  // In these cases * takes one character: B*D finds BCD inside ABCD. With prefixOnly, AB* also
  // accepts AB, where the name ends at the star; without it, it does not. An empty pattern matches
  // even an empty name.
  const Case cases[] = {
      {"ABC", "AB*", true, true},   {"ABX", "AB*", true, true},    {"XABC", "AB*", true, false},
      {"ABCD", "B*D", false, true}, {"ABCD", "B*D", true, false},  {"AB", "AB*", true, true},
      {"AB", "ABC", true, false},   {"AB", "ABC", false, false},   {"AB", "AB*", false, false},
      {"AB", "", false, true},      {"", "", true, true},          {"WALLS", "ALL", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TKuVCalqueList::NameMatches(c.name, c.pattern, c.prefixOnly), c.matches)
        << c.name << " / " << c.pattern << (c.prefixOnly ? " prefix" : " anywhere");
}

TEST_F(LayerListTest, Cache_ListsExactlyTheMatchingLayersWhateverTheEarlierPattern)
{
  struct Step {
    const char* pattern;
    unsigned char prefixOnly;
    std::vector<std::string> rows;
  };
  // Layer 1 is named by the database; the four added layers are the ones the patterns pick. A
  // pattern that matches more than the one before brings its layers back.
  const Step steps[] = {
      {"M", 0, {"BEAMS"}},
      {"", 0, {"ATTIC", "BEAMS", "ROOF", "ZINC"}},
      {"LAY", 0, {}},
      {"a", 0, {"ATTIC", "BEAMS"}},
      {"at", 1, {"ATTIC"}},
      {"*", 0, {"ATTIC", "BEAMS", "ROOF", "ZINC"}},
  };
  for (const Step& step : steps) {
    // The same list goes through all the steps without a reset, so each pattern meets the rows
    // left by the one before. Case does not count: "a" finds both Attic and Beams.
    list->Cache(step.pattern, step.prefixOnly);
    std::vector<std::string> shown;
    for (std::int32_t row = 1; row <= list->GetNumberOfRows(); ++row) {
      std::string name = NameOfRow(row);
      for (char& ch : name)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // The database's own layer may match a pattern too. It is left out of the names compared but
      // still counts in the row total checked below.
      if (name != "ROOF" && name != "ZINC" && name != "BEAMS" && name != "ATTIC")
        continue;
      shown.push_back(name);
    }
    EXPECT_EQ(shown, step.rows) << "pattern " << step.pattern;
    EXPECT_EQ(list->GetNumberOfRows(), static_cast<std::int32_t>(layers->GetNbElemTrier()));
  }
  list->Cache("", 0);
  EXPECT_EQ(list->GetNumberOfRows(), static_cast<std::int32_t>(layers->GetNbElem()))
      << "an empty pattern lists every layer, the database's own included";
}

TEST(LayerListSizes, MillionBytesSwitchToThousands)
{
  EXPECT_EQ(RowSizeText(0), "[0]");
  EXPECT_EQ(RowSizeText(999'999), "[999999]");
  EXPECT_EQ(RowSizeText(1'000'000), "[1000K]");
  // StateAt takes the position and the width: 300 - 258 = 42 is just outside the boxes, 300 - 272
  // = 28 gives state 2 and 300 - 286 = 14 gives state 3, the same limits as for the presses.
  EXPECT_EQ(TKuVCalqueList::StateAt(258, 300), 0);
  EXPECT_EQ(TKuVCalqueList::StateAt(272, 300), 2);
  EXPECT_EQ(TKuVCalqueList::StateAt(286, 300), 3);
}

}  // namespace
}  // namespace kuvtest
