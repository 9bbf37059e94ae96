// The engine's launch step: tolerances, anomaly report and the work zone.
#include "PartitionSupport.h"

#include "hiddenline/core/InitPers.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/XPlan.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/VolPers.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

TEST(InitPersTolerances, SetsTheEngineTolerancesAndClearsTheReport)
{
  XPlan::InitEcart(5);
  LPlan::InitEcart(5);
  PVX::InitEpsilon(5);
  PVL::InitEpsilon(5);
  XPlan().Distance(XPoint3());  // an empty plane records an anomaly
  ASSERT_EQ(gBilanPers.GetEtat(), 1);

  InitPersTolerances();
  EXPECT_EQ(XPlan::fEcart, 0.1);
  EXPECT_EQ(LPlan::fEcart, 30);
  EXPECT_EQ(PVX::GetEpsilon(), 2.0);
  EXPECT_EQ(PVL::epsilon, 50);
  EXPECT_EQ(gBilanPers.GetEtat(), -1);

  // What the tolerances mean once set: points 2.0 apart on each axis are near, and a point
  // 0.1 from a plane is nearly on it.
  EXPECT_TRUE(XPoint3(0, 0, 0).EstProcheDe(XPoint3(2, -2, 2)));
  EXPECT_TRUE(XPlan(XPoint3(), XVecteur3(0, 0, 1)).ContientPresque(XPoint3(7, 7, 0.1)));
}

namespace {

// Restores the memory limit, the cap and an engine without zone whatever the test did.
class ZonePersTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    if (gZoneBufPers)
      DeleteBufPers();
    platform::LimitMemoryForTesting(0);
    SetPlafondZonePers(kPlafondZonePersDefaut);
    InitPersTolerances();
  }
};

}  // namespace

TEST_F(ZonePersTest, ZoneIsAFifthOfFreeMemoryBetweenTheFloorAndTheCap)
{
  struct Cas {
    std::uint64_t free;
    std::uint64_t zone;
  };
  for (Cas const c : {Cas{400000, 100000}, Cas{5000000, 1000000}, Cas{0, 100000}})
    EXPECT_EQ(TailleZonePers(c.free, kPlafondZonePersDefaut), c.zone) << c.free;
  // However much memory is free, the zone's real bytes stay within the cap, and close to it.
  for (std::uint64_t cap : {kPlafondZonePersDefaut, std::uint64_t{1} << 20, std::uint64_t{300000}}) {
    std::uint64_t const octets = OctetsZonePers(TailleZonePers(32ull << 30, cap));
    EXPECT_LE(octets, cap) << cap;
    EXPECT_GT(octets, cap - 64) << cap;
  }
  EXPECT_EQ(OctetsZonePers(100000), 2 * 7500 + 7 * 7500 + 2 * (15000 + 7500 + 10000));
  SetPlafondZonePers(10);
  EXPECT_EQ(GetPlafondZonePers(), kMinZonePers);
}

// Below 500 000 free bytes the zone is 100 000 bytes: u = 7 500.
TEST_F(ZonePersTest, LaunchCutsTheZoneIntoItsShares)
{
  platform::LimitMemoryForTesting(400000);
  ASSERT_EQ(InitPers(), 0);
  ASSERT_NE(gZoneBufPers, nullptr);
  EXPECT_NE(CoupSeg::GetSurplu(), nullptr);
  EXPECT_NE(CoupFac::GetSurplu(), nullptr);
  ASSERT_NE(EqPers::fAuxil, nullptr);
  ASSERT_NE(PersObj::fAuxil, nullptr);
  ASSERT_NE(VolPers::fAuxil, nullptr);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 15000u);
  EXPECT_EQ(EqPers::fAuxil->GetVue(), kCA);
  EXPECT_EQ(PersObj::fAuxil->GetTailleMax(), 7500u);
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 10000u);
  EXPECT_EQ(XPlan::fEcart, 0.1);
  EXPECT_EQ(ModifAttribut::fGrisailleEpais, 5);

  // Each scratch object takes its whole budget within the zone.
  XPoint3 const tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  while (!VolPers::fAuxil->IsNotTailleDispo(VolFac3::kTaille))
    VolPers::fAuxil->AjouteFac3(tri);
  EXPECT_EQ(VolPers::fAuxil->GetNb(), (10000 - 128) / 100);
  while (!EqPers::fAuxil->IsNotTailleDispo(EqFixe::kTaille))
    EqPers::fAuxil->AjouteFixe(kCA);
  EXPECT_EQ(EqPers::fAuxil->GetNb(), (15000 - 32) / 32);
  while (!PersObj::fAuxil->IsNotTailleDispo(PersPnt::kTaille))
    PersObj::fAuxil->AjoutePnt(XPoint3(1, 2, 3), Attribut());
  EXPECT_EQ(PersObj::fAuxil->GetNb(), static_cast<std::int32_t>((7500 - 184) / 116));

  DeleteBufPers();
  EXPECT_EQ(gZoneBufPers, nullptr);
  EXPECT_EQ(VolPers::fAuxil, nullptr);
  EXPECT_EQ(CoupSeg::GetSurplu(), nullptr);
}

TEST_F(ZonePersTest, CapBoundsTheZoneAndAFailedReservationIsReported)
{
  SetPlafondZonePers(1 << 20);
  ASSERT_EQ(InitPers(), 0);
  EXPECT_LE(OctetsZonePers(TailleZonePers(platform::FreeMemory(), 1 << 20)), 1u << 20);
  EXPECT_EQ(PersObj::fAuxil->GetTailleMax(), (TailleZonePers(platform::FreeMemory(), 1 << 20) - 25000) / 10 / 4 * 4);
  DeleteBufPers();

  platform::LimitMemoryForTesting(50000);
  EXPECT_NE(InitPers(), 0);
  EXPECT_EQ(gZoneBufPers, nullptr);
  EXPECT_EQ(NbAnomalies(89, "Fonc. globales"), 1);
  DeleteBufPers();
  EXPECT_EQ(NbAnomalies(91, "Fonc. globales"), 1);
}

// A wall with many openings needs more room for its occluders than the zone's share: the
// auxiliaries grow before the feed (they are empty between elements, so nothing moves with them).
TEST_F(ZonePersTest, AuxiliariesGrowToTheLargestElementsNeeds)
{
  platform::LimitMemoryForTesting(400000);
  ASSERT_EQ(InitPers(), 0);
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(DimensionneAuxil(1000, 1000), 0);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 15000u);
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 10000u);

  ASSERT_EQ(DimensionneAuxil(60000, 40000), 0);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 60000u);
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 40000u);
  XPoint3 const tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  while (!VolPers::fAuxil->IsNotTailleDispo(VolFac3::kTaille))
    VolPers::fAuxil->AjouteFac3(tri);
  EXPECT_EQ(VolPers::fAuxil->GetNb(), (40000 - 128) / 100);
  while (!EqPers::fAuxil->IsNotTailleDispo(EqFixe::kTaille))
    EqPers::fAuxil->AjouteFixe(kCA);
  EXPECT_EQ(EqPers::fAuxil->GetNb(), (60000 - 32) / 32);

  // Growing again keeps the larger of each; memory short leaves them as they were.
  ASSERT_EQ(DimensionneAuxil(70000, 100), 0);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 70000u);
  EXPECT_EQ(VolPers::fAuxil->GetTailleMax(), 40000u);
  platform::LimitMemoryForTesting(100000);
  EXPECT_NE(DimensionneAuxil(500000, 0), 0);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 70000u);
}

TEST_F(ZonePersTest, NestedBorrowingOfAnAuxiliaryIsRefused)
{
  {
    EmpruntAuxil none(EmpruntAuxil::kVolume);
    EXPECT_FALSE(none.Ok());
  }
  ASSERT_EQ(InitPers(), 0);
  XPoint3 const tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  {
    EmpruntAuxil outer(EmpruntAuxil::kVolume);
    ASSERT_TRUE(outer.Ok());
    VolPers::fAuxil->AjouteFac3(tri);
    {
      EmpruntAuxil inner(EmpruntAuxil::kVolume);
      EXPECT_FALSE(inner.Ok());
      EmpruntAuxil other(EmpruntAuxil::kMasque);
      EXPECT_TRUE(other.Ok());
    }
    // The refused borrower did not empty what the first one holds.
    EXPECT_EQ(VolPers::fAuxil->GetNb(), 1);
    EXPECT_EQ(NbAnomalies(892, "Fonc. globales"), 1);
  }
  EXPECT_TRUE(VolPers::fAuxil->EstVide());
  EmpruntAuxil again(EmpruntAuxil::kVolume);
  EXPECT_TRUE(again.Ok());
}
