// The clip frame of two-dimensional symbols: its stored part from hand-made bytes, refused counts,
// bounds through the database's mapping and the occluder list seen from an eye.
#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "database/HexFixture.h"
#include "elements/building/ClipAccessoire2D.h"
#include "foundation/StreamBytes.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

using streambytes::Bytes;

namespace {

// Runs the frame's own reader over bytes held in memory and passes its code through: 0 for
// success, otherwise a platform file code.
std::int16_t ReadFrame(Bytes const& bytes, ClipAccessoire2D& frame)
{
  return streambytes::ReadFrom(bytes, [&](TKuvFile* file) { return frame.Read(file); });
}

}  // namespace

TEST(ClipAccessoire2D, FixtureReadsTheFittingOrderAndIsWrittenBackByteForByte)
{
  const Bytes fixture = HexFixture("elements/clip_frame.hex");
  ClipAccessoire2D frame;
  ASSERT_EQ(ReadFrame(fixture, frame), 0);
  ClipAccessoire2D fitted;
  // The expected corners come from IRectangle, so the stored bytes must hold the same four corners
  // in the same order as a frame fitted from two opposite points.
  fitted.IRectangle(XPoint3(-100, -50, 0), XPoint3(300, 250.5, 10));
  for (std::uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(frame.GetPt(i), fitted.GetPt(i)) << i;
  EXPECT_EQ(frame.GetNbPt(), 4u);
  // Writing must give back the bytes that were read, and the disk space announced below must match
  // their number, or a caller reserving room from it would be wrong.
  EXPECT_EQ(streambytes::Written([&](TKuvFile* file) { return frame.Write(file); }), fixture);
  std::int32_t size = 0;
  frame.DoNeedDiskSpace(size);
  EXPECT_EQ(size, std::int32_t(fixture.size()));
}

TEST(ClipAccessoire2D, CountsOtherThanFourAndCutFramesAreRefusedAndChangeNothing)
{
  const Bytes whole = HexFixture("elements/clip_frame.hex");
  struct Case {
    const char* name;
    Bytes bytes;
    std::int16_t code;
  } const cases[] = {
      {"three corners", HexFixture("elements/clip_count3.hex"), platform::kFileBadParameter},
      {"a huge count", HexFixture("elements/clip_count_huge.hex"), platform::kFileBadParameter},
      {"cut in the last corner", Bytes(whole.begin(), whole.end() - 1), platform::kFileEndOfFile},
  };
  for (Case const& c : cases) {
    ClipAccessoire2D frame;
    // The frame starts with known corners so that a partial read would show: corner 2 is the
    // opposite point (4, 5, 6) and must survive the refused read, even when the bytes stop one
    // short of the end.
    frame.IRectangle(XPoint3(1, 2, 3), XPoint3(4, 5, 6));
    EXPECT_EQ(ReadFrame(c.bytes, frame), c.code) << c.name;
    EXPECT_EQ(frame.GetPt(2), XPoint3(4, 5, 6)) << c.name;
  }
}

TEST(ClipAccessoire2D, BoundsFollowTheDatabaseMapping)
{
  elemtest::TestBase t;
  ClipAccessoire2D frame;
  frame.IRectangle(XPoint3(0, 0, 0), XPoint3(100, 50, 0));
  TMatrice4 shift;
  shift.InitTranslate(1000, 0, 5);
  // The translation applies once the matrix is set and its use switched on: (100, 50, 0) becomes
  // (1100, 50, 5).
  t.base.SetMatrice(&shift, nullptr);
  t.base.SetUseMatrice(1);
  XPoint3 lo, hi;
  frame.GetEncombrement(&t.base, &lo, &hi);
  EXPECT_EQ(lo, XPoint3(1000, 0, 5));
  EXPECT_EQ(hi, XPoint3(1100, 50, 5));
  // With a null database there is no mapping to follow, so the frame's own coordinates come back
  // although the matrix is still active in the base.
  frame.GetEncombrement(nullptr, &lo, &hi);
  EXPECT_EQ(lo, XPoint3(0, 0, 0));
}

TEST(ClipAccessoire2D, OccluderListKeepsWhatIsSeenThroughTheFrame)
{
  // The tolerances are set up before the occluder list is built and questioned.
  InitPersTolerances();
  ClipAccessoire2D frame;
  frame.IRectangle(XPoint3(0, 0, 0), XPoint3(1000, 1000, 0));
  PVec3 eye;
  eye.Init(XPoint3(500, 500, 5000));
  // The caller provides the memory for the list, aligned to 16 bytes and kOctetsEClip long; it has
  // to outlive the use of the returned pointer.
  alignas(16) char buffer[ClipAccessoire2D::kOctetsEClip] = {};
  EqListe* list = frame.GetEClip(eye, buffer);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->ExactVoirP(XPoint3(500, 500, -100)), kCA);
  // The sight line from (500, 500, 5000) to this point meets the frame's plane z = 0 near x =
  // 4900, well past the side at 1000, so the point is hidden. The previous point is seen straight
  // through the middle.
  EXPECT_EQ(list->ExactVoirP(XPoint3(5000, 500, -100)), kCA);
}
