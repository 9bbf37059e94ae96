// The overlay window of the cross-hair.
#include "platform/framework/Overlay.h"

#include "platform/framework/WindowSystem.h"

namespace platform {

OverlayWindow::OverlayWindow(const VRect& bounds, TWindow* owner) : fBounds(bounds), fOwner(owner)
{
  if (WindowSystem* system = WindowSystem::Get())
    fPeer = system->MakeOverlayPeer(*this);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::SetBounds(const VRect& bounds)
{
  fBounds = bounds;
  if (fPeer != nullptr)
    fPeer->BoundsChanged();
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

void OverlayWindow::Clear()
{
  if (BeginDrawing() != nullptr)
    EndDrawing();
}

}  // namespace platform
