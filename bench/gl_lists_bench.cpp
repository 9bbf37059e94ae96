// One OpenGL frame of a database of 10 000 elements in a drawing view under the X server: a frame after
// adding one element (its own lists and the master list recompiled) against a frame with nothing stale
// (the lists replayed): what keeping the lists up to date costs.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "drawing/DisplayLists.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "platform/framework/Application.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"

#include "GLApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kElements = 10000;


// An element kind of this benchmark: a lit square face with its outline, on a grid of the ground.
class SquareElem : public Element3D {
public:
  SquareElem() { taille = tailleMax = sizeof(SquareElem); }
  std::uint32_t GetType() const override { return 0x7E02; }
  std::int16_t CalculEncombrement() const override
  {
    const XPoint3 hi(corner.x + 80, corner.y + 80, corner.z);
    SetEncombrement(&corner, &hi);
    return 1;
  }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    const XPoint3 q[4] = {corner, XPoint3(corner.x + 80, corner.y, 0), XPoint3(corner.x + 80, corner.y + 80, 0),
                          XPoint3(corner.x, corner.y + 80, 0)};
    p.ActionPlume(0, 0, 0x3060C0, 0);
    p.ActionNormal(XVecteur3(0, 0, 1));
    p.ActionFac4(q[0], q[1], q[2], q[3]);
    for (int i = 0; i < 4; ++i)
      p.ActionSeg(q[i], q[(i + 1) % 4]);
    return 0;
  }

  XPoint3 corner;
};

// A shown drawing view in faces mode over a database of squares, its lists built by a first frame.
class Scene {
public:
  explicit Scene(benchmark::State& state)
  {
    glbench::Application();
    RegisterDisplayListServices();
    const std::string size = std::to_string(kHeight) + "," + std::to_string(kWidth);
    window_ = platform::TViewServer::NewWindowFromText(
        "TWindow id='WIND' loc=0,0 size=" + size + " title=\"Plan\"\n{\n  TView id='VKUV' size=" + size + "\n}\n",
        nullptr);
    if (window_ == nullptr) {
      state.SkipWithError("no window");
      return;
    }
    platform::TView* view = window_->FindSubView('VKUV');
    view->SetBackingImage(true);
    window_->Open();
    QApplication::processEvents();
    dessin_.ITDessinDevice(view, 0, 0);
    dessin_.SetModeOpenGL(2);
    dessin_.SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 10, XPoint2(0, 0)));
    dessin_.SelectPhoto(0);
    dessin_.SetDrawArea(kWidth, kHeight);
    if (dessin_.GetSurface().glContext == nullptr) {
      state.SkipWithError("no OpenGL context");
      return;
    }
    base_.IBaseDD(nullptr, 0, 0);
    for (int i = 0; i < kElements; ++i)
      Add();
    base_.FlushGL(&dessin_);
    ready_ = true;
  }
  ~Scene()
  {
    if (window_ != nullptr) {
      window_->Close();
      QApplication::processEvents();
    }
  }

  bool Ready() const { return ready_; }
  void Add()
  {
    auto* e = new (base_.GetNouveau(sizeof(SquareElem))) SquareElem;
    e->IElemBase(&base_, nullptr);
    const int n = static_cast<int>(base_.GetNbElem());
    e->corner = XPoint3((n % 100) * 100.0 - 5000.0, (n / 100 % 100) * 100.0 - 5000.0, 0);
    base_.AjouterElement(e, 0, 0);
    base_.Unlock();
  }
  void Frame() { base_.FlushGL(&dessin_); }

private:
  platform::TWindow* window_ = nullptr;
  BaseDD base_;
  TDessin dessin_;
  bool ready_ = false;
};

void BM_FrameNothingStale(benchmark::State& state)
{
  Scene scene(state);
  if (!scene.Ready())
    return;
  for (auto _ : state)
    scene.Frame();
}
BENCHMARK(BM_FrameNothingStale)->Unit(benchmark::kMillisecond);

void BM_FrameAfterAddingOne(benchmark::State& state)
{
  Scene scene(state);
  if (!scene.Ready())
    return;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Add();
    state.ResumeTiming();
    scene.Frame();
  }
}
BENCHMARK(BM_FrameAfterAddingOne)->Unit(benchmark::kMillisecond);

}  // namespace
