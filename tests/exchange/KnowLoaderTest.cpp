// The loader base: record reservation, identifiers, the walk, point delivery and the transform.
#include "exchange/import/KnowLoader.h"
#include "exchange/import/Old3DMacLoader.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace legacy_test;

namespace {

// A reader that makes the records it is told to, to drive the base directly.
class ScriptedLoader : public KnowLoader {
public:
  using KnowLoader::AlloueEntitee;
  using KnowLoader::CurEnt;
  using KnowLoader::EntBufAlloc;
  using KnowLoader::ValideCurEnt;

  // A record of the type whose points are (base + i, 0, 0).
  void Add(ObjTyp type, std::uint32_t n, double base)
  {
    XPoint3* points = nullptr;
    // A failed ASSERT here leaves only Add, so the calling test goes on without the record.
    ASSERT_EQ(AlloueEntitee(&points, type, n), 0);
    ASSERT_NE(points, nullptr);
    for (std::uint32_t i = 0; i < n; ++i)
      points[i] = XPoint3(base + i, 0, 0);
    // Only this call turns the reservation into a record: without it the walk does not show it and
    // the next reservation takes its place.
    ValideCurEnt(n);
  }
};

// Gives each test its own loader on a file of four zero bytes; the records come from Add and not
// from that file. The loader is declared after the file, so it is destroyed first, while the file
// it was given still exists.
class KnowLoaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    path = WriteFile(OutputFolder("base") / "empty", Bytes{0, 0, 0, 0});
    file = OpenFile(path);
    ASSERT_EQ(loader.IKnowLoader(file.get()), 0);
  }

  std::filesystem::path path;
  std::unique_ptr<TKuvFile> file;
  ScriptedLoader loader;
};

// Identifiers count up from 10 in the order of the Add calls, and firstPt is the sum of the counts
// before it: 0, then 2, then 2 + 5 = 7.
TEST_F(KnowLoaderTest, RecordsGetIdentifiersFrom10AndConsecutivePoints)
{
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  loader.Add(kCanLine, 2, 0);
  loader.Add(kCanContour, 5, 100);
  loader.Add(kCanText, 1, 200);
  auto records = Walk(loader);
  ASSERT_EQ(records.size(), 3u);
  const std::uint32_t ids[] = {10, 11, 12};
  const std::uint32_t first[] = {0, 2, 7};
  const std::uint32_t counts[] = {2, 5, 1};
  const ObjTyp types[] = {kCanLine, kCanContour, kCanText};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]->type, types[i]);
    EXPECT_EQ(records[i]->id, ids[i]);
    EXPECT_EQ(records[i]->firstPt, first[i]);
    EXPECT_EQ(records[i]->nbPt, counts[i]);
  }
  std::uint32_t max = 0;
  EXPECT_EQ(loader.GetMaxPtCanonic(&max), 0);
  EXPECT_EQ(max, 5u);
}

TEST_F(KnowLoaderTest, WalkEndsAndCanStartAgain)
{
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  loader.Add(kCanLine, 2, 0);
  loader.Add(kCanArc, 3, 0);
  EXPECT_EQ(Walk(loader).size(), 2u);
  // Past the end GetNext keeps answering null until GetFirst, which Walk calls, starts again.
  EXPECT_EQ(loader.GetNext(), nullptr);
  EXPECT_EQ(loader.GetNext(), nullptr);
  // The cursor is apart from the end of the records: a second walk sees them all again.
  EXPECT_EQ(Walk(loader).size(), 2u);
  std::uint32_t from = 0;
  std::uint32_t id = 11;
  TCanonique* found = loader.Goto(from, id);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->type, kCanArc);
  for (std::uint32_t missing : {0u, 9u, 12u}) {
    id = missing;
    EXPECT_EQ(loader.Goto(from, id), nullptr) << missing;
  }
}

// LoadAnnexeResource is the exception: it answers 0, so a reader that does not override it passes
// that step.
TEST_F(KnowLoaderTest, BaseOperationsAreNotProvided)
{
  EXPECT_EQ(loader.ReadInfo(), kLoaderNotProvided);
  EXPECT_EQ(loader.QuickCheck(), kLoaderNotProvided);
  EXPECT_EQ(loader.LoadCanonic(nullptr), kLoaderNotProvided);
  EXPECT_EQ(loader.LoadAnnexeResource(nullptr), 0);
  Elem3D58 element;
  EXPECT_EQ(element.Read(nullptr), kLoaderNotProvided);
}

TEST_F(KnowLoaderTest, NoRecordsGiveNoWalkAndNoPointCount)
{
  std::uint32_t from = 0;
  EXPECT_EQ(loader.GetFirst(from), nullptr);
  // Starts at 7 so that the 0 below shows the call writes its result even when it answers a
  // failing code.
  std::uint32_t max = 7;
  EXPECT_EQ(loader.GetMaxPtCanonic(&max), kLoaderNotProvided);
  EXPECT_EQ(max, 0u);
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  EXPECT_EQ(loader.GetFirst(from), nullptr);
  EXPECT_EQ(loader.GetMaxPtCanonic(&max), kLoaderNotProvided);
}

// The reservation answers 0 here but gives a null pointer, so a caller must test the pointer and
// not only the code.
TEST_F(KnowLoaderTest, ZeroPointBufferOrIntegerKindReservesNothing)
{
  struct Case {
    std::uint32_t points;
    DataKind kind;
  };
  for (Case c : {Case{0, kDataKindDouble}, Case{4, kDataKindInt}}) {
    ScriptedLoader other;
    ASSERT_EQ(other.IKnowLoader(file.get()), 0);
    ASSERT_EQ(other.EntBufAlloc(64, 64, c.kind, c.points, 4), 0);
    // Any address that is not null will do: it is never read, and finding null afterwards proves
    // that AlloueEntitee wrote it.
    XPoint3* points = reinterpret_cast<XPoint3*>(&other);
    EXPECT_EQ(other.AlloueEntitee(&points, kCanLine, 2), 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(other.CurEnt<TCanLine>(), nullptr);
    other.ValideCurEnt(2);
    std::uint32_t from = 0;
    EXPECT_EQ(other.GetFirst(from), nullptr);
  }
}

// The 50-point contour is never completed, so its identifier and points go to the next record: the
// second line gets 11 and starts at point 2, and the total is 2 + 2 = 4.
TEST_F(KnowLoaderTest, ReservationNeverCompletedIsDroppedByTheNext)
{
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  loader.Add(kCanLine, 2, 0);
  XPoint3* points = nullptr;
  ASSERT_EQ(loader.AlloueEntitee(&points, kCanContour, 50), 0);
  loader.Add(kCanLine, 2, 10);
  auto records = Walk(loader);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->id, 11u);
  EXPECT_EQ(records[1]->firstPt, 2u);
  EXPECT_EQ(loader.GetNbPtTotal(), 4u);
  EXPECT_EQ(Points(loader, records[1])[0].x, 10);
}

TEST_F(KnowLoaderTest, RecordsStayAlignedAndIntactWhileTheBuffersGrow)
{
  ASSERT_EQ(loader.EntBufAlloc(16, 16, kDataKindDouble, 1, 1), 0);
  const ObjTyp cycle[] = {kCanLine, kCanText, kCanArc, kCanBloc, kCanAccessory, kCanContour, kCanDimension};
  for (int i = 0; i < 5000; ++i) {
    ObjTyp type = cycle[i % 7];
    // The contour is given 3 points; the other types take their count from gNbPt, which must be at
    // least 1 for the read of point 0 below.
    loader.Add(type, type == kCanContour ? 3 : gNbPt[type], i);
  }
  auto records = Walk(loader);
  ASSERT_EQ(records.size(), 5000u);
  // 97 leaves 6 when divided by 7, so the samples step through all seven types: places 0, 6, 5 and
  // so on in the cycle.
  for (int i = 0; i < 5000; i += 97) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i]) % alignof(double), 0u);
    EXPECT_EQ(records[i]->type, cycle[i % 7]);
    EXPECT_EQ(records[i]->id, std::uint32_t(10 + i));
    EXPECT_EQ(Points(loader, records[i])[0].x, i);
  }
}

TEST_F(KnowLoaderTest, PointsAreDeliveredOnlyFromInsideTheRecord)
{
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  loader.Add(kCanLine, 2, 0);
  loader.Add(kCanArc, 3, 10);
  loader.Add(kCanLine, 2, 20);
  // The middle record, so that a read past either end would find a neighbour's point: x is 1 just
  // before it and 20 just after.
  TCanonique* arc = Walk(loader)[1];
  struct Case {
    std::uint32_t first;
    std::uint32_t n;
    std::int16_t code;
    double x;  // first point delivered
  };
  // The arc holds points 0 to 2, so 3 + 1 and 2 + 2 go past its end. A count of 0 succeeds and
  // delivers nothing. 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a check on the plain sum would let
  // it through. An x of -1 means the output was left untouched.
  const Case cases[] = {
      {0, 3, 0, 10}, {1, 2, 0, 11}, {2, 1, 0, 12}, {0, 0, 0, -1}, {3, 1, kLoaderNoRoom, -1},
      {2, 2, kLoaderNoRoom, -1}, {0, 4, kLoaderNoRoom, -1}, {0xFFFFFFFFu, 2, kLoaderNoRoom, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "+" << c.n);
    XPoint3 out[4] = {XPoint3(-1, -1, -1), XPoint3(-1, -1, -1), XPoint3(-1, -1, -1), XPoint3(-1, -1, -1)};
    EXPECT_EQ(loader.GetPt(arc, c.first, out, c.n), c.code);
    EXPECT_EQ(out[0].x, c.x);
  }
}

TEST_F(KnowLoaderTest, TransformIsAppliedOnceToEveryStoredPoint)
{
  ASSERT_EQ(loader.EntBufAlloc(64, 64, kDataKindDouble, 4, 4), 0);
  loader.Add(kCanLine, 2, 1);
  TMatrice4 identity;
  EXPECT_EQ(loader.SetTransform(&identity), 0);
  TCanonique* line = Walk(loader)[0];
  EXPECT_EQ(Points(loader, line)[1].x, 2);
  TMatrice4 shift;
  shift.InitTranslate(100, 5, 0);
  EXPECT_EQ(loader.SetTransform(&shift), 0);
  auto moved = Points(loader, line);
  EXPECT_EQ(moved[0].x, 101);
  EXPECT_EQ(moved[1].x, 102);
  EXPECT_EQ(moved[1].y, 5);
  // A second read still gives 102 and not 202: delivery does not apply the shift again.
  EXPECT_EQ(Points(loader, line)[1].x, 102);
}

TEST_F(KnowLoaderTest, ScaleIsTheRatioInModelUnitsAnd1000ForZero)
{
  // The scale is the ratio times 1000. Zero comes after 0.635 and still gives 1000, so it counts
  // as a ratio of 1 and does not keep the last one set.
  const std::pair<double, double> cases[] = {{1.0, 1000}, {0.635, 635}, {0.0, 1000}, {2.5, 2500}};
  for (auto [ratio, scale] : cases) {
    loader.SetImportRatio(ratio);
    EXPECT_DOUBLE_EQ(loader.GetScale(), scale) << ratio;
  }
}

}  // namespace
