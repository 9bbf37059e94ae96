// Clicks on picture buttons: commands on release, the pop-up copy of a group button's palette, the
// tear-off, double-clicks, callbacks, Control-clicks and the diamond's repeat.
#include "WidgetFixture.h"

#include "platform/framework/Application.h"
#include "platform/framework/WindowSystem.h"
#include "widgets/PictButtonTracker.h"

#include <optional>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

using namespace platform;

// The callback gets nothing but the control, so what it saw has to be left in globals. They
// outlive a test, so a test that counts calls must zero the count itself.
int gCallbacks = 0;
void* gCallbackControl = nullptr;
void CountCallback(void* control)
{
  ++gCallbacks;
  gCallbackControl = control;
}

// A gesture is played as Press, then MoveTo, then ReleaseAt. The press enters through the button's
// window, as a real click would, while moves and the release go to the application, which passes
// them to whatever is tracking. Commands show up in host.posted; tests that also expect windows to
// open or close run ProcessPostedCommands before looking.
class PictButtonTrackerTest : public WidgetTest {
protected:
  // A fatal failure here keeps GoogleTest from running the test body, so the tests use both
  // windows without checking them again.
  void SetUp() override
  {
    WidgetTest::SetUp();
    documentWindow = OpenDocumentWindow();
    toolPalette = OpenPalette(1001, {300, 500});
    ASSERT_NE(documentWindow, nullptr);
    ASSERT_NE(toolPalette, nullptr);
  }

  TPictButton* Button(TView* in, IdentifierType id) { return Find<TPictButton>(in, id); }

  // The point is in the button's own coordinates, vertical first, and must lie inside the button
  // for the press to reach it through the window.
  void Press(TPictButton* button, VPoint local = {5, 5})
  {
    input::SetMouseButton(true);
    TMouseEvent e;
    e.kind = MouseEventKind::Down;
    e.where = button->LocalToGlobal(local);
    // Time moves on 100 ticks with each press, the first one being at 1100, so loops that press
    // the same button again send presses that lie apart in time.
    e.when = fTicks += 100;
    e.modifiers = modifiers;
    button->GetWindow()->HandleMouseEvent(e);
  }

  // Calls the button directly with a click count of 2, without the window and without a first
  // single press, so what a test sees comes from the double-click alone.
  void DoubleClick(TPictButton* button)
  {
    TMouseEvent e;
    e.kind = MouseEventKind::Down;
    e.clickCount = 2;
    button->DoMouseCommand({5, 5}, e);
  }

  // Takes global coordinates and skips the window: once a press has started tracking, the pointer
  // may be far outside the window that was pressed.
  void MoveTo(VPoint global, MouseEventKind kind = MouseEventKind::Dragged)
  {
    TMouseEvent e;
    e.kind = kind;
    e.where = global;
    e.modifiers = modifiers;
    application->TrackMouseEvent(e);
  }

  void ReleaseAt(VPoint global) { MoveTo(global, MouseEventKind::Up); }

  // Halves the size in the view's own coordinates and converts afterwards, so the result holds for
  // a view at any depth in a window.
  VPoint Centre(TView* view) { return view->LocalToGlobal(VPoint{view->GetSize().v / 2, view->GetSize().h / 2}); }

  // The pop-up copy shown while a group button is held.
  PalKuV* PopupCopy()
  {
    // The missing border is what tells the copy from ordinary palettes, so any other borderless
    // window in the document would be found here too.
    for (const auto& w : document->GetWindows())
      if (w->IsBorderless())
        return dynamic_cast<PalKuV*>(w.get());
    return nullptr;
  }

  // Returns every match rather than the first, so that a test can prove that exactly one palette,
  // or none, is left.
  std::vector<PalKuV*> Palettes(std::uint32_t number)
  {
    std::vector<PalKuV*> found;
    for (const auto& w : document->GetWindows())
      if (auto* p = dynamic_cast<PalKuV*>(w.get()); p != nullptr && p->GetIdentifier() == number)
        found.push_back(p);
    return found;
  }

  TWindow* documentWindow = nullptr;
  PalKuV* toolPalette = nullptr;
  // Sent with presses, moves and releases, so it has to be set before Press; DoubleClick ignores
  // it.
  std::uint16_t modifiers = 0;

private:
  std::uint32_t fTicks = 1000;
};

TEST_F(PictButtonTrackerTest, ReleaseInside_PostsTheCommandAndGivesTheDrawingTheKeyboard)
{
  TPictButton* button = Button(documentWindow, 'b255');
  Press(button);
  ReleaseAt(Centre(button));
  EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{1000});
  EXPECT_EQ(host.posted.front().first, document);
  EXPECT_TRUE(host.drawingView->IsTarget());
  EXPECT_EQ(host.mouseMoves, 1);
  // The first coordinate is the vertical one: 100 + 200 is the bottom of the window and 20 the
  // height of the button, giving 320.
  EXPECT_EQ(host.lastPaletteLocation, (VPoint{100 + 200 + 20, 101})) << "a button's height below the window";
  EXPECT_FALSE(application->IsTracking());
}

TEST_F(PictButtonTrackerTest, ReleaseOutside_SendsNothingAndRestoresThePressedLook)
{
  // Both looks are tried because a tracker that simply cleared the button would pass with false
  // and fail with true.
  for (bool pressed : {false, true}) {
    TPictButton* button = Button(toolPalette, 'b100');
    button->SetEnfonce(pressed);
    // The counter adds up over the rounds, so it is zeroed to let each round expect exactly 1.
    host.activeToolShows = 0;
    Press(button);
    MoveTo(button->LocalToGlobal(VPoint{60, 60}));
    ReleaseAt(button->LocalToGlobal(VPoint{60, 60}));
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(button->IsEnfonce(), pressed);
    EXPECT_EQ(button->IsHilited(), pressed);
    EXPECT_EQ(host.activeToolShows, 1) << "the buttons show the active tool again";
  }
}

TEST_F(PictButtonTrackerTest, WithoutDrawingView_ReleaseSendsNothing)
{
  // The gesture is the one that posts 1000 in the first test; the missing drawing view is the only
  // difference.
  host.drawingView = nullptr;
  TPictButton* button = Button(documentWindow, 'b255');
  Press(button);
  ReleaseAt(Centre(button));
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(PictButtonTrackerTest, GroupButton_SendsTheCommandPickedFromThePopupCopy)
{
  TPictButton* group = Button(toolPalette, 'b103');
  Press(group);
  PalKuV* popup = PopupCopy();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Button(popup, 'b110')->LocalToGlobal(VPoint{}), group->LocalToGlobal(VPoint{}))
      << "under the pointer, its button of the command the group shows over the group button";
  EXPECT_FALSE(popup->IsOpen()) << "shown at the first move";
  TPictButton* pick = Button(popup, 'b112');
  MoveTo(Centre(pick));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(pick->IsHilited());
  EXPECT_FALSE(Button(popup, 'b110')->IsHilited());
  // The centre is worked out before the release takes the copy away; pick and popup must not be
  // used after this line.
  ReleaseAt(Centre(pick));
  // The picture and the closed windows are checked only after the queued work has run.
  application->ProcessPostedCommands();
  EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{1122});
  EXPECT_EQ(group->GetPictureRsrcID(), 1122) << "the group button shows the picked command";
  EXPECT_TRUE(Palettes(1003).empty()) << "pop-up copy and unused real palette are gone";
}

TEST_F(PictButtonTrackerTest, GroupButton_HeldAndReleasedWithoutMovingKeepsTheCommandItShows)
{
  // The group's first command, one picked from it before, and one its palette does not hold: a press
  // held while the tracker's steps open the copy, then released where it was pressed, sends what the
  // button showed.
  for (const auto& [shown, item] : {std::pair{1100, 'b110'}, std::pair{1122, 'b112'}, std::pair{1999, 0}}) {
    SCOPED_TRACE(shown);
    TPictButton* group = Button(toolPalette, 'b103');
    // The round before leaves its own picture on the button, so the shown command is set anew each
    // time.
    group->SetPictureRsrcID(static_cast<std::int16_t>(shown), false);
    host.posted.clear();
    Press(group);
    PalKuV* popup = PopupCopy();
    ASSERT_NE(popup, nullptr);
    TPictButton* over = item != 0 ? Button(popup, static_cast<IdentifierType>(item)) : nullptr;
    if (over != nullptr) {
      EXPECT_EQ(over->LocalToGlobal(VPoint{}), group->LocalToGlobal(VPoint{}));
    } else {
      EXPECT_EQ(popup->GetLocation(), group->LocalToGlobal(VPoint{group->GetSize().v, 0})) << "below the button";
    }
    const VPoint pressed = group->LocalToGlobal(VPoint{5, 5});
    // The same point twice stands for a pointer held still: the copy is open by then, and staying
    // put must not change the choice.
    MoveTo(pressed);
    MoveTo(pressed);
    EXPECT_TRUE(popup->IsOpen());
    if (over != nullptr) {
      EXPECT_TRUE(over->IsHilited()) << "the shown command is the one under the pointer";
    }
    ReleaseAt(pressed);
    application->ProcessPostedCommands();
    EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{static_cast<CommandNumber>(shown)});
    EXPECT_EQ(group->GetPictureRsrcID(), shown);
  }
}

TEST_F(PictButtonTrackerTest, PickedCommand_SomeLeaveThePictureAndOneSendsNothing)
{
  // takesPicture tells whether the group button ends up showing the picked command, sent whether
  // that command is posted. The two are independent: 9994 is posted but leaves the picture at
  // 1100, and 9999 does neither.
  struct Case {
    std::int16_t command;
    bool takesPicture;
    bool sent;
  };
  for (const Case& c : {Case{1300, true, true}, Case{9994, false, true}, Case{9995, false, true},
                        Case{32150, false, true}, Case{9999, false, false}}) {
    TPictButton* group = Button(toolPalette, 'b103');
    // Without this, the picture 1300 taken in the first round would still be there in the second,
    // where 1100 is expected.
    group->SetPictureRsrcID(1100, false);
    host.posted.clear();
    Press(group);
    ASSERT_NE(PopupCopy(), nullptr);
    TPictButton* pick = Button(PopupCopy(), 'b110');
    // Relabels a button of the copy, so that commands the palette has no button for can be picked.
    // It has to follow Press, which makes the copy.
    pick->SetPictureRsrcID(c.command, false);
    MoveTo(Centre(pick));
    ReleaseAt(Centre(pick));
    application->ProcessPostedCommands();
    EXPECT_EQ(group->GetPictureRsrcID(), c.takesPicture ? c.command : 1100) << c.command;
    EXPECT_EQ(host.PostedCommands(), c.sent ? std::vector<CommandNumber>{c.command} : std::vector<CommandNumber>{})
        << c.command;
  }
}

TEST_F(PictButtonTrackerTest, DraggingFarFromThePopupCopy_TearsOffTheRealPalette)
{
  PalKuV* before = OpenPalette(1003, {50, 50});
  ASSERT_NE(before, nullptr);
  TPictButton* group = Button(toolPalette, 'b103');
  // The pressed look is set beforehand so that the check at the end can tell a kept look from one
  // that was reset.
  group->SetEnfonce(true);
  Press(group);
  // The pointer travels in several steps well away from the copy, and the release comes at the
  // last of them, so the drop point is 620, 920.
  MoveTo({600, 900});
  MoveTo({610, 910});
  MoveTo({620, 920});
  ReleaseAt({620, 920});
  application->ProcessPostedCommands();
  EXPECT_TRUE(host.posted.empty());
  std::vector<PalKuV*> palettes = Palettes(1003);
  ASSERT_EQ(palettes.size(), 1u) << "the torn-off copy replaces the palette that was open";
  PalKuV* torn = palettes.front();
  // The old palette has been replaced, so before serves only as an address to compare and is not
  // looked into.
  EXPECT_NE(torn, before);
  EXPECT_TRUE(torn->IsOpen());
  EXPECT_TRUE(torn->IsShown());
  // Centred on the pointer: the pointer less half the 26 x 50 palette.
  EXPECT_EQ(torn->GetLocation(), (VPoint{620 - 13, 920 - 25}));
  EXPECT_EQ(torn->GetTitle(), "Palette 1003") << "built";
  EXPECT_TRUE(group->IsEnfonce()) << "the group button keeps its look";
  EXPECT_EQ(PopupCopy(), nullptr);
}

TEST_F(PictButtonTrackerTest, ComingBackToThePopupCopy_PicksInsteadOfTearingOff)
{
  PalKuV* before = OpenPalette(1003, {50, 50});
  ASSERT_NE(before, nullptr);
  TPictButton* group = Button(toolPalette, 'b103');
  Press(group);
  PalKuV* popup = PopupCopy();
  ASSERT_NE(popup, nullptr);
  // These are the moves that lead to a tear-off in the test before; only the way back over the
  // copy makes the difference.
  MoveTo({600, 900});
  MoveTo({610, 910});
  // Arrives one pixel off the centre, so that the next step is still a movement inside the button.
  MoveTo(Centre(Button(popup, 'b110')) + VPoint{1, 1});
  MoveTo(Centre(Button(popup, 'b110')));
  ReleaseAt(Centre(Button(popup, 'b110')));
  application->ProcessPostedCommands();
  EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{1100});
  // Comparing pointers shows that the palette open from the start survived, not merely that one
  // with its number exists.
  EXPECT_EQ(Palettes(1003), std::vector<PalKuV*>{before});
}

TEST(PopupCopyLocation, LiesOnTheDesktopAndLeavesTheButtonItsCommandWhereTheShownCommandCannotCoverIt)
{
  // A 32-pixel button; a copy of 40 x 328 whose shown command's button is 228 pixels along it.
  const VRect desktop{0, 0, 1000, 1600};
  const VPoint copy{40, 328};
  struct Case {
    const char* what;
    VRect button;
    // Where the shown command's button lies inside the copy; empty when the copy has no such
    // button.
    std::optional<VPoint> shownAt;
    VPoint expected;
  };
  // The first choice is the button's corner less shownAt: 100 - 4 and 600 - 228 give 96, 372. At
  // the left edge 132 - 228 is negative, so the copy goes below, at the button's bottom 92. At the
  // right edge it also goes below and is pulled left to 1600 - 328 = 1272. At the bottom edge, 992
  // + 40 would pass 1000, so it goes above, at 960 - 40 = 920.
  for (const Case& c : {
           Case{"room for the shown command over the button", {100, 600, 132, 632}, VPoint{4, 228}, {96, 372}},
           Case{"the left edge: below the button", {60, 132, 92, 164}, VPoint{4, 228}, {92, 132}},
           Case{"the right edge", {60, 1560, 92, 1592}, VPoint{4, 4}, {92, 1272}},
           Case{"the bottom edge: above the button", {960, 100, 992, 132}, VPoint{4, 228}, {920, 100}},
           Case{"the bottom right corner", {960, 1560, 992, 1592}, VPoint{4, 4}, {920, 1272}},
           Case{"a command the copy does not hold", {100, 600, 132, 632}, std::nullopt, {132, 600}},
       }) {
    SCOPED_TRACE(c.what);
    const VPoint at = TPictButtonTracker::PopupCopyLocation(c.button, c.shownAt, copy, desktop);
    EXPECT_EQ(at, c.expected);
    const VRect frame = VRect::FromLocationSize(at, copy);
    EXPECT_EQ(frame.Intersection(desktop), frame) << "wholly on the desktop";
    // Only the first choice may cover the button. Without a shown command the offset counts as
    // zero, which would be the button's own corner, so the check runs for that case as well.
    if (at != c.button.TopLeft() - c.shownAt.value_or(VPoint{})) {
      EXPECT_FALSE(frame.Intersects(c.button)) << "the pressed button stays uncovered";
    }
  }
}

TEST_F(PictButtonTrackerTest, NearTheScreensEdge_TheCopyAndTheTornOffPaletteLieOnTheDesktop)
{
  const VRect desktop = GetDesktopBounds();
  // The intersection equals the frame only if no part of the frame sticks out.
  const auto onDesktop = [&](const TWindow* window) {
    const VRect frame = window->GetFrame();
    return frame.Intersection(desktop) == frame;
  };
  // Only 60 pixels are left to the right edge, too few for the copy in its usual place over the
  // button.
  PalKuV* edgePalette = OpenPalette(1001, {300, desktop.right - 60});
  ASSERT_NE(edgePalette, nullptr);
  TPictButton* group = Button(edgePalette, 'b103');
  group->SetPictureRsrcID(1100, false);
  Press(group);
  PalKuV* popup = PopupCopy();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(onDesktop(popup)) << "the shown command over the button would reach past the right edge";
  const VPoint pressed = group->LocalToGlobal(VPoint{5, 5});
  MoveTo(pressed);
  MoveTo(pressed);
  ReleaseAt(pressed);
  application->ProcessPostedCommands();
  EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{1100}) << "released where pressed: the command it shows";

  Press(group);
  // Two pixels inside the corner, so a palette centred on the pointer cannot fit. With 26 x 50 and
  // the release one pixel further in, it would pass the bottom by 10 and the right edge by 22; it
  // is moved back by just that much, hence the equal corners below.
  const VPoint corner{desktop.bottom - 2, desktop.right - 2};
  MoveTo({600, 600});
  MoveTo({610, 610});
  MoveTo(corner);
  MoveTo(corner - VPoint{1, 1});
  ReleaseAt(corner - VPoint{1, 1});
  application->ProcessPostedCommands();
  std::vector<PalKuV*> torn = Palettes(1003);
  ASSERT_EQ(torn.size(), 1u);
  EXPECT_TRUE(torn.front()->IsOpen());
  EXPECT_TRUE(onDesktop(torn.front())) << "dropped in the screen's corner, torn off against its edges";
  EXPECT_EQ(torn.front()->GetFrame().BotRight(), desktop.BotRight());
}

TEST_F(PictButtonTrackerTest, DoubleClickOnTheDocumentWindow_SendsTheCommandAndItsFollowUp)
{
  struct Case {
    IdentifierType id;
    std::vector<CommandNumber> posted;
  };
  // The order of the posted commands counts. 'b255' is the contrast: a single click on it posts
  // 1000, a double-click nothing.
  const Case cases[] = {{'b251', {31025, 32102}}, {'b254', {31026, 32102}}, {'b252', {31027, 32101}},
                        {'b253', {31039, 31040}}, {'b255', {}}};
  for (const Case& c : cases) {
    host.posted.clear();
    DoubleClick(Button(documentWindow, c.id));
    EXPECT_EQ(host.PostedCommands(), c.posted) << c.posted.size();
    EXPECT_EQ(application->CountPostedCommands(), 0u) << "no tracker, no palette";
  }
}

TEST_F(PictButtonTrackerTest, DoubleClickOnAToolPalette_OpensTheToolsPaletteExpanded)
{
  // 'b103' is the group button whose palette is 1003, so that is the palette to look for.
  DoubleClick(Button(toolPalette, 'b103'));
  application->ProcessPostedCommands();
  PalKuV* opened = FindPalette(document, 1003);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsOpen());
  EXPECT_EQ(opened->GetSize(), opened->GetMaximumSize());
  // It has no place of its own: the host puts it at a free place.
  EXPECT_FALSE(host.placedFreely.empty());
  EXPECT_EQ(host.placedFreely.back(), opened);
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(PictButtonTrackerTest, DoubleClickOnAnotherPalette_CollapsesOrExpandsIt)
{
  // openPaletteFlag is the value given to the host's flag 'dbcp', and swaps tells whether the size
  // changes. Window 1015 appears with both values because the flag alone decides there.
  struct Case {
    IdentifierType window;
    bool openPaletteFlag;
    bool swaps;
  };
  for (const Case& c : {Case{1003, false, true}, Case{1015, false, true}, Case{1015, true, false},
                        Case{'PRF1', false, false}, Case{'PRFA', false, false}}) {
    host.flags['dbcp'] = c.openPaletteFlag;
    PalKuV* palette = OpenPalette(1003);
    ASSERT_NE(palette, nullptr);
    // The palette is always built as 1003, so that 'b110' exists in it, and renumbered before the
    // click.
    palette->SetIdentifier(c.window);
    DoubleClick(Button(palette, 'b110'));
    application->ProcessPostedCommands();
    EXPECT_EQ(palette->GetSize(), c.swaps ? palette->GetMaximumSize() : palette->GetMinimumSize()) << c.window;
    // The three are the document window, the tool palette and the one under test.
    EXPECT_EQ(document->GetWindows().size(), 3u) << "no palette made: " << c.window;
    // Closed and processed within the round; otherwise the next one would count four windows.
    palette->Close();
    application->ProcessPostedCommands();
  }
}

TEST_F(PictButtonTrackerTest, CallbackButton_FlashesAroundItsCallbackAndSendsNothing)
{
  ASSERT_EQ(IPictButton(toolPalette, 'b100', 1, CountCallback), 0);
  gCallbacks = 0;
  TPictButton* button = Button(toolPalette, 'b100');
  Press(button);
  // No release is sent: the callback has run and the flash is over by the time Press returns, and
  // no tracking has begun.
  EXPECT_EQ(gCallbacks, 1);
  EXPECT_EQ(gCallbackControl, button);
  EXPECT_FALSE(button->IsFlashed());
  EXPECT_FALSE(application->IsTracking());
  application->ProcessPostedCommands();
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(PictButtonTrackerTest, ControlClick_ClosesThePaletteButNotTheDocumentWindow)
{
  modifiers = kControlKey;
  TPictButton* button = Button(toolPalette, 'b100');
  Press(button);
  ReleaseAt(Centre(button));
  TPictButton* inWindow = Button(documentWindow, 'b255');
  Press(inWindow);
  ReleaseAt(Centre(inWindow));
  application->ProcessPostedCommands();
  // Both buttons post 1000, so the closing comes on top of the command and does not replace it.
  EXPECT_EQ(host.PostedCommands(), (std::vector<CommandNumber>{1000, 1000}));
  EXPECT_EQ(FindPalette(document, 1001), nullptr);
  EXPECT_TRUE(documentWindow->IsOpen());
}

TEST_F(PictButtonTrackerTest, HeldDiamond_RepeatsItsArrowCommand)
{
  host.drawingView->BecomeTarget();
  TPictButton* diamond = Button(toolPalette, 'diam');
  Press(diamond, {12, 20});
  // The picture follows the part of the diamond that is held, and goes back to 3000 after the
  // release.
  EXPECT_EQ(diamond->GetPictureRsrcID(), 3002);
  application->TrackTick();
  application->TrackTick();
  ReleaseAt(diamond->LocalToGlobal(VPoint{12, 20}));
  // Commands repeated during the hold reach the document directly, while the one for the release
  // goes through the host; hence two separate lists.
  EXPECT_EQ(document->received, (std::vector<CommandNumber>{3002, 3002})) << "at once, at each step";
  EXPECT_EQ(host.PostedCommands(), std::vector<CommandNumber>{3002}) << "and once on release";
  EXPECT_EQ(diamond->GetPictureRsrcID(), 3000);
}

}  // namespace
}  // namespace kuvtest
