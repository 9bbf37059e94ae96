// The cross-hair overlay on a real X server without a compositor (Xvfb): the screen's pixels of the
// view under the overlay stay as the view drew them, and only what the overlay drew changes.
#include "platform/TestApplication.h"

#include "platform/framework/Overlay.h"
#include "platform/framework/ViewServer.h"
#include "platform/graphics/Port.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace kuvtest {
namespace {

using namespace platform;

// Vertical stripes of three colours, so that any change of the view's pixels shows.
class StripesView : public TView {
public:
  void Draw(Port& port, const VRect&) override
  {
    const PackedColor colours[] = {0x2050A0, 0xE0C080, 0x40A040};
    for (int x = 0; x < GetSize().h; x += 10) {
      port.SetFillColor(colours[(x / 10) % 3]);
      port.FillRect({static_cast<double>(x), 0, static_cast<double>(x + 10), static_cast<double>(GetSize().v)});
    }
  }
};

constexpr const char* kWindow = R"(TWindow id='WIND' loc=50,50 size=200,300 title="Plan"
{
  StripesView id='VKUV' size=200,300
}
)";

class OverlayScreenTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    RegisterClass<StripesView>("StripesView");
  }

  // What the X server shows of the view now, read from the screen itself.
  static QImage OnScreen(TView& view)
  {
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    QWidget* widget = qt::WidgetOf(view);
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(OverlayScreenTest, ViewPixelsUnderTheOverlayAreUnchanged)
{
  for (bool backed : {false, true}) {
    SCOPED_TRACE(backed ? "view with a backing image" : "view drawn in its paint");
    auto* document = application->AddDocument(std::make_unique<TDocument>());
    TWindow* window = TViewServer::NewWindowFromText(kWindow, document);
    ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
    TView& view = *window->FindSubView('VKUV');
    view.SetBackingImage(backed);
    document->ShowWindows();
    const QImage before = OnScreen(view);
    ASSERT_EQ(before.size(), QSize(300, 200));
    ASSERT_EQ(before.pixelColor(5, 100), QColor(0x20, 0x50, 0xA0)) << "the view is on screen";

    OverlayWindow overlay(view);
    Port* port = overlay.BeginDrawing();
    ASSERT_NE(port, nullptr);
    port->SetStrokeColor(0xFF0000);
    port->SetLineWidth(1);
    port->BeginPath();
    port->MoveTo(0, 100.5);
    port->LineTo(300, 100.5);
    port->StrokePath();
    overlay.EndDrawing();
    const QImage after = OnScreen(view);

    int changedOffLine = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (y != 100 && after.pixel(x, y) != before.pixel(x, y))
          ++changedOffLine;
    EXPECT_EQ(changedOffLine, 0) << "the overlay left the rest of the view as it was";
    EXPECT_EQ(after.pixelColor(150, 100), QColor(255, 0, 0)) << "the cross-hair is shown";

    overlay.Clear();
    EXPECT_EQ(OnScreen(view), before) << "an emptied overlay shows the view alone";
    document->Close(false);
    application->ProcessPostedCommands();
  }
}

}  // namespace
}  // namespace kuvtest
