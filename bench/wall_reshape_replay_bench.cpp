// A reshape commit (1007, an end face moved by the widening distance) with every history re-run
// after it, on a plan of walls that all keep their construction history. Run at 1 000 and 10 000
// walls; the time grows with the count through the replay, at most linearly.
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"

#include "WallToolMove.h"
#include "tools/RegisterTools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kCommits = 10;
constexpr int kPerRow = 100;
constexpr double kPitch = 5000;
constexpr double kLength = 3000;

// Walls drawn with the two-point wall tool, apart from each other, with their histories; then the
// reshape tool active with every history re-run after a change.
struct WallReshape : benchplan::PlanViewDocument {
  explicit WallReshape(int walls)
  {
    PreferenceDoc* prefs = doc->GetPreferences();
    BlocParam* settings = prefs->fBlocParam;
    settings->fWidth.Set(200);
    settings->fHeight.Set(2500);
    settings->fAlignment = BlocParam::kCentre;
    settings->fStartJunction = settings->fEndJunction = BlocParam::kJunctionNone;
    prefs->fPrefSnap->fHist = 1;
    prefs->fPrefSnap->fAutoHist = 0;
    doc->DoMenuChoice(1000);
    for (int i = 0; i < walls; ++i) {
      const XPoint3 start((i % kPerRow) * kPitch, (i / kPerRow) * kPitch, 0);
      benchplan::ClickModel(*this, start);
      benchplan::ClickModel(*this, start + XVecteur3(kLength, 0, 0));
    }
    prefs->fElargirBlocParam->fWidening.Set(10);
    prefs->fPrefSnap->fAutoHist = 1;
    doc->DoMenuChoice(1007);
  }
};

void BM_WallReshapeReplay(benchmark::State& state)
{
  const int walls = static_cast<int>(state.range(0));
  WallReshape f(walls);
  if (static_cast<int>(f.doc->GetBase()->GetNbElem()) < walls) {
    state.SkipWithError("the walls were not drawn");
    return;
  }
  using Clock = std::chrono::steady_clock;
  int i = 0;
  for (auto _ : state) {
    // Near the end face of a wall of the first row.
    const XPoint3 p(i++ * kPitch + kLength - 1, 0, 0);
    const std::uint32_t before = f.doc->GetBase()->GetNbElem();
    auto t0 = Clock::now();
    benchplan::ClickModel(f, p);
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The change is kept as a modification record under the wall.
    if (f.doc->GetBase()->GetNbElem() != before + 1) {
      state.SkipWithError("the click changed no wall");
      break;
    }
  }
  f.Close();
}
BENCHMARK(BM_WallReshapeReplay)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kCommits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
