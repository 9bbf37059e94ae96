// Builds a document window with a drawing view, a floating palette and a modal dialog offscreen and
// saves a picture of each into the test output folder, so the look of the layer can be checked by eye.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/Overlay.h"
#include "platform/graphics/Port.h"
#include "platform/framework/ViewServer.h"
#include "platform/qt/QtOverlay.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <filesystem>

namespace kuvtest {
namespace {

using namespace platform;

// A drawing view that draws a grid, a wall outline and a hatched room through its port.
class SketchView : public TView {
public:
  // The area is ignored and the whole sketch is drawn each time. The order matters: background,
  // grid, room, outline, arc, each covering what came before.
  void Draw(Port& port, const VRect&) override
  {
    port.SetFillColor(0xFFFFFF);
    port.FillRect({0, 0, static_cast<double>(GetSize().h), static_cast<double>(GetSize().v)});
    port.SetStrokeColor(0xD0D8E0);
    port.SetLineWidth(1);
    port.BeginPath();
    for (int x = 0; x < GetSize().h; x += 20) {
      // A line one unit wide centred on x + 0.5 fills exactly pixel column x; centred on x it
      // would spread over two columns.
      port.MoveTo(x + 0.5, 0);
      port.LineTo(x + 0.5, GetSize().v);
    }
    for (int y = 0; y < GetSize().v; y += 20) {
      port.MoveTo(0, y + 0.5);
      port.LineTo(GetSize().h, y + 0.5);
    }
    // All grid lines are gathered in one path and stroked once.
    port.StrokePath();
    port.SetFillColor(0xE8C88A);
    // Covers x 80 to 300 and y 60 to 220, hiding the grid there. The snapshot test samples a point
    // inside it, so moving it or changing its colour breaks that check.
    port.FillRect({80, 60, 300, 220});
    port.SetStrokeColor(0x202020);
    port.SetLineWidth(3);
    port.BeginPath();
    port.MoveTo(80, 60);
    port.LineTo(300, 60);
    port.LineTo(300, 220);
    port.LineTo(80, 220);
    // Adds the fourth side, from (80, 220) back up to (80, 60).
    port.ClosePath();
    port.StrokePath();
    port.SetStrokeColor(0xC02020);
    port.SetLineWidth(1);
    const double dash[] = {6, 4};
    // Set after the grid and the outline have been stroked, so those stay solid and only the arc
    // is dashed, 6 on and 4 off.
    port.SetLineDash(0, dash);
    port.BeginPath();
    // The centre is the room's corner at (300, 220), and the angles are pi and three halves of pi
    // in radians.
    port.AddArc(300, 220, 60, 3.14159265, 4.71238898, true);
    port.StrokePath();
  }
};

// Positions and sizes are written vertical first. The view is 350 high and 545 wide; with the 15
// of a scroll bar that makes 365 down and 560 across, so the bottom row starts below 365. The ids
// 'VKUV' and 'mess' and the like are four-character codes, and the tests find the view by its
// code.
constexpr const char* kDocumentWindow = R"(// Document window: drawing view, scroll bars, state buttons and the status line.
TWindow id='WIND' loc=60,40 size=400,560 title="Plan 1" flags=resizable
{
  TView id='wvie' size=400,560 hsize=super vsize=super
  {
    SketchView id='VKUV' size=350,545
    TScrollBar id='vsrl' loc=0,545 size=350,15 max=100 value=40
    TScrollBar id='hsrl' loc=350,0 size=15,545 max=100 value=10
    TCheckBox id='HIST' loc=368,4 size=18,70 title="Hist" value=1
    TCheckBox id='SNAP' loc=368,78 size=18,70 title="Snap"
    TButton id='GRID' loc=366,152 size=22,60 title="Grid"
    TStaticText id='mess' loc=368,220 size=18,330 text="Wall by four points: first corner" color=0xFFFFAA
  }
}
)";

// Its horizontal position, 620, lies right of the document window, which ends at 40 + 560 = 600.
// The test makes the field 'widt' the target.
constexpr const char* kPalette = R"(// Wall parameters palette.
TFloatWindow id=1003 loc=80,620 size=230,200 title="Walls"
{
  TView id='base' size=230,200
  {
    TStaticText id='lwid' loc=10,8 size=18,70 text="Width"
    TEditText id='widt' loc=8,80 size=22,90 text="20 cm"
    TStaticText id='lhei' loc=36,8 size=18,70 text="Height"
    TEditText id='haut' loc=34,80 size=22,90 text="250 cm"
    TPopup id='alig' loc=62,8 size=24,170 item="Centre line" item="Left face" item="Right face" value=2
    TCheckBox id='jonc' loc=92,8 size=18,160 title="Join walls" value=1
    TRadio id='rcur' loc=114,8 size=18,100 title="Straight" value=1
    TRadio id='rarc' loc=114,110 size=18,100 title="Arc"
    TTextListView id='LIST' loc=138,8 size=50,140 item="Brick" item="Concrete" item="Timber"
    TDisclosureTriangle id='more' loc=140,160 size=16,16
  }
}
)";

// The default and cancel entries refer to buttons by id, so they must change together with the ids
// below. The test types into 'xxxx' and presses 'okok'.
constexpr const char* kDialog = R"(// Typed coordinates of a click.
TWindow id=1028 loc=200,300 size=170,260 title="Point" default='okok' cancel='cncl' flags=noclose
{
  TStaticText id='stat' loc=8,10 size=18,240 text="Coordinates of the point"
  TRadio id='rb3d' loc=32,10 size=18,110 title="Database" value=1
  TRadio id='rb2d' loc=32,130 size=18,110 title="Plane"
  TEditText id='xxxx' loc=58,40 size=22,100 text="1250"
  TEditText id='yyyy' loc=86,40 size=22,100 text="-300"
  TCheckBox id='abso' loc=114,10 size=18,120 title="Absolute" value=1
  TButton id='cncl' loc=138,90 size=24,76 title="Cancel"
  TButton id='okok' loc=138,174 size=24,76 title="OK"
}
)";

class GuiSnapshotTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    RegisterClass<SketchView>("SketchView");
    folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "platform_qt";
    // QImage::save does not create folders, so the output folder has to exist before the first
    // picture is saved.
    std::filesystem::create_directories(folder);
  }

  // Saves what the window shows; answers the picture.
  QImage Save(TWindow& window, const char* name)
  {
    QWidget* frame = qt::WidgetOf(window)->window();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    QImage picture = frame->grab().toImage();
    // An ASSERT would not compile here, because it returns without a value. The picture format
    // follows from the file name's suffix.
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string()))) << name;
    return picture;
  }

  std::filesystem::path folder;
};

TEST_F(GuiSnapshotTest, DocumentWindowPaletteAndDialog_AreDrawnAndSaved)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  document->SetTitle("Plan 1");
  TWindow* main = TViewServer::NewWindowFromText(kDocumentWindow, document);
  TWindow* palette = TViewServer::NewWindowFromText(kPalette, document);
  ASSERT_NE(main, nullptr) << TViewServer::GetLastErrorLine();
  ASSERT_NE(palette, nullptr) << TViewServer::GetLastErrorLine();
  document->ShowWindows();
  palette->FindSubView('widt')->BecomeTarget();

  QImage window = Save(*main, "document-window.png");
  // The point is in the view's own coordinates and is converted to those of the grabbed top-level
  // widget. (150, 100) lies well inside the filled room, away from its outline.
  QPoint insideWall = qt::WidgetOf(*main->FindSubView('VKUV'))->mapTo(qt::WidgetOf(*main)->window(), QPoint(150, 100));
  EXPECT_EQ(window.pixelColor(insideWall), QColor(0xE8, 0xC8, 0x8A)) << "the drawing view drew through its port";
  Save(*palette, "floating-palette.png");

  TWindow* dialog = TViewServer::NewWindowFromText(kDialog, document);
  ASSERT_NE(dialog, nullptr);
  // The answers are prepared before the dialog is posed, because PoseModally does not return until
  // the dialog has ended. Its result is the id of the pressed button.
  runner.ExpectDialog().Inspect([&](TWindow& posed) { Save(posed, "modal-dialog.png"); }).Type('xxxx', u"1300").Press('okok');
  EXPECT_EQ(dialog->PoseModally(), 'okok');
}

TEST_F(GuiSnapshotTest, Overlay_ShowsOnlyWhatWasDrawnSinceItWasEmptied)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* main = TViewServer::NewWindowFromText(kDocumentWindow, document);
  ASSERT_NE(main, nullptr) << TViewServer::GetLastErrorLine();
  document->ShowWindows();
  OverlayWindow overlay(*main->FindSubView('VKUV'));
  // Two full drawings, at x 40 and then at x 120; only the second may remain.
  for (double x : {40.0, 120.0}) {
    Port* port = overlay.BeginDrawing();
    ASSERT_NE(port, nullptr);
    port->SetStrokeColor(0x0000FF);
    port->BeginPath();
    port->MoveTo(x + 0.5, 0);
    port->LineTo(x + 0.5, 100);
    port->StrokePath();
    overlay.EndDrawing();
  }
  // Reads the overlay's own picture, since a grab of the window would lose the transparency. The
  // reference belongs to the overlay's peer, so it is used only while the overlay lives.
  const QImage& picture = dynamic_cast<qt::QtOverlayPeer*>(overlay.GetPeer())->GetPicture();
  // QSize takes the width first, so the view's size=350,545 appears here as 545 by 350.
  EXPECT_EQ(picture.size(), QSize(545, 350)) << "the overlay covers its view";
  EXPECT_EQ(qAlpha(picture.pixel(120, 50)), 255);
  EXPECT_EQ(qAlpha(picture.pixel(40, 50)), 0) << "each drawing starts from an empty overlay";
  // Column 80 was not touched by either drawing, so it must be clear as well.
  EXPECT_EQ(qAlpha(picture.pixel(80, 50)), 0);
}

TEST_F(GuiSnapshotTest, Overlay_WithoutAWindowOnScreenGivesNoPort)
{
  // This view was not put in any window, so the overlay has no place on screen.
  SketchView view;
  OverlayWindow overlay(view);
  EXPECT_EQ(overlay.BeginDrawing(), nullptr);
  // Ending must also be harmless when BeginDrawing gave no port.
  overlay.EndDrawing();
}

}  // namespace
}  // namespace kuvtest
