// The drawing as the element searches and snapping see it.
#pragma once

// Registers the searches' view of a drawing (its projection, line of sight and pick volume).
void RegisterChercherVueTDessin();
