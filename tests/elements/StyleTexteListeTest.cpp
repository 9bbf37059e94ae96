// The text-style list: the "STX1" chunk read field by field and written back, deleted styles, empty
// chunks, the default styles of a new database, searches and additions, use counts.
#include "TexteDoubles.h"
#include "database/ElemParams.h"
#include "database/HexFixture.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <string>

using streambytes::Bytes;

namespace {

// GetName writes into the caller's buffer, so one much longer than the 31 characters a name keeps
// is zeroed first. The returned string stops at the first null.
std::string NameOf(StyleTexte& style)
{
  char name[256] = {};
  style.GetName(name);
  return name;
}

// A list read from the bytes of a chunk (its tag included, as the document reader finds it).
struct ListeLue {
  // Holds the eight default styles before the chunk is read, so a count of 3 afterwards shows that
  // they were replaced, and a count of 8 that they were left alone.
  texttest::BaseAvecStyles db;
  std::int16_t code = 0;

  explicit ListeLue(const Bytes& chunk)
  {
    // ReadListe expects the tag to be consumed already, hence the read before it. The two codes
    // are joined with OR, so only zero against non-zero has a meaning: the result need not equal
    // either code.
    code = streambytes::ReadFrom(chunk, [&](TKuvFile* file) {
      std::int32_t tag = 0;
      std::int16_t err = file->Read(&tag);
      return std::int16_t(err | db.Styles()->ReadListe(file));
    });
  }
  StyleTexte& Style(std::uint32_t id)
  {
    // GetElement also returns deleted styles, for which GetStyle answers null, so the tests can
    // look at them. The result is dereferenced unchecked: id counts from 1 and must exist, and the
    // reference serves only while the list is unchanged.
    auto* s = static_cast<StyleTexte*>(db.Styles()->GetElement(id));
    db.Styles()->Unlock();
    return *s;
  }
};

Bytes Written(STxtListe* list)
{
  // The tag goes out with the records, so the result can be compared with a whole chunk or handed
  // straight to ListeLue.
  return streambytes::Written([&](TKuvFile* file) { return list->WriteListe(file, 'STX1'); });
}

TEST(StyleTexteListe, ChunkFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  const Bytes chunk = HexFixture("elements/stx_chunk.hex");
  ListeLue r(chunk);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.db.Styles()->GetNbElem(), 3u);

  StyleTexte& first = r.Style(1);
  EXPECT_EQ(NameOf(first), "Times  1\"");
  EXPECT_EQ(first.GetHauteurTexte(), 2540);
  EXPECT_EQ(first.GetInterligne(), 3175);
  EXPECT_EQ(first.GetLargeurSurHauteur(), 1);
  // A stored attach point and frame that texts can take are kept.
  EXPECT_EQ(first.GetAttachPt(), 5);
  EXPECT_EQ(first.GetTypeEncadrement(), 2);
  EXPECT_FALSE(first.EstEffacable());

  // A deleted record keeps its place and its name, which is why the style after it is still number
  // 3.
  StyleTexte& gone = r.Style(2);
  EXPECT_TRUE(gone.EstEffacable());
  EXPECT_EQ(NameOf(gone), "Gone");

  StyleTexte& notes = r.Style(3);
  EXPECT_EQ(notes.GetHauteurTexte(), 1500.5);
  EXPECT_EQ(notes.GetInterligne(), 2000.25);
  EXPECT_EQ(notes.GetLargeurSurHauteur(), 0.75);
  EXPECT_EQ(notes.GetFace(), 3);
  EXPECT_EQ(notes.GetAttachPt(), 9);
  EXPECT_EQ(notes.GetTypeEncadrement(), 0);
  EXPECT_STREQ(notes.GetPoliceName('M'), "Geneva");
  EXPECT_STREQ(notes.GetPoliceName('D'), "Verdana");
  EXPECT_EQ(notes.GetPlateForme(), 'M');

  // The deleted record must survive the round trip byte for byte too. The announced size has to
  // count the tag, since chunk includes it.
  EXPECT_EQ(Written(r.db.Styles()), chunk);
  std::int32_t size = 0;
  r.db.Styles()->DoNeedDiskSpace(size);
  EXPECT_EQ(size, std::int32_t(chunk.size()));
}

TEST(StyleTexteListe, AttachAndFrameNoTextCanTakeBecomeOne)
{
  ListeLue r(HexFixture("elements/stx_out_of_range.hex"));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.Style(1).GetAttachPt(), 1);
  EXPECT_EQ(r.Style(1).GetTypeEncadrement(), 1);
}

TEST(StyleTexteListe, DeletedStyleIsWrittenWithoutSizesAndReadBackDeleted)
{
  texttest::BaseAvecStyles db;
  auto* style = static_cast<StyleTexte*>(db.Styles()->GetElement(4));
  // The mark leaves the record in the list, so the styles behind it keep their numbers and eight
  // are read back. Style 4 was 5 × 2540 = 12700 high; its height returns as 0 because a deleted
  // record carries no sizes.
  style->Effacer();
  db.Styles()->Unlock();
  ListeLue r(Written(db.Styles()));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.db.Styles()->GetNbElem(), 8u);
  EXPECT_TRUE(r.Style(4).EstEffacable());
  EXPECT_EQ(NameOf(r.Style(4)), "Times  5\"");
  EXPECT_EQ(r.Style(4).GetHauteurTexte(), 0);
  EXPECT_FALSE(r.Style(5).EstEffacable());
}

TEST(StyleTexteListe, ChunksThatCannotBeReadLeaveTheStylesAsTheyWere)
{
  struct Case {
    const char* what;
    Bytes bytes;
    bool fails;
  };
  const Bytes whole = HexFixture("elements/stx_chunk.hex");
  // The loss is at the end, so the reader meets good data before it fails. Even then the defaults
  // must remain, with no partly read list in their place.
  const Bytes cut(whole.begin(), whole.end() - 20);
  const Case cases[] = {
      {"a chunk of no record", HexFixture("elements/stx_empty.hex"), false},
      {"a chunk cut short", cut, true},
  };
  for (const Case& c : cases) {
    ListeLue r(c.bytes);
    EXPECT_EQ(r.code != 0, c.fails) << c.what;
    EXPECT_EQ(r.db.Styles()->GetNbElem(), 8u) << c.what;
    EXPECT_EQ(NameOf(r.Style(1)), "Times  1\"") << c.what;
  }
}

TEST(StyleTexteListe, NewDatabaseHoldsTheEightDefaultStyles)
{
  texttest::BaseAvecStyles db;
  STxtListe* list = db.Styles();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetType(), STxtListe::kType);
  const long sizes[] = {1, 2, 3, 5, 8, 10, 16, 20};
  const char* names[] = {"Times  1\"", "Times  2\"", "Times  3\"", "Times  5\"",
                         "Times  8\"", "Times 10\"", "Times 16\"", "Times 20\""};
  ASSERT_EQ(list->GetNbElem(), 8u);
  // Style numbers start at 1, the tables at 0. The pitch is 1.25 times the height: size 10 gives
  // 25400 and 31750.
  for (std::uint32_t i = 0; i < 8; ++i) {
    auto* s = static_cast<StyleTexte*>(list->GetElement(i + 1));
    EXPECT_EQ(NameOf(*s), names[i]);
    EXPECT_EQ(s->GetHauteurTexte(), sizes[i] * 2540.0) << names[i];
    EXPECT_EQ(s->GetInterligne(), sizes[i] * 3175.0) << names[i];
    EXPECT_EQ(s->GetLargeurSurHauteur(), 1);
    EXPECT_EQ(s->GetFace(), 0);
    EXPECT_EQ(s->GetAttachPt(), 1);
    EXPECT_EQ(s->GetTypeEncadrement(), 1);
    EXPECT_STREQ(s->GetPoliceName('M'), "Times");
    EXPECT_STREQ(s->GetPoliceName('D'), "Times New Roman");
  }
  // New texts are readable where a plan opens: their settings name the 50.8 cm style.
  auto* forNewTexts = static_cast<StyleTexte*>(list->GetElement(TexteParam().fStyle));
  ASSERT_NE(forNewTexts, nullptr);
  EXPECT_EQ(forNewTexts->GetHauteurTexte(), 50800.0);
  list->Unlock();
}

TEST(StyleTexteListe, AdditionsReuseEqualStylesAndAppendOthers)
{
  texttest::BaseAvecStyles db;
  STxtListe* list = db.Styles();
  // Searched by font and values, whatever the name.
  EXPECT_EQ(list->AddStyleTexte(1, "Other name", 7620, 9525, 1, 0, 1, 1, "Times", "Arial"), 3u);
  EXPECT_EQ(list->GetNbElem(), 8u);
  EXPECT_EQ(list->AddStyleTexte(1, "Other name", 7620, 9525, 1, 1, 1, 1, "Times", "Arial"), 9u);
  // With 0 as first argument no equal style is looked for: the values that found style 3 above are
  // now appended.
  EXPECT_EQ(list->AddStyleTexte(0, "Other name", 7620, 9525, 1, 0, 1, 1, "Times", "Arial"), 10u);

  StyleTexte copy;
  copy.IStyleTexte(*list->GetStyle(6));
  list->Unlock();
  EXPECT_EQ(list->AddElem(copy), 6u);
  EXPECT_EQ(list->GetNbElem(), 10u);
  // The same name with another font is a second style of that name.
  copy.SetPoliceName("Palatino", 'M');
  EXPECT_EQ(list->AddElem(copy), 11u);
  EXPECT_EQ(list->AddElem(copy), 11u);
  // A style equal to a deleted one is added again.
  list->GetStyle(11)->Effacer();
  list->Unlock();
  // The deleted style keeps number 11, so the new one takes the next number instead of filling the
  // gap.
  EXPECT_EQ(list->AddElem(copy), 12u);
  EXPECT_EQ(list->GetStyle(11), nullptr);
  list->Unlock();
}

TEST(StyleTexteListe, UseCountsCountTheTextsOfTheStyle)
{
  texttest::BaseAvecStyles db;
  for (std::uint32_t style : {2u, 2u, 5u})
    texttest::AjouterTexte(db.t.base, u"x", {}, {0, 100, 0}, {100, 0, 0}, style);
  STxtListe* list = db.Styles();
  const std::int32_t expected[] = {0, 2, 0, 0, 1, 0, 0, 0};
  for (std::uint32_t id = 1; id <= 8; ++id) {
    StyleTexte* s = list->GetStyle(id);
    // Has to come before GetNbUsed, which is given no database and so can only report a count
    // already stored.
    s->MAJNbUsed(&db.t.base);
    EXPECT_EQ(s->GetNbUsed(), expected[id - 1]) << id;
    EXPECT_EQ(s->IsNotUsed(&db.t.base), expected[id - 1] == 0 ? 1 : 0) << id;
  }
  list->Unlock();
}

}  // namespace
