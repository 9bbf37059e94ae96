// The platform's 48-bit colour, 16 bits a channel.
#pragma once

#include <cstdint>

// A colour as the drawing and colour-picker services take it.
struct RGBColor {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};
