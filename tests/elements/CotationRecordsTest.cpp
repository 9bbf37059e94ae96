// The stored records of dimensions: hand-made fixtures of the linear and both angular layouts read
// field by field and written back byte for byte, a history after the spans, span counts that run
// past the record, and cut records.
#include "RecordReading.h"
#include "database/HexFixture.h"
#include "database/Historique.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using recordreading::DiskSize;
using recordreading::ReadRecord;
using recordreading::Written;
using streambytes::Bytes;

namespace {

// Each stored field is checked through its getter first, then the whole element is written out
// again. The byte comparison at the end catches fields that no getter here looks at, so a change
// to the layout must keep reader and writer in step.
TEST(CotationRecords, LinearFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  const Bytes bytes = HexFixture("elements/cot_lin_record.hex");
  ReadRecord r(bytes);
  ASSERT_EQ(r.code, 0);
  // A record that produced another class gives null here, and the assertion below stops the test
  // before the pointer is used.
  auto* c = dynamic_cast<CotationL*>(r.Element());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetType(), elemtype::kCotationL);
  EXPECT_EQ(c->GetStyleIndex(), 2);
  EXPECT_EQ(c->GetCouleur(1), 0x00123456u);
  EXPECT_EQ(c->GetOrigineStockee(), XPoint3(0, 20000, 0));
  EXPECT_EQ(c->GetExtremiteStockee(), XPoint3(100000, 20000, 0));
  // A zero stored normal stands for the plane normal (0, 0, 1).
  EXPECT_TRUE(c->GetNormalStocke().EstVide());
  // GetNormalStocke returns the raw stored value, while GetNormal resolves the zero one to a
  // usable direction.
  EXPECT_EQ(c->GetNormal(0), XVecteur3(0, 0, 1));
  ASSERT_EQ(c->GetNbSousCotL(), 2u);
  // The value for the dimension as a whole equals the rappel of its first span, -20000, not the
  // -15000 of the second.
  EXPECT_EQ(c->GetLRap1F(), -20000);
  SousCotL first, second;
  ASSERT_EQ(c->GetSousCotL(1, &first), 0);
  ASSERT_EQ(c->GetSousCotL(2, &second), 0);
  EXPECT_EQ(first.longueur, 60000);
  EXPECT_EQ(first.rappel, -20000);
  EXPECT_STREQ(first.modele, "^0");
  EXPECT_EQ(second.longueur, 40000);
  EXPECT_EQ(second.rappel, -15000);
  EXPECT_EQ(second.decalage, XPoint2(100, 250));
  EXPECT_STREQ(second.modele, "L=^0 cm");
  // Point 1 is the end of the first span: origin x 0 plus its length 60000, at the origin's y of
  // 20000. The two lengths, 60000 and 40000, add up to the extremity's x of 100000.
  XPoint3 p;
  ASSERT_EQ(c->GetPt(&p, 1), 0);
  EXPECT_EQ(p, XPoint3(60000, 20000, 0));

  EXPECT_EQ(Written(c), bytes);
  EXPECT_EQ(DiskSize(c), std::int32_t(bytes.size()));
}

TEST(CotationRecords, LinearHistoryFollowsTheSpans)
{
  const Bytes bytes = HexFixture("elements/cot_lin_history.hex");
  ReadRecord r(bytes);
  ASSERT_EQ(r.code, 0);
  auto* c = dynamic_cast<CotationL*>(r.Element());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNbSousCotL(), 1u);
  Historique* h = nullptr;
  ASSERT_EQ(c->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), CotationL::kDeuxPoints);
  EXPECT_EQ(h->GetNbPntC(), 4u);
  XPoint3 measured;
  // The history keeps the measured point at y 0. Reading it correctly also shows that the reader
  // stopped exactly at the end of the one span.
  ASSERT_EQ(h->GetPt(&measured, 3, nullptr), 0);
  EXPECT_EQ(measured, XPoint3(100000, 0, 0));
  EXPECT_EQ(Written(c), bytes);
  EXPECT_EQ(DiskSize(c), std::int32_t(bytes.size()));
}

TEST(CotationRecords, SpanCountsBeyondTheRecordAreRefused)
{
  for (const char* fixture : {"elements/cot_lin_overlong.hex", "elements/cot_lin_huge.hex"}) {
    ReadRecord r(HexFixture(fixture));
    EXPECT_NE(r.code, 0) << fixture;
  }
}

TEST(CotationRecords, AngularFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  const Bytes bytes = HexFixture("elements/cot_ang_record.hex");
  ReadRecord r(bytes);
  ASSERT_EQ(r.code, 0);
  auto* a = dynamic_cast<CotationA*>(r.Element());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetType(), elemtype::kCotationA);
  EXPECT_EQ(a->GetStyleIndex(), 9);
  EXPECT_DOUBLE_EQ(a->GetAngle().GetAngleDegres(), 90.0);
  EXPECT_EQ(a->GetRappel1(), 500);
  EXPECT_EQ(a->GetRappel2(), 500);
  EXPECT_EQ(a->GetTextePos(), XPoint2(300, 300));
  EXPECT_EQ(a->GetRotationTexte(), -45);
  EXPECT_EQ(a->GetModele(), "^0 deg");
  // The 90 degree angle at the origin ends on the y axis, 500 from the centre. Index 1 is the last
  // point, so index 2 answers -1.
  XPoint3 centre, end;
  a->GetCentre(&centre);
  EXPECT_EQ(centre, XPoint3(0, 0, 0));
  ASSERT_EQ(a->GetPt(&end, 1), 0);
  EXPECT_EQ(end, XPoint3(0, 500, 0));
  EXPECT_EQ(a->GetPt(&end, 2), -1);

  EXPECT_EQ(Written(a), bytes);
  EXPECT_EQ(DiskSize(a), std::int32_t(bytes.size()));
}

TEST(CotationRecords, OlderAngularLayoutIsWrittenBackInTheCurrentOne)
{
  ReadRecord r(HexFixture("elements/cot_ang_old.hex"));
  ASSERT_EQ(r.code, 0);
  auto* a = dynamic_cast<CotationA*>(r.Element());
  ASSERT_NE(a, nullptr);
  EXPECT_DOUBLE_EQ(a->GetAngle().GetAngleDegres(), 90.0);
  EXPECT_EQ(a->GetModele(), "^0 deg");
  // The first arm runs along the plane's first direction: the text needs no turn.
  EXPECT_EQ(a->GetRotationTexte(), 0);
  // The input bytes can't serve as the expected result because the layout changes on writing, so a
  // second fixture holds it.
  EXPECT_EQ(Written(a), HexFixture("elements/cot_ang_old_written.hex"));
}

TEST(CotationRecords, CutRecordsAreRefused)
{
  for (const char* fixture :
       {"elements/cot_lin_record.hex", "elements/cot_lin_history.hex", "elements/cot_ang_record.hex",
        "elements/cot_ang_old.hex"}) {
    const Bytes whole = HexFixture(fixture);
    // The lengths cut at several depths, down to one missing final byte. Fixtures must be longer
    // than 200 bytes, or the iterator would run past the end or nothing would be cut.
    for (std::size_t keep : {std::size_t(40), std::size_t(150), std::size_t(200), whole.size() - 1}) {
      ReadRecord r(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
      EXPECT_NE(r.code, 0) << fixture << " cut to " << keep;
    }
  }
}

}  // namespace
