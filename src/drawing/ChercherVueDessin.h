// Registers the drawing's answers to the element searches and snapping.
#pragma once

// The searches then read each drawing's projection, its line of sight, its section setting and its
// pick volumes; called once at start-up.
void RegisterChercherVueServices();
