// Registration of what the element kinds do for the layers beneath them: their edits and the
// makers the explosions use.
#pragma once

// Registers the element kinds' edits (ElementEdits) and the makers of segments and arcs for the
// explosions. Called once at start-up; calling it again changes nothing.
void RegisterElementServices();
