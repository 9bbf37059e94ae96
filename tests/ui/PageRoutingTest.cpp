// The page windows as the commands reach them: every page opens by its command in its window,
// the last-page commands, the aliases, the drawings and layers toggles, the layout documents' lists
// and the application pages; every page is saved as a picture.
#include "PageHarness.h"

#include "shell/TKuvDoc.h"

#include <cstdlib>
#include <vector>

namespace kuvtest {
namespace {

// Where command and shown are equal, the row names a page directly and its picture is saved. Where
// they differ, the command is an alias: 32190 must show page 32110, and 32263 must show 32112.
struct PageCase {
  platform::CommandNumber command;
  platform::IdentifierType window;
  std::int32_t shown;
};

// Every page, its window and the page it shows, aliases included.
const PageCase kPages[] = {
    {32100, kPrefWindow1, 32100}, {32101, kPrefWindow1, 32101}, {32102, kPrefWindow1, 32102},
    {32103, kPrefWindow1, 32103}, {32110, kPrefWindow1, 32110}, {32111, kPrefWindow1, 32111},
    {32121, kPrefWindow1, 32121}, {32123, kPrefWindow1, 32123}, {32190, kPrefWindow1, 32110},
    {32191, kPrefWindow1, 32121}, {32197, kPrefWindow1, 32111}, {32114, kPrefWindow2, 32114},
    {32104, kPrefWindow2, 32104}, {32105, kPrefWindow2, 32105}, {32106, kPrefWindow2, 32106},
    {32107, kPrefWindow2, 32107}, {32108, kPrefWindow2, 32108}, {32112, kPrefWindow2, 32112},
    {32113, kPrefWindow2, 32113}, {32117, kPrefWindow2, 32117}, {32120, kPrefWindow2, 32120},
    {32109, kPrefWindow2, 32109}, {32192, kPrefWindow2, 32120}, {32193, kPrefWindow2, 32104},
    {32194, kPrefWindow2, 32106}, {32196, kPrefWindow2, 32117}, {32263, kPrefWindow2, 32112},
    {32119, kPrefWindowApp, 32119}, {32116, kPrefWindowApp, 32116}, {32122, kPrefWindowApp, 32122},
    {32115, kPrefWindowApp, 32115},
};

// The rows run one after another on the same document and no window is closed between them, so
// most rows test switching the page of a window that is already open. Order matters for 32108:
// asked for while its page shows, it closes window 2, so it may not follow itself in the table.
TEST_F(PageTest, EveryPageOpensByItsCommandInItsWindow)
{
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.command);
    Command(c.command);
    // A missing window ends the whole test here, because the lines below dereference the window
    // without testing it again.
    ASSERT_NE(Window(c.window), nullptr);
    EXPECT_EQ(ShownCommand(c.window), c.shown);
    ASSERT_NE(Page(c.window), nullptr);
    if (c.command == c.shown)
      SavePage(c.window, c.shown);
    // A new page window's title bar, the one handle to drag it by, stands on the screen.
    const platform::VRect desk = platform::GetDesktopBounds();
    // The structure frame includes the title bar. Just its top and left edges are compared, so a
    // window larger than the desktop may still run past the right or bottom edge.
    const platform::VRect frame = Window(c.window)->GetStructureFrame();
    EXPECT_GE(frame.top, desk.top);
    EXPECT_GE(frame.left, desk.left);
  }
}

// Window 1 is counted among the document's windows, and a window still in the list but no longer
// open does not count. The page is counted among the direct subviews of the window, so a second
// request that added a page without removing the first would give 2.
TEST_F(PageTest, AskingTwiceForAPageKeepsOneWindowAndOnePage)
{
  Command(32101);
  Command(32101);
  int windows = 0;
  for (const auto& w : doc->GetWindows())
    windows += w->GetIdentifier() == kPrefWindow1 && w->IsOpen();
  EXPECT_EQ(windows, 1);
  int pages = 0;
  for (const auto& v : Window(kPrefWindow1)->GetSubViews())
    pages += v->GetIdentifier() == 'oprf';
  EXPECT_EQ(pages, 1);
}

// Before any page of a run, the last-page commands open the display, layers and colours pages.
// The last-page numbers live for the whole run, so this runs in a fresh copy of the program.
int FirstPagesOfARun()
{
  // The function builds its own application instead of using the fixture, since it runs in a child
  // process. A return of 1 means that no document could be opened.
  TApplicationKuV application;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  if (doc == nullptr)
    return 1;
  // Each failed window sets its own bit, so the exit code tells which ones went wrong: 10, for
  // example, is 2 + 8, window 1 and the application window.
  int wrong = 0;
  // 32198 goes to the application and its window is looked up without a document; the other two
  // commands go to the document. A missing window or list gives 0, which matches no page and so
  // counts as a failure instead of crashing the child.
  auto shown = [&](platform::CommandNumber command, platform::IdentifierType window) {
    if (command == 32198)
      application.DispatchCommand(command);
    else
      doc->DoMenuCommand(command);
    // The posted commands have to run before the window is looked up.
    application.ProcessPostedCommands();
    platform::TWindow* w = FindPrefWindow(window == kPrefWindowApp ? nullptr : doc, window);
    auto* list = w != nullptr ? dynamic_cast<TKuVListPrefView*>(w->FindSubView('LPRF')) : nullptr;
    return list != nullptr ? list->GetCurrentPage() : 0;
  };
  wrong |= shown(32189, kPrefWindow1) != 32100 ? 2 : 0;
  wrong |= shown(32199, kPrefWindow2) != 32114 ? 4 : 0;
  wrong |= shown(32198, kPrefWindowApp) != 32119 ? 8 : 0;
  CloseAllAndExit(application);
  return wrong;
}

TEST(PageFirstRunTest, LastPageCommandsBeforeAnyPageOpenTheFirstPages)
{
  // The threadsafe style starts the test program again for the child. A plain fork would inherit
  // the last-page numbers left by tests that ran earlier. _Exit then ends the child at once with
  // the result as its exit code, without running static destructors.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(FirstPagesOfARun()), testing::ExitedWithCode(0), "");
}

TEST_F(PageTest, LastPageCommandsReopenTheLastPageOfEachWindow)
{
  // 32191 shows page 32121 and 32100 then replaces it, so the number remembered for window 1 must
  // be the later one, 32100.
  Command(32191);
  Command(32100);
  Window(kPrefWindow1)->Close();
  // The test expects the closed window to be gone only after the posted commands have run, so that
  // 32189 has to build a new one.
  application.ProcessPostedCommands();
  ASSERT_EQ(Window(kPrefWindow1), nullptr);
  Command(32189);
  EXPECT_EQ(ShownCommand(kPrefWindow1), 32100);
  Command(32197);
  Command(32189);
  EXPECT_EQ(ShownCommand(kPrefWindow1), 32111) << "an alias records the page it shows";

  Command(32193);
  Command(32199);
  EXPECT_EQ(ShownCommand(kPrefWindow2), 32104);
  application.DispatchCommand(32122);
  application.DispatchCommand(32198);
  EXPECT_EQ(ShownCommand(kPrefWindowApp), 32122);
}

TEST_F(PageTest, DrawingsAndLayerCommandsToggleWindowTwo)
{
  Command(32108);
  ASSERT_NE(Window(kPrefWindow2), nullptr);
  Command(32108);
  EXPECT_EQ(Window(kPrefWindow2), nullptr) << "the second 32108 closes window 2";
  Command(32108);
  ASSERT_NE(Window(kPrefWindow2), nullptr);
  EXPECT_EQ(ShownCommand(kPrefWindow2), 32108);

  // Window 2 is open on the drawings page here, so 31028 has to switch it to the layers page. It
  // closes the window only when asked again with that page already showing.
  Command(31028);
  EXPECT_EQ(ShownCommand(kPrefWindow2), 32114);
  Command(31028);
  EXPECT_EQ(Window(kPrefWindow2), nullptr);
  Command(32114);
  Command(32114);
  EXPECT_NE(Window(kPrefWindow2), nullptr) << "32114 itself never closes the window";
}

TEST_F(PageTest, ThePageListsFollowTheKindOfDocument)
{
  Command(32100);
  Command(32104);
  auto* list1 = dynamic_cast<TKuVListPrefView*>(Window(kPrefWindow1)->FindSubView('LPRF'));
  auto* list2 = dynamic_cast<TKuVListPrefView*>(Window(kPrefWindow2)->FindSubView('LPRF'));
  ASSERT_NE(list1, nullptr);
  ASSERT_NE(list2, nullptr);
  // The expected commands in row order, which is not numeric order. Aliases have no row, and
  // neither has 32109, although its command opens a page in window 2.
  const std::vector<std::int16_t> plan1{32100, 32101, 32102, 32123, 32121, 32111, 32110, 32103};
  const std::vector<std::int16_t> plan2{32114, 32108, 32120, 32106, 32104, 32105, 32107, 32112, 32117, 32113};
  std::vector<std::int16_t> shown1;
  std::vector<std::int16_t> shown2;
  // Rows count from 1, so the loop runs up to and including the page count.
  for (std::int32_t row = 1; row <= list1->GetPageCount(); ++row)
    shown1.push_back(list1->GetPageCommand(row));
  for (std::int32_t row = 1; row <= list2->GetPageCount(); ++row)
    shown2.push_back(list2->GetPageCommand(row));
  EXPECT_EQ(shown1, plan1);
  EXPECT_EQ(shown2, plan2);
  EXPECT_EQ(list1->GetNumberOfRows(), 8);
  // 32104 was the last page asked for in window 2, and it stands fifth in plan2.
  EXPECT_EQ(list2->FirstSelectedCell().row, 5) << "the dimension styles row";
}

TEST_F(PageTest, ALayoutDocumentListsItsOwnPagesAndStillReachesTheOthers)
{
  application.OpenNew(11);
  application.ProcessPostedCommands();
  TKuvDoc* layout = nullptr;
  // The fixture's own document is open as well, so the new one is recognised by IsLayout.
  for (const auto& d : application.GetDocuments())
    if (auto* k = dynamic_cast<TKuvDoc*>(d.get()); k != nullptr && k->IsLayout())
      layout = k;
  ASSERT_NE(layout, nullptr);
  layout->DoMenuCommand(32100);
  layout->DoMenuCommand(32108);
  application.ProcessPostedCommands();
  auto* list1 = dynamic_cast<TKuVListPrefView*>(FindPrefWindow(layout, kPrefWindow1)->FindSubView('LPRF'));
  auto* list2 = dynamic_cast<TKuVListPrefView*>(FindPrefWindow(layout, kPrefWindow2)->FindSubView('LPRF'));
  ASSERT_NE(list1, nullptr);
  ASSERT_NE(list2, nullptr);
  EXPECT_EQ(list1->GetPageCount(), 6);
  EXPECT_EQ(list2->GetPageCount(), 6);
  // 32108 ends the six-row layout list, while in the other document's list it stands second.
  EXPECT_EQ(list2->FirstSelectedCell().row, 6) << "the drawings row of the layout list";
  EXPECT_TRUE(ShownPage(FindPrefWindow(layout, kPrefWindow1))->FindSubView(123)->IsShown())
      << "a layout sheet shows the 2-D symbol row";
  // 32123 has no row in the layout list but its command must still work. The list pointer taken
  // earlier is used again, so the page change has to happen inside the same window.
  layout->DoMenuCommand(32123);
  application.ProcessPostedCommands();
  EXPECT_EQ(list1->GetCurrentPage(), 32123) << "the OpenGL page still shows, with no row selected";
  EXPECT_TRUE(list1->GetSelectedRows().empty());
}

TEST(PageListsTest, LayoutListsLeaveOutTheModelPages)
{
  // Compared with the lists of the other kind of document, 32123 and 32121 are absent from the
  // first, and 32120, 32107, 32112 and 32117 from the second. The second also has its own order,
  // with 32113 first and 32108 last.
  const std::vector<std::int16_t> layout1{32100, 32101, 32102, 32111, 32110, 32103};
  const std::vector<std::int16_t> layout2{32113, 32114, 32106, 32104, 32105, 32108};
  std::vector<std::int16_t> shown1;
  std::vector<std::int16_t> shown2;
  for (const PrefPage& p : gPictPref1DocLayoutList)
    shown1.push_back(p.command);
  for (const PrefPage& p : gPictPref2DocLayoutList)
    shown2.push_back(p.command);
  EXPECT_EQ(shown1, layout1);
  EXPECT_EQ(shown2, layout2);
  EXPECT_EQ(gPictPrefAppList[0].command, 32119);
  EXPECT_EQ(gPictPrefAppList[3].title, 271);
}

TEST_F(PageTest, AListCellPostsItsPageCommand)
{
  Command(32100);
  auto* list = dynamic_cast<TKuVListPrefView*>(Window(kPrefWindow1)->FindSubView('LPRF'));
  ASSERT_NE(list, nullptr);
  // Row 2 is 32101, the second page of the list. Selecting the cell is followed by the hit event,
  // which is what makes the list post the command.
  list->SelectCell({2, 1}, false, true, true);
  list->DoEvent(platform::mListItemHit, list, nullptr);
  application.ProcessPostedCommands();
  EXPECT_EQ(ShownCommand(kPrefWindow1), 32101);
  auto* menu = dynamic_cast<platform::TPopup*>(Window(kPrefWindow1)->FindSubView('MPRF'));
  ASSERT_NE(menu, nullptr);
  // Pop-up items follow the same order as the list rows, so item 4 is 32123.
  menu->SetCurrentItem(4, false);
  menu->DoEvent(platform::mPopupHit, menu, nullptr);
  application.ProcessPostedCommands();
  EXPECT_EQ(ShownCommand(kPrefWindow1), 32123);
}

}  // namespace
}  // namespace kuvtest
