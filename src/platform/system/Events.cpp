// The event layer's clocks, read from the steady clock.
#include "platform/system/Events.h"

#include <chrono>

namespace platform {

std::uint64_t Microseconds()
{
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

std::uint32_t TickCount()
{
  return static_cast<std::uint32_t>(Microseconds() * 60 / 1000000);
}

}  // namespace platform
