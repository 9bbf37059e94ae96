// Keyboard and mouse state shared by the window system and the program.
#include "platform/framework/Input.h"

#include "platform/framework/WindowSystem.h"

#include <set>
#include <utility>

namespace platform {

namespace {

// One shared record holds the keyboard and mouse state: the functions in namespace input write it,
// and the queries read it. A long loop calls PollKeyMap to let the window system take in pending
// input, then asks about keys, stop requests or the input count. The Take functions clear what
// they report, so each press or request is answered once.
struct State {
  std::uint16_t modifiers = 0;
  bool mouseDown = false;
  VPoint mouse;
  std::set<KeyCode> held;
  std::set<KeyCode> pressed;
  std::set<KeyCode> spent;
  bool stopRequested = false;
  std::uint32_t inputs = 0;
};

State& GetState()
{
  static State state;
  return state;
}

}  // namespace

std::uint16_t CurrentModifiers()
{
  return GetState().modifiers;
}

bool IsShiftKeyDown()
{
  return (CurrentModifiers() & kShiftKey) != 0;
}

bool IsCommandKeyDown()
{
  return (CurrentModifiers() & kCommandKey) != 0;
}

bool IsOptionKeyDown()
{
  return (CurrentModifiers() & kOptionKey) != 0;
}

bool IsControlKeyDown()
{
  return (CurrentModifiers() & kControlKey) != 0;
}

bool StillDown()
{
  return GetState().mouseDown;
}

VPoint GetMouseLocation()
{
  return GetState().mouse;
}

void PollKeyMap()
{
  if (WindowSystem* system = WindowSystem::Get())
    system->PollInput();
}

void DeliverPolledKeys()
{
  if (WindowSystem* system = WindowSystem::Get())
    system->DeliverPolledKeys();
}

bool IsKeyDown(KeyCode key)
{
  return GetState().held.contains(key) && !GetState().spent.contains(key);
}

void SpendKeyHold(KeyCode key)
{
  // Only a held key can be spent, which keeps the spent keys a subset of the held ones.
  if (GetState().held.contains(key))
    GetState().spent.insert(key);
}

bool TakeKeyPressed(KeyCode key)
{
  return GetState().pressed.erase(key) != 0;
}

bool TakeStopRequest()
{
  return std::exchange(GetState().stopRequested, false);
}

std::uint32_t InputCount()
{
  return GetState().inputs;
}

namespace input {

void SetModifiers(std::uint16_t modifiers)
{
  GetState().modifiers = modifiers;
}

void SetMouseButton(bool down)
{
  GetState().mouseDown = down;
}

void SetMouseLocation(VPoint where)
{
  GetState().mouse = where;
}

void KeyPressed(KeyCode key, bool repeat)
{
  GetState().held.insert(key);
  // A repeat stops here, so after SpendKeyHold the key stays spent while it is held on; only a new
  // press or a release clears that.
  if (repeat)
    return;
  ++GetState().inputs;
  GetState().pressed.insert(key);
  GetState().spent.erase(key);
}

void KeyReleased(KeyCode key)
{
  // The pressed set is left alone, so TakeKeyPressed still reports a key that went down and up
  // between two polls.
  GetState().held.erase(key);
  GetState().spent.erase(key);
}

void RequestStop()
{
  GetState().stopRequested = true;
}

void WheelTurned()
{
  ++GetState().inputs;
}

void Reset()
{
  GetState() = State{};
}

}  // namespace input

}  // namespace platform
