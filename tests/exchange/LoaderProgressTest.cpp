// What the readers report to the import's progress procedure while they load.
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

using namespace legacy_test;

namespace {

struct Report {
  std::int16_t phase;
  std::uint32_t info[4];
  bool counters;
  std::int16_t error;
};

// Global because the progress procedure has no argument for a caller's own data; each case must
// clear it before it loads.
std::vector<Report> gReports;

void Record(std::int16_t phase, std::uint32_t* info, std::uint32_t* counters, std::int16_t error, char*,
            platform::TWindow*)
{
  // The four values are copied, since the array belongs to the reader and may change by the next
  // report.
  gReports.push_back({phase, {info[0], info[1], info[2], info[3]}, counters != nullptr, error});
}

TEST(LoaderProgress, LastReportGivesPositionTotalObjectsAndCode)
{
  struct Case {
    const char* name;
    Bytes bytes;
    bool flat;
    std::uint32_t position;
    std::uint32_t total;
    std::uint32_t objects;
    std::int16_t error;
  };
  Bytes model{0, 0, 0, 1};
  // Four bytes and one 42-byte opening make 46, and the byte at 33 promises another. The load
  // fails at the file's end, with position 46 and the one opening already counted.
  Bytes opening(42, 0);
  opening[33] = 1;  // an opening follows
  model.insert(model.end(), opening.begin(), opening.end());
  const Case cases[] = {
      {"plan2d", ReadFile(Fixture("plan2d")), true, 642, 642, 12, 0},
      {"walls3d", ReadFile(Fixture("walls3d")), false, 256, 256, 6, 0},
      {"cut-chain", model, false, 46, 46, 1, platform::kFileEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gReports.clear();
    auto file = OpenFile(WriteFile(OutputFolder("progress") / c.name, c.bytes));
    Old2DMacLoader flat;
    Old3DMacLoader solid;
    // The cast gives both arms the type KnowLoader; without it they would have no common type.
    KnowLoader& loader = c.flat ? static_cast<KnowLoader&>(flat) : solid;
    if (c.flat)
      flat.IOld2DMacLoader(file.get());
    else
      solid.IOld3DMacLoader(file.get());
    ASSERT_EQ(loader.ReadInfo(), 0);
    EXPECT_EQ(loader.LoadCanonic(Record), c.error);
    // Two or more, so that the first report, with no objects yet, is not also the last.
    ASSERT_GE(gReports.size(), 2u);
    const Report& last = gReports.back();
    EXPECT_EQ(last.phase, 1);
    EXPECT_EQ(last.info[0], c.position);
    EXPECT_EQ(last.info[1], c.total);
    EXPECT_EQ(last.info[3], c.objects);
    EXPECT_FALSE(last.counters);
    EXPECT_EQ(last.error, c.error);
    EXPECT_EQ(gReports.front().info[3], 0u);
  }
}

}  // namespace
