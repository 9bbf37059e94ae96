// Drag and drop between views: the session with its items and flavours, and the tracker of the view
// under the pointer.
#pragma once

#include "platform/framework/Tracker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TView;
class TWindow;

// The MIME type that carries a flavour of the program's own data ('KUV1' gives "application/x-kuv-KUV1").
std::string MimeTypeForFlavour(std::uint32_t flavour);

// Follows the pointer over one view during a drag: entering, moving within, leaving, and the drop.
// Points are in the view's coordinates.
class TDragTracker : public TTracker {
public:
  TDragTracker(CommandNumber number, TView* view, VPoint anchor);
  virtual void DoDragEnter();
  virtual void DoDragWithin(VPoint where);
  virtual void DoDragLeave();
  // The command that carries out a drop here (null: nothing to do); by default the view's.
  virtual TCommand* DoMakeDragDropCommand();
  // The drop needs the data of a promised flavour.
  virtual void DoFulfillPromise(std::uint32_t flavour);

  void SetSession(class DragSession* session) { fSession = session; }
  class DragSession* GetSession() const { return fSession; }

private:
  class DragSession* fSession = nullptr;
};

// One drag from a source view. The window system (or a test) moves it over windows and drops it.
class DragSession {
public:
  struct Item {
    std::uint32_t reference = 0;
    std::vector<std::uint32_t> flavours;
  };

  explicit DragSession(TView* source);
  ~DragSession();
  DragSession(const DragSession&) = delete;
  DragSession& operator=(const DragSession&) = delete;

  // The view the drag started from; null once it is gone.
  TView* GetSourceView() const;
  void AddItem(std::uint32_t reference);
  // Promises a flavour on an item (the data is produced when the drop asks for it).
  void AddFlavour(std::uint32_t reference, std::uint32_t flavour);
  std::size_t CountItems() const { return fItems.size(); }
  bool ItemHasFlavour(std::size_t index, std::uint32_t flavour) const;
  const std::vector<Item>& GetItems() const { return fItems; }

  // The pointer is at a global point over window (null: over nothing of ours).
  void MoveTo(TWindow* window, VPoint global);
  // Drops at the last point; true when a view took the drop.
  bool Drop();
  // The drag ended without a drop.
  void Abandon();

  TView* GetTargetView() const { return fTargetView; }
  VPoint GetLastPoint() const { return fLastPoint; }

private:
  void LeaveTarget();

  TView* fSource;
  std::vector<Item> fItems;
  TView* fTargetView = nullptr;
  std::unique_ptr<TDragTracker> fTracker;
  VPoint fLastPoint;
};

}  // namespace platform
