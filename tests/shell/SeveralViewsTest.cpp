// Two drawing windows on one document: the view worked in draws each change as it comes, the other
// one shows the changed model by its next paint, the window titles follow the count of windows, and
// each window keeps its own hidden-line display switch.
#include "ShellFixture.h"

#include "../platform/ScriptedDialogServer.h"
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "exchange/export/ExportView.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "platform/framework/Input.h"
#include "platform/graphics/PictPort.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"

#include <functional>

namespace kuvtest {
namespace {

class SeveralViewsTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    RegisterFake(9998, true);
    doc = NewDocument();
    doc->SetTitle("Plan");
    ASSERT_TRUE(doc->DoMenuCommand(32260));
    ASSERT_EQ(doc->GetNbKuVWin(), 2);
    worked = doc->GetDrawingView();
    for (const auto& w : doc->GetWindows())
      if (auto* view = dynamic_cast<TKuVView*>(w->FindSubView('VKUV')); view != nullptr && view != worked)
        other = view;
    ASSERT_NE(worked, nullptr);
    ASSERT_NE(other, nullptr);
    Painted();
  }

  // Both views as if just painted: no redraw asked, the other one showing the model as it is.
  void Painted()
  {
    worked->InvalidateAll(0, 0);
    other->InvalidateAll(0, 0);
    other->SetModelShown(doc->GetModelStamp());
  }

  // A segment added as a drawing tool adds it, with its undo snapshot.
  void AddSegment(XPoint3 a, XPoint3 b)
  {
    BaseDD* base = doc->GetBase();
    auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, base, nullptr);
    base->AjouterElement(s, 1, 0);
    base->Unlock();
  }

  TKuvDoc* doc = nullptr;
  TKuVView* worked = nullptr;
  TKuVView* other = nullptr;
};

TEST_F(SeveralViewsTest, EveryChangeToTheModel_AsksTheOtherViewForARedrawAndLeavesTheViewWorkedInToItsOwnDrawing)
{
  DepParam& dep = *doc->GetPreferences()->fDepParam;
  dep.fMoveX.Set(250.0);
  dep.fMoveY.Set(-40.0);
  dep.fMoveZ.Set(0.0);
  struct Case {
    const char* change;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"element added by a tool", [&] { AddSegment(XPoint3(0, 0, 0), XPoint3(100000, 0, 0)); }},
      {"everything moved along the vector", [&] {
         doc->GetBase()->SelectAll(doc);
         EXPECT_EQ(doc->DoMenuChoice(11021), kCmdDone);
       }},
      {"everything copied along the vector", [&] { EXPECT_EQ(doc->DoMenuChoice(11022), kCmdDone); }},
      {"undone", [&] { EXPECT_EQ(doc->DoMenuChoice(10101), kCmdDone); }},
      {"redone", [&] { EXPECT_EQ(doc->DoMenuChoice(10102), kCmdDone); }},
      {"deleted", [&] { EXPECT_EQ(doc->DoMenuChoice(106), kCmdDone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Painted();
    c.make();
    const bool workedAsked = worked->GetRedrawAll();
    doc->DoIdle(platform::IdlePhase::Continue);
    EXPECT_TRUE(other->GetRedrawAll()) << "the other view draws the model again at its next paint";
    EXPECT_EQ(worked->GetRedrawAll(), workedAsked) << "the view worked in keeps the command's own redraw";
  }
}

TEST_F(SeveralViewsTest, WithoutAChange_IdleTicksAskNeitherViewForARedraw)
{
  for (int tick = 0; tick < 5; ++tick)
    doc->DoIdle(platform::IdlePhase::Continue);
  EXPECT_FALSE(worked->GetRedrawAll());
  EXPECT_FALSE(other->GetRedrawAll());
}

TEST_F(SeveralViewsTest, WhileTheButtonIsHeld_TheOtherViewWaitsForItsRelease)
{
  platform::input::SetMouseButton(true);
  AddSegment(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  doc->DoIdle(platform::IdlePhase::Continue);
  EXPECT_FALSE(other->GetRedrawAll()) << "no redraw of the other view during a drag";
  platform::input::SetMouseButton(false);
  doc->DoIdle(platform::IdlePhase::Continue);
  EXPECT_TRUE(other->GetRedrawAll()) << "a redraw once the button is let go";
}

TEST_F(SeveralViewsTest, ClosingOneOfTwoWindows_TitlesTheOtherWithTheDocumentsNameAtOnce)
{
  for (const std::size_t closing : {1u, 0u}) {
    SCOPED_TRACE(closing == 0 ? "first window closed" : "second window closed");
    std::vector<platform::TWindow*> windows;
    for (const auto& w : doc->GetWindows())
      if (w->GetIdentifier() == 'WIND')
        windows.push_back(w.get());
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->GetTitle(), "Plan:1");
    EXPECT_EQ(windows[1]->GetTitle(), "Plan:2");
    platform::TWindow* staying = windows[1 - closing];
    windows[closing]->GoAwayByUser();
    EXPECT_EQ(staying->GetTitle(), "Plan") << "no view number once the window is alone";
    EXPECT_EQ(doc->GetMainWindow(), staying) << "the window left is the document's main window";
    application->ProcessPostedCommands();
    ASSERT_TRUE(doc->DoMenuCommand(32260)) << "two windows again for the next case";
  }
}

// The plan window's switch is off while the second window shows hidden lines: what the plan window
// redraws (for itself, or before a picture export) stays its own plan, and each window finds its own
// switch again when it is worked in.
TEST_F(SeveralViewsTest, HiddenLinesShownInOneWindow_NeverReplaceTheOtherWindowsPlan)
{
  ScriptedDialogServer server;
  ASSERT_EQ(InitPers(), 0);
  AddSegment(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  auto* plan = dynamic_cast<TKuVWin*>(worked->GetWindow());
  auto* second = dynamic_cast<TKuVWin*>(other->GetWindow());
  ASSERT_NE(plan, nullptr);
  ASSERT_NE(second, nullptr);
  const PersParam& pers = *doc->GetPreferences()->fPersParam;
  doc->ActivateFloatWindow(second);
  ASSERT_EQ(doc->GetDrawingView(), other);
  ASSERT_TRUE(doc->DoMenuCommand(31042));
  doc->Tracer(other);
  ASSERT_EQ(other->GetDessin()->IsPers(), 1) << "the second window shows hidden lines";
  ASSERT_TRUE(other->GetHiddenLineDisplay());

  doc->ActivateFloatWindow(plan);
  EXPECT_EQ(pers.fHiddenLineDisplay, 0) << "the document's switch is the plan window's own, off";
  EXPECT_FALSE(worked->GetHiddenLineDisplay());
  doc->Tracer(worked);
  EXPECT_EQ(worked->GetDessin()->IsPers(), 0) << "a redraw of the plan window draws its plan, not hidden lines";

  doc->ActivateFloatWindow(second);
  EXPECT_EQ(pers.fHiddenLineDisplay, 1) << "the second window's switch comes back with it";
  doc->Tracer(other);
  EXPECT_EQ(other->GetDessin()->IsPers(), 1) << "and its redraw removes hidden lines again";
  DeleteBufPers();
}

// The fixture's two windows with the second showing hidden lines and the plan window worked in, as a
// person leaves them after turning the display on in the second and clicking back into the plan.
class HiddenLinesInTheOtherWindowTest : public SeveralViewsTest {
protected:
  void SetUp() override
  {
    SeveralViewsTest::SetUp();
    ASSERT_EQ(InitPers(), 0);
    AddSegment(XPoint3(0, 0, 0), XPoint3(500000, 0, 0));
    AddSegment(XPoint3(0, 0, 0), XPoint3(0, 400000, 0));
    plan = dynamic_cast<TKuVWin*>(worked->GetWindow());
    second = dynamic_cast<TKuVWin*>(other->GetWindow());
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(second, nullptr);
    doc->ActivateFloatWindow(second);
    ASSERT_TRUE(doc->DoMenuCommand(31042));
    doc->Tracer(other);
    ASSERT_EQ(other->GetDessin()->IsPers(), 1) << "the second window shows hidden lines";
    doc->ActivateFloatWindow(plan);
    doc->Tracer(worked);
    ASSERT_EQ(worked->GetDessin()->IsPers(), 0) << "the plan window shows its plan";
    Painted();
  }

  void TearDown() override
  {
    DeleteBufPers();
    SeveralViewsTest::TearDown();
  }

  // The view paints what its window needs, as the window system asks it to (the tests have no
  // screen to paint on, and the view draws into its own picture whatever the port).
  static void Paint(TKuVView* view)
  {
    platform::PictPort port(view->GetSize().h, view->GetSize().v);
    view->Draw(port, view->GetExtent());
  }

  // The objects of the result the view shows, read one by one; 0 when it shows the elements.
  static int ObjectsShown(TKuVView* view)
  {
    PersGroupe* result = ShownResult(view->GetDessin());
    int n = 0;
    for (PersObj* o = result != nullptr ? result->GetFirst() : nullptr; o != nullptr; o = result->GetNext(o))
      ++n;
    return n;
  }

  ScriptedDialogServer server;
  TKuVWin* plan = nullptr;
  TKuVWin* second = nullptr;
};

TEST_F(HiddenLinesInTheOtherWindowTest, WhateverMakesItPaintAgain_ItShowsItsHiddenLineResultAndThePlanKeepsItsOwn)
{
  const PersParam& pers = *doc->GetPreferences()->fPersParam;
  struct Case {
    const char* repaint;
    // Whether the model is drawn again (a new run) rather than the picture shown as it was left.
    bool drawsAgain;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"uncovered", false, [&] { other->InvalidateAll(); }},
      {"resized", true, [&] { other->Resize({other->GetSize().v - 30, other->GetSize().h - 40}, true); }},
      {"the model changed in the plan window", true, [&] {
         AddSegment(XPoint3(500000, 0, 0), XPoint3(500000, 400000, 0));
         doc->DoIdle(platform::IdlePhase::Continue);
       }},
      {"every window redrawn", true, [&] { doc->Tracer(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repaint);
    const std::uint32_t draws = other->GetModelDraws();
    c.make();
    Paint(other);
    EXPECT_EQ(other->GetModelDraws() - draws, c.drawsAgain ? 1u : 0u);
    EXPECT_EQ(other->GetDessin()->IsPers(), 1) << "the second window shows hidden lines, not every line";
    EXPECT_GT(ObjectsShown(other), 0) << "and the result it shows is its own run's";
    EXPECT_TRUE(other->GetHiddenLineDisplay()) << "its switch stays on";
    EXPECT_EQ(other->GetModelShown(), doc->GetModelStamp());
    EXPECT_EQ(doc->GetDrawingView(), worked) << "the plan window is still the one worked in";
    EXPECT_EQ(pers.fHiddenLineDisplay, 0) << "with its own switch, off";
    EXPECT_EQ(worked->GetDessin()->IsPers(), 0);
  }
}

// The result a window shows lies in the block of its own run: what the window worked in does with
// its own result (a new run, a command that lets it go) leaves the other window's in place.
TEST_F(HiddenLinesInTheOtherWindowTest, TheWindowWorkedIn_NeverFreesTheResultAnotherWindowShows)
{
  struct Case {
    const char* action;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"hidden lines turned on in the plan window", [&] { ASSERT_TRUE(doc->DoMenuCommand(31042)); }},
      {"a tool picked in the plan window", [&] { EXPECT_EQ(doc->DoMenuChoice(9998), kCmdDone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_GT(ObjectsShown(other), 0);
    c.make();
    EXPECT_GT(ObjectsShown(other), 0) << "the second window's result is still there to read";
  }
}

}  // namespace
}  // namespace kuvtest
