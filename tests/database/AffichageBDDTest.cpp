// Display states of element kinds: the switch by the type code's low byte and the page's counts.
#include "database/AffichageBDD.h"

#include "ElementDoubles.h"

#include <gtest/gtest.h>

namespace {

using namespace elemtest;

// An element of any type code.
class TypedElem : public Element3D {
public:
  // The record's size is set to that of this class, so that the added type field counts as part of
  // the record.
  TypedElem() { taille = tailleMax = sizeof(TypedElem); }
  std::uint32_t GetType() const override { return type; }
  std::uint32_t type = 0;
};

// Every test starts with a base of its own. The helpers deal in ids and flag values rather than
// element pointers, so a test holds no pointer while UpdateFlagAffichageBDD works on the base.
class AffichageBDDTest : public ::testing::Test {
protected:
  std::uint32_t AddTyped(std::uint32_t type)
  {
    return Add<TypedElem>(t.base, [type](TypedElem& e) { e.type = type; });
  }
  std::uint32_t Flags(std::uint32_t id)
  {
    // The flags are copied to a local before Unlock, after which the element pointer is no longer
    // used.
    std::uint32_t flags = t.base.GetElem(id)->GetFlag();
    t.base.Unlock();
    return flags;
  }
  TestBase t;
};

TEST_F(AffichageBDDTest, StatesOutsideOneToThreeChangeNothing)
{
  std::uint32_t wall = AddTyped(1);
  const std::uint32_t before = Flags(wall);
  // These values lie just outside 1 to 3 on both sides, plus a negative one; the answer 1 means
  // that nothing was changed.
  for (std::int32_t state : {0, 4, -1})
    EXPECT_EQ(UpdateFlagAffichageBDD(&t.base, 1, state), 1) << state;
  EXPECT_EQ(Flags(wall), before);
}

TEST_F(AffichageBDDTest, LowByteReachesRoomsAndBothDimensionKinds)
{
  // Outline and room end in 0x0B, which is 11, and the two dimensions in 0x0C, which is 12; their
  // higher bytes differ and must not matter.
  const std::uint32_t outline = AddTyped(0x2000000B);
  const std::uint32_t room = AddTyped(0x1000010B);
  const std::uint32_t linear = AddTyped(0x10C);
  const std::uint32_t angular = AddTyped(0x1000020C);
  const std::uint32_t wall = AddTyped(1);
  const std::uint32_t wallBefore = Flags(wall);
  // State 3 hides a kind by clearing kShownByType, while state 2 below keeps it shown and adds
  // kSimplified. A full type code and a bare low byte such as 12 are both accepted.
  EXPECT_EQ(UpdateFlagAffichageBDD(&t.base, 0x2000000B, 3), 0);
  EXPECT_EQ(UpdateFlagAffichageBDD(&t.base, 12, 2), 0);
  for (std::uint32_t id : {outline, room}) {
    EXPECT_EQ(Flags(id) & elemflag::kShownByType, 0u) << id;
    EXPECT_NE(Flags(id) & elemflag::kListStale, 0u) << "its OpenGL list is rebuilt";
  }
  for (std::uint32_t id : {linear, angular})
    EXPECT_EQ(Flags(id) & (elemflag::kShownByType | elemflag::kSimplified),
              elemflag::kShownByType | elemflag::kSimplified) << id;
  EXPECT_EQ(Flags(wall), wallBefore) << "other kinds untouched";
  EXPECT_EQ(UpdateFlagAffichageBDD(&t.base, 0x20000011, 1), 1) << "no 2-D symbol matched";
}

TEST_F(AffichageBDDTest, CountsFollowTheRowsAndTheStates)
{
  EXPECT_EQ(CompterAffichageBDD(&t.base), DisplayCounts{}) << "an empty document counts zeros";
  // Nine elements are added, but no row lists 0x99, so the rows must add up to 2 + 1 + 2 + 2 + 1 =
  // 8.
  for (std::uint32_t type : {1u, 1u, 6u, 0x2000000Bu, 0x1000010Bu, 0x10Cu, 0x1000020Cu, 0x20000011u, 0x99u})
    AddTyped(type);
  UpdateFlagAffichageBDD(&t.base, 1, 1);
  UpdateFlagAffichageBDD(&t.base, 11, 2);
  UpdateFlagAffichageBDD(&t.base, 12, 3);
  UpdateFlagAffichageBDD(&t.base, 6, 1);
  UpdateFlagAffichageBDD(&t.base, 0x11, 1);
  // Counts are indexed by row, then by state less one: state 2 for code 11 puts the outline and
  // the room in c[6][1].
  DisplayCounts c = CompterAffichageBDD(&t.base);
  EXPECT_EQ(c[0], (std::array<std::uint32_t, 3>{2, 0, 0}));
  EXPECT_EQ(c[1], (std::array<std::uint32_t, 3>{1, 0, 0}));
  EXPECT_EQ(c[6], (std::array<std::uint32_t, 3>{0, 2, 0})) << "outlines and rooms share row 7";
  EXPECT_EQ(c[7], (std::array<std::uint32_t, 3>{0, 0, 2})) << "both dimension kinds in row 8";
  EXPECT_EQ(c[11], (std::array<std::uint32_t, 3>{1, 0, 0}));
  std::uint32_t total = 0;
  for (const auto& row : c)
    total += row[0] + row[1] + row[2];
  EXPECT_EQ(total, 8u) << "a kind no row lists is not counted";
  // Each row counts the code it switches, but for the dimensions: 12 reaches their two kinds.
  for (std::size_t r = 0; r < kDisplayRowCodes.size(); ++r)
    if (r != 7) {
      EXPECT_EQ(DisplayRowOf(kDisplayRowCodes[r]), int(r)) << r;
    }
}

}  // namespace
