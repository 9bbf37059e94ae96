// Registration of the makers that build segments, arcs and texts for the explosions and drawings.
#pragma once

// Lets explosions make real segments, arcs and texts in a database, and drawings temporary texts. Called once at start-up; calling it
// again changes nothing.
void RegisterDraftingFabriques();
