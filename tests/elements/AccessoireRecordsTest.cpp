// Stored 3-D accessory records (hand-made fixtures, acc_fixtures.py) and the database's side of the
// library lists: users of an entry, the clip state of library contents, the explosion of an
// accessory into its library's elements and the recomputation of 2-D symbols.
#include "AccessoireStand.h"
#include "RecordReading.h"

#include "database/AccessoireServices.h"
#include "database/HexFixture.h"
#include "database/Historique.h"
#include "database/Selection.h"
#include "elements/building/FrameLibrary.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

using namespace accstand;
using blocstand::Near;
using recordreading::DiskSize;
using recordreading::ReadRecord;
using recordreading::Written;
using streambytes::Bytes;

namespace {

// Vectors are turned into points so that axes and steps can be compared exactly, with the same
// XPoint3 equality as the origin.
XPoint3 At(XVecteur3 const& v)
{
  return XPoint3(v.x, v.y, v.z);
}

// A 2-D symbol reduced to what the database recomputes.
class SymbolDouble : public Element3D, public ElemSymbole2D {
public:
  // Both size fields must cover the whole derived class; otherwise the counter would lie beyond
  // the size the element states for itself.
  SymbolDouble() { taille = tailleMax = sizeof(SymbolDouble); }
  std::uint32_t GetType() const override { return elemtype::kAccessoire2D; }
  // The override is const, so the counter is raised through a const_cast. The test reads it from
  // the stored element to see how often the database asked for a recomputation.
  Recalcul RecalculPers() const override
  {
    ++const_cast<SymbolDouble*>(this)->recomputed;
    return Recalcul::kFait;
  }
  bool EstImage() const override { return false; }
  int recomputed = 0;
};

}  // namespace

TEST(AccessoireRecordsTest, FixtureReadsFieldByField)
{
  ReadRecord r(HexFixture("elements/acc_record.hex"));
  ASSERT_EQ(r.code, 0);
  auto* a = dynamic_cast<Accessoire3D*>(r.Element());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetBibID(), 2u);
  // Values such as -2000.5 and 45.5 are exact in binary, so plain equality holds without a
  // tolerance.
  EXPECT_EQ(a->GetStoredOrigine(), XPoint3(1000, -2000.5, 300));
  EXPECT_EQ(At(a->GetAxe(0)), XPoint3(1500, 0, 0));
  EXPECT_EQ(At(a->GetAxe(1)), XPoint3(0, 800, 0));
  EXPECT_EQ(At(a->GetAxe(2)), XPoint3(0, 0, 1200));
  EXPECT_EQ(a->GetOrientation(), 45.5);
  EXPECT_EQ(At(a->GetPas(0)), XPoint3(3000, 0, 0));
  EXPECT_EQ(At(a->GetPas(1)), XPoint3(0, 2500, 0));
  EXPECT_EQ(At(a->GetPas(2)), XPoint3(0, 0, 10));
  EXPECT_EQ(a->GetNbRepX(), 3u);
  EXPECT_EQ(a->GetNbRepY(), 2u);
  EXPECT_EQ(a->GetNbRepZ(), 1u);
  EXPECT_EQ(a->GetInsertPtType(), 20);
  EXPECT_TRUE(a->Is(Accessoire3D::kCouleurImposee));
  EXPECT_TRUE(a->Is(elemflag::kBoxStale));
  EXPECT_EQ(a->GetCouleur(1), 0x00336699u);
}

TEST(AccessoireRecordsTest, FrameFixtureKeepsItsHistory)
{
  ReadRecord r(HexFixture("elements/acc_frame_history.hex"));
  ASSERT_EQ(r.code, 0);
  auto* a = dynamic_cast<Accessoire3D*>(r.Element());
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Is(Accessoire::kHuisserie | Accessoire3D::kRetourne | Accessoire3D::kLargeurAuto));
  EXPECT_EQ(a->GetIDPere(), 4u);
  ASSERT_TRUE(a->HasHistorique());
  Historique* h = a->GetHistoriquePos();
  EXPECT_EQ(h->GetNumFonction(), 1750u);
  PntC click;
  ASSERT_EQ(h->GetPntC(&click, 1), 0);
  // The click names element 4, the same number as the parent read above.
  EXPECT_EQ(click.GetId1(), 4u);
  double param = 0;
  ASSERT_EQ(h->GetParam(&param, 3), 0);
  EXPECT_EQ(param, 1000.0);
}

TEST(AccessoireRecordsTest, FixturesAreWrittenBackByteForByteAndSizedAsWritten)
{
  for (const char* name : {"elements/acc_record.hex", "elements/acc_frame_history.hex"}) {
    const Bytes fixture = HexFixture(name);
    ReadRecord r(fixture);
    ASSERT_EQ(r.code, 0) << name;
    EXPECT_EQ(Written(r.Element()), fixture) << name;
    EXPECT_EQ(DiskSize(r.Element()), std::int32_t(fixture.size())) << name;
  }
}

TEST(AccessoireRecordsTest, StoredCountsAreBroughtWithinOneToAHundred)
{
  ReadRecord r(HexFixture("elements/acc_count_1000.hex"));
  ASSERT_EQ(r.code, 0);
  auto* a = dynamic_cast<Accessoire3D*>(r.Element());
  ASSERT_NE(a, nullptr);
  // X lands on the upper limit and Y on the lower one. The record is still accepted with code 0: a
  // count out of range is corrected, not refused.
  EXPECT_EQ(a->GetNbRepX(), 100u);
  EXPECT_EQ(a->GetNbRepY(), 1u);
}

TEST(AccessoireRecordsTest, CutRecordsAreRefusedAsPastTheEnd)
{
  const Bytes fixture = HexFixture("elements/acc_record.hex");
  // The last cut drops a single byte, so even the final field must be complete. The slices need a
  // fixture of at least 120 bytes; a shorter one would move the iterator past its end.
  for (std::size_t keep : {std::size_t(90), std::size_t(120), fixture.size() - 1}) {
    ReadRecord r(Bytes(fixture.begin(), fixture.begin() + std::ptrdiff_t(keep)));
    EXPECT_EQ(r.code, platform::kFileEndOfFile) << keep;
  }
}

TEST(AccessoireRecordsTest, UsersOfAnEntryAreCountedByKind)
{
  AccStand s;
  // An empty fill keeps the stand's defaults: library entry 1, a stale box and no history.
  s.AddAcc({});
  s.AddAcc({});
  s.AddAcc([](Accessoire3D& a) { a.FlagON(Accessoire::kHuisserie); });
  const std::uint32_t dead = s.AddAcc({});
  s.AddAcc([](Accessoire3D& a) { a.SetBibID(2); });
  s.A(dead)->Tuer(s.t.base.GetNOFonc());
  // A() goes through GetElem, which locks the element list. Unlocking here lets the IsLocked check
  // further down show that the counts leave no lock of their own.
  s.t.base.Unlock();
  // Four accessories name entry 1. The frame goes to the frame count and the killed one is left
  // out, which leaves 2.
  EXPECT_EQ(s.t.base.GetNbUseAcc(1), 2u);
  EXPECT_EQ(s.t.base.GetNbUseAcc(2), 1u);
  EXPECT_EQ(s.t.base.GetNbUseHui(1), 1u);
  EXPECT_EQ(s.t.base.GetNbUseAcc2D(1), 0u);
  EXPECT_FALSE(s.t.base.IsLocked());
  // A list locked by the caller stays locked.
  s.t.base.GetElem(1);
  // The count itself is ignored; what matters is that the lock taken by the GetElem above survives
  // the call.
  s.t.base.GetNbUseAcc(1);
  EXPECT_TRUE(s.t.base.IsLocked());
  s.t.base.Unlock();
}

TEST(AccessoireRecordsTest, LibraryContentsArePutInsideTheClip)
{
  AccStand s;
  BaseDD* library = s.t.base.GetAcc3Base(1);
  // The stand gives the 3-D and frame lists one entry each, so entry 2 and the 2-D list answer
  // null.
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(s.t.base.GetAcc3Base(2), nullptr);
  EXPECT_EQ(s.t.base.GetAcc2Base(1), nullptr);
  // The flag is cleared first, or the check below would pass without the call having done
  // anything.
  library->GetElem(1)->FlagOFF(elemflag::kInClip);
  library->Unlock();
  s.t.base.SetAccListeVisibleClip();
  EXPECT_TRUE(library->GetElem(1)->Is(elemflag::kInClip));
  library->Unlock();
}

TEST(AccessoireRecordsTest, ExplodingAnAccessoryLeavesItsCopiesOnItsLayerAndDrawings)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    a.SetInsertPtType(-1);
    a.SetPas(0, XVecteur3(1000, 0, 0));
    a.SetPas(1, XVecteur3(0, 2000, 0));
    // Two copies along the first step and three along the second make 6 copies.
    a.SetNbRep(2, 3);
    a.SetCalque(3);
    DFlag drawings;
    drawings.SetON(5);
    a.SetDrawingFlags(drawings);
  });
  ASSERT_EQ(s.t.base.ExploseAcc3D(id), 0);
  EXPECT_TRUE(s.t.base.GetElem(id)->Is(elemflag::kKilled));
  // Each copy brings the library's box and diagonal.
  ASSERT_EQ(s.t.base.GetNbElem(), id + 12);
  std::vector<XPoint3> lows;
  // The accessory was the last element, so the 12 new ones (6 copies of two elements) take the
  // numbers right after it. It keeps its own number and is merely flagged as killed.
  for (std::uint32_t k = id + 1; k <= id + 12; ++k) {
    ElemBase* e = s.t.base.GetElem(k);
    EXPECT_EQ(e->GetOwnCalque(), 3u);
    EXPECT_TRUE(e->GetDrawingFlag().IsOn(5));
    EXPECT_FALSE(e->Is(elemflag::kSelected));
    // The type is tested before the cast because the copied diagonals are segments and have no
    // stored bottom corners.
    if (e->GetType() == elemtype::kBloc)
      lows.push_back(static_cast<Bloc*>(e)->StoredBas(3));
  }
  ASSERT_EQ(lows.size(), 6u);
  BaseDD* library = s.t.base.GetAcc3Base(1);
  const XPoint3 corner = static_cast<Bloc*>(library->GetElem(1))->StoredBas(3);
  library->Unlock();
  EXPECT_TRUE(Near(lows.front(), corner));
  // The last copy has indexes (1, 2), so it is moved by 1 x 1000 along x and 2 x 2000 along y.
  EXPECT_TRUE(Near(lows.back(), corner + XVecteur3(1000, 4000, 0)));
  // The library is shared by the accessories that name it, so a placement left switched on would
  // displace whatever reads it next.
  EXPECT_EQ(library->UseMatrice(), 0);
  EXPECT_FALSE(library->GetElem(1)->Is(elemflag::kSelected));
  library->Unlock();
  s.t.base.Unlock();
}

TEST(AccessoireRecordsTest, ExplodingWithoutALibraryChangesNothing)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) { a.SetBibID(5); });
  const std::uint32_t count = s.t.base.GetNbElem();
  EXPECT_EQ(s.t.base.ExploseAcc3D(id), -1);
  // The refusal must come before anything is added or killed, so the element count and the
  // accessory are both unchanged.
  EXPECT_EQ(s.t.base.GetNbElem(), count);
  EXPECT_FALSE(s.t.base.GetElem(id)->Is(elemflag::kKilled));
  // An element of another kind and a number beyond the last element are refused with the same -1
  // as a missing library.
  const std::uint32_t other = elemtest::Add<elemtest::BoxElem>(s.t.base);
  EXPECT_EQ(s.t.base.ExploseAcc3D(other), -1);
  EXPECT_EQ(s.t.base.ExploseAcc3D(999), -1);
  s.t.base.Unlock();
}

TEST(AccessoireRecordsTest, SymbolsAreRecomputedWhenComputedOrForced)
{
  elemtest::TestBase t;
  const std::uint32_t plain = elemtest::Add<SymbolDouble>(t.base);
  const std::uint32_t computed = elemtest::Add<SymbolDouble>(t.base, [](SymbolDouble& d) { d.FlagON(0x10000000); });
  // With 0 just the symbol carrying the bit is recomputed; with 1 both are, so the counters end at
  // 1 and 2.
  t.base.RecalculAcc2(0);
  EXPECT_EQ(elemtest::Get<SymbolDouble>(t.base, plain)->recomputed, 0);
  EXPECT_EQ(elemtest::Get<SymbolDouble>(t.base, computed)->recomputed, 1);
  // The list is released before the second call, so that the IsLocked check tells what
  // RecalculAcc2 itself leaves behind.
  t.base.Unlock();
  t.base.RecalculAcc2(1);
  EXPECT_FALSE(t.base.IsLocked());
  EXPECT_EQ(elemtest::Get<SymbolDouble>(t.base, plain)->recomputed, 1);
  EXPECT_EQ(elemtest::Get<SymbolDouble>(t.base, computed)->recomputed, 2);
  t.base.Unlock();
}

TEST(AccessoireRecordsTest, OpeningsFindTheirFramesInTheFrameList)
{
  AccStand s;
  FrameLibrary* frames = FrameLibraryRegistration::Get();
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->GetHuiBase(&s.t.base, 1), s.t.base.GetHuiBase(1));
  // The equality above would also hold between two null pointers, so the library is checked to
  // exist as well.
  EXPECT_NE(frames->GetHuiBase(&s.t.base, 1), nullptr);
  EXPECT_EQ(frames->GetHuiBase(&s.t.base, 2), nullptr);
  EXPECT_EQ(FindElemKind(elemtype::kAccessoire3D) != nullptr, true);
}
