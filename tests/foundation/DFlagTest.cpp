// Flag sets: numbering, the all-flags number, ignored numbers, and the stored form.
#include "foundation/DFlag.h"

#include "foundation/TKuvFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

// Flags are numbered from 1, and a fresh set has the first one on. Asking for kAllFlags is true
// only when every flag is on, so it is false here.
TEST(DFlagSet, NewSetHasOnlyFlagOne)
{
  DFlag f;
  EXPECT_TRUE(f.IsOn(1));
  EXPECT_FALSE(f.IsOn(2));
  EXPECT_FALSE(f.IsOn(128));
  EXPECT_FALSE(f.IsOn(DFlag::kAllFlags));
  EXPECT_FALSE(f.IsOn(0));
}

TEST(DFlagSet, AllFlagsNumberAndNumbersOutsideTheRange)
{
  DFlag f;
  f.SetON(DFlag::kAllFlags);
  EXPECT_TRUE(f.IsOn(DFlag::kAllFlags));
  EXPECT_TRUE(f.IsOn(77));
  // Turning off the last flag alone is enough to make the all-flags answer false.
  f.SetOFF(128);
  EXPECT_FALSE(f.IsOn(DFlag::kAllFlags));
  f.SetOFF(DFlag::kAllFlags);
  for (std::uint32_t n = 1; n <= 128; ++n)
    ASSERT_FALSE(f.IsOn(n)) << n;

  // Numbers outside 1 to 128 must not wrap round onto a real flag. Setting and clearing each of
  // them has to leave flag 1 on and the other 127 off.
  for (std::uint32_t ignored : {0u, 129u, 256u, 65534u, 65536u}) {
    DFlag g;
    g.SetON(ignored);
    g.SetOFF(ignored);
    EXPECT_TRUE(g.IsOn(1)) << ignored;
    EXPECT_FALSE(g.IsOn(ignored)) << ignored;
    for (std::uint32_t n = 2; n <= 128; ++n)
      ASSERT_FALSE(g.IsOn(n)) << ignored;
  }
}

TEST(DFlagSet, StoredFormPlacesFlag33InTheSecondWord)
{
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "dflag";
  fs::create_directories(folder);
  fs::path path = folder / "flags.bin";
  DFlag f;
  f.SetON(33);
  f.SetON(128);
  {
    // The inner scope ends the file object before the bytes are read back through another stream.
    TKuvFile file;
    file.Specify(path);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kReadWritePermission), 0);
    ASSERT_EQ(f.Write(&file), 0);
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The set is stored as four 32-bit words, lowest byte first. Flag n is bit (n - 1) % 32 of word
  // (n - 1) / 32, so flag 33 is the lowest bit of byte 4 and flag 128 the highest bit of byte 15.
  const std::vector<unsigned char> expected = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(bytes, expected);
  std::int32_t total = 0;
  f.DoNeedDiskSpace(total);
  EXPECT_EQ(total, 16);

  TKuvFile file;
  file.Specify(path);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  DFlag read;
  // Flag 1 is on by default, so it is cleared first; finding it on afterwards proves that it came
  // from the file.
  read.SetOFF(1);
  ASSERT_EQ(read.Read(&file), 0);
  EXPECT_TRUE(read.IsOn(1));
  EXPECT_TRUE(read.IsOn(33));
  EXPECT_TRUE(read.IsOn(128));
  EXPECT_FALSE(read.IsOn(34));
  DFlag beyond;
  // The first read used up all 16 bytes, so this one starts at the end of the file and must keep
  // the default flags.
  EXPECT_EQ(beyond.Read(&file), platform::kFileEndOfFile);
  EXPECT_TRUE(beyond.IsOn(1));
}

TEST(DFlagSet, ShortStoredFormLeavesTheSetAsItWas)
{
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "dflag";
  fs::create_directories(folder);
  fs::path path = folder / "short.bin";
  {
    // Two whole words with every flag on, then half a word.
    std::ofstream out(path, std::ios::binary);
    // Ten bytes out of the 16 needed. Had the whole words been copied before the failure was
    // noticed, flags 2 and 33 would be on below.
    const unsigned char bytes[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  TKuvFile file;
  file.Specify(path);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  DFlag read;
  EXPECT_EQ(read.Read(&file), platform::kFileEndOfFile);
  EXPECT_TRUE(read.IsOn(1));
  EXPECT_FALSE(read.IsOn(2));
  EXPECT_FALSE(read.IsOn(33));
}

// Two sets of 128 make numbers 1 to 256, with 129 the first of the second half. A new double set
// has only flag 1 on, not the first flag of each half. Clearing 200 must leave 128 alone yet still
// make the all-flags answer false.
TEST(DFlagDoubleSet, BothHalvesMakeTheAllFlagsAnswer)
{
  DFlagDouble f;
  EXPECT_TRUE(f.IsOn(1));
  EXPECT_FALSE(f.IsOn(129));
  f.SetON(DFlag::kAllFlags);
  EXPECT_TRUE(f.IsOn(DFlag::kAllFlags));
  EXPECT_TRUE(f.IsOn(256));
  f.SetOFF(200);
  EXPECT_FALSE(f.IsOn(200));
  EXPECT_TRUE(f.IsOn(128));
  EXPECT_FALSE(f.IsOn(DFlag::kAllFlags));
  f.SetON(257);
  EXPECT_FALSE(f.IsOn(257));
  f.SetON(200);
  EXPECT_TRUE(f.IsOn(DFlag::kAllFlags));
  f.SetOFF(DFlag::kAllFlags);
  EXPECT_FALSE(f.IsOn(1));
  EXPECT_FALSE(f.IsOn(129));
}
