// Views built from descriptions get native peers on the Qt backend once their window is open.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Document.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/WindowSystem.h"
#include "platform/qt/QtPeers.h"

#include <QCoreApplication>
#include <QMoveEvent>
#include <QWidget>
#include <QWindow>

namespace kuvtest {
namespace {

using namespace platform;

constexpr const char* kPalette = R"(TFloatWindow id=1003 loc=100,700 size=230,200 title="Palette"
{
  TView id='base' loc=0,0 size=230,200 hsize=super vsize=super
  {
    TButton id='bton' loc=10,10 size=20,80 title="Apply"
    'chkb' id='fcol' loc=40,10 size=18,140 title="Force colour" value=1
    TEditText id='xxxx' loc=100,10 size=22,100 text="12,5" maxlen=10
    TPopup id='popg' loc=130,10 size=22,120 item="Plan" item="Top" value=2
    TTextListView id='LIST' loc=160,10 size=34,120 item="A" item="B"
    TStaticText id='mess' loc=160,140 size=16,80 text="ready"
  }
}
)";

TEST_F(FrameworkTest, OpenDescribedWindow_GivesEachViewANativePeer)
{
  TWindow* window = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  window->Open();
  for (IdentifierType id : {IdentifierType('base'), IdentifierType('bton'), IdentifierType('fcol'),
                            IdentifierType('xxxx'), IdentifierType('popg'), IdentifierType('LIST'),
                            IdentifierType('mess')}) {
    TView* view = window->FindSubView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetPeer(), nullptr) << "view " << id;
  }

  TView* page = TViewServer::DoCreateViewsFromText(nullptr, window->FindSubView('base'),
                                                   "TView id='oprf' size=40,40\n{\n  TCheckBox id='cadv'\n}\n", {5, 6});
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetPeer(), nullptr) << "a page added to an open window";
  EXPECT_NE(window->FindSubView('cadv')->GetPeer(), nullptr);
}

TEST_F(FrameworkTest, PaletteOfADocument_StaysAboveItsDocumentWindowAndOutlivesIt)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* main = TViewServer::NewWindowFromText("TWindow loc=80,40 size=200,300 title=\"Plan\"\n", document);
  TWindow* second = TViewServer::NewWindowFromText("TWindow loc=90,60 size=200,300 title=\"Plan\"\n", document);
  TWindow* palette = TViewServer::NewWindowFromText(kPalette, document);
  TWindow* loose = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_TRUE(main != nullptr && second != nullptr && palette != nullptr && loose != nullptr);
  document->ShowWindows();
  loose->Open();
  QWidget* mainFrame = qt::WidgetOf(*main)->window();
  QWidget* paletteFrame = qt::WidgetOf(*palette)->window();
  EXPECT_EQ(paletteFrame->parentWidget(), mainFrame) << "kept above its document's first window";
  EXPECT_TRUE(paletteFrame->isWindow());
  EXPECT_EQ(paletteFrame->geometry().topLeft(), QPoint(700, 100)) << "where its description puts it";
  EXPECT_EQ(qt::WidgetOf(*loose)->window()->parentWidget(), nullptr) << "a palette without document";

  main->Close();
  ASSERT_NE(qt::WidgetOf(*palette), nullptr) << "the palette outlives the window it stood above";
  EXPECT_TRUE(qt::WidgetOf(*palette)->window()->isVisible());
  EXPECT_EQ(qt::WidgetOf(*palette)->window()->geometry().topLeft(), QPoint(700, 100));
}

TEST_F(FrameworkTest, Palette_IsAToolBarForTheWindowManagerThroughItsChangesOfOwner)
{
  // Minimising a palette iconifies the document window it is transient for, and nothing on the
  // screen brings them back: a palette is a tool bar, which the window manager offers no minimise.
  // The type is read from the toolkit's window whenever its native window is made, so it has to stay
  // there while the palette is put above its document window and let go when that window closes.
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* main = TViewServer::NewWindowFromText("TWindow loc=80,40 size=200,300 title=\"Plan\"\n", document);
  TWindow* palette = TViewServer::NewWindowFromText(kPalette, document);
  TWindow* loose = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_TRUE(main != nullptr && palette != nullptr && loose != nullptr);
  document->ShowWindows();
  loose->Open();
  auto windowType = [](TWindow& window) {
    QWindow* handle = qt::WidgetOf(window)->window()->windowHandle();
    return handle != nullptr ? handle->property("_q_xcb_wm_window_type").toInt() : -1;
  };
  constexpr int kToolBar = 0x8;
  EXPECT_EQ(windowType(*palette), kToolBar) << "above its document window";
  EXPECT_EQ(windowType(*loose), kToolBar) << "a palette without document";
  EXPECT_EQ(windowType(*main), 0) << "a document window keeps its minimise and maximise";

  main->Close();
  ASSERT_NE(qt::WidgetOf(*palette), nullptr);
  EXPECT_EQ(windowType(*palette), kToolBar) << "let go by the window it stood above";
}

TEST_F(FrameworkTest, WindowOpenedAtTheTopOfTheScreen_KeepsItsTitleBarOnTheScreen)
{
  // Placed above the screen's top (or with its inside at the top, under a window manager that adds
  // a title bar), a window would have its title bar, the only way to move it, above the screen; a
  // palette placed lower or further right stays where it was put.
  const VRect desk = GetDesktopBounds();
  TWindow* page = TViewServer::NewWindowFromText("TWindow loc=-50,30 size=200,300 title=\"Page\"\n", nullptr);
  TWindow* palette = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_TRUE(page != nullptr && palette != nullptr);
  page->Open();
  palette->Open();
  EXPECT_GE(page->GetStructureFrame().top, desk.top);
  EXPECT_EQ(page->GetLocation().h, 30) << "moved down only";
  EXPECT_EQ(palette->GetLocation(), (VPoint{100, 700}));
}

TEST_F(FrameworkTest, WindowMovedAtOnce_StaysWhereItWasPutWhenTheWindowManagerReportsAnEarlierPlace)
{
  // A palette shown at one place and moved at once to another: the window manager reports the first
  // place after the second was asked. That report is not the person's move; one of a place nobody
  // asked for is, and a document window's content lies below its menu bar there.
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* main = TViewServer::NewWindowFromText("TWindow loc=200,300 size=400,600 title=\"Plan\"\n", document);
  TWindow* palette = TViewServer::NewWindowFromText(kPalette, document);
  ASSERT_TRUE(main != nullptr && palette != nullptr);
  document->ShowWindows();
  auto report = [](TWindow& window, QPoint place) {
    QWidget* frame = qt::WidgetOf(window)->window();
    QMoveEvent move(place, frame->geometry().topLeft());
    QCoreApplication::sendEvent(frame, &move);
  };
  palette->Locate({40, 900}, false);
  report(*palette, QPoint(700, 100));
  EXPECT_EQ(palette->GetLocation(), (VPoint{40, 900})) << "the late report of the place it was shown at";
  report(*palette, QPoint(900, 40));
  report(*palette, QPoint(650, 120));
  EXPECT_EQ(palette->GetLocation(), (VPoint{120, 650})) << "moved by the person";
  report(*palette, QPoint(700, 100));
  EXPECT_EQ(palette->GetLocation(), (VPoint{100, 700})) << "moved by the person back where it was first shown";

  const int bar = main->GetLocation().v - qt::WidgetOf(*main)->window()->geometry().top();
  report(*main, QPoint(320, 150));
  EXPECT_EQ(main->GetLocation(), (VPoint{150 + bar, 320})) << "a document window's content below its menu bar";
}

TEST_F(FrameworkTest, DialogItsCallerDidNotPlace_OpensOverTheFrontWindow_APlacedOneWhereItWasPut)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* main = TViewServer::NewWindowFromText("TWindow loc=200,300 size=400,600 title=\"Plan\"\n", document);
  ASSERT_NE(main, nullptr);
  document->ShowWindows();
  const VRect front = main->GetStructureFrame();
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed by its caller" : "not placed");
    TWindow* dialog = TViewServer::NewWindowFromText(
        "TWindow size=100,200 title=\"Question\" default='okok'\n{\n"
        "  TButton id='okok' loc=60,100 size=24,80 title=\"OK\" flags=dismiss\n}\n",
        nullptr);
    ASSERT_NE(dialog, nullptr) << TViewServer::GetLastErrorLine();
    if (placed)
      dialog->Locate({20, 30}, false);
    VRect seen;
    runner.ExpectDialog().Inspect([&](TWindow& posed) { seen = posed.GetStructureFrame(); }).Press('okok');
    EXPECT_EQ(dialog->PoseModally(), 'okok');
    if (placed) {
      EXPECT_EQ(dialog->GetLocation(), (VPoint{20, 30}));
    } else {
      EXPECT_NEAR((seen.left + seen.right) / 2, (front.left + front.right) / 2, 2) << "centred across the window";
      EXPECT_GT(seen.top, front.top);
      EXPECT_LT(seen.bottom, front.bottom);
    }
    dialog->Close();
  }
}

TEST_F(FrameworkTest, QuestionWithALongText_GrowsUntilEveryLineShows)
{
  DialogServer* server = RegisteredDialogServer();
  ASSERT_NE(server, nullptr);
  const std::string shortText = "Hidden lines computed.";
  const std::string longText =
      "The drawing opens without 2 of its records: they could not be translated. The import log "
      "\"/home/someone/a/rather/deep/folder/of/projects/2026/house-on-the-hill/build/KuvImport.txt\" "
      "lists them. Open the log to see each record by its place in the file, its kind and why it "
      "could not be translated; the rest of the drawing is shown as it was saved.";
  ASSERT_GT(WrappedTextHeight(longText, 328), 60) << "the long text needs more lines than the field has";
  struct Case {
    const char* name;
    std::string text;
    bool grows;
  };
  for (const Case& c : {Case{"short", shortText, false}, Case{"long", longText, true}}) {
    SCOPED_TRACE(c.name);
    VPoint fieldSize;
    VPoint okPlace;
    VPoint windowSize;
    runner.ExpectDialog()
        .Inspect([&](TWindow& posed) {
          fieldSize = posed.FindSubView('stat')->GetSize();
          okPlace = posed.FindSubView('okok')->GetLocation();
          windowSize = posed.GetSize();
        })
        .Press('okok');
    DialogPoint where;
    EXPECT_EQ(server->PoseQuestion(1056, c.text, where), std::uint32_t('okok'));
    // The text's lines fit the field, and OK stays below the field inside the window.
    EXPECT_GE(fieldSize.v, WrappedTextHeight(c.text, fieldSize.h));
    EXPECT_GE(okPlace.v, 16 + fieldSize.v);
    EXPECT_LE(okPlace.v + 24, windowSize.v);
    EXPECT_EQ(windowSize.v > 130, c.grows) << "the one-button question is 130 high as described";
  }
}

}  // namespace
}  // namespace kuvtest
