// The wall grid of the hidden-line benchmarks: N walls 10 × 0.2 × 3 m with two window holes each, as
// the engine's element doubles, and one timed run over them.
#pragma once

#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/VolPers.h"

#include <array>
#include <chrono>
#include <cmath>
#include <new>
#include <vector>

namespace murs {

// One metre in model units.
constexpr double kM = 100.0;

using Quad = std::array<XPoint3, 4>;

// The convex quadrilaterals of a wall 10 × 0.2 × 3 m at o, with holes 1.2 × 1.4 m at sill 0.9 m,
// 2.0 and 6.5 m along: front and back cut into strips around the holes, the four sides and the
// reveals of each hole.
inline std::vector<Quad> Mur(XPoint3 const& o)
{
  double const L = 10 * kM, W = 0.2 * kM, H = 3 * kM, w = 1.2 * kM, h = 1.4 * kM, s = 0.9 * kM;
  double const starts[2] = {2.0 * kM, 6.5 * kM};
  auto P = [&](double x, double y, double z) { return XPoint3(o.x + x, o.y + y, o.z + z); };
  std::vector<Quad> q;
  auto rect = [&](double y, double x0, double x1, double z0, double z1, bool front) {
    if (front)
      q.push_back({P(x0, y, z0), P(x1, y, z0), P(x1, y, z1), P(x0, y, z1)});
    else
      q.push_back({P(x1, y, z0), P(x0, y, z0), P(x0, y, z1), P(x1, y, z1)});
  };
  for (bool front : {true, false}) {
    double const y = front ? 0 : W;
    double x = 0;
    for (double a : starts) {
      rect(y, x, a, 0, H, front);
      rect(y, a, a + w, 0, s, front);
      rect(y, a, a + w, s + h, H, front);
      x = a + w;
    }
    rect(y, x, L, 0, H, front);
  }
  q.push_back({P(0, 0, 0), P(0, W, 0), P(L, W, 0), P(L, 0, 0)});
  q.push_back({P(0, 0, H), P(L, 0, H), P(L, W, H), P(0, W, H)});
  q.push_back({P(0, 0, 0), P(0, 0, H), P(0, W, H), P(0, W, 0)});
  q.push_back({P(L, 0, 0), P(L, W, 0), P(L, W, H), P(L, 0, H)});
  for (double a : starts) {
    q.push_back({P(a, 0, s), P(a + w, 0, s), P(a + w, W, s), P(a, W, s)});
    q.push_back({P(a, 0, s + h), P(a, W, s + h), P(a + w, W, s + h), P(a + w, 0, s + h)});
    q.push_back({P(a, 0, s), P(a, W, s), P(a, W, s + h), P(a, 0, s + h)});
    q.push_back({P(a + w, 0, s), P(a + w, 0, s + h), P(a + w, W, s + h), P(a + w, W, s)});
  }
  return q;
}

inline std::vector<std::vector<Quad>> gMurs;

// A wall as the engine sees it: its quadrilaterals' edges as segments and the quadrilaterals as
// face volumes.
class MurDouble : public Element3D {
public:
  MurDouble() { taille = tailleMax = sizeof(MurDouble); }
  std::vector<Quad> const& Quads() const { return gMurs[mur]; }
  std::uint32_t GetType() const override { return 0x7002; }
  std::int16_t CalculEncombrement() const override
  {
    Envelope box;
    box.InitVide();
    for (Quad const& f : Quads())
      for (XPoint3 const& p : f)
        box.Ajoute(p);
    XPoint3 lo = box.GetMin();
    XPoint3 hi = box.GetMax();
    SetEncombrement(&lo, &hi);
    return 1;
  }
  std::uint64_t GetTailleSeg() const override { return 4 * Quads().size() * PersSeg::EvalueTaille(); }
  std::uint64_t GetTailleVolume() const override { return Quads().size() * VolFac4::EvalueTaille(); }
  std::uint64_t GetTailleMasque() const override
  {
    return EqListe::EvalueTaille() + Faclip::EvalueTaille(11) + Quads().size() * Faclip::EvalueTaille(5);
  }
  std::uint64_t GetTailleMasqueCoupe(PrmPers&) const override { return GetTailleMasque(); }
  void CreeSeg(PrmPers& prm) const override
  {
    for (Quad const& f : Quads())
      for (std::size_t i = 0; i < 4; ++i)
        prm.GetObjet()->AjouteSeg(f[i], f[(i + 1) % 4], GetAttributPers());
  }
  void CreeVolume(PrmPers& prm) const override
  {
    for (Quad const& f : Quads())
      prm.GetVolume()->AjouteFac4(f.data());
  }
  std::uint32_t mur = 0;
};

// Wall i of n: ceil(√n) columns 11 m apart, rows 5 m apart.
inline int Colonnes(int n)
{
  return static_cast<int>(std::ceil(std::sqrt(double(n))));
}
inline XPoint3 Origine(int i, int n)
{
  return XPoint3((i % Colonnes(n)) * 11 * kM, (i / Colonnes(n)) * 5 * kM, 0);
}
// The grid's centre at mid-height.
inline XPoint3 Centre(int n)
{
  int const columns = Colonnes(n);
  int const rows = (n + columns - 1) / columns;
  return XPoint3((columns - 1) * 11 * kM / 2 + 5 * kM, (rows - 1) * 5 * kM / 2, 1.5 * kM);
}

// The n walls as element doubles of the base.
inline void Scene(BaseDD& base, int n, XPoint3& centre)
{
  gMurs.clear();
  for (int i = 0; i < n; ++i) {
    gMurs.push_back(Mur(Origine(i, n)));
    base.Unlock();
    auto* e = new (base.GetNouveau(sizeof(MurDouble))) MurDouble;
    e->IElemBase(&base, nullptr);
    e->mur = static_cast<std::uint32_t>(i);
    base.AjouterElement(e, 0, 0);
    base.Unlock();
  }
  centre = Centre(n);
}

// The times of one run seen from 40 m before the first row and 15 m up: feeding (with the sizing
// and the clipping), then the visibility pass.
struct Temps {
  double feed = 0;
  double visibility = 0;
  bool ok = false;
};

inline XPoint3 Oeil(XPoint3 const& centre)
{
  return XPoint3(centre.x, -40 * kM, 15 * kM);
}

inline Temps Run(BaseDD& base, XPoint3 const& centre)
{
  PrmPers prm;
  PVec3 eye;
  eye.Init(Oeil(centre));
  prm.SetObs(eye);
  prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
  prm.GetFiltre() = PrmFiltre{};
  prm.GetFiltre().fSeg = 1;
  prm.SetAccumuleVolume(true);
  TMemo result;
  Temps t;
  auto const t0 = std::chrono::steady_clock::now();
  std::int32_t count = 0;
  t.ok = base.CalculPers(&prm, &result, &count, nullptr, 0) == 0;
  auto const t1 = std::chrono::steady_clock::now();
  prm.CalculVisible();
  auto const t2 = std::chrono::steady_clock::now();
  t.feed = std::chrono::duration<double>(t1 - t0).count();
  t.visibility = std::chrono::duration<double>(t2 - t1).count();
  result.UnlockAll();
  return t;
}

}  // namespace murs
