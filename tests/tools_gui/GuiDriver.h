// What the program's end-to-end tests do as a user would: menu commands and pointer clicks in the
// plan view of a document.
#pragma once

#include "platform/framework/Input.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "drawing/TDessin.h"

#include <QApplication>

#include <cmath>

namespace kuvtest {

// A menu command sent to the document's drawing view (to the application without a document), as
// the menu bar sends it, and what it posted carried out.
inline void SendMenu(TApplicationKuV& application, TKuvDoc* doc, platform::CommandNumber command)
{
  if (doc != nullptr)
    doc->GetDrawingView()->BecomeTarget();
  application.SetupTheMenus();
  application.RunProtected([&] { application.DispatchCommand(command); });
  application.ProcessPostedCommands();
}

// The pointer moved to model point (x, y) of the plan view, then pressed and released there when
// click is set.
inline void PointerAt(TKuvDoc* doc, double x, double y, bool click = true)
{
  TKuVView* view = doc->GetDrawingView();
  double h = 0;
  double v = 0;
  view->GetDessin()->UserToDeviceCoord(x, y, &h, &v);
  const CLongPoint_AC p{static_cast<std::int32_t>(std::lround(v)), static_cast<std::int32_t>(std::lround(h))};
  view->DoReticule(p, false);
  if (click)
    for (platform::TrackPhase phase : {platform::TrackPhase::Begin, platform::TrackPhase::End}) {
      view->DoReticule(p, true);
      if (view->IsRetPending()) {
        doc->DoTrackMouse(view->GetRetPt(), phase);
        view->ClearRetPending();
      }
    }
  QApplication::processEvents();
}

}  // namespace kuvtest
