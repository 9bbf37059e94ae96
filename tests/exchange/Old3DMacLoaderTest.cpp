// The older three-dimensional reader: header, layer codes, wall blocks with their openings, bounds,
// the layer names, and the four-block model that the two-dimensional reader must refuse.
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

using namespace legacy_test;

namespace {

// One 42-byte record: four corners (x, y, bottom z, top z), the followed flag, a value not read,
// the layer code, the colour and a value not read.
Bytes Element(std::int16_t x, std::int16_t y, std::int16_t zb, std::int16_t zt, bool followed,
              std::int32_t layerCode = 0xFE0, std::int32_t colour = 0)
{
  Bytes b;
  for (int corner = 0; corner < 4; ++corner) {
    // Each corner lies one unit further along x, so a test can tell the corners apart and check
    // their order: x = 100 is written as 100, 101, 102 and 103.
    Be16(b, x + corner);
    Be16(b, y);
    Be16(b, zb);
    Be16(b, zt);
  }
  // The corners take 4 x 4 x 2 = 32 bytes and these five values 10 more, which makes the 42 of a
  // record.
  for (std::int32_t v : {followed ? 1 : 0, 0x5555, layerCode, colour, 0x5555})
    Be16(b, v);
  return b;
}

// The block count is written as given and not compared with the elements, so a test can announce
// more blocks than it supplies. It counts walls and not the openings chained to them: a wall with
// 3000 openings followed by a second wall is announced as 2.
Bytes Model(std::int16_t version, std::int16_t blocks, const std::vector<Bytes>& elements)
{
  Bytes b;
  Be16(b, version);
  Be16(b, blocks);
  for (const Bytes& e : elements)
    b.insert(b.end(), e.begin(), e.end());
  return b;
}

// The loader works on the raw file pointer, so it is declared after the file and therefore
// destroyed before it. Keep the loader alive as long as the records are used: they are plain
// pointers and own nothing.
struct Loaded {
  std::unique_ptr<TKuvFile> file;
  std::unique_ptr<Old3DMacLoader> loader;
  LoadResult result;
  std::vector<TCanonique*> records;
};

Loaded LoadPath(const std::filesystem::path& path)
{
  Loaded l;
  l.file = OpenFile(path);
  l.loader = std::make_unique<Old3DMacLoader>();
  l.loader->IOld3DMacLoader(l.file.get());
  l.result = Load(*l.loader);
  // After a failed load the records stay empty, so a test of a broken file can look at the code
  // and the log but not at records.
  if (l.result.code == 0)
    l.records = Walk(*l.loader);
  return l;
}

Loaded LoadBytes(const std::string& name, const Bytes& bytes)
{
  return LoadPath(WriteFile(OutputFolder("old3d") / name, bytes));
}

TEST(Old3DHeader, VersionAndBlockCountDecideTheCode)
{
  struct Case {
    std::int16_t version;
    std::int16_t blocks;
    std::int16_t readInfo;
    std::int16_t load;
  };
  // A version other than 0 or 1, or a negative count, is refused when the header is read. A count
  // of zero passes the header and fails in the load, with another code.
  const Case cases[] = {
      {2, 5, kLoaderBadHeader, 0}, {0, -1, kLoaderBadHeader, 0}, {-1, 1, kLoaderBadHeader, 0},
      {0, 0, 0, kLoaderNoRoom},    {1, 1, 0, 0},                 {0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << ", " << c.blocks);
    auto file = OpenFile(WriteFile(OutputFolder("old3d") / "header", Model(c.version, c.blocks, {Element(0, 0, 0, 1, false)})));
    Old3DMacLoader loader;
    loader.IOld3DMacLoader(file.get());
    EXPECT_EQ(loader.GetVersion(), -1);
    ASSERT_EQ(loader.ReadInfo(), c.readInfo);
    if (c.readInfo == 0) {
      EXPECT_EQ(loader.LoadCanonic(nullptr), c.load);
    }
  }
}

TEST(Old3DLayers, TheOneClearBitOfTheLayerCodeNamesTheLayer)
{
  // Bits 4 to 11 count: 0xFE0 clears bit 4 and gives layer 1, 0x7F0 clears bit 11 and gives layer
  // 8. The bits outside that range have no effect, so 0x7EF5, with bit 8 clear, is layer 5 like
  // 0xEF0. With no clear bit (0xFF0, -1) or several (0xEE0, 0x000) the answer is layer 9.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {0xFE0, 1}, {0xFD0, 2}, {0xFB0, 3}, {0xF70, 4}, {0xEF0, 5}, {0xDF0, 6}, {0xBF0, 7}, {0x7F0, 8},
      {0xFEF, 1}, {0x7EF5, 5}, {0xFF0, 9}, {0x000, 9}, {0xEE0, 9}, {-1, 9},
  };
  for (auto [code, layer] : cases)
    EXPECT_EQ(Old3DMacLoader::LayerOfCode(static_cast<std::int16_t>(code)), layer) << std::hex << code;
}

TEST(Old3DRecords, CornersGiveBottomThenTopPointsInModelUnits)
{
  // One file unit becomes 1000 model units, so 100 gives 100000. Code 0xEF0 has bit 8 clear, hence
  // layer 5, and colour 0x0207 must come out as index 7, without its upper byte.
  Loaded l = LoadBytes("corners", Model(0, 1, {Element(100, 200, 0, 250, false, 0xEF0, 0x0207)}));
  ASSERT_EQ(l.result.code, 0);
  ASSERT_EQ(l.records.size(), 1u);
  auto* block = reinterpret_cast<TCanBloc*>(l.records[0]);
  EXPECT_EQ(block->type, kCanBloc);
  EXPECT_EQ(block->id, 10u);
  EXPECT_EQ(block->layer, 5u);
  EXPECT_EQ(block->colorIndex, 7);
  EXPECT_EQ(block->nbOuverture, 0);
  auto points = Points(*l.loader, block);
  ASSERT_EQ(points.size(), 8u);
  // Points 0 to 3 are the bottom and 4 to 7 the top, in the same corner order, so point i + 4
  // stands above point i.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(points[i].x, (100 + i) * 1000.0);
    EXPECT_EQ(points[i].y, 200000);
    EXPECT_EQ(points[i].z, 0);
    EXPECT_EQ(points[i + 4].x, (100 + i) * 1000.0);
    EXPECT_EQ(points[i + 4].z, 250000);
  }
  EXPECT_EQ(l.result.log, "Read Objects : \t\t1\n");
}

TEST(Old3DRecords, FourBlockModelIsRefusedByThe2DReaderAndReadAs3D)
{
  auto file = OpenFile(Fixture("walls3d"));
  Old2DMacLoader flat;
  flat.IOld2DMacLoader(file.get());
  LoadResult refused = Load(flat);
  EXPECT_EQ(refused.code, kLoaderBadHeader);
  std::uint32_t from = 0;
  // After the refusal the reader must hold no object that a caller could walk to.
  EXPECT_EQ(flat.GetFirst(from), nullptr);

  Loaded l = LoadPath(Fixture("walls3d"));
  ASSERT_EQ(l.result.code, 0);
  // Four blocks give six records: the first wall is followed directly by its two openings, which
  // have records of their own and show the wall's layer 5.
  const ObjTyp types[] = {kCanBloc, kCanOuverture, kCanOuverture, kCanBloc, kCanBloc, kCanBloc};
  const std::uint32_t layers[] = {5, 5, 5, 2, 9, 8};
  ASSERT_EQ(l.records.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.records[i]->type, types[i]);
    // Walls and openings are different structures, so the type has to be checked before the cast
    // that reads the layer.
    std::uint32_t layer = types[i] == kCanBloc ? reinterpret_cast<TCanBloc*>(l.records[i])->layer
                                               : reinterpret_cast<TCanOuverture*>(l.records[i])->layer;
    EXPECT_EQ(layer, layers[i]);
  }
  EXPECT_EQ(reinterpret_cast<TCanBloc*>(l.records[0])->nbOuverture, 2);
  EXPECT_EQ(reinterpret_cast<TCanBloc*>(l.records[0])->colorIndex, 3);
  EXPECT_EQ(l.result.log, "Read Objects : \t\t6\n");
}

TEST(Old3DRecords, LongChainCountsItsOpeningsWhileTheBufferMoves)
{
  std::vector<Bytes> elements{Element(0, 0, 0, 100, true)};
  // The flag says that an opening follows. It is cleared on the last one, i = 2999, which ends the
  // chain, so the element added after the loop is read as a wall again.
  for (int i = 0; i < 3000; ++i)
    elements.push_back(Element(std::int16_t(i), 0, 0, 50, i + 1 < 3000));
  elements.push_back(Element(7, 7, 0, 10, false, 0xFD0));
  Loaded l = LoadBytes("chain", Model(1, 2, elements));
  ASSERT_EQ(l.result.code, 0);
  ASSERT_EQ(l.records.size(), 3002u);
  // The count belongs to the first record but is known in full only after 3000 more have been
  // added. It has to land in that record even if the buffer has moved meanwhile.
  EXPECT_EQ(reinterpret_cast<TCanBloc*>(l.records[0])->nbOuverture, 3000);
  EXPECT_EQ(reinterpret_cast<TCanOuverture*>(l.records[3000])->layer, 1u);
  EXPECT_EQ(reinterpret_cast<TCanBloc*>(l.records[3001])->layer, 2u);
  EXPECT_EQ(Points(*l.loader, l.records[3000])[0].x, 2999000);
}

TEST(Old3DRecords, ShortFilesAreLoggedAndMakeNothing)
{
  struct Case {
    const char* name;
    Bytes bytes;
    const char* log;
  };
  // Three blocks need 4 + 3 x 42 = 130 bytes and the first file has 88, so the load stops at
  // position 4, before a record is made. A missing opening shows up later: the two records present
  // are read up to 4 + 2 x 42 = 88, where the third would begin.
  const Case cases[] = {
      {"fewer-blocks-than-announced", Model(0, 3, {Element(0, 0, 0, 1, false), Element(0, 0, 0, 1, false)}),
       "Loading error : -39 at position 4\nRead Objects : \t\t0\n"},
      {"huge-count", Model(0, 32767, {Element(0, 0, 0, 1, false)}),
       "Loading error : -39 at position 4\nRead Objects : \t\t0\n"},
      {"chain-cut-short", Model(0, 1, {Element(0, 0, 0, 1, true), Element(0, 0, 0, 1, true)}),
       "Loading error : -39 at position 88\nRead Objects : \t\t2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = LoadBytes(c.name, c.bytes);
    EXPECT_EQ(l.result.code, platform::kFileEndOfFile);
    EXPECT_EQ(l.result.log, c.log);
  }
}

TEST(Old3DRecords, WalkStartsOnlyOnAWallBlock)
{
  Loaded l = LoadBytes("walk", Model(0, 1, {Element(0, 0, 0, 1, false)}));
  ASSERT_EQ(l.records.size(), 1u);
  // The first wall has id 10, so 9 must find nothing and 10 must find the record.
  std::uint32_t from = 0;
  std::uint32_t id = 9;
  EXPECT_EQ(l.loader->Goto(from, id), nullptr);
  id = 10;
  EXPECT_EQ(l.loader->Goto(from, id), l.records[0]);
}

TEST(Old3DQuickCheck, ReadsTheFirstRecordAndKeepsThePosition)
{
  struct Case {
    const char* name;
    Bytes bytes;
    std::int16_t code;
  };
  const Case cases[] = {
      {"one-block", Model(0, 1, {Element(0, 0, 0, 1, false)}), 0},
      {"no-record", Model(0, 1, {}), platform::kFileEndOfFile},
      {"no-block", Model(0, 0, {}), kLoaderNoRoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenFile(WriteFile(OutputFolder("old3d") / c.name, c.bytes));
    Old3DMacLoader loader;
    loader.IOld3DMacLoader(file.get());
    ASSERT_EQ(loader.ReadInfo(), 0);
    EXPECT_EQ(loader.QuickCheck(), c.code);
    // Four bytes is the header's length: the check must go back to the first record whether it
    // succeeds or fails, so that a load can follow.
    EXPECT_EQ(loader.GetCurFilePosition(), 4);
  }
}

TEST(Old3DLayers, LayerNamesComeFromTheFileThenFromTheirNumber)
{
  Loaded l = LoadPath(Fixture("walls3d"));
  ASSERT_EQ(l.result.code, 0);
  Layers layers;
  EXPECT_EQ(l.loader->LoadAnnexeResource(&layers), 0);
  // Layers 2, 5, 8 and 9 are the ones the model uses. Layer 2 has its name in the file; the others
  // are named by a number counted from zero, so layer 5 becomes 3D_4. Unused layers have an empty
  // name.
  const std::vector<std::string> expected{"", "Second floor", "", "", "3D_4", "", "", "3D_7", "3D_8"};
  ASSERT_EQ(layers.GetNbElem(), expected.size());
  for (std::uint32_t n = 1; n <= expected.size(); ++n) {
    char name[64] = {};
    layers.GetElement(n)->GetName(name);
    // The name is copied into the local buffer before the list is unlocked, so the element's
    // pointer is not used afterwards.
    layers.Unlock();
    EXPECT_EQ(std::string(name), expected[n - 1]) << n;
  }
  EXPECT_EQ(l.loader->LoadAnnexeResource(nullptr), 1);
}

}  // namespace
