// A new document on the offscreen view, its plan at 1 : 20 with snapping while moving, for the
// benchmarks of pointer moves; and the percentile the move benchmarks report.
#pragma once

#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/QtBackend.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace benchplan {

struct PlanViewDocument {
  PlanViewDocument()
  {
    application.DoInitialState();
    application.OpenNew(platform::cNew);
    application.ProcessPostedCommands();
    doc = dynamic_cast<TKuvDoc*>(application.GetDocuments().front().get());
    view = doc->GetDrawingView();
    view->BecomeTarget();
    QApplication::processEvents();
    drawing = view->GetDessin();
    XPoint2 centre(0, 0);
    drawing->SetScale(&centre, 1, 20, 1);
    PrefSnap& snap = *doc->GetPreferences()->fPrefSnap;
    snap.IPrefSnap(PrefSnap::kMaskSnap | PrefSnap::kMaskOSnap | PrefSnap::kMaskExtremite);
    snap.fFly = 1;
  }

  // Adds count segments starting anywhere in the view, of any direction and of a length between
  // shortest and longest, drawn from rng in the same order for a given seed.
  void AddRandomSegments(std::mt19937& rng, int count, double shortest, double longest)
  {
    const Rect2& r = drawing->GetUserRect();
    BaseDD* base = doc->GetBase();
    std::uniform_real_distribution<double> x(r.xmin, r.xmax);
    std::uniform_real_distribution<double> y(r.ymin, r.ymax);
    std::uniform_real_distribution<double> length(shortest, longest);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    for (int i = 0; i < count; ++i) {
      XPoint3 a(x(rng), y(rng), 0.0);
      const double l = length(rng);
      const double w = angle(rng);
      XPoint3 b = a + XVecteur3(l * std::cos(w), l * std::sin(w), 0.0);
      auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
      s->ISegment3(&a, &b, base, nullptr);
      base->AjouterElement(s, 0, 0);
      base->Unlock();
    }
  }

  // Closes the document without saving it.
  void Close()
  {
    doc->Close(false);
    application.ProcessPostedCommands();
  }

  TApplicationKuV application;
  TKuvDoc* doc = nullptr;
  TKuVView* view = nullptr;
  TDessin* drawing = nullptr;
};

inline double Percentile(std::vector<double> v, double p)
{
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Random points of the view, the same ones for a given seed.
inline std::vector<CLongPoint_AC> RandomViewPoints(TKuVView* view, std::mt19937& rng, int count)
{
  platform::VPoint size = view->GetSize();
  std::uniform_int_distribution<int> v(0, size.v - 1);
  std::uniform_int_distribution<int> h(0, size.h - 1);
  std::vector<CLongPoint_AC> points;
  for (int i = 0; i < count; ++i)
    points.push_back(CLongPoint_AC{v(rng), h(rng)});
  return points;
}

// Times one pointer move of the view per iteration, over the given points in turn; reports the
// 50th and 99th percentiles of a move, then closes the document.
inline void TimeMoves(benchmark::State& state, PlanViewDocument& plan, const std::vector<CLongPoint_AC>& moves)
{
  std::vector<double> move;
  using Clock = std::chrono::steady_clock;
  std::size_t i = 0;
  for (auto _ : state) {
    const CLongPoint_AC& p = moves[i++ % moves.size()];
    auto t0 = Clock::now();
    plan.view->DoReticule(p, false);
    auto t1 = Clock::now();
    move.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  state.counters["move_p50_us"] = Percentile(move, 0.50);
  state.counters["move_p99_us"] = Percentile(move, 0.99);
  plan.Close();
}

// Runs the benchmarks in a Qt application with the shell's classes and services, after registerTools
// has registered the tools they drive: offscreen, or on the X server for benchmarks that need OpenGL.
inline int RunWithShell(int argc, char** argv, const std::function<void()>& registerTools, bool offscreen = true)
{
  if (offscreen)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  platform::qt::InstallBackend();
  RegisterShellClasses();
  RegisterShellServices();
  registerTools();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::qt::UninstallBackend();
  return 0;
}

}  // namespace benchplan
