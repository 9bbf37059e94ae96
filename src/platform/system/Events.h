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

// The tick a time on the microsecond clock falls in, unwrapped, and the first microsecond of a tick:
// what waits for the next tick sleeps until it begins.
std::uint64_t TickOfMicroseconds(std::uint64_t microseconds);
std::uint64_t StartOfTick(std::uint64_t tick);

}  // namespace platform
