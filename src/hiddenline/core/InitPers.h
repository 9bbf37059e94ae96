// The engine's launch-time set-up of its anomaly report and geometric tolerances.
#pragma once

// Clears the anomaly report and sets the tolerances the geometry uses once the engine runs:
// planes 0.1 (integer planes 30), near points 2.0 (integer points 50).
void InitPersTolerances();
