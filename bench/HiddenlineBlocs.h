// The product's walls for the hidden-line benchmarks: wall blocks 0.2 m thick and 3 m high with window
// openings 1.2 × 1.4 m, in a database, laid in a grid or in one line, at the program's unit or at the
// small unit the first engine tests used.
#pragma once

#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"
#include "hiddenline/core/PrmPers.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace blocs {

// One metre in model units: the program's 100 000, or the 100 the first engine tests used, where the
// fixed tolerances and the 5 m wall tiles weigh differently.
constexpr double kMetreProgramme = 100000.0;
constexpr double kMetrePetit = 100.0;
inline double gMetre = kMetreProgramme;

template <class K>
inline K* Nouveau(BaseDD& base)
{
  base.Unlock();
  auto* k = new (base.GetNouveau(sizeof(K))) K;
  k->SetTaille(sizeof(K));
  k->SetTailleMax(sizeof(K));
  k->IElemBase(&base, nullptr);
  return k;
}

// A wall along x from o, 0.2 m thick, 3 m high and `length` long, with window holes 1.2 × 1.4 m at
// sill 0.9 m starting at each of `starts`.
inline void Mur(BaseDD& base, XPoint3 const& o, double length, std::vector<double> const& starts)
{
  double const W = 0.2 * gMetre, H = 3 * gMetre, w = 1.2 * gMetre, h = 1.4 * gMetre, s = 0.9 * gMetre;
  auto box = [&](double x0, double x1, double z0, double z1, XPoint3* bottom, XPoint3* top) {
    double const x[4] = {x0, x1, x1, x0};
    double const y[4] = {0, 0, W, W};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = XPoint3(o.x + x[i], o.y + y[i], o.z + z0);
      top[i] = XPoint3(o.x + x[i], o.y + y[i], o.z + z1);
    }
  };
  XPoint3 bottom[4];
  XPoint3 top[4];
  box(0, length, 0, H, bottom, top);
  Bloc* wall = Nouveau<Bloc>(base);
  wall->SetPtBasHaut(bottom, top);
  wall->CalculEncombrement();
  base.AjouterElement(wall, 0, 0);
  std::uint32_t const id = base.GetNbElem();
  for (double a : starts) {
    box(a, a + w, s, s + h, bottom, top);
    Ouv* o = Nouveau<Ouv>(base);
    o->IOuv(&base, nullptr, 0, id);
    o->SetPtBasHaut(bottom, top);
    o->CalculEncombrement();
    base.AjouterElement(o, 0, 0);
  }
  base.Unlock();
  if (ElemBase* e = base.GetElem(id))
    e->MiseAJourFamille(1);
  base.Unlock();
}

// N walls 10 m long in ceil(√N) columns 11 m apart and rows 5 m apart, or all in one row; answers
// the centre of the scene.
inline XPoint3 Scene(BaseDD& base, int n, bool grid)
{
  int const columns = grid ? static_cast<int>(std::ceil(std::sqrt(double(n)))) : n;
  int const rows = (n + columns - 1) / columns;
  for (int i = 0; i < n; ++i)
    Mur(base, XPoint3((i % columns) * 11 * gMetre, (i / columns) * 5 * gMetre, 0), 10 * gMetre, {2.0 * gMetre, 6.5 * gMetre});
  return XPoint3((columns - 1) * 11 * gMetre / 2 + 5 * gMetre, (rows - 1) * 5 * gMetre / 2, 1.5 * gMetre);
}

// The origin of wall i of the grid Scene lays for n walls.
inline XPoint3 OrigineGrille(int i, int n)
{
  int const columns = static_cast<int>(std::ceil(std::sqrt(double(n))));
  return XPoint3((i % columns) * 11 * gMetre, (i / columns) * 5 * gMetre, 0);
}

// The settings of a benchmark run seen by obs (an eye point for a perspective, a direction for a
// parallel view): segments, and faces unless `faces` is false (the walls' volumes hide either way),
// volumes kept, the program's inside and outside modes.
inline void Reglages(PrmPers& prm, PVec3 const& obs, bool faces = true)
{
  prm.SetObs(obs);
  prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
  prm.GetFiltre() = PrmFiltre{};
  prm.GetFiltre().fSeg = 1;
  prm.GetFiltre().fFac = faces ? 1 : 0;
  prm.SetAccumuleVolume(true);
}

// The eye 40 m in front of the scene's centre and 15 m up.
inline XPoint3 Oeil(XPoint3 const& centre)
{
  return XPoint3(centre.x, -40 * gMetre, 15 * gMetre);
}

// What a run's result draws, folded into a count and a checksum: each object's kind and colour, a
// segment's visible stretches, a face's corners, its state and its visible pieces, in the group's
// order. Two results that draw the same fold to the same numbers. With `traits` set, each visible
// stretch of a segment is also kept there, for a comparison with another program's lines.
struct Empreinte {
  std::uint64_t hash = 1469598103934665603ull;
  std::int64_t stretches = 0;
  std::int64_t pieces = 0;
  std::vector<std::array<XPoint3, 2>>* traits = nullptr;

  // Forgets what was folded, keeping where the stretches go (emptied).
  void Recommence()
  {
    std::vector<std::array<XPoint3, 2>>* const kept = traits;
    *this = {};
    traits = kept;
    if (traits)
      traits->clear();
  }

  void Mot(double v)
  {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  void Groupe(PersGroupe& g)
  {
    for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
      std::int32_t const kind = o->GetType();
      if (kind == PersObj::kGroupe) {
        Groupe(static_cast<PersGroupe&>(*o));
        continue;
      }
      Mot(kind);
      Mot(o->GetAttribut().GetCouleurSeg());
      if (kind == PersObj::kSegment) {
        PersSeg const& s = static_cast<PersSeg&>(*o);
        for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i) {
          ++stretches;
          if (traits)
            traits->push_back({s.GetDebutSousElement(i), s.GetFinSousElement(i)});
          for (XPoint3 const& p : {s.GetDebutSousElement(i), s.GetFinSousElement(i)})
            for (double v : {p.x, p.y, p.z})
              Mot(v);
        }
      } else if (kind == PersObj::kFacette || kind == PersObj::kSurface) {
        PersSur const& f = static_cast<PersSur&>(*o);
        for (std::int32_t i = 0; i < 4; ++i)
          for (double v : {f.GetCoin(i).x, f.GetCoin(i).y, f.GetCoin(i).z})
            Mot(v);
        CoupFac const& c = f.GetCoupFac();
        std::int32_t const state = c.VisibleGlobal();
        Mot(state);
        if (state != kPA)
          continue;
        std::int32_t y0 = 0;
        std::int32_t y1 = 0;
        for (std::int32_t i = c.GetFirstSousFacetteVI(y0, y1); i >= 0; i = c.GetNextSousFacetteVI(y0, y1, i)) {
          ++pieces;
          std::int32_t lim[4];
          c.GetLimSousFacette(lim, i);
          for (double v : {double(y0), double(y1), double(lim[0]), double(lim[1]), double(lim[2]), double(lim[3])})
            Mot(v);
        }
      }
    }
  }
};

// A drawing's numbers as counters named after `run`: its visible stretches of segments, its visible
// pieces of faces, and the low 40 bits of its checksum, which a counter's double keeps exactly.
inline void CompteursDessin(benchmark::State& state, std::string const& run, Empreinte const& drawn)
{
  state.counters[run + "_stretches"] = double(drawn.stretches);
  state.counters[run + "_pieces"] = double(drawn.pieces);
  state.counters[run + "_checksum"] = double(drawn.hash & 0xFFFFFFFFFFull);
}

// One run of the engine, with faces or edges only, from the eye or along the direction towards it,
// into `result`, the block the runs before it used, as a document's view runs again into its last
// result's: its seconds (-1 when it fails), and what it draws folded into `drawn` when one is given.
inline double Run(BaseDD& base, XPoint3 const& centre, bool perspective, TMemo& result, Empreinte* drawn = nullptr,
                  bool faces = true)
{
  PVec3 eye;
  if (perspective)
    eye.Init(Oeil(centre));
  else
    eye.Init(Oeil(centre) - centre);
  PrmPers prm;
  Reglages(prm, eye, faces);
  std::int32_t count = 0;
  auto const t = std::chrono::steady_clock::now();
  bool const ok = base.CalculPers(&prm, &result, &count, nullptr, 1) == 0;
  double const s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  if (ok && drawn && prm.GetObjet())
    drawn->Groupe(*prm.GetObjet());
  result.UnlockAll();
  return ok ? s : -1;
}

// The comparison scene: n of the product's walls in a grid at the program's unit, in a database
// opened as the program opens one at launch (its work buffers hold the walls' replayed histories).
// Each Runs() runs the engine from the eye and then along its direction, each into the block of the
// run before, as a document's view runs again into its last result's; with faces, or edges only.
class SceneComparee {
  struct Tampons {
    Tampons()
    {
      BaseDD::OpenBuffer();
      InitPers();
      gMetre = kMetreProgramme;
    }
    ~Tampons()
    {
      DeleteBufPers();
      BaseDD::CloseBuffer();
    }
  };
  Tampons tampons_;
  bool faces_;
  BaseDD base_;
  XPoint3 centre_;
  TMemo block_;

public:
  explicit SceneComparee(int n, bool faces = true) : faces_(faces)
  {
    base_.IBaseDD(nullptr, 0, 1);
    centre_ = Scene(base_, n, true);
    // The first run touches the run's memory for the first time; it is kept apart from the others.
    premier = Run(base_, centre_, true, block_, nullptr, faces_);
  }
  SceneComparee(SceneComparee const&) = delete;
  SceneComparee& operator=(SceneComparee const&) = delete;

  XPoint3 const& Centre() const { return centre_; }

  // The two runs of one iteration: their seconds; what they draw replaces the last iteration's.
  // False when one of them did not complete.
  bool Runs(double* perspective, double* parallel)
  {
    dessinPerspective.Recommence();
    dessinParallele.Recommence();
    *perspective = Run(base_, centre_, true, block_, &dessinPerspective, faces_);
    *parallel = Run(base_, centre_, false, block_, &dessinParallele, faces_);
    return *perspective >= 0 && *parallel >= 0;
  }

  // The parallel run alone, as Runs() runs it second, for a profiler to take by its name: its
  // seconds (-1 when it did not complete); what it draws replaces the last one's.
  [[gnu::noinline]] double RunParallele()
  {
    dessinParallele.Recommence();
    return Run(base_, centre_, false, block_, &dessinParallele, faces_);
  }

  // The mean seconds of the runs of `state`'s iterations and what the last ones drew, as counters.
  void Compteurs(benchmark::State& state, double sumPerspective, double sumParallel) const
  {
    double const k = 1.0 / double(state.iterations());
    state.counters["kuv_perspective_s"] = sumPerspective * k;
    state.counters["kuv_parallel_s"] = sumParallel * k;
    CompteursDessin(state, "kuv_perspective", dessinPerspective);
    CompteursDessin(state, "kuv_parallel", dessinParallele);
  }

  double premier = 0;
  Empreinte dessinPerspective;
  Empreinte dessinParallele;
};

}  // namespace blocs
