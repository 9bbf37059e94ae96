// Mouse tracking in three phases (press, move, release) with feedback, run under the pointer.
#pragma once

#include "platform/framework/Command.h"
#include "platform/framework/ViewCoords.h"

namespace platform {

class TView;
class TControl;

enum class TrackPhase { Begin = 0, Continue = 1, End = 2 };

// A command that follows the pointer from a press to the release. Posting it starts the tracking at
// once; the dispatcher then calls HandleTrackBegin, HandleTrackContinue for each step while the button is
// held (moves, and repeats without a move), HandleTrackEnd at the release, and finally DoIt.
// Points are in the tracked view's coordinates.
class TTracker : public TCommand {
public:
  TTracker(CommandNumber number, TEventHandler* context, bool canUndo, bool causesChange,
           TEventHandler* objectToNotify, TView* view, TView* scroller, VPoint anchor);
  bool IsTracker() const override { return true; }

  // Draws (turnItOn) or takes away the feedback between anchor and next.
  virtual void TrackFeedback(VPoint anchor, VPoint next, bool turnItOn, bool mouseDidMove);
  // Lets a tracker restrict the pointer (a grid, an axis).
  virtual VPoint TrackConstrain(VPoint anchor, VPoint previous, VPoint next);
  // One step of the tracking.
  virtual void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove);

  virtual void HandleTrackBegin();
  virtual void HandleTrackContinue();
  virtual void HandleTrackEnd();

  // The dispatcher moves the tracking on to a global pointer position.
  void SetNextPoint(VPoint global);

  TView* GetView() const { return fView; }
  TView* GetScroller() const { return fScroller; }
  // A tracker may leave its view (the tracked view then gets no more steps from the framework).
  void DetachView() { fView = nullptr; }
  void AttachView(TView* view) { fView = view; }
  VPoint GetAnchor() const { return fAnchor; }
  VPoint GetPrevious() const { return fPrevious; }
  VPoint GetNext() const { return fNext; }
  bool MouseDidMove() const { return fMouseDidMove; }
  VPoint GetGlobalNext() const { return fGlobalNext; }

private:
  TView* fView;
  TView* fScroller;
  VPoint fAnchor;
  VPoint fPrevious;
  VPoint fNext;
  VPoint fGlobalNext;
  VPoint fOrigin;  // the view's global position when the tracking started
  bool fMouseDidMove = false;
  bool fFeedbackShown = false;
};

// Tracks a click on a control: hilited while the pointer is inside, the control's hit on a release inside.
class TControlTracker : public TTracker {
public:
  TControlTracker(TControl* control, VPoint anchor);
  void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove) override;
  TControl* GetControl() const { return fControl; }

private:
  TControl* fControl;
};

}  // namespace platform
