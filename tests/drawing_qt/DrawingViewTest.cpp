// A view's drawing on the Qt window system (offscreen): the redraw erasing its update rectangle in the
// view's backing image, flushes reaching the screen, the cross-hair overlay over the view, and the
// preview scaled from the view and stored in the thumbnail cache.
#include "drawing/DrawGL.h"
#include "drawing/DrawPort.h"

#include "platform/TestApplication.h"
#include "platform/framework/Overlay.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Thumbnail.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtOverlay.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace kuvtest {
namespace {

using namespace platform;

// A document window whose drawing view (600 x 300) keeps a backing image, with a drawing on it.
class DrawingViewTest : public FrameworkFixture {
protected:
  // The Qt backend is installed before the base fixture sets up, and the drawing system is started
  // before the device is attached to the view. TearDown releases the drawing system first, then
  // the base fixture.
  void SetUp() override
  {
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    TDessinDevice::InitDessinSystem();
    view = OpenViewWindow("TView", 600, 300, true);
    ASSERT_NE(view, nullptr);
    // Lets Qt handle the events queued by opening the window before the device is attached to the
    // view.
    QApplication::processEvents();
    ASSERT_EQ(d.ITDessinDevice(view, 0, 0), 0);
    SetDrawArea(d, surface, 600, 300);
    XPoint2 origin(0, 0);
    ASSERT_EQ(d.SetScale(&origin, 1, 1, 0), 0);
    // Static because the setter takes an address: the value stays valid after SetUp returns,
    // through the whole test body, whether or not the device keeps the pointer.
    static const std::uint32_t kBackground = 0xFFFFFF;
    d.SetBackgroundColorPtr(&kBackground);
  }
  void TearDown() override
  {
    TDessinDevice::ReleaseDessinSystem();
    FrameworkFixture::TearDown();
  }

  // Grabs what the widget paints, so it tells what has reached the screen; reading the backing
  // image would show a drawing even before any flush.
  QImage Shown() { return qt::WidgetOf(*view)->grab().toImage(); }
  Port& ViewPort() { return view->GetBackingImage()->GetPort(); }

  TView* view = nullptr;
  TDessin2D d;
  DrawSurface surface;
};

TEST_F(DrawingViewTest, FullRedrawErasesTheUpdateRectangleOnly)
{
  for (std::uint8_t full : {0, 1}) {
    ViewPort().SetFillColor(0xC03020);
    ViewPort().FillRect({0, 0, 600, 300});
    // In drawing units around the origin, which SetUp puts at the view's centre at one unit a
    // pixel. The rectangle therefore covers pixels 200 to 400 across and 100 to 200 down: (300,
    // 150) lies inside it and (50, 50) outside.
    d.SetClipRect(Rect2{-100, -50, 100, 50});
    BeginDrawing(d, surface, full);
    EXPECT_EQ(d.GetCurrentCGContext(), &ViewPort());
    EndDrawing(d, surface);
    const OffscreenImage& image = *view->GetBackingImage();
    // Only a full redraw erases to the white background set in SetUp; with full at 0 the red fill
    // must survive even inside the rectangle.
    EXPECT_EQ(image.PixelAt(300, 150), full == 1 ? 0xFFFFFFu : 0xC03020u) << "full " << int(full);
    EXPECT_EQ(image.PixelAt(50, 50), 0xC03020u) << "outside the update rectangle";
    EXPECT_EQ(d.GetCurrentCGContext(), nullptr);
  }
}

TEST_F(DrawingViewTest, DrawingDuringARedrawIsOnScreenAfterAFlush)
{
  BeginDrawing(d, surface, 1);
  d.SelectBrush(0, 0x2050A0);
  DevRectReel r{10, 10, 110, 60};
  d.FillRectRc(&r);
  // Flushed before EndDrawing on purpose: the next line reads the widget while the redraw is still
  // open. Pixel (50, 30) lies inside the rectangle, which runs from (10, 10) to (110, 60).
  EXPECT_EQ(FlushPixMap(d, 1), 0);
  EXPECT_EQ(Shown().pixelColor(50, 30), QColor(0x20, 0x50, 0xA0)) << "shown while the redraw goes on";
  EndDrawing(d, surface);
}

TEST_F(DrawingViewTest, OverlayIsMadeOnceClearedEachTimeAndLeftForTheView)
{
  BeginDrawing(d, surface, 1);
  Port* viewPort = d.GetCurrentCGContext();
  SetReticuleContext(d, surface, view);
  OverlayWindow* overlay = surface.overlay.get();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(d.GetCurrentCGContext(), nullptr);
  EXPECT_NE(d.GetCurrentCGContext(), viewPort) << "the cross-hair goes to the overlay";
  // A height of 100.5 is the middle of pixel row 100, so a thin line falls on that row, where
  // pixel (300, 100) is read.
  DevPointReel line[] = {{0, 100.5}, {600, 100.5}};
  d.DrawPLineRc(line, 2);
  FlushReticuleContext(surface);
  // A reference, not a copy: the check after the second SetReticuleContext has to see the peer's
  // picture as it is then. A copy would still hold the line.
  const QImage& picture = dynamic_cast<qt::QtOverlayPeer*>(overlay->GetPeer())->GetPicture();
  EXPECT_GT(qAlpha(picture.pixel(300, 100)), 0);

  SetReticuleContext(d, surface, view);
  EXPECT_EQ(surface.overlay.get(), overlay) << "made once";
  EXPECT_EQ(qAlpha(picture.pixel(300, 100)), 0) << "emptied at each update";
  UnsetReticuleContext(d, surface);
  EXPECT_EQ(d.GetCurrentCGContext(), viewPort);
  EndDrawing(d, surface);
  // Outside a redraw there is no view port to go back to, so Unset must put back the null context
  // that was there before, not the port of the last redraw.
  SetReticuleContext(d, surface, view);
  UnsetReticuleContext(d, surface);
  EXPECT_EQ(d.GetCurrentCGContext(), nullptr) << "no redraw under way";
}

TEST_F(DrawingViewTest, FeedbackDrawnInExclusiveOrShowsInItsOwnColourOnTheOverlay)
{
  // The overlay is emptied before each picture: an exclusive-or there would only give white, which
  // a white drawing hides.
  BeginDrawing(d, surface, 1);
  SetReticuleContext(d, surface, view);
  d.SelectPen(0, 0, 0x2050A0);
  // SetWrMode returns the mode it replaces, which is put back before the redraw ends.
  std::int16_t old = d.SetWrMode(TDessinDevice::kModeXor);
  DevPointReel line[] = {{0, 100.5}, {600, 100.5}};
  d.DrawPLineRc(line, 2);
  FlushReticuleContext(surface);
  const QImage& picture = dynamic_cast<qt::QtOverlayPeer*>(surface.overlay->GetPeer())->GetPicture();
  const QColor pixel = picture.pixelColor(300, 100);
  EXPECT_EQ(pixel.alpha(), 255);
  // The mask drops the alpha byte that QRgb keeps on top: 0xFF2050A0 becomes 0x2050A0, the pen's
  // own colour.
  EXPECT_EQ(pixel.rgb() & 0xFFFFFFu, 0x2050A0u);
  d.SetWrMode(old);
  UnsetReticuleContext(d, surface);
  EndDrawing(d, surface);
}

TEST_F(DrawingViewTest, OverlayGoneWithItsWidgetLeavesTheDeviceOnTheView)
{
  BeginDrawing(d, surface, 1);
  Port* viewPort = d.GetCurrentCGContext();
  SetReticuleContext(d, surface, view);
  ASSERT_NE(surface.overlayContext, nullptr);
  view->ForgetPeers();
  // Objects handed to deleteLater go only when their DeferredDelete event is handled, and no event
  // loop runs here. Sending those events now makes the overlay's widget really disappear before
  // the next update.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetReticuleContext(d, surface, view);
  EXPECT_EQ(surface.overlayContext, nullptr);
  EXPECT_EQ(d.GetCurrentCGContext(), viewPort) << "never the port of a picture that is gone";
  EndDrawing(d, surface);
}

TEST_F(DrawingViewTest, PreviewScalesTheUpdateRectangle)
{
  struct Row {
    DevRectReel update;
    int width;
    int height;
  };
  // The longer side is brought down to 150: 600 x 300 gives 150 x 75. An area of 100 x 80 already
  // fits and is not enlarged. The last rectangle reaches below the view, so only its 300 x 300
  // part inside counts, giving 150 x 150.
  const Row rows[] = {{{0, 0, 600, 300}, 150, 75}, {{100, 50, 200, 130}, 100, 80}, {{0, 0, 300, 600}, 150, 150}};
  ViewPort().SetFillColor(0xFFFFFF);
  ViewPort().FillRect({0, 0, 600, 300});
  ViewPort().SetFillColor(0x2050A0);
  ViewPort().FillRect({300, 0, 600, 300});
  surface.port = view;
  for (const Row& row : rows) {
    surface.updateRect = row.update;
    auto preview = PreviewPict(surface, 150);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width(), row.width);
    EXPECT_EQ(preview->Height(), row.height);
  }
  surface.updateRect = {0, 0, 600, 300};
  auto preview = PreviewPict(surface, 150);
  // The preview is four times smaller: x = 30 stands for x = 120 in the white left half of the
  // view, and x = 120 for x = 480 in the coloured right half.
  EXPECT_EQ(preview->PixelAt(30, 40), 0xFFFFFFu);
  EXPECT_EQ(preview->PixelAt(120, 40), 0x2050A0u) << "the right half of the view is the right half of the preview";
  surface.updateRect = {};
  EXPECT_EQ(PreviewPict(surface, 150), nullptr) << "nothing to show";
}

TEST_F(DrawingViewTest, PreviewKeepsLinesOnePixelWide)
{
  // The 600 x 300 view reduced four times: every line of the view, one pixel wide, still darkens
  // the preview along its whole length.
  struct Line {
    double x0, y0, x1, y1;
  };
  const Line lines[] = {{101.5, 0, 101.5, 300}, {301.5, 0, 301.5, 300}, {482.5, 0, 482.5, 300},
                        {0, 37.5, 600, 37.5}, {0, 201.5, 600, 201.5}};
  surface.port = view;
  surface.updateRect = {0, 0, 600, 300};
  for (const Line& line : lines) {
    SCOPED_TRACE(testing::Message() << line.x0 << "," << line.y0 << " - " << line.x1 << "," << line.y1);
    ViewPort().SetFillColor(0xFFFFFF);
    ViewPort().FillRect({0, 0, 600, 300});
    ViewPort().SetStrokeColor(0x000000);
    ViewPort().SetLineWidth(1.0);
    ViewPort().BeginPath();
    ViewPort().MoveTo(line.x0, line.y0);
    ViewPort().LineTo(line.x1, line.y1);
    ViewPort().StrokePath();
    auto preview = PreviewPict(surface, 150);
    ASSERT_NE(preview, nullptr);
    const bool vertical = line.x0 == line.x1;
    // The row or column of the preview that the line falls in: 101.5 / 4 is 25.375, so column 25;
    // 37.5 / 4 is 9.375, so row 9.
    const int across = static_cast<int>((vertical ? line.x0 : line.y0) / 4);
    const int length = vertical ? preview->Height() : preview->Width();
    int faint = 0;
    for (int along = 0; along < length; ++along) {
      const platform::PackedColor c = vertical ? preview->PixelAt(across, along) : preview->PixelAt(along, across);
      // A quarter of the pixel black: about 191 grey; anything lighter than 232 is hard to see.
      faint += qGray(static_cast<QRgb>(c)) > 232 ? 1 : 0;
    }
    EXPECT_EQ(faint, 0);
  }
}

TEST_F(DrawingViewTest, PreviewGoesToThePrivateThumbnailCache)
{
  QTemporaryDir cache;
  const char* saved = std::getenv("XDG_CACHE_HOME");
  // Copied before setenv, which may make the pointer from getenv invalid. After that, saved is
  // only compared with null, to choose between restoring the variable and removing it.
  const std::string previous = saved != nullptr ? saved : "";
  // Set before the preview is made, so that the thumbnail lands in the temporary folder and not in
  // the cache of whoever runs the tests.
  setenv("XDG_CACHE_HOME", cache.path().toStdString().c_str(), 1);
  const std::filesystem::path file = std::filesystem::path(cache.path().toStdString()) / "Plan 1.kf01";
  std::ofstream(file) << "document";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  surface.port = view;
  surface.updateRect = {0, 0, 600, 300};

  EXPECT_TRUE(CreerPreview(surface, file));
  const std::filesystem::path thumbnail = ThumbnailPath(file);
  const std::filesystem::path large = thumbnail.parent_path();
  std::int16_t error = 0;
  auto bitmap = LoadBitmap(thumbnail, error);
  ASSERT_NE(bitmap, nullptr) << error;
  EXPECT_EQ(bitmap->Width(), 150);
  EXPECT_EQ(bitmap->Height(), 75);
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(thumbnail).permissions(), perms::owner_read | perms::owner_write);
  EXPECT_EQ(std::filesystem::status(large).permissions(), perms::owner_all);
  EXPECT_EQ(std::filesystem::status(large.parent_path()).permissions(), perms::owner_all);
  std::ifstream in(thumbnail, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The lengths are given because the text holds a zero byte between keyword and value, where a
  // plain C string would end: 4 + 10 + 1 = 15 here, and 4 + 12 + 1 = 17 for the time.
  EXPECT_NE(bytes.find(std::string("tEXtThumb::URI\0", 15) + FileUri(file)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("tEXtThumb::MTime\0", 17) + std::to_string(info.st_mtime)), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(large), std::filesystem::directory_iterator()), 1)
      << "no temporary file left";
  // A source file that does not exist must be reported, since a thumbnail records the address and
  // time of its source.
  EXPECT_EQ(WriteThumbnail(*view->GetBackingImage(), file.string() + ".missing"), kImageFileNotFound);

  if (saved != nullptr)
    setenv("XDG_CACHE_HOME", previous.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace kuvtest
