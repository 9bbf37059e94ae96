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

// A wait for the next tick sleeps until the tick's first microsecond: one earlier would wake in
// the tick before and wait again, one later would leave a word of the tick before for longer.
TEST(Events, ATickStartsAtTheFirstMicrosecondThatFallsInIt)
{
  for (std::uint64_t tick : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, std::uint64_t{59},
                             std::uint64_t{60}, std::uint64_t{61}, std::uint64_t{1000003}, std::uint64_t{1} << 33}) {
    SCOPED_TRACE(tick);
    std::uint64_t const start = platform::StartOfTick(tick);
    EXPECT_EQ(platform::TickOfMicroseconds(start), tick);
    EXPECT_EQ(platform::TickOfMicroseconds(start - 1), tick - 1);
  }
}
