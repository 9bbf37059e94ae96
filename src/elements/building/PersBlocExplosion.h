// The wall block's engine services for the layers that cannot call it: explosion into faces and room detection.
#pragma once

// Registers the wall block's explosion (WallConversion) and its side of room detection
// (RoomDetectorWalls) at start-up; tests call it too. Calling it again changes nothing.
void RegisterWallEngine();
// Registers the filters that cut the meshes dressing wall faces.
void RegisterMultiFaceFiltres();
