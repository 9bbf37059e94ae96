// A palette of picture buttons on the Qt window system (offscreen): the bevel frames are drawn on
// the buttons' own edges, raised or pressed, and a picture of the palette is saved into the test
// output folder to be looked at.
#include "platform/TestApplication.h"

#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeers.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>

namespace kuvtest {
namespace {

using namespace platform;

// Positions and sizes give the vertical value first: 'rais' at 4,4 and 'down' at 4,28 stand side
// by side, and with a width of 24 the first ends exactly where the second begins.
constexpr const char* kPalette = R"(PalKuV id=1003 loc=120,200 size=40,40
{
  TView size=90,120
  {
    TPictButton id='rais' loc=4,4 size=24,24 pict=1100
    TPictButton id='down' loc=4,28 size=24,24 pict=1122
    'ptbr' id='flat' loc=4,52 size=24,24 pict=1300
    TCheckBox id='chek' loc=40,8 size=18,100 title="Join walls"
  }
}
)";

class PaletteLookTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    // The backend goes in before the base SetUp, so that whatever the base fixture builds finds Qt
    // in place.
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    InitUPictButton();
    InitUPalKuV();
  }

  QImage Grab(TView& view)
  {
    // Pending layout and paint events run first; otherwise the grab could show the view as it was
    // before the last state change.
    QApplication::processEvents();
    return qt::WidgetOf(view)->grab().toImage();
  }
};

TEST_F(PaletteLookTest, Buttons_ShowARaisedOrPressedBevelOnTheirEdges)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  auto* palette = dynamic_cast<PalKuV*>(TViewServer::NewWindowFromText(kPalette, document));
  ASSERT_NE(palette, nullptr) << TViewServer::GetLastErrorLine();
  palette->IPalKuV(false);
  palette->Open();
  dynamic_cast<TPictButton*>(palette->FindSubView('down'))->SetEnfonce(true);

  const QColor light(0xDE, 0xDE, 0xDE);
  const QColor dark(0x75, 0x75, 0x75);
  // A 24 by 24 button has pixels 0 to 23, so 0 and 23 are its outermost edges. The 12 reads each
  // edge at its middle, away from the corners where light and dark meet.
  QImage raised = Grab(*palette->FindSubView('rais'));
  EXPECT_EQ(raised.pixelColor(0, 12), light) << "left edge";
  EXPECT_EQ(raised.pixelColor(12, 0), light) << "top edge";
  EXPECT_EQ(raised.pixelColor(23, 12), dark) << "right edge";
  EXPECT_EQ(raised.pixelColor(12, 23), dark) << "bottom edge";
  // Pressing swaps the two colours, so the left edge is now dark and the right one light.
  QImage pressed = Grab(*palette->FindSubView('down'));
  EXPECT_EQ(pressed.pixelColor(0, 12), dark);
  EXPECT_EQ(pressed.pixelColor(23, 12), light);
  QImage flat = Grab(*palette->FindSubView('flat'));
  EXPECT_NE(flat.pixelColor(0, 12), light) << "a frameless button has no bevel";

  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui_widgets_qt";
  // Makes missing parent folders too and accepts a folder that already exists, so the test can be
  // run again.
  std::filesystem::create_directories(folder);
  QImage whole = Grab(*palette);
  EXPECT_TRUE(whole.save(QString::fromStdString((folder / "palette-buttons.png").string())));
}

}  // namespace
}  // namespace kuvtest
