// The program started on the offscreen window system: launch, a new document shown with nothing
// drawn in it and its tool and coordinate palettes open, the picture of its windows saved for a look
// by eye, pointer moves that never redraw the model, and quit; the journal keeps the launch and quit
// lines.
#include "NewDocument.h"
#include "drawing/TDessin.h"
#include "platform/framework/Document.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "platform/system/Folders.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kuvtest {
namespace {

// Counts the database passes and display-list replays the document asks for.
class CountingPass : public DrawingPass {
public:
  // Tracing counts calls without drawing, so nothing this pass does can leave marks in the grabbed
  // pictures.
  void Trace(BaseDD&, TDessin&) override { ++traces; }
  bool FlushGL(BaseDD&, TDessin&) override
  {
    ++replays;
    return true;
  }
  int traces = 0;
  int replays = 0;
};

// The idle tool, counting the cross-hairs it is asked to draw.
class CountingTool : public Fonction {
public:
  explicit CountingTool(std::uint32_t command) : Fonction(command) {}
  bool EstRepetitive() const override { return true; }
  void Reticule(XPoint3&) override { ++reticules; }
  int reticules = 0;
};

std::string JournalText()
{
  // If the file cannot be opened, the copy adds nothing and the result is an empty string, so a
  // missing journal shows up as failed searches in the caller.
  std::ifstream in(platform::DataFolder() / "Journal.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The windows as the screen shows them, later ones above earlier ones.
QImage ScreenPicture(const std::vector<QWidget*>& windows)
{
  // Uniting with a null rectangle yields the other one, so the first window sets the starting
  // bounds.
  QRect all;
  for (QWidget* w : windows)
    all = all.united(w->geometry());
  QImage picture(all.size(), QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  QPainter painter(&picture);
  // Positions are taken relative to the corner of the union: with windows at (100, 50) and (300,
  // 80), the second is painted at (200, 30).
  for (QWidget* w : windows)
    painter.drawImage(w->geometry().topLeft() - all.topLeft(), w->grab().toImage());
  return picture;
}

TEST(StartUp, NewDocumentShowsAnEmptyPlanPointerMovesNeverRedrawAndQuitIsJournaled)
{
  CountingPass pass;
  DrawingPassRegistration::Set(&pass);
  CountingTool* idle = nullptr;
  // The returned pointer owns the tool; idle only borrows it and follows the latest one made, so
  // it may be read only while that tool lives.
  RegisterToolMaker(9998, [&idle](std::uint32_t c) {
    auto tool = std::make_unique<CountingTool>(c);
    idle = tool.get();
    return tool;
  });
  {
    // The inner scope destroys the application before the journal is read and before the pass and
    // tool maker are unregistered.
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    TKuVWin* window = doc->GetMainWindow();
    ASSERT_NE(window, nullptr);
    TKuVView* view = doc->GetDrawingView();
    ASSERT_NE(view, nullptr);
    // Events are processed before the counter is read, so that a repaint left waiting in the queue
    // has run.
    view->Update();
    QApplication::processEvents();
    EXPECT_GE(pass.traces, 1) << "the first update draws the model";
    EXPECT_EQ(doc->FonctionActive(), idle);

    PalKuV* tools = doc->GetPal(1001);
    PalKuV* coordinates = doc->GetPal(1002);
    ASSERT_NE(tools, nullptr) << "start-up opens the tool palette";
    ASSERT_NE(coordinates, nullptr) << "start-up opens the coordinate palette";
    EXPECT_TRUE(tools->IsShown());
    EXPECT_TRUE(coordinates->IsShown());
    QImage picture = ScreenPicture({platform::qt::WidgetOf(*window)->window(),
                                    platform::qt::WidgetOf(*tools)->window(),
                                    platform::qt::WidgetOf(*coordinates)->window()});
    std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "shell_qt";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / "app-empty-document.png").string())));
    QWidget* drawing = platform::qt::WidgetOf(*view);
    QImage shown = drawing->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre pixel serves as the reference colour, and every third pixel in both directions is
    // compared with it; the null check above keeps this read inside the picture.
    const QRgb background = shown.pixel(shown.width() / 2, shown.height() / 2);
    int differing = 0;
    for (int y = 0; y < shown.height(); y += 3)
      for (int x = 0; x < shown.width(); x += 3)
        differing += shown.pixel(x, y) != background ? 1 : 0;
    EXPECT_EQ(differing, 0) << "an empty plan shows only its background";
    EXPECT_EQ(qRed(background), 255) << "the database's white background";

    // These baselines are taken after the first drawing, so the later equalities measure the
    // pointer moves alone.
    const int traces = pass.traces;
    const std::uint32_t draws = view->GetModelDraws();
    ASSERT_TRUE(view->IsTarget());
    for (int i = 0; i < 100; ++i) {
      platform::TMouseEvent moved;
      moved.kind = platform::MouseEventKind::Moved;
      // The last pass has i = 99, giving (100 + 99, 120 + 198) = (199, 318) in view coordinates,
      // the point expected after the loop.
      moved.where = view->LocalToGlobal(platform::VPoint{100 + i, 120 + 2 * i});
      window->HandleMouseEvent(moved);
      // Emptying the queue after each move keeps successive repaints from merging, which the count
      // of exactly 100 cross-hairs depends on.
      QApplication::processEvents();
    }
    EXPECT_EQ(idle->reticules, 100) << "one cross-hair picture per move";
    EXPECT_EQ(pass.traces, traces) << "no database pass";
    EXPECT_EQ(view->GetModelDraws(), draws);
    EXPECT_EQ(view->GetRetViewPt(), (CLongPoint_AC{199, 318}));

    EXPECT_TRUE(application.Quit());
    // The document list is checked only once the commands posted while quitting have run.
    application.ProcessPostedCommands();
    EXPECT_TRUE(application.GetDocuments().empty());
    TKuvDoc_AtExit();
  }
  std::string journal = JournalText();
  EXPECT_NE(journal.find("Launch KUV"), std::string::npos);
  EXPECT_NE(journal.find("Quit KUV"), std::string::npos);
  // A failed search returns the largest possible position, so this order check means something
  // only together with the two presence checks before it.
  EXPECT_LT(journal.find("Launch KUV"), journal.find("Quit KUV"));
  // Both registrations refer to locals of this test, the pass by address and the maker through its
  // captured reference, so they are removed before those locals go.
  DrawingPassRegistration::Set(nullptr);
  ClearToolMakers();
}

}  // namespace
}  // namespace kuvtest
