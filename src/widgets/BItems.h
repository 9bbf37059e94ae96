// The widget kit's registration and the refresh of bound controls after their values changed.
#pragma once

#include "platform/framework/EventHandler.h"

namespace platform {
class TView;
}

// Makes the kit's classes creatable from view descriptions, by class name and by signature (once).
void InitUBItem();
// Makes the bound controls inside view show their values again: every control with identifier 0,
// else only the controls with that identifier, wherever they are in the tree.
void UpdateValue(platform::TView* view, platform::IdentifierType identifier);
