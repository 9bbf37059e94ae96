// The colour a pen shows where a view shades faces.
#pragma once

#include "drawing/TDessinDevice.h"

#include <cstdint>

// What a black pen shows as where faces are shaded: light grey, so that black elements stay visible
// on dark faces and against dark backgrounds.
inline constexpr std::uint16_t kGreyForBlack = 0xEFFF;

// The colour a pen shows in a shaded view of faces: AdaptRgb's, with black made kGreyForBlack.
inline RGBColor* AdaptRgbShaded(std::uint32_t colour, RGBColor* out)
{
  TDessinDevice::AdaptRgb(colour, out, 0);
  if (out->red == 0 && out->green == 0 && out->blue == 0)
    out->red = out->green = out->blue = kGreyForBlack;
  return out;
}
