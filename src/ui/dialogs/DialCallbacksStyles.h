// Control callbacks that the style, unit and edit-all dialogs share, and the element visitors their
// confirmation runs.
#pragma once

#include "platform/framework/EventHandler.h"

#include <cstdint>

class BPopMenu;
class ElemBase;
class EVStr;

namespace platform {
class TView;
class TWindow;
}  // namespace platform

// The sample text of the text-style dialog and the text palette; it keeps what the user types into it.
extern EVStr gSampleTexte;

// Hatch-style kind radios: 'hach' shows the six line-hatch controls and hides the brush, 'ptrn'
// hides the six and shows the brush, 'patv' hides all seven; any other control does nothing.
void ActionSelType(void* control);
// Marks for redraw (0x60000) every outline whose hatch style is *styleId.
void UpdateHacStyle(ElemBase* e, void* styleId);
// Marks modified every text and every linear or angular dimension.
void ActionSurTexte(ElemBase* e);
// Shows the text-style sample 'text' of the control's window in the font gPoliceIndex, the face
// gPoliceFace and the size gSampleTexteSize.
void DrawTextSample2(void* control);
// Dimension-style unit pop-up: items 1 and 2 mean the current unit (0); a unit chosen with Option
// held opens its dialog.
void ActionUniteStyle(void* control);
// Dimension-style text-style pop-up: items 1 and 2 add a text style; a style chosen with Option held
// opens its dialog.
void ActionTextStyle(void* control);
// Unit dialog: 'azr0' is shown only for a unit without fraction.
void ActionFraction(void* control);
// Unit dialog's test button: the edited unit becomes the display unit and the sample shows in it.
void ActionUpdate(void* control);
// Edit-all dialog: the three "apply to" boxes recompute the drawing list.
void ActionCheck(void* control);

// The bound control of that identifier in window stores what it shows into its field, or shows its
// field again; nothing for a missing control or one the kit does not bind.
void StoreBound(platform::TWindow& window, platform::IdentifierType id);
void RestoreBound(platform::TWindow& window, platform::IdentifierType id);
// Shows or hides (with redraw) the view of that identifier in view's window, when there is one.
void ShowInWindow(platform::TView* view, platform::IdentifierType id, bool shown);
