// The transparent overlay over a drawing view: a layer of the view itself that takes no clicks; the
// cross-hair is drawn into it and it is emptied before each drawing.
#pragma once

#include "platform/framework/ViewCoords.h"

#include <memory>

namespace platform {

class Port;
class OverlayPeer;
class TView;

// A transparent picture shown over the whole of a view; what it leaves transparent shows the view.
class OverlayWindow {
public:
  // An overlay over the owner view's extent, following its size.
  explicit OverlayWindow(TView& owner);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  TView& GetOwner() const { return fOwner; }
  // The owner view's extent.
  VRect GetBounds() const;
  bool IsShown() const { return fShown; }
  void Show(bool state);
  // Keeps the overlay above the views the owner holds.
  void BringToFront();

  // Starts a new picture: the overlay is emptied and the port draws into it, in view coordinates.
  // Null when the owner view has no window on screen.
  Port* BeginDrawing();
  // Shows the picture drawn since BeginDrawing.
  void EndDrawing();
  // Empties the overlay.
  void Clear();

  OverlayPeer* GetPeer() const { return fPeer.get(); }

private:
  TView& fOwner;
  bool fShown = true;
  std::unique_ptr<OverlayPeer> fPeer;
};

}  // namespace platform
