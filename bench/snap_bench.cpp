// Snapping on every pointer move: the nearest element and the whole snap with every switch on,
// over 100 000 segments and arcs, in a plan and a perspective view, each through the grid of
// element boxes and by the full scan of every element (the baseline) in the same run.
#include "database/BaseDD.h"
#include "database/ChercherServices.h"
#include "database/Element3D.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kElements = 100'000;
constexpr double kExtent = 20'000.0;  // the model spans 200 m (centimetres)
constexpr double kTol = 10.0;
constexpr int kQueries = 512;

XPoint3 NearestOnSegment(XPoint3 const& a, XPoint3 const& b, XPoint3 const& p)
{
  const XVecteur3 ab = b - a;
  const double len2 = ab * ab;
  const double t = len2 > 0 ? std::clamp(((p - a) * ab) / len2, 0.0, 1.0) : 0.0;
  return a + ab * t;
}

// A straight drafting element standing for a segment (type 3) or an arc (type 10).
class BenchTrait : public ElementTE {
public:
  BenchTrait() { taille = tailleMax = sizeof(BenchTrait); }
  std::uint32_t GetType() const override { return type; }
  std::int16_t CalculEncombrement() const override
  {
    XPoint3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    XPoint3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    SetEncombrement(&lo, &hi);
    return 1;
  }
  double DistPtElem(XPoint3* p) override { return (NearestOnSegment(a, b, *p) - *p).Norme(); }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    if (n > 1)
      return -1;
    *p = n == 0 ? a : b;
    return 0;
  }
  std::int32_t CoinProche(XPoint3* p) override { return (*p - a).Norme() <= (*p - b).Norme() ? 0 : 1; }
  XPoint3* PointProche(XPoint3* p) override
  {
    *p = NearestOnSegment(a, b, *p);
    return p;
  }
  std::uint32_t GetNbSegment() const override { return 1; }
  void GetSegment(std::uint32_t, XPoint3& p1, XPoint3& p2) const override
  {
    p1 = a;
    p2 = b;
  }
  std::uint32_t type = elemtype::kSegment3;
  XPoint3 a, b;
};

// A pick volume: a cylinder of radius tol around the line from obs to cible.
class BenchViseur final : public ChercherViseur {
public:
  BenchViseur(XPoint3 o, XPoint3 c, double tol) : fObs(o), fCible(c), fTol(tol)
  {
    fDir = c - o;
    fDir /= fDir.Norme();
  }
  XPoint3 GetObs() const override { return fObs; }
  XPoint3 GetCible() const override { return fCible; }
  bool IsInSight(ElemBase* e) override
  {
    XPoint3 centre;
    double radius = 0;
    e->GetCentreRayonEncombrement(&centre, &radius);
    return DistanceLat(centre) < radius + fTol;
  }
  double DistanceOeil(XPoint3 const& p) const override { return (p - fObs) * fDir; }
  double DistanceLat(XPoint3 const& p) const override
  {
    const XVecteur3 v = p - fObs;
    return (v - fDir * (v * fDir)).Norme();
  }

private:
  XPoint3 fObs, fCible;
  XVecteur3 fDir;
  double fTol;
};

// A plan view looking down, or a perspective from an eye above a corner onto the plane z = 0.
class BenchVue final : public ChercherVueServices {
public:
  explicit BenchVue(bool perspective) : fPerspective(perspective) {}
  XPoint2 ProjetteDessin(TDessin*, XPoint3 const& p) override { return Image(p); }
  XPoint2 ProjetteProjection(TDessin*, XPoint3 const& p) override { return Image(p); }
  bool EstDeTypeAxo(TDessin*) override { return !fPerspective; }
  bool EstDeTypeConique(TDessin*) override { return fPerspective; }
  XPoint3 GetObsPoint(TDessin*) override { return fEye; }
  XVecteur3 GetObsVecteur(TDessin*) override { return {0.0, 0.0, 1.0}; }
  XPoint3 Trav3ToProj3(TDessin*, XPoint3 const& p) override { return p; }
  XPoint3 DeplaceTravail(TDessin*, XPoint3 const& p) override { return p; }
  bool IsCacheCoupe(TDessin*) override { return false; }
  std::unique_ptr<ChercherViseur> GetViseur(TDessin*, XPoint3 const& p, double tol, XPoint3 const&,
                                            XPoint3 const&) override
  {
    return std::make_unique<BenchViseur>(fPerspective ? fEye : p + XVecteur3(0, 0, 1e6), p, tol);
  }

private:
  XPoint2 Image(XPoint3 const& p) const
  {
    if (!fPerspective)
      return {p.x, p.y};
    const double k = fEye.z / (fEye.z - p.z);
    return {fEye.x + (p.x - fEye.x) * k, fEye.y + (p.y - fEye.y) * k};
  }
  bool fPerspective;
  XPoint3 fEye{-2000.0, -2000.0, 5000.0};
};

// Segments only: nothing is crossed, every text is empty, the nearest point is the element's own.
class BenchKinds final : public ChercherElemServices {
public:
  std::uint32_t FInterDroiteCoupe(ElemBase*, TDessin*, XPoint3 const&, XPoint3 const&, double*,
                                  std::uint32_t) override
  {
    return 0;
  }
  std::uint32_t InterDroiteOuverture(ElemBase*, TDessin*, XPoint3 const&, XPoint3 const&, bool, double*,
                                     std::uint32_t) override
  {
    return 0;
  }
  bool IsInStoneVisible(ElemBase*, XPoint3 const&) override { return true; }
  bool TexteContient(ElemBase*, XPoint3 const&) override { return false; }
  bool GetPointProche(ElemBase* e, ChercherViseur& sight, XPoint3* out) override
  {
    XPoint3 p = sight.GetCible();
    e->PointProche(&p);
    *out = p;
    return true;
  }
};

// The 100 000 segments and arcs of 20 cm to 3 m, and the pointer positions, the same every run.
struct Model {
  Model()
  {
    base.IBaseDD(nullptr, 0, 1);
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> where(0.0, kExtent);
    std::uniform_real_distribution<double> length(20.0, 300.0);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    for (int i = 0; i < kElements; ++i) {
      void* place = base.GetNouveau(sizeof(BenchTrait));
      auto* t = new (place) BenchTrait;
      t->IElemBase(&base, nullptr);
      t->a = XPoint3(where(rng), where(rng), 0.0);
      const double l = length(rng), w = angle(rng);
      t->b = t->a + XVecteur3(l * std::cos(w), l * std::sin(w), 0.0);
      t->type = i % 4 == 0 ? elemtype::kCercle : elemtype::kSegment3;
      base.AjouterElement(t, 0, 0);
      base.Unlock();
    }
    for (int i = 0; i < kQueries; ++i)
      queries.push_back(XPoint3(where(rng), where(rng), 0.0));
  }
  BaseDD base;
  std::vector<XPoint3> queries;
};

Model& TheModel()
{
  static Model model;
  return model;
}

void ChercherUn(benchmark::State& state)
{
  Model& m = TheModel();
  m.base.SetRechercheIndexee(state.range(0) != 0);
  std::size_t q = 0;
  for (auto _ : state) {
    XPoint3 p = m.queries[q++ % m.queries.size()];
    benchmark::DoNotOptimize(m.base.ChercherUn(&p, kTol, elemflag::kPickable, nullptr));
    m.base.Unlock();
  }
  state.SetLabel(state.range(0) ? "grid" : "full scan");
}

// The snap of one pointer move with every switch on, in a plan (0) or perspective (1) view.
void ChercherPntC(benchmark::State& state)
{
  Model& m = TheModel();
  m.base.SetRechercheIndexee(state.range(0) != 0);
  BenchVue vue(state.range(1) != 0);
  BenchKinds kinds;
  ChercherVueServices* previousVue = ChercherVueRegistration::Set(&vue);
  ChercherElemServices* previousKinds = ChercherElemRegistration::Set(&kinds);
  PrefSnap snap;
  snap.IPrefSnap(0xFFFFFFFFu);
  std::size_t q = 0;
  for (auto _ : state) {
    XPoint3 p = m.queries[q++ % m.queries.size()];
    PntC out;
    benchmark::DoNotOptimize(m.base.ChercherPntC(nullptr, &p, &out, &snap, kTol, elemflag::kPickable, 0, nullptr));
  }
  ChercherVueRegistration::Set(previousVue);
  ChercherElemRegistration::Set(previousKinds);
  state.SetLabel(std::string(state.range(1) ? "perspective, " : "plan, ") + (state.range(0) ? "grid" : "full scan"));
}

BENCHMARK(ChercherUn)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChercherPntC)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
