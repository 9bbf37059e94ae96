// Test helpers for segments, arcs and points: elements added with a construction history the way the
// tools add them, replays, and a visitor that records what an element explodes into.
#pragma once

#include "database/ElementDoubles.h"
#include "database/Historique.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace drafttest {

// A free point, a stored vector, and a point on element id (its stored position p).
inline PntC Libre(XPoint3 p)
{
  PntC c;
  c.Init(&p);
  return c;
}
inline PntC Vecteur(XVecteur3 v)
{
  PntC c;
  c.Init(&v);
  return c;
}
inline PntC Sur(std::uint32_t id, XPoint3 p)
{
  PntC c;
  c.Init(eElement, &p, id, 0, 0, 0, nullptr, 0, 0);
  return c;
}

// A command with its constrained points and parameters.
struct Recette {
  std::uint32_t fonction = 0;
  std::vector<PntC> points;
  std::vector<double> params;
};

// Adds a K carrying the recipe as its history (not replayed), with `extra` more bytes of room; its ID.
template <class K>
std::uint32_t AjouterAvecHistoire(BaseDD& base, Recette const& r, std::function<void(K&)> const& fill = {},
                                  std::uint32_t extra = 0)
{
  const auto size = std::uint32_t(Historique::Taille(r.points.size(), r.params.size())) + extra;
  return elemtest::Add<K>(
      base,
      [&](K& k) {
        if (fill)
          fill(k);
        Historique* h = nullptr;
        k.GetNewHistorique(&h, r.fonction, std::uint32_t(r.points.size()), std::uint32_t(r.params.size()));
        for (std::uint32_t i = 0; i < r.points.size(); ++i)
          h->SetPntC(r.points[i], i + 1);
        for (std::uint32_t i = 0; i < r.params.size(); ++i)
          h->SetParam(r.params[i], i + 1);
      },
      size);
}

// Replays element id's history; its answer.
inline std::int16_t Rejouer(BaseDD& base, std::uint32_t id)
{
  std::int16_t answer = base.GetElem(id)->ExecuteHistos();
  base.Unlock();
  return answer;
}

inline std::uint32_t AjouterSegment(BaseDD& base, XPoint3 a, XPoint3 b)
{
  return elemtest::Add<Segment3>(base, [&](Segment3& s) {
    s.SetPt1(&a);
    s.SetPt2(&b);
  });
}

inline std::uint32_t AjouterArc(BaseDD& base, XPoint3 s, XPoint3 i, XPoint3 e, bool full = false)
{
  return elemtest::Add<Cercle>(base, [&](Cercle& c) {
    c.SetPDep(&s);
    c.SetPInter(&i);
    c.SetPFin(&e);
    c.SetFlag(Cercle::kCerclePlein, full);
  });
}

// Free-standing elements, outside any database.
inline Segment3 Seg(XPoint3 a, XPoint3 b)
{
  Segment3 s;
  s.SetPt1(&a);
  s.SetPt2(&b);
  return s;
}

inline Cercle Fait(XPoint3 s, XPoint3 i, XPoint3 e, bool full = false)
{
  Cercle c;
  c.SetPDep(&s);
  c.SetPInter(&i);
  c.SetPFin(&e);
  c.SetFlag(Cercle::kCerclePlein, full);
  return c;
}

inline void ExpectPoint(XPoint3 const& got, XPoint3 const& want, std::string const& what, double tolerance = 1e-6)
{
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Records the pen, segments, arcs and circles an element sends.
class Enregistreur : public ProcAction {
public:
  void ActionPlume(std::uint32_t type, std::uint32_t width, std::uint32_t colour, std::uint32_t) override
  {
    plumes.push_back({type, width, colour});
  }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segs.push_back({a, b});
    return 0;
  }
  std::int32_t ActionArc(XPoint3 const& s, XPoint3 const& e, XPoint3 const& i) override
  {
    arcs.push_back({s, e, i});
    return 0;
  }
  std::int32_t ActionCer(XPoint3 const& s, XPoint3 const& e, XPoint3 const& i) override
  {
    cercles.push_back({s, e, i});
    return 0;
  }
  std::vector<std::vector<std::uint32_t>> plumes;
  std::vector<std::vector<XPoint3>> segs, arcs, cercles;
};

}  // namespace drafttest
