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

// A window already on the screen, as a new palette's place must keep clear of it.
struct ScreenWindow {
  platform::VRect frame;    // frame, title bar included
  bool palette = false;
  platform::VRect drawing;  // a document window's drawing area; empty for other windows
};

// Where a new palette of that outer size opens: the highest free place clear of every window; with
// none, the highest clear at least of the other palettes and of each document window from its title
// bar and menu bar down to the bottom of its drawing, so that only a document's scroll bars and status
// line may end up under it. Nothing when the screen has no such place either.
std::optional<platform::VPoint> PalettePlace(platform::VPoint size, const platform::VRect& desk,
                                             std::span<const ScreenWindow> others);

// Moves a palette just opened that has no place of its own to the place PalettePlace finds among the
// windows on the screen. With no such place it stays where it opened, wholly on the screen.
void PlaceClearOfOthers(platform::TWindow& palette);
