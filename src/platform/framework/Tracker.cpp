// Mouse trackers and the control tracker.
#include "platform/framework/Tracker.h"

#include "platform/framework/Controls.h"

namespace platform {

// Carries a pointer drag from press to release, keeping the anchor, the last point and the next
// point in the coordinates of the tracked view. The view's global origin is taken once here, and
// SetNextPoint converts each later position with it before the begin, continue or end handler
// passes the points on. The handlers also pair the calls that draw and remove feedback. The
// control tracker builds on this to hilite a control and to report its hit on a release inside.
TTracker::TTracker(CommandNumber number, TEventHandler* context, bool canUndo, bool causesChange,
                   TEventHandler* objectToNotify, TView* view, TView* scroller, VPoint anchor)
    : TCommand(number, context, canUndo, causesChange, objectToNotify),
      fView(view),
      fScroller(scroller),
      fAnchor(anchor),
      fPrevious(anchor),
      fNext(anchor)
{
  if (view != nullptr) {
    fOrigin = view->LocalToGlobal(VPoint{});
    fGlobalNext = anchor + fOrigin;
  }
}

void TTracker::TrackFeedback(VPoint, VPoint, bool, bool) {}

VPoint TTracker::TrackConstrain(VPoint, VPoint, VPoint next)
{
  return next;
}

void TTracker::TrackMouse(TrackPhase, VPoint&, VPoint&, VPoint&, bool) {}

void TTracker::SetNextPoint(VPoint global)
{
  fGlobalNext = global;
  VPoint local = global - fOrigin;
  // Movement is judged against the last point before that point is replaced, and the constraint
  // then sees it as the previous one.
  fMouseDidMove = !(local == fNext);
  fPrevious = fNext;
  fNext = TrackConstrain(fAnchor, fPrevious, local);
}

void TTracker::HandleTrackBegin()
{
  // The step runs before the feedback is drawn, since it gets the points by reference and may
  // change them.
  TrackMouse(TrackPhase::Begin, fAnchor, fPrevious, fNext, false);
  TrackFeedback(fAnchor, fNext, true, false);
  fFeedbackShown = true;
}

void TTracker::HandleTrackContinue()
{
  // The old feedback is removed at the previous point before the step runs and drawn again at the
  // next point afterwards. Without a move it is left standing, yet the step still runs, which lets
  // a held scroll arrow repeat.
  if (fFeedbackShown && fMouseDidMove)
    TrackFeedback(fAnchor, fPrevious, false, true);
  TrackMouse(TrackPhase::Continue, fAnchor, fPrevious, fNext, fMouseDidMove);
  if (fMouseDidMove)
    TrackFeedback(fAnchor, fNext, true, true);
}

void TTracker::HandleTrackEnd()
{
  if (fFeedbackShown)
    TrackFeedback(fAnchor, fNext, false, fMouseDidMove);
  fFeedbackShown = false;
  TrackMouse(TrackPhase::End, fAnchor, fPrevious, fNext, fMouseDidMove);
}

TControlTracker::TControlTracker(TControl* control, VPoint anchor)
    : TTracker(cNoCommand, control, false, false, nullptr, control, nullptr, anchor), fControl(control)
{
}

void TControlTracker::TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove)
{
  // A detached view or a control destroyed during the tracking ends the steps here, before the
  // stored pointer is used.
  if (GetView() == nullptr || !TEventHandler::IsAlive(fControl))
    return;
  fControl->TrackMouse(phase, anchor, previous, next, mouseDidMove);
  // Tested after the control's own step, which may have changed the next point.
  bool inside = fControl->GetExtent().Contains(next);
  switch (phase) {
    case TrackPhase::Begin:
      fControl->SetHilite(true, true);
      break;
    case TrackPhase::Continue:
      if (inside != fControl->IsHilited())
        fControl->SetHilite(inside, true);
      break;
    case TrackPhase::End:
      // The hilite is taken off before the hit is reported, and a release outside the control
      // reports nothing.
      fControl->SetHilite(false, true);
      if (inside)
        fControl->SimulateHit();
      break;
  }
}

}  // namespace platform
