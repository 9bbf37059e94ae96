// Colour maps of the drawing system, table look-ups, and colours of old files read through the stream.
#include "drawing/ColorMaps.h"

#include "foundation/TKuvFile.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The expected entries come from the layout of colour table 8: a 6 x 6 x 6 cube (channels FF, CC, 99,
// 66, 33, 00, red slowest) in entries 0 to 215, then the dark colours 0000BB ... BBBB00 in 216 to 221.
TEST(ColorMaps, BaseColoursMapToTheirEntriesAndTheRestFollowInOrder)
{
  InitColorMaps();
  const std::uint8_t baseEntries[16] = {215, 216, 217, 218, 219, 220, 221, 43, 115, 210, 185, 180, 35, 30, 5, 0};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(gToClut[i], baseEntries[i]) << "colour number " << i;
  // Entry 0 belongs to number 15, so number 16 takes entry 1; entry 5 is number 14's, so 20 takes 6.
  EXPECT_EQ(gToClut[16], 1);
  EXPECT_EQ(gToClut[19], 4);
  EXPECT_EQ(gToClut[20], 6);
  EXPECT_EQ(gToClut[255], 255);
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(gFromClut[gToClut[n]], n);
}

TEST(ColorMaps, PackedColoursOfTableEntries)
{
  struct Case {
    std::uint32_t value;
    std::uint32_t version;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {5, 3, 5},            // a packed colour of a current file
      {5, 2, 0xFFFF00},     // palette entry 5 of an old file
      {215, 1, 0x000000},   // entry 215, black
      {255, 2, 0xF6F6F6},   // the last entry, the lightest grey
      {256, 2, 256},        // beyond the palette: already a packed colour
      {0x123456, 2, 0x123456},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TestIndex2BColor(c.value, c.version), c.expected) << c.value << " v" << c.version;
  EXPECT_EQ(Index2BColor(300), 300u);
  EXPECT_EQ(Index2BColor(43), 0xCCCCCCu);
  platform::RGBColor16 c;
  HVIndex2Color(216, &c);
  EXPECT_EQ(c.blue, 0xBBBB);
  EXPECT_EQ(c.red, 0);
  HVIndex2Color(256, &c);
  EXPECT_EQ(c.red | c.green | c.blue, 0);
}

TEST(ColorMaps, NearestEntry)
{
  struct Case {
    platform::RGBColor16 colour;
    std::int16_t table;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {{0xCCCC, 0xCCCC, 0xCCCC}, 8, 43},   // exact entry
      {{0x0100, 0x0000, 0x0000}, 8, 215},  // next to black
      {{0x0900, 0x0900, 0x0800}, 8, 222},  // next to the darkest grey, 0808 0808 0808
      {{0xFE00, 0x0100, 0x0000}, 8, 35},   // next to red
      {{0x1234, 0x5678, 0x9ABC}, 9999, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HVColor2Index(&c.colour, c.table), c.expected) << c.colour.red;
    EXPECT_EQ(HVColor2Index(&c.colour, c.table), c.expected) << "asked again";
  }
}

TEST(ColorMaps, OldFilesReadPaletteColoursThroughTheStream)
{
  InitColorMaps();
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "colormaps";
  fs::create_directories(folder);
  fs::path path = folder / "colours.bin";
  {
    std::ofstream out(path, std::ios::binary);
    const unsigned char bytes[] = {0x03, 0, 0, 0, 0x03, 0, 0, 0, 0x00, 0x01, 0, 0};  // 3, 3, 256
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  TKuvFile f;
  f.Specify(path);
  ASSERT_EQ(f.OpenDataFork(platform::kReadPermission), 0);
  std::uint32_t colour = 0;
  f.SetFormatVersion(2);
  ASSERT_EQ(f.ReadColor(&colour), 0);
  EXPECT_EQ(colour, 0xFFFF66u);  // entry 3
  f.SetFormatVersion(3);
  ASSERT_EQ(f.ReadColor(&colour), 0);
  EXPECT_EQ(colour, 3u);
  f.SetFormatVersion(2);
  ASSERT_EQ(f.ReadColor(&colour), 0);
  EXPECT_EQ(colour, 256u);
}
