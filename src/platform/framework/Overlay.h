// The transparent overlay window over a drawing view: it takes no clicks and never activates; the
// cross-hair is drawn into it and it is emptied before each drawing.
#pragma once

#include "platform/framework/ViewCoords.h"

#include <memory>

namespace platform {

class Port;
class OverlayPeer;
class TWindow;

class OverlayWindow {
public:
  // An overlay over global bounds, kept above owner (the document window it belongs to).
  OverlayWindow(const VRect& bounds, TWindow* owner);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  const VRect& GetBounds() const { return fBounds; }
  void SetBounds(const VRect& bounds);
  TWindow* GetOwner() const { return fOwner; }
  bool IsShown() const { return fShown; }
  void Show(bool state);
  void BringToFront();

  // Starts a new picture: the overlay is emptied and the port draws into it, in overlay coordinates.
  // Null without a window system.
  Port* BeginDrawing();
  // Shows the picture drawn since BeginDrawing.
  void EndDrawing();
  // Empties the overlay.
  void Clear();

  OverlayPeer* GetPeer() const { return fPeer.get(); }

private:
  VRect fBounds;
  TWindow* fOwner;
  bool fShown = true;
  std::unique_ptr<OverlayPeer> fPeer;
};

}  // namespace platform
