// The installed window-system backend and the services that fall back to nothing without one.
#include "platform/framework/WindowSystem.h"

#include "platform/system/Registration.h"

namespace platform {

namespace {
constexpr VRect kHeadlessScreen{0, 0, 1024, 1280};
}  // namespace

WindowSystem* WindowSystem::Get()
{
  return Registration<WindowSystem>::Get();
}

void WindowSystem::Install(WindowSystem* system)
{
  Registration<WindowSystem>::Set(system);
}

void Beep()
{
  if (WindowSystem* system = WindowSystem::Get())
    system->Beep();
}

void PlaySound(std::int16_t)
{
  // The program carries no recorded sounds; every sound is the system beep.
  Beep();
}

void SetCursor(std::int16_t id)
{
  if (WindowSystem* system = WindowSystem::Get())
    system->SetCursor(id);
}

VRect GetMainScreenBounds()
{
  WindowSystem* system = WindowSystem::Get();
  return system != nullptr ? system->GetMainScreenBounds() : kHeadlessScreen;
}

VRect GetDesktopBounds()
{
  WindowSystem* system = WindowSystem::Get();
  return system != nullptr ? system->GetDesktopBounds() : kHeadlessScreen;
}

}  // namespace platform
