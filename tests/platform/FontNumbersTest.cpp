// Font numbers: unique among a machine's fonts, kept for a name unless a name sharing its number
// comes first, and independent of the order the fonts are listed in.
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::FontNumber;
using platform::FontNumbers;

// Runs FontNumbers over lists of names and compares the answers with FontNumber, the number a
// single name gets by itself. NumbersByName turns the parallel result vector into a map, so
// results can be compared whatever the order of the input, and ExpectUniqueAndInRange checks such
// a map. These two names are the collision the first two tests build on: they share one home
// number, which the first test asserts before relying on it.
const std::string kCarian = "Noto Sans Carian";
const std::string kGeorgian = "Noto Sans Georgian";

// Numbers are matched to names by index. Equal names collapse into one entry that keeps the last
// number, so a test of duplicates has to look at the vector itself.
std::map<std::string, std::int16_t> NumbersByName(const std::vector<std::string>& names)
{
  std::vector<std::int16_t> numbers = FontNumbers(names);
  EXPECT_EQ(numbers.size(), names.size());
  std::map<std::string, std::int16_t> byName;
  for (std::size_t i = 0; i < names.size(); ++i)
    byName[names[i]] = numbers[i];
  return byName;
}

// The upper limit of 32767 needs no check because the type cannot hold more. An empty name,
// numbered 0, would fail the lower one.
void ExpectUniqueAndInRange(const std::map<std::string, std::int16_t>& byName)
{
  std::set<std::int16_t> seen;
  for (const auto& [name, number] : byName) {
    EXPECT_GE(number, 1) << name;
    EXPECT_TRUE(seen.insert(number).second) << name << " shares " << number;
  }
}

TEST(FontNumbers, NamesSharingAHomeNumberGetDifferentNumbers)
{
  ASSERT_EQ(FontNumber(kCarian), FontNumber(kGeorgian)) << "the pair this test is about";
  const std::vector<std::vector<std::string>> sets = {
      {kCarian, kGeorgian},
      {kGeorgian, kCarian},
      {"DejaVu Sans", kGeorgian, "Liberation Serif", kCarian, "Noto Sans"},
  };
  for (const auto& names : sets) {
    std::map<std::string, std::int16_t> byName = NumbersByName(names);
    ExpectUniqueAndInRange(byName);
    EXPECT_EQ(byName[kCarian], FontNumber(kCarian)) << "the first in byte order keeps its number";
    // The modulo makes 32767 wrap to 1 and never gives 0: 5 becomes 6, while 32767 % 32767 + 1 is
    // 1.
    EXPECT_EQ(byName[kGeorgian], FontNumber(kGeorgian) % 32767 + 1) << "the next one moves up by one";
    for (const auto& [name, number] : byName) {
      if (name != kGeorgian) {
        EXPECT_EQ(number, FontNumber(name)) << name << " has no reason to move";
      }
    }
  }
}

TEST(FontNumbers, OrderGivenDoesNotMatterAndEqualNamesShare)
{
  std::vector<std::string> names = {"Times", kGeorgian, "Courier", kCarian, "Helvetica", "Symbol"};
  std::map<std::string, std::int16_t> first = NumbersByName(names);
  // next_permutation stops after the last order, so only a sorted start visits all 720 orders of
  // the six names.
  std::sort(names.begin(), names.end());
  do {
    ASSERT_EQ(NumbersByName(names), first);
  } while (std::next_permutation(names.begin(), names.end()));

  // Repeats sit at indexes 0 and 2 and at 3 and 5, with the colliding pair among them: equal names
  // must share a number while different names must not.
  std::vector<std::int16_t> numbers = FontNumbers({"Times", "", "Times", kGeorgian, kCarian, kGeorgian});
  EXPECT_EQ(numbers[0], numbers[2]);
  EXPECT_EQ(numbers[1], 0) << "an empty name";
  EXPECT_EQ(numbers[3], numbers[5]);
  EXPECT_NE(numbers[3], numbers[4]);
}

// Every number in use once: many collisions, probing past 32767 back to 1, and nothing left over.
TEST(FontNumbers, AFullSetUsesEveryNumberOnce)
{
  std::vector<std::string> names;
  for (int i = 0; i < 32767; ++i)
    names.push_back("Font " + std::to_string(i));
  std::vector<std::int16_t> numbers = FontNumbers(names);
  std::vector<std::int16_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, index i must hold i + 1; one repeated or missing number would shift or break the
  // sequence.
  for (int i = 0; i < 32767; ++i)
    ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);

  // Now 32768 distinct names compete for 32767 numbers. The test fixes that exactly one gets 0,
  // not which one.
  names.push_back("One font too many");
  numbers = FontNumbers(names);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), std::int16_t(0)), 1) << "one name is left without a number";
}

}  // namespace
