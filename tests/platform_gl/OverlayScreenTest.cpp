// The cross-hair overlay on a real X server without a compositor (Xvfb): the screen's pixels of the
// view under the overlay stay as the view drew them, and only what the overlay drew changes.
#include "ScreenPixels.h"
#include "platform/TestApplication.h"

#include "platform/framework/Overlay.h"
#include "platform/graphics/Port.h"
#include "platform/qt/QtBackend.h"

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

class OverlayScreenTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    RegisterClass<StripesView>("StripesView");
  }
};

TEST_F(OverlayScreenTest, ViewPixelsUnderTheOverlayAreUnchanged)
{
  for (bool backed : {false, true}) {
    SCOPED_TRACE(backed ? "view with a backing image" : "view drawn in its paint");
    TView* shown = OpenViewWindow("StripesView", 300, 200, backed);
    ASSERT_NE(shown, nullptr);
    TView& view = *shown;
    const QImage before = ScreenPixels(view);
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
    const QImage after = ScreenPixels(view);

    int changedOffLine = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (y != 100 && after.pixel(x, y) != before.pixel(x, y))
          ++changedOffLine;
    EXPECT_EQ(changedOffLine, 0) << "the overlay left the rest of the view as it was";
    EXPECT_EQ(after.pixelColor(150, 100), QColor(255, 0, 0)) << "the cross-hair is shown";

    overlay.Clear();
    EXPECT_EQ(ScreenPixels(view), before) << "an emptied overlay shows the view alone";
    view.GetDocument()->Close(false);
    application->ProcessPostedCommands();
  }
}

}  // namespace
}  // namespace kuvtest
