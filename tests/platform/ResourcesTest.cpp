// The embedded resources: lookup by type and number, and the colour table's text form.
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

using platform::FourCC;

TEST(FourCC, FirstCharacterInHighByte)
{
  EXPECT_EQ(FourCC("KF01"), static_cast<std::uint32_t>('KF01'));
  EXPECT_EQ(FourCC("DATA"), 0x44415441u);
  EXPECT_EQ(FourCC("snd "), FourCC("snd"));
}

TEST(Resources, MissingResourceIsNothing)
{
  EXPECT_FALSE(platform::GetResource(FourCC("clut"), 9999));
  EXPECT_FALSE(platform::GetResource(FourCC("nope"), 8));
  EXPECT_TRUE(platform::GetColorTable(9999).empty());
}

TEST(Resources, ColourTable8HasTheBaseColours)
{
  auto table = platform::GetColorTable(8);
  ASSERT_EQ(table.size(), 256u);
  // White first, black last of the cube; every base colour of the drawing system is present exactly.
  EXPECT_EQ(table[0].red, 0xFFFF);
  EXPECT_EQ(table[215].green, 0x0000);
  const std::uint32_t base[] = {0x000000, 0x0000BB, 0x00BB00, 0x00BBBB, 0xBB0000, 0xBB00BB, 0xBBBB00, 0xCCCCCC,
                                0x66CCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (std::uint32_t rgb : base) {
    bool found = false;
    for (const auto& c : table)
      found = found || static_cast<std::uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8)) == rgb;
    EXPECT_TRUE(found) << std::hex << rgb;
  }
}
