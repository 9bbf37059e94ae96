// The document's own hidden-line command on a building saved by the program (2 560 walls and 1 024
// openings), headless, in its parallel and its perspective view, beside the engine alone run on the
// same database with the same settings in the same process: what the command adds to the engine
// (the document's preparation, the result drawn into the view, the messages, the stop polling).
#include "HiddenlineBlocs.h"
#include "PlanViewDocument.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/ClipVueEngine.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PrmPers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The model the command is timed on: the file named by KUV_WALLS_MODEL, else the shared models
// folder beside the checkout (or beside the folder of worktrees).
std::filesystem::path Modele()
{
  if (char const* named = std::getenv("KUV_WALLS_MODEL"))
    return named;
  std::filesystem::path const source(KUV_SOURCE_DIR);
  for (std::filesystem::path const& shared : {source / ".." / "shared", source / ".." / ".." / "shared"})
    if (std::filesystem::exists(shared / "models" / "walls-2560.kf01"))
      return shared / "models" / "walls-2560.kf01";
  return source / ".." / "shared" / "models" / "walls-2560.kf01";
}

// The process's processor time and the wall-clock time of one call, in seconds.
struct Duree {
  double cpu = 0;
  double wall = 0;
};

double CpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

template <class F>
Duree Mesure(F&& f)
{
  double const c0 = CpuSeconds();
  auto const w0 = std::chrono::steady_clock::now();
  f();
  Duree d;
  d.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  d.cpu = CpuSeconds() - c0;
  return d;
}

// Minimum, median and maximum of a series, as counters named after `name`.
void Etendue(benchmark::State& state, std::string const& name, std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  state.counters[name + "_min"] = v.front();
  state.counters[name + "_median"] = v[v.size() / 2];
  state.counters[name + "_max"] = v.back();
}

double Mediane(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The engine alone on the document's database: the run's parameters made as the command makes
// them (the document's settings, the view's projection and its clip), the run into a block of its
// own, nothing drawn, nothing reported, and no stop asked of the program while it runs, as the
// engine's own benchmarks run it.
struct MoteurSeul {
  explicit MoteurSeul(TKuvDoc& doc) : doc(doc) {}

  bool Run(blocs::Empreinte* drawn)
  {
    TDessin& drawing = *doc.GetDessin();
    PreferenceDoc& prefs = *doc.GetPreferences();
    auto* engine = dynamic_cast<ClipVueEngine*>(drawing.GetClipVue());
    EqPers* clip = engine != nullptr ? &engine->GetListe(drawing.GetClipCourant().value_or(ListeClip::Ecran)) : nullptr;
    PrmPers prm;
    prm.Init(doc.GetBase(), drawing.GetProj(), clip, prefs.fPersParam, prefs.fCoupeParam);
    std::int32_t count = 0;
    PersArret* const poll = platform::Registration<PersArret>::Set(nullptr);
    bool ok = false;
    Duree const feed = Mesure([&] { ok = doc.GetBase()->CalculPers(&prm, &block, &count, nullptr, 0) == 0; });
    if (ok)
      prm.CalculVisible();
    platform::Registration<PersArret>::Set(poll);
    feedCpu.push_back(feed.cpu);
    if (ok && drawn != nullptr && prm.GetObjet() != nullptr)
      drawn->Groupe(*prm.GetObjet());
    block.UnlockAll();
    return ok;
  }

  TKuvDoc& doc;
  TMemo block;
  // The processor time of each run's feeding (the elements' conversion, the sizing and the clip),
  // the rest being the classification.
  std::vector<double> feedCpu;
};

// The result the document's last run drew, folded as the engine's is.
blocs::Empreinte DessinDuDocument(TKuvDoc& doc)
{
  blocs::Empreinte drawn;
  TDessin* drawing = doc.GetDessin();
  if (drawing != nullptr && drawing->GetClipVue() != nullptr)
    if (PrmPers* prm = drawing->GetClipVue()->GetPrmPers(); prm != nullptr && prm->GetObjet() != nullptr)
      drawn.Groupe(*prm->GetObjet());
  return drawn;
}

// Argument: the view's command (32201 the parallel view, 32202 the perspective). Each iteration
// runs View > Hidden Lines and then the engine alone, so that both meet the same memory state.
void BM_HiddenLineCommand(benchmark::State& state)
{
  std::filesystem::path const file = Modele();
  if (!std::filesystem::exists(file)) {
    state.SkipWithError(("no model at " + file.string()).c_str());
    for (auto _ : state) {
    }
    return;
  }
  TApplicationKuV application;
  application.DoInitialState();
  auto* doc = dynamic_cast<TKuvDoc*>(application.OpenOld(platform::cOpen, file));
  application.ProcessPostedCommands();
  if (doc == nullptr || doc->GetDessin() == nullptr) {
    state.SkipWithError("the model did not open");
    for (auto _ : state) {
    }
    return;
  }
  doc->GetDrawingView()->BecomeTarget();
  QApplication::processEvents();
  doc->DoMenuChoice(static_cast<std::int16_t>(state.range(0)));
  application.ProcessPostedCommands();
  // View > Hidden Lines.
  constexpr std::int16_t kHiddenLines = 27002;
  MoteurSeul engine(*doc);
  // One run of each first: the blocks are taken and touched once, as in a session that has run before.
  doc->DoMenuChoice(kHiddenLines);
  engine.Run(nullptr);
  std::vector<double> commandCpu, commandWall, engineCpu, engineWall;
  blocs::Empreinte commandDrawn, engineDrawn;
  for (auto _ : state) {
    Duree const c = Mesure([&] { doc->DoMenuChoice(kHiddenLines); });
    if (!doc->HasPersResult())
      state.SkipWithError("the command left no result");
    commandDrawn = DessinDuDocument(*doc);
    engineDrawn = {};
    bool ok = true;
    Duree const e = Mesure([&] { ok = engine.Run(&engineDrawn); });
    if (!ok)
      state.SkipWithError("the engine's run did not complete");
    // What the command saves must not come from drawing another picture than the engine's.
    if (commandDrawn.hash != engineDrawn.hash || commandDrawn.stretches != engineDrawn.stretches
        || commandDrawn.pieces != engineDrawn.pieces)
      state.SkipWithError("the command drew another picture than the engine alone");
    commandCpu.push_back(c.cpu);
    commandWall.push_back(c.wall);
    engineCpu.push_back(e.cpu);
    engineWall.push_back(e.wall);
  }
  Etendue(state, "command_cpu_s", commandCpu);
  Etendue(state, "command_wall_s", commandWall);
  Etendue(state, "engine_cpu_s", engineCpu);
  Etendue(state, "engine_wall_s", engineWall);
  engine.feedCpu.erase(engine.feedCpu.begin());
  Etendue(state, "engine_feed_cpu_s", engine.feedCpu);
  state.counters["command_over_engine_cpu"] = Mediane(commandCpu) / Mediane(engineCpu);
  state.counters["command_over_engine_wall"] = Mediane(commandWall) / Mediane(engineWall);
  state.counters["elements"] = double(doc->GetBase()->GetNbElem());
  blocs::CompteursDessin(state, "command", commandDrawn);
  blocs::CompteursDessin(state, "engine", engineDrawn);
  doc->Close(false);
  application.ProcessPostedCommands();
}
BENCHMARK(BM_HiddenLineCommand)
  ->ArgName("view")
  ->Arg(32201)
  ->Arg(32202)
  ->Unit(benchmark::kMillisecond)
  ->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
  // The program's own default preferences, not those another run left in the user's folders.
  std::filesystem::path const home = std::filesystem::temp_directory_path() / "kuv-hiddenline-command-bench";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  int const status = benchplan::RunWithShell(argc, argv, [] {});
  std::filesystem::remove_all(home);
  return status;
}
