// The tick and microsecond clocks run together and never go back.
#include "platform/system/Events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Events, TicksAreSixtiethsOfTheMicrosecondClock)
{
  std::uint64_t before = platform::Microseconds();
  std::uint32_t ticks = platform::TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  std::uint32_t laterTicks = platform::TickCount();
  std::uint64_t after = platform::Microseconds();

  EXPECT_GE(after - before, 40000u);
  EXPECT_GE(laterTicks - ticks, 2u);
  EXPECT_LE(static_cast<std::uint32_t>(before * 60 / 1000000), ticks);
  EXPECT_LE(laterTicks, static_cast<std::uint32_t>(after * 60 / 1000000));
}
