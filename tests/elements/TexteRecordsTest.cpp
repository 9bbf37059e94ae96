// The stored records of texts: hand-made fixtures of both layouts read field by field, written back
// byte for byte, stored counts the writer never makes, cut records, the text buffer and its encoding.
#include "TexteDoubles.h"
#include "database/HexFixture.h"
#include "database/KuvDocFile.h"
#include "foundation/TKuvFile.h"
#include "elements/ElementKinds.h"
#include "foundation/StreamBytes.h"

#include "RecordReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using recordreading::Written;
using streambytes::Bytes;

namespace {

// The text a record read from bytes holds.
Texte* Lu(recordreading::ReadRecord& r)
{
  return dynamic_cast<Texte*>(r.Element());
}

std::int32_t DiskSize(ElemBase* e)
{
  std::int32_t total = 0;
  e->DoNeedDiskSpace(total);
  return total;
}

TEST(TexteRecords, CurrentFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  const Bytes bytes = HexFixture("elements/txt_record.hex");
  recordreading::ReadRecord r(bytes);
  ASSERT_EQ(r.code, 0);
  Texte* t = Lu(r);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetType(), elemtype::kTexte);
  EXPECT_TRUE(t->Is(Texte::kHauteurPropre));
  EXPECT_EQ(t->GetAttachPt(), 5);
  EXPECT_EQ(t->GetEncadrement(), 2);
  XPoint3 o;
  t->GetOrigine(&o);
  EXPECT_EQ(o.x, 1000);
  EXPECT_EQ(o.y, 2000);
  EXPECT_EQ(t->GetVecHauteurStocke().y, 500);
  EXPECT_EQ(t->GetVecLargeurStocke().x, 500);
  EXPECT_EQ(t->GetStyleIndex(), 3u);
  EXPECT_EQ(t->GetLargeurParagraphe(), 12000);
  EXPECT_EQ(t->GetTexte(), u"Caf\u00e9\rline 2");
  EXPECT_EQ(t->GetCouleur(1), 0x00123456u);

  EXPECT_EQ(Written(t), bytes);
  EXPECT_EQ(DiskSize(t), std::int32_t(bytes.size()));
}

TEST(TexteRecords, StoredCountsOutsideTheBufferAreBounded)
{
  struct Case {
    const char* fixture;
    std::size_t length;
  };
  const Case cases[] = {
      {"elements/txt_empty.hex", 0},
      {"elements/txt_count_zero.hex", 0},
      {"elements/txt_count_3000.hex", 2047},
  };
  for (const Case& c : cases) {
    recordreading::ReadRecord r(HexFixture(c.fixture));
    ASSERT_EQ(r.code, 0) << c.fixture;
    EXPECT_EQ(Lu(r)->Length(), c.length) << c.fixture;
    EXPECT_EQ(Lu(r)->GetTexte(), std::u16string(c.length, u'x')) << c.fixture;
  }
  // An empty text is stored as n = 1 and a single 0 byte.
  const Bytes empty = HexFixture("elements/txt_empty.hex");
  recordreading::ReadRecord zero(HexFixture("elements/txt_count_zero.hex"));
  EXPECT_EQ(Written(Lu(zero)), empty);
}

TEST(TexteRecords, OlderLayoutsReadAndWriteBackInTheCurrentOne)
{
  recordreading::ReadRecord v1(HexFixture("elements/txt_old_v1.hex"));
  ASSERT_EQ(v1.code, 0);
  EXPECT_EQ(Lu(v1)->GetAttachPt(), 0);
  EXPECT_EQ(Lu(v1)->GetEncadrement(), 1);
  EXPECT_EQ(Lu(v1)->GetLargeurParagraphe(), 0);
  EXPECT_EQ(Lu(v1)->GetStyleIndex(), 2u);
  EXPECT_EQ(Lu(v1)->GetTexte(), u"Old");
  EXPECT_EQ(Written(Lu(v1)), HexFixture("elements/txt_old_v1_written.hex"));

  recordreading::ReadRecord v2(HexFixture("elements/txt_old_v2.hex"));
  ASSERT_EQ(v2.code, 0);
  EXPECT_EQ(Lu(v2)->GetAttachPt(), 9);
  EXPECT_EQ(Lu(v2)->GetEncadrement(), 3);
  EXPECT_EQ(Lu(v2)->GetTexte(), u"Two");
}

TEST(TexteRecords, CutRecordsAreRefused)
{
  for (const char* fixture : {"elements/txt_record.hex", "elements/txt_old_v2.hex"}) {
    const Bytes whole = HexFixture(fixture);
    for (std::size_t keep : {std::size_t(20), std::size_t(100), whole.size() - 3}) {
      recordreading::ReadRecord r(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
      EXPECT_NE(r.code, 0) << fixture << " cut to " << keep;
    }
  }
}

TEST(TexteRecords, TextBufferKeeps2047UnitsAndStoresMacRoman)
{
  Texte t;
  t.SetTexte(std::u16string(3000, u'a'));
  EXPECT_EQ(t.Length(), 2047u);
  t.SetTexte(u"");
  EXPECT_EQ(t.Length(), 0u);
  // é and the inch mark are Mac Roman; the euro sign (0xDB) too; a CJK character is not.
  t.SetTexte(u"\u00e9\"\u20ac\u4e2d");
  char buffer[Texte::kTailleTexte];
  t.GetCharTexte(buffer);
  EXPECT_STREQ(buffer, "\x8e\"\xdb?");
  EXPECT_EQ(t.GetTexte(), u"\u00e9\"\u20ac\u4e2d");
}

}  // namespace

namespace {

TEST(TexteRecords, DocumentsKeepTextsAndTheirStyles)
{
  RegisterElementKinds();
  texttest::BaseAvecStyles written;
  const std::uint32_t style = written.Styles()->AddStyleTexte(0, "Labels", 1800, 2400, 0.8, 2, 5, 2, "Geneva", "Arial");
  texttest::AjouterTexte(written.t.base, u"Entr\u00e9e", {10, 20, 0}, {0, 1800, 0}, {1440, 0, 0}, style);
  const Bytes bytes =
      streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&written.t.base, file, false); });

  texttest::BaseAvecStyles read;
  ASSERT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* file) { return ReadKuVDocument(&read.t.base, file, nullptr); }),
            0);
  ASSERT_EQ(read.Styles()->GetNbElem(), 9u);
  ASSERT_EQ(read.t.base.GetNbElem(), 1u);
  Texte* t = texttest::Le(read.t.base, 1);
  EXPECT_EQ(t->GetTexte(), u"Entr\u00e9e");
  EXPECT_EQ(t->GetStyleIndex(), style);
  StyleTexte got;
  t->GetStyleTexte(got);
  char name[256] = {};
  got.GetName(name);
  EXPECT_STREQ(name, "Labels");
  EXPECT_EQ(got.GetHauteurTexte(), 1800);
  EXPECT_EQ(got.GetAttachPt(), 5);
  EXPECT_EQ(got.GetTypeEncadrement(), 2);
}

}  // namespace

TEST(TexteRecords, ATextBuiltOverUsedMemoryKeepsNoneOfItInItsOwnPart)
{
  // Records are copied byte for byte (undo, the clipboard, the record block): a text, such as a
  // room's label, built where another record was must carry nothing of it in the padding between
  // its own fields.
  alignas(Texte) unsigned char place[sizeof(Texte)];
  std::memset(place, 0xAB, sizeof place);
  auto* text = new (place) Texte;
  std::string stale;
  for (std::size_t i = sizeof(Element3D); i < sizeof place; ++i)
    if (place[i] == 0xAB)
      stale += std::to_string(i) + " ";
  EXPECT_EQ(text->GetCharTexte(), "");
  EXPECT_EQ(text->GetAttachPt(), 0);
  text->~Texte();
  EXPECT_EQ(stale, "");
}
