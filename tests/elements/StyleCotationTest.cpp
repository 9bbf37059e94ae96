// Dimension styles: the "SCO1" chunk read field by field and written back, refused chunks, the
// default styles of a new database, searches and additions by values and by name, automatic names,
// the text direction and use counts.
#include "TexteDoubles.h"
#include "database/ElementDoubles.h"
#include "database/HexFixture.h"
#include "database/KuvDocFile.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/StyleCotation.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using streambytes::Bytes;

namespace {

// Sends whole chunks through in-memory files into a dimension style list and checks the styles,
// ids and bytes that come out. BaseCotee::Read takes the tag off the chunk itself and leaves the
// rest to ReadListe; Written goes the other way, tag included. Ids start at 1, so 0 from an
// addition means that no style was found or added. A BaseCotee starts with nine default styles,
// which is why additions to a fresh one begin at id 10.
std::string NameOf(StyleCotation& style)
{
  char name[StyleCotation::kTailleNom] = {};
  style.GetName(name);
  return std::string(name, strnlen(name, sizeof name));
}

// A database with its style lists, as a new document has them.
struct BaseCotee {
  // Members are built in order of declaration, so the style lists are installed before the
  // database below is constructed, and they outlive it.
  texttest::StyleListsInstalled installed;
  elemtest::TestBase t;
  SCotListe* Styles() { return static_cast<SCotListe*>(t.base.GetListeStyleCot()); }
  StyleCotation& Style(std::uint32_t id)
  {
    auto* s = static_cast<StyleCotation*>(Styles()->GetElement(id));
    Styles()->Unlock();
    return *s;
  }
  std::int16_t Read(const Bytes& chunk)
  {
    return streambytes::ReadFrom(chunk, [&](TKuvFile* file) {
      std::int32_t tag = 0;
      std::int16_t err = file->Read(&tag);
      return std::int16_t(err | Styles()->ReadListe(file));
    });
  }
  Bytes Written() { return streambytes::Written([&](TKuvFile* file) { return Styles()->WriteListe(file, 'SCO1'); }); }
};

TEST(StyleCotation, ChunkFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  BaseCotee b;
  const Bytes chunk = HexFixture("elements/sco_chunk.hex");
  ASSERT_EQ(chunk.size(), 12u + 3 * 48);
  ASSERT_EQ(b.Read(chunk), 0);
  ASSERT_EQ(b.Styles()->GetNbElem(), 3u);

  StyleCotation& first = b.Style(1);
  EXPECT_EQ(NameOf(first), "Standard w/ Ext");
  EXPECT_EQ(first.GetExt1Type(), 0);
  EXPECT_EQ(first.GetExt2Type(), 1);
  EXPECT_EQ(first.GetExtVal(), 15000.0);
  EXPECT_EQ(first.GetStyleTexteIndex(), 6);
  EXPECT_EQ(first.GetFlags(), 0x1);

  StyleCotation& radial = b.Style(2);
  EXPECT_EQ(NameOf(radial), "Radial arrows to the circle 12m");
  EXPECT_EQ(radial.GetExt1Type(), -2);
  EXPECT_EQ(radial.GetExt2Type(), 8);
  EXPECT_EQ(radial.GetExtVal(), 1234.5);
  EXPECT_EQ(radial.GetStyleTexteIndex(), 3);
  EXPECT_EQ(radial.GetFlags(), 0x1700);
  EXPECT_TRUE(radial.Is(StyleCotation::kRadiale | StyleCotation::kDepuisCercle));

  StyleCotation& ticks = b.Style(3);
  EXPECT_EQ(ticks.GetExtVal(), 0.0);
  // 0x9003 has its top bit set: flags held as a signed 16-bit value would come out negative and
  // fail here.
  EXPECT_EQ(ticks.GetFlags(), 0x9003);
  EXPECT_EQ(ticks.GetUniteIndex(), 0);

  EXPECT_EQ(b.Written(), chunk);
}

TEST(StyleCotation, ChunkEndingInsideARecordIsRefusedAndTheStylesStay)
{
  BaseCotee b;
  EXPECT_NE(b.Read(HexFixture("elements/sco_truncated.hex")), 0);
  ASSERT_EQ(b.Styles()->GetNbElem(), 9u);
  EXPECT_EQ(NameOf(b.Style(1)), "Standard");
}

TEST(StyleCotation, NameIsPaddedAgainAfterReading)
{
  BaseCotee b;
  const Bytes chunk = HexFixture("elements/sco_name_tail.hex");
  ASSERT_EQ(b.Read(chunk), 0);
  EXPECT_EQ(NameOf(b.Style(1)), "Tail");
  Bytes expected = chunk;
  // The head takes 12 bytes, "Tail" and its terminator five more, so the four bytes cleared are
  // leftovers behind the name. Reading drops them, and the written chunk may differ from the
  // fixture there and nowhere else.
  std::memset(expected.data() + 12 + 5, 0, 4);
  EXPECT_EQ(b.Written(), expected);
}

TEST(StyleCotation, NewDatabaseHoldsTheNineDefaultStylesInOrder)
{
  struct Row {
    const char* name;
    std::int16_t ext1, ext2;
    std::uint16_t flags;
  };
  const Row rows[] = {
      {"Standard", 0, 1, 0x0},          {"Standard w/ Ext", 0, 1, 0x1},     {"Cumulative", 6, 1, 0x102},
      {"Cumulative w/Ext", 6, 1, 0x103}, {"Internal Radius", 6, 1, 0x1100}, {"External Radius", 0, 2, 0x1700},
      {"Internal Diameter", 0, 1, 0x1000}, {"External Diameter", 0, 2, 0x1200}, {"Angle", 1, 1, 0x1},
  };
  BaseCotee b;
  ASSERT_NE(b.Styles(), nullptr);
  EXPECT_EQ(b.Styles()->GetType(), SCotListe::kType);
  ASSERT_EQ(b.Styles()->GetNbElem(), 9u);
  for (std::uint32_t id = 1; id <= 9; ++id) {
    SCOPED_TRACE(id);
    StyleCotation& s = b.Style(id);
    const Row& r = rows[id - 1];
    EXPECT_EQ(NameOf(s), r.name);
    EXPECT_EQ(s.GetExt1Type(), r.ext1);
    EXPECT_EQ(s.GetExt2Type(), r.ext2);
    EXPECT_EQ(s.GetFlags(), r.flags);
    EXPECT_EQ(s.GetExtVal(), 15000.0);
    EXPECT_EQ(s.GetStyleTexteIndex(), 6);
    EXPECT_EQ(s.GetUniteIndex(), 0);
    EXPECT_FALSE(s.EstEffacable());
  }
  // Tag, length 4 + 9 × 48, count, records.
  const Bytes written = b.Written();
  ASSERT_EQ(written.size(), 12u + 9 * 48);
  // 4 + 9 × 48 = 436 is 0x1B4, so the two low bytes of the length field, lowest first, are enough.
  // The length takes in the count and the records, but not the tag or itself.
  EXPECT_EQ(written[4] | written[5] << 8, 4 + 9 * 48);
  std::int32_t space = 0;
  b.Styles()->DoNeedDiskSpace(space);
  EXPECT_EQ(space, 12 + 9 * 48);
}

TEST(StyleCotation, AddingByValuesFindsAnEqualStyleOnlyWhenAskedTo)
{
  BaseCotee b;
  // The first argument asks for a search. Style 2 has text style 6, end types 0 and 1, extension
  // 15000 and flags 0x1, so its id comes back although the name differs.
  EXPECT_EQ(b.Styles()->AddStyleCotation(1, "Other name", 6, 0, 1, 15000.0, 0x1), 2u);
  EXPECT_EQ(b.Styles()->GetNbElem(), 9u);
  // A deleted style is not handed out again.
  b.Style(2).Effacer();
  EXPECT_EQ(b.Styles()->AddStyleCotation(1, "Again", 6, 0, 1, 15000.0, 0x1), 10u);
  // With 0 no search is made: style 1 has this very name and these values, yet a second "Standard"
  // is appended.
  EXPECT_EQ(b.Styles()->AddStyleCotation(0, "Standard", 6, 0, 1, 15000.0, 0x0), 11u);
  StyleCotation& added = b.Style(11);
  EXPECT_EQ(NameOf(added), "Standard");
  EXPECT_EQ(added.GetExtVal(), 15000.0);
  // A null name is built from the values: 2550 / 100 gives 25 once the fraction is cut, 0x101
  // prints as 257, and text style 2 comes last.
  EXPECT_EQ(b.Styles()->AddStyleCotation(0, nullptr, 2, 3, 4, 2550.0, 0x101), 12u);
  EXPECT_EQ(NameOf(b.Style(12)), "[45<-,25,-<45,257,2]");
}

TEST(StyleCotation, AddingByNameKeepsTheStyleOfThatNameOrAppendsACopy)
{
  BaseCotee b;
  StyleCotation other;
  other.SetName("Standard");
  other.SetExtVal(99.0);
  other.SetFlags(0x1000);
  // AddElem matches on the name and leaves the style it finds untouched, so the 99.0 and 0x1000 of
  // the argument are dropped.
  EXPECT_EQ(b.Styles()->AddElem(&other), 1u);
  EXPECT_EQ(b.Style(1).GetExtVal(), 15000.0);
  EXPECT_EQ(b.Style(1).GetFlags(), 0x0);
  EXPECT_EQ(b.Styles()->GetNbElem(), 9u);

  other.SetName("Copied");
  other.SetUniteIndex(4);
  other.SetStyleTexteIndex(7);
  EXPECT_EQ(b.Styles()->AddElem(&other), 10u);
  StyleCotation& copy = b.Style(10);
  EXPECT_EQ(NameOf(copy), "Copied");
  EXPECT_EQ(copy.GetExtVal(), 99.0);
  EXPECT_EQ(copy.GetFlags(), 0x1000);
  EXPECT_EQ(copy.GetUniteIndex(), 4);
  EXPECT_EQ(copy.GetStyleTexteIndex(), 7);

  // A style of the list itself, given back to it, is found by its name.
  EXPECT_EQ(b.Styles()->AddElem(&b.Style(10)), 10u);
  EXPECT_EQ(b.Styles()->AddElem(nullptr), 0u);
}

TEST(StyleCotation, UnitIndexIsNotStored)
{
  BaseCotee b;
  b.Style(3).SetUniteIndex(5);
  const Bytes written = b.Written();
  BaseCotee again;
  ASSERT_EQ(again.Read(written), 0);
  EXPECT_EQ(again.Style(3).GetUniteIndex(), 0);
  EXPECT_EQ(again.Written(), written);
}

TEST(StyleCotation, DocumentsKeepTheirDimensionStyles)
{
  RegisterElementKinds();
  BaseCotee written;
  written.Style(4).SetExtVal(2500.0);
  // A deleted style keeps its place in the file: ten styles are read back and "Site" still has id
  // 10. Dropping style 7 on writing would shift the ids after it.
  written.Style(7).Effacer();
  ASSERT_EQ(written.Styles()->AddStyleCotation(0, "Site", 2, 5, 6, 800.0, 0x1001), 10u);
  const Bytes bytes =
      streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&written.t.base, file, false); });

  BaseCotee read;
  ASSERT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* file) { return ReadKuVDocument(&read.t.base, file, nullptr); }),
            0);
  ASSERT_EQ(read.Styles()->GetNbElem(), 10u);
  EXPECT_EQ(read.Style(4).GetExtVal(), 2500.0);
  StyleCotation& site = read.Style(10);
  EXPECT_EQ(NameOf(site), "Site");
  EXPECT_EQ(site.GetExt1Type(), 5);
  EXPECT_EQ(site.GetExt2Type(), 6);
  EXPECT_EQ(site.GetStyleTexteIndex(), 2);
  EXPECT_EQ(site.GetFlags(), 0x1001);
  EXPECT_EQ(read.Written(), written.Written());
}

TEST(StyleCotation, PreferenceListsHoldTheDimensionStylesBetweenTextStylesAndHatches)
{
  BaseCotee b;
  const Bytes bytes = streambytes::Written([&](TKuvFile* file) { return b.t.base.WriteListePref(file); });
  // Reads a 32-bit value, lowest byte first. The top byte is widened to unsigned before its shift,
  // because a byte of 0x80 or more shifted by 24 as an int would reach the sign bit.
  auto word = [&](std::size_t at) {
    return std::uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24);
  };
  ASSERT_GE(bytes.size(), 12u);
  ASSERT_EQ(word(0), std::uint32_t('STX1'));
  // The length field leaves out the tag and itself, 8 bytes together, so the next chunk starts at
  // 8 plus that length.
  const std::size_t sco = 8 + word(4);
  ASSERT_GE(bytes.size(), sco + 12 + 9 * 48);
  EXPECT_EQ(word(sco), std::uint32_t('SCO1'));
  EXPECT_EQ(word(sco + 4), 4u + 9 * 48);
  EXPECT_EQ(word(sco + 8), 9u);
  const Bytes own = b.Written();
  EXPECT_TRUE(std::equal(own.begin(), own.end(), bytes.begin() + std::ptrdiff_t(sco)));
}

TEST(StyleCotation, MissingOrBracketedNamesAreGenerated)
{
  StyleCotation s;
  EXPECT_EQ(NameOf(s), "New Dimension Style");
  for (const char* name : {static_cast<const char*>(nullptr), "", "[mine]"}) {
    s.SetName(name);
    EXPECT_EQ(NameOf(s), "[60<-,150,->60,0,1]");
  }
  s.SetName("A name much longer than thirty-one characters");
  EXPECT_EQ(NameOf(s), "A name much longer than thirty-");

  struct Case {
    std::int16_t ext1, ext2;
    double extVal;
    std::uint16_t flags;
    std::uint32_t text;
    const char* name;
  };
  // The second field is the extension over 100, cut towards zero and held within 32 bits: 99 gives
  // 0, -15099 gives -150, and 1e12 stops at 2147483647. End types 9 and -1 have no symbol and
  // print as "?". The flags print in decimal, 0x1700 as 5888.
  const Case cases[] = {
      {0, 0, 99.0, 0, 1, "[-,0,-,0,1]"},
      {8, 8, -15099.0, 0x4, 2, "[\\l-,-150,-l\\,4,2]"},
      {7, 6, 10000.0, 0x1700, 9, "[/l-,100,-(l),5888,9]"},
      {9, -1, 1000.0, 0, 1, "[?,10,?,0,1]"},
      // Cut to 31 characters.
      {6, 4, 1e12, 0xFFFF, 32000, "[(l)-,2147483647,-<45,65535,320"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.SetExt1Type(c.ext1);
    s.SetExt2Type(c.ext2);
    s.SetExtVal(c.extVal);
    s.SetFlags(c.flags);
    s.SetStyleTexteIndex(c.text);
    // The name is built from the values held at the moment of the call, so this must come after
    // the setters; the opening bracket is what asks for it.
    s.SetName("[");
    EXPECT_EQ(NameOf(s), c.name);
  }
}

TEST(StyleCotation, FlagsAttachPointAndTextDirection)
{
  StyleCotation s;
  s.SetFlag(StyleCotation::kLignesAttache | StyleCotation::kCumulee, 1);
  EXPECT_TRUE(s.Is(StyleCotation::kLignesAttache));
  EXPECT_FALSE(s.Is(StyleCotation::kLignesAttache | StyleCotation::kTextePerpendiculaire));
  EXPECT_EQ(s.GetAttachPt(), 8);
  EXPECT_EQ(s.GetDirTexte().x, 15000.0);
  EXPECT_EQ(s.GetDirTexte().y, 0.0);

  s.SetFlag(StyleCotation::kTextePerpendiculaire, 1);
  s.SetFlag(StyleCotation::kCumulee, 0);
  EXPECT_EQ(s.GetFlags(), 0x3);
  EXPECT_EQ(s.GetAttachPt(), 7);
  EXPECT_EQ(s.GetDirTexte().x, 0.0);
  EXPECT_EQ(s.GetDirTexte().y, -15000.0);

  // An extension of 0 would give a direction without length, so a length of 1 takes its place.
  s.SetExtVal(0);
  EXPECT_EQ(s.GetDirTexte().y, -1.0);
  EXPECT_EQ(s.Effacer(), 1);
  EXPECT_TRUE(s.EstEffacable());
}

// A dimension as the use count reads it: its type and its style.
class DimensionDouble : public Element3D, public CotationStyleUse {
public:
  DimensionDouble() { taille = tailleMax = sizeof(DimensionDouble); }
  std::uint32_t GetType() const override { return type; }
  std::uint32_t GetStyleCotIndex() const override { return style; }
  std::uint32_t type = elemtype::kCotationL;
  std::uint32_t style = 1;
};

TEST(StyleCotation, UseCountCountsTheDimensionsOfTheStyle)
{
  BaseCotee b;
  BaseDD& base = b.t.base;
  // Three elements name style 3, but the one of type 0x7001 is not counted as a dimension, which
  // leaves 2. Type 0x10C does count, for style 4.
  for (auto [type, style] : {std::pair{elemtype::kCotationL, 3u}, {elemtype::kCotationA, 3u}, {0x10Cu, 4u},
                             {0x7001u, 3u}}) {
    ASSERT_NE(elemtest::Add<DimensionDouble>(base, [&](DimensionDouble& d) {
      d.type = type;
      d.style = style;
    }), 0u);
  }
  // IsNotUsed is given the database and GetNbUsed is not: the second reports the count the first
  // one left, so the order of the two calls matters.
  EXPECT_EQ(b.Style(3).IsNotUsed(&base), 0);
  EXPECT_EQ(b.Style(3).GetNbUsed(), 2);
  EXPECT_EQ(b.Style(4).IsNotUsed(&base), 0);
  EXPECT_EQ(b.Style(4).GetNbUsed(), 1);
  EXPECT_EQ(b.Style(5).IsNotUsed(&base), 1);
}

}  // namespace
