// The stored records of texts: hand-made fixtures of both layouts read field by field, written back
// byte for byte, stored counts the writer never makes, cut records, the text buffer and its encoding.
#include "TexteDoubles.h"
#include "database/HexFixture.h"
#include "database/KuvDocFile.h"
#include "foundation/TKuvFile.h"
#include "elements/ElementKinds.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using streambytes::Bytes;

namespace {

// One record read as the document reader reads it, into room enough for a text and its history.
struct TexteLu {
  elemtest::TestBase t;
  std::vector<std::uint64_t> room = std::vector<std::uint64_t>(1024);
  std::int16_t code = 0;

  explicit TexteLu(const Bytes& bytes)
  {
    RegisterElementKinds();
    code = streambytes::ReadFrom(bytes, [&](TKuvFile* file) {
      std::int32_t type = 0, size = 0, memory = 0;
      std::int16_t err = file->Read(&type);
      err |= file->Read(&size);
      err |= file->Read(&memory);
      if (err != 0)
        return err;
      return t.base.InitElem(room.data(), std::uint32_t(type), file, std::uint32_t(room.size() * 8));
    });
  }
  Texte* Lu() { return dynamic_cast<Texte*>(reinterpret_cast<ElemBase*>(room.data())); }
  ~TexteLu() { reinterpret_cast<ElemBase*>(room.data())->~ElemBase(); }
};

// What a text writes, with the in-memory size word cleared as in the fixtures.
Bytes Written(ElemBase* e)
{
  Bytes b = streambytes::Written([&](TKuvFile* file) { return e->Write(file); });
  if (b.size() >= 12)
    std::memset(b.data() + 8, 0, 4);
  return b;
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
  TexteLu r(bytes);
  ASSERT_EQ(r.code, 0);
  Texte* t = r.Lu();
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
    TexteLu r(HexFixture(c.fixture));
    ASSERT_EQ(r.code, 0) << c.fixture;
    EXPECT_EQ(r.Lu()->Length(), c.length) << c.fixture;
    EXPECT_EQ(r.Lu()->GetTexte(), std::u16string(c.length, u'x')) << c.fixture;
  }
  // An empty text is stored as n = 1 and a single 0 byte.
  const Bytes empty = HexFixture("elements/txt_empty.hex");
  TexteLu zero(HexFixture("elements/txt_count_zero.hex"));
  EXPECT_EQ(Written(zero.Lu()), empty);
}

TEST(TexteRecords, OlderLayoutsReadAndWriteBackInTheCurrentOne)
{
  TexteLu v1(HexFixture("elements/txt_old_v1.hex"));
  ASSERT_EQ(v1.code, 0);
  EXPECT_EQ(v1.Lu()->GetAttachPt(), 0);
  EXPECT_EQ(v1.Lu()->GetEncadrement(), 1);
  EXPECT_EQ(v1.Lu()->GetLargeurParagraphe(), 0);
  EXPECT_EQ(v1.Lu()->GetStyleIndex(), 2u);
  EXPECT_EQ(v1.Lu()->GetTexte(), u"Old");
  EXPECT_EQ(Written(v1.Lu()), HexFixture("elements/txt_old_v1_written.hex"));

  TexteLu v2(HexFixture("elements/txt_old_v2.hex"));
  ASSERT_EQ(v2.code, 0);
  EXPECT_EQ(v2.Lu()->GetAttachPt(), 9);
  EXPECT_EQ(v2.Lu()->GetEncadrement(), 3);
  EXPECT_EQ(v2.Lu()->GetTexte(), u"Two");
}

TEST(TexteRecords, CutRecordsAreRefused)
{
  for (const char* fixture : {"elements/txt_record.hex", "elements/txt_old_v2.hex"}) {
    const Bytes whole = HexFixture(fixture);
    for (std::size_t keep : {std::size_t(20), std::size_t(100), whole.size() - 3}) {
      TexteLu r(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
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
