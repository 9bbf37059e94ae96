// Where the keyboard goes between the floating windows (palettes, settings windows) and the
// document window they act on.
#pragma once

#include "platform/framework/ViewCoords.h"

namespace platform {

class TWindow;

// The handler that last had the keyboard in the window takes it again, else the window itself;
// false when the present target refuses to let go.
bool RegainWindowTarget(TWindow& window);

// The window system activated the window while it was already the front window here: the person
// came back to it from a palette or settings window, and its keys and menus come back with it.
void RegainTargetOnReturn(TWindow& window);

// A control of a palette or settings window left holding the keyboard (anything but a field) gives
// it back to the active document window, whose menus and keys then work at once.
void GiveKeyboardBackFromPalette();

// After a click at where (global) in a floating window: a field clicked into keeps the keyboard;
// any other control gives it back to the active document window.
void GiveKeyboardBackAfterClick(TWindow& palette, VPoint where);

}  // namespace platform
