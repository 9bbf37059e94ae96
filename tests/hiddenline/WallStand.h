// Test walls: straight wall blocks with rectangular openings, their faces for the ray cast, and
// their records in a database.
#pragma once

#include "KbArretStand.h"
#include "VisibilityOracle.h"

#include "database/ElementDoubles.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/InitPers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wallstand {

using namespace elemtest;

// A window or door: from a0 to a1 along the wall, from z0 to z1 up, through the whole thickness.
struct Opening {
  double a0, a1, z0, z1;
};

// A straight wall from o along the horizontal unit u, thickness t to the left of u, height h.
struct Wall {
  XPoint3 o;
  XVecteur3 u;
  double l, t, h;
  std::vector<Opening> openings;

  XVecteur3 V() const { return XVecteur3(-u.y, u.x, 0); }
  XPoint3 At(double a, double s, double z) const { return o + u * a + V() * s + XVecteur3(0, 0, z); }
  void Corners(XPoint3* bottom, XPoint3* top) const
  {
    double const a[4] = {0, l, l, 0};
    double const s[4] = {0, 0, t, t};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = At(a[i], s[i], 0);
      top[i] = At(a[i], s[i], h);
    }
  }
  void Corners(Opening const& w, XPoint3* bottom, XPoint3* top) const
  {
    double const a[4] = {w.a0, w.a1, w.a1, w.a0};
    double const s[4] = {0, 0, t, t};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = At(a[i], s[i], w.z0);
      top[i] = At(a[i], s[i], w.z1);
    }
  }

  // The faces of the solid minus its holes, and the reveals.
  void Faces(oracle::Scene& scene) const
  {
    std::vector<Opening> sorted = openings;
    std::sort(sorted.begin(), sorted.end(), [](Opening const& x, Opening const& y) { return x.a0 < y.a0; });
    for (double s : {0.0, t}) {
      double a = 0;
      auto rect = [&](double a0, double a1, double z0, double z1) {
        if (a1 - a0 > 1e-9 && z1 - z0 > 1e-9)
          scene.faces.push_back({At(a0, s, z0), At(a1, s, z0), At(a1, s, z1), At(a0, s, z1)});
      };
      for (Opening const& w : sorted) {
        rect(a, w.a0, 0, h);
        rect(w.a0, w.a1, 0, w.z0);
        rect(w.a0, w.a1, w.z1, h);
        a = w.a1;
      }
      rect(a, l, 0, h);
    }
    scene.faces.push_back({At(0, 0, 0), At(0, t, 0), At(0, t, h), At(0, 0, h)});
    scene.faces.push_back({At(l, 0, 0), At(l, t, 0), At(l, t, h), At(l, 0, h)});
    double a = 0;
    for (Opening const& w : sorted) {
      if (w.z0 > 1e-9)
        continue;
      if (w.a0 > a)
        scene.faces.push_back({At(a, 0, 0), At(w.a0, 0, 0), At(w.a0, t, 0), At(a, t, 0)});
      a = w.a1;
    }
    scene.faces.push_back({At(a, 0, 0), At(l, 0, 0), At(l, t, 0), At(a, t, 0)});
    scene.faces.push_back({At(0, 0, h), At(l, 0, h), At(l, t, h), At(0, t, h)});
    for (Opening const& w : openings) {
      XPoint3 const f[4] = {At(w.a0, 0, w.z0), At(w.a1, 0, w.z0), At(w.a1, 0, w.z1), At(w.a0, 0, w.z1)};
      for (int i = 0; i < 4; ++i) {
        XPoint3 const& p = f[i];
        XPoint3 const& q = f[(i + 1) % 4];
        if (std::fabs(std::min(w.z0, w.z1)) < 1e-9 && i == 0)
          continue;
        scene.faces.push_back({p, q, q + V() * t, p + V() * t});
      }
    }
  }
};

inline std::uint32_t AddWall(BaseDD& base, Wall const& w)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  w.Corners(bottom, top);
  std::uint32_t const id = Add<Bloc>(base, [&](Bloc& b) {
    b.SetPtBasHaut(bottom, top);
    b.CalculEncombrement();
  });
  for (Opening const& o : w.openings) {
    w.Corners(o, bottom, top);
    Add<Ouv>(base, [&](Ouv& ouv) {
      ouv.IOuv(&base, nullptr, 0, id);
      ouv.SetPtBasHaut(bottom, top);
      ouv.CalculEncombrement();
    });
  }
  base.Unlock();
  if (ElemBase* wall = base.GetElem(id))
    wall->MiseAJourFamille(1);
  base.Unlock();
  return id;
}

// Engine tests over walls: the engine's zone reserved, key interruption registered, a fresh report.
class WallFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    RegisterKbArretForEngine();
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  KbArretStand stand_;
};

}  // namespace wallstand
