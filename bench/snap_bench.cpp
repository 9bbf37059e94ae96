// Snapping on every pointer move: the nearest element and the whole snap with every switch on,
// over 100 000 segments, arcs and walls of the real kinds, in a plan and a perspective view, each
// through the grid of element boxes and by the full scan of every element (the baseline) in the
// same run; the pointer moving along a path, with the 50th and 99th percentiles of a move; and the
// first snap after an edit, with the grids kept up against grids built anew (the baseline).
#include "database/BaseDD.h"
#include "database/ChercherServices.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "elements/ElementEditsKinds.h"
#include "foundation/TMatrice4.h"

#include "SiteModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int kElements = 100'000;
constexpr double kExtent = 20'000.0;  // the model spans 200 m (centimetres)
constexpr double kTol = 10.0;
constexpr int kQueries = 512;
// Pointer moves along the path, and edits each followed by one snap.
constexpr int kMoves = 500;
constexpr int kEdits = 200;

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

// The kinds' own answers, but for the point of an element nearest to the bench's pick volume,
// which the kinds' service reads from the drawing's own volume.
class BenchKinds final : public ChercherElemServices {
public:
  explicit BenchKinds(ChercherElemServices* kinds) : fKinds(kinds) {}
  std::uint32_t FInterDroiteCoupe(ElemBase* wall, TDessin* d, XPoint3 const& a, XPoint3 const& b, double* t,
                                  std::uint32_t capacity) override
  {
    return fKinds ? fKinds->FInterDroiteCoupe(wall, d, a, b, t, capacity) : 0;
  }
  std::uint32_t InterDroiteOuverture(ElemBase* opening, TDessin* d, XPoint3 const& a, XPoint3 const& b, bool cut,
                                     double* t, std::uint32_t capacity) override
  {
    return fKinds ? fKinds->InterDroiteOuverture(opening, d, a, b, cut, t, capacity) : 0;
  }
  bool IsInStoneVisible(ElemBase* opening, XPoint3 const& p) override
  {
    return !fKinds || fKinds->IsInStoneVisible(opening, p);
  }
  bool TexteContient(ElemBase* text, XPoint3 const& p) override { return fKinds && fKinds->TexteContient(text, p); }
  bool GetPointProche(ElemBase* e, ChercherViseur& sight, XPoint3* out) override
  {
    XPoint3 p = sight.GetCible();
    if (XPoint3* q = e->PointProche(&p); q && q != &p)
      p = *q;
    *out = p;
    return true;
  }

private:
  ChercherElemServices* fKinds;
};

// The view and the kinds registered for the searches while it lives.
struct Services {
  explicit Services(bool perspective)
      : vue(perspective), kinds(ChercherElemRegistration::Get()), previousVue(ChercherVueRegistration::Set(&vue)),
        previousKinds(ChercherElemRegistration::Set(&kinds))
  {
  }
  ~Services()
  {
    ChercherVueRegistration::Set(previousVue);
    ChercherElemRegistration::Set(previousKinds);
  }
  Services(Services const&) = delete;
  Services& operator=(Services const&) = delete;
  BenchVue vue;
  BenchKinds kinds;
  ChercherVueServices* previousVue;
  ChercherElemServices* previousKinds;
};

// The 100 000 segments, arcs and walls of 20 cm to 3 m (one in ten a wall, one in five an arc), the
// pointer positions, and a path of pointer moves of about a pick radius each, the same every run.
struct Model {
  Model()
  {
    RegisterElementServices();
    base.IBaseDD(nullptr, 0, 1);
    std::mt19937 rng(12);
    benchsite::AjouterSite(base, rng, kElements, XPoint3(0.0, 0.0, 0.0), kExtent);
    std::uniform_real_distribution<double> where(0.0, kExtent);
    for (int i = 0; i < kQueries; ++i)
      queries.push_back(XPoint3(where(rng), where(rng), 0.0));
    std::uniform_real_distribution<double> step(-2.0 * kTol, 2.0 * kTol);
    XPoint3 p(kExtent / 2, kExtent / 2, 0.0);
    for (int i = 0; i < kMoves; ++i) {
      p = XPoint3(std::clamp(p.x + step(rng), 0.0, kExtent), std::clamp(p.y + step(rng), 0.0, kExtent), 0.0);
      path.push_back(p);
    }
  }
  BaseDD base;
  std::vector<XPoint3> queries;
  std::vector<XPoint3> path;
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
  Services services(state.range(1) != 0);
  PrefSnap snap;
  snap.IPrefSnap(0xFFFFFFFFu);
  std::size_t q = 0;
  for (auto _ : state) {
    XPoint3 p = m.queries[q++ % m.queries.size()];
    PntC out;
    benchmark::DoNotOptimize(m.base.ChercherPntC(nullptr, &p, &out, &snap, kTol, elemflag::kPickable, 0, nullptr));
  }
  state.SetLabel(std::string(state.range(1) ? "perspective, " : "plan, ") + (state.range(0) ? "grid" : "full scan"));
}

BENCHMARK(ChercherUn)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChercherPntC)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double> v, double p)
{
  std::sort(v.begin(), v.end());
  return v[std::size_t(p * double(v.size() - 1))];
}

// The thread's processor time in microseconds: on a shared machine the percentiles of a move then
// leave out the time other processes held the processor.
double Processeur()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The whole snap of each pointer move along the path, in a plan (0) or perspective (1) view,
// through the grids (1) or by the full scan (0).
void DeplacementPntC(benchmark::State& state)
{
  Model& m = TheModel();
  m.base.SetRechercheIndexee(state.range(0) != 0);
  Services services(state.range(1) != 0);
  PrefSnap snap;
  snap.IPrefSnap(0xFFFFFFFFu);
  std::vector<double> moves, cpu;
  std::size_t q = 0;
  for (auto _ : state) {
    XPoint3 p = m.path[q++ % m.path.size()];
    PntC out;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Processeur();
    benchmark::DoNotOptimize(m.base.ChercherPntC(nullptr, &p, &out, &snap, kTol, elemflag::kPickable, 0, nullptr));
    cpu.push_back(Processeur() - c0);
    moves.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["move_p50_us"] = Percentile(moves, 0.50);
  state.counters["move_p99_us"] = Percentile(moves, 0.99);
  state.counters["move_cpu_p99_us"] = Percentile(cpu, 0.99);
  state.SetLabel(std::string(state.range(1) ? "perspective, " : "plan, ") + (state.range(0) ? "grid" : "full scan"));
}
BENCHMARK(DeplacementPntC)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(kMoves)
    ->Unit(benchmark::kMicrosecond);

// An element away from the path, picked afresh for each edit.
std::uint32_t Choisi(BaseDD& base, std::size_t q)
{
  return 2 + std::uint32_t(q * 7919 % (base.GetNbElem() - 10));
}

// The first snap after an edit, in a plan (0) or perspective (1) view: in turn a new segment or
// wall near the pointer, an element moved there, and an element deleted as the delete command
// does (selected, then the database erases the selection and compacts its records). Each edit goes
// through the elements' and the database's own operations and ends as a tool's does, by marking
// the database modified; the grids then follow it (1), or are built anew as a whole (0, the
// baseline). Only the snap is timed.
void PremierPntCApresEdition(benchmark::State& state)
{
  Model& m = TheModel();
  m.base.SetRechercheIndexee(true);
  Services services(state.range(1) != 0);
  PrefSnap snap;
  snap.IPrefSnap(0xFFFFFFFFu);
  std::vector<double> snaps, cpu;
  std::size_t q = 0;
  // The grids exist before the first edit, as in a document where snapping already ran.
  {
    XPoint3 p = m.path[0];
    PntC out;
    m.base.ChercherPntC(nullptr, &p, &out, &snap, kTol, elemflag::kPickable, 0, nullptr);
  }
  for (auto _ : state) {
    XPoint3 p = m.path[q++ % m.path.size()];
    switch (q % 4) {
    case 0:
      benchsite::AjouterSegment(m.base, p + XVecteur3(-30, 2, 0), p + XVecteur3(30, 2, 0));
      break;
    case 1:
      benchsite::AjouterMur(m.base, p + XVecteur3(-40, -30, 0), 80.0);
      break;
    case 2:
      if (ElemBase* e = m.base.GetElem(Choisi(m.base, q))) {
        XPoint3 lo, hi;
        e->GetEncombrement(&lo, &hi);
        TMatrice4 move;
        move.InitTranslate(p.x - lo.x, p.y - lo.y, 0);
        e->ModifierElem(&move, 0);
      }
      m.base.Unlock();
      break;
    default:
      if (ElemBase* e = m.base.GetElem(Choisi(m.base, q)))
        e->FlagON(elemflag::kSelected);
      m.base.Unlock();
      m.base.Effacer(1);
      break;
    }
    m.base.Modified(1);
    if (state.range(0) == 0) {
      m.base.SetRechercheIndexee(false);
      m.base.SetRechercheIndexee(true);
    }
    PntC out;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Processeur();
    benchmark::DoNotOptimize(m.base.ChercherPntC(nullptr, &p, &out, &snap, kTol, elemflag::kPickable, 0, nullptr));
    cpu.push_back((Processeur() - c0) / 1e3);
    const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(d);
    snaps.push_back(d * 1e3);
  }
  state.counters["first_snap_min_ms"] = Percentile(snaps, 0.0);
  state.counters["first_snap_p50_ms"] = Percentile(snaps, 0.50);
  state.counters["first_snap_max_ms"] = Percentile(snaps, 1.0);
  state.counters["first_snap_cpu_max_ms"] = Percentile(cpu, 1.0);
  state.SetLabel(std::string(state.range(1) ? "perspective, " : "plan, ") +
                 (state.range(0) ? "grid kept up" : "grid built anew (baseline)"));
}
BENCHMARK(PremierPntCApresEdition)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(kEdits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
