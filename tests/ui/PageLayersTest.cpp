// The layers page: the layer-set file written and read back through the page's buttons, adding
// from a file, layers of a damaged document refused, the state buttons and the presets.
#include "PageHarness.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Preference.h"
#include "foundation/ListeDialogs.h"
#include "foundation/Messages.h"
#include "platform/system/Resources.h"
#include "ui/pages/Pages.h"
#include "widgets/BPopMenu.h"
#include "widgets/PictButton.h"
#include "widgets/TKuVCalqueList.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

// Names every record it is asked to, as a user confirming the name dialog.
class NamingDialogs : public ListeDialogs {
public:
  // The name goes straight into the record, and the result 1 stands for the confirmed dialog.
  std::int16_t EditName(ElemListe* record) override
  {
    record->SetName("Preset");
    return 1;
  }
};

// A copy of a layer's name and state, so that whole lists taken before and after an action can be
// compared with ==.
struct Layer {
  std::string name;
  // As the buttons below show: 1 is active, 2 locked and 3 hidden.
  std::int16_t state;
  bool operator==(const Layer&) const = default;
};

// GoogleTest finds this function through the type's namespace and uses it to print layers when a
// comparison fails. It has to stay in the same namespace as Layer.
void PrintTo(const Layer& layer, std::ostream* out)
{
  *out << '"' << layer.name << "\" " << layer.state;
}

class PageLayersTest : public PageTest {
protected:
  LCalque& Layers() { return *doc->GetBase()->GetListeCalque(); }
  // Ids start at 1 but the vector at 0, so Read()[0] is layer 1. Names and states are copied out
  // before the list is unlocked, which leaves the result valid after later changes to the list.
  std::vector<Layer> Read()
  {
    std::vector<Layer> layers;
    for (std::uint32_t id = 1; id <= Layers().GetNbElem(); ++id) {
      auto* layer = static_cast<ECalque*>(Layers().GetElement(id));
      // Cleared for each layer; a name must fit in 63 characters and the closing zero.
      char name[64] = {};
      layer->GetName(name);
      layers.push_back({name, layer->GetState()});
    }
    Layers().Unlock();
    return layers;
  }
  // Changes the layer directly, without the page's buttons, to set up a state or to spoil one that
  // a button must bring back.
  void SetState(std::uint32_t id, std::int16_t state)
  {
    static_cast<ECalque*>(Layers().GetElement(id))->SetState(state);
    Layers().Unlock();
  }
  void Press(platform::IdentifierType id) { PressOn(kPrefWindow2, id); }
  TKuVCalqueList* List() { return Control<TKuVCalqueList>(kPrefWindow2, 'LIST'); }
  // Paths lie in the fixture's temporary folder, which is removed with the fixture.
  std::filesystem::path File(const char* name) { return std::filesystem::path(folder.path().toStdString()) / name; }
};

TEST_F(PageLayersTest, WrittenLayersReadBackInReplaceModeByPosition)
{
  // A new document already has one layer, so the two added here are layers 2 and 3.
  Layers().AddECalque("Walls");
  Layers().AddECalque("Furniture of the ground floor, 31");
  SetState(2, 2);
  SetState(3, 3);
  Command(32114);
  // Taken from the stored layers and not from the literals above, so the later comparison is with
  // what the list really held.
  const std::vector<Layer> written = Read();
  // The answer must be waiting before the press, because the button's action asks for the file
  // while it runs.
  fileDialogs.AnswerPutFile(File("layers.txt"));
  Press('writ');
  ASSERT_TRUE(std::filesystem::exists(File("layers.txt")));

  // Both states are moved away from what was written; otherwise a read that did nothing would pass
  // too.
  SetState(2, 1);
  SetState(3, 1);
  // Reading asks for the mode first and for the file second; 'repl' replaces and 'addi' appends.
  dialogs->answers.push_back('repl');
  fileDialogs.AnswerChooseFiles({File("layers.txt")});
  Press('read');
  EXPECT_EQ(Read(), written);
  // The mode question is the last thing asked, so no error message followed it.
  EXPECT_EQ(dialogs->asked.back().resource, 1061);
}

TEST_F(PageLayersTest, AddingFromAFileAppendsLayersAndRows)
{
  {
    std::ofstream out(File("set.txt"), std::ios::binary);
    // A layer line holds a number, a state and a name, separated by tabs. The state may be
    // hexadecimal or decimal: 0x3 is read as 3 and 2 as 2. The other lines give no layer.
    out << "//Session : today\n\n\tLAYERS[]: 00001\t0x3\tRoof\n\tLAYERS[]: 00002\t2\tAttic\nFIN\n";
  }
  Command(32114);
  const std::size_t before = Read().size();
  const std::int32_t rowsBefore = List()->GetNumberOfRows();
  dialogs->answers.push_back('addi');
  fileDialogs.AnswerChooseFiles({File("set.txt")});
  Press('read');
  const std::vector<Layer> layers = Read();
  ASSERT_EQ(layers.size(), before + 2);
  // When adding, the number in the file does not place the layer: Roof is number 1 there but comes
  // after the layers already present.
  EXPECT_EQ(layers[before], (Layer{"Roof", 3}));
  EXPECT_EQ(layers[before + 1], (Layer{"Attic", 2}));
  EXPECT_EQ(List()->GetNumberOfRows(), rowsBefore + 2);
}

TEST_F(PageLayersTest, ADamagedDocumentGivesNoLayersAndTheUserIsTold)
{
  {
    std::ofstream out(File("broken.kf01"), std::ios::binary);
    // The file opens with the letters of 'KF01' in reverse order, the type that WriteOtherDocument
    // gives a native file, and goes on with 40 bytes that form no document. It is thus taken for a
    // document and fails only when it is read.
    out << "10FK" << std::string(40, '\x7f');
  }
  Layers().AddECalque("Mine");
  Command(32114);
  const std::vector<Layer> before = Read();
  dialogs->answers.push_back('repl');
  fileDialogs.AnswerChooseFiles({File("broken.kf01")});
  Press('read');
  EXPECT_EQ(Read(), before) << "replacing from a document that does not read keeps every layer";
  ASSERT_FALSE(dialogs->asked.empty());
  EXPECT_EQ(dialogs->asked.back().text, GetKuvMessage(kMsgOtherDocumentUnreadable));
}

TEST_F(PageLayersTest, ReplacingFromADocumentTakesItsWholeLayerList)
{
  ASSERT_TRUE(WriteOtherDocument(File("other.kf01"), [](BaseDD& other) {
    // Emptied first, because a new base may bring layers of its own and the check below expects
    // exactly one.
    other.GetListeCalque()->Vider();
    other.GetListeCalque()->AddECalque("Theirs");
  }));
  Layers().AddECalque("Mine");
  Command(32114);
  dialogs->answers.push_back('repl');
  fileDialogs.AnswerChooseFiles({File("other.kf01")});
  Press('read');
  // Neither "Mine" nor the document's first layer is left, and the layer arrives with state 1.
  EXPECT_EQ(Read(), (std::vector<Layer>{{"Theirs", 1}}));
  EXPECT_EQ(List()->GetNumberOfRows(), 1);
}

TEST_F(PageLayersTest, CancellingTheReadQuestionChangesNothing)
{
  Command(32114);
  const std::vector<Layer> before = Read();
  // Only the mode question gets an answer; the check on GetAsked then shows that cancelling ends
  // the action before the file dialog.
  dialogs->answers.push_back('cncl');
  Press('read');
  EXPECT_EQ(Read(), before);
  EXPECT_TRUE(fileDialogs.GetAsked().empty()) << "no file is asked for";
}

TEST_F(PageLayersTest, StateButtonsActOnTheSelectionOrOnEveryLayerWithOption)
{
  Layers().AddECalque("B");
  Layers().AddECalque("C");
  // With layer 1 still active, the three layers now cover the three states.
  SetState(2, 2);
  SetState(3, 3);
  Command(32114);
  Press('pinv');
  // Inverting swaps 1 and 3, so layer 1 goes from active to hidden and layer 3 from hidden to
  // active.
  EXPECT_EQ(Read()[0].state, 3);
  EXPECT_EQ(Read()[1].state, 2) << "a locked layer stays locked";
  EXPECT_EQ(Read()[2].state, 1);

  // An empty selection. Layer 3 is active at this point, so a 'phid' that acted anyway would turn
  // it to 3.
  List()->SetSelectedRows({}, 0, true);
  Press('phid');
  EXPECT_EQ(Read()[2].state, 1) << "without Option and without a selection nothing changes";
  // The Option key is read through the dialog server. It is released right after the press so that
  // the later 'phid' acts on the selection alone.
  dialogs->optionKey = true;
  Press('pact');
  dialogs->optionKey = false;
  // The states were 3, 2 and 1, so this button also frees a locked layer, which inverting does
  // not.
  for (const Layer& layer : Read())
    EXPECT_EQ(layer.state, 1) << layer.name;
  // Rows count from 1, so row 2 is the layer at Read()[1].
  List()->SetSelectedRows({2}, 2, true);
  Press('phid');
  EXPECT_EQ(Read()[1].state, 3);
  EXPECT_EQ(Read()[0].state, 1);
}

TEST_F(PageLayersTest, APresetGivesBackTheStatesItRecorded)
{
  Layers().AddECalque("B");
  SetState(2, 3);
  Command(32114);
  auto* presets = Control<BPopMenu>(kPrefWindow2, 'rcal');
  ASSERT_NE(presets, nullptr);
  NamingDialogs naming;
  // The previous dialogs are put back as soon as the preset is named, since naming lives on this
  // test's stack and must not stay registered after it.
  ListeDialogs* previous = RegisterListeDialogs(&naming);
  // Item 1 records the present states, here 1 and 3, as a new preset. The event sent afterwards is
  // what runs the pop-up's action.
  presets->SetCurrentItem(1, false);
  presets->DoEvent(platform::mPopupHit, presets, nullptr);
  RegisterListeDialogs(previous);
  ASSERT_EQ(doc->GetBase()->GetReglageCalque()->GetNbElem(), 1u);

  // Both layers leave their recorded states, so each has something to get back.
  SetState(1, 2);
  SetState(2, 1);
  presets->RestoreValue();
  // With one preset recorded, item 3 is that preset; choosing it applies its states.
  presets->SetCurrentItem(3, false);
  presets->DoEvent(platform::mPopupHit, presets, nullptr);
  EXPECT_EQ(Read()[0].state, 1);
  EXPECT_EQ(Read()[1].state, 3);
}

TEST_F(PageLayersTest, SearchSelectsTheFirstNameStartingWithTheTextOrTheLastBeforeIt)
{
  Layers().AddECalque("Alpha");
  Layers().AddECalque("Beta");
  Layers().AddECalque("Beta2");
  Layers().AddECalque("Gamma");
  Command(32114);
  struct Case {
    const char* text;
    const char* found;
  };
  // Case is ignored: "be" finds Beta ahead of Beta2. No name starts with "C", so the search falls
  // back to Beta2, the last name that sorts before it.
  for (const Case& c : {Case{"be", "Beta"}, Case{"C", "Beta2"}, Case{"gam", "Gamma"}}) {
    doc->GetPreferences()->fRecherche = EVStr(c.text);
    Press('gogo');
    // Exactly one row must be selected before FirstSelectedCell can stand for the result.
    ASSERT_EQ(List()->GetSelectedRows().size(), 1u) << c.text;
    // A row number is not a layer id, since the list may be sorted or filtered, so the row is
    // turned into its record first.
    auto* layer = static_cast<ECalque*>(Layers().GetElement(List()->RecordOfRow(List()->FirstSelectedCell().row)));
    char name[64] = {};
    layer->GetName(name);
    Layers().Unlock();
    EXPECT_STREQ(name, c.found) << c.text;
  }
}

TEST_F(PageLayersTest, FilteringListsOnlyTheMatchingLayersAndShowAllBringsThemBack)
{
  Layers().AddECalque("Roof beams");
  Layers().AddECalque("Roof tiles");
  Command(32114);
  const std::int32_t all = List()->GetNumberOfRows();
  doc->GetPreferences()->fRecherche = EVStr("ROOF");
  Press('gro1');
  // GetNbElemTrier counts the layers now listed, while GetNbElem counts them whether listed or
  // not. The match ignores case.
  EXPECT_EQ(Layers().GetNbElemTrier(), 2u);
  Press('afft');
  EXPECT_EQ(List()->GetNumberOfRows(), all);
  EXPECT_EQ(Layers().GetNbElemTrier(), static_cast<std::uint32_t>(all));
}

TEST_F(PageLayersTest, OpeningThePageListsWhatTheFilterFieldLetsThroughWhateverTheFileListed)
{
  Layers().AddECalque("Roof beams");
  Layers().AddECalque("Roof tiles");
  Layers().AddECalque("Stairs");
  const std::uint32_t all = Layers().GetNbElem();
  // As a file saved while a filter listed only the roof layers reads back: the others unlisted.
  for (std::uint32_t id = 1; id <= all; ++id) {
    ElemListe* layer = Layers().GetElement(id);
    char name[64] = {};
    layer->GetName(name);
    // Marks the layer as listed or not without removing it, so GetNbElem stays the same.
    layer->Affichable(std::string(name).starts_with("Roof") ? 1 : 0);
  }
  Layers().Unlock();
  struct Case {
    const char* filter;
    std::uint32_t listed;
  };
  // The first case starts from the two layers marked above and must list every layer again.
  // "tiles" matches inside "Roof tiles", so a name need not begin with the filter. The last case
  // goes from one listed layer back to the full list.
  for (const Case& c : {Case{"", all}, Case{"roof", 2}, Case{"tiles", 1}, Case{"", all}}) {
    doc->GetPreferences()->fRecherche = EVStr(c.filter);
    Command(32114);
    EXPECT_EQ(Layers().GetNbElemTrier(), c.listed) << '"' << c.filter << '"';
    EXPECT_EQ(List()->GetNumberOfRows(), static_cast<std::int32_t>(c.listed)) << '"' << c.filter << '"';
  }
}

TEST_F(PageLayersTest, EveryPictureButtonShowsAPictureAndSaysWhatItDoes)
{
  Command(32114);
  platform::TView* page = Page(kPrefWindow2);
  ASSERT_NE(page, nullptr);
  std::vector<TPictButton*> buttons;
  for (const auto& view : page->GetSubViews())
    if (auto* button = dynamic_cast<TPictButton*>(view.get()))
      buttons.push_back(button);
  // The number has to be changed whenever a picture button is added to the page or removed from
  // it.
  ASSERT_EQ(buttons.size(), 18u);
  std::vector<std::string> texts;
  for (TPictButton* button : buttons) {
    const std::int16_t picture = button->GetPictureRsrcID();
    EXPECT_TRUE(platform::GetResource(platform::FourCC("PICT"), picture).has_value()) << picture;
    const std::string help = button->GetHelpText();
    // A help text of "?" counts as none.
    EXPECT_FALSE(help.empty() || help == "?") << "button with picture " << picture;
    texts.push_back(help);
  }
  // Sorting brings equal texts together, so comparing neighbours is enough to find a duplicate.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << "no two buttons say the same";
}

}  // namespace
}  // namespace kuvtest
