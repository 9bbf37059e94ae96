// The framework's integer rectangle.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle of 32-bit coordinates; files store its fields in this order.
struct CLongRect_AC {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
};

}  // namespace platform
