// The tool harness: the application, a new document and its plan view, and the entries tests use.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "foundation/Messages.h"
#include "hiddenline/core/Attribut.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Input.h"
#include "shell/CommandHandlers.h"
#include "shell/ShellServices.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "tools/RegisterTools.h"

#include <cmath>

namespace kuvtest {

// Starts the application afresh for each test and turns plain coordinates into the calls a
// pointer, key or menu makes. Move, Press and Release go through the view in whole pixels, and the
// last two then pass its pending point on to the document; ClickAt skips the view's pointer
// handling and hands the tool an exact 3-D point. The application owns what doc and view point to,
// so both are usable just between SetUp and TearDown. Etat reduces the database to a few
// comparable values for tests that expect a change, or none.
void ToolHarness::SetUp()
{
  platform::input::Reset();
  // The registrations app/main.cpp makes, then the application's own launch steps: colour maps,
  // menu bar, message tables, preferences, clone table, database buffers, hidden-line work zone.
  RegisterShellClasses();
  RegisterShellServices();
  RegisterTools();
  application = std::make_unique<TApplicationKuV>();
  application->DoInitialState();
  // When an assertion fails here, gtest skips the test body but still runs TearDown, which uses
  // application; it must exist before the first assertion.
  ASSERT_EQ(application->GetLaunchFailure(), 0);
  dialogs = std::make_unique<ScriptedDialogServer>();
  platform::SetModalRunner(&runner);
  ResetAutoSaveClock();
  application->OpenNew(platform::cNew);
  application->ProcessPostedCommands();
  doc = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(doc, nullptr);
  view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  XPoint2 centre(0, 0);
  view->GetDessin()->SetScale(&centre, 1, 1, 1);
  Trame* grid = doc->GetPreferences()->fTrame;
  grid->fType = Trame::kAucune;
  grid->fCalage = 0;
  grid->fAngle.Set(0.0);
  // Snapping to elements only where a test asks for it.
  doc->GetPreferences()->fPrefSnap->IPrefSnap(0);
}

void ToolHarness::TearDown()
{
  platform::input::SetModifiers(0);
  // The pointers are copied first because closing a document may change the application's own list
  // while it is being walked.
  std::vector<platform::TDocument*> documents;
  for (auto& d : application->GetDocuments())
    documents.push_back(d.get());
  for (platform::TDocument* d : documents)
    d->Close(false);
  application->ProcessPostedCommands();
  // The application's quit steps, as its run ends.
  TKuvDoc_AtExit();
  TDessinDevice::ReleaseDessinSystem();
  application.reset();
  for (int slot = 0; slot < static_cast<int>(HandlerSlot::Count); ++slot)
    RegisterCommandHandler(static_cast<HandlerSlot>(slot), nullptr);
  ClearToolMakers();
  // The runner is a member of the fixture, so the platform must drop its pointer before the
  // fixture is destroyed.
  platform::SetModalRunner(nullptr);
  dialogs.reset();
}

CLongPoint_AC ToolHarness::ViewPointOf(double x, double y) const
{
  double dx = 0;
  double dy = 0;
  view->GetDessin()->UserToDeviceCoord(x, y, &dx, &dy);
  // The vertical coordinate comes first in this type. Both are rounded to the nearest pixel, so a
  // fractional position is hit to within half a pixel.
  return CLongPoint_AC{static_cast<std::int32_t>(std::lround(dy)), static_cast<std::int32_t>(std::lround(dx))};
}

void ToolHarness::Move(double x, double y)
{
  view->DoReticule(ViewPointOf(x, y), false);
}

void ToolHarness::Press(double x, double y)
{
  view->DoReticule(ViewPointOf(x, y), true);
  // The document hears of the press only if the view left a point pending. Clearing it keeps the
  // release from taking the same point a second time.
  if (view->IsRetPending()) {
    doc->DoTrackMouse(view->GetRetPt(), platform::TrackPhase::Begin);
    view->ClearRetPending();
  }
}

void ToolHarness::Release(double x, double y)
{
  view->DoReticule(ViewPointOf(x, y), true);
  if (view->IsRetPending()) {
    doc->DoTrackMouse(view->GetRetPt(), platform::TrackPhase::End);
    view->ClearRetPending();
  }
}

void ToolHarness::Click(double x, double y)
{
  Move(x, y);
  Press(x, y);
  Release(x, y);
}

XPoint3 ToolHarness::At(double x, double y) const
{
  XPoint2 user;
  view->ViewToUserCoord(ViewPointOf(x, y), user);
  return XPoint3(user.x, user.y, 0);
}

void ToolHarness::ClickAt(const XPoint3& p)
{
  Fonction* tool = Tool();
  // The counter is static, so it keeps growing across tests. The first click shifts the view point
  // by 0.001 and the third by 0.003, while p stays exact: two clicks on one spot differ for the
  // pointer but coincide in the model.
  static std::int32_t nextPixel = 0;
  // Each given point counts as a pointer position of its own.
  XPoint2 viewPoint(p.x + 1e-3 * ++nextPixel, p.y);
  tool->SetLastPntS(viewPoint, p, &Base(), Dessin().GetProj());
  tool->SetCurPt(p);
  doc->DoTrackMouseBegin(p);
  doc->DoTrackMouseEnd(p);
}

void ToolHarness::DblClick(double x, double y)
{
  Click(x, y);
  Click(x, y);
}

std::int16_t ToolHarness::Key(const std::string& key, std::uint16_t modifiers)
{
  return doc->BDoKeyDown(key, modifiers);
}

std::int16_t ToolHarness::Cmd(std::int16_t command)
{
  return doc->DoMenuChoice(command);
}

void ToolHarness::PumpPosted()
{
  application->ProcessPostedCommands();
}

Fonction* ToolHarness::Tool() const
{
  return doc->FonctionActive();
}

BaseDD& ToolHarness::Base() const
{
  return *doc->GetBase();
}

TDessin& ToolHarness::Dessin() const
{
  return *view->GetDessin();
}

std::string ToolHarness::StatusLine() const
{
  auto* status = dynamic_cast<platform::TStaticText*>(doc->GetMainWindow()->FindSubView('mess'));
  return status != nullptr ? status->GetText() : std::string();
}

bool ToolHarness::ShowsMessage(std::int16_t n) const
{
  return StatusLine() == GetKuvMessage(n);
}

EtatBase ToolHarness::Etat() const
{
  BaseDD& base = Base();
  EtatBase state;
  state.nbElem = base.GetNbElem();
  state.undoLevels = base.GetUndoLevels();
  // FNV-1a over the records' bytes.
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t id = 1; id <= state.nbElem; ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    // GetTaille gives the record's actual length, including a history kept with it, so a change
    // there alters the hash as well.
    for (std::uint32_t i = 0; i < e->GetTaille(); ++i) {
      h ^= bytes[i];
      h *= 1099511628211ull;
    }
  }
  base.Unlock();
  state.hash = h;
  return state;
}

void ToolHarness::GardeHistoriques(bool on)
{
  doc->GetPreferences()->fPrefSnap->fHist = on ? 1 : 0;
}

std::uint32_t ToolHarness::AddSegment(XPoint3 a, XPoint3 b)
{
  Attribut plain;
  plain.Init();
  ElemParam param;
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void.
  EXPECT_EQ(Base().AjouteSeg(&a, &b, plain, &param), 1);
  // Its box computed now, as a segment already drawn has it: the first search then changes no byte.
  const std::uint32_t id = Base().GetNbElem();
  if (ElemBase* e = Base().GetElem(id))
    e->CalculEncombrement();
  Base().Unlock();
  return id;
}

}  // namespace kuvtest
