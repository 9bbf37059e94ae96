// The installed window-system backend and the services that fall back to nothing (or to the process's
// own clipboard) without one.
#include "platform/framework/WindowSystem.h"

#include "platform/system/Registration.h"

namespace platform {

namespace {

constexpr VRect kHeadlessScreen{0, 0, 1024, 1280};

// The clipboard while no backend is installed.
std::string& HeadlessClipboard()
{
  static std::string text;
  return text;
}

}  // namespace

WindowSystem* WindowSystem::Get()
{
  return Registration<WindowSystem>::Get();
}

void WindowSystem::Install(WindowSystem* system)
{
  Registration<WindowSystem>::Set(system);
}

std::string GetClipboardText()
{
  if (WindowSystem* system = WindowSystem::Get())
    return system->GetClipboardText();
  return HeadlessClipboard();
}

void SetClipboardText(const std::string& text)
{
  if (WindowSystem* system = WindowSystem::Get())
    system->SetClipboardText(text);
  else
    HeadlessClipboard() = text;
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

std::int32_t WrappedTextHeight(const std::string& text, std::int32_t width)
{
  WindowSystem* system = WindowSystem::Get();
  return system != nullptr ? system->WrappedTextHeight(text, width) : 0;
}

}  // namespace platform
