// An exact clipper for the drawing tests: each clip list is an intersection of half-spaces.
#pragma once

#include "foundation/XPlan.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The points P with n · P <= d.
struct HalfSpace {
  XVecteur3 n;
  double d = 0.0;

  double Excess(XPoint3 const& P) const { return n.x * P.x + n.y * P.y + n.z * P.z - d; }
};

// The three lists built as the drawing asks, from planes instead of engine occluders: the window
// is four half-spaces through consecutive corners and the observer, the working plane gives the
// half-spaces 1 unit beyond it on either side. Counts its rebuilds and keeps its run parameters.
class HalfSpaceClip : public ClipVue {
public:
  // The lists' half-spaces, in the order each list holds its occluders: [0] is the first occluder.
  std::array<std::vector<std::vector<HalfSpace>>, 3> lists;
  int rebuilds = 0;
  XPoint3 corners[4];
  PVec3 observer;
  std::int16_t prmType = -1;
  XPlan prmPlane;
  int prmCalls = 0;

  void Construire(XPoint3 const (&coins)[4], PVec3 const& obs, XPoint3 const& origin,
                  XVecteur3 const& normal) override
  {
    ++rebuilds;
    std::copy(coins, coins + 4, corners);
    observer = obs;
    XPoint3 centre(0, 0, 0);
    for (const XPoint3& c : coins)
      centre = XPoint3(centre.x + c.x / 4, centre.y + c.y / 4, centre.z + c.z / 4);
    std::vector<HalfSpace> window;
    for (int i = 0; i < 4; ++i) {
      const XPoint3& a = coins[i];
      const XPoint3& b = coins[(i + 1) % 4];
      const XVecteur3 sight = obs.IsPoint() ? obs.GetPoint() - a : obs.GetVecteur();
      XVecteur3 n = (b - a) ^ sight;
      HalfSpace h{n, n * XVecteur3(a.x, a.y, a.z)};
      if (h.Excess(centre) > 0)
        h = HalfSpace{-n, -h.d};
      window.push_back(h);
    }
    const XVecteur3 unit = normal / normal.Norme();
    const double level = unit * XVecteur3(origin.x, origin.y, origin.z);
    const std::vector<HalfSpace> beyond{HalfSpace{unit, level + 1}};
    const std::vector<HalfSpace> behind{HalfSpace{-unit, -(level - 1)}};
    lists[0] = {window};
    lists[1] = {beyond, window};
    lists[2] = {beyond, behind};
  }

  // Exact visibility of P in the list, with a tolerance relative to the list's scale.
  static bool Visible(const std::vector<std::vector<HalfSpace>>& list, XPoint3 const& P, double slack = 0)
  {
    for (const auto& occluder : list)
      for (const HalfSpace& h : occluder)
        if (h.Excess(P) > slack * h.n.Norme())
          return false;
    return true;
  }

  std::int32_t CouperSeg(ListeClip liste, XPoint3 const& A, XPoint3 const& B, XPoint3* morceaux,
                         std::int32_t place) override
  {
    double t0 = 0;
    double t1 = 1;
    for (const auto& occluder : lists[int(liste)]) {
      for (const HalfSpace& h : occluder) {
        const double a = h.Excess(A);
        const double b = h.Excess(B);
        if (a > 0 && b > 0)
          return 0;
        if (a > 0)
          t0 = std::max(t0, a / (a - b));
        else if (b > 0)
          t1 = std::min(t1, a / (a - b));
      }
    }
    if (t0 > t1)
      return 0;
    if (place >= 1) {
      morceaux[0] = A + (B - A) * t0;
      morceaux[1] = A + (B - A) * t1;
    }
    return 1;
  }

  // Sampled finely along the arc: the runs of visible samples are the pieces.
  std::int32_t CouperArc(ListeClip liste, XPoint3 const& centre, XVecteur3 const& normal, double rayon,
                         XPoint3 const& debut, XPoint3 const& fin, bool plein, MorceauArc* morceaux, std::int32_t place,
                         bool* entier) override
  {
    ++arcCuts;
    XVecteur3 u = debut - centre;
    XVecteur3 v = normal ^ u;
    u.Normer(rayon);
    v.Normer(rayon);
    const double tau = 2 * M_PI;
    double span = tau;
    if (!plein) {
      span = std::atan2((fin - centre) * v, (fin - centre) * u);
      if (span <= 0)
        span += tau;
    }
    auto at = [&](double t) { return centre + u * std::cos(t) + v * std::sin(t); };
    constexpr int kSteps = 3600;
    std::int32_t n = 0;
    int runStart = -1;
    bool all = true;
    for (int i = 0; i <= kSteps + 1; ++i) {
      const bool seen = i <= kSteps && Visible(lists[int(liste)], at(span * i / kSteps));
      all = all && (seen || i > kSteps);
      if (seen && runStart < 0)
        runStart = i;
      if (!seen && runStart >= 0) {
        if (n < place) {
          const double t0 = span * runStart / kSteps;
          const double t1 = span * (i - 1) / kSteps;
          morceaux[n] = MorceauArc{at(t0), at(t1), at((t0 + t1) / 2)};
        }
        ++n;
        runStart = -1;
      }
    }
    *entier = plein && all;
    return n;
  }
  int arcCuts = 0;

  std::int32_t VoirPremier(ListeClip liste, XPoint3 const& P) override
  {
    const auto& list = lists[int(liste)];
    if (list.empty())
      return kVI;
    return Visible({list[0]}, P) ? kVI : kCA;
  }
  std::int32_t ExactVoirP(ListeClip liste, XPoint3 const& P) override
  {
    return Visible(lists[int(liste)], P) ? kVI : kCA;
  }
  // Wholly visible when every corner is; wholly hidden when one half-space leaves every corner out
  // (enough for boxes beside the window); cut otherwise.
  std::int32_t ExactVoir(ListeClip liste, XPoint3 const& min, XPoint3 const& max) override
  {
    XPoint3 corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i] = XPoint3((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    bool allVisible = true;
    for (const XPoint3& c : corners)
      allVisible = allVisible && Visible(lists[int(liste)], c);
    if (allVisible)
      return kVI;
    for (const auto& occluder : lists[int(liste)])
      for (const HalfSpace& h : occluder) {
        bool allOut = true;
        for (const XPoint3& c : corners)
          allOut = allOut && h.Excess(c) > 0;
        if (allOut)
          return kCA;
      }
    return kPA;
  }
  // The extra occluders appended to each list (they hide nothing here), last one last.
  std::array<std::vector<EqPers*>, 3> aliases;
  bool AjouteAlias(ListeClip liste, EqPers* extra) override
  {
    aliases[int(liste)].push_back(extra);
    return true;
  }
  void EnleveLeDernier(ListeClip liste) override
  {
    if (!aliases[int(liste)].empty())
      aliases[int(liste)].pop_back();
  }
  void TraceFace(ListeClip, XPoint3 const (&)[4], std::uint32_t, TDessin*) override {}
  void InitPrmPers(std::int16_t typeClip, XPlan const& plan) override
  {
    ++prmCalls;
    prmType = typeClip;
    prmPlane = plan;
  }
  PrmPers* GetPrmPers() const override { return nullptr; }
};

// Registers a maker of half-space clippers for the lifetime of the object; the last one made is
// at hand.
class HalfSpaceClipRegistration : public ClipVueServices {
public:
  HalfSpaceClipRegistration() { previous_ = ClipVueRegistration::Set(this); }
  ~HalfSpaceClipRegistration() override { ClipVueRegistration::Set(previous_); }
  HalfSpaceClipRegistration(const HalfSpaceClipRegistration&) = delete;
  HalfSpaceClipRegistration& operator=(const HalfSpaceClipRegistration&) = delete;

  std::unique_ptr<ClipVue> NewClipVue() override
  {
    auto clip = std::make_unique<HalfSpaceClip>();
    last = clip.get();
    return clip;
  }

  HalfSpaceClip* last = nullptr;

private:
  ClipVueServices* previous_ = nullptr;
};
