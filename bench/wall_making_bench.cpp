// Making walls through the tools: chains of walls drawn with the chained wall tool (1001), each
// wall joined to the one before by a corner junction, then two openings put in each wall with the
// one-click opening tool (1100). Run at 1 000, 2 000 and 4 000 walls, beside the replay of every
// history of the same plan (the baseline, which grows linearly): making must grow as the replay
// does, not with the square of the count.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"

#include "WallToolMove.h"
#include "tools/RegisterTools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Walls per chain, their length and the chains' spacing; two openings per wall. 1 m is 100 000 units.
constexpr int kParChaine = 50;
constexpr double kLongueur = 300'000;
constexpr double kPasRangee = 4'000'000;

// The plan made by the tools: walls in staircase chains, their junctions and openings. Undo is held
// for every click (a tool's first new element lets the hold go, so it is set again before each),
// as a replay takes no snapshot either: an undo snapshot copies every record by design, a cost per
// edit that grows with the model whatever the tools do. Snapping is off, as the clicks give model
// points as they are.
struct WallMaking : benchplan::PlanViewDocument {
  explicit WallMaking(int walls)
  {
    PreferenceDoc* prefs = doc->GetPreferences();
    BlocParam* settings = prefs->fBlocParam;
    settings->fWidth.Set(20'000);
    settings->fHeight.Set(250'000);
    settings->fAlignment = BlocParam::kCentre;
    settings->fStartJunction = BlocParam::kJunctionL;
    settings->fEndJunction = BlocParam::kJunctionNone;
    OuvParam* openings = prefs->fOuvParam;
    openings->fWidth.Set(60'000);
    openings->fHeight.Set(120'000);
    openings->fSill.Set(50'000);
    prefs->fPrefSnap->fSnap = 0;
    prefs->fPrefSnap->fHist = 1;
    prefs->fPrefSnap->fAutoHist = 0;
    auto cliquer = [&](XPoint3 const& p) {
      doc->GetBase()->SetUndoHold(1);
      benchplan::ClickModel(*this, p);
    };
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    std::vector<XPoint3> milieux;
    for (int chaine = 0; chaine * kParChaine < walls; ++chaine) {
      doc->DoMenuChoice(1001);
      XPoint3 p((chaine % 10) * kPasRangee, (chaine / 10) * kPasRangee, 0);
      cliquer(p);
      for (int i = 0; i < kParChaine && chaine * kParChaine + i < walls; ++i) {
        const XPoint3 q = p + (i % 2 == 0 ? XVecteur3(kLongueur, 0, 0) : XVecteur3(0, kLongueur, 0));
        cliquer(q);
        milieux.push_back(p + (q - p) * (1.0 / 3.0));
        milieux.push_back(p + (q - p) * (2.0 / 3.0));
        p = q;
      }
    }
    doc->DoMenuChoice(1100);
    for (XPoint3 const& m : milieux)
      cliquer(m);
    faire = std::chrono::duration<double>(Clock::now() - t0).count();
  }

  double faire = 0;
};

// How many elements of a kind the base holds.
std::uint32_t Compte(BaseDD& base, std::uint32_t type)
{
  std::uint32_t n = 0;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id); e && e->GetType() == type && !e->Is(elemflag::kKilled))
      ++n;
  base.Unlock();
  return n;
}

// Arg 1: the making through the tools; arg 0: the replay of every history of the plan made.
void BM_WallMaking(benchmark::State& state)
{
  const int walls = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WallMaking f(walls);
    BaseDD& base = *f.doc->GetBase();
    const std::uint32_t blocs = Compte(base, elemtype::kBloc), ouvertures = Compte(base, elemtype::kOuv),
                        raccords = Compte(base, elemtype::kRaccordL);
    if (int(blocs) != walls || int(ouvertures) != 2 * walls || int(raccords) < walls - walls / kParChaine) {
      state.SkipWithError("the tools did not make every wall, opening and junction");
      f.Close();
      break;
    }
    if (state.range(1) != 0) {
      state.SetIterationTime(f.faire);
    } else {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(base.ExecuteAllHistorique(1));
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["elements"] = base.GetNbElem();
    f.Close();
  }
  state.SetLabel(state.range(1) ? "making through the tools" : "replay of every history (baseline)");
}
BENCHMARK(BM_WallMaking)
    ->ArgsProduct({{1000, 2000, 4000}, {1, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
