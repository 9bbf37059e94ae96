// A view's OpenGL context under Xvfb and Mesa: buffer and viewport of the drawing area, a line drawn
// and read back, the frame shown in the view and on the X server's screen, and the printer kept off
// OpenGL.
#include "drawing/DrawGL.h"

#include "platform/TestApplication.h"
#include "platform/graphics/GL.h"
#include "platform/qt/QtBackend.h"
#include "platform_gl/GLPixels.h"
#include "platform_gl/ScreenPixels.h"

#include <GL/gl.h>

#include <array>

namespace kuvtest {
namespace {

using namespace platform;

// A drawing view of 400 x 300 in faces mode, on screen.
class ViewGLTest : public FrameworkFixture {
protected:
  // The backend is installed before the base fixture starts. A failed ASSERT leaves SetUp early,
  // and the test body is then skipped.
  void SetUp() override
  {
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    ASSERT_TRUE(OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
    view = OpenViewWindow("TView", 400, 300, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(d.ITDessinDevice(view, 0, 0), 0);
    d.SetModeOpenGL(2);
  }
  void TearDown() override
  {
    // Runs before the base fixture tears down, and also after tests that leave the surface without
    // a context, such as the printer one.
    CleanupOpenGL(surface);
    FrameworkFixture::TearDown();
  }

  // A horizontal red line across the buffer at y = 100 (from the bottom), on white.
  static void DrawRedLine()
  {
    // With a 400 x 300 viewport this projection makes one unit one pixel, with y counted up from
    // the bottom.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 400.0, 0.0, 300.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    // The half puts the line on the centre of pixel row 100, so it fills that row rather than
    // falling on the edge between two.
    glVertex2f(0.0f, 100.5f);
    glVertex2f(400.0f, 100.5f);
    glEnd();
  }

  TView* view = nullptr;
  TDessin2D d;
  DrawSurface surface;
};

TEST_F(ViewGLTest, DrawingAreaGivesBufferAndViewportWithoutOffset)
{
  EXPECT_EQ(UseOpenGL(d), 2);
  SetDrawArea(d, surface, 400, 300);
  ASSERT_NE(surface.glContext, nullptr) << "the drawing area sets OpenGL up";
  EXPECT_EQ(surface.glContext->BufferWidth(), 400);
  EXPECT_EQ(surface.glContext->BufferHeight(), 300) << "no title-bar offset";
  GLint viewport[4] = {};
  // The query answers for the current context, so SetDrawArea has to leave its own current.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
            (std::array<GLint, 4>{0, 0, 400, 300}));
  GLContext* context = surface.glContext.get();
  SetDrawArea(d, surface, 200, 100);
  EXPECT_EQ(surface.glContext.get(), context) << "the context is kept and resized";
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 200);
  EXPECT_EQ(viewport[3], 100);
}

TEST_F(ViewGLTest, LineIsReadBackThenShownInTheViewAndOnScreen)
{
  SetDrawArea(d, surface, 400, 300);
  BeginDrawing(d, surface, 1);
  DrawRedLine();
  // Read while the frame is still open, before EndDrawing and SwapBuffers pass it on to the view.
  EXPECT_EQ(ReadPixel(200, 100), kRed);
  EXPECT_EQ(ReadPixel(200, 150), kWhite);
  EndDrawing(d, surface);
  SwapBuffers(surface);

  const OffscreenImage* image = view->GetBackingImage();
  ASSERT_NE(image, nullptr);
  // Image rows count from the top, OpenGL rows from the bottom: row 100 of 300 becomes 299 - 100 =
  // 199. An upside-down copy would have its red at row 100.
  EXPECT_EQ(image->PixelAt(200, 299 - 100), 0xFF0000u) << "upright in the view: y = 100 from the bottom";
  EXPECT_EQ(image->PixelAt(200, 50), 0xFFFFFFu);

  const QImage screen = ScreenPixels(*view);
  EXPECT_EQ(screen.pixelColor(200, 199), QColor(255, 0, 0)) << "the X server shows the frame";
  EXPECT_EQ(screen.pixelColor(200, 50), QColor(255, 255, 255));
}

TEST_F(ViewGLTest, PrinterNeverUsesOpenGL)
{
  struct Row {
    bool printer;
    std::int32_t mode;
    std::uint8_t expected;
  };
  // Without a printer the mode comes back unchanged; with one, modes 1 and 2 both give 0.
  for (const Row& row : {Row{false, 0, 0}, Row{false, 1, 1}, Row{false, 2, 2}, Row{true, 1, 0}, Row{true, 2, 0}}) {
    d.SetPrinter(row.printer);
    d.SetModeOpenGL(row.mode);
    EXPECT_EQ(UseOpenGL(d), row.expected) << row.printer << " " << row.mode;
    EXPECT_EQ(d.UseOpenGL(), row.expected);
  }
  d.SetPrinter(true);
  d.SetModeOpenGL(2);
  SetDrawArea(d, surface, 400, 300);
  BeginDrawing(d, surface, 1);
  EndDrawing(d, surface);
  EXPECT_EQ(surface.glContext, nullptr) << "no context made for the printer";
}

TEST_F(ViewGLTest, SetupFailsWithoutAView)
{
  TDessin2D orphan;
  // A null view is accepted here; the lack of one only shows when OpenGL is set up.
  ASSERT_EQ(orphan.ITDessinDevice(nullptr, 0, 0), 0);
  orphan.SetModeOpenGL(2);
  SetDrawArea(orphan, surface, 400, 300);
  // The outcome of SetDrawArea is not looked at, so the failure is checked by a direct call, which
  // gives -1 and leaves the surface without a context.
  EXPECT_EQ(SetupOpenGL(orphan, surface), -1);
  EXPECT_EQ(surface.glContext, nullptr);
}

}  // namespace
}  // namespace kuvtest
