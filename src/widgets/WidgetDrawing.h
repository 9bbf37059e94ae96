// Drawing steps the kit's controls share: the bevel around a control and a one-pixel frame.
#pragma once

#include "platform/framework/ViewCoords.h"
#include "platform/graphics/Port.h"

// One-pixel bevel lines on the outermost pixels of area: the left and top edges in topLeft, the
// right and bottom edges in bottomRight (raised: light then dark; pressed: the two exchanged).
void DrawBevel(platform::Port& port, const platform::VRect& area, platform::PackedColor topLeft,
               platform::PackedColor bottomRight);
// A one-pixel frame on the outermost pixels of r.
void FrameRect(platform::Port& port, const platform::VRect& r, platform::PackedColor colour);
