// The stored records of segments, arcs and points: hand-made fixtures read field by field through the
// reader's kind table, written back byte for byte, sized as written, and cut records refused.
#include "database/BaseDD.h"
#include "RecordReading.h"
#include "SegmentArcPointHistory.h"
#include "database/ElementDoubles.h"
#include "database/ElemParams.h"
#include "database/HexFixture.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/StreamBytes.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using recordreading::DiskSize;
using recordreading::ReadRecord;
using recordreading::Written;
using streambytes::Bytes;

TEST(SegmentArcPointRecords, SegmentFixtureReadsFieldByField)
{
  ReadRecord r(HexFixture("elements/seg_record.hex"));
  ASSERT_EQ(r.code, 0);
  // The cast checks that the kind table built a Segment3 from the type word alone. The numbers
  // below are compared exactly, which works because values such as -200.5 and 4000.25 have an
  // exact binary form.
  auto* s = dynamic_cast<Segment3*>(r.Element());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetPt1().x, 100.0);
  EXPECT_EQ(s->GetPt1().y, -200.5);
  EXPECT_EQ(s->GetPt2().x, 3000.0);
  EXPECT_EQ(s->GetPt2().y, 4000.25);
  EXPECT_EQ(s->GetPt2().z, 12.0);
  EXPECT_EQ(s->GetTexture(), 2u);
  EXPECT_EQ(s->GetEpaisseur(), 3u);
  EXPECT_EQ(s->GetCouleur(1), 0x00FF8000u);
  EXPECT_EQ(s->GetReference(), 42);
  EXPECT_EQ(s->GetNaissance(), 7u);
  EXPECT_FALSE(s->HasHistorique());
}

TEST(SegmentArcPointRecords, SegmentHistoryFixtureKeepsItsCommandPointsAndLength)
{
  ReadRecord r(HexFixture("elements/seg_history.hex"));
  ASSERT_EQ(r.code, 0);
  auto* s = dynamic_cast<Segment3*>(r.Element());
  ASSERT_NE(s, nullptr);
  Historique* h = nullptr;
  ASSERT_EQ(s->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), Segment3::kLongueur);
  double length = 0;
  // Parameters and points count from 1 in a history, in line with the i + 1 in
  // AjouterAvecHistoire.
  EXPECT_EQ(h->GetParam(&length, 1), 0);
  EXPECT_EQ(length, 400.0);
  XPoint3 p;
  EXPECT_EQ(h->GetPt(&p, 2, nullptr), 0);
  // The second point stays at 1000 although the length is 400: the history keeps the place given
  // to the command, not the end worked out from it.
  EXPECT_EQ(p.x, 1000.0);
}

TEST(SegmentArcPointRecords, ArcFixtureReadsInFileOrderStartIntermediateEnd)
{
  ReadRecord r(HexFixture("elements/arc_record.hex"));
  ASSERT_EQ(r.code, 0);
  auto* c = dynamic_cast<Cercle*>(r.Element());
  ASSERT_NE(c, nullptr);
  XPoint3 p;
  // Each getter fills p and answers a pointer, so one point serves all three calls as long as each
  // answer is read before the next call.
  EXPECT_EQ(c->GetPDep(&p)->y, -1000.0);
  EXPECT_EQ(c->GetPInter(&p)->x, 1000.0);
  EXPECT_EQ(c->GetPFin(&p)->y, 1000.0);
  EXPECT_TRUE(c->EstPlein());
  EXPECT_EQ(c->GetReserve(), 0x12345678);
  EXPECT_EQ(c->GetBrosse(), 5u);
  EXPECT_EQ(c->GetTexture(), 1u);
  EXPECT_EQ(c->GetEpaisseur(), 2u);
  EXPECT_EQ(c->GetCouleur(1), 0x0000FF00u);
  // The radius is worked out from the three points and not stored as such, so it is compared with
  // a rounding allowance, unlike the fields read straight from the record.
  EXPECT_DOUBLE_EQ(c->GetRayon(), 1000.0);
}

TEST(SegmentArcPointRecords, PointFixtureReadsForcePositionColour)
{
  ReadRecord r(HexFixture("elements/pnt_record.hex"));
  ASSERT_EQ(r.code, 0);
  auto* pt = dynamic_cast<PntB*>(r.Element());
  ASSERT_NE(pt, nullptr);
  EXPECT_EQ(pt->GetForce(), 50.0);
  EXPECT_EQ(pt->GetPnt().x, 100.0);
  EXPECT_EQ(pt->GetPnt().y, 200.0);
  EXPECT_EQ(pt->GetPnt().z, 300.0);
  EXPECT_EQ(pt->GetCouleur(1), 0x00123456u);
}

TEST(SegmentArcPointRecords, EveryFixtureIsWrittenBackByteForByteAndSizedAsWritten)
{
  for (const char* name : {"elements/seg_record.hex", "elements/seg_history.hex", "elements/arc_record.hex",
                           "elements/pnt_record.hex"}) {
    const Bytes fixture = HexFixture(name);
    ReadRecord r(fixture);
    ASSERT_EQ(r.code, 0) << name;
    // The in-memory size word comes back as zero from Written, so each fixture has to hold zero in
    // bytes 8 to 11. The history is written too, and DiskSize counts it as well, which
    // seg_history.hex needs to match.
    const Bytes back = Written(r.Element());
    EXPECT_EQ(back, fixture) << name;
    EXPECT_EQ(DiskSize(r.Element()), std::int32_t(fixture.size())) << name;
  }
}

TEST(SegmentArcPointRecords, EveryCutRecordIsRefusedAsPastTheEnd)
{
  for (const char* name : {"elements/seg_record.hex", "elements/arc_record.hex", "elements/pnt_record.hex",
                           "elements/seg_history.hex"}) {
    const Bytes fixture = HexFixture(name);
    // Cut inside the base part, inside the kind's own fields and in its last byte.
    for (std::size_t keep : {std::size_t(40), fixture.size() - 20, fixture.size() - 1}) {
      // Even the shortest cut keeps the three leading words, 12 bytes, so the refusal comes from
      // the kind's reader or the history and not from ReadRecord's own reads. In seg_history.hex
      // the segment part takes 136 bytes, so losing the last byte cuts into the history. The exact
      // code is required: another error would not do.
      ReadRecord r(Bytes(fixture.begin(), fixture.begin() + std::ptrdiff_t(keep)));
      EXPECT_EQ(r.code, platform::kFileEndOfFile) << name << " cut to " << keep;
    }
  }
}

TEST(SegmentArcPointRecords, KindsAreRegisteredUnderTheirCodes)
{
  // No ReadRecord is built here to register the kinds, so the test does it itself.
  RegisterElementKinds();
  for (std::uint32_t code : {elemtype::kSegment3, elemtype::kCercle, elemtype::kPntB})
    EXPECT_NE(FindElemKind(code), nullptr) << code;
}

TEST(SegmentArcPointRecords, DocumentsKeepSegmentsArcsAndPointsWithTheirHistories)
{
  using namespace drafttest;
  RegisterElementKinds();
  elemtest::TestBase first;
  // The length of 400 overrides the second point at 1000, so the replayed segment ends at (400, 0,
  // 0).
  const std::uint32_t seg = AjouterAvecHistoire<Segment3>(first.base, {1205, {Libre({0, 0, 0}), Libre({1000, 0, 0})}, {400}});
  const std::uint32_t arc =
      AjouterAvecHistoire<Cercle>(first.base, {1308, {Vecteur({0, 0, 1}), Libre({0, 0, 0})}, {1000, 0, 90}});
  // Added after the segment because its recipe refers to the segment's ID.
  const std::uint32_t pnt = AjouterAvecHistoire<PntB>(first.base, {1908, {Sur(seg, {})}, {5, 50}});
  // The order matters: the point is placed from the segment's ends, which are set only by the
  // segment's own replay. Its expected place, (200, 0, 0), is the middle of the replayed 400 and
  // not of the 1000 in the recipe.
  for (std::uint32_t id : {seg, arc, pnt})
    ASSERT_EQ(Rejouer(first.base, id), 0) << id;
  const Bytes saved = streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&first.base, file, false); });

  BaseDD second;
  // The base has to be initialised before the reader can fill it.
  ASSERT_EQ(second.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(streambytes::ReadFrom(saved, [&](TKuvFile* file) { return ReadKuVDocument(&second, file, nullptr); }), 0);
  ASSERT_EQ(second.GetNbElem(), 3u);
  // Elements are looked up with the IDs given by the first base, so this also checks that IDs
  // survive saving.
  auto* s = dynamic_cast<Segment3*>(second.GetElem(seg));
  auto* c = dynamic_cast<Cercle*>(second.GetElem(arc));
  auto* p = dynamic_cast<PntB*>(second.GetElem(pnt));
  ASSERT_TRUE(s && c && p);
  EXPECT_EQ(s->GetPt2(), XPoint3(400, 0, 0));
  XPoint3 end;
  // A radius of 1000 turned from 0 to 90 degrees ends at y = 1000, which is computed and so needs
  // a small tolerance.
  EXPECT_NEAR(c->GetPFin(&end)->y, 1000, 1e-9);
  EXPECT_FALSE(c->EstPlein());
  EXPECT_EQ(p->GetPnt(), XPoint3(200, 0, 0));
  // The histories came along: the opened document replays to the same places and saves the same bytes.
  EXPECT_EQ(second.ExecuteAllHistorique(1), 0);
  // Fetched again, so that the check sees what the base holds after the replay.
  EXPECT_EQ(dynamic_cast<PntB*>(second.GetElem(pnt))->GetPnt(), XPoint3(200, 0, 0));
  second.Unlock();
  const Bytes again = streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&second, file, false); });
  // Equal bytes mean that opening and replaying added or changed nothing that is saved.
  EXPECT_EQ(again, saved);
}

TEST(SegmentArcPointRecords, SettingsRecordsTakeTheElementsAttributes)
{
  Segment3 s;
  s.SetTexture(3);
  s.SetEpaisseur(4);
  s.SetCouleur(0x112233);
  s.SetReference(9);
  SegParam segParam;
  s.GetVElemParam(&segParam);
  EXPECT_EQ(std::int16_t(segParam.fLineType), 3);
  EXPECT_EQ(std::int16_t(segParam.fThickness), 4);
  EXPECT_EQ(std::uint32_t(segParam.fColour), 0x112233u);
  EXPECT_EQ(std::int32_t(segParam.fReference), 9);

  // Three points at distance 500 from the origin; no radius is set, so the 500 expected in the
  // settings record has to be derived from them.
  Cercle c = drafttest::Fait({500, 0, 0}, {0, 500, 0}, {-500, 0, 0});
  c.SetTexture(5);
  c.SetCouleur(0x445566);
  CercleParam arcParam;
  c.GetVElemParam(&arcParam);
  EXPECT_EQ(std::int16_t(arcParam.fLineType), 5);
  EXPECT_NEAR(double(arcParam.fRadius), 500.0, 1e-9);
  EXPECT_EQ(std::uint32_t(arcParam.fColour), 0x445566u);

  PntB p;
  p.SetForce(25);
  PntBParam pointParam;
  p.GetVElemParam(&pointParam);
  EXPECT_EQ(double(pointParam.fForce), 25.0);
}

TEST(SegmentArcPointRecords, DamagedHistoryBytesNeverOverrunTheRecord)
{
  const Bytes fixture = HexFixture("elements/seg_history.hex");
  // The history starts after the segment's 136 bytes: its counts and the points' element words.
  for (std::size_t at = 136; at < fixture.size(); at += 4) {
    Bytes damaged = fixture;
    // Two bytes of one 4-byte word are raised to 0xFFFF per round, in a fresh copy, so each round
    // damages a single place.
    damaged[at] = 0xFF;
    damaged[at + 1] = 0xFF;
    ReadRecord r(damaged);
    Historique* h = nullptr;
    // Refusing the record is a good answer too, as is having no history. Only when both calls
    // succeed must the history claim no more bytes than its element has.
    if (r.code == 0 && r.Element()->GetHistorique(&h) == 0) {
      EXPECT_LE(h->GetTaille(), std::uint64_t(r.Element()->GetTaille())) << at;
    }
  }
}
