// Edit-all and the element dialogs reached as a user reaches them in the program: the edit-all menu
// command over a selection, and a double click of the selection tool on a selected element.
#include "SegmentsFixture.h"
#include "UiFixture.h"
#include "tools_gui/GuiDriver.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "drawing/TDessin.h"
#include "platform/framework/Input.h"
#include "ui/widgets/BPopItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr platform::CommandNumber kEditAll = 319;
constexpr platform::CommandNumber kSelectTool = 316;

class EditAllWiringTest : public kuvtest::UiTest {
protected:
  // Three segments along x at y = y0, y0 + 1000, y0 + 2000, reference 4 and colour 5; the first
  // `selected` of them selected.
  void AddSegments(int selected, double y0 = 0)
  {
    XPoint2 low(-20000, -20000);
    XPoint2 high(20000, 20000);
    doc->GetDrawingView()->GetDessin()->SetScale(&low, &high, 1);
    for (int i = 0; i < 3; ++i) {
      const double y = y0 + 1000.0 * i;
      ids.push_back(kuvtest::AddSegment(Base(), XPoint3(-1000, y, 0), XPoint3(1000, y, 0), 4));
      ElemBase* e = Base().GetElem(ids.back());
      e->SetCouleur(5);
      if (i < selected)
        e->FlagON(elemflag::kPickableSelected);
      Base().Unlock();
    }
  }

  BaseDD& Base() { return *doc->GetBase(); }

  std::vector<std::int32_t> References() { return kuvtest::ReferencesOf(Base(), ids); }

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
    kuvtest::SendMenu(application, doc, kSelectTool);
    ASSERT_NE(doc->FonctionActive(), nullptr);
    kuvtest::PointerAt(doc, x, y, false);
    // A click elsewhere first, so that the count starts again.
    platform::TMouseEvent elsewhere;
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

  std::vector<std::uint32_t> ids;
};

TEST_F(EditAllWiringTest, EditAllCommandEditsTheSelectionWithTheFirstElementsOwnValues)
{
  AddSegments(2);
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
  const Case cases[] = {
      {"one selected: its own dialog", 1, 0, false, {-9, 4, 4}},
      {"two selected: edit-all", 2, 8000, true, {-9, -9, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Base().DeselectAll(doc, 1);
    Base().Unlock();
    ids.clear();
    AddSegments(c.selected, c.y);
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) { EXPECT_EQ(w.FindSubView('celm') != nullptr, c.editAll); })
        .Type('refe', u"-9")
        .Press('okok');
    DoubleClickAt(0, c.y);
    EXPECT_EQ(References(), c.expected);
  }
  EXPECT_EQ(runner.CountDialogsRun(), 2u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
