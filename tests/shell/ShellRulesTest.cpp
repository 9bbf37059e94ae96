// The shell's fixed rules: command keys, menu enabling, window titles, document kinds, save-a-copy
// types, redraw levels, scroll bars, wheel zoom, the status line and the palettes restored.
#include "ShellFixture.h"

#include "drawing/DisplayLists.h"
#include "drawing/TDessin.h"
#include "database/ViewParams.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ViewServer.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"
#include "shell/ApplicationPages.h"
#include "shell/TKuVScrollBar.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <filesystem>
#include <fstream>

namespace kuvtest {
namespace {

using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;

class ShellRulesTest : public ShellFixture {};

// A plain TEST gets nothing from ShellFixture, so the menu bar is loaded here before any key is
// looked up.
TEST(CommandKeys, TableGivesMenuAndItemInItsTestOrder)
{
  ASSERT_EQ(LoadMenuBar(), 0);
  struct Case {
    char16_t key;
    std::uint16_t modifiers;
    std::int16_t menu;
    std::int16_t item;
  };
  // Shift is tried before Option: 'a' with both gives item 10, the Shift answer, and not 11. The
  // case of the letter makes no difference, as 'a' and 'A' with Shift give the same item.
  const Case cases[] = {
      {u'a', kShiftKey, 3, 10},
      {u'a', kOptionKey, 3, 11},
      {u'd', kControlKey | kOptionKey, 6, 1},
      {u'A', kShiftKey, 3, 10},
      {u'n', kShiftKey, 66, 2},
      {u'z', kOptionKey, 3, 2},
      {u'e', kControlKey, 3, 24},
      {u'c', kShiftKey | kOptionKey, 5, 4},  // not in the Shift row: falls through to Option
      {u'a', kShiftKey | kOptionKey, 3, 10},
  };
  for (const Case& c : cases) {
    auto found = CommandKeyMenuItem(c.key, c.modifiers);
    ASSERT_TRUE(found.has_value()) << char(c.key) << " " << c.modifiers;
    EXPECT_EQ(found->first, c.menu) << char(c.key) << " " << c.modifiers;
    EXPECT_EQ(found->second, c.item) << char(c.key) << " " << c.modifiers;
  }
  EXPECT_FALSE(CommandKeyMenuItem(u'b', kShiftKey)) << "Command-Shift-b goes to the menus' own keys";
  // Without a modifier the lookup gives an empty optional, which leaves the key to others.
  EXPECT_FALSE(CommandKeyMenuItem(u'q', 0));
}

// Several formats share a type: 4 and 6 are both 'PICT', 1 and 9 both the program's own 'KF01'.
// Format 2 answers 0 for both values, which is distinct from the creator of four spaces that the
// exchange formats carry.
TEST(SaveCopy, OutputFormatGivesTypeAndCreator)
{
  struct Case {
    std::int32_t format;
    std::uint32_t type;
    std::uint32_t creator;
  };
  const Case cases[] = {{1, 'KF01', 'KUV1'}, {2, 0, 0},         {3, 'TEXT', '    '}, {4, 'PICT', '    '},
                        {5, 'JPEG', '    '}, {6, 'PICT', '    '}, {8, 'TEXT', '    '}, {9, 'KF01', 'KUV1'}};
  for (const Case& c : cases) {
    auto [type, creator] = SaveCopyType(c.format);
    EXPECT_EQ(type, c.type) << c.format;
    EXPECT_EQ(creator, c.creator) << c.format;
  }
}

// After the level, the arguments tell whether the view is the main one, whether it shows hidden
// lines, and whether a section through hidden parts is wanted. Levels 0 and 1 take every view, and
// each level from 2 to 5 drops one more group: other views with hidden lines, then the other plain
// views, then the main view with hidden lines, then the main plain view.
TEST(Tracer, LevelChoosesTheViews)
{
  struct Case {
    std::int16_t level;
    bool mainPlain, mainHidden, otherPlain, otherHidden;
  };
  const Case cases[] = {
      {0, true, true, true, true},     {1, true, true, true, true},   {2, true, true, true, false},
      {3, true, true, false, false},   {4, true, false, false, false}, {5, false, false, false, false},
      {9, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TracerChoisit(c.level, true, false, false), c.mainPlain) << c.level;
    EXPECT_EQ(TracerChoisit(c.level, true, true, false), c.mainHidden) << c.level;
    EXPECT_EQ(TracerChoisit(c.level, false, false, false), c.otherPlain) << c.level;
    EXPECT_EQ(TracerChoisit(c.level, false, true, false), c.otherHidden) << c.level;
  }
  // With the last argument set, level 4 takes views it refuses otherwise: the main view with
  // hidden lines, and even another view with hidden lines.
  EXPECT_TRUE(TracerChoisit(4, true, true, true)) << "the section through hidden parts";
  EXPECT_TRUE(TracerChoisit(4, false, true, true));
}

// A step in multiplies the scale by 1.1 and a step out by 0.9, so one step out does not exactly
// undo one step in.
TEST(WheelZoom, ScalePairAfterOneStep)
{
  struct Case {
    std::int32_t a, b;
    bool in;
    std::int32_t newA, newB;
  };
  // 5000 / 1.1 = 4545.45 is cut to 4545. Small numbers would lose the step in whole numbers, so
  // the pair is widened by ten: 5 * 1.1 = 5.5 becomes 55 over 10, and 2 / 1.1 = 1.81 becomes 10
  // over 18. At the largest 32-bit denominator a step out changes nothing, since a larger one does
  // not fit the type.
  const Case cases[] = {
      {1, 5000, true, 1, 4545}, {5, 1, true, 55, 10}, {5, 1, false, 45, 10},
      {20, 1, true, 22, 1},     {1, 2, true, 10, 18}, {1, 2147483647, false, 1, 2147483647},
  };
  for (const Case& c : cases) {
    auto [a, b] = WheelScale(c.a, c.b, c.in);
    EXPECT_EQ(a, c.newA) << c.a << "/" << c.b;
    EXPECT_EQ(b, c.newB) << c.a << "/" << c.b;
  }
}

// Points are vertical first, then horizontal, and rectangles are top, left, bottom, right. A place
// counts as taken only when both coordinates match: a window at (175, 40) does not move one that
// opens at (153, 40).
TEST(DocumentWindow, OpensStaggeredFromTheOthersAndWithinTheScreen)
{
  using platform::VPoint;
  using platform::VRect;
  const VRect screen{0, 0, 1000, 1600};
  const VRect frame = VRect::FromLocationSize({153, 40}, {499, 720});
  struct Case {
    const char* what;
    VRect frame;
    std::vector<VPoint> taken;
    VRect expected;
  };
  // Each step adds 22 both ways, and the first free place wins: with (153, 40) and (197, 84)
  // taken, the answer is (175, 62). Near the corner the size gives way, not the step: from (622,
  // 1022) there remain 1000 - 622 = 378 down and 1600 - 1022 = 578 across. One step from (880,
  // 1400) would leave just 98 by 178, so the window goes back to where it began and its width is
  // cut to 1600 - 1400 = 200.
  const Case cases[] = {
      {"alone: where its template puts it", frame, {}, frame},
      {"others elsewhere: not moved", frame, {{300, 300}, {175, 40}}, frame},
      {"one there: one step down and right", frame, {{153, 40}}, VRect::FromLocationSize({175, 62}, {499, 720})},
      {"three in a stagger: the fourth step", frame,
       {{153, 40}, {175, 62}, {197, 84}},
       VRect::FromLocationSize({219, 106}, {499, 720})},
      {"a gap in the stagger is taken", frame, {{153, 40}, {197, 84}}, VRect::FromLocationSize({175, 62}, {499, 720})},
      {"near the corner: its size kept to the screen", VRect::FromLocationSize({600, 1000}, {499, 720}),
       {{600, 1000}},
       VRect::FromLocationSize({622, 1022}, {378, 578})},
      {"a step past the screen: back to its place", VRect::FromLocationSize({880, 1400}, {499, 720}),
       {{880, 1400}},
       VRect::FromLocationSize({880, 1400}, {124, 200})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StaggeredFrame(c.frame, c.taken, screen), c.expected) << c.what;
}

// The zoomed top moves down step by step: a palette that starts within the 44 dots below the
// current top pushes it to 8 under that palette's bottom, and the test is then made again from the
// new top. The left edge moves only for the tool palette, to 4 beyond its right side.
TEST(DocumentWindow, ZoomsBelowThePalettesOverItsMenuBarAndRightOfAToolPaletteAtTheLeft)
{
  using platform::VRect;
  const VRect desk{0, 0, 1000, 1600};
  const std::int32_t band = 44;  // title bar and menu bar
  // The palettes of a fresh start, side by side along the top.
  const VRect tools{0, 0, 81, 313};
  const VRect plane{0, 316, 57, 545};
  const VRect coordinates{0, 663, 141, 890};
  struct Case {
    const char* what;
    std::vector<VRect> palettes;
    std::optional<VRect> tools;
    VRect expected;
  };
  // Chain of the third case: the palette ending at 100 gives top 108, whose band reaches 152; 130
  // lies inside it, so the top becomes 300 + 8 = 308. A palette starting at 152 is just outside,
  // and the top stays at 108. In the stacked column the same chain runs 108, 308, 508, 708, which
  // leaves too little height, and the whole desk is used instead. A tool palette 900 wide would
  // leave less than half of the 1600, with the same outcome.
  const Case cases[] = {
      {"no palette: the whole desk", {}, std::nullopt, desk},
      {"palettes along the top: below the lowest", {tools, plane, coordinates}, tools, {149, 0, 1000, 1600}},
      {"a palette within the band under another: below both", {{0, 900, 100, 1100}, {130, 1200, 300, 1400}},
       std::nullopt, {308, 0, 1000, 1600}},
      {"a palette just under the band: left over the drawing", {{0, 900, 100, 1100}, {152, 1200, 300, 1400}},
       std::nullopt, {108, 0, 1000, 1600}},
      {"a palette in the middle of the desk: left over the drawing", {{400, 500, 600, 800}}, std::nullopt, desk},
      {"a palette beyond the desk's right edge: ignored", {{0, 1600, 200, 1800}}, std::nullopt, desk},
      {"the tool palette against the left edge below the band: right of it", {{200, 2, 900, 62}},
       VRect{200, 2, 900, 62}, {0, 66, 1000, 1600}},
      {"the tool palette off the left edge: left over the drawing", {{200, 100, 900, 160}}, VRect{200, 100, 900, 160},
       desk},
      {"a column of palettes stacked down the screen: the whole desk",
       {{0, 0, 100, 300}, {104, 0, 300, 300}, {304, 0, 500, 300}, {504, 0, 700, 300}}, std::nullopt, desk},
      {"palettes stacked off the desk's bottom: the whole desk", {{0, 0, 500, 300}, {504, 0, 1040, 300}},
       std::nullopt, desk},
      {"a tool palette taking most of the width: the whole desk", {{200, 0, 900, 900}}, VRect{200, 0, 900, 900},
       desk},
      {"the tool palette against the left edge but within the band: below it only", {{20, 0, 300, 60}},
       VRect{20, 0, 300, 60}, {308, 0, 1000, 1600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomedFrame(desk, band, c.palettes, c.tools), c.expected) << c.what;
}

// Model units are divided by the 5000 units per dot: x = 10000 gives 2 on the horizontal bar, y =
// 25000 gives -5 on the vertical one. A page is nine tenths of the view: 450 of 500 down, 720 of
// 800 across.
TEST(Scrolls, BarsForAViewAtOneTo5000)
{
  ScrollSetting v;
  ScrollSetting h;
  ComputeScrolls(5000, 500, 800, XPoint2(10000, 25000), v, h);
  EXPECT_EQ(v.minimum, -32767);
  EXPECT_EQ(v.maximum, 32767);
  EXPECT_EQ(v.pageStep, 450);
  EXPECT_EQ(v.value, -5) << "the vertical bar grows downwards";
  EXPECT_EQ(h.value, 2);
  EXPECT_EQ(h.pageStep, 720) << "the horizontal page follows the width";
  // At this extreme scale the range shrinks to 250 each way. The usual page of 450 would exceed
  // it, so the page becomes 250 / 2 = 125.
  ComputeScrolls(2e17, 500, 800, XPoint2(0, 0), v, h);
  EXPECT_EQ(v.minimum, -250);
  EXPECT_EQ(v.maximum, 250);
  EXPECT_EQ(v.pageStep, 125) << "half the maximum when the page is larger";
}

// The arrow step is the page divided by eight in whole numbers: 450 / 8 = 56.25, cut to 56. The
// page part moves by the full 450.
TEST(ScrollBar, ArrowsMoveAnEighthOfThePage)
{
  TKuVScrollBar bar;
  bar.SetValues(0, -32767, 32767, false);
  bar.SetPageStep(450);
  bar.TrackScrollBar(platform::kDownArrowPart);
  EXPECT_EQ(bar.GetValue(), 56);
  bar.TrackScrollBar(platform::kPageUpPart);
  EXPECT_EQ(bar.GetValue(), 56 - 450);
}

// The count of windows decides whether a number is shown at all: window 1 of 1 has the bare name,
// while window 1 of 2 gets ":1".
TEST(WindowMenu, TitlesNumberTheWindowsOfOneDocument)
{
  EXPECT_EQ(WindowMenuTitle("Plan", 1, 1), "Plan");
  EXPECT_EQ(WindowMenuTitle("Plan", 1, 2), "Plan:1");
  EXPECT_EQ(WindowMenuTitle("Plan", 2, 2), "Plan:2");
  EXPECT_EQ(WindowMenuTitle("Plan", 12, 40), "Plan:12") << "no limit on the number of windows";
}

TEST(Launch, AFailingStepNamesItselfAndSkipsTheRest)
{
  std::vector<int> ran;
  // Each step notes its number before it answers, so a failing step shows in the list as well. The
  // inner lambda copies n and answer because they end with the outer call; only the list is shared
  // by reference.
  auto step = [&ran](int n, std::int16_t answer) {
    return [&ran, n, answer] {
      ran.push_back(n);
      return answer;
    };
  };
  // The number paired with a step is what the launch returns when that step answers anything but
  // 0. Step 2 answers -1, so the result is its 121, and step 3 never runs.
  EXPECT_EQ(RunLaunchSteps({{0, step(1, 0)}, {121, step(2, -1)}, {122, step(3, 0)}}), 121);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  ran.clear();
  EXPECT_EQ(RunLaunchSteps({{0, step(1, 0)}, {121, step(2, 0)}}), 0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// The second part counts days from 1 January: 2 March 2026 is 31 + 28 + 2 = 61. A month out of
// range gives an empty text instead of a wrong date.
TEST(About, DateIsYearAndDayOfTheYear)
{
  EXPECT_EQ(AboutDate(2026, 1, 1), "2026-1");
  EXPECT_EQ(AboutDate(2026, 3, 2), "2026-61");
  EXPECT_EQ(AboutDate(2026, 12, 31), "2026-365");
  EXPECT_EQ(AboutDate(2026, 13, 1), "");
}

TEST_F(ShellRulesTest, AboutItem_ShowsTheAboutBoxWithVersionAndDate)
{
  // Enabling is worked out when the menus are set up, so this has to come before the About item is
  // asked whether it is enabled.
  application->SetupTheMenus();
  auto place = platform::GetMenuBar().FindCommand(platform::cAboutApp);
  ASSERT_TRUE(place.has_value()) << "the menus hold an About item";
  ASSERT_TRUE(platform::IsCommandEnabled(platform::cAboutApp));
  // The texts are copied out while the dialog is up, and are checked after its window has been
  // answered and closed.
  std::string version;
  std::string date;
  // The script has to be queued before the menu event, because the dialog runs to its end inside
  // that call; no posted command is needed to show it.
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& about) {
        EXPECT_EQ(about.GetIdentifier(), 1059u);
        version = dynamic_cast<platform::TStaticText*>(about.FindSubView('vers'))->GetText();
        date = dynamic_cast<platform::TStaticText*>(about.FindSubView('date'))->GetText();
      })
      .Press('okok');
  EXPECT_TRUE(application->MenuEvent(place->first, place->second));
  EXPECT_EQ(runner.CountDialogsRun(), 1u);
  EXPECT_TRUE(runner.GetProblems().empty());
  EXPECT_FALSE(version.empty());
  EXPECT_NE(date.find('-'), std::string::npos);
}

TEST_F(ShellRulesTest, SaveQuestion_NamesTheDocument)
{
  EXPECT_EQ(platform::SaveChangesQuestion("Plan 2"), "Save the changes made to \"Plan 2\" before closing?");
}

// The second window is made directly from its template, so the titles and the menu entries are
// read only after SetupTheMenus has brought them up to date.
TEST_F(ShellRulesTest, WindowMenu_ListsEveryDrawingWindowAndRetitlesThem)
{
  TKuvDoc* doc = NewDocument();
  doc->SetTitle("Plan");
  platform::TViewServer::NewTemplateWindow(1000, doc);
  application->SetupTheMenus();
  EXPECT_EQ(doc->GetNbKuVWin(), 2);
  // The identifier picks the drawing windows out of all the windows the document holds.
  std::vector<std::string> titles;
  for (const auto& w : doc->GetWindows())
    if (w->GetIdentifier() == 'WIND')
      titles.push_back(w->GetTitle());
  EXPECT_EQ(titles, (std::vector<std::string>{"Plan:1", "Plan:2"}));
  // Entries take consecutive commands from 32261 on, one for each drawing window, so 32263 is the
  // first free one with two windows.
  EXPECT_NE(application->GetWindowMenuEntry(32261), nullptr);
  EXPECT_NE(application->GetWindowMenuEntry(32262), nullptr);
  EXPECT_EQ(application->GetWindowMenuEntry(32263), nullptr);
  EXPECT_TRUE(platform::IsCommandEnabled(32262));
  EXPECT_TRUE(platform::GetMenuBar().FindCommand(32262).has_value());
  // Setting up the menus a second time must start the list again. Entries added behind the old
  // ones would take 32263.
  application->SetupTheMenus();
  EXPECT_FALSE(platform::GetMenuBar().FindCommand(32263).has_value()) << "rebuilt, not appended";
}

// SetupTheMenus is deliberately not called here: each change of title, opening or closing has to
// reach the menu bar by itself. Reading the menu's items directly shows what a person would find
// on opening it.
TEST_F(ShellRulesTest, WindowTitlesAndWindowMenu_FollowTheDocumentsWithoutAMenuOpened)
{
  // The entries of the window menu, in order, as the menu bar holds them now.
  auto entries = [] {
    std::vector<std::string> texts;
    if (const platform::Menu* menu = platform::GetMenuBar().GetMenu(5))
      for (const platform::MenuItem& item : menu->items)
        if (item.command >= 32261 && item.command <= 32767)
          texts.push_back(item.text);
    // A missing menu gives an empty list, which fails the comparisons below instead of reading
    // through a null pointer.
    return texts;
  };
  TKuvDoc* first = NewDocument();
  const std::string firstTitle = first->GetTitle();
  EXPECT_EQ(first->GetMainWindow()->GetTitle(), firstTitle) << "a new window bears its document's title";
  EXPECT_EQ(entries(), (std::vector<std::string>{firstTitle}));

  first->SetTitle("House.kf01");
  EXPECT_EQ(first->GetMainWindow()->GetTitle(), "House.kf01") << "saved under a new name, the window shows it";
  EXPECT_EQ(entries(), (std::vector<std::string>{"House.kf01"}));

  // Command 11 makes a layout document. Its window joins the same list, behind the windows of the
  // documents already open.
  TKuvDoc* layout = NewDocument(11);
  ASSERT_NE(layout, first);
  EXPECT_TRUE(layout->IsLayout());
  EXPECT_EQ(layout->GetMainWindow()->GetTitle(), layout->GetTitle()) << "the layout window is titled by its document";
  EXPECT_EQ(entries(), (std::vector<std::string>{"House.kf01", layout->GetTitle()})) << "listed from its first opening";

  // Closing takes effect through posted commands, so they are run before the list is read. The
  // entries then close up: the layout's window moves from 32262 to 32261, and the last command
  // answers null again.
  first->Close(false);
  application->ProcessPostedCommands();
  EXPECT_EQ(entries(), (std::vector<std::string>{layout->GetTitle()}));
  EXPECT_EQ(application->GetWindowMenuEntry(32261), layout->GetMainWindow());
  EXPECT_EQ(application->GetWindowMenuEntry(32262), nullptr);
}

TEST_F(ShellRulesTest, WindowMenuWithOption_ArrangesTheDocumentsWindows)
{
  TKuvDoc* doc = NewDocument();
  // Both palettes start at the same place, so a difference afterwards comes from the command: 1015
  // is moved to its place beside the drawing window, 1020 is closed.
  platform::TWindow* palette = platform::TViewServer::NewWindowFromText("PalKuV id=1015 loc=300,300 size=40,40\n", doc);
  platform::TWindow* other = platform::TViewServer::NewWindowFromText("PalKuV id=1020 loc=300,300 size=40,40\n", doc);
  ASSERT_TRUE(palette && other);
  palette->Open();
  other->Open();
  application->SetupTheMenus();
  // Option is read from the input state while the command runs. It is held for that one call only,
  // and with it the entry arranges the windows of the document.
  platform::input::SetModifiers(platform::kOptionKey);
  EXPECT_TRUE(application->DoMenuCommand(32261));
  platform::input::SetModifiers(0);
  EXPECT_EQ(doc->GetMainWindow()->GetFrame(), (platform::VRect{43, 72, 473, 633}));
  EXPECT_EQ(palette->GetLocation(), (platform::VPoint{73, 473}));
  EXPECT_FALSE(other->IsOpen());
}

// Enabling needs two things at once: the command stands in the lists of the document, view or
// application, and something is there to carry it out. The first half checks the shell with no
// handlers registered, the second with a handler that accepts everything.
TEST_F(ShellRulesTest, MenuEnabling_OnlyRegisteredCommandsOfTheLists)
{
  TKuvDoc* doc = NewDocument();
  // The drawing view is made the target so that the view's own commands are considered, not just
  // those of the document and the application.
  doc->GetDrawingView()->BecomeTarget();
  application->SetupTheMenus();
  for (platform::CommandNumber c : {10011, 32111, 31012, 31044, 2100, 32204})
    EXPECT_FALSE(platform::IsCommandEnabled(c)) << c << ": nothing carries it out yet";
  for (platform::CommandNumber c : {31030, 31031, 32227, 32229, 31000, 32235})
    EXPECT_TRUE(platform::IsCommandEnabled(c)) << c << ": a state command of the document";
  for (platform::CommandNumber c : {103, 104, 110, 318, 23007, 31011, 31022, 32200, 32013, 27001})
    EXPECT_TRUE(platform::IsCommandEnabled(c)) << c << ": the shell carries it out itself";
  EXPECT_TRUE(platform::IsCommandEnabled(platform::cNew));
  EXPECT_TRUE(platform::IsCommandEnabled(11));

  // An empty list with the flag set makes Handles answer true for every command, so whatever stays
  // disabled from here on is held back by the lists alone.
  FakeHandler all({}, true);
  // One object serves all four slots. A slot keeps the plain pointer and does not own the handler.
  for (HandlerSlot slot : {HandlerSlot::Etat, HandlerSlot::File, HandlerSlot::Pers, HandlerSlot::Plan})
    RegisterCommandHandler(slot, &all);
  // Registering a handler does not by itself touch the menus; they are set up again to take it
  // into account.
  application->SetupTheMenus();
  for (platform::CommandNumber c : {31030, 31031, 10011, 10016, 10019, 32189, 32199, 319, 320, 103, 106, 110, 318, 335,
                                    338, 333, 334, 32114, 31028, 32108, 32227, 32225, 32229, 23005, 23004, 23007,
                                    23006, 32260, 32242, 31000, 32235, 32230, 31004, 31005, 20007, 10065, 32111})
    EXPECT_TRUE(platform::IsCommandEnabled(c)) << c << " (document)";
  for (platform::CommandNumber c : {31011, 31022, 31012, 31020, 31007, 31010, 31044, 32200, 32206, 32252, 32253, 32207,
                                    27001, 27000, 32210, 32336, 32345, 32013, 2100})
    EXPECT_TRUE(platform::IsCommandEnabled(c)) << c << " (view)";
  // Even a handler that accepts everything does not enable these, which shows that the lists are
  // asked as well as the handlers.
  for (platform::CommandNumber c : {10101, 10102, 10017, 31021, 32346})
    EXPECT_FALSE(platform::IsCommandEnabled(c)) << c << " is not in the lists (undo: nothing to undo)";
}

TEST_F(ShellRulesTest, DocumentKind_FollowsTheFirstWordOrCommand11)
{
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuv-shell-kind";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    platform::CommandNumber command;
    bool layout;
  };
  // The first four bytes decide the kind on an ordinary open. Two bytes are too few, though they
  // match the start of the layout file, and give a plan. Command 11 overrules the content: the
  // last file begins with the same bytes as the plan and still becomes a layout.
  const Case cases[] = {
      {"layout.kfly", {0x59, 0x4C, 0x46, 0x4B, 0, 0, 0, 0}, platform::cOpen, true},
      {"plan.kf01", {0x31, 0x30, 0x46, 0x4B, 0, 0, 0, 0}, platform::cOpen, false},
      {"short.bin", {0x59, 0x4C}, platform::cOpen, false},
      {"plan-as-layout.kf01", {0x31, 0x30, 0x46, 0x4B}, 11, true},
  };
  for (const Case& c : cases) {
    std::filesystem::path path = folder / c.name;
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the application opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    std::unique_ptr<platform::TFile> file = application->DoMakeFile(platform::cOpen);
    file->Specify(path);
    // The document takes over the file object. It is held by this pointer and not by the
    // application, so it goes at the end of each turn, before the folder is removed.
    auto doc = application->DoMakeDocument(c.command, std::move(file));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(dynamic_cast<TKuvDoc&>(*doc).IsLayout(), c.layout) << c.name;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(ShellRulesTest, StatusLine_IsCutAt255Bytes)
{
  TKuvDoc* doc = NewDocument();
  // 300 bytes go in and the first 255 come back. The shorter text after it shows that a message
  // replaces the whole line and leaves no rest of the one before.
  doc->AfficheMessage(std::string(300, 'x'));
  EXPECT_EQ(StatusLine(doc), std::string(255, 'x'));
  doc->AfficheMessage("short");
  EXPECT_EQ(StatusLine(doc), "short");
}

TEST_F(ShellRulesTest, PrintMessage_WritesTheMainWindowOfTheTargetViewsDocument)
{
  TKuvDoc* doc = NewDocument();
  platform::TWindow* second = platform::TViewServer::NewTemplateWindow(1000, doc);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, doc->GetMainWindow());
  // PrintMessage is given no document: it finds one through the view that is the target. Making
  // the second window's view the target shows that only the document is taken from it, not the
  // window to write in.
  second->FindSubView('VKUV')->BecomeTarget();
  PrintMessage("%d walls", 12);
  EXPECT_EQ(StatusLine(doc), "12 walls");
  auto* secondStatus = dynamic_cast<platform::TStaticText*>(second->FindSubView('mess'));
  EXPECT_EQ(secondStatus->GetText(), "") << "only the main window shows messages";
}

TEST(SavedPalettes, ReopenInTableOrderAndEmptyRectanglesStayClosed)
{
  // The places are filled in falling order, 18 before 1, so the order of the result can only come
  // from the table. A rectangle is top, left, bottom, right, and one with either side empty counts
  // as a closed palette.
  WindowParam places;
  places.Reset();
  places.fPalettes[18].fRect = {40, 50, 240, 250};  // 1064
  places.fPalettes[18].fMaximised = 1;
  places.fPalettes[1].fRect = {10, 20, 110, 220};   // 1003
  places.fPalettes[4].fRect = {0, 0, 0, 120};       // no height
  places.fPalettes[5].fRect = {30, 40, 130, 40};    // no width
  std::vector<PaletteToReopen> list = PalettesToReopen(places);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].palette, 1003u);
  EXPECT_EQ(list[0].where, (platform::VPoint{10, 20}));
  EXPECT_EQ(list[1].palette, 1064u);
  // The remembered maximised flag travels along as the size mode of the palette to reopen.
  EXPECT_EQ(list[1].sizeMode, 1);
}

// A parameter palette of the document with the buttons of two tools, and a two-state button.
constexpr const char* kPalette = R"(PalKuV id=1003 loc=80,620 size=60,100
{
  TView id='base' size=60,100
  {
    TPictButton id='b161' loc=4,4 size=24,24 pict=1610
    TPictButton id='b999' loc=4,28 size=24,24 pict=9998
    TPictButtonState id='SNAP' loc=4,52 size=24,24 pict=1119
  }
}
)";

TEST_F(ShellRulesTest, PictButtons_FollowTheActiveToolAndTheSwitches)
{
  // Both makers are registered before the document is made, because its start-up commands already
  // pick tool 9998, the one that is active when nothing else was chosen.
  RegisterFake(9998, true);
  RegisterFake(1610, false);
  TKuvDoc* doc = NewDocument();
  platform::TWindow* palette = platform::TViewServer::NewWindowFromText(kPalette, doc);
  ASSERT_NE(palette, nullptr) << platform::TViewServer::GetLastErrorLine();
  // A tool button is matched to the active tool by its picture number, which equals the tool's
  // command (1610, 9998); its identifier serves only to find it here.
  auto* oneShot = dynamic_cast<TPictButton*>(palette->FindSubView('b161'));
  auto* idle = dynamic_cast<TPictButton*>(palette->FindSubView('b999'));
  auto* snap = dynamic_cast<TPictButton*>(palette->FindSubView('SNAP'));
  ASSERT_TRUE(oneShot && idle && snap);
  EXPECT_EQ(static_cast<platform::TWindow*>(doc->GetPal(1003)), palette);
  // The buttons were added after the start-up tool had been picked, so they are brought up to date
  // once by hand. Later changes of tool do it themselves.
  doc->MAJPictButton();
  EXPECT_TRUE(idle->IsEnfonce());
  EXPECT_FALSE(oneShot->IsEnfonce());
  ASSERT_EQ(doc->DoMenuChoice(1610), kCmdDone);
  EXPECT_TRUE(oneShot->IsEnfonce());
  EXPECT_FALSE(idle->IsEnfonce());
  // This choice ends the one-shot tool, and the document falls back to 9998, whose button goes
  // down again.
  doc->DoMenuChoice(32767);
  EXPECT_TRUE(idle->IsEnfonce());
  EXPECT_FALSE(oneShot->IsEnfonce());

  doc->UpdatePictButtonState('SNAP', true);
  EXPECT_TRUE(snap->IsEnfonce());
  EXPECT_FALSE(oneShot->IsEnfonce()) << "only two-state buttons of that identifier";
  doc->UpdatePictButtonState('SNAP', false);
  EXPECT_FALSE(snap->IsEnfonce());
}

TEST_F(ShellRulesTest, Palettes_HiddenWhileAnotherDocumentIsActive)
{
  TKuvDoc* doc = NewDocument();
  platform::TWindow* palette = platform::TViewServer::NewWindowFromText(kPalette, doc);
  ASSERT_NE(palette, nullptr);
  palette->Open();
  // Hiding differs from closing: the palette vanishes while its document is inactive and comes
  // back by itself when one of the document's windows is activated.
  doc->DisactivateFloatWindow();
  EXPECT_FALSE(palette->IsShown());
  doc->ActivateFloatWindow(doc->GetMainWindow());
  EXPECT_TRUE(palette->IsShown());
  doc->SetPalPrefsKuv();
  // Entry 1 of the table belongs to palette 1003, the one opened here.
  const platform::CLongRect_AC& place = doc->GetPreferences()->fWindowParam->fPalettes[1].fRect;
  EXPECT_EQ(place.top, palette->GetFrame().top) << "the open palette's place is remembered";
  EXPECT_EQ(place.right, palette->GetFrame().right);
}

TEST_F(ShellRulesTest, ClonedView_SharesItsDrawingAndBothCanGo)
{
  TKuvDoc* doc = NewDocument();
  TKuVView* view = doc->GetDrawingView();
  std::unique_ptr<platform::TView> copy = view->Clone();
  auto* clone = dynamic_cast<TKuVView*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->PeekDessin(), view->PeekDessin());
  // The clone goes first, while the view still uses the drawing, so the shared drawing must not be
  // freed with it. Closing the document then lets go of the last user; no expectation follows, as
  // it is enough that this runs through without a double release.
  copy.reset();
  EXPECT_NE(view->PeekDessin(), nullptr);
  doc->Close(false);
  application->ProcessPostedCommands();
}

TEST_F(ShellRulesTest, NewDocument_ShowsPlanAtTheDefaultScale)
{
  TKuvDoc* doc = NewDocument();
  ASSERT_NE(doc->GetMainWindow(), nullptr);
  TDessin* drawing = doc->GetDrawingView()->PeekDessin();
  EXPECT_EQ(drawing->GetNumerator(), 1);
  EXPECT_EQ(drawing->GetDenominator(), 5000);
  auto* vertical = dynamic_cast<TKuVScrollBar*>(doc->GetMainWindow()->FindSubView('vsrl'));
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->GetMaximum(), 32767);
  // The page is computed in whole numbers with the division first: a height of 505 gives 505 / 10
  // * 9 = 450, where 505 * 9 / 10 would give 454. The order here has to match that of the window.
  EXPECT_EQ(vertical->GetKuvPageStep(), doc->GetDrawingView()->GetSize().v / 10 * 9);
}

}  // namespace
}  // namespace kuvtest

namespace kuvtest {
namespace {

class WindowTest : public ShellFixture {};

TEST_F(WindowTest, WheelStep_ZoomsTheDrawingWhateverTheDelta)
{
  TKuvDoc* doc = NewDocument();
  TKuVWin* window = doc->GetMainWindow();
  TDessin* drawing = doc->GetDrawingView()->PeekDessin();
  // The size of the wheel's turn does not count: 3 and 1 both give one step, 5000 / 1.1 cut to
  // 4545. The scale is put back on each turn of the loop, or the second step would start from
  // 4545.
  for (std::int32_t delta : {3, 1}) {
    XPoint2 centre(0, 0);
    drawing->SetScale(&centre, 1, 5000, 0);
    platform::TMouseEvent wheel;
    wheel.kind = platform::MouseEventKind::Wheel;
    wheel.wheelDelta = delta;
    EXPECT_TRUE(window->HandleMouseEvent(wheel));
    EXPECT_EQ(drawing->GetNumerator(), 1) << delta;
    EXPECT_EQ(drawing->GetDenominator(), 4545) << delta;
  }
}

TEST_F(WindowTest, Resize_MovesTheButtonsDownAndStretchesTheStatusLine)
{
  TKuvDoc* doc = NewDocument();
  TKuVWin* window = doc->GetMainWindow();
  platform::TView* hist = window->FindSubView('HIST');
  platform::TView* status = window->FindSubView('mess');
  platform::TView* view = window->FindSubView('VKUV');
  // Places and sizes are copied before the resize, since the subviews are the same objects
  // afterwards and are changed in place.
  platform::VPoint histAt = hist->GetLocation();
  platform::VPoint statusSize = status->GetSize();
  platform::VPoint viewSize = view->GetSize();
  // Sizes are vertical first: the window grows by 100 down and 50 across. The button follows the
  // bottom edge only, the status line takes the width only, and the drawing view takes both.
  window->Resize({window->GetSize().v + 100, window->GetSize().h + 50}, true);
  EXPECT_EQ(hist->GetLocation(), (platform::VPoint{histAt.v + 100, histAt.h}));
  EXPECT_EQ(status->GetSize(), (platform::VPoint{statusSize.v, statusSize.h + 50}));
  EXPECT_EQ(view->GetSize(), (platform::VPoint{viewSize.v + 100, viewSize.h + 50}));
  EXPECT_EQ(window->FindSubView('vsrl')->GetLocation().h, viewSize.h + 50) << "the bar stays at the view's edge";
}

// A window that loses activation hands the target to the application, so commands no longer reach
// its drawing view; on activation the view becomes the target again without a click.
TEST_F(WindowTest, Activation_MovesTheTargetBetweenTheDrawingViewAndTheApplication)
{
  TKuvDoc* doc = NewDocument();
  TKuVWin* window = doc->GetMainWindow();
  ASSERT_TRUE(window->IsActive());
  window->SetActiveState(false, true);
  EXPECT_TRUE(application->IsTarget());
  window->SetActiveState(true, true);
  EXPECT_TRUE(doc->GetDrawingView()->IsTarget());
}

TEST_F(WindowTest, ClosingOneOfTwoWindows_LeavesTheDocumentOpen)
{
  TKuvDoc* doc = NewDocument();
  platform::TWindow* second = platform::TViewServer::NewTemplateWindow(1000, doc);
  ASSERT_NE(second, nullptr);
  second->Open();
  ASSERT_EQ(doc->CountDocumentWindows(), 2);
  second->GoAwayByUser();
  // Closing is finished by posted commands, so they run before each count is checked.
  application->ProcessPostedCommands();
  ASSERT_EQ(application->GetDocuments().size(), 1u);
  EXPECT_EQ(doc->GetNbKuVWin(), 1);
  doc->GetMainWindow()->GoAwayByUser();
  application->ProcessPostedCommands();
  // The document is gone by now, so only the application is asked; the pointer to the document
  // must not be used any more.
  EXPECT_TRUE(application->GetDocuments().empty()) << "the last window closes the document";
}

}  // namespace
}  // namespace kuvtest

namespace kuvtest {
namespace {

class ViewTest : public ShellFixture {};

// An OpenGL frame widens its depth range to the active tool's point of the document that owns the
// database, and to no other document's.
TEST_F(ViewTest, DepthRange_TakesTheOwningDocumentsActiveToolPoint)
{
  // No tool maker is registered in this test, so both documents start without an active tool.
  TKuvDoc* doc = NewDocument();
  TKuvDoc* other = NewDocument();
  ActiveToolPoint* points = ActiveToolPointRegistration::Get();
  ASSERT_NE(points, nullptr);
  // The values 7, 7, 7 are a marker: a lookup that fails must return false and leave the caller's
  // point as it was.
  XPoint3 got(7, 7, 7);
  EXPECT_FALSE(points->GetLastPnt3(doc->GetBase(), got)) << "no active tool";
  EXPECT_FALSE(points->GetLastPnt3(nullptr, got));
  EXPECT_EQ(got, XPoint3(7, 7, 7));

  // The null log keeps the tool from recording its own deletion. Once moved into the document, the
  // tool belongs to it.
  auto tool = std::make_unique<FakeTool>(1000, true, nullptr);
  const XPoint3 last(1500, -2500, 300);
  tool->SetLastPntS(nullptr, nullptr, &last, nullptr);
  doc->SetNewActiveFonction(std::move(tool));
  ASSERT_TRUE(points->GetLastPnt3(doc->GetBase(), got));
  EXPECT_EQ(got, last);
  EXPECT_FALSE(points->GetLastPnt3(other->GetBase(), got)) << "the other document has no tool";
}

TEST_F(ViewTest, DragCursors_FollowTheSelectionTools)
{
  TKuvDoc* doc = NewDocument();
  TKuVView* view = doc->GetDrawingView();
  // Without a tool the view falls back to cursor 1000, the same one it gives for a tool that is
  // not a selection tool, such as 1600 below.
  EXPECT_EQ(view->GetWillDragCursorID(), 1000) << "no tool";
  struct Case {
    std::uint32_t tool;
    std::int16_t will, dragging;
  };
  // The fake tools differ in nothing but their command number, so the number alone chooses the
  // pair of cursors: one before the drag starts, one while it is under way.
  for (const Case& c : {Case{9997, 1001, 1002}, Case{9996, 1003, 1004}, Case{1600, 1000, 1000}}) {
    doc->SetNewActiveFonction(std::make_unique<FakeTool>(c.tool, true, nullptr));
    EXPECT_EQ(view->GetWillDragCursorID(), c.will) << c.tool;
    EXPECT_EQ(view->GetIsDraggingCursorID(), c.dragging) << c.tool;
  }
}

}  // namespace
}  // namespace kuvtest

namespace kuvtest {
namespace {

// Records which application page or sheet was opened.
class PagesDouble : public ApplicationPages {
public:
  // Constructing the double puts it in the place of the registered pages and keeps what was there;
  // destroying it puts that back. Doubles must therefore end in the reverse order of their making.
  PagesDouble() : fPrevious(ApplicationPagesRegistration::Set(this)) {}
  ~PagesDouble() override { ApplicationPagesRegistration::Set(fPrevious); }
  // A copy would restore the earlier pages too when it ends, while this object may still be meant
  // to be registered.
  PagesDouble(const PagesDouble&) = delete;
  PagesDouble& operator=(const PagesDouble&) = delete;
  void SelectPalPrefImport() override { opened.push_back("import"); }
  void SelectPalPrefLib() override { opened.push_back("libraries"); }
  void SelectPalPrefCoul() override { opened.push_back("colours"); }
  void SelectPalPrefDWGDXF() override { opened.push_back("dwg"); }
  void DialShortCut() override { opened.push_back("shortcuts"); }

  std::vector<std::string> opened;

private:
  ApplicationPages* fPrevious;
};

TEST_F(ShellRulesTest, ApplicationPages_OpenThroughTheDialogLayerAndTheLastOneReopens)
{
  TKuvDoc* doc = NewDocument();
  doc->GetMainWindow()->Select();
  // Nobody registered the pages: their items stay disabled and the commands are not taken.
  application->SetupTheMenus();
  EXPECT_FALSE(platform::IsCommandEnabled(32198));
  EXPECT_FALSE(platform::IsCommandEnabled(31053));
  EXPECT_FALSE(application->DoMenuCommand(32116));

  // Created halfway, so that the same commands are checked without pages and then with them. It
  // ends with the test's body, before the fixture's TearDown.
  PagesDouble pages;
  application->SetupTheMenus();
  for (platform::CommandNumber c : {32115, 32116, 32119, 32122, 32198, 31053})
    EXPECT_TRUE(platform::IsCommandEnabled(c)) << c;
  // Command 32198 reopens the page shown last and has none to go by yet, so it opens the colours.
  // After 32116 has opened the libraries the same command opens those, hence "libraries" twice in
  // the expected list.
  EXPECT_TRUE(application->DoMenuCommand(32198)) << "before any page, the colour page";
  EXPECT_TRUE(application->DoMenuCommand(32116));
  EXPECT_EQ(StatusLine(doc).find("32116"), std::string::npos) << "no bare number: " << StatusLine(doc);
  EXPECT_FALSE(StatusLine(doc).empty());
  EXPECT_TRUE(application->DoMenuCommand(32198));
  EXPECT_TRUE(application->DoMenuCommand(32115));
  EXPECT_TRUE(application->DoMenuCommand(32122));
  EXPECT_TRUE(application->DoMenuCommand(31053));
  EXPECT_EQ(pages.opened,
            (std::vector<std::string>{"colours", "libraries", "libraries", "import", "dwg", "shortcuts"}));
}

TEST_F(WindowTest, NewDocumentAfterSettingsWereSaved_IsUnchangedAndClosesWithoutAQuestion)
{
  TKuvDoc* first = NewDocument();
  // Saved settings are read by the next new document. The point of the test is that taking them
  // over does not mark that document as changed.
  ASSERT_EQ(first->SaveDocumentPrefs(), 0);
  first->GetMainWindow()->GoAwayByUser();
  application->ProcessPostedCommands();
  ASSERT_TRUE(application->GetDocuments().empty());

  TKuvDoc* doc = NewDocument();
  EXPECT_FALSE(doc->IsChanged()) << "the saved settings alone are nothing to save";
  // No dialog is scripted for this test, so the close has to go through without any question.
  doc->GetMainWindow()->GoAwayByUser();
  application->ProcessPostedCommands();
  EXPECT_TRUE(application->GetDocuments().empty()) << "closed without a save question";
  // The settings file lies outside what the fixture cleans up, and new documents of later tests
  // would start from it.
  std::filesystem::remove(platform::PreferencesFolder() / "KuV" / "KuVUserDoc.prf");
}

}  // namespace
}  // namespace kuvtest
