// Hatch styles: the "HAC1" chunk read field by field and written back, the first layout, records of
// more than ten segments, the default styles, searches and additions, use counts and the new-style
// command.
#include "ContourStand.h"
#include "database/HexFixture.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>

using contourtest::Base;
using streambytes::Bytes;

namespace {

// Checks a hatch style list through the bytes it reads and writes and the ids it gives out.
// ReadChunk and Written pass a chunk through an in-memory file, with the tag handled outside
// ReadListe. In the current layout a record takes 159 bytes plus 48 for a segment; ids and
// segments count from 1, and a new list holds three default styles. The new-style command gets its
// dialog through a registration, which the scripted dialog occupies for as long as it lives.
std::string NameOf(StyleHachure& style)
{
  char name[StyleHachure::kTailleNom] = {};
  style.GetName(name);
  return std::string(name, strnlen(name, sizeof name));
}

std::int16_t ReadChunk(Base& b, const Bytes& chunk)
{
  return streambytes::ReadFrom(chunk, [&](TKuvFile* file) {
    std::int32_t tag = 0;
    std::int16_t err = file->Read(&tag);
    return std::int16_t(err | b.Styles()->ReadListe(file));
  });
}

Bytes Written(Base& b)
{
  return streambytes::Written([&](TKuvFile* file) { return b.Styles()->WriteListe(file, 'HAC1'); });
}

std::uint32_t LengthField(const Bytes& chunk)
{
  std::uint32_t length = 0;
  std::memcpy(&length, chunk.data() + 4, 4);
  return length;
}

}  // namespace

TEST(StyleHachure, ChunkFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  Base b;
  const Bytes chunk = HexFixture("elements/hac_chunk.hex");
  ASSERT_EQ(chunk.size(), 12u + 3 * 159 + 2 * 48);
  ASSERT_EQ(ReadChunk(b, chunk), 0);
  ASSERT_EQ(b.Styles()->GetNbElem(), 3u);

  StyleHachure& lines = b.Style(1);
  EXPECT_EQ(NameOf(lines), "H30-150");
  EXPECT_EQ(lines.GetKind(), StyleHachure::kHachure);
  EXPECT_EQ(lines.GetEspacement(), 15000.0);
  EXPECT_EQ(lines.GetAngle(), 0.5);
  EXPECT_EQ(lines.GetDecalage(), 250.0);
  EXPECT_EQ(lines.GetTexture(), 2);
  EXPECT_EQ(lines.GetEpaisseur(), 3);
  EXPECT_EQ(lines.GetCouleurStyle(), 0x00112233u);

  StyleHachure& grid = b.Style(2);
  EXPECT_EQ(grid.GetKind(), StyleHachure::kMotifVecteur);
  EXPECT_EQ(grid.GetBrosse(), 4u);
  EXPECT_STREQ(grid.GetTexte(), "G");
  EXPECT_EQ(grid.GetValeurTexte(), 7u);
  const double values[] = {1000, 2000, 1, 2, 3, 4};
  for (std::uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(grid.GetValeur(i), values[i]) << i;
  ASSERT_EQ(grid.GetNbSegments(), 2u);
  XPoint2 s, e;
  grid.GetSegment(1, s, e);
  EXPECT_EQ(s, XPoint2(0, 0));
  EXPECT_EQ(e, XPoint2(0, 2000));
  grid.GetSegment(2, s, e);
  EXPECT_EQ(e, XPoint2(0, 0));

  EXPECT_TRUE(b.Style(3).EstEffacable());
  // The deleted third style is still counted and written back, yet GetStyle gives null for it.
  EXPECT_EQ(b.Styles()->GetStyle(3), nullptr);
  b.Styles()->Unlock();

  EXPECT_EQ(Written(b), chunk);
}

TEST(StyleHachure, FirstLayoutReadsAsLineHatchingAndIsWrittenWithItsKindByte)
{
  Base b;
  const Bytes chunk = HexFixture("elements/hac_v1.hex");
  ASSERT_EQ(chunk.size(), 12u + 158);
  ASSERT_EQ(ReadChunk(b, chunk), 0);
  StyleHachure& old = b.Style(1);
  EXPECT_EQ(old.GetVersion(), 2);
  EXPECT_EQ(old.GetKind(), StyleHachure::kHachure);
  EXPECT_EQ(NameOf(old), "Old lines");
  EXPECT_EQ(old.GetEspacement(), 5000.0);
  EXPECT_EQ(old.GetDecalage(), 10.0);

  // Written back: version 2, the kind byte inserted, everything else as read.
  Bytes want(chunk.begin(), chunk.begin() + 14);
  // The record grows from 158 to 159 bytes, so the length goes from 162 to 163 and still fits its
  // lowest byte. The 14 bytes copied in front are the 12 of the head and the first two of the
  // record, the second of which is the version.
  want[4] = 159 + 4;
  want[13] = 2;
  want.push_back(1);
  want.insert(want.end(), chunk.begin() + 14, chunk.end());
  EXPECT_EQ(Written(b), want);
}

TEST(StyleHachure, ARecordOfMoreThanTenSegmentsKeepsTenAndPassesOverTheRest)
{
  Base b;
  ASSERT_EQ(ReadChunk(b, HexFixture("elements/hac_eleven.hex")), 0);
  ASSERT_EQ(b.Styles()->GetNbElem(), 2u);
  StyleHachure& eleven = b.Style(1);
  // Ten segments are kept, but the whole record must be passed over: stopping after the tenth
  // would leave 48 bytes in front of "After", and its fields would be read from the wrong place.
  ASSERT_EQ(eleven.GetNbSegments(), 10u);
  XPoint2 s, e;
  eleven.GetSegment(9, s, e);
  EXPECT_EQ(s, XPoint2(9, 0));
  EXPECT_EQ(e, XPoint2(9, 100));
  // The next record starts where the eleventh segment ended.
  EXPECT_EQ(NameOf(b.Style(2)), "After");
  EXPECT_EQ(b.Style(2).GetEspacement(), 12000.0);

  // The initialiser keeps ten as well.
  std::vector<XPoint2> points(24, XPoint2(1, 1));
  StyleHachure style;
  // Two points make a segment, so the 24 points serve the 12 segments asked for; the count is cut
  // to ten.
  style.IPatternVectorielle("Many", 12, points.data());
  EXPECT_EQ(style.GetNbSegments(), 10u);
}

TEST(StyleHachure, NewDatabaseHasThreeDefaultStylesInA489ByteChunk)
{
  Base b;
  ASSERT_EQ(b.Styles()->GetNbElem(), 3u);
  struct Want {
    const char* name;
    std::uint8_t kind;
    double angle, step;
    const char* text;
  };
  const Want want[] = {{"H45-100", 1, std::numbers::pi / 4, 10000, "A"},
                       {"Solid Fill 1", 2, 0.5235987755982988, 10000, "B"},
                       {"H45-200", 1, std::numbers::pi / 4, 20000, "C"}};
  for (std::uint32_t id = 1; id <= 3; ++id) {
    StyleHachure& s = b.Style(id);
    EXPECT_EQ(NameOf(s), want[id - 1].name);
    EXPECT_EQ(s.GetKind(), want[id - 1].kind);
    EXPECT_EQ(s.GetAngle(), want[id - 1].angle);
    EXPECT_EQ(s.GetEspacement(), want[id - 1].step);
    EXPECT_STREQ(s.GetTexte(), want[id - 1].text);
    EXPECT_EQ(s.GetValeur(0), 50000.0);
    EXPECT_EQ(s.GetNbSegments(), 0u);
  }
  const Bytes chunk = Written(b);
  // 12 bytes of head and 3 × 159 of records give 489; the length leaves out the tag and itself,
  // hence 481.
  EXPECT_EQ(chunk.size(), 489u);
  EXPECT_EQ(LengthField(chunk), 481u);
}

TEST(StyleHachure, EmptyChunkKeepsTheDefaultsAndAChunkOfRecordsReplacesThem)
{
  Base b;
  // A tag, a length of 4 that covers the count field alone, and a count of 0. Reading it is no
  // error, and without records to replace them the present styles stay.
  const Bytes empty = streambytes::Hex("31 43 41 48 04 00 00 00 00 00 00 00");
  ASSERT_EQ(ReadChunk(b, empty), 0);
  EXPECT_EQ(b.Styles()->GetNbElem(), 3u);
  EXPECT_EQ(NameOf(b.Style(1)), "H45-100");
  ASSERT_EQ(ReadChunk(b, HexFixture("elements/hac_v1.hex")), 0);
  EXPECT_EQ(b.Styles()->GetNbElem(), 1u);
  // A chunk cut inside its record leaves the list as it was.
  Bytes cut = HexFixture("elements/hac_chunk.hex");
  // 100 bytes end within the first record, which would run at least to 12 + 159 = 171. The list
  // must still hold the single style read before.
  cut.resize(100);
  EXPECT_NE(ReadChunk(b, cut), 0);
  EXPECT_EQ(NameOf(b.Style(1)), "Old lines");
}

TEST(StyleHachure, AdditionsFindStylesByNameOrByValues)
{
  Base b;
  StyleHachure other;
  other.IHachure("H45-200", 1.0, 5.0, 7.0, 3, 4, 0x123456);
  EXPECT_EQ(b.Styles()->AddElem(&other), 3u) << "same name, other values";
  other.SetName("Fresh");
  EXPECT_EQ(b.Styles()->AddElem(&other), 4u);
  EXPECT_EQ(b.Style(4).GetEspacement(), 5.0);
  EXPECT_EQ(b.Styles()->AddElem(nullptr), 0u);

  ValeursHachure v;
  v.kind = 1;
  v.angle = 1.0;
  v.step = 5.0;
  v.offset = 7.0;
  v.texture = 3;
  v.thickness = 4;
  v.colour = 0x123456;
  v.text = "A";
  const XPoint2 seg[2] = {{0, 0}, {10, 10}};
  v.nbSegments = 1;
  v.points = seg;
  // The values are those "Fresh" received from IHachure, so the search ends at style 4. A step of
  // 6.0 then matches no style, and the next call appends.
  EXPECT_EQ(b.Styles()->AddStyleHachure(1, "Another name", v), 4u) << "name and segments not compared";
  v.step = 6.0;
  const std::uint32_t added = b.Styles()->AddStyleHachure(1, "Another name", v);
  EXPECT_EQ(added, 5u);
  EXPECT_EQ(NameOf(b.Style(added)), "Another name");
  EXPECT_EQ(b.Style(added).GetNbSegments(), 1u);
  EXPECT_EQ(b.Styles()->AddStyleHachure(0, "Again", v), 6u) << "no search";
}

TEST(StyleHachure, NamesKeepThirtyOneCharacters)
{
  StyleHachure s;
  s.SetName("A name that runs well past thirty-one characters");
  EXPECT_EQ(NameOf(s), "A name that runs well past thir");
}

// One outline uses style 2, two rooms use style 3, and style 1 stays unused. IsNotUsed must run
// before GetNbUsed, which is given no database and reports the count the first call left.
TEST(StyleHachure, UseCountCountsOutlinesAndRoomsOfTheStyle)
{
  Base b;
  const contourtest::Points square{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
  contourtest::Ajouter<Contour>(b.t.base, {square}, 0, [](Contour& c) { c.SetBrosse(2); });
  contourtest::Ajouter<ContourPiece>(b.t.base, {square}, 0, [](ContourPiece& c) { c.SetBrosse(3); });
  contourtest::Ajouter<ContourPiece>(b.t.base, {square}, 0, [](ContourPiece& c) { c.SetBrosse(3); });
  StyleHachure& outlines = b.Style(2);
  EXPECT_EQ(outlines.IsNotUsed(&b.t.base), 0);
  EXPECT_EQ(outlines.GetNbUsed(), 1);
  // A style that only rooms use is still in use, so it cannot be erased under them.
  StyleHachure& rooms = b.Style(3);
  EXPECT_EQ(rooms.IsNotUsed(&b.t.base), 0);
  EXPECT_EQ(rooms.GetNbUsed(), 2);
  EXPECT_EQ(b.Style(1).IsNotUsed(&b.t.base), 1);
}

namespace {

// The style dialog, scripted: it names the style and confirms.
class DialogueHachure : public StyleHachureDialog {
public:
  // Registering hands back the dialog set before, and the destructor puts that one back, so the
  // registration does not keep a pointer to this object after the test.
  DialogueHachure() : previous_(StyleHachureDialogRegistration::Set(this)) {}
  ~DialogueHachure() override { StyleHachureDialogRegistration::Set(previous_); }
  bool Edit(TKuvDoc*, StyleHachure& style) override
  {
    // The name is set even when the answer is no, so the command itself must drop a refused style.
    style.SetName(name.c_str());
    return confirm;
  }
  std::string name = "Mine";
  bool confirm = true;

private:
  StyleHachureDialog* previous_;
};

}  // namespace

TEST(StyleHachure, NewStyleCommandReusesTheFirstDeletedSlot)
{
  Base b;
  EXPECT_EQ(b.Styles()->DialAdd(nullptr), 0u) << "no dialog: nothing confirmed";
  DialogueHachure dialog;
  dialog.confirm = false;
  EXPECT_EQ(b.Styles()->DialAdd(nullptr), 0u);
  dialog.confirm = true;
  // Id 4 shows that the refused attempt left nothing in the list. Once style 2 is deleted, the
  // next new style takes its slot: the id is 2 again, the deletion mark is gone and the count
  // stays at 4.
  EXPECT_EQ(b.Styles()->DialAdd(nullptr), 4u);
  b.Style(2).Effacer();
  dialog.name = "Second";
  EXPECT_EQ(b.Styles()->DialAdd(nullptr), 2u);
  EXPECT_EQ(NameOf(b.Style(2)), "Second");
  EXPECT_FALSE(b.Style(2).EstEffacable());
  EXPECT_EQ(b.Style(2).GetID(), 2u);
  EXPECT_EQ(b.Styles()->GetNbElem(), 4u);
}
