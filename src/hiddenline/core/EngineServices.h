// What the hidden-line engine offers the layers that cannot call it directly.
#pragma once

// Registers the engine's services (the pick volumes' mask builder, the run's progress on the status
// line) at start-up; tests call it too. Calling it again changes nothing.
void RegisterEngineServices();
