// The overlay of the cross-hair.
#include "platform/framework/Overlay.h"

#include "platform/framework/View.h"
#include "platform/framework/WindowSystem.h"

namespace platform {

// Passes the overlay's showing, ordering and drawing on to a peer made by the window system.
// Without a peer, BeginDrawing answers null and the other calls do nothing beyond recording the
// shown state. The owner is held by reference and must outlive the overlay.
OverlayWindow::OverlayWindow(TView& owner) : fOwner(owner)
{
  if (WindowSystem* system = WindowSystem::Get())
    fPeer = system->MakeOverlayPeer(*this);
}

OverlayWindow::~OverlayWindow() = default;

VRect OverlayWindow::GetBounds() const
{
  return fOwner.GetExtent();
}

void OverlayWindow::Show(bool state)
{
  fShown = state;
  if (fPeer != nullptr)
    fPeer->ShownChanged();
}

void OverlayWindow::BringToFront()
{
  if (fPeer != nullptr)
    fPeer->BringToFront();
}

Port* OverlayWindow::BeginDrawing()
{
  return fPeer != nullptr ? fPeer->BeginDrawing() : nullptr;
}

void OverlayWindow::EndDrawing()
{
  if (fPeer != nullptr)
    fPeer->EndDrawing();
}

// Runs a drawing pass with nothing drawn in it.
void OverlayWindow::Clear()
{
  if (BeginDrawing() != nullptr)
    EndDrawing();
}

}  // namespace platform
