// Every prefix of every legacy fixture, and every fixture with one byte changed, read as the import
// reads a file: each gives a code or a read, never a crash. The three-dimensional format has no mark of its own, so a cut two-dimensional file may pass
// as a model; it never passes as a drawing.
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

using namespace legacy_test;

namespace {

// The read step's order: the two-dimensional reader first, the three-dimensional one when it fails.
// Answers which reader took the file (2 or 3), or 0 with both refusing.
int ReadLikeTheImport(const std::filesystem::path& path)
{
  auto file = OpenFile(path);
  Old2DMacLoader flat;
  flat.IOld2DMacLoader(file.get());
  if (Load(flat).code == 0) {
    std::uint32_t max = 0;
    flat.GetMaxPtCanonic(&max);
    std::vector<XPoint3> points(max + 1);
    std::uint32_t from = 0;
    for (TCanonique* record = flat.GetFirst(from); record; record = flat.GetNext())
      EXPECT_EQ(flat.GetPt(record, 0, points.data(), record->nbPt), 0);
    Layers layers;
    flat.LoadAnnexeResource(&layers);
    return 2;
  }
  file->SetDataMark(0, platform::kFromStart);
  Old3DMacLoader model;
  model.IOld3DMacLoader(file.get());
  if (Load(model).code == 0) {
    std::vector<XPoint3> points(8);
    for (TCanonique* record : Walk(model))
      EXPECT_EQ(model.GetPt(record, 0, points.data(), record->nbPt), 0);
    Layers layers;
    model.LoadAnnexeResource(&layers);
    return 3;
  }
  return 0;
}

TEST(LegacyPrefixes, NoPrefixIsReadAsWhatTheWholeFileIs)
{
  const std::pair<const char*, int> fixtures[] = {
      {"plan2d", 2}, {"hatch300", 2}, {"longdim", 2}, {"end9", 2}, {"walls3d", 3},
  };
  const std::filesystem::path folder = OutputFolder("prefixes");
  for (auto [name, reader] : fixtures) {
    SCOPED_TRACE(name);
    const Bytes whole = ReadFile(Fixture(name));
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(ReadLikeTheImport(Fixture(name)), reader);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const auto path = WriteFile(folder / name, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
      const int got = ReadLikeTheImport(path);
      EXPECT_TRUE(got == 0 || (reader == 2 && got == 3)) << n << " read by " << got;
    }
  }
}

TEST(LegacyPrefixes, AnyOneByteChangedGivesACodeOrRecordsWithTheirPoints)
{
  const std::filesystem::path folder = OutputFolder("changed");
  for (const char* name : {"plan2d", "walls3d", "hatch300"}) {
    SCOPED_TRACE(name);
    const Bytes whole = ReadFile(Fixture(name));
    for (std::size_t at = 0; at < whole.size(); ++at) {
      for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(whole[at] ^ 0x80)}) {
        Bytes changed = whole;
        changed[at] = value;
        // Whichever reader takes the file, every record it walks delivers its points.
        SCOPED_TRACE(at);
        ReadLikeTheImport(WriteFile(folder / name, changed));
      }
    }
  }
}

}  // namespace
