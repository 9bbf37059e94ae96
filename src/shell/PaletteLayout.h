// Where a palette opens when no place is remembered for it: on the screen, clear of the document
// windows and of the palettes already open.
#pragma once

#include "platform/framework/ViewCoords.h"

namespace platform {
class TWindow;
}

#include <cstdint>
#include <optional>
#include <span>

// The space kept between a palette and its neighbours.
inline constexpr std::int32_t kPaletteGap = 4;

// The top-left corner at which a window of that outer size (frame and title bar included) lies
// wholly inside area and at least gap away from every taken rectangle: the highest such place,
// the leftmost of equally high ones. Nothing when there is none.
std::optional<platform::VPoint> FreePlace(platform::VPoint size, const platform::VRect& area,
                                          std::span<const platform::VRect> taken, std::int32_t gap = kPaletteGap);

// Moves a newly opened palette, which has no remembered place, to the highest free place on the
// screen: clear of the other windows, else at least of the other palettes and of the drawing areas.
// With no free place left it stays where it opened, wholly on the screen.
void PlaceClearOfOthers(platform::TWindow& palette);
