// A new document on the offscreen view, its plan at 1 : 20 with snapping while moving, for the
// benchmarks of pointer moves; and the percentile the move benchmarks report.
#pragma once

#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <QApplication>

#include <algorithm>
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

}  // namespace benchplan
