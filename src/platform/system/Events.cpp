// The event layer's clocks, read from the steady clock.
#include "platform/system/Events.h"

#include <chrono>

namespace platform {

namespace {

// Derives microseconds and 60 Hz ticks from one clock; the conversions stay in 64 bits and only
// TickCount narrows its result.
constexpr std::uint64_t kTicksPerSecond = 60;
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

std::uint64_t Microseconds()
{
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

std::uint32_t TickCount()
{
  return static_cast<std::uint32_t>(TickOfMicroseconds(Microseconds()));
}

std::uint64_t TickOfMicroseconds(std::uint64_t microseconds)
{
  return microseconds * kTicksPerSecond / kMicrosecondsPerSecond;
}

std::uint64_t StartOfTick(std::uint64_t tick)
{
  // Rounds up where TickOfMicroseconds rounds down: tick 1 starts at 16667, since 16666 * 60 /
  // 1000000 is still 0.
  return (tick * kMicrosecondsPerSecond + kTicksPerSecond - 1) / kTicksPerSecond;
}

}  // namespace platform
