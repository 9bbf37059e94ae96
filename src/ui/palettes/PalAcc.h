// The callbacks of the 3-D accessory, frame and 2-D symbol palettes: choosing a library entry, its
// library-entry dialog (edit, reload, open, remove), the previews, and the symbol's drawings and
// layer presets.
#pragma once

#include "platform/framework/ViewCoords.h"

#include <cstdint>
#include <span>

namespace platform {
class TView;
}

// The library pop-ups 'popa' (3-D accessories) and 'poph' (frames): the new-item adds a library; an
// entry is chosen, or with Option its library-entry dialog runs; the preview follows the entry. Also
// called by the frame pick-up tool; a null pop-up does nothing.
void ActionAddDocAcc(void* popup);
// The 2-D symbol pop-up 'popd': as ActionAddDocAcc, the symbol drawn in 'DIS2' instead of a preview;
// then the palette's drawing and layer-preset pop-ups follow the entry.
void ActionAddDocAcc2D(void* popup);
// Makes 'popr' and 'lset' of the 2-D symbol palette (window) list the named drawings and layer
// presets of the entry chosen in 'popd'; inactive and empty when the entry has no database.
void UpdatePalAcc2D(platform::TView* window);

// Where a picture of those bounds (its header's frame) goes in a view of that frame: centred,
// keeping its size, each half-size truncated toward zero.
platform::VRect CentredPictureFrame(const platform::VRect& viewFrame, const platform::VRect& pictureBounds);
// The frame a QuickDraw picture's header gives (the big-endian rectangle after its size word); empty
// when the bytes are too short.
platform::VRect PictureHeaderFrame(std::span<const std::uint8_t> picture);
