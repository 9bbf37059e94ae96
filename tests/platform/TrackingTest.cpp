// Mouse tracking in three phases and drag and drop between views.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/Input.h"
#include "platform/framework/Tracker.h"
#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

// What one TrackMouse call was given; the anchor and previous points are not kept.
struct Step {
  TrackPhase phase;
  VPoint next;
  bool moved;
};

// A tracker that records its steps and its feedback.
class RecordingTracker : public TTracker {
public:
  // The results are references into the view that starts the tracker, so the tests can read them
  // after the tracker has finished. That view must therefore outlive the tracker.
  RecordingTracker(TView* view, VPoint anchor, std::vector<Step>& steps, int& feedback, bool& done)
      : TTracker(403, view, false, false, nullptr, view, nullptr, anchor), fSteps(steps), fFeedback(feedback), fDone(done)
  {
  }
  // Leaves all three points as they came, although they are passed by reference and could be
  // changed here, so the recorded positions are the ones the framework supplied.
  void TrackMouse(TrackPhase phase, VPoint&, VPoint&, VPoint& next, bool moved) override { fSteps.push_back({phase, next, moved}); }
  // Keeps a balance, not a total: each drawing adds 1 and each removal takes 1 away, so 0 at the
  // end means that they came in pairs.
  void TrackFeedback(VPoint, VPoint, bool turnItOn, bool) override { fFeedback += turnItOn ? 1 : -1; }
  void DoIt() override { fDone = true; }

private:
  std::vector<Step>& fSteps;
  int& fFeedback;
  bool& fDone;
};

// A view whose press starts a recording tracker.
class TrackedView : public TView {
public:
  // The press only posts the tracker; its steps arrive later through TrackMouse, and nothing in
  // this class deletes it.
  void DoMouseCommand(VPoint where, TMouseEvent&) override
  {
    PostCommand(new RecordingTracker(this, where, steps, feedback, done));
  }
  std::vector<Step> steps;
  int feedback = 0;
  bool done = false;
};

// A view whose tracker, at the press, runs what a tool's dialog would: events played while its
// step is still on the stack.
class DialogView : public TView {
public:
  class DialogTracker : public RecordingTracker {
  public:
    DialogTracker(DialogView* view, VPoint anchor)
        : RecordingTracker(view, anchor, view->steps, view->feedback, view->done), fOwner(view)
    {
    }
    // Begin is recorded before the dialog runs, so it is the first step whatever events the dialog
    // plays. Those events re-enter the application while this call is still active, so the tracker
    // has to stay alive until the dialog returns.
    void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool moved) override
    {
      RecordingTracker::TrackMouse(phase, anchor, previous, next, moved);
      if (phase == TrackPhase::Begin && fOwner->dialog)
        fOwner->dialog();
    }

  private:
    DialogView* fOwner;
  };
  void DoMouseCommand(VPoint where, TMouseEvent&) override { PostCommand(new DialogTracker(this, where)); }
  // Empty unless a test sets it; a press then tracks just as in TrackedView.
  std::function<void()> dialog;
  std::vector<Step> steps;
  int feedback = 0;
  bool done = false;
};

// A view that drags one item of the program's flavour and takes drops of it.
class DragView : public TView {
public:
  bool WillDrag(VPoint) override { return true; }
  void DoAddDragContent(DragSession& session) override
  {
    // Item references count from 1, while WillAcceptDrop below asks for the first item by position
    // 0.
    for (std::uint32_t i = 1; i <= items; ++i)
      session.AddFlavour(i, 'KUV1');
  }
  // Takes exactly one item, so a drag source with items set to 2 is turned down even though both
  // carry the right flavour.
  bool WillAcceptDrop(const DragSession& session) override
  {
    return session.CountItems() == 1 && session.ItemHasFlavour(0, 'KUV1');
  }
  // Counts the drop and answers a new command, which the drag test then expects to find among the
  // application's posted commands.
  TCommand* DoMakeDragDropCommand(DragSession&) override
  {
    ++drops;
    return new TCommand(31013, this, false, false, nullptr);
  }
  void DoMouseCommand(VPoint, TMouseEvent&) override { ++clicks; }
  std::uint32_t items = 1;
  int drops = 0;
  int clicks = 0;
};

class TrackingTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    // The classes must be registered before the window is made, because its description names them
    // as text.
    RegisterClass<TrackedView>("TrackedView");
    RegisterClass<DragView>("DragView");
    RegisterClass<DialogView>("DialogView");
    window = TViewServer::NewWindowFromText(R"(TWindow loc=50,50 size=200,300
{
  TrackedView id='trak' loc=0,0 size=100,100
  TCheckBox id='chek' loc=110,0 size=20,100 title="On"
  DragView id='from' loc=0,150 size=80,60 flags=draggable,droppable
  DragView id='into' loc=100,150 size=80,60 flags=droppable
  TUpDownControl id='updn' loc=110,110 size=20,12 min=0 max=2 value=1
  DialogView id='dlgv' loc=220,0 size=60,60
}
)",
                                            nullptr);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // window without checking it again.
    ASSERT_NE(window, nullptr);
    window->Open();
  }

  // Builds an event from a point in the view's own coordinates, vertical first. The point may lie
  // outside the view, which is how releases outside a control are made; the id must name a view in
  // the window, as the result is used unchecked.
  TMouseEvent At(MouseEventKind kind, IdentifierType id, VPoint local)
  {
    TMouseEvent e;
    e.kind = kind;
    e.where = window->FindSubView(id)->LocalToGlobal(local);
    return e;
  }

  // The button state is set before the event is sent: a press handled while the button reads as up
  // begins and ends at once, as QuickClick shows.
  void Press(IdentifierType id, VPoint local)
  {
    input::SetMouseButton(true);
    TMouseEvent e = At(MouseEventKind::Down, id, local);
    window->HandleMouseEvent(e);
  }

  TWindow* window = nullptr;
};

TEST_F(TrackingTest, Tracker_GoesThroughBeginContinueAndEndWithItsFeedback)
{
  Press('trak', {10, 10});
  application->TrackMouseEvent(At(MouseEventKind::Dragged, 'trak', {20, 30}));
  application->TrackTick();
  application->TrackMouseEvent(At(MouseEventKind::Up, 'trak', {25, 40}));

  auto* view = dynamic_cast<TrackedView*>(window->FindSubView('trak'));
  // One step each for the press, the drag, the tick and the release.
  ASSERT_EQ(view->steps.size(), 4u);
  EXPECT_EQ(view->steps[0].phase, TrackPhase::Begin);
  EXPECT_EQ(view->steps[0].next, (VPoint{10, 10}));
  EXPECT_EQ(view->steps[1].phase, TrackPhase::Continue);
  EXPECT_EQ(view->steps[1].next, (VPoint{20, 30}));
  EXPECT_TRUE(view->steps[1].moved);
  EXPECT_EQ(view->steps[2].phase, TrackPhase::Continue);
  EXPECT_FALSE(view->steps[2].moved) << "a step while the button is held without a move";
  EXPECT_EQ(view->steps[3].phase, TrackPhase::End);
  EXPECT_EQ(view->steps[3].next, (VPoint{25, 40}));
  EXPECT_EQ(view->feedback, 0) << "every feedback drawn is taken away";
  EXPECT_TRUE(view->done);
  EXPECT_FALSE(application->IsTracking());
}

TEST_F(TrackingTest, QuickClick_BeginsAndEndsAtOnce)
{
  // With the button already up when the press is handled, no release event is needed: both steps
  // are recorded before HandleMouseEvent returns.
  input::SetMouseButton(false);
  TMouseEvent e = At(MouseEventKind::Down, 'trak', {5, 6});
  window->HandleMouseEvent(e);
  auto* view = dynamic_cast<TrackedView*>(window->FindSubView('trak'));
  ASSERT_EQ(view->steps.size(), 2u);
  EXPECT_EQ(view->steps[1].phase, TrackPhase::End);
  EXPECT_TRUE(view->done);
}

// A tool's dialog opened at the press runs its own event loop: its controls start trackers of their
// own, and the press's release may come while it is open. The press's tracker lives through all of it
// and ends once, after the dialog.
TEST_F(TrackingTest, TrackerWhoseStepOpensADialog_OutlivesTheDialogsOwnTracking)
{
  auto* view = dynamic_cast<DialogView*>(window->FindSubView('dlgv'));
  auto* box = dynamic_cast<TCheckBox*>(window->FindSubView('chek'));
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    std::function<void()> dialog;
    bool boxOn;
  };
  // A whole click on the check box, with a drag and a tick in between, played from inside the
  // tool's Begin step so that a second tracker runs while the first is unfinished.
  auto clickBox = [&](VPoint release) {
    Press('chek', {5, 5});
    application->TrackMouseEvent(At(MouseEventKind::Dragged, 'chek', {6, 6}));
    application->TrackTick();
    application->TrackMouseEvent(At(MouseEventKind::Up, 'chek', release));
  };
  // Changes the button state as well as sending the event, so the tool's release is visible both
  // ways while its Begin step is still running.
  auto releaseTool = [&] {
    input::SetMouseButton(false);
    application->TrackMouseEvent(At(MouseEventKind::Up, 'dlgv', {30, 30}));
  };
  // The first two rows never send the tool a release, yet its End is expected by the time Press
  // returns. In the third row the box is clicked twice, on and then off again, so it ends up off.
  const Case cases[] = {
      {"check box clicked", [&] { clickBox({5, 5}); }, true},
      {"check box pressed, released outside", [&] { clickBox({200, 200}); }, false},
      {"the press released, then the check box clicked twice",
       [&] {
         releaseTool();
         clickBox({5, 5});
         clickBox({5, 5});
       },
       false},
      {"steps and ticks for the tool while the dialog is open",
       [&] {
         application->TrackMouseEvent(At(MouseEventKind::Dragged, 'dlgv', {40, 40}));
         application->TrackTick();
         releaseTool();
         clickBox({5, 5});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box and the view serve all rows, so each row starts with the box off and no steps
    // recorded.
    box->SetState(false, false);
    view->steps.clear();
    view->done = false;
    view->dialog = c.dialog;
    Press('dlgv', {10, 10});
    // Removed so that the second press below tracks without opening a dialog.
    view->dialog = nullptr;
    // Exactly two, also in the last row: the drag and the tick sent for the tool while its dialog
    // is open must not add Continue steps.
    ASSERT_EQ(view->steps.size(), 2u) << "the dialog's events reach the controls, not the tool";
    EXPECT_EQ(view->steps[0].phase, TrackPhase::Begin);
    EXPECT_EQ(view->steps[1].phase, TrackPhase::End);
    EXPECT_TRUE(view->done);
    EXPECT_EQ(view->feedback, 0);
    EXPECT_EQ(box->IsOn(), c.boxOn);
    EXPECT_FALSE(application->IsTracking());

    // A tracker left over from the dialog would show here: this press must give one Begin, and its
    // release one End.
    view->steps.clear();
    Press('dlgv', {15, 15});
    application->TrackMouseEvent(At(MouseEventKind::Up, 'dlgv', {16, 16}));
    EXPECT_EQ(view->steps.size(), 2u) << "the next press tracks as usual";
  }
}

TEST_F(TrackingTest, ControlClick_CountsOnlyWhenReleasedInside)
{
  auto* box = dynamic_cast<TCheckBox*>(window->FindSubView('chek'));
  struct Case {
    VPoint release;
    bool on;
  };
  // The box keeps its state from row to row and is 20 high. The release at 5 is inside and turns
  // it on, the one at 60 is below it and leaves it on, and the one at 10 is inside again and turns
  // it off.
  for (const Case& c : {Case{{5, 50}, true}, Case{{60, 50}, true}, Case{{10, 10}, false}}) {
    Press('chek', {5, 5});
    EXPECT_TRUE(box->IsHilited());
    application->TrackMouseEvent(At(MouseEventKind::Up, 'chek', c.release));
    EXPECT_FALSE(box->IsHilited());
    EXPECT_EQ(box->IsOn(), c.on);
  }
}

// Without a window system the drag session waits for the test to move and drop it.
TEST_F(TrackingTest, UpDownArrows_StepTheValueWithinItsLimits)
{
  auto* arrows = dynamic_cast<TUpDownControl*>(window->FindSubView('updn'));
  struct Case {
    VPoint at;
    std::int32_t value;
  };
  // The control is 20 high, so 2 falls on the upper arrow and 18 on the lower. From 1 the value
  // goes to 2, stays there at the maximum, then goes to 1, to 0, and stays at the minimum.
  for (const Case& c : {Case{{2, 6}, 2}, Case{{2, 6}, 2}, Case{{18, 6}, 1}, Case{{18, 6}, 0}, Case{{18, 6}, 0}}) {
    Press('updn', c.at);
    application->TrackMouseEvent(At(MouseEventKind::Up, 'updn', c.at));
    EXPECT_EQ(arrows->GetValue(), c.value);
  }
}

// A view that shows its own cursor and counts when the pointer leaves it.
class CursorView : public TView {
public:
  // Answering true claims the cursor at every point, which makes this view the one to be told when
  // the pointer goes elsewhere.
  bool DoSetCursor(VPoint) override { return true; }
  void DoUnsetCursor() override { ++unset; }
  int unset = 0;
};

TEST_F(TrackingTest, CursorOwner_IsToldWhenThePointerLeavesIt)
{
  RegisterClass<CursorView>("CursorView");
  // Placed at 250 across, to the right of the other views, so the pointer meets no other view
  // there.
  TView* added = TViewServer::DoCreateViewsFromText(nullptr, window, "CursorView id='curs' size=20,20\n", {0, 250});
  auto* view = dynamic_cast<CursorView*>(added);
  ASSERT_NE(view, nullptr);
  for (IdentifierType over : {IdentifierType('curs'), IdentifierType('curs'), IdentifierType('chek')}) {
    TMouseEvent move = At(MouseEventKind::Moved, over, {5, 5});
    window->HandleMouseEvent(move);
  }
  // The second move stays within the view and must not count; only the move to the check box does.
  EXPECT_EQ(view->unset, 1);
  TMouseEvent back = At(MouseEventKind::Moved, 'curs', {5, 5});
  window->HandleMouseEvent(back);
  // Leaving the window altogether counts as leaving the view, with no move over another view
  // needed.
  window->PointerLeft();
  EXPECT_EQ(view->unset, 2);
}

TEST_F(TrackingTest, Drag_MovesTheProgramsFlavourIntoAnotherViewThatAcceptsIt)
{
  Press('from', {10, 10});
  // Two down and one across from the press is too little to start a drag; the next move, 20 each
  // way, starts it.
  application->TrackMouseEvent(At(MouseEventKind::Dragged, 'from', {12, 11}));
  EXPECT_EQ(application->GetDragSession(), nullptr) << "within the drag distance the press is still a click";
  application->TrackMouseEvent(At(MouseEventKind::Dragged, 'from', {30, 30}));
  DragSession* session = application->GetDragSession();
  ASSERT_NE(session, nullptr);

  // MoveTo takes a point in the same coordinates as the mouse events, hence the conversion from
  // the target view's own.
  session->MoveTo(window, window->FindSubView('into')->LocalToGlobal(VPoint{20, 20}));
  EXPECT_EQ(session->GetTargetView(), window->FindSubView('into'));
  EXPECT_TRUE(session->Drop());
  application->EndDrag();

  EXPECT_EQ(dynamic_cast<DragView*>(window->FindSubView('into'))->drops, 1);
  // The drop's command is only posted at this point, not yet carried out.
  EXPECT_EQ(application->CountPostedCommands(), 1u);
  EXPECT_EQ(MimeTypeForFlavour('KUV1'), "application/x-kuv-KUV1");
}

TEST_F(TrackingTest, Drag_OfTwoItemsIsRefused)
{
  // Set before the press, because the view adds its items to the session when the drag starts.
  dynamic_cast<DragView*>(window->FindSubView('from'))->items = 2;
  Press('from', {10, 10});
  application->TrackMouseEvent(At(MouseEventKind::Dragged, 'from', {40, 40}));
  DragSession* session = application->GetDragSession();
  ASSERT_NE(session, nullptr);
  session->MoveTo(window, window->FindSubView('into')->LocalToGlobal(VPoint{20, 20}));
  // The point is inside the view, but WillAcceptDrop sees two items and refuses, so there is no
  // target and Drop has nothing to deliver to.
  EXPECT_EQ(session->GetTargetView(), nullptr);
  EXPECT_FALSE(session->Drop());
  application->EndDrag();
}

TEST_F(TrackingTest, PressAndReleaseOnADraggableView_IsAClick)
{
  // The release is one unit from the press, within the drag distance, so the press reaches
  // DoMouseCommand once and no session is made.
  Press('from', {10, 10});
  application->TrackMouseEvent(At(MouseEventKind::Up, 'from', {11, 10}));
  EXPECT_EQ(dynamic_cast<DragView*>(window->FindSubView('from'))->clicks, 1);
  EXPECT_EQ(application->GetDragSession(), nullptr);
}

}  // namespace
}  // namespace kuvtest
