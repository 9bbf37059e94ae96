// The application's pages and the keyboard-shortcut sheet: the background colour reaching the front
// document, the sheet's page buttons, its zoom and where it opens again.
#include "PageHarness.h"

#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/Preference.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Image.h"
#include "shell/TKuVWin.h"
#include "ui/pages/Pages.h"
#include "widgets/BEditVal.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/TPdfView.h"

#include <cmath>
#include <functional>

namespace kuvtest {
namespace {

class PageAppTest : public PageTest {
protected:
  // Looked up afresh at each call, since the tests close and reopen the sheet; null while it is
  // not open.
  platform::TWindow* Sheet() { return application.GetWindowByIdentifier(1073); }
  TPdfView* Pdf() { return Sheet() != nullptr ? dynamic_cast<TPdfView*>(Sheet()->FindSubView('pdff')) : nullptr; }
  // Runs the button's action directly, with the button as its argument. The sheet must be open
  // already. A missing button fails the test and leaves this helper, but the calling test goes on.
  void Press(platform::IdentifierType id)
  {
    platform::TView* button = Sheet()->FindSubView(id);
    ASSERT_NE(button, nullptr);
    dynamic_cast<TPictButton*>(button)->GetAction()(button);
  }
};

TEST_F(PageAppTest, BackgroundColourReachesTheFrontDocument)
{
  // The page is opened first and the document window selected afterwards, so that the document is
  // in front when the action runs. ActionBGColor receives no document and has to find it that way.
  application.DispatchCommand(32119);
  doc->GetMainWindow()->Select();
  gPref->fCouleurFond = EULong(0x123456);
  ActionBGColor(nullptr);
  EXPECT_EQ(doc->GetBase()->GetAnnexParam().fCouleurFond, 0x123456u);
  EXPECT_NE(doc->GetBase()->IsModified(), 0);
}

TEST_F(PageAppTest, SheetButtonsStayWithinThePages)
{
  doc->GetMainWindow()->Select();
  application.DispatchCommand(31053);
  ASSERT_NE(Sheet(), nullptr);
  ASSERT_NE(Pdf(), nullptr);
  std::unique_ptr<platform::PdfDocument> sheet = TPdfView::GetPDFDocument();
  ASSERT_NE(sheet, nullptr);
  // The count comes from the sheet itself, so the expectations hold for a sheet of any length.
  const int pages = sheet->PageCount();
  Press('<<<<');
  EXPECT_EQ(Pdf()->fPage, 1) << "page 1 stays page 1";
  // '>>>I' and 'I<<<' jump to the last and first page, while '>>>>' and '<<<<' move by one page
  // and stop at the ends.
  Press('>>>I');
  EXPECT_EQ(Pdf()->fPage, pages);
  Press('>>>>');
  EXPECT_EQ(Pdf()->fPage, pages) << "the last page stays the last";
  Press('I<<<');
  EXPECT_EQ(Pdf()->fPage, 1);
  Press('>>>>');
  // With a single page the button has nowhere to go and the result is 1; with more pages it is 2.
  EXPECT_EQ(Pdf()->fPage, std::min(2, pages));
}

TEST_F(PageAppTest, SheetZoomSizesThePage)
{
  doc->GetMainWindow()->Select();
  application.DispatchCommand(31053);
  ASSERT_NE(Pdf(), nullptr);
  const platform::PdfBox box = TPdfView::GetPDFDocument()->MediaBox(1);
  // Zoom counts in tenths: 20 doubles the page, 5 halves it and 10 keeps its size, so a box 600
  // wide becomes 1200, 300 and 600. Going from 20 to 5 also shows that the size comes from the
  // page's box and not from the previous frame, which would give 600 at 5.
  for (std::int32_t zoom : {20, 5, 10}) {
    Pdf()->fZoom = ELong(zoom);
    // The limits include the three values tried, so none of them is out of range.
    Pdf()->fZoom.SetLimits(5, 20);
    ActionPage(Sheet()->FindSubView('echl'));
    EXPECT_EQ(Pdf()->GetFrame().Width(), std::lround((box.x1 - box.x0) * zoom / 10.0)) << zoom;
    EXPECT_EQ(Pdf()->GetFrame().Height(), std::lround((box.y1 - box.y0) * zoom / 10.0)) << zoom;
  }
}

TEST_F(PageAppTest, TheSheetOpensAgainWhereItWasFirstBuilt)
{
  doc->GetMainWindow()->Select();
  application.DispatchCommand(31053);
  ASSERT_NE(Sheet(), nullptr);
  const platform::VRect first = Sheet()->GetFrame();
  application.DispatchCommand(31053);
  EXPECT_EQ(Sheet()->GetFrame(), first) << "asked again, the sheet only comes forward";
  // Moved 40 down and 50 to the right before closing, so that reopening at the last position would
  // differ from reopening at the first.
  Sheet()->Locate({first.top + 40, first.left + 50}, false);
  Sheet()->Close();
  // The window is gone only once the posted commands have run, and the lookup below relies on
  // that.
  application.ProcessPostedCommands();
  ASSERT_EQ(Sheet(), nullptr);
  doc->GetMainWindow()->Select();
  application.DispatchCommand(31053);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(Sheet()->GetFrame().top, first.top);
  EXPECT_EQ(Sheet()->GetFrame().left, first.left);
}

TEST_F(PageAppTest, ClosingTheSheetASettingsWindowOrAPalette_LeavesTheChangedDocumentOpenWithItsMenus)
{
  // Marked as changed first, since an unchanged document would give no reason for a question about
  // saving.
  doc->GetBase()->Modified(1);
  struct Case {
    const char* what;
    platform::CommandNumber command;
    // A lookup and not a pointer: the window does not exist until the command has run, and the
    // same call must give null after closing.
    std::function<platform::TWindow*()> window;
  };
  const Case cases[] = {
      {"keyboard shortcuts", 31053, [this] { return Sheet(); }},
      {"document settings", 32114,
       [this] {
         // The settings page may be shown in either preference window, so the second is tried when
         // the first is not open.
         platform::TWindow* w = FindPrefWindow(doc, kPrefWindow1);
         return w != nullptr ? w : FindPrefWindow(doc, kPrefWindow2);
       }},
      {"working-plane palette", 32230, [this]() -> platform::TWindow* { return doc->GetPal(1015); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->GetMainWindow()->Select();
    // The command is sent with the drawing view as target, the way a menu choice reaches it.
    doc->GetDrawingView()->BecomeTarget();
    application.DispatchCommand(c.command);
    application.ProcessPostedCommands();
    platform::TWindow* window = c.window();
    ASSERT_NE(window, nullptr);
    // The user worked in the window, then closed it with its close box.
    window->BecomeTarget();
    window->GoAwayByUser();
    application.ProcessPostedCommands();

    EXPECT_EQ(c.window(), nullptr) << "the window closed";
    // Stops the test here if the document was closed, because the lines below go on using doc.
    ASSERT_EQ(application.GetDocuments().size(), 1u) << "the document stays open";
    EXPECT_EQ(application.GetDocuments().front().get(), doc);
    EXPECT_TRUE(doc->IsChanged()) << "and still changed";
    EXPECT_TRUE(doc->GetMainWindow()->IsOpen());
    // No answer has been scripted yet, so a question asked at this point would be recorded as a
    // problem.
    EXPECT_TRUE(runner.GetProblems().empty()) << "no question whether to save";
    // The menus follow the document window at once, without a click in the drawing first.
    application.SetupTheMenus();
    // These commands depend on the current target, and nothing has selected the document since the
    // window closed.
    for (platform::CommandNumber command : {platform::cClose, platform::cSave, platform::cSaveAs, platform::cQuit})
      EXPECT_TRUE(platform::IsCommandEnabled(command)) << command;
  }
  // Scripted only after the loop, so the answer cannot hide a question asked while closing a
  // window. Cancel makes Quit return false and keeps the document open.
  runner.AnswerSaveChanges(platform::SaveChangesAnswer::Cancel);
  EXPECT_FALSE(application.Quit()) << "quitting asks to save the changed document";
  EXPECT_TRUE(runner.GetProblems().empty());
  EXPECT_EQ(application.GetDocuments().size(), 1u);
}

}  // namespace
}  // namespace kuvtest
