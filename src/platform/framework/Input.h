// The state of the keyboard and the mouse, and the key map that long loops poll.
#pragma once

#include "platform/framework/EventHandler.h"

#include <cstdint>

namespace platform {

// The modifier keys held now (Modifier bits).
std::uint16_t CurrentModifiers();
bool IsShiftKeyDown();
bool IsCommandKeyDown();
bool IsOptionKeyDown();
bool IsControlKeyDown();

// True while the mouse button is held.
bool StillDown();
// The pointer in global coordinates.
VPoint GetMouseLocation();

// Lets the window system take in pending keyboard input without dispatching it, so a long computation can
// look at the keys. Keys typed meanwhile update the key map and go no further.
void PollKeyMap();
// True while the key is held, unless that hold was spent (below).
bool IsKeyDown(KeyCode key);
// The hold of a key has done its work (Escape held has stopped a long loop): until the key is
// released or pressed again, holding it on does not count as holding it, so the one press that
// stopped a run does not also stop the redraw that follows it.
void SpendKeyHold(KeyCode key);
// True when the key was pressed since the last call for it (a quick press and release is not lost).
bool TakeKeyPressed(KeyCode key);
// True when something asked the long loop polling the key map to stop since the last call, as
// Escape does (a document window asked to close while the loop runs).
bool TakeStopRequest();
// How many key presses (repeats and lone modifiers left out) and wheel turns the window system has
// taken in: a long loop that gives way to whatever the person asks next compares it with the count
// at its start.
std::uint32_t InputCount();
// Called when the outermost long loop ends: the keys typed during it, other than Escape, go on to
// where they were typed, so typing ahead of a long redraw loses nothing.
void DeliverPolledKeys();

// The writing side, for the window system and for tests that play input.
namespace input {
void SetModifiers(std::uint16_t modifiers);
void SetMouseButton(bool down);
void SetMouseLocation(VPoint where);
// A key held down repeats its press; a repeat neither counts as a new press nor renews a spent hold.
void KeyPressed(KeyCode key, bool repeat = false);
void KeyReleased(KeyCode key);
void RequestStop();
// A wheel turn taken in while the key map is polled: it counts as input as a key press does.
void WheelTurned();
void Reset();
}  // namespace input

}  // namespace platform
