// OpenGL contexts under Xvfb and Mesa: the fixed pipeline with display lists and GLU, depth and
// stencil buffers, viewports, buffer sizes and the frame shown by a swap.
#include "platform/graphics/GL.h"

#include "GLPixels.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

using platform::GLContext;

using kuvtest::kBlue;
using kuvtest::kRed;
using kuvtest::kWhite;
using kuvtest::ReadPixel;

// Every test starts with its own current context, a 64 by 48 buffer cleared to white, and a
// projection in which one unit is one pixel with the origin at the bottom left. The coordinates
// given to Quad can therefore be compared directly with those given to ReadPixel.
class GLContextTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    context_ = platform::CreateGLContext(platform::GLPixelFormat{});
    ASSERT_NE(context_, nullptr) << "no OpenGL context: is the test running under an X server?";
    // The buffer gets its size first, then the context is made current, and only then come the gl
    // calls, which act on whichever context is current.
    ASSERT_TRUE(context_->SetBufferSize(64, 48));
    ASSERT_TRUE(context_->MakeCurrent());
    context_->SetViewport(0, 0, 64, 48);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 64.0, 0.0, 48.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Depth and stencil are cleared along with the colour: the stencil test below counts on
    // untouched pixels holding 0.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // Corners run counter-clockwise from (x0, y0). The colour is whatever was set last, so callers
  // set it first.
  static void Quad(float x0, float y0, float x1, float y1, float z = 0.0f)
  {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
  }

  std::unique_ptr<GLContext> context_;
};

TEST_F(GLContextTest, DisplayListCompiledAndDrawn)
{
  EXPECT_TRUE(platform::OpenGLAvailable());
  // glGenLists answers 0 when it can make no list.
  const GLuint list = glGenLists(1);
  ASSERT_NE(list, 0u);
  // GL_COMPILE only records. The colour is recorded too, so red takes effect when the list is
  // called.
  glNewList(list, GL_COMPILE);
  glColor3f(1.0f, 0.0f, 0.0f);
  Quad(0.0f, 0.0f, 32.0f, 48.0f);
  glEndList();
  EXPECT_EQ(ReadPixel(10, 10), kWhite);  // compiling draws nothing

  glCallList(list);
  glFinish();
  EXPECT_EQ(ReadPixel(10, 10), kRed);
  EXPECT_EQ(ReadPixel(50, 10), kWhite);
  glDeleteLists(list, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLContextTest, DepthAndStencilBuffersWork)
{
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  EXPECT_GE(stencilBits, 1);

  // The nearer quad wins although it is drawn first.
  glEnable(GL_DEPTH_TEST);
  glColor3f(0.0f, 0.0f, 1.0f);
  Quad(0.0f, 0.0f, 64.0f, 48.0f, 0.5f);  // z = 0.5 is nearer under gluOrtho2D's -1..1 depth range
  glColor3f(1.0f, 0.0f, 0.0f);
  // With the projection's depth range, z = 0.5 lands at depth 0.25 and z = -0.5 at 0.75. The
  // default test keeps the smaller, so red is rejected.
  Quad(0.0f, 0.0f, 64.0f, 48.0f, -0.5f);
  // Left on, the test would also reject the quads below: their z = 0 gives depth 0.5, behind the
  // blue at 0.25.
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(ReadPixel(32, 24), kBlue);

  // The stencil keeps red out of the left half.
  glEnable(GL_STENCIL_TEST);
  // This pass lets every pixel through and writes the reference value 1 into the stencil over the
  // left half. The colour mask is off meanwhile, so the picture stays blue.
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  Quad(0.0f, 0.0f, 32.0f, 48.0f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Now only pixels whose stencil is not 1 are drawn: x from 32 on, still 0 from SetUp.
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glColor3f(1.0f, 0.0f, 0.0f);
  Quad(0.0f, 0.0f, 64.0f, 48.0f);
  glDisable(GL_STENCIL_TEST);
  EXPECT_EQ(ReadPixel(10, 24), kBlue);
  EXPECT_EQ(ReadPixel(50, 24), kRed);
}

TEST_F(GLContextTest, ViewportLimitsTheDrawing)
{
  // The whole projection is squeezed into the left 32 pixels, so a quad 64 units wide ends at x =
  // 32 and pixel 50 stays white.
  context_->SetViewport(0, 0, 32, 48);
  glColor3f(1.0f, 0.0f, 0.0f);
  Quad(0.0f, 0.0f, 64.0f, 48.0f);
  EXPECT_EQ(ReadPixel(10, 10), kRed);
  EXPECT_EQ(ReadPixel(50, 10), kWhite);
}

TEST_F(GLContextTest, SwapShowsTheFrameTopDown)
{
  int presented = 0;
  context_->SetPresenter([&](const platform::OffscreenImage& frame) {
    ++presented;
    EXPECT_EQ(frame.Width(), 64);
  });
  // Before the first swap there is no frame to show.
  EXPECT_EQ(context_->ShownFrame(), nullptr);
  glColor3f(1.0f, 0.0f, 0.0f);
  Quad(0.0f, 0.0f, 64.0f, 12.0f);  // the bottom quarter in OpenGL's upward y
  ASSERT_TRUE(context_->SwapBuffers());
  EXPECT_EQ(presented, 1);
  const platform::OffscreenImage* frame = context_->ShownFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Height(), 48);
  // Image rows count downwards: row 44 of 48 is row 3 from the bottom, inside the red quarter, and
  // row 4 is row 43 from the bottom, still white.
  EXPECT_EQ(frame->PixelAt(32, 44), 0xFF0000u);  // bottom rows of the image
  EXPECT_EQ(frame->PixelAt(32, 4), 0xFFFFFFu);

  const std::filesystem::path folder = KUV_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(frame->SavePNG(folder / "gl-frame.png"));
}

TEST_F(GLContextTest, EachSwapShowsItsOwnFrameAndAPixelNotOpaqueAsPremultiplied)
{
  glColor3f(1.0f, 0.0f, 0.0f);
  Quad(0.0f, 0.0f, 64.0f, 12.0f);
  ASSERT_TRUE(context_->SwapBuffers());
  ASSERT_EQ(context_->ShownFrame()->PixelAt(32, 44), 0xFF0000u);

  // Drawn without blending, a colour with alpha leaves its alpha in the buffer: the frame takes the
  // buffer as premultiplied, as a read of a buffer with alpha does, and shows it opaque.
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(0.25f, 0.0f, 0.0f, 0.5f);
  // At the opposite edge from the first frame's quad: y from 36 to 48 is image rows 0 to 11, so
  // row 4 is shaded and row 44 must be white again.
  Quad(0.0f, 36.0f, 64.0f, 48.0f);
  ASSERT_TRUE(context_->SwapBuffers());
  const platform::OffscreenImage* frame = context_->ShownFrame();
  EXPECT_EQ(frame->PixelAt(32, 44), 0xFFFFFFu) << "the last frame's red is gone";
  const platform::PackedColor shaded = frame->PixelAt(32, 4);
  // Red 0.25 divided by alpha 0.5 gives 0.5, about 128 of 255. One step either way allows for
  // rounding in the buffer.
  EXPECT_NEAR(static_cast<int>(shaded >> 16), 128, 1) << std::hex << shaded;
  EXPECT_EQ(shaded & 0xFFFFu, 0u) << std::hex << shaded;
  EXPECT_EQ(frame->AlphaAt(32, 4), 1.0);
}

TEST_F(GLContextTest, BufferFollowsTheDrawingArea)
{
  ASSERT_TRUE(context_->SetBufferSize(128, 32));
  EXPECT_EQ(context_->BufferWidth(), 128);
  EXPECT_EQ(context_->BufferHeight(), 32);
  // After the new size the context is made current again and the viewport set anew before drawing.
  ASSERT_TRUE(context_->MakeCurrent());
  context_->SetViewport(0, 0, 128, 32);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(context_->SwapBuffers());
  ASSERT_NE(context_->ShownFrame(), nullptr);
  EXPECT_EQ(context_->ShownFrame()->Width(), 128);
  // Column 120 exists only in the new width.
  EXPECT_EQ(context_->ShownFrame()->PixelAt(120, 30), 0x0000FFu);

  // A zero, a negative and an oversized width or height are refused, and the buffer keeps the size
  // it had.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}})
    EXPECT_FALSE(context_->SetBufferSize(w, h)) << w << "x" << h;
  EXPECT_EQ(context_->BufferWidth(), 128);
}

TEST(GLContexts, EachViewHasItsOwn)
{
  auto first = platform::CreateGLContext(platform::GLPixelFormat{});
  auto second = platform::CreateGLContext(platform::GLPixelFormat{true, 16, 0});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The clear colour belongs to the context, so each is set while its own is current. Both swaps
  // come afterwards, the first one with the other context current, so a shared buffer would show
  // blue twice.
  ASSERT_TRUE(first->MakeCurrent());
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(second->MakeCurrent());
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(first->SwapBuffers());
  ASSERT_TRUE(second->SwapBuffers());
  EXPECT_EQ(first->ShownFrame()->PixelAt(0, 0), 0xFF0000u);
  EXPECT_EQ(second->ShownFrame()->PixelAt(0, 0), 0x0000FFu);
}

}  // namespace
