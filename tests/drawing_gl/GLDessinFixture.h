// A view's drawing in an OpenGL display mode under Xvfb and Mesa, with helpers that read back pixels
// and the primitives OpenGL was handed.
#pragma once

#include "drawing/TDessin.h"

#include "platform/TestApplication.h"
#include "platform/graphics/GL.h"
#include "platform/qt/QtBackend.h"
#include "platform_gl/GLPixels.h"

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace kuvtest {

// A drawing view of 400 x 300 on screen whose drawing uses OpenGL mode 2, its context current.
class GLDessinFixture : public FrameworkFixture {
protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override
  {
    platform::qt::InstallBackend();
    FrameworkFixture::SetUp();
    ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
    view = OpenViewWindow("TView", kWidth, kHeight, true);
    ASSERT_NE(view, nullptr);
    d = std::make_unique<TDessin>();
    ASSERT_EQ(d->ITDessinDevice(view, 0, 0), 0);
    d->SetModeOpenGL(2);
    d->SetDrawArea(kWidth, kHeight);
    ASSERT_NE(d->GetSurface().glContext, nullptr);
  }
  void TearDown() override
  {
    d.reset();
    FrameworkFixture::TearDown();
  }

  // One pixel per unit from the lower-left corner, on white, nothing enabled that the tests did not ask for.
  static void PixelFrame(double unitsPerPixel = 1.0)
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kWidth * unitsPerPixel, 0.0, kHeight * unitsPerPixel, -1e6, 1e6);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The line segments OpenGL rasterised while draw ran, in window coordinates (x0, y0, x1, y1 each).
  static std::vector<std::array<float, 4>> FeedbackLines(const std::function<void()>& draw)
  {
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 4>> lines;
    for (GLint i = 0; i < n;) {
      const auto token = static_cast<GLint>(buffer[i]);
      if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        lines.push_back({buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4]});
        i += 5;
      } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN) {
        i += 3;
      } else if (token == GL_POLYGON_TOKEN) {
        i += 2 + 2 * static_cast<GLint>(buffer[i + 1]);
      } else {
        i += 2;
      }
    }
    return lines;
  }

  platform::TView* view = nullptr;
  std::unique_ptr<TDessin> d;
};

}  // namespace kuvtest
