// The callbacks of the element tool palettes: the opening dimensions that follow from each other, the
// check boxes that show their companion controls.
#pragma once

// Keeps sill + height = lintel in the opening settings: recomputes the value the picture radios name
// from the two others and shows it. Receives the edited field.
void ActionAlegeLinteau(void* field);
// Chooses which of sill, height and lintel is computed: that field is disabled, the two others
// enabled, and the radios show which one is chosen. Receives one of the picture radios.
void ActionCalculAHL(void* radio);
// Shows the view whose identifier follows the check box's while the box is ticked, hides it otherwise.
void ActionCheckBoxValue(void* checkBox);
// A plain fill shows its fill colour and hides the hatch-style pop-up; no plain fill the reverse.
void ActionCheckBoxContour(void* checkBox);
