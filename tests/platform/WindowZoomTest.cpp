// Zooming a window: to the standard state its class gives, and back to where the person put it.
#include "FrameworkFixture.h"

#include "platform/framework/Window.h"

namespace kuvtest {
namespace {

using namespace platform;

class ZoomingWindow : public TWindow {
public:
  VRect GetStandardStateFrame(const VRect&) const override { return standard; }
  VRect standard;
};

class WindowZoom : public FrameworkTest {};

TEST_F(WindowZoom, TogglesBetweenTheStandardStateAndWhereThePersonPutIt)
{
  ZoomingWindow window;
  window.Locate({150, 40}, false);
  window.Resize({500, 700}, false);
  window.standard = {141, 0, 1024, 1280};
  const VRect user = window.GetFrame();

  EXPECT_TRUE(window.ZoomByUser(user));
  EXPECT_EQ(window.GetStructureFrame(), window.standard);
  EXPECT_TRUE(window.ZoomByUser(window.GetFrame()));
  EXPECT_EQ(window.GetFrame(), user) << "a second zoom goes back";

  // Moved after it was zoomed, the window zooms again from its new place, and comes back there.
  window.ZoomByUser(user);
  window.Locate({400, 300}, false);
  const VRect moved = window.GetFrame();
  EXPECT_TRUE(window.ZoomByUser(moved));
  EXPECT_EQ(window.GetStructureFrame(), window.standard);
  window.ZoomByUser(window.GetFrame());
  EXPECT_EQ(window.GetFrame(), moved);

  // Placed again by the window manager a border's width off, it is still where the zoom put it.
  window.ZoomByUser(moved);
  EXPECT_TRUE(window.ZoomByUser(window.standard.Offset({2, 1})));
  EXPECT_EQ(window.GetFrame(), moved);
}

TEST_F(WindowZoom, AStandardStateOfTheWholeDesktopIsLeftToTheWindowSystem)
{
  ZoomingWindow window;
  window.Locate({150, 40}, false);
  window.Resize({500, 700}, false);
  window.standard = GetDesktopBounds();
  const VRect user = window.GetFrame();
  EXPECT_FALSE(window.ZoomByUser(user));
  EXPECT_EQ(window.GetFrame(), user);
}

TEST_F(WindowZoom, TheStandardStateKeepsWithinTheWindowsSizeLimits)
{
  ZoomingWindow window;
  window.Locate({150, 40}, false);
  window.Resize({500, 700}, false);
  window.SetResizeLimits({100, 100}, {600, 900});
  window.standard = {141, 0, 1024, 1280};
  const VRect user = window.GetFrame();
  EXPECT_TRUE(window.ZoomByUser(user));
  EXPECT_EQ(window.GetStructureFrame(), VRect::FromLocationSize({141, 0}, {600, 900}));
  EXPECT_TRUE(window.ZoomByUser(window.GetFrame()));
  EXPECT_EQ(window.GetFrame(), user) << "a window kept smaller than its standard state comes back too";
}

}  // namespace
}  // namespace kuvtest
