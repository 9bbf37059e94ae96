// The drawing view's mouse tracker and its drag-and-drop tracker: they turn pointer steps into the
// cross-hair and the active tool's clicks.
#pragma once

#include "platform/framework/DragDrop.h"
#include "shell/Fonction.h"

class TKuvDoc;
class TKuVView;

// Follows a press in a drawing view to its release, handing each snapped point to the document; a
// release of the selection over another document's window drops it there.
class TTrackerKuV : public platform::TTracker {
public:
  static constexpr platform::CommandNumber kCommand = 403;

  TTrackerKuV(TKuvDoc* doc, platform::TView* view, platform::TView* scroller, platform::VPoint anchor);
  void DoIt() override {}
  void RedoIt() override {}
  // A tracking step cannot be undone.
  void UndoIt() override;
  void TrackFeedback(platform::VPoint, platform::VPoint, bool, bool) override {}
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;

private:
  // A selection drag released over another document's window drops the selection there (copied,
  // or moved with Option held), as a drag and drop between the two views does.
  void DropOnOtherWindow(TKuVView& view, platform::VPoint where);

  TKuvDoc* fDoc;
};

// Follows a drag of the selection over a drawing view; a drop into another document's drawing view
// copies the selection there (moves it with Option held), shifted from the snapped start point to
// the snapped drop point.
class TDragTrackerKuV : public platform::TDragTracker {
public:
  TDragTrackerKuV(TKuvDoc* doc, platform::CommandNumber command, platform::TView* view, platform::VPoint anchor);
  void DoDragEnter() override;
  void DoDragWithin(platform::VPoint where) override;
  void DoDragLeave() override;
  platform::TCommand* DoMakeDragDropCommand() override;
  void DoFulfillPromise(std::uint32_t flavour) override;

private:
  TKuVView* GetKuVView() const;
  TKuVView* GetSourceView() const;

  TKuvDoc* fDoc;
  std::uint8_t fFirstEnter = 1;
  std::uint8_t fDroppedHere = 0;
  CLongPoint_AC fLastDrag;
};
