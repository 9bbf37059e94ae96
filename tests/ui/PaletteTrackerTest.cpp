// The tool palette's group buttons in a real document: a tool picked from the pop-up copy of a family
// palette becomes the active tool and the group button shows it; a drag stays a pick within 10 pixels
// of the copy and tears the palette off beyond; a double click opens the family palette expanded; the
// selection button of a plan's and a layout's palette picks the selection tool.
#include "PaletteFixture.h"
#include "SegmentsFixture.h"

#include "platform/framework/Application.h"
#include "platform/framework/Input.h"
#include "foundation/Messages.h"
#include "shell/Fonction.h"
#include "shell/TKuVWin.h"
#include "widgets/PictButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kuvtest {
namespace {

using namespace platform;

constexpr CommandNumber kNewLayoutCommand = 11;

class PaletteTrackerTest : public PaletteFixture {
protected:
  void SetUp() override
  {
    PaletteFixture::SetUp();
    ASSERT_NE(doc, nullptr);
    tools = doc->GetPal(1001);
    ASSERT_NE(tools, nullptr) << "a new document opens its tool palette";
    walls = dynamic_cast<TPictButton*>(tools->FindSubView('wall'));
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->GetPaletteNumber(), 1003);
  }
  void TearDown() override
  {
    input::Reset();
    PaletteFixture::TearDown();
  }

  void Press(TPictButton* button)
  {
    input::SetMouseButton(true);
    TMouseEvent e;
    e.kind = MouseEventKind::Down;
    e.where = button->LocalToGlobal(VPoint{5, 5});
    e.when = ticks += 100;
    button->GetWindow()->HandleMouseEvent(e);
  }
  void MoveTo(VPoint global, MouseEventKind kind = MouseEventKind::Dragged)
  {
    TMouseEvent e;
    e.kind = kind;
    e.where = global;
    application.TrackMouseEvent(e);
  }
  void ReleaseAt(VPoint global)
  {
    input::SetMouseButton(false);
    MoveTo(global, MouseEventKind::Up);
  }
  // The pop-up copy shown while a group button is held.
  PalKuV* PopupCopy()
  {
    for (const auto& w : doc->GetWindows())
      if (w->IsBorderless())
        return dynamic_cast<PalKuV*>(w.get());
    return nullptr;
  }
  TPictButton* ButtonOf(TView* in, std::int32_t picture)
  {
    TPictButton* found = nullptr;
    std::function<void(TView&)> walk = [&](TView& v) {
      if (auto* b = dynamic_cast<TPictButton*>(&v); b != nullptr && b->GetNormalPicture() == picture)
        found = b;
      for (const auto& sub : v.GetSubViews())
        walk(*sub);
    };
    walk(*in);
    return found;
  }
  std::uint32_t ActiveTool() { return doc->FonctionActive() != nullptr ? doc->FonctionActive()->GetCommand() : 0; }

  PalKuV* tools = nullptr;
  TPictButton* walls = nullptr;
  std::uint32_t ticks = 1000;
};

TEST_F(PaletteTrackerTest, ToolPickedFromThePopupCopyBecomesActiveAndShowsOnTheGroupButton)
{
  Press(walls);
  PalKuV* copy = PopupCopy();
  ASSERT_NE(copy, nullptr) << "the walls palette is offered under the button";
  TPictButton* centred = ButtonOf(copy, 1005);
  ASSERT_NE(centred, nullptr);
  const VPoint over = centred->LocalToGlobal(VPoint{16, 16});
  MoveTo(over + VPoint{1, 1});
  MoveTo(over);
  ReleaseAt(over);
  application.ProcessPostedCommands();
  EXPECT_EQ(ActiveTool(), 1005u);
  EXPECT_EQ(walls->GetPictureRsrcID(), 1005);
  EXPECT_EQ(PopupCopy(), nullptr);
  EXPECT_EQ(doc->GetPal(1003), nullptr) << "a pick tears nothing off";
}

TEST_F(PaletteTrackerTest, DragBelowThePopupCopyPicksNothingWithinTenPixelsAndTearsOffBeyond)
{
  struct Case {
    std::int32_t below;
    bool tornOff;
  };
  for (Case c : {Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.below);
    const std::uint32_t toolBefore = ActiveTool();
    Press(walls);
    PalKuV* copy = PopupCopy();
    ASSERT_NE(copy, nullptr);
    // The copy's last row of pixels, then that many pixels below it.
    const VPoint lastRow = copy->LocalToGlobal(VPoint{copy->GetSize().v - 1, copy->GetSize().h / 2});
    const VPoint at = lastRow + VPoint{c.below, 0};
    MoveTo(at + VPoint{0, 1});
    MoveTo(at);
    ReleaseAt(at);
    application.ProcessPostedCommands();
    EXPECT_EQ(ActiveTool(), toolBefore) << "no tool is picked";
    PalKuV* torn = doc->GetPal(1003);
    EXPECT_EQ(torn != nullptr, c.tornOff);
    if (torn != nullptr) {
      EXPECT_TRUE(torn->IsShown());
      EXPECT_EQ(torn->GetTitle(), GetKuvMessage(355));
      DiscardPalette(torn);
      application.ProcessPostedCommands();
    }
  }
}

TEST_F(PaletteTrackerTest, DoubleClickOnAGroupButtonOpensItsPaletteExpanded)
{
  TMouseEvent e;
  e.kind = MouseEventKind::Down;
  e.clickCount = 2;
  walls->DoMouseCommand({5, 5}, e);
  application.ProcessPostedCommands();
  PalKuV* palette = doc->GetPal(1003);
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->IsShown());
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  EXPECT_EQ(palette->GetTitle(), GetKuvMessage(355));
}

// A click on the selection button picks the selection tool in a plan and in a layout, and leaves the
// clipboard where it is: a button that carried the paste command would put a copy on the sheet.
TEST_F(PaletteTrackerTest, SelectionButtonPicksTheSelectionToolAndPastesNothing)
{
  ASSERT_NE(AddSegment(*doc->GetBase(), {0, 0, 0}, {100000, 0, 0}), 0u);
  application.RunProtected([&] {
    doc->DoMenuCommand(110);
    doc->DoMenuCommand(104);
  });
  application.OpenNew(kNewLayoutCommand);
  application.ProcessPostedCommands();
  auto* layout = dynamic_cast<TKuvDoc*>(application.GetDocuments().back().get());
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->IsLayout());
  struct Case {
    TKuvDoc* document;
    std::uint32_t palette;
  };
  for (Case c : {Case{layout, 1017}, Case{doc, 1001}}) {
    SCOPED_TRACE(c.palette);
    c.document->GetMainWindow()->Select();
    application.ProcessPostedCommands();
    PalKuV* palette = c.document->GetPal(c.palette);
    ASSERT_NE(palette, nullptr);
    auto* select = dynamic_cast<TPictButton*>(palette->FindSubView('sele'));
    ASSERT_NE(select, nullptr);
    const std::uint32_t elements = c.document->GetBase()->GetNbElem();
    Press(select);
    const VPoint at = select->LocalToGlobal(VPoint{5, 5});
    MoveTo(at + VPoint{0, 1});
    MoveTo(at);
    ReleaseAt(at);
    application.ProcessPostedCommands();
    Fonction* tool = c.document->FonctionActive();
    EXPECT_EQ(tool != nullptr ? tool->GetCommand() : 0u, 9997u);
    EXPECT_EQ(c.document->GetBase()->GetNbElem(), elements) << "nothing is pasted";
    EXPECT_EQ(select->GetPictureRsrcID(), 9997) << "the button shows the selection tool";
  }
}

}  // namespace
}  // namespace kuvtest
