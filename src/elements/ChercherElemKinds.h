// Registration of the element kinds' answers to the searches along a line of sight.
#pragma once

// Registers ChercherElemServices over wall blocks, openings and texts; RegisterElementServices
// calls it.
void RegisterChercherElemServices();
