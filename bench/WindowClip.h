// The plan view the view benchmarks draw in, and its window as four half-spaces: the screen clip list
// they cut by, in place of the engine's.
#pragma once

#include "LineSegments.h"

#include "drawing/TDessin.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/graphics/Port.h"

#include <algorithm>
#include <memory>

namespace linebench {

// The points with n · P <= d for the four sides of the window.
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
      const double a = p.Excess(A);
      const double b = p.Excess(B);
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
  // Hidden when a side leaves the whole box out, visible when every side holds it, cut otherwise.
  std::int32_t ExactVoir(ListeClip, XPoint3 const& min, XPoint3 const& max) override
  {
    bool inside = true;
    for (const Plane& p : planes_) {
      const double nearest = p.Excess(XPoint3(p.nx > 0 ? min.x : max.x, p.ny > 0 ? min.y : max.y, 0));
      const double farthest = p.Excess(XPoint3(p.nx > 0 ? max.x : min.x, p.ny > 0 ? max.y : min.y, 0));
      if (nearest > 0)
        return kCA;
      inside = inside && farthest <= 0;
    }
    return inside ? kVI : kPA;
  }
  bool AjouteAlias(ListeClip, EqPers*) override { return false; }
  void EnleveLeDernier(ListeClip) override {}
  void TraceFace(ListeClip, XPoint3 const (&)[4], std::uint32_t, TDessin*) override {}
  void InitPrmPers(std::int16_t, XPlan const&) override {}
  PrmPers* GetPrmPers() const override { return nullptr; }

private:
  struct Plane {
    double nx, ny, d;
    double Excess(XPoint3 const& P) const { return nx * P.x + ny * P.y - d; }
  };
  Plane planes_[4];
};

// Registers window clips for new views while it lives.
class WindowClipServices : public ClipVueServices {
public:
  WindowClipServices() : previous_(ClipVueRegistration::Set(this)) {}
  ~WindowClipServices() override { ClipVueRegistration::Set(previous_); }
  WindowClipServices(const WindowClipServices&) = delete;
  WindowClipServices& operator=(const WindowClipServices&) = delete;
  std::unique_ptr<ClipVue> NewClipVue() override { return std::make_unique<WindowClip>(); }

private:
  ClipVueServices* previous_;
};

// Makes d a plan view of the benchmark image showing model (x, -y) at device (x, y), one pixel a unit,
// drawing on port with a black pen.
inline void ShowPlanPixels(TDessin& d, platform::Port& port)
{
  d.ITDessinDevice(nullptr, 0, 0);
  d.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
  Photo plan;
  d.GetPhoto(0, &plan);
  plan.fNumerator = 1;
  plan.fDenominator = 1;
  plan.fOffset = XPoint2(kWidth / 2.0, -kHeight / 2.0);
  d.SelectPhoto(0, plan);
  d.SetCurrentCGContext(&port);
  d.SelectPen(0, 0, 0x000000);
}

}  // namespace linebench
