// Test stand for wall blocks and openings: a database with the engine's tolerances, blocks and
// openings added with their histories, and point comparisons.
#pragma once

#include "BlocEditsForward.h"
#include "database/ElementDoubles.h"
#include "elements/building/Bloc.h"
#include "elements/building/BuildingEdits.h"
#include "elements/building/Ouv.h"
#include "hiddenline/core/InitPers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace blocstand {

// One value of a history: a free point, a pure vector or a point that names an element.
struct HistoPoint {
  XPoint3 p;
  bool vector = false;
  std::uint32_t id = 0;
  std::int32_t mod = 0;

  static HistoPoint Pt(XPoint3 q) { return {q, false, 0, 0}; }
  static HistoPoint Vec(XVecteur3 v) { return {XPoint3(v.x, v.y, v.z), true, 0, 0}; }
};

inline void FillHistory(ElemBase& e, std::uint32_t fonction, const std::vector<HistoPoint>& points,
                        const std::vector<double>& params)
{
  Historique* h = nullptr;
  ASSERT_EQ(e.GetNewHistorique(&h, fonction, std::uint32_t(points.size()), std::uint32_t(params.size())), 0);
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    PntC c;
    XPoint3 p = points[i].p;
    if (points[i].vector) {
      XVecteur3 v(p.x, p.y, p.z);
      c.Init(&v);
    } else {
      c.Init(&p);
    }
    c.SetId1(points[i].id);
    if (points[i].mod != 0) {
      XVecteur3 none;
      c.Init(c.GetType(), &p, points[i].id, points[i].mod, 0, 0, &none, 0, 0);
    }
    h->SetPntC(c, i + 1);
  }
  for (std::uint32_t i = 0; i < params.size(); ++i)
    h->SetParam(params[i], i + 1);
}

inline std::uint32_t HistoryRoom(std::size_t points, std::size_t params)
{
  return std::uint32_t(Historique::Taille(points, params));
}

// A database with the engine's tolerances, as after start-up.
struct Stand {
  Stand() { InitPersTolerances(); }
  ~Stand() { t.base.Unlock(); }

  // A block with the given corners, without history.
  std::uint32_t AddBloc(const XPoint3 (&bas)[4], const XPoint3 (&haut)[4])
  {
    return elemtest::Add<Bloc>(t.base, [&](Bloc& b) {
      b.SetPtBasHaut(bas, haut);
      b.CalculEncombrement();
    });
  }
  std::uint32_t AddBox(XPoint3 a, XPoint3 b)
  {
    Bloc box(a, b);
    XPoint3 bas[4], haut[4];
    box.GetPtBasHaut(bas, haut);
    return AddBloc({bas[0], bas[1], bas[2], bas[3]}, {haut[0], haut[1], haut[2], haut[3]});
  }
  // A block carrying a history, not replayed.
  std::uint32_t AddBlocHisto(std::uint32_t fonction, const std::vector<HistoPoint>& points,
                             const std::vector<double>& params)
  {
    return elemtest::Add<Bloc>(
        t.base, [&](Bloc& b) { FillHistory(b, fonction, points, params); }, HistoryRoom(points.size(), params.size()));
  }
  // An opening of the given father carrying a history, not replayed.
  std::uint32_t AddOuvHisto(std::uint32_t father, std::uint32_t fonction, const std::vector<HistoPoint>& points,
                            const std::vector<double>& params)
  {
    std::uint32_t id = elemtest::Add<Ouv>(
        t.base,
        [&](Ouv& o) {
          o.IOuv(&t.base, nullptr, 0, father);
          FillHistory(o, fonction, points, params);
        },
        HistoryRoom(points.size(), params.size()));
    if (ElemBase* wall = t.base.GetElem(father))
      wall->MiseAJourFamille(1);
    return id;
  }
  Bloc* B(std::uint32_t id) { return static_cast<Bloc*>(t.base.GetElem(id)); }
  Ouv* O(std::uint32_t id) { return static_cast<Ouv*>(t.base.GetElem(id)); }
  // Replays the element's history the way the database does; its answer.
  std::int16_t Replay(std::uint32_t id) { return t.base.GetElem(id)->ExecuteHistos(); }

  elemtest::TestBase t;
};

inline ::testing::AssertionResult Near(XPoint3 const& got, XPoint3 const& want, double tol = 1e-6)
{
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

// The eight stored corners B0-B3, T0-T3 of a solid.
inline std::vector<XPoint3> Corners(BlocGeo const& s)
{
  std::vector<XPoint3> c;
  for (std::uint32_t i = 0; i < 4; ++i)
    c.push_back(s.StoredBas(i));
  for (std::uint32_t i = 0; i < 4; ++i)
    c.push_back(s.StoredHaut(i));
  return c;
}

inline ::testing::AssertionResult SameCorners(BlocGeo const& s, const std::vector<XPoint3>& want, double tol = 1e-6)
{
  std::vector<XPoint3> got = Corners(s);
  for (std::size_t i = 0; i < 8; ++i) {
    ::testing::AssertionResult r = Near(got[i], want[i], tol);
    if (!r)
      return r << " at corner " << i;
  }
  return ::testing::AssertionSuccess();
}

// The corners of the box between two opposite points, in the block's order.
inline std::vector<XPoint3> BoxCorners(XPoint3 a, XPoint3 b)
{
  return {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z},
          {a.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}};
}

}  // namespace blocstand
