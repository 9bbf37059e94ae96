// Registration of the makers that build segments and arcs for the explosions.
#pragma once

// Lets explosions make real segments and arcs in a database. Called once at start-up; calling it
// again changes nothing.
void RegisterDraftingFabriques();
