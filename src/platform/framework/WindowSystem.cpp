// The installed window-system backend and the services that fall back to nothing without one.
#include "platform/framework/WindowSystem.h"

namespace platform {

namespace {
WindowSystem* gWindowSystem = nullptr;
constexpr VRect kHeadlessScreen{0, 0, 1024, 1280};
}  // namespace

WindowSystem* WindowSystem::Get()
{
  return gWindowSystem;
}

void WindowSystem::Install(WindowSystem* system)
{
  gWindowSystem = system;
}

void Beep()
{
  if (gWindowSystem != nullptr)
    gWindowSystem->Beep();
}

void PlaySound(std::int16_t)
{
  // The program carries no recorded sounds; every sound is the system beep.
  Beep();
}

void SetCursor(std::int16_t id)
{
  if (gWindowSystem != nullptr)
    gWindowSystem->SetCursor(id);
}

VRect GetMainScreenBounds()
{
  return gWindowSystem != nullptr ? gWindowSystem->GetMainScreenBounds() : kHeadlessScreen;
}

VRect GetDesktopBounds()
{
  return gWindowSystem != nullptr ? gWindowSystem->GetDesktopBounds() : kHeadlessScreen;
}

}  // namespace platform
