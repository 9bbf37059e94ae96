// One OpenGL frame of a drawing view under the X server: drawn, swapped, copied into the view's backing
// image and shown in its window, against the same frame drawn and read back from OpenGL alone: what
// the path from the OpenGL context to the screen costs per frame.
#include "drawing/DrawGL.h"
#include "platform/framework/Application.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/graphics/GL.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"

#include <GL/gl.h>

#include "GLApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kLines = 2000;


// A fan of lines over the whole buffer, on white.
void DrawFrame()
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, kWidth, 0.0, kHeight, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(0.1f, 0.2f, 0.6f);
  glBegin(GL_LINES);
  for (int i = 0; i < kLines; ++i) {
    glVertex2f(kWidth / 2.0f, kHeight / 2.0f);
    glVertex2f(static_cast<float>(i % kWidth), static_cast<float>((i * 7) % kHeight));
  }
  glEnd();
}

void BM_FrameToViewOnScreen(benchmark::State& state)
{
  glbench::Application();
  const std::string text = "TWindow id='WIND' loc=0,0 size=" + std::to_string(kHeight) + "," + std::to_string(kWidth)
                           + " title=\"Plan\"\n{\n  TView id='VKUV' size=" + std::to_string(kHeight) + ","
                           + std::to_string(kWidth) + "\n}\n";
  platform::TWindow* window = platform::TViewServer::NewWindowFromText(text, nullptr);
  if (window == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  platform::TView* view = window->FindSubView('VKUV');
  view->SetBackingImage(true);
  window->Open();
  QApplication::processEvents();
  TDessin2D d;
  d.ITDessinDevice(view, 0, 0);
  d.SetModeOpenGL(2);
  DrawSurface surface;
  SetDrawArea(d, surface, kWidth, kHeight);
  if (surface.glContext == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    BeginDrawing(d, surface, 1);
    DrawFrame();
    EndDrawing(d, surface);
    SwapBuffers(surface);
  }
  CleanupOpenGL(surface);
  window->Close();
  QApplication::processEvents();
}
BENCHMARK(BM_FrameToViewOnScreen)->Unit(benchmark::kMillisecond);

void BM_FrameReadBackOnly(benchmark::State& state)
{
  glbench::Application();
  auto context = platform::CreateGLContext(platform::GLPixelFormat{});
  if (context == nullptr || !context->SetBufferSize(kWidth, kHeight)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    context->MakeCurrent();
    context->SetViewport(0, 0, kWidth, kHeight);
    DrawFrame();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FrameReadBackOnly)->Unit(benchmark::kMillisecond);

}  // namespace
