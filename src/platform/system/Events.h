// The clocks of the event layer: ticks of 1/60 s and microseconds, both since the system started.
#pragma once

#include <cstdint>

// A 64-bit unsigned count split in two 32-bit halves, as the timing functions exchange it.
struct UnsignedWide {
  std::uint32_t hi = 0;
  std::uint32_t lo = 0;
};

namespace platform {

// Microseconds on the monotonic clock (since the system started on Linux).
std::uint64_t Microseconds();

// Ticks of 1/60 s on the same clock; wraps after about 2.27 years of uptime.
std::uint32_t TickCount();

}  // namespace platform
