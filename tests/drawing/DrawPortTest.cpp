// The port of a view's drawing without a window system: the rate of the flushes on a fake clock, the
// recorded port, the overlay falling back, and the redraw's bracket on the device.
#include "drawing/DrawGL.h"
#include "drawing/DrawPort.h"
#include "drawing/KbArret.h"

#include "RecordingPort.h"
#include "database/Preference.h"
#include "foundation/Fontes.h"
#include "platform/framework/View.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Application preferences with a flush interval of half a second, and a clock the test moves.
class FlushTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    saved_ = gPref;
    // gPref points into the fixture from here on, so TearDown must restore the saved pointer
    // before prefs_ is destroyed.
    gPref = &prefs_;
    prefs_.fFlush.Set(0.5);
    // The clock captures this. TearDown replaces it with an empty function, which returns to the
    // system clock, so that no later flush reads a destroyed fixture.
    SetFlushClock([this] { return now_; });
    ASSERT_EQ(d_.ITDessinDevice(nullptr, 0, 0), 0);
  }
  void TearDown() override
  {
    SetFlushClock({});
    gPref = saved_;
  }

  // In ticks of a sixtieth of a second: the interval of 0.5 s is 30 of them.
  std::uint32_t now_ = 1000;
  RecordingPort port_;
  TDessin2D d_;

private:
  PreferenceApp prefs_;
  PreferenceApp* saved_ = nullptr;
};

TEST_F(FlushTest, OneFlushPerIntervalUnlessForced)
{
  struct Step {
    std::uint32_t ticks;  // since the interval was restarted
    std::uint8_t force;
    bool flushed;
  };
  // The flush at 30 restarts the interval, so 40 is only 10 ticks later. The forced flush at 41
  // restarts it again: 70 is 29 ticks after it and waits, 71 is 30 after it and flushes.
  const Step steps[] = {
      {10, 0, false}, {20, 0, false}, {30, 0, true},   // 0.5 s = 30 ticks
      {40, 0, false}, {41, 1, true},                    // forced: at once, and the interval restarts
      {70, 0, false}, {71, 0, true},  {71, 1, true},    // forced twice in the same tick
  };
  d_.SetCurrentCGContext(&port_);
  ResetFlushPixMapTime();
  // Kept apart because the loop moves now_: the ticks of the table all count from this one moment,
  // not from the previous flush.
  const std::uint32_t start = now_;
  for (const Step& step : steps) {
    now_ = start + step.ticks;
    // Cleared at every step, so the count below is that of this step alone.
    port_.Clear();
    EXPECT_EQ(FlushPixMap(d_, step.force), 0);
    EXPECT_EQ(port_.Named("Flush").size(), step.flushed ? 1u : 0u) << "at tick " << step.ticks;
  }
}

// The answer 1 for a missing port comes only once a flush is due or forced; before that, the call
// returns 0 without looking at the port.
TEST_F(FlushTest, WithoutAPortADueFlushAnswersOne)
{
  d_.SetCurrentCGContext(nullptr);
  ResetFlushPixMapTime();
  EXPECT_EQ(FlushPixMap(d_, 0), 0) << "not due: nothing is asked of the port";
  EXPECT_EQ(FlushPixMap(d_, 1), 1);
}

// The time of the last flush belongs to no drawing. At tick 30 both drawings are due, but the
// first to ask uses up the interval and the second must wait for the next one.
TEST_F(FlushTest, TheIntervalIsSharedByEveryDrawing)
{
  TDessin2D other;
  RecordingPort otherPort;
  other.SetCurrentCGContext(&otherPort);
  d_.SetCurrentCGContext(&port_);
  ResetFlushPixMapTime();
  now_ += 30;
  EXPECT_EQ(FlushPixMap(other, 0), 0);
  EXPECT_EQ(FlushPixMap(d_, 0), 0);
  EXPECT_EQ(otherPort.Named("Flush").size(), 1u);
  EXPECT_TRUE(port_.Named("Flush").empty()) << "the other drawing's flush restarted the interval";
}

TEST_F(FlushTest, ALongRedrawOnTheSystemClockStillFlushesOnceTheIntervalHasPassed)
{
  // Within a key section the flush reads the section's clock word instead of the system clock: the
  // word must keep moving while the loop draws, or a long redraw would never show its progress.
  SetFlushClock({});
  gPref->fFlush.Set(0.05);  // 3 ticks
  d_.SetCurrentCGContext(&port_);
  // The key section must be open before the interval is reset, so that the start and the later
  // readings come from the same clock word.
  KbArretStart(1);
  ResetFlushPixMapTime();
  EXPECT_EQ(FlushPixMap(d_, 0), 0);
  EXPECT_TRUE(port_.Named("Flush").empty()) << "the interval has not passed yet";
  const auto start = std::chrono::steady_clock::now();
  // The limit of five seconds turns a clock word that has stopped moving into a failed check
  // instead of an endless loop.
  while (port_.Named("Flush").empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FlushPixMap(d_, 0);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  KbArretEnd();
  // The loop ends at the first flush, so exactly one is recorded; none would mean that the limit
  // was reached.
  EXPECT_EQ(port_.Named("Flush").size(), 1u);
  EXPECT_LT(waited, std::chrono::seconds(1));
  // The interval may start late in a tick, so three ticks can pass in little more than two, about
  // 33 ms; 25 ms leaves some margin.
  EXPECT_GE(waited, std::chrono::milliseconds(25)) << "not before two of its three ticks";
}

TEST(DrawPort, TheFirstViewIsKeptAndFocusedAgain)
{
  platform::TView first;
  platform::TView second;
  DrawSurface surface;
  EXPECT_EQ(GetDrawPort(surface, &first), 0);
  EXPECT_EQ(surface.port, &first);
  EXPECT_TRUE(first.IsFocused());
  // Takes the focus away from the first view, so that the next call has to give it back. The
  // surface keeps its first view even when another one is passed.
  second.Focus();
  EXPECT_EQ(GetDrawPort(surface, &second), 0);
  EXPECT_EQ(surface.port, &first);
  EXPECT_TRUE(first.IsFocused());
  EXPECT_EQ(GetDrawPort(surface, nullptr), 0) << "a null view is only logged";
  EXPECT_EQ(surface.port, &first);
  ReleaseDrawPort(surface);
  EXPECT_EQ(surface.port, nullptr);
}

TEST(DrawPort, OverlayWithoutWindowSystemLeavesTheDeviceAlone)
{
  TDessin2D d;
  ASSERT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
  RecordingPort view;
  platform::TView owner;
  DrawSurface surface;
  surface.viewContext = &view;
  d.SetCurrentCGContext(&view);
  // Without a window system no overlay can be made, so the drawing goes on using the view's own
  // port.
  SetReticuleContext(d, surface, &owner);
  EXPECT_EQ(d.GetCurrentCGContext(), &view) << "no overlay port: nothing changed";
  EXPECT_EQ(surface.overlayContext, nullptr);
  // A null view is a different case: the device is left with no port at all, until
  // UnsetReticuleContext gives it the surface's viewContext.
  SetReticuleContext(d, surface, nullptr);
  EXPECT_EQ(d.GetCurrentCGContext(), nullptr);
  UnsetReticuleContext(d, surface);
  EXPECT_EQ(d.GetCurrentCGContext(), &view) << "back to the view's port";
  // UnsetReticuleContext copies viewContext whatever it is, so a null one clears the device's
  // port.
  surface.viewContext = nullptr;
  UnsetReticuleContext(d, surface);
  EXPECT_EQ(d.GetCurrentCGContext(), nullptr) << "no redraw under way";
}

TEST(DrawPort, PreviewNeedsAViewWithAnImage)
{
  DrawSurface surface;
  // The rectangle is a real one, so the null answers come from the missing view and then from the
  // missing image, not from an empty size.
  surface.updateRect = {0, 0, 600, 300};
  EXPECT_EQ(PreviewPict(surface, 150), nullptr);
  platform::TView view;
  surface.port = &view;
  EXPECT_EQ(PreviewPict(surface, 150), nullptr) << "a view without a backing image";
  EXPECT_FALSE(CreerPreview(surface, "/tmp/none.kf01"));
}

// A 400 x 300 area showing origin (0, 0) at one pixel a unit.
class RedrawTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    ASSERT_EQ(d_.ITDessinDevice(nullptr, 0, 0), 0);
    // The area comes before the scale. With the origin in the middle of 400 x 300 pixels, the
    // window then covers x from -200 to 200 and y from -150 to 150.
    SetDrawArea(d_, surface_, 400, 300);
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_.SetScale(&origin, 1, 1, 0), 0);
  }
  void TearDown() override { TDessinDevice::ReleaseDessinSystem(); }

  TDessin2D d_;
  DrawSurface surface_;
};

TEST_F(RedrawTest, DrawAreaSetsTheRectangles)
{
  // A fresh drawing without the fixture's scale, so the rectangles checked are those that
  // SetDrawArea sets by itself.
  TDessin2D d;
  DrawSurface surface;
  SetDrawArea(d, surface, 400, 300);
  const DevRectReel& r = d.GetDeviceRect();
  EXPECT_EQ((std::vector<double>{r.x0, r.y0, r.x1, r.y1}), (std::vector<double>{0, 0, 400, 300}));
  int w = 0;
  int h = 0;
  GetGLWidthHeight(d, w, h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  EXPECT_LT(d.GetUserRect().xmin, d.GetUserRect().xmax);
  EXPECT_LT(d.GetUserRect().ymin, d.GetUserRect().ymax) << "lower-left then upper-right";
  EXPECT_EQ(d.GetClipRect().xmin, d.GetUserRect().xmin);
  EXPECT_EQ(d.GetClipRect().ymax, d.GetUserRect().ymax);
}

TEST_F(RedrawTest, UpdateRectangleFromTheClipWhenFullElseFromTheUserRectangle)
{
  // At one pixel a unit with the origin at pixel (200, 150), the clip becomes x from 200 - 100 =
  // 100 to 300 and y from 150 - 50 = 100 to 200. The second redraw is not full and takes the whole
  // area.
  d_.SetClipRect(Rect2{-100, -50, 100, 50});
  BeginDrawing(d_, surface_, 1);
  EXPECT_EQ((std::vector<double>{surface_.updateRect.x0, surface_.updateRect.y0, surface_.updateRect.x1,
                                 surface_.updateRect.y1}),
            (std::vector<double>{100, 100, 300, 200}));
  EndDrawing(d_, surface_);
  BeginDrawing(d_, surface_, 0);
  EXPECT_EQ((std::vector<double>{surface_.updateRect.x0, surface_.updateRect.y0, surface_.updateRect.x1,
                                 surface_.updateRect.y1}),
            (std::vector<double>{0, 0, 400, 300}));
  EndDrawing(d_, surface_);
}

TEST_F(RedrawTest, PenIsBackToItsDefaultsWhateverItWas)
{
  // Mode, pen and brush are all set away from their defaults first, so the values read after
  // BeginDrawing can only come from its reset.
  d_.SetWrMode(TDessinDevice::kModeXor);
  d_.SelectPen(5, 3, 0x123456);
  d_.SelectBrush(7, 0x654321);
  BeginDrawing(d_, surface_, 0);
  EXPECT_EQ(d_.GetLineType(), 0u);
  EXPECT_EQ(d_.GetWidth(), 0);
  EXPECT_EQ(d_.GetColor(), ColorFromClut(0));
  EXPECT_EQ(d_.GetPattern(), 0u);
  EXPECT_EQ(d_.GetWrMode(), TDessinDevice::kModeCopy);
  EXPECT_TRUE(d_.IsDrawing());
  EndDrawing(d_, surface_);
  EXPECT_FALSE(d_.IsDrawing());
}

TEST_F(RedrawTest, EndWithoutAViewLeavesNoPortAndTheClipBack)
{
  RecordingPort stray;
  // BeginDrawing replaces whatever port the device had by the surface's, which is null here, so
  // the stray port receives nothing from the redraw.
  d_.SetCurrentCGContext(&stray);
  BeginDrawing(d_, surface_, 1);
  EXPECT_EQ(d_.GetCurrentCGContext(), nullptr) << "a view without a port draws nowhere";
  // Changes the clip in the middle of the redraw; EndDrawing must widen it back to the user
  // rectangle, or the next drawing would stay confined to these 2 x 2 units.
  d_.SetClipRect(Rect2{-1, -1, 1, 1});
  EndDrawing(d_, surface_);
  EXPECT_EQ(d_.GetCurrentCGContext(), nullptr);
  EXPECT_EQ(d_.GetClipRect().xmax, d_.GetUserRect().xmax);
}

TEST(UseOpenGL, OnlyAScreenDeviceInAModeWithOpenGLPresent)
{
  struct Row {
    bool printer;
    std::int32_t mode;
  };
  // Without a graphics backend the system has no OpenGL: every case answers 0.
  for (const Row& row : {Row{false, 0}, Row{true, 2}, Row{false, 1}, Row{false, 2}}) {
    TDessin2D d;
    d.SetPrinter(row.printer);
    d.SetModeOpenGL(row.mode);
    // The free function and the drawing's own method must agree, whatever the printer flag and the
    // mode.
    EXPECT_EQ(UseOpenGL(d), 0) << row.printer << " " << row.mode;
    EXPECT_EQ(d.UseOpenGL(), 0);
  }
}

}  // namespace
