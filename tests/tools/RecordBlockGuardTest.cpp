// The database's guards on its record block, driven through the tools: a record built beyond its
// reservation and an element address kept across a reservation that moved the block are caught
// under the address sanitizer, and the wall commands trip neither.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/drafting/Segment3.h"

#include <cstring>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KUV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUV_ASAN 1
#endif
#endif

namespace kuvtest {
namespace {

#ifdef KUV_ASAN
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class RecordBlockGuardTest : public ToolHarness {
protected:
  void SetUp() override
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ToolHarness::SetUp();
  }
  void TearDown() override
  {
    BaseDD::SetMoveOnReserve(false);
    ToolHarness::TearDown();
  }
  std::uint32_t AddSegment()
  {
    XPoint3 a(0, 0, 0);
    XPoint3 b(100, 0, 0);
    auto* s = new (Base().GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &Base(), nullptr);
    EXPECT_NE(Base().AjouterElement(s, 0, 0), -1);
    Base().Unlock();
    return Base().GetNbElem();
  }
};

TEST_F(RecordBlockGuardTest, WritingPastTheReservationIsCaught)
{
  if (!kSanitized)
    GTEST_SKIP() << "only the address sanitizer poisons the block";
  AddSegment();
  EXPECT_DEATH(
      {
        auto* room = static_cast<unsigned char*>(Base().GetNouveau(sizeof(Segment3)));
        std::memset(room, 1, sizeof(Segment3) + 64);
      },
      "use-after-poison");
  // The reserved bytes themselves are writable, and adding the record lifts the poison.
  auto* room = static_cast<unsigned char*>(Base().GetNouveau(sizeof(Segment3)));
  ASSERT_NE(room, nullptr);
  std::memset(room, 0, sizeof(Segment3));
  Base().Unlock();
  AddSegment();
  EXPECT_EQ(Base().GetNbElem(), 2u);
}

TEST_F(RecordBlockGuardTest, AnAddressKeptAcrossAMovingReservationIsCaught)
{
  if (!kSanitized)
    GTEST_SKIP() << "only the address sanitizer catches the freed block";
  BaseDD::SetMoveOnReserve(true);
  const std::uint32_t id = AddSegment();
  ElemBase* kept = Base().GetElem(id);
  Base().Unlock();
  const std::uint32_t generation = Base().GetGeneration();
  AddSegment();
  EXPECT_NE(Base().GetGeneration(), generation) << "the reservation moved the block";
  EXPECT_DEATH({ kept->SetTaille(0); }, "heap-use-after-free");
  // Fetched again by its id, the element is where the block is now.
  EXPECT_EQ(Base().GetElem(id)->GetID(), id);
  Base().Unlock();
}

TEST_F(RecordBlockGuardTest, WallCommandsKeepToTheirReservations)
{
  BaseDD::SetMoveOnReserve(true);
  BlocParam* settings = doc->GetPreferences()->fBlocParam;
  settings->fAngle.SetAngleDegres(30);
  // Above the working plane, so that the wall between the plane and the clicks has a height.
  const XPoint3 clicks[4] = {{0, 0, 300}, {1000, 0, 300}, {1000, 500, 300}, {0, 500, 300}};
  AddSegment();
  for (bool keep : {false, true}) {
    GardeHistoriques(keep);
    for (std::int16_t command : {1003, 1004, 1005, 1012, 1020, 1024}) {
      SCOPED_TRACE(testing::Message() << command << (keep ? " with history" : ""));
      ASSERT_EQ(Cmd(command), kCmdDone);
      const std::uint32_t before = Base().GetNbElem();
      const std::uint32_t generation = Base().GetGeneration();
      for (int i = 0; i < Tool()->GetNbClicsMax(); ++i) {
        Move(clicks[i].x + 7, clicks[i].y + 3);
        ClickAt(clicks[i]);
      }
      EXPECT_GT(Base().GetNbElem(), before);
      EXPECT_NE(Base().GetGeneration(), generation);
      EXPECT_FALSE(Base().IsLocked());
    }
  }
}

}  // namespace
}  // namespace kuvtest
