// Edit-all and the element dialogs reached as a user reaches them in the program: the edit-all menu
// command over a selection, and a double click of the selection tool on a selected element.
#include "SegmentsFixture.h"
#include "UiFixture.h"
#include "tools_gui/GuiDriver.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "platform/framework/FileDialogs.h"
#include "drawing/TDessin.h"
#include "platform/framework/Input.h"
#include "widgets/BPopItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Sends menu commands and pointer clicks to the application and checks what they did to a few
// segments or to the text styles. Dialog scripts and file answers are queued before the command
// that opens the dialog. The fixture remembers the ids of the segments it added, in order, and its
// helpers read references and colours back in that order, so expected lists line up with the
// segments from the lowest y upwards. The number of dialogs run shows whether a command opened one
// at all.
constexpr platform::CommandNumber kEditAll = 319;
constexpr platform::CommandNumber kSelectTool = 316;

class EditAllWiringTest : public kuvtest::UiTest {
protected:
  // Three segments along x at y = y0, y0 + 1000, y0 + 2000, reference 4 and colour 5; the first
  // `selected` of them selected.
  void AddSegments(int selected, double y0 = 0)
  {
    // The view is scaled to cover 20000 on either side of the origin, so even the highest
    // segments, at 8000 + 2000 = 10000, lie within it.
    XPoint2 low(-20000, -20000);
    XPoint2 high(20000, 20000);
    doc->GetDrawingView()->GetDessin()->SetScale(&low, &high, 1);
    for (int i = 0; i < 3; ++i) {
      const double y = y0 + 1000.0 * i;
      ids.push_back(kuvtest::AddSegment(Base(), XPoint3(-1000, y, 0), XPoint3(1000, y, 0), 4));
      ElemBase* e = Base().GetElem(ids.back());
      e->SetCouleur(5);
      // The flag is set directly, without a click, so the selection does not depend on the tool
      // under test.
      if (i < selected)
        e->FlagON(elemflag::kPickableSelected);
      Base().Unlock();
    }
  }

  BaseDD& Base() { return *doc->GetBase(); }

  std::vector<std::int32_t> References() { return kuvtest::ReferencesOf(Base(), ids); }

  // The values are copied out while the elements are in use, and the base is unlocked once after
  // the loop.
  std::vector<std::uint32_t> Colours()
  {
    std::vector<std::uint32_t> colours;
    for (std::uint32_t id : ids)
      colours.push_back(Base().GetElem(id)->GetCouleur(1));
    Base().Unlock();
    return colours;
  }

  // Two clicks at (x, y) with the selection tool, the second counted as a double click.
  void DoubleClickAt(double x, double y)
  {
    // The command makes the selection tool active first; without an active tool the clicks would
    // have nothing to receive them.
    kuvtest::SendMenu(application, doc, kSelectTool);
    ASSERT_NE(doc->FonctionActive(), nullptr);
    kuvtest::PointerAt(doc, x, y, false);
    // A click elsewhere first, so that the count starts again.
    platform::TMouseEvent elsewhere;
    // These positions feed the click counter and nothing else; the place clicked in the drawing is
    // the one given to PointerAt. Two events with the same place and time then make a double
    // click.
    elsewhere.where = {300, 300};
    elsewhere.when = 100;
    application.CountClicks(elsewhere);
    platform::TMouseEvent event;
    event.where = {10, 10};
    event.when = 100;
    application.CountClicks(event);
    application.CountClicks(event);
    ASSERT_TRUE(application.DoubleClick());
    kuvtest::PointerAt(doc, x, y, true);
  }

  // The helpers read only the segments listed here; clearing the list does not take the segments
  // out of the document.
  std::vector<std::uint32_t> ids;
};

TEST_F(EditAllWiringTest, EditAllCommandEditsTheSelectionWithTheFirstElementsOwnValues)
{
  AddSegments(2);
  // Starts at 0, a colour no segment has, so that 5 proves the field was read.
  std::uint32_t shownColour = 0;
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) {
        ASSERT_NE(w.FindSubView('celm'), nullptr) << "the edit-all dialog";
        auto* colour = dynamic_cast<BPopItem*>(w.FindSubView('coul'));
        ASSERT_NE(colour, nullptr);
        shownColour = ReadFieldUnsigned(colour->GetValue());
      })
      .Type('refe', u"-7")
      .Check('bcou', true)
      .Press('okok');
  kuvtest::SendMenu(application, doc, kEditAll);
  EXPECT_EQ(runner.CountDialogsRun(), 1u);
  EXPECT_EQ(shownColour, 5u) << "the element's colour, not the selection's";
  // The two selected segments take the typed reference, and the third keeps its 4.
  EXPECT_EQ(References(), (std::vector<std::int32_t>{-7, -7, 4}));
  EXPECT_EQ(Colours(), (std::vector<std::uint32_t>{5, 5, 5})) << "ticked but unchanged";
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(EditAllWiringTest, EditAllCommandCancelledOrWithoutSelectionChangesNothing)
{
  AddSegments(2);
  runner.ExpectDialog().Type('refe', u"-7").Press('cncl');
  kuvtest::SendMenu(application, doc, kEditAll);
  EXPECT_EQ(References(), (std::vector<std::int32_t>{4, 4, 4}));
  // With the selection gone, no further script is queued: the command must open nothing, and the
  // count of dialogs stays at 1 from the cancelled run.
  Base().DeselectAll(doc, 1);
  Base().Unlock();
  kuvtest::SendMenu(application, doc, kEditAll);
  EXPECT_EQ(runner.CountDialogsRun(), 1u) << "no dialog without a selection";
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(EditAllWiringTest, DoubleClickOnASelectedElementOpensItsOwnDialogOrEditAll)
{
  struct Case {
    const char* name;
    int selected;
    double y;
    bool editAll;
    std::vector<std::int32_t> expected;
  };
  // The second case lies at y = 8000 because the first case's segments, at 0 to 2000, are still in
  // the document; the click must meet a new one.
  const Case cases[] = {
      {"one selected: its own dialog", 1, 0, false, {-9, 4, 4}},
      {"two selected: edit-all", 2, 8000, true, {-9, -9, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the selection left by the previous case, which would otherwise be edited along with
    // the two new segments.
    Base().DeselectAll(doc, 1);
    Base().Unlock();
    ids.clear();
    AddSegments(c.selected, c.y);
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) { EXPECT_EQ(w.FindSubView('celm') != nullptr, c.editAll); })
        .Type('refe', u"-9")
        .Press('okok');
    // x = 0 is the middle of the lowest segment, which is selected in both cases.
    DoubleClickAt(0, c.y);
    EXPECT_EQ(References(), c.expected);
  }
  EXPECT_EQ(runner.CountDialogsRun(), 2u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The text-style commands write the document's styles to the file chosen in the save dialog and
// read a chosen file back over them; a cancelled dialog writes nothing.
TEST_F(EditAllWiringTest, TextStyleCommandsWriteAndReadTheExchangeFileTheUserChose)
{
  platform::SetFileDialogs(&fileDialogs);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuv-text-styles-test";
  // Clears what an interrupted run may have left, since the check after the cancelled dialog needs
  // an empty folder. Removing a folder that does not exist is no error.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "styles.txt";
  auto* styles = dynamic_cast<STxtListe*>(Base().GetListeStyleTxt());
  ASSERT_NE(styles, nullptr);
  // Fetches the style anew on each call and copies the height before unlocking, so it can be used
  // again after the file has been read.
  auto height = [&] {
    const double h = styles->GetStyle(1)->GetHauteurTexte();
    styles->Unlock();
    return h;
  };
  const double before = height();

  // No path stands for a cancelled dialog. The request is still recorded, which is why the
  // confirmed one is entry 1 of two.
  fileDialogs.AnswerPutFile(std::nullopt);
  kuvtest::SendMenu(application, doc, 1498);
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "cancelled: nothing written";
  fileDialogs.AnswerPutFile(file);
  kuvtest::SendMenu(application, doc, 1498);
  ASSERT_EQ(fileDialogs.GetAsked().size(), 2u);
  EXPECT_EQ(fileDialogs.GetAsked()[1].prompt, "Save the text styles as:");
  EXPECT_EQ(fileDialogs.GetAsked()[1].defaultName, "Text styles.txt");
  // Opened as binary so that line ends are compared as they were written.
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("STYLE[]: 1\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nFIN\n"));

  // Moves the height by 1000 first; without this the last check would pass even if the file were
  // not read.
  styles->GetStyle(1)->SetHauteurTexte(before + 1000);
  styles->Unlock();
  fileDialogs.AnswerChooseFiles({file});
  kuvtest::SendMenu(application, doc, 1497);
  EXPECT_DOUBLE_EQ(height(), before) << "the file's style is read over the changed one";
  // The setter is global, so the scripted file dialogs are taken out again for whatever runs next.
  platform::SetFileDialogs(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
