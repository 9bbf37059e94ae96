// What the program's end-to-end tests do as a user would: menu commands and pointer clicks in the
// plan view of a document.
#pragma once

#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "drawing/TDessin.h"
#include "shell_qt/NewDocument.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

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

// A test of the whole program: its application object, its dialogs answered by a scripted runner,
// and every document closed after it.
class ProgramTest : public testing::Test {
protected:
  void SetUp() override { platform::SetModalRunner(&runner); }
  void TearDown() override
  {
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
  }

  void Menu(TKuvDoc* doc, platform::CommandNumber command) { SendMenu(application, doc, command); }

  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
};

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

// The plan view framed on the square of half side 1.5 × a about the origin, clicks taken where they
// fall: no grid snapping, no point snapping.
inline void FramePlanWithoutSnap(TKuvDoc* doc, double a)
{
  XPoint2 low(-1.5 * a, -1.5 * a);
  XPoint2 high(1.5 * a, 1.5 * a);
  doc->GetDrawingView()->GetDessin()->SetScale(&low, &high, 1);
  doc->GetPreferences()->fTrame->fCalage = 0;
  doc->GetPreferences()->fPrefSnap->IPrefSnap(0);
}

// The document's drawing view redrawn and saved as test-output/tools_gui/name.
inline void SaveViewPicture(TKuvDoc* doc, const std::string& name)
{
  TKuVView* view = doc->GetDrawingView();
  view->InvalidateAll(0, 1);
  view->Update();
  QApplication::processEvents();
  const QImage shown = platform::qt::WidgetOf(*view)->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  const std::filesystem::path out = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "tools_gui";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(shown.save(QString::fromStdString((out / name).string()))) << name;
}

}  // namespace kuvtest
