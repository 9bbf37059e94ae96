// Model segments through a plan view's 3-D clip and projection into a 1920 x 1080 image, against the
// same lines drawn straight with QPainter::drawLine: what the view's drawing costs per segment.
#include "drawing/TDessin.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/graphics/Port.h"
#include "platform/qt/GraphicsBackend.h"

#include "LineSegments.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace linebench;

// The view window as four half-spaces n · P <= d: the plan view's screen clip list.
class WindowClip : public ClipVue {
public:
  void Construire(XPoint3 const (&coins)[4], PVec3 const&, XPoint3 const&, XVecteur3 const&) override
  {
    const double x0 = std::min(coins[0].x, coins[2].x);
    const double x1 = std::max(coins[0].x, coins[2].x);
    const double y0 = std::min(coins[0].y, coins[2].y);
    const double y1 = std::max(coins[0].y, coins[2].y);
    planes_[0] = {-1, 0, -x0};
    planes_[1] = {1, 0, x1};
    planes_[2] = {0, -1, -y0};
    planes_[3] = {0, 1, y1};
  }
  std::int32_t CouperSeg(ListeClip, XPoint3 const& A, XPoint3 const& B, XPoint3* morceaux, std::int32_t) override
  {
    double t0 = 0;
    double t1 = 1;
    for (const Plane& p : planes_) {
      const double a = p.nx * A.x + p.ny * A.y - p.d;
      const double b = p.nx * B.x + p.ny * B.y - p.d;
      if (a > 0 && b > 0)
        return 0;
      if (a > 0)
        t0 = std::max(t0, a / (a - b));
      else if (b > 0)
        t1 = std::min(t1, a / (a - b));
    }
    if (t0 > t1)
      return 0;
    morceaux[0] = A + (B - A) * t0;
    morceaux[1] = A + (B - A) * t1;
    return 1;
  }
  std::int32_t CouperArc(ListeClip, XPoint3 const&, XVecteur3 const&, double, XPoint3 const&, XPoint3 const&, bool,
                         MorceauArc*, std::int32_t, bool*) override
  {
    return 0;
  }
  std::int32_t VoirPremier(ListeClip, XPoint3 const&) override { return kVI; }
  std::int32_t ExactVoirP(ListeClip, XPoint3 const&) override { return kVI; }
  std::int32_t ExactVoir(ListeClip, XPoint3 const&, XPoint3 const&) override { return kPA; }
  bool AjouteAlias(ListeClip, EqPers*) override { return false; }
  void EnleveLeDernier(ListeClip) override {}
  void TraceFace(ListeClip, XPoint3 const (&)[4], std::uint32_t, TDessin*) override {}
  void InitPrmPers(std::int16_t, XPlan const&) override {}

private:
  struct Plane {
    double nx, ny, d;
  };
  Plane planes_[4];
};

class WindowClipServices : public ClipVueServices {
public:
  std::unique_ptr<ClipVue> NewClipVue() override { return std::make_unique<WindowClip>(); }
};

BENCHMARK(BM_QPainterDrawLine)->Unit(benchmark::kMillisecond);

// A plan view showing model (x, -y) at device (x, y), one pixel a unit, cut by the window clip;
// every segment through DrawSeg, one path per pass as the database drawing pass draws.
void BM_ViewDrawSegPlan(benchmark::State& state)
{
  WindowClipServices services;
  ClipVueServices* previous = ClipVueRegistration::Set(&services);
  {
    auto image = platform::CreateOffscreenImage(kWidth, kHeight);
    TDessin dessin;
    dessin.ITDessinDevice(nullptr, 0, 0);
    dessin.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    Photo plan;
    dessin.GetPhoto(0, &plan);
    plan.fNumerator = 1;
    plan.fDenominator = 1;
    plan.fOffset = XPoint2(kWidth / 2.0, -kHeight / 2.0);
    dessin.SelectPhoto(0, plan);
    dessin.SetCurrentCGContext(&image->GetPort());
    dessin.SelectPen(0, 0, 0x000000);
    for (auto _ : state) {
      dessin.StartPath();
      for (const Segment& s : Segments())
        dessin.DrawSeg(XPoint3(s.x0, -s.y0, 0), XPoint3(s.x1, -s.y1, 0), 1);
      dessin.EndPath();
    }
  }
  ClipVueRegistration::Set(previous);
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ViewDrawSegPlan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return linebench::RunWithQt(argc, argv);
}
