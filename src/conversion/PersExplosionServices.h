// What the engine's conversion of element kinds offers the layers that cannot call it directly.
#pragma once

// Registers the take-off's measures of rooms and wall blocks and the engine's side of outlines at
// start-up; tests call it too. Calling it again changes nothing.
void RegisterKindsEngineServices();
