// The older two-dimensional reader: header and record bounds, each kind's canonical record, the log
// and the layer names, on byte tables written here and on the hand-made fixtures.
#include "exchange/import/Old2DMacLoader.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace legacy_test;

namespace {

// Carries one loading run from file to checked records: the tests build bytes or take a fixture,
// the loader reads the header and then the records, and the walk gathers what it hands out. The
// loader works through a raw pointer to the file, so the file is declared first and, members being
// destroyed in reverse order, outlives the loader. A unique_ptr moves without moving its object,
// so the pointer stays good when this is returned.
struct Loaded {
  std::unique_ptr<TKuvFile> file;
  std::unique_ptr<Old2DMacLoader> loader;
  LoadResult result;
  WalkedRecords records;
};

// The ratio has to be set before Load, since coordinates are scaled by it: at 1.0 a stored unit
// becomes 1000, at 0.5 it becomes 500.
Loaded LoadPath(const std::filesystem::path& path, double ratio = 1.0)
{
  Loaded l;
  l.file = OpenFile(path);
  l.loader = std::make_unique<Old2DMacLoader>();
  l.loader->IOld2DMacLoader(l.file.get());
  l.loader->SetImportRatio(ratio);
  l.result = Load(*l.loader);
  // A refused file is not walked, so records stays empty and a test has to look at the code before
  // it indexes into them.
  if (l.result.code == 0)
    l.records = WalkedRecords(*l.loader);
  return l;
}

// The name becomes the file name in a shared folder, so two calls with one name use the same path;
// the arc cases do this one after another.
Loaded LoadBytes(const std::string& name, const Bytes& bytes, double ratio = 1.0)
{
  return LoadPath(WriteFile(OutputFolder("old2d") / name, bytes), ratio);
}

// The header is two big-endian 32-bit numbers, the format and then the byte length of the records.
// Format 4 is accepted here and 5 is refused.
TEST(Old2DHeader, RefusedHeadersAnswer272OrTheFileCode)
{
  Bytes line = Line(0, 1, 2, 3, 4);
  // Puts the 8 header bytes before one 14-byte line record, so the number n alone decides whether
  // the stated length fits what follows.
  auto header = [&](std::int64_t format, std::int64_t n) {
    Bytes b;
    Be32(b, format);
    Be32(b, n);
    b.insert(b.end(), line.begin(), line.end());
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::int16_t code;
  };
  // The limits sit one byte apart: 14 is exactly the line record and passes, 15 asks for a byte
  // the file lacks. The six-byte file ends halfway through the length, so the read itself fails
  // and the file's own code comes back instead of the loader's.
  const Case cases[] = {
      {"zero-length", header(4, 0), kLoaderBadHeader},
      {"format-5", header(5, 14), kLoaderBadHeader},
      {"negative", header(4, -14), kLoaderBadHeader},
      {"past-the-file", header(4, 15), kLoaderBadHeader},
      {"huge", header(4, 0x7FFFFFF0), kLoaderBadHeader},
      {"short-header", Bytes{0, 0, 0, 4, 0, 0}, platform::kFileEndOfFile},
      {"exact", header(4, 14), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenFile(WriteFile(OutputFolder("old2d") / c.name, c.bytes));
    Old2DMacLoader loader;
    loader.IOld2DMacLoader(file.get());
    EXPECT_EQ(loader.ReadInfo(), c.code);
  }
}

// ReadInfo is left out on purpose, so the first call fails for want of a header. On the second
// call the header is still unread and the fork is closed too; the answer then shows that the open
// fork is tested first.
TEST(Old2DHeader, LoadCanonicNeedsOpenDataAndAHeader)
{
  auto file = OpenFile(WriteFile(OutputFolder("old2d") / "closed", Drawing2D(Line(0, 1, 2, 3, 4))));
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  EXPECT_EQ(loader.LoadCanonic(nullptr), kLoaderNoRoom);
  file->CloseDataFork();
  EXPECT_EQ(loader.LoadCanonic(nullptr), kLoaderDataNotOpen);
}

// Records that do not lie inside the data with their kind's fixed part make no record at all.
TEST(Old2DBounds, MalformedRecordsRefuseTheWholeFile)
{
  struct Case {
    const char* name;
    Bytes records;
  };
  // A record starts with a kind byte, a zero byte and a 16-bit length that counts the whole
  // record, head included. An area has 26 fixed bytes and 4 for each vertex, so length 30 has room
  // for one vertex while its count says 10. The cases that begin with a good line show that a
  // later fault discards the earlier records too, and the ending kind 9 gets the same bounds test.
  const Case cases[] = {
      {"text-shorter-than-its-fields", Record(3, 20, {0, 0, 0, 0, 0, 0, 0, 0})},
      {"dimension-shorter-than-its-fields", Record(4, 10, {0, 0, 0})},
      {"area-shorter-than-its-fields", Record(6, 24, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"area-with-more-vertices-than-room", Record(6, 30, {0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0})},
      {"other-kind-shorter-than-its-head", Record(8, 4, {0})},
      {"zero-length-text", Record(3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"record-past-the-data", Cat({Line(0, 1, 2, 3, 4), Record(8, 40, {0, 0, 0})})},
      {"data-ends-inside-a-record", Cat({Line(0, 1, 2, 3, 4), Bytes{1, 0, 0, 14, 0, 0}})},
      {"data-ends-inside-a-head", Cat({Line(0, 1, 2, 3, 4), Bytes{1, 0}})},
      {"ending-kind-past-the-data", Cat({Line(0, 1, 2, 3, 4), Record(9, 200, {0})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = LoadBytes(c.name, Drawing2D(c.records));
    EXPECT_EQ(l.result.code, kLoaderBadHeader);
    std::uint32_t from = 0;
    // No record and no point may survive a refusal, even where a valid line came before the bad
    // record.
    EXPECT_EQ(l.loader->GetFirst(from), nullptr);
    EXPECT_EQ(l.loader->GetNbPtTotal(), 0u);
  }
}

TEST(Old2DRecords, LineTakesItsEndsInFileOrderWithTheAttributesInForce)
{
  // The first attribute word packs two fields: 1 | (3 << 2) is 13, whose low two bits give line
  // type 1 and the bits above them thickness 3. The three 16-bit colour words keep their high
  // bytes, so FF00, 80FF and 0100 become FF, 80 and 01. This record makes no object; it sets the
  // state that the following line takes on.
  Bytes records = Cat({Record(0, 12, {1 | (3 << 2), 0xFF00, 0x80FF, 0x0100}), Line(6, 10, 20, -30, 40)});
  Loaded l = LoadBytes("line", Drawing2D(records), 0.5);
  ASSERT_EQ(l.result.code, 0);
  ASSERT_EQ(l.records.size(), 1u);
  auto* line = reinterpret_cast<TCanLine*>(l.records[0]);
  EXPECT_EQ(line->type, kCanLine);
  // Layers count from 0 in the file and from 1 in the records, so stored layer 6 is layer 7 here
  // and in the set of used layers.
  EXPECT_EQ(line->layer, 7u);
  EXPECT_EQ(line->lineType, 1u);
  EXPECT_EQ(line->thickness, 3u);
  EXPECT_EQ(line->color, 0x00FF8001u);
  auto points = Points(l.records, line);
  // The file stores the vertical coordinate before the horizontal one. The stored pair 10, 20
  // therefore gives x = 20 * 500 = 10000 and y = 10 * 500 = 5000.
  EXPECT_EQ(points[0].x, 20 * 500.0);
  EXPECT_EQ(points[0].y, 10 * 500.0);
  EXPECT_EQ(points[1].x, 40 * 500.0);
  EXPECT_EQ(points[1].y, -30 * 500.0);
  EXPECT_TRUE(l.loader->GetUsedLayers().IsOn(7));
  EXPECT_FALSE(l.loader->GetUsedLayers().IsOn(1));
}

TEST(Old2DRecords, ArcsAreNormalisedAndFullTurnsBecomeCircles)
{
  struct Case {
    std::int16_t start;
    std::int16_t end;
    ObjTyp type;
    double degrees[3];  // of the three points
  };
  // Angles are stored in tenths of a degree. A start beyond the end is taken back a turn, so 3000
  // to 600 runs from -60 to 60; 7300 loses two turns and becomes 10. Equal angles or a span of
  // 3600 make a circle, whose points are set at 0, 60 and 120 whatever the start, as 450 to 450
  // shows. An arc's three points are its start, middle and end.
  const Case cases[] = {
      {0, 3600, kCanCircle, {0, 60, 120}},
      {450, 450, kCanCircle, {0, 60, 120}},
      {3000, 600, kCanArc, {-60, 0, 60}},
      {-900, 900, kCanArc, {-90, 0, 90}},
      {900, 1800, kCanArc, {90, 135, 180}},
      {7300, 200, kCanArc, {10, 15, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    Loaded l = LoadBytes("arc", Drawing2D(Arc(0, 100, 200, 10, c.start, c.end)));
    ASSERT_EQ(l.result.code, 0);
    ASSERT_EQ(l.records.size(), 1u);
    auto* arc = reinterpret_cast<TCanArc*>(l.records[0]);
    EXPECT_EQ(arc->type, c.type);
    EXPECT_EQ(arc->radius, 10000);
    auto points = Points(l.records, arc);
    for (int i = 0; i < 3; ++i) {
      // The centre was written vertical first, 100 then 200, so 200000 belongs to x and 100000 to
      // y.
      double t = c.degrees[i] * std::numbers::pi / 180;
      EXPECT_NEAR(points[i].x, 200000 + 10000 * std::cos(t), 1e-6) << i;
      EXPECT_NEAR(points[i].y, 100000 + 10000 * std::sin(t), 1e-6) << i;
    }
  }
}

TEST(Old2DRecords, DimensionSymbolAndAreaFieldsAreScaled)
{
  // Lengths and positions are multiplied by 1000, angles are divided by 10, and the symbol's
  // resource number 1234 passes through unchanged. The distinct values make a swapped field show
  // up.
  Bytes records = Cat({
      Record(4, 30, {2, 11, 12, 0, 0, 500, 450, 900, 8, 2, 4, 0, 0}),
      Record(5, 30, {3, 0, 0, 0, 0, 21, 22, 1800, 60, 80, 1234, 0, 0}),
      Record(6, 38, {0, 0, 0, 0, 0, 3, 0, 300, 5, 0, 0, 0, 0, 0, 100, 100, 100}),
      Record(6, 38, {0, 0, 0, 0, 0, 3, 20, 0, 3, 1, 0, 1, 1, 2, 2, 3, 3}),
      Record(6, 26, {0, 0, 0, 0, 0, 0, 20, 0, 3, 1, 0}),
  });
  Loaded l = LoadBytes("fields", Drawing2D(records));
  ASSERT_EQ(l.result.code, 0);
  // Five records were written, but the last area has a vertex count of 0 and makes none.
  ASSERT_EQ(l.records.size(), 4u);
  auto* dimension = reinterpret_cast<TCanDimension*>(l.records[0]);
  EXPECT_EQ(dimension->layer, 3u);
  EXPECT_EQ(dimension->length, 500000);
  EXPECT_NEAR(dimension->direction.GetAngleDegres(), 45, 1e-9);
  EXPECT_NEAR(dimension->second.GetAngleDegres(), 90, 1e-9);
  EXPECT_EQ(dimension->textHeight, 8000);
  EXPECT_EQ(dimension->carried, 2000);
  EXPECT_EQ(dimension->textOffset, 4000);
  EXPECT_EQ(Points(l.records, dimension)[0].x, 12000);
  auto* symbol = reinterpret_cast<TCanAccessory*>(l.records[1]);
  EXPECT_EQ(symbol->layer, 4u);
  EXPECT_NEAR(symbol->rotation.GetAngleDegres(), 180, 1e-9);
  EXPECT_EQ(symbol->width, 60000);
  EXPECT_EQ(symbol->height, 80000);
  EXPECT_EQ(symbol->resource, 1234);
  EXPECT_EQ(symbol->scale, 1000);
  EXPECT_EQ(Points(l.records, symbol)[0].y, 21000);
  auto* hatched = reinterpret_cast<TCanContour*>(l.records[2]);
  EXPECT_EQ(hatched->nbPt, 3u);
  // The spacing word of this area is 0, which is replaced by 10 units, hence 10000. The next area
  // stores 20 and gets 20000.
  EXPECT_EQ(hatched->spacing, 10000);
  EXPECT_NEAR(hatched->angle.GetAngleDegres(), 30, 1e-9);
  EXPECT_EQ(hatched->offset, 5000);
  EXPECT_EQ(hatched->pattern, 0);
  EXPECT_EQ(hatched->one, 1u);
  EXPECT_EQ(hatched->normal.z, 1);
  EXPECT_EQ(Points(l.records, hatched)[2].x, 100000);
  auto* patterned = reinterpret_cast<TCanContour*>(l.records[3]);
  EXPECT_EQ(patterned->spacing, 20000);
  // The word after the offset is 1 in this area, and that changes how its neighbours are read: the
  // stored 3 becomes pattern 2 instead of an offset, the offset stays 0, and the angle is 45
  // although 0 is stored.
  EXPECT_NEAR(patterned->angle.GetAngleDegres(), 45, 1e-9);
  EXPECT_EQ(patterned->offset, 0);
  EXPECT_EQ(patterned->pattern, 2);
  EXPECT_EQ(patterned->hatchKind, 1);
}

TEST(Old2DRecords, TextKeeps255CharactersAndTheNextRecordIsRead)
{
  Loaded l = LoadPath(Fixture("plan2d"));
  ASSERT_EQ(l.result.code, 0);
  // Ten records come out while the log reports 12 objects, because the log also counts objects
  // that give no canonical record.
  ASSERT_EQ(l.records.size(), 10u);
  auto* shortText = reinterpret_cast<TCanText*>(l.records[3]);
  ASSERT_EQ(shortText->type, kCanText);
  EXPECT_STREQ(shortText->text, "Caf\x8e");
  EXPECT_NEAR(shortText->direction.GetAngleDegres(), 90, 1e-9);
  EXPECT_EQ(shortText->height, 12000);
  EXPECT_EQ(shortText->lineSpacing, 15000);
  EXPECT_EQ(shortText->color, 0x00FF8000u);
  auto* longText = reinterpret_cast<TCanText*>(l.records[4]);
  ASSERT_EQ(longText->type, kCanText);
  // The text is cut at 255 characters plus its terminator, so index 254 is the last kept: 254 % 26
  // is 20, the letter u. The checks on the last record show that reading went on at the right
  // place after the cut.
  EXPECT_EQ(std::strlen(longText->text), 255u);
  EXPECT_EQ(longText->text[254], 'a' + 254 % 26);
  EXPECT_NEAR(longText->slant.GetAngleDegres(), 15, 1e-9);
  EXPECT_EQ(l.records.back()->type, kCanLine);
  EXPECT_EQ(Points(l.records, l.records.back())[1].x, 4000);
  EXPECT_EQ(l.result.log, "Read Objects : \t\t12\n");
}

TEST(Old2DRecords, LongRecordsArePassedOverAndTheNextRecordIsRead)
{
  struct Case {
    const char* fixture;
    std::size_t records;
    std::uint32_t lastPoints;
    const char* log;
  };
  // Record count and logged count are listed apart because they can differ: longdim logs 3 objects
  // for 2 records, and end9 logs 2 for 1.
  const Case cases[] = {
      {"hatch300", 2, 2, "Read Objects : \t\t2\n"},
      {"longdim", 2, 2, "Read Objects : \t\t3\n"},
      {"end9", 1, 2, "Read Objects : \t\t2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Loaded l = LoadPath(Fixture(c.fixture));
    ASSERT_EQ(l.result.code, 0);
    ASSERT_EQ(l.records.size(), c.records);
    EXPECT_EQ(l.records.back()->nbPt, c.lastPoints);
    EXPECT_EQ(l.result.log, c.log);
  }
  Loaded hatch = LoadPath(Fixture("hatch300"));
  ASSERT_EQ(hatch.records[0]->nbPt, 300u);
  auto points = Points(hatch.records, hatch.records[0]);
  // The last of 300 vertices has index 299, and 598000 is twice 299 thousand. A vertex list cut
  // short or read out of step would miss these values.
  EXPECT_EQ(points[299].x, 598000);
  EXPECT_EQ(points[299].y, 299000);
  EXPECT_EQ(Points(hatch.records, hatch.records[1])[0].x, 2000);
}

TEST(Old2DRecords, MegabytesOfMixedRecordsKeepTheirValues)
{
  // Megabytes of records of many lengths: records, texts, vertex lists and long records passed over
  // (some of the longest a record can be) each keep their values and the next record is found.
  struct Expected {
    ObjTyp type;
    std::int16_t v;  // the vertical coordinate of the first point
    std::uint32_t points;
    std::size_t text;  // characters kept
  };
  Bytes records;
  std::vector<Expected> expected;
  const auto add = [&](const Bytes& b) { records.insert(records.end(), b.begin(), b.end()); };
  // Each pass adds exactly one record and one expectation, so the index i used here is also the
  // record's index in the checks below. A pass that added none, or two, would put the rest out of
  // step.
  for (int i = 0; records.size() < 4'500'000; ++i) {
    // The modulo keeps v inside the range of a signed 16-bit coordinate however many records are
    // made.
    const auto v = std::int16_t(i % 30000);
    if (i % 40 == 39) {
      Bytes longest = Record(4, 0xFFFE, {LayerWord(4), v, 9, 0, 0, 300, 0, 0, 5, 0, 1});
      // 0xFFFE is the largest even length the 16-bit field can hold. The filler 0xEE is no part of
      // the fields, so a reader that resumed too early would meet it as a record head.
      longest.resize(0xFFFE, 0xEE);
      add(longest);
      expected.push_back({kCanDimension, v, 1, 0});
      continue;
    }
    switch (i % 5) {
      case 0:
        add(Line(1, v, 7, 3, 4));
        expected.push_back({kCanLine, v, 2, 0});
        break;
      case 1: {
        Bytes chars(std::size_t(1 + i % 300), std::uint8_t('a' + i % 26));
        chars.push_back(0);
        // The terminator and this padding keep the text's length even. For i = 1 there are 2
        // characters and a terminator, padded to 4, so the record length is 32 + 4 = 36.
        if (chars.size() % 2)
          chars.push_back(0);
        add(Record(3, std::uint16_t(32 + chars.size()), {LayerWord(2), 0, 0, 0, 0, v, 5, 0, 0, 12, 0, 15, 0, 0}));
        add(chars);
        // Strings run past the kept length too: i = 296 writes 297 characters, of which 255 are
        // expected back.
        expected.push_back({kCanText, v, 1, std::min<std::size_t>(1 + i % 300, 255)});
        break;
      }
      case 2: {
        const int n = 1 + i % 300;
        // The length must agree with the count: i = 2 gives n = 3 vertices and 26 + 12 = 38 bytes.
        add(Record(6, std::uint16_t(26 + 4 * n), {LayerWord(3), 0, 0, 0, 0, n, 10, 0, 0, 0, 0}));
        Bytes vertices;
        for (int k = 0; k < n; ++k) {
          // The first vertex carries v so that the common check of the first point works for areas
          // as well; the later ones carry their own index, which shows a lost or repeated vertex.
          Be16(vertices, k == 0 ? v : k);
          Be16(vertices, i % 1000);
        }
        add(vertices);
        expected.push_back({kCanContour, v, std::uint32_t(n), 0});
        break;
      }
      case 3: {
        // Lengths start just above 1024 and some are odd: i = 3 gives 1028, i = 8 gives 1033. The
        // next record then begins at an odd offset, so the reader cannot count on even positions.
        const std::size_t length = 1025 + std::size_t(i % 50);
        Bytes dimension = Record(4, std::uint16_t(length), {LayerWord(4), v, 9, 0, 0, 300, 0, 0, 5, 0, 1});
        dimension.resize(length, 0xEE);
        add(dimension);
        expected.push_back({kCanDimension, v, 1, 0});
        break;
      }
      default:
        add(Arc(5, v, 11, std::int16_t(1 + i % 500), 0, 900));
        expected.push_back({kCanArc, v, 3, 0});
        break;
    }
  }
  Loaded l = LoadBytes("straddling", Drawing2D(records));
  ASSERT_EQ(l.result.code, 0);
  ASSERT_EQ(l.records.size(), expected.size());
  // No attribute, empty or ending record was added, so here the logged count equals the number of
  // records.
  EXPECT_EQ(l.result.log, "Read Objects : \t\t" + std::to_string(expected.size()) + "\n");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TCanonique* record = l.records[i];
    const Expected& e = expected[i];
    ASSERT_EQ(record->type, e.type);
    ASSERT_EQ(record->nbPt, e.points);
    const std::vector<XPoint3> points = Points(l.records, record);
    // For an arc, v is the centre's coordinate and the points lie on the curve, so the radius is
    // compared instead: i = 4 gives 5 * 1000.
    if (e.type == kCanArc) {
      EXPECT_NEAR(reinterpret_cast<const TCanArc*>(record)->radius, (1 + i % 500) * 1000.0, 1e-9);
      continue;
    }
    ASSERT_EQ(points[0].y, e.v * 1000.0);
    if (e.type == kCanText) {
      const std::string text = reinterpret_cast<const TCanText*>(record)->text;
      ASSERT_EQ(text, std::string(e.text, char('a' + i % 26)));
    }
    if (e.type == kCanContour) {
      for (std::size_t k = 1; k < points.size(); ++k) {
        ASSERT_EQ(points[k].y, double(k) * 1000.0) << k;
        ASSERT_EQ(points[k].x, double(i % 1000) * 1000.0) << k;
      }
    }
  }
}

TEST(Old2DRecords, EmptyAreaIsSkippedAndAttributesAreNotCounted)
{
  Bytes records = Cat({Record(0, 12, {0, 0, 0, 0}), Record(6, 26, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                       Record(7, 36, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  Loaded l = LoadBytes("skipped", Drawing2D(records));
  ASSERT_EQ(l.result.code, 0);
  EXPECT_TRUE(l.records.empty());
  // Three records were written. The attribute record is not counted; the empty area and the kind 7
  // record are counted but make nothing, which leaves 2.
  EXPECT_EQ(l.result.log, "Read Objects : \t\t2\n");
  std::uint32_t max = 0;
  EXPECT_EQ(l.loader->GetMaxPtCanonic(&max), kLoaderNotProvided);
}

TEST(Old2DRecords, TextIsTerminatedEvenWhenTheFileLeavesItOpen)
{
  Bytes text(40, 'x');
  // The length 32 + 40 covers the characters and no terminator, and a line follows directly. The
  // loader has to end the string by the record's length, or bytes of the line would be taken into
  // the text.
  Bytes records = Cat({Record(3, std::uint16_t(32 + text.size()), {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0}), text,
                       Line(0, 1, 2, 3, 4)});
  auto file = OpenFile(WriteFile(OutputFolder("old2d") / "modes", Drawing2D(records)));
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  ASSERT_EQ(loader.ReadInfo(), 0);
  ASSERT_EQ(loader.LoadCanonic(nullptr), 0);
  WalkedRecords found(loader);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<TCanText*>(found[0])->text), std::string(40, 'x'));
}

// The reader makes each record as the walk reaches it, in room it uses again: a text after a longer
// one keeps nothing of it, and a walk started again, or a search by identifier, makes the same
// records with the same identifiers and points.
TEST(Old2DWalk, RecordsMadeAgainAreTheSameAndKeepNothingOfTheOnesBefore)
{
  Bytes longText(40, 'x');
  Bytes shortText(3, 'y');
  const auto text = [](const Bytes& characters) {
    return Cat({Record(3, std::uint16_t(32 + characters.size()), {0, 0, 0, 0, 0, 7, 9, 0, 0, 0, 0, 0, 0, 0}),
                characters});
  };
  Loaded l = LoadBytes("again",
                       Drawing2D(Cat({text(longText), Line(2, 1, 2, 3, 4), text(shortText), Arc(1, 5, 6, 7, 0, 900)})));
  ASSERT_EQ(l.result.code, 0);
  ASSERT_EQ(l.records.size(), 4u);
  const auto* second = reinterpret_cast<const TCanText*>(l.records[2]);
  EXPECT_EQ(std::string(second->text), "yyy");
  // Comparing the string alone would stop at the first zero. This looks at the rest of the buffer,
  // where x characters from the longer text would remain if the room were not cleared.
  EXPECT_TRUE(std::all_of(second->text + 3, second->text + TCanText::kTextSize, [](char c) { return c == 0; }));

  const WalkedRecords again(*l.loader);
  ASSERT_EQ(again.size(), l.records.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(i);
    // The raw comparison covers the identifier and the padding bytes as well as the fields, over
    // the size listed for the record's type, so a byte left unset could make it fail.
    EXPECT_EQ(std::memcmp(again[i], l.records[i], gCanSize[l.records[i]->type]), 0);
    const auto before = Points(l.records, l.records[i]);
    const auto after = Points(again, again[i]);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k)
      EXPECT_TRUE(after[k].x == before[k].x && after[k].y == before[k].y && after[k].z == before[k].z) << k;
  }

  std::uint32_t from = 0;
  std::uint32_t id = l.records[3]->id;
  // Finding the arc by its identifier also makes it the current record, which the two GetPt calls
  // below depend on.
  TCanonique* arc = l.loader->Goto(from, id);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->type, l.records[3]->type);
  EXPECT_EQ(arc->firstPt, l.records[3]->firstPt);
  XPoint3 end;
  EXPECT_EQ(l.loader->GetPt(arc, 2, &end, 1), 0);
  EXPECT_EQ(end.x, Points(l.records, l.records[3])[2].x);
  // Only the record the walk stands on has its points at hand.
  XPoint3 elsewhere;
  EXPECT_EQ(l.loader->GetPt(l.records[1], 0, &elsewhere, 1), kLoaderOutsideWindow);
}

// A transform given after loading holds for every walk, not only the first: the points are made
// again from the file each time the walk reaches them.
TEST(Old2DWalk, TransformHoldsOnEveryWalk)
{
  // Loading has already walked the records once before the transform is set, so the untransformed
  // points were made first and must not be kept.
  Loaded l = LoadBytes("moved", Drawing2D(Line(0, 10, 20, 30, 40)));
  ASSERT_EQ(l.result.code, 0);
  TMatrice4 shift;
  shift.InitTranslate(100, 5, 0);
  ASSERT_EQ(l.loader->SetTransform(&shift), 0);
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    const WalkedRecords records(*l.loader);
    ASSERT_EQ(records.size(), 1u);
    const auto points = Points(records, records[0]);
    // The shift is added after scaling: 20 * 1000 + 100 is 20100, whereas shifting first would
    // give 120000. The same value on the second walk shows that the shift does not pile up.
    EXPECT_EQ(points[0].x, 20 * 1000.0 + 100);
    EXPECT_EQ(points[1].y, 30 * 1000.0 + 5);
  }
}

TEST(Old2DQuickCheck, NeedsAHeaderReadAndAFirstAttributeRecordAndKeepsThePosition)
{
  struct Case {
    const char* name;
    Bytes bytes;
    std::int16_t code;
  };
  const Case cases[] = {
      {"attribute-first", Drawing2D(Cat({Record(0, 12, {0, 0, 0, 0}), Line(0, 1, 2, 3, 4)})), 0},
      {"line-first", Drawing2D(Line(0, 1, 2, 3, 4)), kLoaderNoRoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenFile(WriteFile(OutputFolder("old2d") / c.name, c.bytes));
    Old2DMacLoader loader;
    loader.IOld2DMacLoader(file.get());
    // Before ReadInfo the check is refused even for the file that passes later, so this answer
    // comes from the missing header and not from the records.
    EXPECT_EQ(loader.QuickCheck(), kLoaderNoRoom);
    ASSERT_EQ(loader.ReadInfo(), 0);
    // Position 5 lies inside the header, where no record starts, so finding it again afterwards
    // means the check put the mark back.
    file->SetDataMark(5, platform::kFromStart);
    EXPECT_EQ(loader.QuickCheck(), c.code);
    EXPECT_EQ(loader.GetCurFilePosition(), 5);
    file->CloseDataFork();
    // The check gives the same answer with the fork closed and leaves it closed, so a caller's
    // open or closed state is not changed by asking.
    EXPECT_EQ(loader.QuickCheck(), c.code);
    EXPECT_FALSE(file->IsOpen());
  }
}

// Elements are numbered from 1, so the loop runs up to and including the count. GetElement is
// paired with Unlock for each layer, and the name is copied to the local buffer before the unlock.
std::vector<std::string> LayerNames(LCalque& layers)
{
  std::vector<std::string> names;
  for (std::uint32_t n = 1; n <= layers.GetNbElem(); ++n) {
    char name[64] = {};
    layers.GetElement(n)->GetName(name);
    layers.Unlock();
    names.emplace_back(name);
  }
  return names;
}

TEST(Old2DLayers, UsedLayersAreNamedFromTheFileOrByNumber)
{
  struct Case {
    const char* fixture;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Layers 1 to 3: item 1, an empty item 2 replaced by the number, item 3 as stored.
      {"plan2d", {"Walls", "2D_1", "Mobili\x8f"}},
      // No companion: used layer 5 named by number, the others left empty.
      {"hatch300", {"", "", "", "", "2D_4"}},
  };
  // The list starts empty and is filled up to the highest used layer. For hatch300 that is layer
  // 5, whose fallback name uses the file's number counted from 0, hence 2D_4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Loaded l = LoadPath(Fixture(c.fixture));
    ASSERT_EQ(l.result.code, 0);
    Layers layers;
    EXPECT_EQ(l.loader->LoadAnnexeResource(&layers), 0);
    EXPECT_EQ(LayerNames(layers), c.names);
  }
  Loaded l = LoadPath(Fixture("plan2d"));
  // Without a list to fill, LoadLayerNames answers 1 and not 0.
  EXPECT_EQ(l.loader->LoadLayerNames(nullptr), 1);
}

TEST(Old2DLayers, UnreadableCompanionNamesLayersByNumber)
{
  const auto folder = OutputFolder("old2d-companion");
  // Drawing and companion are copied to a folder of their own, because the companion is looked for
  // beside the drawing under the same name with "._" in front, and the fixture must stay intact
  // for the other tests.
  const auto path = WriteFile(folder / "drawing", ReadFile(Fixture("plan2d")));
  Bytes companion = ReadFile(Fixture("._plan2d"));
  companion[0] = 0xFF;
  WriteFile(folder / "._drawing", companion);
  Loaded l = LoadPath(path);
  ASSERT_EQ(l.result.code, 0);
  Layers layers;
  // A companion that cannot be read is no error: the answer is still 0, and the layers that plan2d
  // names Walls and Mobili fall back to their numbers.
  EXPECT_EQ(l.loader->LoadAnnexeResource(&layers), 0);
  EXPECT_EQ(LayerNames(layers), (std::vector<std::string>{"2D_0", "2D_1", "2D_2"}));
}

TEST(Old2DLayers, ExistingLayersAreRenamedAndUnusedOnesEmptied)
{
  // Stored layers 0 and 2 are used, which are layers 1 and 3. Of the two existing layers the first
  // is renamed, the second is unused and loses its name, and a third is added.
  Loaded l = LoadBytes("layers", Drawing2D(Cat({Line(0, 1, 2, 3, 4), Line(2, 1, 2, 3, 4)})));
  ASSERT_EQ(l.result.code, 0);
  Layers layers;
  layers.AddECalque("Old one");
  layers.AddECalque("Old two");
  l.loader->LoadAnnexeResource(&layers);
  EXPECT_EQ(LayerNames(layers), (std::vector<std::string>{"2D_0", "", "2D_2"}));
}

}  // namespace
