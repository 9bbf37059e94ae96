// While a document window is maximised, the palettes docked along the top of the screen keep its
// menu bar in sight.
#pragma once

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform::qt {

using TopEdge = std::optional<std::array<std::uint32_t, 12>>;

// The room a window framed by `frame` reserves along the top of `desktop` (both in device pixels,
// the frame with its title bar), in the order of the window system's partial strut: left, right,
// top, bottom, then the start and end of each edge's span. A frame whose title bar lies against the
// top of the desktop reserves the height down to its bottom edge, over its own width; any other
// frame reserves nothing.
TopEdge TopEdgeReservation(QRect frame, QRect desktop);

// Tells the window manager what room the floating frame reserves along the top of the screen, or
// that it reserves none when `reserve` is false. `told` holds what the window manager was last told
// for this frame; nothing is sent when that stays the same. Does nothing outside the X window system.
void ReserveTopEdge(QWidget& frame, QRect frameWithTitle, bool reserve, TopEdge& told);

}  // namespace platform::qt
